#include "shell/art_pictures.h"

#include <algorithm>
#include <cstring>

Bitmap ArtPixels(std::span<const ArtRun> runs) {
    Bitmap pixels(kArtWidth, kArtHeight, PixelFormat::Rgb32);
    // The rows lie one after the other with no padding (4 bytes a pixel): the runs fill them in one go.
    std::uint8_t* const start = pixels.Bits().data();
    const std::size_t total = static_cast<std::size_t>(kArtWidth) * kArtHeight;
    std::size_t at = 0;
    for (const ArtRun& run : runs) {
        const std::size_t end = at + std::min<std::size_t>(run.count, total - at);
        for (; at < end; ++at) {
            std::memcpy(start + at * 4, &run.pixel, 4);
        }
    }
    return pixels;
}
