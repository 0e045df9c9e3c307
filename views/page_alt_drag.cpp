// The Alt-drag rectangle: a rectangle in stacked body coordinates that may run across pages, inverted on the
// pages it covers while the mouse drags its second corner. Esc and the right button take it away; the
// release keeps it (top above bottom) for the next command, which uses it as a rectangle block.

#include <algorithm>

#include "views/main_view.h"

namespace {

class AltDragGesture : public PageGesture {
public:
    explicit AltDragGesture(CMainView& view) : m_view(view) {}

    void Begin() { Invert(nullptr); }

    void OnMouseMove(Point p, unsigned) override { Follow(p); }

    void OnAutoScroll(unsigned codes, Point p) override {
        m_view.OnScroll(codes, 0, true);
        m_view.UpdateWindow();
        Follow(p);
    }

    void OnEnd(GestureEnd how, Point, unsigned) override {
        Rect& drag = m_view.m_rcDrag;
        if (how == GestureEnd::Escape || how == GestureEnd::RightButton) {
            Invert(nullptr);
            drag = {};
        } else if (how == GestureEnd::Release && drag.bottom < drag.top) {
            std::swap(drag.top, drag.bottom);
        }
        m_view.SetCursor(m_view.OnSetCursor(m_view.LastMousePoint()));
    }

private:
    void Follow(Point p) {
        Point corner;
        if (m_view.ViewPointToDragPoint(p, corner, 1) == 0) {
            return;
        }
        Rect next = m_view.m_rcDrag;
        next.right = corner.x;
        next.bottom = corner.y;
        Invert(&next);
    }

    void Invert(const Rect* next) {
        if (!m_view.IsCreated()) {
            return;
        }
        std::unique_ptr<DeviceContext> dc = m_view.GetDC();
        m_view.InvertDragRect(*dc, next);
    }

    CMainView& m_view;
};

}  // namespace

void CMainView::TrackAltDragRect() {
    auto gesture = std::make_unique<AltDragGesture>(*this);
    AltDragGesture* running = gesture.get();
    if (StartGesture(std::move(gesture))) {
        SetCursor(CursorShape::kArrow);
        running->Begin();
    }
}
