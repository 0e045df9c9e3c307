// The program's own pictures, built in from data/art: the start-up panel and the picture of the empty
// workspace, 536 x 347 pixels each. The build turns their PNG files into runs of pixels, so that nothing is
// decoded when they first show.
#pragma once

#include <cstdint>
#include <span>

#include "platform/api/bitmap.h"

inline constexpr int kArtWidth = 536;
inline constexpr int kArtHeight = 347;
// Their natural size in 0.01 mm, taken at 3780 dots a metre (the screen's 96 an inch, in the whole dots a
// metre a picture file stores) as a picture file without a resolution is.
inline constexpr Size kArtHimetric{(kArtWidth * 100000 + 1890) / 3780, (kArtHeight * 100000 + 1890) / 3780};

// `count` pixels of the value 0xFFRRGGBB, row after row from the top left.
struct ArtRun {
    std::uint32_t count;
    std::uint32_t pixel;
};

// The kArtWidth x kArtHeight bitmap of the runs; pixels past the last run stay white, runs past the end are
// cut.
Bitmap ArtPixels(std::span<const ArtRun> runs);

Bitmap SplashPicturePixels();
Bitmap WorkspacePicturePixels();
