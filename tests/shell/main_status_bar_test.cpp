/*
 * Checks the status bar through fake platform classes: which icon a caret prefix picks, where
 * text, buttons and progress bar stand, and how button states and clicks travel. The fixture
 * builds a new bar for each test, and Paint turns its drawing into records that can be compared by
 * position and content. For button states the bar questions a route of command targets during an
 * idle update. A click goes the other way, out through m_onCommand with the button's id.
 */
#include "shell/main_status_bar.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "shell/status_icons.h"

namespace {

// A route target that answers the buttons' ids with fixed states.
class PaneStates : public CommandTarget {
public:
    // An id without an entry returns false and leaves the update untouched, which the bar takes as
    // having no handler.
    bool OnUpdateCommand(int id, CommandUpdate& update) override {
        auto it = m_states.find(id);
        if (it == m_states.end()) {
            return false;
        }
        update = it->second;
        return true;
    }
    std::map<int, CommandUpdate> m_states;
};

// An 800 x 22 bar; the fake font's GUI font is 12 pixels high, 6 per ASCII character and 12 per Chinese one.
class MainStatusBarTest : public ::testing::Test {
protected:
    MainStatusBarTest() {
        // The loop is made current before the window is created. A failed Create is reported with
        // EXPECT, because gtest's ASSERT macros return and cannot be used in a constructor.
        SetCurrentEventLoop(&m_loop);
        EXPECT_TRUE(m_bar.Create(nullptr, {0, 0, 800, 22}, kStatusBarId));
    }
    ~MainStatusBarTest() override {
        // Destroys the window while its loop is still current, and clears the loop pointer before
        // m_loop itself ends.
        m_bar.DestroyWindow();
        SetCurrentEventLoop(nullptr);
    }
    FakeWindowHost& Host() { return *FakeWindowFactory::HostOf(m_bar); }
    // Paints the bar afresh and returns its blits and texts.
    std::vector<const MetafileRecord*> Paint() {
        // Clearing first leaves only this paint's records. The returned pointers lead into the
        // host's recording, so results of an earlier call must not be used after the next one.
        Host().ClearDrawing();
        m_bar.Invalidate();
        m_bar.UpdateWindow();
        std::vector<const MetafileRecord*> out;
        for (const MetafileRecord& r : Host().Drawing().Records()) {
            if (std::holds_alternative<BlitRecord>(r.op) || std::holds_alternative<TextRecord>(r.op)) {
                out.push_back(&r);
            }
        }
        return out;
    }

    // Members are destroyed in reverse order, so m_bar must stay last: it then goes while the
    // factory, loop and metrics still exist.
    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    CMainStatusBar m_bar;
};

TEST_F(MainStatusBarTest, StatusTextsChooseTheirIcon) {
    struct Case {
        const char* text;
        int icon;
        const char* drawn;
    };
    // The cases probe both ends of the accepted digits: 1 and 8 are cut off as icons, while 0 and
    // 9 leave the whole text to be drawn. A prefix with nothing after it gives an icon and an
    // empty text.
    const Case cases[] = {
        {"^7failed", 7, "failed"}, {"^1ready", 1, "ready"}, {"^8on", 8, "on"},
        {"^9nine", 0, "^9nine"},   {"^", 0, "^"},           {"^0zero", 0, "^0zero"},
        {"plain", 0, "plain"},     {"^5", 5, ""},
    };
    for (const Case& c : cases) {
        const StatusTextParts parts = SplitStatusText(c.text);
        EXPECT_EQ(parts.icon, c.icon) << c.text;
        EXPECT_EQ(parts.text, c.drawn) << c.text;
    }
}

TEST_F(MainStatusBarTest, AnIconIsDrawnBeforeTheMessageAndNoneForOtherTexts) {
    m_bar.SetStatusText("^7bad");
    std::vector<const MetafileRecord*> drawn = Paint();
    ASSERT_EQ(drawn.size(), 2u);
    const auto& blit = std::get<BlitRecord>(drawn[0]->op);
    // The icon is 15 pixels square, from x 8 to 23, and the message follows 5 pixels later at 28.
    // Without an icon the message itself starts at 8, as checked below.
    EXPECT_EQ(blit.dest, (Rect{8, 3, 23, 18}));
    EXPECT_EQ(*blit.bitmap, StatusIcon(200));
    EXPECT_NE(*blit.bitmap, StatusIcon(196));
    const auto& text = std::get<TextRecord>(drawn[1]->op).text;
    EXPECT_EQ(text.origin, (Point{28, 5 + 9}));
    EXPECT_EQ(text.chars, (std::u32string{U"bad"}));

    m_bar.SetStatusText("^9x");
    drawn = Paint();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(std::get<TextRecord>(drawn[0]->op).text.chars, (std::u32string{U"^9x"}));
    EXPECT_EQ(std::get<TextRecord>(drawn[0]->op).text.origin.x, 8);
}

TEST_F(MainStatusBarTest, ButtonsStandAtTheRightOnePixelApartWithTheirTips) {
    const int widths[] = {42, 42, 58, 74, 74};
    // Walks from the last button to the first. Button 4 spans 722 to 796, the one-pixel gap puts
    // the right edge of button 3 at 721, and so on down to button 0, which starts at 502.
    int right = 800 - 4;
    for (int i = kStatusButtonCount - 1; i >= 0; --i) {
        FlatButtonWindow& b = m_bar.Button(i);
        EXPECT_EQ(b.GetDlgCtrlID(), kStatusButtonIds[static_cast<std::size_t>(i)]);
        EXPECT_EQ(b.GetWindowRect(), (Rect{right - widths[i], 0, right, 22})) << i;
        EXPECT_EQ(b.Face().m_thinEdge, 1);
        EXPECT_EQ(b.Face().m_keepColorDisabled, i == 4 ? 1 : 0);
        right -= widths[i] + 1;
    }
    EXPECT_EQ(m_bar.Button(0).GetTipText({}), "\xC5\xC5\xB0\xE6\xD7\xB4\xCC\xAC");
    EXPECT_EQ(m_bar.Button(4).GetTipText({}),
              "\xB5\xB1\xC7\xB0\xB9\xE2\xB1\xEA\xCB\xF9\xD4\xDA\xC1\xD0\xBA\xC5");
    // The text ends where the first button begins.
    EXPECT_EQ(m_bar.TextArea().right, m_bar.Button(0).GetWindowRect().left);
    m_bar.HideButtons();
    EXPECT_EQ(m_bar.TextArea().right, 800);
}

TEST_F(MainStatusBarTest, ProgressModeKeepsTheFirstTextAndHidesTheButtons) {
    m_bar.ShowProgress("\xC5\xC5\xB0\xE6\xD6\xD0");  // three Chinese characters: 36 pixels
    EXPECT_TRUE(m_bar.InProgress());
    EXPECT_EQ(m_bar.ProgressX(), 36 + 38);
    EXPECT_EQ(m_bar.ProgressTextY(), (22 - 12) / 2);
    EXPECT_EQ(m_bar.Progress().GetWindowRect(), (Rect{74, 2, 274, 20}));
    EXPECT_TRUE(m_bar.Progress().IsWindowVisible());
    for (int i = 0; i < kStatusButtonCount; ++i) {
        EXPECT_FALSE(m_bar.Button(i).IsWindowVisible());
    }
    m_bar.ShowProgress("abcdefghijklmnop");
    // Sixteen ASCII characters would be 96 pixels wide and give 134, so 74 shows that a second
    // call during progress does not move the bar.
    EXPECT_EQ(m_bar.ProgressX(), 74);
    m_bar.SetProgressPos(40);
    EXPECT_EQ(m_bar.Progress().GetPos(), 40);
    std::vector<const MetafileRecord*> drawn = Paint();
    // Only the icon and the text are counted here, since the progress bar is a window of its own.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(*std::get<BlitRecord>(drawn[0]->op).bitmap, StatusIcon(kProgressIconId));
    EXPECT_EQ(std::get<TextRecord>(drawn[1]->op).text.origin.x, 33);
    m_bar.HideProgress();
    EXPECT_FALSE(m_bar.Progress().IsWindowVisible());
    EXPECT_TRUE(m_bar.Button(2).IsWindowVisible());
    // Outside progress mode a position changes nothing.
    m_bar.SetProgressPos(90);
    EXPECT_EQ(m_bar.Progress().GetPos(), 40);
}

TEST_F(MainStatusBarTest, TheMenuLoopHidesTheButtonsAndProgressKeepsThemHidden) {
    m_bar.HideButtons();
    EXPECT_TRUE(m_bar.ButtonsHidden());
    EXPECT_FALSE(m_bar.Button(0).IsWindowVisible());
    // The buttons were already hidden before progress began, so ending progress must not bring
    // them back; only ShowButtons does.
    m_bar.ShowProgress("x");
    m_bar.HideProgress();
    EXPECT_FALSE(m_bar.Button(0).IsWindowVisible());
    m_bar.ShowButtons();
    EXPECT_TRUE(m_bar.Button(0).IsWindowVisible());
}

TEST_F(MainStatusBarTest, IdleUpdatesSetCaptionsAndStatesAndWriteOnlyChanges) {
    PaneStates states;
    states.m_states[190] = {true, false, std::string("\xC5\xC5\xC8\xED")};
    states.m_states[191] = {true, false, std::string("\xB2\xE5\xC8\xEB")};
    states.m_states[193] = {false, false, std::string("12")};
    states.m_states[194] = {false, false, std::string("7")};
    // The null entry checks that the update skips an empty place in the route and goes on to the
    // next target.
    CommandTarget* const route[] = {nullptr, &states};
    m_bar.OnUpdateCmdUI(route);
    // Item 0 is the message, so the button at index i has item i + 1: id 193 belongs to Button(3)
    // and item 4.
    EXPECT_EQ(m_bar.GetItemText(1), "\xC5\xC5\xC8\xED");
    EXPECT_EQ(m_bar.GetItemText(2), "\xB2\xE5\xC8\xEB");
    EXPECT_EQ(m_bar.GetItemText(4), "12");
    EXPECT_TRUE(m_bar.Button(0).IsWindowEnabled());
    EXPECT_FALSE(m_bar.Button(3).IsWindowEnabled());
    // No handler for 192: disabled and empty.
    EXPECT_FALSE(m_bar.Button(2).IsWindowEnabled());
    EXPECT_EQ(m_bar.GetItemText(3), "");

    // Drains pending paints, so that a paint scheduled later can only come from the calls that
    // follow.
    m_factory.ProcessPaints();
    m_bar.SetItemText(0, "same");
    m_factory.ProcessPaints();
    m_bar.SetItemText(0, "same");
    m_bar.SetItemText(4, "12");
    EXPECT_FALSE(Host().PaintScheduled());
    EXPECT_FALSE(FakeWindowFactory::HostOf(m_bar.Button(3))->PaintScheduled());
    m_bar.SetItemText(4, "13");
    EXPECT_TRUE(FakeWindowFactory::HostOf(m_bar.Button(3))->PaintScheduled());
}

TEST_F(MainStatusBarTest, AClickSendsTheButtonsId) {
    std::vector<int> sent;
    m_bar.m_onCommand = [&](int id) { sent.push_back(id); };
    PaneStates states;
    for (int id : kStatusButtonIds) {
        states.m_states[id] = {true, false, std::string("x")};
    }
    CommandTarget* const route[] = {&states};
    // Enables the buttons first, because a button without a handler is disabled by the update.
    m_bar.OnUpdateCmdUI(route);
    FlatButtonWindow& line = m_bar.Button(3);
    line.OnMouseMove(0, {5, 5});
    EXPECT_TRUE(line.IsHot());
    line.OnLButtonDown(MK_LBUTTON, {5, 5});
    EXPECT_TRUE(line.IsPressed());
    line.OnLButtonUp(0, {5, 5});
    // Released outside: no command.
    m_bar.Button(0).OnLButtonDown(MK_LBUTTON, {5, 5});
    // x = -5 lies left of the button, so this release sends nothing and only 193 is recorded.
    m_bar.Button(0).OnLButtonUp(0, {-5, 5});
    EXPECT_EQ(sent, (std::vector<int>{193}));
    line.OnMouseMove(0, {-3, 5});
    EXPECT_FALSE(line.IsHot());
}

}  // namespace
