/*
 * Checks the portable window layer against a fake platform, without a real screen. Two small
 * window classes record the calls their handlers get, and the tests drive them through Window's
 * own methods or through the host that FakeWindowFactory made for them, then compare the record
 * with the expected lines. Pending paint from creation is drained and the record emptied before a
 * test counts exact rectangles or calls. The factory is declared before the windows in each test
 * that uses one, so it outlives them. Timers also need a current event loop, set before the timer
 * starts.
 */
#include "platform/api/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"

namespace {

// Records the handler calls it gets, one line each.
class LoggingWindow : public Window {
public:
    // Destroying here, while the object is still a LoggingWindow, lets OnDestroy reach the
    // override below; from the base destructor a virtual call would no longer do so. The log still
    // exists at this point because members go after the destructor body.
    ~LoggingWindow() override { DestroyWindow(); }
    int OnCreate() override {
        log.push_back("create");
        // A result of -1 makes Create fail, so refuse has to be set before Create is called.
        return refuse ? -1 : 0;
    }
    void OnDestroy() override { log.push_back("destroy"); }
    void OnPaint() override {
        // BeginPaint hands out the collected invalid rectangle, so the logged line shows exactly
        // what the paint was asked to cover.
        const Rect r = BeginPaint();
        log.push_back("paint " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                      std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
    void OnSize(Size s) override {
        log.push_back("size " + std::to_string(s.cx) + "x" + std::to_string(s.cy));
    }
    void OnSetFocus() override { log.push_back("setfocus"); }
    void OnKillFocus() override { log.push_back("killfocus"); }
    void OnCaptureChanged() override { log.push_back("capturechanged"); }
    void OnTimer(TimerId id) override { log.push_back("timer " + std::to_string(id)); }
    // The id is read through the bar pointer, so this handler needs a real ScrollBar behind the
    // call.
    void OnVScroll(int code, int pos, ScrollBar* bar) override {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos) + " bar " +
                      std::to_string(bar->GetDlgCtrlID()));
    }
    void OnHScroll(int code, int pos, ScrollBar*) override {
        log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos));
    }
    // Hands over the lines and leaves the log empty, so an expectation sees only the calls since
    // the previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    bool refuse = false;
};

using Lines = std::vector<std::string>;

TEST(Window, CreationSizeAndDestructionReachTheHandlers) {
    FakeWindowFactory factory;
    LoggingWindow parent;
    ASSERT_TRUE(parent.Create(nullptr, {0, 0, 300, 200}, 0));
    LoggingWindow child;
    // The rectangle is given by its edges in the parent's client area: 110 - 10 by 70 - 20 gives
    // the 100x50 that OnSize reports.
    ASSERT_TRUE(child.Create(&parent, {10, 20, 110, 70}, 7));
    EXPECT_EQ(parent.Take(), (Lines{"create", "size 300x200"}));
    EXPECT_EQ(child.Take(), (Lines{"create", "size 100x50"}));
    EXPECT_EQ(child.GetDlgCtrlID(), 7);
    EXPECT_EQ(child.GetClientRect(), (Rect{0, 0, 100, 50}));
    // The parent stands at 0,0, so the child's origin alone is added: 10 + 1 and 20 + 2.
    EXPECT_EQ(child.ClientToScreen({1, 2}), (Point{11, 22}));
    ASSERT_EQ(parent.Children().size(), 1u);

    // A size change coming from the platform side calls OnSize and leaves the whole new client
    // area invalid.
    FakeWindowFactory::HostOf(child)->Resize({40, 30});
    EXPECT_EQ(child.Take(), (Lines{"size 40x30"}));
    EXPECT_EQ(child.GetUpdateRect(), (Rect{0, 0, 40, 30}));

    // The parent's destruction takes the child's host first.
    parent.DestroyWindow();
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(child.Take(), (Lines{"destroy"}));
    EXPECT_EQ(parent.Take(), (Lines{"destroy"}));

    LoggingWindow refused;
    refused.refuse = true;
    EXPECT_FALSE(refused.Create(nullptr, {0, 0, 10, 10}, 0));
    EXPECT_FALSE(refused.IsCreated());
    // OnDestroy runs even for a refused creation, so it must cope with a half-made window; no size
    // line comes between the two.
    EXPECT_EQ(refused.Take(), (Lines{"create", "destroy"}));
}

TEST(Window, WithoutAFactoryNoWindowIsMade) {
    LoggingWindow w;
    EXPECT_FALSE(w.Create(nullptr, {0, 0, 10, 10}, 0));
    // Create gives up before OnCreate runs, and the calls below must be harmless on a window that
    // has no host.
    EXPECT_TRUE(w.log.empty());
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_TRUE(w.log.empty());
}

TEST(Window, InvalidationCollectsOneRectangleThatPaintingTakes) {
    FakeWindowFactory factory;
    LoggingWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, 0));
    FakeWindowHost* host = FakeWindowFactory::HostOf(w);
    // Takes the invalid area left by creation; otherwise the union checked below would already
    // cover more than the two rectangles.
    host->ProcessPaint();
    w.Take();

    w.InvalidateRect({10, 10, 20, 20});
    EXPECT_TRUE(host->PaintScheduled());
    w.InvalidateRect({50, 5, 200, 15});  // clipped to the client area
    // The second rectangle is cut to (50,5)-(100,15) and joined with (10,10)-(20,20): smallest
    // left and top, largest right and bottom.
    EXPECT_EQ(w.GetUpdateRect(), (Rect{10, 5, 100, 20}));
    w.UpdateWindow();
    EXPECT_EQ(w.Take(), (Lines{"paint 10,5,100,20"}));
    // Nothing invalid: neither UpdateWindow nor the platform's paint event calls the handler.
    w.UpdateWindow();
    EXPECT_FALSE(host->ProcessPaint());
    EXPECT_TRUE(w.log.empty());

    // Right and bottom edges are exclusive, so this rectangle ends just before the client area and
    // adds nothing.
    w.InvalidateRect({-5, -5, 0, 0});
    EXPECT_TRUE(w.GetUpdateRect().IsEmpty());
    w.Invalidate();
    w.ValidateRect();
    w.UpdateWindow();
    EXPECT_TRUE(w.log.empty());
}

TEST(Window, InvalidationsKeepTheirEraseRequestAndTheHostRecordsThem) {
    FakeWindowFactory factory;
    LoggingWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, 0));
    FakeWindowHost* host = FakeWindowFactory::HostOf(w);
    host->ProcessPaint();
    host->ClearInvalidations();
    w.Take();

    w.InvalidateRect({10, 10, 20, 20}, false);
    EXPECT_FALSE(w.GetUpdateErase());
    Region region(Rect{30, 40, 50, 60});
    // The region's bounds are (30,40)-(120,130), which the client area cuts to (30,40)-(100,100).
    // That one rectangle is recorded, not the two parts.
    region = region.Combined(Region(Rect{90, 95, 120, 130}), RegionOp::Or);
    w.InvalidateRgn(region, false);
    w.InvalidateRgn(Region(), true);  // an empty region asks for nothing
    EXPECT_FALSE(w.GetUpdateErase());
    EXPECT_EQ(w.GetUpdateRect(), (Rect{10, 10, 100, 100}));
    w.InvalidateRect({0, 0, 5, 5});  // the plain form erases
    // One erasing request is enough to set the flag for the whole collected area, though the
    // earlier ones asked for none.
    EXPECT_TRUE(w.GetUpdateErase());
    EXPECT_EQ(host->Invalidations(),
              (Lines{"invalidate (10,10)-(20,20) noerase", "invalidate (30,40)-(100,100) noerase",
                     "invalidate (0,0)-(5,5) erase"}));
    bool erase = false;
    // BeginPaint reports the erase request through its argument and resets it, so the later
    // Invalidate(false) starts from a clear flag.
    EXPECT_EQ(w.BeginPaint(&erase), (Rect{0, 0, 100, 100}));
    EXPECT_TRUE(erase);
    EXPECT_FALSE(w.GetUpdateErase());
    w.Invalidate(false);
    EXPECT_FALSE(w.GetUpdateErase());
    w.ValidateRect();
    EXPECT_FALSE(w.GetUpdateErase());
}

// Counts its idle calls; may ask for more, or destroy another window from its handler.
class IdleWindow : public Window {
public:
    ~IdleWindow() override { DestroyWindow(); }
    // Returning true asks for another idle round; the broadcast passes that on to its caller.
    bool OnIdleUpdate() override {
        ++calls;
        if (victim != nullptr) {
            victim->DestroyWindow();
        }
        return wantsMore;
    }
    int calls = 0;
    bool wantsMore = false;
    Window* victim = nullptr;
};

TEST(Window, IdleReachesEveryCreatedWindowOnce) {
    FakeWindowFactory factory;
    IdleWindow first;
    IdleWindow second;
    IdleWindow third;
    IdleWindow never;
    ASSERT_TRUE(first.Create(nullptr, {0, 0, 10, 10}, 0));
    ASSERT_TRUE(second.Create(&first, {0, 0, 5, 5}, 1));
    ASSERT_TRUE(third.Create(nullptr, {0, 0, 10, 10}, 0));
    EXPECT_FALSE(BroadcastIdleUpdate());
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(never.calls, 0);

    // A window destroyed by an earlier handler is not called; one that wants more makes the answer true.
    first.victim = &third;
    second.wantsMore = true;
    EXPECT_TRUE(BroadcastIdleUpdate());
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(third.calls, 1);
    // This takes the child window second along too, so its wantsMore no longer counts and the
    // answer is false.
    first.DestroyWindow();
    EXPECT_FALSE(BroadcastIdleUpdate());
    EXPECT_EQ(second.calls, 2);
}

TEST(Window, ScrollingMovesPixelsAndInvalidatesWhatItUncovers) {
    FakeWindowFactory factory;
    LoggingWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, 0));
    FakeWindowHost* host = FakeWindowFactory::HostOf(w);
    host->ProcessPaint();
    w.Take();

    const Rect region{0, 20, 100, 80};
    w.ScrollWindow(0, -10, &region);
    EXPECT_EQ(host->Scrolls(), (Lines{"scroll 0,-10 (0,20)-(100,80)"}));
    // The rows 20-80 move up by 10, which leaves the strip 70-80 at the bottom without valid
    // pixels.
    EXPECT_EQ(w.GetUpdateRect(), (Rect{0, 70, 100, 80}));
    w.ValidateRect();

    // An invalid part inside the region moves with the pixels.
    w.InvalidateRect({0, 40, 10, 50});
    w.ScrollWindow(0, 10, &region);
    // The invalid part moves to (0,50)-(10,60) and the strip uncovered at the top is
    // (0,20)-(100,30); their union is the rectangle expected here.
    EXPECT_EQ(w.GetUpdateRect(), (Rect{0, 20, 100, 60}));
}

TEST(Window, UncoveredRectangles) {
    struct Case {
        int dx, dy;
        Rect scroll, clip, expected;
    };
    // The uncovered strip lies on the side the pixels move away from and is as wide as the step,
    // for example 50 - 10 = 40 to 50 for a move up by 10. A move both ways uncovers an L shape,
    // for which only the bounding rectangle can be returned.
    const Case cases[] = {
        {0, -10, {0, 0, 100, 50}, {0, 0, 100, 100}, {0, 40, 100, 50}},
        {0, 10, {0, 0, 100, 50}, {0, 0, 100, 100}, {0, 0, 100, 10}},
        {-5, 0, {0, 0, 100, 50}, {0, 0, 100, 100}, {95, 0, 100, 50}},
        {5, 0, {0, 0, 100, 50}, {0, 0, 100, 100}, {0, 0, 5, 50}},
        {0, -60, {0, 0, 100, 50}, {0, 0, 100, 100}, {0, 0, 100, 50}},  // moved out entirely
        {3, 3, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},        // both ways: the bounds
        {0, -10, {0, 0, 100, 50}, {0, 30, 100, 100}, {0, 40, 100, 50}},
        {0, 0, {0, 0, 10, 10}, {0, 0, 10, 10}, {}},
        {0, 5, {0, 0, 10, 10}, {20, 20, 30, 30}, {}},  // clip outside the region
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollUncoveredRect(c.dx, c.dy, c.scroll, c.clip), c.expected)
            << c.dx << "," << c.dy << " (" << c.scroll.left << "," << c.scroll.top << ")";
    }
}

TEST(Window, BitmapPixelsMoveInsideTheRegionOnly) {
    Bitmap b(4, 4, PixelFormat::Rgb32, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Each pixel stores its own coordinates as red and green, so a later read tells where
            // the pixel came from.
            b.SetPixel(x, y, MakeRgb(x, y, 0));
        }
    }
    // Rows 1-2 up by one inside columns 0-2: row 1 takes row 2, row 2 stays (uncovered).
    EXPECT_EQ(ScrollBitmapPixels(b, 0, -1, {0, 1, 3, 3}, {0, 0, 4, 4}), (Rect{0, 2, 3, 3}));
    EXPECT_EQ(b.GetPixel(1, 1), MakeRgb(1, 2, 0));
    EXPECT_EQ(b.GetPixel(3, 1), MakeRgb(3, 1, 0));  // outside the region
    EXPECT_EQ(b.GetPixel(1, 0), MakeRgb(1, 0, 0));
    // The uncovered row keeps its old pixels; the returned rectangle tells the caller what to
    // repaint.
    EXPECT_EQ(b.GetPixel(1, 2), MakeRgb(1, 2, 0));
    // Down by two over the whole bitmap.
    ScrollBitmapPixels(b, 0, 2, {0, 0, 4, 4}, {0, 0, 4, 4});
    EXPECT_EQ(b.GetPixel(0, 2), MakeRgb(0, 0, 0));
    // Row 3 takes row 1 as the first scroll left it: column 3 was outside that region and still
    // holds its own (3,1).
    EXPECT_EQ(b.GetPixel(3, 3), MakeRgb(3, 1, 0));
    // Sideways with a clip: only clipped pixels change.
    ScrollBitmapPixels(b, 1, 0, {0, 0, 4, 4}, {2, 0, 4, 4});
    // The clip limits what is written, not what is read: this pixel comes from column 1, outside
    // the clip, which held (1,2) after the two earlier scrolls.
    EXPECT_EQ(b.GetPixel(2, 3), MakeRgb(1, 2, 0));
    EXPECT_EQ(b.GetPixel(1, 3), MakeRgb(1, 2, 0));
    EXPECT_EQ(b.GetPixel(0, 3), MakeRgb(0, 2, 0));
}

TEST(Window, FocusAndCaptureMoveAsTheSystemMovesThem) {
    FakeWindowFactory factory;
    LoggingWindow a;
    LoggingWindow b;
    ASSERT_TRUE(a.Create(nullptr, {0, 0, 10, 10}, 0));
    ASSERT_TRUE(b.Create(nullptr, {0, 0, 10, 10}, 0));
    a.Take();
    b.Take();
    a.SetFocus();
    EXPECT_TRUE(a.HasFocus());
    b.SetFocus();
    EXPECT_FALSE(a.HasFocus());
    EXPECT_EQ(a.Take(), (Lines{"setfocus", "killfocus"}));
    EXPECT_EQ(b.Take(), (Lines{"setfocus"}));

    a.SetCapture();
    EXPECT_TRUE(a.HasCapture());
    b.SetCapture();
    EXPECT_EQ(a.Take(), (Lines{"capturechanged"}));
    b.ReleaseCapture();
    // Only one line in all: gaining the capture is not reported, losing it is, whether to another
    // window or by release.
    EXPECT_EQ(b.Take(), (Lines{"capturechanged"}));
    EXPECT_EQ(factory.Capture(), nullptr);
    a.ReleaseCapture();  // holds none: nothing
    EXPECT_TRUE(a.log.empty());

    b.DestroyWindow();
    // The destroyed window held the focus, so the factory must not keep pointing to it.
    EXPECT_EQ(factory.Focus(), nullptr);
}

TEST(Window, TimersTickThroughTheEventLoop) {
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    FakeWindowFactory factory;
    {
        // The inner block ends the window's life while its event loop is still the current one.
        LoggingWindow w;
        ASSERT_TRUE(w.Create(nullptr, {0, 0, 10, 10}, 0));
        w.Take();
        EXPECT_TRUE(w.SetTimer(86, std::chrono::milliseconds(10)));
        loop.AdvanceTime(std::chrono::milliseconds(25));
        // With a 10 ms period, 25 ms hold the ticks at 10 and 20. The next would fall at 30,
        // inside the second advance, so silence there proves the timer is gone.
        EXPECT_EQ(w.Take(), (Lines{"timer 86", "timer 86"}));
        EXPECT_TRUE(w.KillTimer(86));
        loop.AdvanceTime(std::chrono::milliseconds(25));
        EXPECT_TRUE(w.log.empty());
    }
    // The loop is a local object, so the global pointer to it is cleared before it goes.
    SetCurrentEventLoop(nullptr);
}

TEST(Window, ScrollBarsHoldTheirPositionAndReportToTheParent) {
    FakeWindowFactory factory;
    LoggingWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, 0));
    w.Take();
    ScrollBar bar;
    ASSERT_TRUE(bar.Create(w, ScrollBarOrientation::kVertical, {84, 0, 100, 100}, 3));
    FakeScrollBarHost* host = FakeWindowFactory::HostOf(bar);
    ASSERT_NE(host, nullptr);

    struct Case {
        ScrollInfo info;
        int expectedPos;
    };
    // The highest position is max - page + 1, so 95 becomes 100 - 10 + 1 = 91; with page 0 it is
    // max itself, and 150 becomes 100. Below the minimum, or with max under min, the minimum wins.
    const Case cases[] = {
        {{0, 100, 10, 50, 0}, 50}, {{0, 100, 10, 95, 0}, 91}, {{0, 100, 0, 150, 0}, 100},
        {{0, 100, 10, -4, 0}, 0},  {{5, 3, 10, 4, 0}, 5},
    };
    for (const Case& c : cases) {
        bar.SetScrollInfo(c.info);
        EXPECT_EQ(bar.GetScrollPos(), c.expectedPos) << c.info.pos;
        EXPECT_EQ(host->Info().pos, c.expectedPos);
    }

    // The last case left an inverted range, so a usable one is set before the user's actions are
    // played.
    bar.SetScrollInfo({0, 100, 10, 50, 0});
    host->Click(SB_LINEDOWN);
    host->DragThumb({60, 200});
    // The click gives a line step and an end of scroll. The drag tracks 60, then 200 held to 91,
    // then drops the thumb at 91 and ends. Only tracking and dropping carry a position; the other
    // codes pass 0.
    EXPECT_EQ(w.Take(), (Lines{"vscroll 1 0 bar 3", "vscroll 8 0 bar 3", "vscroll 5 60 bar 3",
                               "vscroll 5 91 bar 3", "vscroll 4 91 bar 3", "vscroll 8 0 bar 3"}));
    EXPECT_EQ(bar.GetScrollInfo().trackPos, 91);

    w.DestroyWindow();
    EXPECT_FALSE(bar.IsCreated());
}

}  // namespace
