/*
 * Installs a desktop with a fixed palette as the current system metrics and answers colour queries
 * from a map that tests can change.
 */
#include "platform/testing/recording_services.h"

FixedSystemMetrics::FixedSystemMetrics() : m_previous(CurrentSystemMetrics()) {
    // The former service was saved in the initializer list; reading it after this line would yield
    // this object itself.
    SetSystemMetrics(this);
    m_colors = {
        {SystemColor::kWindow, MakeRgb(255, 255, 255)},
        {SystemColor::kWindowText, MakeRgb(0, 0, 0)},
        {SystemColor::kButtonFace, MakeRgb(192, 192, 192)},
        {SystemColor::kButtonText, MakeRgb(0, 0, 0)},
        {SystemColor::kButtonShadow, MakeRgb(128, 128, 128)},
        {SystemColor::kButtonHighlight, MakeRgb(255, 255, 255)},
        {SystemColor::kDarkShadow, MakeRgb(0, 0, 0)},
        {SystemColor::kLight, MakeRgb(223, 223, 223)},
        {SystemColor::kHighlight, MakeRgb(0, 0, 128)},
        {SystemColor::kHighlightText, MakeRgb(255, 255, 255)},
        {SystemColor::kGrayText, MakeRgb(128, 128, 128)},
        {SystemColor::kAppWorkspace, MakeRgb(128, 128, 128)},
        {SystemColor::kInfoBackground, MakeRgb(255, 255, 225)},
        {SystemColor::kInfoText, MakeRgb(0, 0, 0)},
    };
}

ColorRef FixedSystemMetrics::Color(SystemColor color) {
    // A colour without an entry is black; find, unlike operator[], adds nothing to the map.
    auto found = m_colors.find(color);
    return found == m_colors.end() ? MakeRgb(0, 0, 0) : found->second;
}
