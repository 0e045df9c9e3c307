/*
 * Draws an outlined shape and handles the actions sent to its page object. HandleAction draws on
 * COM_DRAW and passes other codes to the shared insertion handler, giving it ShapeOutline as the
 * callback for the dragged outline. Both routes end in DrawShape, so the preview and the placed
 * object have the same geometry. Rounded rectangles and ellipses share one path builder and differ
 * only in their corner radii.
 */
#include "document/graph_com.h"

#include <array>
#include <cmath>
#include <utility>

#include "document/rect_com.h"
#include "platform/api/device_context.h"

namespace {

// The cast holds because HandleAction passes this callback along with its own object. A drag up or
// to the left gives negative extents, which DrawShape swaps into order.
void ShapeOutline(const CBaseCom& object, DeviceContext& dc, Size drag) {
    CGraphCom::DrawShape(dc, static_cast<const CGraphCom&>(object).m_nShape, 0, 0, drag.cx, drag.cy);
}

// A closed figure of four quarter ellipses from the top-right corner's arc anticlockwise, each a cubic curve,
// inside (l, t)-(r, b) with corner ellipses rx x ry (half axes; the full ellipse when they are half the
// sides).
void RoundedFigure(DeviceContext& dc, int l, int t, int r, int b, double rx, double ry) {
    constexpr double kArc = 0.5522847498;  // control distance of a quarter circle's cubic
    const double kx = rx * kArc;
    const double ky = ry * kArc;
    auto p = [](double x, double y) {
        return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    };
    // A straight side of no length (the full ellipse) adds no line.
    auto side = [&dc](Point to) {
        if (dc.GetCurrentPosition() != to) {
            dc.LineTo(to.x, to.y);
        }
    };
    dc.BeginPath();
    dc.MoveTo(static_cast<int>(std::lround(r - rx)), t);
    // Each array holds two control points and the arc's end; the arc starts at the current
    // position. With l = 0 and rx = 100, kx is about 55.2, so the first control point lies at x =
    // 45.
    const std::array<Point, 3> topLeft = {p(l + rx - kx, t), p(l, t + ry - ky), p(l, t + ry)};
    const std::array<Point, 3> bottomLeft = {p(l, b - ry + ky), p(l + rx - kx, b), p(l + rx, b)};
    const std::array<Point, 3> bottomRight = {p(r - rx + kx, b), p(r, b - ry + ky), p(r, b - ry)};
    const std::array<Point, 3> topRight = {p(r, t + ry - ky), p(r - rx + kx, t), p(r - rx, t)};
    // Each side must come before its arc, since it moves the pen to where that arc begins.
    side(p(l + rx, t));
    dc.PolyBezierTo(topLeft);
    side(p(l, b - ry));
    dc.PolyBezierTo(bottomLeft);
    side(p(r - rx, b));
    dc.PolyBezierTo(bottomRight);
    side(p(r, t + ry));
    dc.PolyBezierTo(topRight);
    // The last arc ends on the starting point, so closing joins the outline there instead of
    // leaving two line ends.
    dc.CloseFigure();
    dc.EndPath();
    dc.StrokePath();
}

}  // namespace

CGraphCom::CGraphCom() {
    // Added with OR to keep flags set by the base constructor.
    m_dwFlags |= COMFLAG_SHAPE;
}

CGraphCom::CGraphCom(std::uint32_t shape) : CGraphCom() {
    m_nShape = shape;
}

void CGraphCom::Serialize(Archive& archive) {
    // The base part goes first in both directions; loading must read in the order storing wrote.
    CBaseCom::Serialize(archive);
    if (archive.IsStoring()) {
        archive << m_nShape;
    } else {
        archive >> m_nShape;
    }
}

std::uint32_t CGraphCom::HandleAction(std::uint32_t code, ComParams* params, ComOut* out) {
    // Static, so it persists between calls and is shared by all objects of this class.
    static ComInsertion state;
    if (code != COM_DRAW) {
        return HandleInsertionAction(*this, state, code, params, out, &ShapeOutline);
    }
    if (params == nullptr || params->dc == nullptr || params->rect == nullptr) {
        return COM_DONE;
    }
    DeviceContext& dc = *params->dc;
    // The rectangle is kept in device units across the tracker call and converted back under the
    // mapping then in force. The round trip also rounds its sides to device units.
    const Rect device = dc.LPtoDP(*params->rect);
    if (theRenderMode == RENDER_WINDOW && (params->drawFlags & COMDRAW_SELECTED) != 0) {
        DrawObjectTracker(dc, *params->rect);
    }
    const Rect r = dc.DPtoLP(device);
    DrawShape(dc, m_nShape, r.left, r.top, r.right, r.bottom);
    return COM_DONE;
}

void CGraphCom::DrawShape(DeviceContext& dc, std::uint32_t shape, int left, int top, int right, int bottom) {
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    // With a null brush, Rectangle leaves its interior untouched.
    const Brush previous = dc.SelectBrush(Brush::MakeNull());
    switch (shape) {
        case SHAPE_RECTANGLE:
            dc.Rectangle(left, top, right, bottom);
            break;
        case SHAPE_ROUND_RECT:
            // The division by 16 is in integers: a width of 200 gives 12, then a half axis of 6.0.
            // A side shorter than 16 gives 0, hence square corners.
            RoundedFigure(dc, left, top, right, bottom, (right - left) / 16 / 2.0, (bottom - top) / 16 / 2.0);
            break;
        case SHAPE_DIAMOND: {
            // Half the extent is truncated: sides 10 and 21 give 15.
            const int midX = left + (right - left) / 2;
            const int midY = top + (bottom - top) / 2;
            dc.MoveTo(left, midY);
            dc.LineTo(midX, top);
            dc.LineTo(right, midY);
            dc.LineTo(midX, bottom);
            dc.LineTo(left, midY);
            break;
        }
        case SHAPE_ELLIPSE:
            // Half axes of half the sides make neighbouring arcs meet, so no straight sides are
            // drawn.
            RoundedFigure(dc, left, top, right, bottom, (right - left) / 2.0, (bottom - top) / 2.0);
            break;
        default:
            break;
    }
    dc.SelectBrush(previous);
}
