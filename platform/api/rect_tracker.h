// CRectTracker: a rectangle with a hatched border and eight resize handles that the user drags to move or
// resize it. Tracking is a gesture driven by the window's own mouse and key events: BeginTrack starts it at
// the pressed point, OnEvent takes each event of the capture and tells whether the gesture goes on, and
// Track pulls the events of a TrackEventSource until the gesture ends. Nothing here runs an event loop.
#pragma once

#include <optional>

#include "platform/api/device_context.h"
#include "platform/api/geometry.h"

// Style bits.
inline constexpr unsigned kTrackSolidLine = 0x01;
inline constexpr unsigned kTrackDottedLine = 0x02;
inline constexpr unsigned kTrackHatchedBorder = 0x04;
inline constexpr unsigned kTrackResizeInside = 0x08;
inline constexpr unsigned kTrackResizeOutside = 0x10;
inline constexpr unsigned kTrackHatchInside = 0x20;

// What a point hits: a handle (corners clockwise from the top-left, then the side midpoints clockwise from
// the top), the inside, or nothing.
enum class TrackHit {
    Nothing = -1,
    TopLeft = 0,
    TopRight = 1,
    BottomRight = 2,
    BottomLeft = 3,
    Top = 4,
    Right = 5,
    Bottom = 6,
    Left = 7,
    Middle = 8,
};

// One event of the mouse capture, in client device coordinates. Cancel stands for the keys and buttons that
// abandon a gesture (Esc, the right button); CaptureLost for the window losing the capture.
struct TrackEvent {
    enum class Kind { MouseMove, ButtonUp, Cancel, CaptureLost };
    Kind kind = Kind::MouseMove;
    Point point;
};

// The events of one mouse capture, in order; nothing when the capture has ended without a further event
// (taken as a cancel).
class TrackEventSource {
public:
    virtual ~TrackEventSource() = default;
    virtual std::optional<TrackEvent> NextEvent() = 0;
};

enum class TrackState { Idle, Tracking, Done, Cancelled };

class CRectTracker {
public:
    CRectTracker() = default;
    CRectTracker(const Rect& rect, unsigned style) : m_rect(rect), m_nStyle(style) {}

    // Device coordinates.
    Rect m_rect;
    unsigned m_nStyle = 0;
    // The smallest width and height a resize leaves (magnitudes).
    Size m_sizeMin;
    int m_nHandleSize = 7;

    // Draws in device pixels, whatever the context's mapping: the outline (solid or dotted), the hatched
    // border around the rectangle and, with a resize style, the eight handles inside or outside it.
    void Draw(DeviceContext& dc) const;
    // The rectangle of one handle (device pixels).
    Rect GetHandleRect(TrackHit handle) const;
    TrackHit HitTest(Point point) const;

    // Starts a gesture at the pressed point: a handle resizes, the inside moves; false (no gesture) when the
    // point hits nothing. With allowInvert a side may be dragged past the opposite one.
    bool BeginTrack(Point point, bool allowInvert);
    // Takes one event of the capture. Moves follow the mouse (keeping the minimum size); a button-up ends
    // the gesture Done, a cancel or lost capture ends it Cancelled with m_rect as it was.
    TrackState OnEvent(const TrackEvent& event);
    TrackState GetState() const { return m_state; }
    // The rectangle the gesture shows now: normalised, in device coordinates.
    Rect GetTrackedRect() const { return m_tracked.Normalized(); }

    // BeginTrack, then events from the source until the gesture ends. True when it ended with a button-up
    // and a rectangle different from the one it started with, which is then in m_rect; false otherwise,
    // m_rect unchanged.
    bool Track(TrackEventSource& source, Point point, bool allowInvert);

private:
    void FollowMouse(Point point);

    TrackState m_state = TrackState::Idle;
    TrackHit m_hit = TrackHit::Nothing;
    bool m_allowInvert = false;
    Point m_start;
    Rect m_original;
    Rect m_tracked;
};
