/*
 * Drives CRectTracker through mouse gestures and checks the rectangle, the state and the drawing
 * that result. Track takes a starting point and pulls events from a TrackEventSource until the
 * gesture ends; ScriptedEvents takes the place of a live capture, so a whole drag runs from a
 * list. BeginTrack and OnEvent feed a gesture one event at a time instead. During a drag the new
 * rectangle shows in GetTrackedRect, and m_rect takes it over on button-up.
 */
#include "platform/api/rect_tracker.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/api/graphics.h"
#include "platform/testing/recording_device.h"

namespace {

// A capture's events given in advance.
class ScriptedEvents : public TrackEventSource {
public:
    explicit ScriptedEvents(std::deque<TrackEvent> events) : m_events(std::move(events)) {}
    // Hands out the events in order; nullopt once they are used up means that the capture has
    // ended, which the tracker has to treat as a cancel.
    std::optional<TrackEvent> NextEvent() override {
        if (m_events.empty()) {
            return std::nullopt;
        }
        TrackEvent e = m_events.front();
        m_events.pop_front();
        return e;
    }

private:
    std::deque<TrackEvent> m_events;
};

TrackEvent Move(int x, int y) {
    return {TrackEvent::Kind::MouseMove, {x, y}};
}
TrackEvent Up(int x, int y) {
    return {TrackEvent::Kind::ButtonUp, {x, y}};
}

// A resize-inside tracker over (100, 100)-(200, 160) with a 20 x 20 minimum, as page objects use it.
CRectTracker ObjectTracker() {
    CRectTracker tracker(Rect{100, 100, 200, 160}, kTrackResizeInside);
    tracker.m_sizeMin = Size{20, 20};
    return tracker;
}

}  // namespace

TEST(RectTracker, EachHandleMovesItsSides) {
    const struct {
        TrackHit handle;
        Rect expected;  // after a drag of (+10, +5)
    } cases[] = {
        {TrackHit::TopLeft, {110, 105, 200, 160}},     {TrackHit::TopRight, {100, 105, 210, 160}},
        {TrackHit::BottomRight, {100, 100, 210, 165}}, {TrackHit::BottomLeft, {110, 100, 200, 165}},
        {TrackHit::Top, {100, 105, 200, 160}},         {TrackHit::Right, {100, 100, 210, 160}},
        {TrackHit::Bottom, {100, 100, 200, 165}},      {TrackHit::Left, {110, 100, 200, 160}},
        {TrackHit::Middle, {110, 105, 210, 165}},
    };
    for (const auto& c : cases) {
        CRectTracker tracker = ObjectTracker();
        // The middle has no handle of its own, so the drag starts from a point clear of the
        // others: (141, 121) lies left of the top handle, which begins at x = 146, and below it.
        const Rect handle =
            c.handle == TrackHit::Middle ? Rect{140, 120, 141, 121} : tracker.GetHandleRect(c.handle);
        const Point start{handle.left + 1, handle.top + 1};
        ASSERT_EQ(tracker.HitTest(start), c.handle);
        // The drag is measured from the start and not summed over the events: the result is (+10,
        // +5), not (+13, +6).
        ScriptedEvents events({Move(start.x + 3, start.y + 1), Up(start.x + 10, start.y + 5)});
        EXPECT_TRUE(tracker.Track(events, start, true)) << static_cast<int>(c.handle);
        EXPECT_EQ(tracker.m_rect, c.expected) << static_cast<int>(c.handle);
    }
}

TEST(RectTracker, ResizeKeepsTheMinimumAndMayInvert) {
    const struct {
        bool allowInvert;
        int dragX;  // the right handle dragged by this much
        Rect expected;
    } cases[] = {
        {true, -90, {100, 100, 120, 160}},   // 10 wide: held at 20
        {true, -100, {100, 100, 120, 160}},  // 0 wide counts as not inverted
        {true, -110, {80, 100, 100, 160}},   // 10 past the left side: 20 to the other side
        {true, -200, {0, 100, 100, 160}},    // inverted, normalised
        {false, -200, {100, 100, 120, 160}},
    };
    for (const auto& c : cases) {
        CRectTracker tracker = ObjectTracker();
        const Rect handle = tracker.GetHandleRect(TrackHit::Right);
        // Only the distance from this point counts, so the 2 pixels inside the handle cancel out.
        // Moved by -110, the right side goes from 200 to 90, which is past the left side at 100;
        // the minimum of 20 then widens the result to 80..100. Without inversion the right side
        // stops at 100 + 20 = 120.
        const Point start{handle.left + 2, handle.top + 2};
        ScriptedEvents events({Move(start.x + c.dragX, start.y), Up(start.x + c.dragX, start.y)});
        EXPECT_TRUE(tracker.Track(events, start, c.allowInvert));
        EXPECT_EQ(tracker.m_rect, c.expected) << c.dragX << " " << c.allowInvert;
    }
}

TEST(RectTracker, CancelsAndClicksLeaveTheRectangle) {
    const struct {
        std::deque<TrackEvent> events;
        TrackState state;
    } cases[] = {
        {{Move(150, 150), {TrackEvent::Kind::Cancel, {150, 150}}}, TrackState::Cancelled},
        {{Move(150, 150), {TrackEvent::Kind::CaptureLost, {150, 150}}}, TrackState::Cancelled},
        {{Move(150, 150)}, TrackState::Cancelled},  // the capture ended without a button-up
        {{Up(140, 130)}, TrackState::Done},         // a click without a drag changes nothing
    };
    for (const auto& c : cases) {
        CRectTracker tracker = ObjectTracker();
        ScriptedEvents events(c.events);
        // Track answers whether the rectangle changed, so a click that ends as Done still gives
        // false.
        EXPECT_FALSE(tracker.Track(events, Point{140, 130}, true));
        EXPECT_EQ(tracker.GetState(), c.state);
        EXPECT_EQ(tracker.m_rect, (Rect{100, 100, 200, 160}));
    }
    CRectTracker tracker = ObjectTracker();
    ScriptedEvents none({});
    EXPECT_FALSE(tracker.Track(none, Point{10, 10}, true)) << "a point outside starts nothing";
    EXPECT_EQ(tracker.GetState(), TrackState::Idle);
}

TEST(RectTracker, TheGestureIsFedOneEventAtATime) {
    CRectTracker tracker = ObjectTracker();
    // The point hits the middle, so the whole rectangle moves: by (+10, +10) after the move and by
    // (+20, 0) at the release, whose own position counts.
    ASSERT_TRUE(tracker.BeginTrack(Point{150, 130}, false));
    EXPECT_EQ(tracker.OnEvent(Move(160, 140)), TrackState::Tracking);
    EXPECT_EQ(tracker.GetTrackedRect(), (Rect{110, 110, 210, 170}));
    EXPECT_EQ(tracker.m_rect, (Rect{100, 100, 200, 160})) << "m_rect changes only when the gesture ends";
    EXPECT_EQ(tracker.OnEvent(Up(170, 130)), TrackState::Done);
    EXPECT_EQ(tracker.m_rect, (Rect{120, 100, 220, 160}));
    EXPECT_EQ(tracker.OnEvent(Move(0, 0)), TrackState::Done) << "events after the end change nothing";
    EXPECT_EQ(tracker.m_rect, (Rect{120, 100, 220, 160}));
}

TEST(RectTracker, HandlesLieInsideOrOutsideByStyle) {
    CRectTracker inside(Rect{100, 100, 200, 160}, kTrackResizeInside);
    // Handles are 7 x 7 pixels. On a side they are centred: the top's middle is x = 150, and 150 -
    // 3.5 rounds down to 146.
    EXPECT_EQ(inside.GetHandleRect(TrackHit::TopLeft), (Rect{100, 100, 107, 107}));
    EXPECT_EQ(inside.GetHandleRect(TrackHit::BottomRight), (Rect{193, 153, 200, 160}));
    EXPECT_EQ(inside.GetHandleRect(TrackHit::Top), (Rect{146, 100, 153, 107}));
    EXPECT_EQ(inside.GetHandleRect(TrackHit::Left), (Rect{100, 126, 107, 133}));
    CRectTracker outside(Rect{100, 100, 200, 160}, kTrackResizeOutside);
    // Outside, the handle ends at the corner, so (95, 95) hits it although the point lies beyond
    // the rectangle.
    EXPECT_EQ(outside.GetHandleRect(TrackHit::TopLeft), (Rect{93, 93, 100, 100}));
    EXPECT_EQ(outside.HitTest(Point{95, 95}), TrackHit::TopLeft);
    CRectTracker plain(Rect{100, 100, 200, 160}, kTrackSolidLine);
    EXPECT_EQ(plain.HitTest(Point{101, 101}), TrackHit::Middle) << "no handles without a resize style";
    EXPECT_EQ(plain.HitTest(Point{99, 101}), TrackHit::Nothing);
}

TEST(RectTracker, DrawsInDevicePixelsWhateverTheMapping) {
    RecordingDevice device;
    DeviceContext& dc = device.DC();
    // This mapping would take a logical x of 20 to (20 - 5) * 30 / 10 = 45. The calls expected
    // below still say 20, as the tracker's rectangle is in device pixels.
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(30, 30);
    dc.SetWindowOrg(5, 5);
    CRectTracker tracker(Rect{20, 20, 60, 50}, kTrackHatchedBorder | kTrackResizeInside);
    tracker.Draw(dc);
    // Searching with rfind from position 0 matches only at the start of the dump, so the top strip
    // of the band has to be drawn first. The band is 6 pixels thick: 20 - 6 = 14 and 60 + 6 = 66.
    const std::string calls = device.Dump();
    // The hatched band around the rectangle (four fills), then the eight handles inside it.
    EXPECT_EQ(calls.rfind("patblt (14,14)-(66,20) PATCOPY pattern", 0), 0u) << calls;
    EXPECT_NE(calls.find("patblt (20,20)-(27,27) PATCOPY solid #000000"), std::string::npos) << calls;
    EXPECT_NE(calls.find("patblt (53,43)-(60,50) PATCOPY solid #000000"), std::string::npos) << calls;
    EXPECT_EQ(dc.GetMapMode(), MapMode::Anisotropic) << "the mapping is given back";
}
