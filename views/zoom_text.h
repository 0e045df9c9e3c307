#pragma once
// Zoom texts of the zoom bar and the display-scale dialog: a percentage "x", or "x/y" for the two
// directions, with decimals; per mille is the percentage times 10, truncated.

#include <string>
#include <string_view>

// The zooms the zoom bar offers, in per mille, from the smallest.
inline constexpr int kZoomPresets[] = {100, 250, 500, 750, 1000, 1500, 2000};

// The zoom `steps` presets above (positive) or below (negative) a zoom in per mille: from a zoom between two
// presets the first step reaches the next one that way. Past the last preset that way the zoom stays.
int StepZoomPreset(int perMille, int steps);

struct ZoomPair {
    int x = 0;
    int y = 0;
};

// The per mille of the text; a part that reads as no number gives 0. Values are clamped as real numbers
// before they become integers, so any text converts without overflow.
ZoomPair ParseZoomText(std::string_view text);
// A zoom in per mille as the display-scale dialog hands it on: "%d.%d%%".
std::string FormatZoomPercent(int perMille);
