/*
 * Turns the action codes sent to a rectangle object into a cursor, rubber-band feedback, a
 * committed rectangle, a resize or drawing. CRectCom::HandleAction answers COM_DRAW itself and
 * passes the other codes to HandleInsertionAction. An insertion depends on order: the anchor is
 * set first, mouse moves or timer messages then refresh the drag, and COM_COMMIT_RECT combines the
 * two into m_rect. The outline callback decides which shape the feedback picture shows.
 */
#include "document/rect_com.h"

#include <algorithm>
#include <cstdlib>

#include "platform/api/device_context.h"
#include "platform/api/graphics.h"
#include "platform/api/rect_tracker.h"

namespace {

// A magnitude of at least kComMinExtent, its sign kept (0 counts as positive).
int AtLeastMinimum(int value) {
    if (value > -kComMinExtent && value < kComMinExtent) {
        return value >= 0 ? kComMinExtent : -kComMinExtent;
    }
    return value;
}

void RectangleOutline(const CBaseCom&, DeviceContext& dc, Size drag) {
    dc.Rectangle(0, 0, drag.cx, drag.cy);
}

}  // namespace

std::uint32_t HandleInsertionAction(CBaseCom& object, ComInsertion& state, std::uint32_t code,
                                    ComParams* params, ComOut* out,
                                    void (*outline)(const CBaseCom& object, DeviceContext& dc, Size drag)) {
    switch (code) {
        case COM_SET_CURSOR:
            if (out != nullptr) {
                out->cursor = CursorShape::kCross;
            }
            return COM_DONE;
        case COM_SET_ANCHOR:
            if (params != nullptr) {
                state.anchor = params->anchor;
            }
            return COM_DONE;
        case COM_RUBBER_BAND: {
            if (params == nullptr) {
                return COM_IGNORED;
            }
            if (params->message == kMsgMouseMove || params->message == kMsgTimer) {
                // The drag keeps its sign, so a pull up or to the left still reaches the commit
                // with its direction.
                state.drag = Size{AtLeastMinimum(params->drag.cx), AtLeastMinimum(params->drag.cy)};
                if (out != nullptr && HasGraphics()) {
                    const Size frame{std::abs(state.drag.cx), std::abs(state.drag.cy)};
                    auto metafile = std::make_unique<Metafile>(GetGraphics().Fonts(), frame, 254);
                    DeviceContext dc(*metafile);
                    // The origin moves to the smaller corner so that an outline drawn from (0, 0)
                    // lands inside the frame. A drag of (-300, 200) gives a 300 by 200 frame with
                    // its origin at (-300, 0).
                    dc.SetWindowOrg(std::min(0, state.drag.cx), std::min(0, state.drag.cy));
                    dc.SelectBrush(Brush::MakeNull());
                    outline(object, dc, state.drag);
                    out->feedback = std::move(metafile);
                }
                return COM_FEEDBACK;
            }
            return params->message == kMsgLButtonUp ? COM_DONE : COM_IGNORED;
        }
        case COM_COMMIT_RECT:
            // Anchor (500, 400) with drag (-300, 200) gives 500, 400, 200, 600, which normalizes
            // to 200, 400, 500, 600.
            object.m_rect = Rect{state.anchor.x, state.anchor.y, state.anchor.x + state.drag.cx,
                                 state.anchor.y + state.drag.cy}
                                .Normalized();
            return COM_DONE;
        case COM_NOP:
            return COM_DONE;
        case COM_RESIZE:
            return ResizeObject(params);
        default:
            return COM_NOT_HANDLED;
    }
}

void DrawObjectTracker(DeviceContext& dc, const Rect& logical) {
    CRectTracker tracker(dc.LPtoDP(logical).Normalized(), kTrackResizeInside);
    tracker.Draw(dc);
}

// The new rectangle goes to params->result; a cancelled resize returns before that field is
// written.
std::uint32_t ResizeObject(ComParams* params) {
    if (params == nullptr || params->events == nullptr || params->rect == nullptr) {
        return COM_RESIZE_CANCELLED;
    }
    CRectTracker tracker(*params->rect, kTrackResizeInside);
    tracker.m_sizeMin = Size{kComMinExtent, kComMinExtent};
    if (!tracker.Track(*params->events, params->point, true)) {
        return COM_RESIZE_CANCELLED;
    }
    params->result = tracker.m_rect;
    return COM_DONE;
}

CRectCom::CRectCom() {
    m_dwFlags |= COMFLAG_RECT_FAMILY;
}

void CRectCom::Serialize(Archive& archive) {
    CBaseCom::Serialize(archive);
    if (archive.IsStoring()) {
        // The border sides follow the base form in both branches; a different order or width would
        // misread documents already stored.
        archive << m_dwBorders;
    } else {
        archive >> m_dwBorders;
    }
}

std::uint32_t CRectCom::HandleAction(std::uint32_t code, ComParams* params, ComOut* out) {
    // Static because the anchor and drag must outlive the separate calls of one insertion. All
    // objects that run this handler share it.
    static ComInsertion state;
    if (code == COM_DRAW) {
        if (params != nullptr) {
            DrawFrame(*params);
        }
        return COM_DONE;
    }
    return HandleInsertionAction(*this, state, code, params, out, &RectangleOutline);
}

void CRectCom::DrawFrame(const ComParams& params) const {
    if (theRenderMode != RENDER_WINDOW || params.dc == nullptr || params.rect == nullptr) {
        return;
    }
    DeviceContext& dc = *params.dc;
    const Rect device = dc.LPtoDP(*params.rect);
    if ((params.drawFlags & COMDRAW_SELECTED) != 0) {
        DrawObjectTracker(dc, *params.rect);
    }
    // The trip through device units rounds the corners to whole pixels before the sides are drawn.
    const Rect r = dc.DPtoLP(device);
    dc.MoveTo(r.left, r.top);
    // The pen visits the corners clockwise from the top left and moves without drawing along an
    // absent side, so the next side still starts at its own corner.
    auto side = [&dc](bool drawn, int x, int y) {
        if (drawn) {
            dc.LineTo(x, y);
        } else {
            dc.MoveTo(x, y);
        }
    };
    side((m_dwBorders & BORDER_TOP) != 0, r.right, r.top);
    side((m_dwBorders & BORDER_RIGHT) != 0, r.right, r.bottom);
    side((m_dwBorders & BORDER_BOTTOM) != 0, r.left, r.bottom);
    if ((m_dwBorders & BORDER_LEFT) != 0) {
        dc.LineTo(r.left, r.top);
    }
}
