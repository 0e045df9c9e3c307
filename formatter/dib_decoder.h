// Device-independent bitmaps as pictures and metafiles store them: a BITMAPINFO (header and colour table)
// and the pixel rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/api/bitmap.h"

// The largest DIB decoded, in pixels.
inline constexpr std::int64_t kMaxDibPixels = 64 * 1024 * 1024;

// The pixels of an uncompressed DIB (1, 4, 8, 16, 24 or 32 bits a pixel; bottom-up or top-down) as a 32-bit
// bitmap, top row first; nothing when the header is not one of those forms, the size is out of bounds or the
// bits are shorter than the rows need.
std::optional<Bitmap> DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

// A DIB whose pixel rows follow its BITMAPINFO in one block (as WMF records and packed clipboard DIBs hold it).
std::optional<Bitmap> DecodePackedDib(std::span<const std::uint8_t> dib);
