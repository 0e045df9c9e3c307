// CCtPic: a colour gradient generated from colour stops into 32-bit pixels, drawn into boxes and frames.
#pragma once

#include <cstdint>
#include <span>

#include "formatter/mem_block.h"
#include "platform/api/archive.h"
#include "platform/api/device_context.h"

// Kinds: 1 top to bottom, -1 bottom to top, 2 left to right, -2 right to left, 3 from the top-left corner, -3
// from the bottom-right, 4 from the top-right, -4 from the bottom-left; 0 none. The pixels hold the generated
// rectangle of a gradient of the full size, rows bottom first, 4 bytes a pixel (blue, green, red, 0).
class CCtPic : public Serializable {
public:
    static constexpr std::uint16_t kTag = 0x4354;
    static constexpr int kBlockSize = 50;
    // The most pixel bytes one generation holds (drawing generates 50 x 50 blocks).
    static constexpr std::uint64_t kMaxPixelBytes = 64u * 1024 * 1024;
    // The longest side of a gradient, in pixels (a 5 m page at 600 dpi has under 120,000).
    static constexpr int kMaxSide = 1 << 20;
    static const SerializableClass theClass;

    void Reset();
    // Fills the pixels of rect (the whole gradient when null) of a gradient of the full size; 1 or 0.
    int Generate(int kind, int width, int height, std::span<const ColorRef> stops, const Rect* rect);
    // The colour of one position of a gradient with the held stops.
    ColorRef ColorAt(int position, int span) const;

    int GetKind() const { return m_kind; }
    const Rect& GetGeneratedRect() const { return m_rect; }
    // The colour of a pixel of the generated rectangle (x, y from its top-left); contract: inside.
    ColorRef PixelAt(int x, int y) const;
    // The generated rectangle's pixels as a bitmap (top row first); empty when nothing is generated or the
    // rectangle holds more than kMaxPixelBytes.
    Bitmap CreateBitmap() const;
    // Copies the generated rectangle's pixels to the logical point, one pixel a pixel, with the raster
    // operation; 1 or 0. A gradient read from its stored form holds no pixels: its rectangle is drawn in
    // blocks of at most 50 x 50 pixels, only those inside the clip, so that the work is what the drawing
    // shows.
    int DrawInRect(DeviceContext& dc, int x, int y, Rop3 rop) const;
    // The bytes of pixels held (none for a gradient read from its stored form until it is generated again).
    std::size_t HeldPixelBytes() const { return m_pixels.GetSize(); }

    // Fills a logical box with a gradient in blocks of at most 50 x 50 pixels; blocks outside the clip
    // (logical, optional) are skipped. 1 or 0.
    int DrawClipped(DeviceContext& dc, const Rect& box, const Rect* clip, int kind, std::span<const ColorRef> stops,
                    Rop3 rop);
    // A frame of four gradient bands with mitred corners, around the box (outside 1) or inside it; the style's
    // decimal digits choose directions, reversed and mirrored stops. 1 or 0.
    int DrawInRegion(DeviceContext& dc, const Rect& box, const Rect* clip, Size band, int style, int outside,
                     std::span<const ColorRef> stops, Rop3 rop);

    const SerializableClass* GetClass() const override { return &theClass; }
    // WORD kTag, DWORD kind; for a kind other than 0 the full size, stop count, generated rectangle and the
    // stops. Loading keeps the definition; the pixels are made as they are drawn.
    void Serialize(Archive& archive) override;

private:
    // True for a kind, size and stops a gradient can be made of.
    static bool IsDrawable(int kind, int width, int height, std::size_t stopCount);
    // The colour of pixel (x, y) of the full gradient of the held kind, size and stops.
    ColorRef FullPixel(int x, int y) const;

    int StopCount() const { return static_cast<int>(m_stops.GetSize() / 4); }
    ColorRef Stop(int index) const;
    // Holds the stops as their 4-byte values; false when the memory cannot be had.
    bool SetStops(std::span<const ColorRef> stops);

    CMem m_pixels;
    int m_kind = 0;
    int m_fullWidth = 0;
    int m_fullHeight = 0;
    CMem m_stops;
    Rect m_rect;
    bool m_drawable = false;  // kind, size, stops and rectangle define pixels (held or made when drawn)
};
