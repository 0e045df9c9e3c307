// The device side of a device context: what a window, an off-screen image, a printer or PDF page, a metafile
// or a test recorder must do. Every call is in device pixels and carries all the state it needs (pen, brush,
// raster operation, clip), so a surface keeps no drawing state of its own. DeviceContext (device_context.h)
// does the mapping from logical units and keeps the state between calls.
//
// A surface may hold more pixels than its device pixels (a window's back buffer on a screen with a scale
// factor): it then draws each call at its own resolution, PixelRatio() of its pixels to a device pixel, so
// that text, lines and curves come out at the screen's resolution while the device pixels (the windows'
// sizes, mouse points and regions) stay what they are at 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/bitmap.h"
#include "platform/api/font.h"
#include "platform/api/geometry.h"
#include "platform/api/region.h"

// Binary raster operations of pens and fills, numbered as in the system's drawing calls.
enum class Rop2 : int {
    Black = 1,
    NotMergePen = 2,
    MaskNotPen = 3,
    NotCopyPen = 4,
    MaskPenNot = 5,
    Not = 6,
    XorPen = 7,
    NotMaskPen = 8,
    MaskPen = 9,
    NotXorPen = 10,
    Nop = 11,
    MergeNotPen = 12,
    CopyPen = 13,
    MergePenNot = 14,
    MergePen = 15,
    White = 16,
};

// Ternary raster operations of blits and pattern fills: bits 16-23 are the truth table over pattern,
// source and destination.
using Rop3 = std::uint32_t;
inline constexpr Rop3 SRCCOPY = 0x00CC0020;
inline constexpr Rop3 SRCPAINT = 0x00EE0086;
inline constexpr Rop3 SRCAND = 0x008800C6;
inline constexpr Rop3 SRCINVERT = 0x00660046;
inline constexpr Rop3 SRCERASE = 0x00440328;
inline constexpr Rop3 NOTSRCCOPY = 0x00330008;
inline constexpr Rop3 NOTSRCERASE = 0x001100A6;
inline constexpr Rop3 MERGECOPY = 0x00C000CA;
inline constexpr Rop3 MERGEPAINT = 0x00BB0226;
inline constexpr Rop3 PATCOPY = 0x00F00021;
inline constexpr Rop3 PATPAINT = 0x00FB0A09;
inline constexpr Rop3 PATINVERT = 0x005A0049;
inline constexpr Rop3 PATAND = 0x00A000C9;
inline constexpr Rop3 DSTINVERT = 0x00550009;
inline constexpr Rop3 BLACKNESS = 0x00000042;
inline constexpr Rop3 WHITENESS = 0x00FF0062;

constexpr std::uint8_t Rop3Index(Rop3 rop) {
    return static_cast<std::uint8_t>((rop >> 16) & 0xFF);
}
// Whether the operation reads the source, the pattern or the destination at all.
constexpr bool Rop3UsesSource(Rop3 rop) {
    return ((Rop3Index(rop) >> 2) ^ Rop3Index(rop)) & 0x33;
}
constexpr bool Rop3UsesPattern(Rop3 rop) {
    return ((Rop3Index(rop) >> 4) ^ Rop3Index(rop)) & 0x0F;
}
constexpr bool Rop3UsesDest(Rop3 rop) {
    return ((Rop3Index(rop) >> 1) ^ Rop3Index(rop)) & 0x55;
}

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null, InsideFrame };

struct DevicePen {
    PenStyle style = PenStyle::Solid;
    int width = 1;  // pixels, at least 1
    ColorRef color = 0;
    friend bool operator==(const DevicePen&, const DevicePen&) = default;
};

// A brush resolved for a device: a solid colour, or an 8 x 8 pattern whose set bits are painted in `color`
// and clear bits in `background` (or left alone when the background is transparent), aligned so that the
// pattern's top-left lies at `origin` and repeats every 8 pixels.
struct DeviceBrush {
    enum Kind { Null, Solid, Pattern } kind = Solid;
    ColorRef color = 0;
    std::array<std::uint8_t, 8> rows{};
    ColorRef background = MakeRgb(255, 255, 255);
    bool transparentBackground = false;
    Point origin;
    friend bool operator==(const DeviceBrush&, const DeviceBrush&) = default;

    // Whether the pattern paints the pixel, and in which colour (false: the pixel is left as it is).
    bool ColorAt(int x, int y, ColorRef& out) const;
};

// A path in device pixels: figures of points joined by lines or cubic Bézier curves.
struct PathFigure {
    struct Element {
        enum Kind { Line, Cubic } kind = Line;
        Point points[3];  // Line: points[0]; Cubic: two controls and the end
    };
    Point start;
    std::vector<Element> elements;
    bool closed = false;
};
struct DevicePath {
    std::vector<PathFigure> figures;
    FillMode fillMode = FillMode::Alternate;
};

// A run of text: characters with their pen positions, measured along the baseline from the origin (the
// baseline point of the first character), in device pixels. With an escapement the baseline is turned
// counter-clockwise about the origin.
struct DeviceText {
    DeviceFont font;
    Point origin;
    std::u32string chars;
    std::vector<int> positions;  // one per character, the first 0
    ColorRef color = 0;
    bool opaque = false;  // fill `opaqueRect` with `background` first
    Rect opaqueRect;
    ColorRef background = MakeRgb(255, 255, 255);
    bool underline = false;
    bool strikeOut = false;
    // What the run leaves on a surface with a text layer (a PDF): its ink and its text; its ink alone, the
    // glyphs drawn as shapes (a second drawing that thickens text adds no characters); or its text alone,
    // unseen (characters whose ink is drawn as pictures or outlines).
    enum class Layer { InkAndText, InkOnly, TextOnly };
    Layer layer = Layer::InkAndText;
};

// A bitmap copied (and stretched) to a device rectangle. With a mask (Mono1, the size of the source
// rectangle, aligned with it) only the pixels whose mask bit is clear (black) are written, with the raster
// operation; the others are left. A transparent colour leaves the source pixels of that colour out. A Mono1
// source expands its clear bits to `foreground` and its set bits to `background`.
struct BlitParams {
    Rop3 rop = SRCCOPY;
    const Bitmap* mask = nullptr;
    bool useTransparentColor = false;
    ColorRef transparentColor = 0;
    ColorRef foreground = 0;
    ColorRef background = MakeRgb(255, 255, 255);
    DeviceBrush brush;  // the pattern of operations that read one
};

// What every call carries besides its own arguments.
struct SurfaceState {
    const Region* clip = nullptr;  // null: the whole surface
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The drawable size in device pixels (a measuring surface reports the size it stands for).
    virtual Size PixelSize() const = 0;
    virtual FontEngine& Fonts() = 0;
    // The pixels when the surface is an image (blits read their source from there); null otherwise. They
    // are PixelRatio() times as many each way as the device pixels.
    virtual const Bitmap* Pixels() const { return nullptr; }
    // The surface's own pixels per device pixel, each way.
    virtual double PixelRatio() const { return 1; }

    // Fills a rectangle with a pattern (or no pattern) and a raster operation.
    virtual void PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) = 0;
    // Fills the path with the brush (when given) and then strokes it with the pen (when given).
    virtual void DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                          const SurfaceState& state) = 0;
    virtual void DrawText(const DeviceText& text, const SurfaceState& state) = 0;
    virtual void Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect,
                      const BlitParams& params, const SurfaceState& state) = 0;
};
