// The 32 named colours of the colour combo boxes and the print-code pickers, in their fixed order.
#pragma once

#include <array>

#include "platform/api/geometry.h"

struct NamedColor {
    const char* name;  // GBK
    ColorRef color;
};

extern const std::array<NamedColor, 32> theNamedColors;
