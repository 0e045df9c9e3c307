// The system colours the program's controls paint with. They are fixed to the classic grey scheme, so that
// owner-drawn controls, the dialogs around them and the recorded drawings in tests agree on every desktop.
#pragma once

#include "platform/api/geometry.h"

enum class SysColor {
    ButtonFace,
    ButtonText,
    ButtonShadow,
    ButtonHighlight,
    Window,
    WindowText,
    Highlight,
    HighlightText,
    GrayText
};

constexpr ColorRef GetSysColor(SysColor color) {
    switch (color) {
        case SysColor::ButtonFace:
            return MakeRgb(192, 192, 192);
        case SysColor::ButtonText:
            return MakeRgb(0, 0, 0);
        case SysColor::ButtonShadow:
            return MakeRgb(128, 128, 128);
        case SysColor::ButtonHighlight:
            return MakeRgb(255, 255, 255);
        case SysColor::Window:
            return MakeRgb(255, 255, 255);
        case SysColor::WindowText:
            return MakeRgb(0, 0, 0);
        case SysColor::Highlight:
            return MakeRgb(0, 0, 128);
        case SysColor::HighlightText:
            return MakeRgb(255, 255, 255);
        case SysColor::GrayText:
            return MakeRgb(128, 128, 128);
    }
    return 0;
}
