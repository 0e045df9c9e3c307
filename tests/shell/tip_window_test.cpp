/*
 * Runs the tooltip and the splash panel on fake windows and a hand-driven clock, so rest times and
 * timeouts are exact. Mouse and key input goes in through RelayInput, time moves only when a test
 * advances it, and the tooltip's timer then polls the cursor and asks the window below it for a
 * text. The event loop is shared global state: each fixture sets it before creating windows and
 * clears it last. The splash panel is a single static instance, so its fixture also has to hide it
 * and switch it off again.
 */
#include "shell/tip_window.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"

namespace {

using std::chrono::milliseconds;

// A window that answers the tooltip with a fixed text and counts the questions.
class TipSource : public Window {
public:
    explicit TipSource(std::string tip) : m_tip(std::move(tip)) {}
    ~TipSource() override { DestroyWindow(); }
    std::string GetTipText(Point p) override {
        ++m_asked;
        m_at = p;
        return m_tip;
    }
    std::string m_tip;
    int m_asked = 0;
    Point m_at;
};

// The main window at (0, 0) of the 1024 x 768 screen; a source window at (100, 100)-(300, 200).
class TipWindowTest : public ::testing::Test {
protected:
    TipWindowTest() {
        SetCurrentEventLoop(&m_loop);
        EXPECT_TRUE(m_main.Create(nullptr, {0, 0, 1024, 768}, 0));
        EXPECT_TRUE(m_source.Create(&m_main, {100, 100, 300, 200}, 5));
        EXPECT_TRUE(m_tip.Create(&m_main));
    }
    // The tip's timer lives in the loop, so its window is destroyed while the loop is still
    // current. Left to the member destructors, that would happen after this body, with no loop
    // set.
    ~TipWindowTest() override {
        m_tip.DestroyWindow();
        SetCurrentEventLoop(nullptr);
    }
    void Move(Point p, unsigned buttons = 0) { RelayInput({InputKind::kMouseMove, p, buttons}); }
    // The waits in these tests are multiples of 200 ms, which keeps them in step with the
    // tooltip's poll.
    void Wait(int ms) { m_loop.AdvanceTime(milliseconds(ms)); }
    FakeWindowHost& TipHost() { return *FakeWindowFactory::HostOf(m_tip); }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    TipSource m_main{""};
    TipSource m_source{"\xC5\xC5\xB0\xE6\xD7\xB4\xCC\xAC"};  // 排版状态
    CTipWindow m_tip;
};

TEST_F(TipWindowTest, IsAPopupThatNeverShowsUntilTheCursorRests) {
    EXPECT_TRUE(TipHost().IsPopup());
    EXPECT_EQ(TipHost().PopupOwner(), &m_main);
    EXPECT_TRUE(m_loop.HasTimer(m_tip, kTipTimerId));
    // A cursor that moves on every poll is never asked about.
    for (int i = 0; i < 30; ++i) {
        Move({110 + i, 150});
        Wait(200);
    }
    EXPECT_EQ(m_source.m_asked, 0);
    EXPECT_FALSE(m_tip.IsWindowVisible());
}

TEST_F(TipWindowTest, RestingShowsTheTipBelowTheCursorAndHidesItAfterFourSeconds) {
    Move({150, 130});
    Wait(200);  // the poll sees the new position
    EXPECT_EQ(m_source.m_asked, 0);
    Wait(200);  // 200 ms of rest: not yet
    EXPECT_EQ(m_source.m_asked, 0);
    Wait(200);  // 400 ms of rest
    EXPECT_EQ(m_source.m_asked, 1);
    // The question carries client coordinates: screen (150, 130) less the source's corner (100,
    // 100) is (50, 30).
    EXPECT_EQ(m_source.m_at, (Point{50, 30}));
    ASSERT_TRUE(m_tip.IsWindowVisible());
    EXPECT_EQ(m_tip.Text(), m_source.m_tip);
    const Rect r = m_tip.GetWindowRect();
    EXPECT_EQ(r.left, 150);
    // The tip starts at the cursor's x and 20 pixels below it: 130 + 20 = 150.
    EXPECT_EQ(r.top, 150);
    EXPECT_GT(r.Width(), 4);
    // The tip has just appeared, so 3800 ms leaves it up and the next 200 ms completes its four
    // seconds.
    Wait(3800);
    EXPECT_TRUE(m_tip.IsWindowVisible());
    Wait(200);
    EXPECT_FALSE(m_tip.IsWindowVisible());
    EXPECT_TRUE(m_tip.IsSuppressed());
    // Resting on: suppressed, so asked no more.
    Wait(2000);
    EXPECT_EQ(m_source.m_asked, 1);
    // A move with no button down lifts the suppression.
    Move({151, 130});
    EXPECT_FALSE(m_tip.IsSuppressed());
    // A full new rest is needed after the move: one poll to notice the position, then 400 ms
    // without change.
    Wait(600);
    EXPECT_EQ(m_source.m_asked, 2);
    EXPECT_TRUE(m_tip.IsWindowVisible());
    // Moving hides the tip at once.
    Move({160, 130});
    EXPECT_FALSE(m_tip.IsWindowVisible());
}

TEST_F(TipWindowTest, KeysAndClicksSuppressUntilAMoveWithNoButton) {
    for (const InputKind kind : {InputKind::kButtonDown, InputKind::kKeyDown, InputKind::kKeyUp}) {
        // Reset for each kind of input, since the count below must be exactly 1 in every round.
        m_source.m_asked = 0;
        Move({150, 130});
        Wait(600);
        ASSERT_TRUE(m_tip.IsWindowVisible());
        // The position is that of the resting cursor, so it is the key or click itself that hides
        // the tip, not a movement.
        RelayInput({kind, {150, 130}, kind == InputKind::kButtonDown ? MK_LBUTTON : 0u});
        EXPECT_FALSE(m_tip.IsWindowVisible());
        EXPECT_TRUE(m_tip.IsSuppressed());
        Wait(1000);
        EXPECT_EQ(m_source.m_asked, 1);
        // A move with the button still down keeps the suppression.
        Move({152, 131}, MK_LBUTTON);
        EXPECT_TRUE(m_tip.IsSuppressed());
        Move({153, 131});
        EXPECT_FALSE(m_tip.IsSuppressed());
        // Leaves the source, so that the next round's move to (150, 130) is a new position. The
        // 400 ms that follow make two polls, one short of the third, at which a tip would be asked
        // for.
        Move({10, 10});
        Wait(400);
    }
}

TEST_F(TipWindowTest, StaysOnTheScreenAtTheRightAndBottomEdges) {
    // The source now fills the screen, so it is the window under the cursor in all four cases.
    m_source.MoveWindow({0, 0, 1024, 768});
    struct Case {
        Point cursor;
        bool movedLeft;
        bool above;
    };
    // At x 1020 the tip would cross the right edge, so it is pushed left until it ends at 1024. At
    // y 760 it would start at 780, below the 768 lines of the screen, so it goes above the cursor,
    // to 730. The two corrections are independent, as the last case shows.
    const Case cases[] = {
        {{500, 300}, false, false},
        {{1020, 300}, true, false},
        {{500, 760}, false, true},
        {{1020, 760}, true, true},
    };
    for (const Case& c : cases) {
        Move(c.cursor);
        Wait(600);
        ASSERT_TRUE(m_tip.IsWindowVisible()) << c.cursor.x << "," << c.cursor.y;
        const Rect r = m_tip.GetWindowRect();
        EXPECT_EQ(r.left, c.movedLeft ? 1024 - r.Width() : c.cursor.x);
        EXPECT_EQ(r.top, c.above ? c.cursor.y - 30 : c.cursor.y + 20);
        // Hides the tip and lets one poll see the corner, so the next case begins with a fresh
        // rest.
        Move({0, 0});
        Wait(200);
    }
}

TEST_F(TipWindowTest, ADisabledChildAnswersForItsParent) {
    TipSource button("\xB2\xE5\xC8\xEB");  // 插入
    // Child rectangles are relative to the parent: on the screen the button covers (110,
    // 110)-(150, 130). The point (120, 115) is thus (10, 5) in the button and (20, 15) in the
    // source.
    ASSERT_TRUE(button.Create(&m_source, {10, 10, 50, 30}, 191));
    Point client;
    EXPECT_EQ(CTipWindow::WindowUnderPoint({120, 115}, client), &button);
    button.EnableWindow(false);
    // The platform passes over the disabled child and answers with its parent; the child is found there.
    EXPECT_EQ(m_factory.WindowFromPoint({120, 115}, client), &m_source);
    EXPECT_EQ(CTipWindow::WindowUnderPoint({120, 115}, client), &button);
    EXPECT_EQ(client, (Point{10, 5}));
    // A hidden child is passed over, unlike a disabled one, and the client point is then given in
    // the parent's coordinates.
    button.ShowWindow(false);
    EXPECT_EQ(CTipWindow::WindowUnderPoint({120, 115}, client), &m_source);
    EXPECT_EQ(client, (Point{20, 15}));
    EXPECT_EQ(CTipWindow::WindowUnderPoint({2000, 15}, client), nullptr);
}

}  // namespace

#include "shell/splash_window.h"

namespace {

// Switches the splash screen on for one test. Instance and switch are static, so whatever the
// destructor left behind would reach later tests.
class SplashWindowTest : public ::testing::Test {
protected:
    SplashWindowTest() {
        SetCurrentEventLoop(&m_loop);
        EXPECT_TRUE(m_main.Create(nullptr, {100, 50, 900, 650}, 0));
        CSplashWindow::EnableSplashScreen(true);
    }
    ~SplashWindowTest() override {
        CSplashWindow::HideSplashScreen();
        CSplashWindow::EnableSplashScreen(false);
        SetCurrentEventLoop(nullptr);
    }
    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    TipSource m_main{""};
};

TEST_F(SplashWindowTest, CentredOverItsParentAndHiddenByAKeyAClickOrItsTimer) {
    CSplashWindow::ShowSplashScreen(&m_main);
    ASSERT_NE(CSplashWindow::Instance(), nullptr);
    // The parent's edges add up to 1000 across and 700 down: (1000 - 536) / 2 = 232 and (700 -
    // 347) / 2 = 176, the half pixel dropped.
    EXPECT_EQ(CSplashWindow::Instance()->GetWindowRect(), (Rect{232, 176, 232 + 536, 176 + 347}));
    EXPECT_TRUE(FakeWindowFactory::HostOf(*CSplashWindow::Instance())->IsPopup());
    // A second call keeps the one panel.
    CSplashWindow* first = CSplashWindow::Instance();
    CSplashWindow::ShowSplashScreen(&m_main);
    EXPECT_EQ(CSplashWindow::Instance(), first);

    struct Case {
        InputKind kind;
        bool hides;
    };
    const Case cases[] = {{InputKind::kMouseMove, false},
                          {InputKind::kKeyUp, false},
                          {InputKind::kKeyDown, true},
                          {InputKind::kButtonDown, true}};
    for (const Case& c : cases) {
        // Makes a new panel if the last case hid it. A case that should not hide it therefore also
        // starts with a panel present.
        CSplashWindow::ShowSplashScreen(&m_main);
        ASSERT_NE(CSplashWindow::Instance(), nullptr);
        RelayInput({c.kind, {300, 300}, 0});
        EXPECT_EQ(CSplashWindow::Instance() == nullptr, c.hides);
        CSplashWindow::HideSplashScreen();
    }
    // The loop above ended with a hide, so this panel is new and its four seconds start here: 3990
    // + 10 ms.
    CSplashWindow::ShowSplashScreen(&m_main);
    m_loop.AdvanceTime(std::chrono::milliseconds(3990));
    EXPECT_NE(CSplashWindow::Instance(), nullptr);
    m_loop.AdvanceTime(std::chrono::milliseconds(10));
    EXPECT_EQ(CSplashWindow::Instance(), nullptr);
    // Not enabled: none is made.
    CSplashWindow::EnableSplashScreen(false);
    CSplashWindow::ShowSplashScreen(&m_main);
    EXPECT_EQ(CSplashWindow::Instance(), nullptr);
    // A parent smaller than the panel gives negative corners, which are not moved back onto the
    // screen. (300 - 347) / 2 is cut toward zero, to -23, and the bottom follows as -23 + 347 =
    // 324.
    EXPECT_EQ(CSplashWindow::CentredRect({0, 0, 400, 300}), (Rect{-68, -23, 468, 324}));
}

}  // namespace
