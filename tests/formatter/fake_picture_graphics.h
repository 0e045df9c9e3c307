#pragma once
// Fake graphics for picture tests: any bytes that begin with "PIC" decode as a small picture.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/api/graphics.h"
#include "platform/testing/recording_device.h"

// Decodes bytes beginning with "PIC" as a 4 x 2 picture of 4000 x 2000 (0.01 mm, so 40 x 20 mm), red on the left
// half.
class FakePictureGraphics : public RecordingGraphics {
public:
    std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes) override {
        if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] != 'I' || bytes[2] != 'C') {
            return std::nullopt;
        }
        DecodedPicture picture{Bitmap(4, 2, PixelFormat::Rgb32), {4000, 2000}};
        for (int y = 0; y < 2; ++y) {
            picture.pixels.SetPixel(0, y, MakeRgb(255, 0, 0));
            picture.pixels.SetPixel(1, y, MakeRgb(255, 0, 0));
        }
        return picture;
    }
};
