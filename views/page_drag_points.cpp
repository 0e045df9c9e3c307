// Points of the page window's gestures: the page under a client point, a point in the body of its page, in
// the stacked body coordinates of the Alt-drag rectangle (x across the body, y down the bodies of all pages
// one under the other) and on the paper, snapped to the object grid; and the Alt-drag rectangle's region.

#include <algorithm>
#include <climits>

#include "document/zolt_doc.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"

// Mode 0 accepts only a point inside a page's body, while any other mode settles for the nearest
// page. The result points into m_placements, so it must not be kept once the placements are
// rebuilt.
const PagePlacement* CMainView::HitTestPage(Point p, int& page, int& slot, int mode) {
    UpdatePagePlacement();
    // INT_MAX marks "none" in both results, and callers test slot against it.
    page = INT_MAX;
    slot = INT_MAX;
    const int perSlot = PagesPerSlot();
    if (mode == 0) {
        for (const PagePlacement& placement : m_placements) {
            if (!placement.window.Contains(p)) {
                continue;
            }
            slot = placement.slot;
            for (int k = 0; k < perSlot; ++k) {
                // With two pages to a slot, slot 2 holds pages 4 and 5. The check below ends the
                // loop when the last slot is only half filled.
                const int candidate = placement.slot * perSlot + k;
                if (candidate >= m_doc.PageCount()) {
                    break;
                }
                if (BodyWindowRect(candidate, placement).Contains(p)) {
                    page = candidate;
                    return &placement;
                }
            }
            // On the paper but outside the bodies: the result is null, yet slot is already set.
            // OnDragOver and OnDrop rely on that to accept drops on the margins.
            return nullptr;
        }
        return nullptr;
    }
    const PagePlacement* found = nullptr;
    for (std::size_t i = 0; i < m_placements.size(); ++i) {
        const PagePlacement& placement = m_placements[i];
        if (i == 0 && p.y < placement.window.top) {
            found = &placement;
            break;
        }
        // A page also owns the gap below it. With windows from 0 to 750 and from 800 on, y 780
        // belongs to the first, and the last page takes everything further down.
        const bool nextBelow = i + 1 == m_placements.size() || m_placements[i + 1].window.top > p.y;
        if (placement.window.Contains(p) || (placement.window.top <= p.y && nextBelow)) {
            found = &placement;
            break;
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
    const int first = found->slot * perSlot;
    if (first >= m_doc.PageCount()) {
        return nullptr;
    }
    slot = found->slot;
    page = first;
    // The right-hand page begins at the left edge of its body, so the space between the two bodies
    // counts as the left page.
    if (perSlot == 2 && first + 1 < m_doc.PageCount() && p.x >= BodyWindowRect(first + 1, *found).left) {
        page = first + 1;
    }
    return found;
}

Point CMainView::ViewPointToBodyPoint(Point p, int page, const PagePlacement& placement) const {
    const Point origin = placement.Origin();
    Rect body;
    m_doc.GetBodyRect(body, page);
    // The upper bound is raised to at least body.left because std::clamp needs its bounds in
    // order. With a body from 200 to 1700, x 150 becomes 200 and the result is 0.
    const int x = std::clamp(PixelsToPageX(p.x - origin.x), body.left, std::max(body.left, body.right));
    const int y = std::clamp(PixelsToPageY(p.y - origin.y), body.top, std::max(body.top, body.bottom));
    return {x - body.left, y - body.top};
}

int CMainView::ViewPointToDragPoint(Point p, Point& out, int mode) {
    int page = 0;
    int slot = 0;
    const PagePlacement* placement = HitTestPage(p, page, slot, mode);
    if (placement == nullptr) {
        return 0;
    }
    out = ViewPointToBodyPoint(p, page, *placement);
    // Stacks the bodies by a fixed printable height: at 2500 a page, y 300 on page 2 becomes 5300.
    // DragRectToBlock undoes this by division and remainder, so both must use the same height.
    out.y += page * m_doc.GetPrintableSize().cy;
    return 1;
}

// Changes p in place, and only on success; on 0 the caller still has its client point.
int CMainView::ViewPointToPagePoint(Point& p, int page) {
    const PagePlacement* placement = FindPlacement(page);
    if (placement == nullptr) {
        return 0;
    }
    const Point origin = placement->Origin();
    const int step = theSystemSettings().m_nSnapStep;
    const Size size = m_doc.GetPageViewSize();
    const int width = size.cx * (FoldsPages() ? 2 : 1);
    // Snapped first and clamped after, so a point beyond the paper ends exactly on its edge, even
    // where the edge is no multiple of the step.
    p.x = std::clamp(AlignToMultiple(PixelsToPageX(p.x - origin.x), step, 0), 0, std::max(width, 0));
    p.y = std::clamp(AlignToMultiple(PixelsToPageY(p.y - origin.y), step, 0), 0, std::max(size.cy, 0));
    return 1;
}

int CMainView::MsgPointToDragSize(Point p, Point start, int page, Size& out) {
    if (ViewPointToPagePoint(p, page) == 0) {
        return 0;
    }
    // The signs carry the direction: from a start at 500 to a snapped x of 350 the width is -150.
    // The start must itself come from ViewPointToPagePoint on the same page.
    out = Size{p.x - start.x, p.y - start.y};
    return 1;
}

Point CMainView::ViewToItemOffset() const {
    // Starts at zero, so the document's call leaves just the margin offset, which is then negated.
    Point offset;
    m_doc.OffsetPointByMargins(offset);
    return {-offset.x, -offset.y};
}

Region CMainView::GetDragRectRegion(const Rect& drag) {
    const Rect r = drag.Normalized();
    Region region;
    if (r.IsEmpty()) {
        return region;
    }
    // At least 1, so a page without printable height cannot make the slices degenerate.
    const int height = std::max(m_doc.GetPrintableSize().cy, 1);
    UpdatePagePlacement();
    for (const PagePlacement& placement : m_placements) {
        for (int k = 0; k < PagesPerSlot(); ++k) {
            const int page = placement.slot * PagesPerSlot() + k;
            if (page >= m_doc.PageCount()) {
                break;
            }
            // Cuts out this page's share of the stacked rectangle. With bodies 2500 high, a drag
            // from 2000 to 3000 gives 2000 to 2500 on page 0 and 0 to 500 on page 1.
            const int top = std::max(r.top, page * height);
            const int bottom = std::min(r.bottom, (page + 1) * height);
            if (top >= bottom) {
                continue;
            }
            Rect body;
            m_doc.GetBodyRect(body, page);
            const Rect part{body.left + r.left, body.top + top - page * height, body.left + r.right,
                            body.top + bottom - page * height};
            const Rect pixels = Intersect(PageToWindowDevice(part, placement).Normalized(), placement.window);
            if (!pixels.IsEmpty()) {
                region = region.Combined(Region(pixels), RegionOp::Or);
            }
        }
    }
    return region;
}

void CMainView::InvertDragRect(DeviceContext& dc, const Rect* previous) {
    Region shown = GetDragRectRegion(m_rcDrag);
    if (previous != nullptr) {
        // On entry m_rcDrag is the rectangle now on screen and the parameter, despite its name, is
        // the one to show next; m_rcDrag takes it over. The XOR of both regions inverts only the
        // parts in which they differ, so the common area does not flicker.
        const Region before = shown;
        m_rcDrag = *previous;
        shown = before.Combined(GetDragRectRegion(m_rcDrag), RegionOp::Xor);
    }
    if (!shown.IsEmpty()) {
        // The caret marker is taken off first so that it is not inverted along with the pages.
        HideCaretMarker();
        dc.InvertRgn(shown);
        ShowCaretMarker();
    }
}

void CMainView::EraseDragRect() {
    if (m_rcDrag.Normalized().IsEmpty()) {
        m_rcDrag = {};
        return;
    }
    if (IsCreated()) {
        std::unique_ptr<DeviceContext> dc = GetDC();
        InvertDragRect(*dc, nullptr);
    }
    // Cleared only now, because InvertDragRect reads m_rcDrag to find what to invert back.
    m_rcDrag = {};
}
