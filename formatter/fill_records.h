#pragma once
// The payloads of the fill records a line keeps (FCC and BCC gradients, FP and BP pictures, BC colours),
// read back by drawing. A payload that is cut short reads as far as it goes.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formatter/attr_node.h"
#include "platform/api/geometry.h"

struct GradientFillRecord {
    int direction = 0;
    int count = 0;
    std::array<ColorRef, kMaxGradientColours> colours{};
    std::span<const ColorRef> Stops() const {
        return std::span<const ColorRef>(colours.data(), static_cast<std::size_t>(count));
    }
};

struct PictureFillRecord {
    int placement = 0;
    std::string name;  // GBK bytes
};

// Direction, stop count and the stops (at most kMaxGradientColours).
GradientFillRecord ReadGradientFill(std::span<const std::uint8_t> payload);
// Placement and the zero-terminated name.
PictureFillRecord ReadPictureFill(std::span<const std::uint8_t> payload);
// One colour.
ColorRef ReadColourFill(std::span<const std::uint8_t> payload);
