// The device context the system measures and draws with: logical coordinates mapped to a device by window
// and viewport origins and extents, the current pen, brush, font, colours and clip, saved and restored as a
// stack, and the drawing, blitting and text calls of the system's graphics layer. It does the mapping and
// keeps the state; the device itself is a Surface (surface.h) that gets every call in pixels.
//
// Mapping: device = (logical - window origin) x viewport extent / window extent + viewport origin, rounded to
// the nearest integer (halves away from zero), per coordinate. Metric modes put 0.1 mm (or the mode's unit)
// on the device's real resolution with y growing upward, as the system's mapping modes do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/bitmap.h"
#include "platform/api/font.h"
#include "platform/api/geometry.h"
#include "platform/api/region.h"
#include "platform/api/surface.h"

enum class MapMode {
    Text = 1,
    LoMetric = 2,
    HiMetric = 3,
    LoEnglish = 4,
    HiEnglish = 5,
    Twips = 6,
    Isotropic = 7,
    Anisotropic = 8
};
enum class BkMode { Transparent = 1, Opaque = 2 };
enum class HatchStyle {
    Horizontal = 0,
    Vertical = 1,
    FDiagonal = 2,
    BDiagonal = 3,
    Cross = 4,
    DiagCross = 5
};
enum class DeviceCap { LogPixelsX, LogPixelsY, HorzRes, VertRes, HorzSize, VertSize };

// Text alignment flags (combine one horizontal and one vertical).
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// A pen by value: width in logical units; width 0 is a cosmetic pen of one pixel.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    ColorRef color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A brush by value. A pattern brush holds an 8 x 8 monochrome bitmap's rows (top first, leftmost pixel in the
// top bit): set bits paint in the background colour, clear bits in the text colour. Hatches paint their lines
// in the brush colour and the gaps in the background colour unless the background mode is transparent.
struct Brush {
    enum Kind { Null, Solid, Hatch, Pattern } kind = Solid;
    ColorRef color = MakeRgb(255, 255, 255);
    HatchStyle hatch = HatchStyle::Horizontal;
    std::array<std::uint8_t, 8> rows{};

    static Brush MakeNull() { return {Null, 0, HatchStyle::Horizontal, {}}; }
    static Brush MakeSolid(ColorRef c) { return {Solid, c, HatchStyle::Horizontal, {}}; }
    static Brush MakeHatch(HatchStyle h, ColorRef c) { return {Hatch, c, h, {}}; }
    static Brush MakePattern(const std::array<std::uint8_t, 8>& rows) {
        return {Pattern, 0, HatchStyle::Horizontal, rows};
    }
    // From the top-left 8 x 8 pixels of a bitmap (any format; nearer black than white counts as a clear bit).
    static Brush MakePattern(const Bitmap& bitmap);
    friend bool operator==(const Brush&, const Brush&) = default;
};

// The 8 x 8 rows of a hatch, set bits on the lines.
std::array<std::uint8_t, 8> HatchRows(HatchStyle style);

// The pattern operation that does what a binary raster operation does with the pen (pattern) colour (only
// the truth table, bits 16-23, is set).
Rop3 Rop3FromRop2(Rop2 rop);

// Round(a x b / c), halves away from zero, in 64 bits; 0 when c is 0.
int MulDiv(int a, int b, int c);

class DeviceContext {
public:
    explicit DeviceContext(Surface& surface);
    explicit DeviceContext(std::unique_ptr<Surface> surface);
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    ~DeviceContext();

    Surface& GetSurface() { return *m_surface; }
    const Surface& GetSurface() const { return *m_surface; }
    int GetDeviceCaps(DeviceCap cap) const;

    // Mapping. Extents may be set only in the isotropic and anisotropic modes (false otherwise, or for a zero
    // extent); switching to anisotropic keeps the current extents, to isotropic starts from the 0.1 mm ones.
    MapMode SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return m_state.mapMode; }
    Point SetWindowOrg(int x, int y);
    Point GetWindowOrg() const { return m_state.windowOrg; }
    Point OffsetWindowOrg(int dx, int dy);
    Point SetViewportOrg(int x, int y);
    Point GetViewportOrg() const { return m_state.viewportOrg; }
    Point OffsetViewportOrg(int dx, int dy);
    bool SetWindowExt(int cx, int cy);
    Size GetWindowExt() const { return m_state.windowExt; }
    bool SetViewportExt(int cx, int cy);
    Size GetViewportExt() const { return m_state.viewportExt; }
    bool ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);

    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    // Both corners converted; the result is not normalised.
    Rect LPtoDP(const Rect& r) const;
    Rect DPtoLP(const Rect& r) const;
    // A length pair by the extents' magnitudes (so both stay positive for positive input).
    Size LPtoDPSize(Size s) const;
    Size DPtoLPSize(Size s) const;
    void LPtoDP(std::span<Point> points) const;

    // State stack. SaveDC returns the new depth (1 for the first); RestoreDC(n) goes back to the state saved
    // by the SaveDC that returned n, RestoreDC(-k) k levels up; false when that level does not exist.
    int SaveDC();
    bool RestoreDC(int level);

    // Clipping, in device units for regions and logical units for rectangles.
    void SelectClipRgn(const Region* region);
    void ExtSelectClipRgn(const Region& region, RegionOp op);
    void IntersectClipRect(const Rect& logical);
    void ExcludeClipRect(const Rect& logical);
    // The clip region, or nothing when drawing is not clipped.
    const std::optional<Region>& GetClipRgn() const { return m_state.clip; }
    // The bounds of what can be drawn (the clip, else the surface), in logical units, normalised.
    Rect GetClipBox() const;

    // Objects and attributes; each Select and Set returns the previous value.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    const Pen& GetPen() const { return m_state.pen; }
    const Brush& GetBrush() const { return m_state.brush; }
    const Font& GetFont() const { return m_state.font; }
    ColorRef SetTextColor(ColorRef c);
    ColorRef GetTextColor() const { return m_state.textColor; }
    ColorRef SetBkColor(ColorRef c);
    ColorRef GetBkColor() const { return m_state.bkColor; }
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const { return m_state.bkMode; }
    Rop2 SetROP2(Rop2 rop);
    Rop2 GetROP2() const { return m_state.rop2; }
    FillMode SetPolyFillMode(FillMode mode);
    Point SetBrushOrg(int x, int y);  // device units
    Point GetBrushOrg() const { return m_state.brushOrg; }
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return m_state.textAlign; }
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const { return m_state.charExtra; }

    // Lines and shapes with the current pen, brush and binary raster operation. LineTo leaves out its end
    // point; Rectangle with a pen covers right - left by bottom - top pixels, without a pen one less each
    // way.
    Point MoveTo(int x, int y);
    Point GetCurrentPosition() const { return m_state.currentPos; }
    void LineTo(int x, int y);
    void Polyline(std::span<const Point> points);
    void PolylineTo(std::span<const Point> points);
    // Cubic curves from the current position: three points a curve (two controls and the end).
    void PolyBezierTo(std::span<const Point> points);
    void Polygon(std::span<const Point> points);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const Rect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }

    // Paths: between BeginPath and EndPath the line and shape calls build the path instead of drawing.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void StrokePath();
    void FillPath();
    void StrokeAndFillPath();

    // Fills (pattern operations). FillRect and FillSolidRect cover right - left by bottom - top pixels.
    void FillRect(const Rect& r, const Brush& brush);
    void FillSolidRect(const Rect& r, ColorRef color);
    void PatBlt(int x, int y, int width, int height, Rop3 rop);
    void InvertRect(const Rect& r);
    // Regions are in device units. FillRgn and PaintRgn (the current brush) combine with the binary raster
    // operation, so R2_NOT inverts; InvertRgn always inverts.
    void FillRgn(const Region& region, const Brush& brush);
    void PaintRgn(const Region& region);
    void InvertRgn(const Region& region);

    // Blits from another device context (its surface must be an image when the operation reads the source).
    void BitBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy, Rop3 rop);
    void StretchBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy, int sw,
                    int sh, Rop3 rop);
    // The source pixels of one colour are left out.
    void TransparentBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy,
                        int sw, int sh, ColorRef transparent);
    // A bitmap stretched to a logical rectangle; the source rectangle is in the bitmap's pixels.
    void DrawBitmap(int x, int y, int width, int height, const Bitmap& bitmap, int sx, int sy, int sw, int sh,
                    Rop3 rop);
    // Paints through a Mono1 mask placed with its top-left at the logical point, pixel for pixel: where a
    // mask bit is clear the source bitmap's pixel (when given, the mask's size) or else the current brush is
    // written with the operation.
    void MaskBlt(int x, int y, const Bitmap& mask, const Bitmap* source, Rop3 rop);

    // Text as GBK bytes. With `advances` (one per byte, logical units; a character moves on by the sum of its
    // bytes' entries) the characters are placed exactly there; without, by the font's advances plus the
    // character extra. Characters that do not decode show as U+FFFD.
    void TextOut(int x, int y, std::string_view text);
    // TextOut as ink alone: the same glyphs, which a device with a text layer (a PDF) draws as shapes outside
    // it, so that a second drawing that thickens text (bold) adds no characters to what is copied or found.
    void InkTextOut(int x, int y, std::string_view text);
    // TextOut for the text layer alone: nothing is seen; a device with a text layer (a PDF) holds the
    // characters there, where TextOut would have put them (for characters whose ink is drawn otherwise).
    void TextLayerOut(int x, int y, std::string_view text);
    void ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text,
                    std::span<const int> advances = {});
    // The same for Unicode text (pictures whose text is stored as UTF-16): one advance per character.
    void ExtTextOutW(int x, int y, unsigned options, const Rect* rect, std::u32string_view text,
                     std::span<const int> advances = {});
    TextMetrics GetTextMetrics();
    // The same in device pixels.
    TextMetrics GetDeviceTextMetrics();
    Size GetTextExtent(std::string_view text);
    // The advance of one GBK character code (a single byte, or lead x 256 + trail), logical units.
    int GetCharWidth(unsigned code);
    // A glyph of the current font under a transform, in device pixels; false when there is none.
    bool GetGlyphOutline(unsigned code, GlyphFormat format, const GlyphTransform& transform, Glyph& out);
    // The current font realised on this device (a default font when none is selected).
    DeviceFont GetDeviceFont();

private:
    struct State {
        MapMode mapMode = MapMode::Text;
        Point windowOrg;
        Point viewportOrg;
        Size windowExt{1, 1};
        Size viewportExt{1, 1};
        std::optional<Region> clip;
        Pen pen;
        Brush brush;
        Font font;
        ColorRef textColor = 0;
        ColorRef bkColor = MakeRgb(255, 255, 255);
        BkMode bkMode = BkMode::Opaque;
        Rop2 rop2 = Rop2::CopyPen;
        FillMode fillMode = FillMode::Alternate;
        Point brushOrg;
        unsigned textAlign = TA_LEFT | TA_TOP;
        int charExtra = 0;
        Point currentPos;
    };

    struct TextUnit {
        char32_t codePoint;
        std::size_t advanceCount;  // entries of the advances the character moves on by
    };
    void DrawTextUnits(int x, int y, unsigned options, const Rect* rect, std::span<const TextUnit> units,
                       std::span<const int> advances);
    SurfaceState Surf() const { return {m_state.clip ? &*m_state.clip : nullptr}; }
    DeviceBrush ResolveBrush(const Brush& brush) const;
    std::optional<DevicePen> ResolvePen() const;
    bool SetExtent(Size& extent, int cx, int cy);
    void AdjustIsotropic();
    void Emit(DevicePath&& path, bool stroke, bool fill);
    void AddLine(Point deviceTo);
    void DrawDevicePath(DevicePath&& path, bool stroke, bool fill);
    const Bitmap* SourcePixels(const DeviceContext& source) const;
    // A logical rectangle of the source in its surface's own pixels.
    static Rect SourcePixelRect(const DeviceContext& source, const Rect& logical);
    void BlitFrom(const Rect& dest, const Bitmap& bitmap, const Rect& sourceRect, const BlitParams& params);
    Font DefaultFont();

    std::unique_ptr<Surface> m_owned;
    Surface* m_surface;
    State m_state;
    std::vector<State> m_saved;
    bool m_inPath = false;
    DeviceText::Layer m_textLayer = DeviceText::Layer::InkAndText;
    DevicePath m_path;
    Font m_defaultFont;
};
