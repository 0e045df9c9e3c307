// A decoded picture: what a CPic draws from the bytes of its file. Bitmap formats are decoded by the
// platform's picture decoder, metafiles by the system's own player.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/api/device_context.h"
#include "platform/api/graphics.h"

class PictureContent {
public:
    virtual ~PictureContent() = default;
    // The natural size in 0.01 mm (both sides at least 1).
    virtual Size NaturalSize() const = 0;
    // Draws the part `source` of the picture (0.01 mm from its top-left corner, y downward) stretched over
    // `dest`, device pixels of a device context in the text mapping with its origins at 0. False when nothing
    // could be drawn.
    virtual bool Render(DeviceContext& dc, const Rect& dest, const Rect& source) const = 0;
};

// The picture in a file's bytes (BMP, DIB, JPG, GIF, PNG, ICO, CUR, WMF, EMF); null when they do not decode.
// The content never keeps a reference to the bytes.
std::shared_ptr<const PictureContent> DecodePictureContent(std::span<const std::uint8_t> bytes);

// A picture of decoded pixels with its natural size in 0.01 mm.
std::shared_ptr<const PictureContent> MakeBitmapContent(Bitmap pixels, Size himetric);

// Saves the device context's state and puts it in the text mapping with both origins at 0, so that logical
// units are the device's pixels; returns the level for RestoreDC.
int UseDevicePixels(DeviceContext& dc);
