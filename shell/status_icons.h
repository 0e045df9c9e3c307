// The status bar's eight 15 x 15 icons, drawn by the program and kept as bitmap resources under the ids a
// status text's "^1" to "^8" select: 196 ready, 191, 192, 193 done, 195 working, 197, 200 failed, 222 toggle.
#pragma once

#include <array>

#include "platform/api/bitmap.h"

inline constexpr std::array<int, 8> kStatusIconIds{196, 191, 192, 193, 195, 197, 200, 222};
inline constexpr int kStatusIconSize = 15;
// The progress display's icon.
inline constexpr int kProgressIconId = 195;

// The icon of a bitmap id above (registered on first use); an empty bitmap for any other id.
Bitmap StatusIcon(int id);
