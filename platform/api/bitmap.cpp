/*
 * Allocates, reads and writes pixels in two layouts, four bytes a pixel or one bit a pixel. The
 * constructor fixes size, format and stride, and the accessors find a pixel's byte from those.
 * GetPixel and SetPixel check the coordinates, then hand on to the accessor for the format, which
 * only asserts its preconditions.
 */
#include "platform/api/bitmap.h"

#include <algorithm>
#include <cassert>
#include <cstring>

Bitmap::Bitmap(int width, int height, PixelFormat format, ColorRef fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_format(format) {
    // A 1-bit row is rounded up to whole 32-bit words: width 32 gives 4 bytes, width 33 gives (33
    // + 31) / 32 * 4 = 8.
    m_stride = format == PixelFormat::Rgb32 ? m_width * 4 : (m_width + 31) / 32 * 4;
    const std::size_t size = static_cast<std::size_t>(m_stride) * m_height;
    if (format == PixelFormat::Rgb32) {
        // One row is filled and then repeated: the buffer is written once, never cleared first.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(m_stride));
        const std::uint32_t p = PixelFromColor(fill);
        for (int x = 0; x < m_width; ++x) {
            std::memcpy(row.data() + static_cast<std::size_t>(x) * 4, &p, 4);
        }
        m_bits.reserve(size);
        for (int y = 0; y < m_height; ++y) {
            m_bits.insert(m_bits.end(), row.begin(), row.end());
        }
    } else {
        m_bits.resize(size);
        // The channel sum is compared with 384, so grey (128, 128, 128) becomes white, while pure
        // red, with a sum of 255, becomes black.
        const bool white = RedOf(fill) + GreenOf(fill) + BlueOf(fill) >= 3 * 128;
        // Padding bits get the fill as well; operator== compares the whole buffer, so they count.
        std::fill(m_bits.begin(), m_bits.end(), white ? std::uint8_t{0xFF} : std::uint8_t{0x00});
    }
}

ColorRef Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return MakeRgb(255, 255, 255);
    }
    if (m_format == PixelFormat::Rgb32) {
        return ColorFromPixel(RawPixel(x, y));
    }
    return MonoBit(x, y) ? MakeRgb(255, 255, 255) : MakeRgb(0, 0, 0);
}

void Bitmap::SetPixel(int x, int y, ColorRef c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    if (m_format == PixelFormat::Rgb32) {
        SetRawPixel(x, y, PixelFromColor(c));
    } else {
        SetMonoBit(x, y, RedOf(c) + GreenOf(c) + BlueOf(c) >= 3 * 128);
    }
}

std::uint32_t Bitmap::RawPixel(int x, int y) const {
    assert(m_format == PixelFormat::Rgb32 && x >= 0 && y >= 0 && x < m_width && y < m_height);
    std::uint32_t p;
    std::memcpy(&p, Row(y) + static_cast<std::size_t>(x) * 4, 4);
    return p;
}

void Bitmap::SetRawPixel(int x, int y, std::uint32_t p) {
    assert(m_format == PixelFormat::Rgb32 && x >= 0 && y >= 0 && x < m_width && y < m_height);
    // Forces the top byte to 0xFF whatever the caller passes, so equal colours have equal bytes.
    p |= 0xFF000000u;
    std::memcpy(Row(y) + static_cast<std::size_t>(x) * 4, &p, 4);
}

bool Bitmap::MonoBit(int x, int y) const {
    assert(m_format == PixelFormat::Mono1 && x >= 0 && y >= 0 && x < m_width && y < m_height);
    // For x = 10 this takes byte 1 and shifts it right by 5, which brings the third bit from the
    // left down to bit 0.
    return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1;
}

void Bitmap::SetMonoBit(int x, int y, bool white) {
    assert(m_format == PixelFormat::Mono1 && x >= 0 && y >= 0 && x < m_width && y < m_height);
    std::uint8_t& byte = Row(y)[x >> 3];
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    byte = white ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}
