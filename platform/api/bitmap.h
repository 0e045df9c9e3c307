// Device-independent bitmaps: the pixels of off-screen images, pattern brushes, glyph masks and pictures.
// Rows are stored top row first. A 32-bit pixel is 0xFFRRGGBB in one std::uint32_t (the top byte is kept at
// 0xFF); a 1-bit row holds 8 pixels a byte, the leftmost in the top bit, rows padded to 32 bits, and a set
// bit is white (background), a clear bit black (foreground), as in a monochrome device bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/geometry.h"

enum class PixelFormat { Mono1, Rgb32 };

constexpr std::uint32_t PixelFromColor(ColorRef c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}
constexpr ColorRef ColorFromPixel(std::uint32_t p) {
    return MakeRgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                   static_cast<int>(p & 0xFF));
}

class Bitmap {
public:
    Bitmap() = default;
    // A bitmap of the size, every pixel `fill` (white by default). Sizes below 0 count as 0.
    Bitmap(int width, int height, PixelFormat format, ColorRef fill = MakeRgb(255, 255, 255));

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelFormat Format() const { return m_format; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    // Bytes from one row to the next.
    int Stride() const { return m_stride; }

    std::uint8_t* Row(int y) { return m_bits.data() + static_cast<std::size_t>(y) * m_stride; }
    const std::uint8_t* Row(int y) const { return m_bits.data() + static_cast<std::size_t>(y) * m_stride; }
    std::vector<std::uint8_t>& Bits() { return m_bits; }
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }

    // The colour at a pixel (a 1-bit pixel is black or white); outside the bitmap: white.
    ColorRef GetPixel(int x, int y) const;
    // Sets a pixel; a 1-bit pixel becomes white when the colour is nearer white than black. Outside: nothing.
    void SetPixel(int x, int y, ColorRef c);
    // The raw 0xFFRRGGBB value of a 32-bit bitmap's pixel (contract: inside, 32-bit).
    std::uint32_t RawPixel(int x, int y) const;
    void SetRawPixel(int x, int y, std::uint32_t p);
    // The 1-bit value at a pixel of a 1-bit bitmap (contract: inside, 1-bit).
    bool MonoBit(int x, int y) const;
    void SetMonoBit(int x, int y, bool white);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format = PixelFormat::Rgb32;
    int m_stride = 0;
    std::vector<std::uint8_t> m_bits;
};
