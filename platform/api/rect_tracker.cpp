/*
 * Works out where a tracked rectangle's handles lie, draws them, and turns a drag into a moved or
 * resized rectangle. BeginTrack records the pressed point, the part hit and the rectangle at that
 * moment; each later event recomputes m_tracked from those records through FollowMouse. m_rect
 * itself is written only when the gesture ends, with the result or with the starting rectangle.
 * OnEvent can be fed by a window's own handlers, while Track feeds it from a source in a loop.
 */
#include "platform/api/rect_tracker.h"

#include <cstdlib>

namespace {

// Which sides a handle moves.
struct Sides {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// Middle and Nothing move no side. A handle moves at most one side per dimension, so the other is
// free to serve as the fixed one in KeepMinimum.
Sides SidesOf(TrackHit hit) {
    switch (hit) {
        case TrackHit::TopLeft:
            return {true, true, false, false};
        case TrackHit::TopRight:
            return {false, true, true, false};
        case TrackHit::BottomRight:
            return {false, false, true, true};
        case TrackHit::BottomLeft:
            return {true, false, false, true};
        case TrackHit::Top:
            return {false, true, false, false};
        case TrackHit::Right:
            return {false, false, true, false};
        case TrackHit::Bottom:
            return {false, false, false, true};
        case TrackHit::Left:
            return {true, false, false, false};
        default:
            return {};
    }
}

// Holds the moving side of one dimension at least min away from the fixed side. With inversion the moving
// side keeps the side of the fixed one it was dragged to.
void KeepMinimum(int& moving, int fixed, int min, bool movingIsFar, bool allowInvert) {
    // Positive while the moving side is on its usual side of the fixed one, negative once dragged
    // past it.
    const int extent = movingIsFar ? moving - fixed : fixed - moving;
    if (allowInvert) {
        if (std::abs(extent) < min) {
            // With the fixed right side at 100, min 10 and the left side dragged to 103, extent is
            // -3, so the left side goes to 110, beyond the fixed one. Without inversion it would
            // stop at 90.
            const int kept = extent < 0 ? -min : min;
            moving = movingIsFar ? fixed + kept : fixed - kept;
        }
    } else if (extent < min) {
        moving = movingIsFar ? fixed + min : fixed - min;
    }
}

}  // namespace

// Handles are squares of m_nHandleSize; when both resize styles are set, outside wins. With lo 10,
// hi 50 and size 7, inside handles start at 10, 26 and 43, outside ones at 3, 26 and 50. Middle
// and Nothing have no handle and give an empty rectangle.
Rect CRectTracker::GetHandleRect(TrackHit handle) const {
    const Rect r = m_rect.Normalized();
    const int size = m_nHandleSize;
    const bool outside = (m_nStyle & kTrackResizeOutside) != 0;
    // Left or top coordinate of a handle at the low, middle or high end of [lo, hi).
    auto place = [&](int lo, int hi, int where) {
        switch (where) {
            case 0:
                return outside ? lo - size : lo;
            case 1:
                return lo + (hi - lo - size) / 2;
            default:
                return outside ? hi : hi - size;
        }
    };
    int wx = 0;
    int wy = 0;
    switch (handle) {
        case TrackHit::TopLeft:
            wx = 0, wy = 0;
            break;
        case TrackHit::TopRight:
            wx = 2, wy = 0;
            break;
        case TrackHit::BottomRight:
            wx = 2, wy = 2;
            break;
        case TrackHit::BottomLeft:
            wx = 0, wy = 2;
            break;
        case TrackHit::Top:
            wx = 1, wy = 0;
            break;
        case TrackHit::Right:
            wx = 2, wy = 1;
            break;
        case TrackHit::Bottom:
            wx = 1, wy = 2;
            break;
        case TrackHit::Left:
            wx = 0, wy = 1;
            break;
        default:
            return {};
    }
    const int x = place(r.left, r.right, wx);
    const int y = place(r.top, r.bottom, wy);
    return {x, y, x + size, y + size};
}

TrackHit CRectTracker::HitTest(Point point) const {
    // Handles are tried before the inside, since inside handles lie within the rectangle and would
    // otherwise count as Middle. Corners come first in the numbering, so they win where handles
    // overlap on a small rectangle.
    if ((m_nStyle & (kTrackResizeInside | kTrackResizeOutside)) != 0) {
        for (int h = 0; h < 8; ++h) {
            if (GetHandleRect(static_cast<TrackHit>(h)).Contains(point)) {
                return static_cast<TrackHit>(h);
            }
        }
    }
    return m_rect.Normalized().Contains(point) ? TrackHit::Middle : TrackHit::Nothing;
}

void CRectTracker::Draw(DeviceContext& dc) const {
    const int saved = dc.SaveDC();
    // The rectangle is in device coordinates, so the mapping is reset for the drawing; RestoreDC
    // puts back the caller's mapping, pen, brush and background mode.
    dc.SetMapMode(MapMode::Text);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    const Rect r = m_rect.Normalized();
    if ((m_nStyle & (kTrackSolidLine | kTrackDottedLine)) != 0) {
        dc.SelectPen(Pen{(m_nStyle & kTrackDottedLine) != 0 ? PenStyle::Dot : PenStyle::Solid, 0, 0});
        // A null brush keeps Rectangle from filling over the content inside the outline.
        dc.SelectBrush(Brush::MakeNull());
        dc.Rectangle(r);
    }
    if ((m_nStyle & (kTrackHatchedBorder | kTrackHatchInside)) != 0) {
        const Brush hatch = Brush::MakeHatch(HatchStyle::BDiagonal, 0);
        dc.SetBkMode(BkMode::Transparent);
        const int size = m_nHandleSize;
        const Rect band = (m_nStyle & kTrackHatchInside) != 0 ? r : r.Inflated(size - 1, size - 1);
        if ((m_nStyle & kTrackHatchInside) != 0) {
            dc.FillRect(band, hatch);
        } else {
            // Four strips make up the frame. The top and bottom ones take the corners and the side
            // ones run only between them, so no strip overlaps another.
            dc.FillRect({band.left, band.top, band.right, r.top}, hatch);
            dc.FillRect({band.left, r.bottom, band.right, band.bottom}, hatch);
            dc.FillRect({band.left, r.top, r.left, r.bottom}, hatch);
            dc.FillRect({r.right, r.top, band.right, r.bottom}, hatch);
        }
    }
    // Drawn last so that the handles lie on top of the outline and hatching.
    if ((m_nStyle & (kTrackResizeInside | kTrackResizeOutside)) != 0) {
        for (int h = 0; h < 8; ++h) {
            dc.FillSolidRect(GetHandleRect(static_cast<TrackHit>(h)), 0);
        }
    }
    dc.RestoreDC(saved);
}

bool CRectTracker::BeginTrack(Point point, bool allowInvert) {
    const TrackHit hit = HitTest(point);
    if (hit == TrackHit::Nothing) {
        m_state = TrackState::Idle;
        return false;
    }
    m_hit = hit;
    m_allowInvert = allowInvert;
    m_start = point;
    // Kept exactly as given, even if its sides are reversed, so that a cancel can put the same
    // values back.
    m_original = m_rect;
    m_tracked = m_rect.Normalized();
    m_state = TrackState::Tracking;
    return true;
}

void CRectTracker::FollowMouse(Point point) {
    const int dx = point.x - m_start.x;
    const int dy = point.y - m_start.y;
    // Starts from the original rectangle each time, not from the last m_tracked. Moves therefore
    // do not add up, and a side held at the minimum follows the mouse again once it is dragged
    // back.
    const Rect from = m_original.Normalized();
    if (m_hit == TrackHit::Middle) {
        m_tracked = from.Offset(dx, dy);
        return;
    }
    const Sides sides = SidesOf(m_hit);
    Rect r = from;
    if (sides.left) {
        r.left += dx;
        KeepMinimum(r.left, r.right, m_sizeMin.cx, false, m_allowInvert);
    }
    if (sides.right) {
        r.right += dx;
        KeepMinimum(r.right, r.left, m_sizeMin.cx, true, m_allowInvert);
    }
    if (sides.top) {
        r.top += dy;
        KeepMinimum(r.top, r.bottom, m_sizeMin.cy, false, m_allowInvert);
    }
    if (sides.bottom) {
        r.bottom += dy;
        KeepMinimum(r.bottom, r.top, m_sizeMin.cy, true, m_allowInvert);
    }
    // With inversion the sides may be reversed here: a left side of 10 dragged by 50 past a right
    // side of 50 gives 60 and 50. GetTrackedRect and the button-up normalise it.
    m_tracked = r;
}

TrackState CRectTracker::OnEvent(const TrackEvent& event) {
    // Events that arrive before a gesture or after its end change nothing.
    if (m_state != TrackState::Tracking) {
        return m_state;
    }
    switch (event.kind) {
        case TrackEvent::Kind::MouseMove:
            FollowMouse(event.point);
            break;
        case TrackEvent::Kind::ButtonUp:
            // The release point counts as a last move, since the button may go up away from the
            // last reported position.
            FollowMouse(event.point);
            m_state = TrackState::Done;
            m_rect = m_tracked.Normalized();
            break;
        case TrackEvent::Kind::Cancel:
        case TrackEvent::Kind::CaptureLost:
            m_state = TrackState::Cancelled;
            m_rect = m_original;
            break;
    }
    return m_state;
}

bool CRectTracker::Track(TrackEventSource& source, Point point, bool allowInvert) {
    if (!BeginTrack(point, allowInvert)) {
        return false;
    }
    while (m_state == TrackState::Tracking) {
        const std::optional<TrackEvent> event = source.NextEvent();
        // A source that has run out is taken as lost capture, which ends the gesture; otherwise
        // the loop would not stop.
        OnEvent(event ? *event : TrackEvent{TrackEvent::Kind::CaptureLost, point});
    }
    // A finished gesture leaves m_rect normalised, so it is compared with the normalised start;
    // otherwise a reversed rectangle would seem changed without a drag.
    return m_state == TrackState::Done && m_rect != m_original.Normalized();
}
