// The system colour dialog, as a service like the message boxes: the Qt one in the program, a scripted one in
// tests.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/api/geometry.h"

// Flags with their traditional bit values.
inline constexpr std::uint32_t CC_FULLOPEN = 0x0002;
inline constexpr std::uint32_t CC_ANYCOLOR = 0x0100;

struct ColorDialogRequest {
    ColorRef initial = 0;
    std::uint32_t flags = 0;
};

class ColorDialogService {
public:
    virtual ~ColorDialogService() = default;
    // The colour chosen, nothing when cancelled.
    virtual std::optional<ColorRef> Show(const ColorDialogRequest& request) = 0;
};

// With no service installed every colour dialog is cancelled.
void SetColorDialogService(ColorDialogService* service);
ColorDialogService* CurrentColorDialogService();
std::optional<ColorRef> ShowColorDialog(const ColorDialogRequest& request);
