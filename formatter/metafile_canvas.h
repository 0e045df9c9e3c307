// The drawing state a metafile's records work on while it plays: mapping (window, viewport, world
// transform), the object table, the selected pen, brush and font, colours and modes, the current position,
// the state stack and the clip. Points come in the metafile's logical units and go out to a device context
// in the text mapping as device pixels, through the picture's placement on the target.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/api/device_context.h"

struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    void Apply(double x, double y, double& ox, double& oy) const {
        ox = m11 * x + m21 * y + dx;
        oy = m12 * x + m22 * y + dy;
    }
    // This transform followed by `after`.
    Affine Then(const Affine& after) const;
};

struct MetafilePen {
    PenStyle style = PenStyle::Solid;
    double width = 0;  // logical units; 0 cosmetic
    ColorRef color = 0;
};
struct MetafileBrush {
    Brush brush = Brush::MakeSolid(MakeRgb(255, 255, 255));
};
struct MetafileFont {
    FontDesc desc;     // height and width in logical units; the face name as GBK
    int charset = 0;   // of the text of single-byte text records: 134 GBK, else one character a byte
};
// A slot taken by an object the player does not draw with (a palette, a region).
struct MetafileOtherObject {};
using MetafileObject = std::variant<std::monostate, MetafilePen, MetafileBrush, MetafileFont, MetafileOtherObject>;

class MetafileCanvas {
public:
    // The largest object table a metafile may ask for.
    static constexpr std::size_t kMaxObjects = 65536;

    // `toTarget` maps the metafile's device space (after its own mapping) to the target's pixels; the
    // metric mapping modes put their units on `devicePixelsPerMm` device units.
    MetafileCanvas(DeviceContext& dc, const Affine& toTarget, double devicePixelsPerMm);
    ~MetafileCanvas();

    DeviceContext& Dc() { return m_dc; }

    // Mapping.
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double cx, double cy);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double cx, double cy);
    void ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    void SetWorldTransform(const Affine& world);
    // Modes 1 identity, 2 left multiply, 3 right multiply, 4 set.
    void ModifyWorldTransform(const Affine& world, int mode);

    // Target pixels of a logical point, and a logical length in target pixels (the mean of both scales).
    Point ToPixels(double x, double y) const;
    // The normalised rectangle in target pixels of two logical corners.
    Rect ToPixelRect(double l, double t, double r, double b) const;
    double ScaleLength(double length) const;
    double ScaleHeight(double length) const;
    // A rectangle of the metafile's device space in target pixels (clip regions are in device units).
    Rect DeviceRectToPixels(const Rect& r) const;

    // Objects. Indices are the metafile's; stock objects are asked for by their stock number.
    void SetObject(std::size_t index, MetafileObject object);
    // The first free index (for WMF, which fills the table in order); kMaxObjects when full.
    std::size_t FirstFreeObject() const;
    void SelectObject(std::size_t index);
    void SelectStockObject(std::uint32_t stock);
    void DeleteObject(std::size_t index);

    // Attributes.
    void SetTextColor(ColorRef c) { m_dc.SetTextColor(c); }
    void SetBkColor(ColorRef c) { m_dc.SetBkColor(c); }
    void SetBkMode(int mode) { m_dc.SetBkMode(mode == 1 ? BkMode::Transparent : BkMode::Opaque); }
    void SetPolyFillMode(int mode) { m_dc.SetPolyFillMode(mode == 2 ? FillMode::Winding : FillMode::Alternate); }
    void SetRop2(int rop);
    void SetTextAlign(unsigned flags) { m_state.textAlign = flags; }
    // WMF keeps its viewport on the picture's frame: records that change the viewport or the mapping mode are
    // ignored.
    void FixViewport() { m_fixedViewport = true; }

    // Lines and shapes (logical points).
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Polyline(std::span<const double> xy, bool fromCurrent);
    void Polygon(std::span<const double> xy);
    void PolyPolygon(std::span<const double> xy, std::span<const std::uint32_t> counts);
    void PolyPolyline(std::span<const double> xy, std::span<const std::uint32_t> counts);
    void PolyBezier(std::span<const double> xy, bool fromCurrent);
    void Rectangle(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double cx, double cy);
    void Ellipse(double l, double t, double r, double b);
    // kind 0 arc, 1 chord, 2 pie.
    void Arc(double l, double t, double r, double b, double xs, double ys, double xe, double ye, int kind);

    // Paths.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

    // Clipping (logical rectangles; regions in device units) and the state stack.
    void IntersectClipRect(double l, double t, double r, double b);
    void ExcludeClipRect(double l, double t, double r, double b);
    // Mode 1 and, 2 or, 3 xor, 4 diff, 5 copy; no rectangles with copy: the clip of the start.
    void SelectClipRects(std::span<const Rect> deviceRects, int mode);
    void SaveDC();
    void RestoreDC(int level);

    // Text at a logical point with per-character advances in logical units (may be empty).
    void TextOut(double x, double y, std::u32string_view text, std::span<const double> advances,
                 unsigned options, const Rect* logicalRect);
    // Single-byte text in the selected font's character set (GBK for 134, else one character a byte).
    void TextOutBytes(double x, double y, std::string_view text, std::span<const double> advances,
                      unsigned options, const Rect* logicalRect);

    // Pixels onto a logical rectangle with a raster operation; a null bitmap paints the brush.
    void StretchBitmap(double x, double y, double w, double h, const Bitmap* bitmap, const Rect& source, Rop3 rop);

private:
    struct State {
        int mapMode = 1;
        double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
        double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
        Affine world;
        MetafilePen pen;
        MetafileBrush brush;
        std::optional<MetafileFont> font;
        double curX = 0, curY = 0;
        unsigned textAlign = 0;
        int dcLevel = 0;
    };

    void Map(double x, double y, double& ox, double& oy) const;
    std::vector<Point> ToPixelList(std::span<const double> xy) const;
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    // Draws what `build` adds as a figure: inside a metafile path it only adds to it.
    template <typename Build>
    void Figure(bool fill, Build build);
    void AddArcPoints(std::vector<Point>& points, double l, double t, double r, double b, double a0, double a1) const;

    DeviceContext& m_dc;
    Affine m_toTarget;
    double m_pixelsPerMm;
    State m_state;
    std::vector<State> m_saved;
    std::vector<MetafileObject> m_objects;
    bool m_inPath = false;
    bool m_fixedViewport = false;
    std::optional<Region> m_baseClip;
    int m_baseLevel = 0;
};
