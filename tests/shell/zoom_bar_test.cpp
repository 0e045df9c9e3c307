/*
 * Plays a user at the zoom bar against a fake page window. The bar never touches the page
 * directly: it sends request codes through the application services, and the fake answers from its
 * own fields and records each code, so tests can check both the outcome and the order of requests.
 * Zoom travels to the bar as two per-mille numbers and back to the page as percent text. Focus is
 * part of the contract: leaving the combo applies its text, unless Esc was pressed. Services and
 * event loop are global and must be set before the windows exist.
 */
#include "shell/zoom_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "platform/api/dialog.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"

namespace {

// A page window as the view requests see it: its zoom, fit mode and bar-focus flag; it takes the focus on
// VIEWREQ_ACTIVATE and takes "x" or "x/y" percent texts between 10% and 200%.
class FakePageWindow : public Window, public ApplicationServices {
public:
    ~FakePageWindow() override { DestroyWindow(); }
    bool TakesFocusOnClick() const override { return true; }

    int SendViewRequest(int code, void* data, int) override {
        // Recorded ahead of the active check, so requests that find no view are in the list too.
        m_requests.push_back(code);
        if (!m_active) {
            return VIEWREQ_NO_VIEW;
        }
        switch (code) {
            case VIEWREQ_PING:
                return VIEWREQ_DONE;
            case VIEWREQ_ACTIVATE:
                // Taking the focus here takes it away from the combo, so the bar's focus-loss
                // handling follows from within this request.
                SetFocus();
                return VIEWREQ_DONE;
            case VIEWREQ_BAR_FOCUS_ON:
            case VIEWREQ_BAR_FOCUS_OFF:
                m_barFocus = code == VIEWREQ_BAR_FOCUS_ON;
                return VIEWREQ_DONE;
            case VIEWREQ_GET_ZOOM: {
                // For this code the data is an array of two ints, x first, in per mille.
                int* zoom = static_cast<int*>(data);
                zoom[0] = m_zoomX;
                zoom[1] = m_zoomY;
                return VIEWREQ_DONE;
            }
            case VIEWREQ_SET_ZOOM: {
                // For this code the data is a std::string, not a character pointer.
                const std::string& text = *static_cast<const std::string*>(data);
                const std::size_t slash = text.find('/');
                // strtod stops at the first character that is not part of a number, so "33.0%"
                // gives 33 and then 330 per mille. Text without a number gives 0, which the range
                // check refuses.
                const int x = static_cast<int>(std::strtod(text.c_str(), nullptr) * 10);
                const int y = slash == std::string::npos
                                  ? x
                                  : static_cast<int>(std::strtod(text.c_str() + slash + 1, nullptr) * 10);
                // Both values are checked before either is stored, so a refused text leaves the
                // zoom as it was.
                if (x < 100 || x > 2000 || y < 100 || y > 2000) {
                    return VIEWREQ_REJECTED;
                }
                m_zoomX = x;
                m_zoomY = y;
                return VIEWREQ_DONE;
            }
            case VIEWREQ_CLEAR_FIT:
                m_fitMode = 0;
                return VIEWREQ_DONE;
            default:
                return VIEWREQ_NOT_HANDLED;
        }
    }

    bool m_active = true;
    int m_zoomX = 1000;
    int m_zoomY = 1000;
    // Starts at 1, so that a test can tell whether the fit mode was cleared.
    int m_fitMode = 1;
    bool m_barFocus = false;
    std::vector<int> m_requests;
};

class ZoomBarTest : public ::testing::Test {
protected:
    ZoomBarTest() {
        SetCurrentEventLoop(&m_loop);
        SetApplicationServices(&m_page);
        EXPECT_TRUE(m_page.Create(nullptr, {0, 40, 600, 400}, 0xE900));
        EXPECT_TRUE(m_bar.Create(nullptr, {0, 0, 200, 22}, kZoomBarId));
        // The page holds the focus at the start, which leaves the combo free to be refreshed by
        // idle updates.
        m_page.SetFocus();
    }
    ~ZoomBarTest() override {
        // The bar goes while the services and the loop are still set, because it sends its
        // requests through them.
        m_bar.DestroyWindow();
        SetApplicationServices(nullptr);
        SetCurrentEventLoop(nullptr);
    }
    FakeComboBoxHost& Combo() { return *FakeWindowFactory::HostOf(m_bar.Combo()); }
    // A key and its modifier bits share one number, the form the combo's key handler receives.
    static KeyNumber Key(int virtualKey, KeyNumber modifiers = 0) {
        return static_cast<KeyNumber>(virtualKey) | modifiers;
    }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    FakePageWindow m_page;
    CZoomBar m_bar;
};

// The second number is written only when it differs from the first: 1250 and 1000 give
// "125.0%/100.0%", twice 1250 just "125.0%".
TEST(ZoomText, PerMilleBecomesPercentWithOneDecimal) {
    struct Case {
        int x;
        int y;
        const char* text;
    };
    const Case cases[] = {
        {1250, 1250, "125.0%"}, {1250, 1000, "125.0%/100.0%"}, {1005, 1005, "100.5%"},
        {100, 100, "10.0%"},    {2000, 150, "200.0%/15.0%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomText(c.x, c.y), c.text);
    }
}

TEST_F(ZoomBarTest, HoldsTheSevenPresetsWithAFifteenCharacterEditAndTheScaleButton) {
    ASSERT_EQ(Combo().GetCount(), 7);
    const char* presets[] = {"10.0%", "25.0%", "50.0%", "75.0%", "100.0%", "150.0%", "200.0%"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Combo().GetLBText(i), presets[i]);
    }
    EXPECT_EQ(Combo().Limit(), kZoomTextLimit);
    EXPECT_EQ(m_bar.Combo().GetDlgCtrlID(), kZoomComboId);
    // 13 average characters of the 12-pixel fake GUI font; the combo one pixel higher than a button.
    EXPECT_EQ(m_bar.ComboWidth(), 13 * 6);
    // The combo starts at x 1 and is 78 wide, so it ends at 79; the button follows one pixel
    // later, at 80.
    EXPECT_EQ(Combo().GetWindowRect(), (Rect{1, 0, 79, 21}));
    EXPECT_EQ(m_bar.ScaleButton().GetWindowRect(), (Rect{80, 0, 103, 22}));
    EXPECT_EQ(m_bar.GetWindowText(), kZoomBarCaption);
    std::vector<int> clicked;
    m_bar.m_onCommand = [&](int id) { clicked.push_back(id); };
    // Press and release both fall inside the button, and together they give one command.
    m_bar.ScaleButton().OnLButtonDown(MK_LBUTTON, {3, 3});
    m_bar.ScaleButton().OnLButtonUp(0, {3, 3});
    EXPECT_EQ(clicked, (std::vector<int>{ID_DISPLAY_SCALE}));
}

TEST_F(ZoomBarTest, IdleShowsTheZoomOnlyWhileAPageWindowAnswersAndTheComboHasNoFocus) {
    m_page.m_zoomX = 1250;
    m_page.m_zoomY = 1000;
    m_bar.OnUpdateCmdUI();
    EXPECT_TRUE(Combo().IsEnabled());
    EXPECT_EQ(Combo().GetText(), "125.0%/100.0%");
    // 125.0%/100.0% is not among the presets, so the text is shown with no list entry selected.
    EXPECT_EQ(Combo().GetCurSel(), -1);
    // A preset is selected in the list.
    m_page.m_zoomY = 1500;
    m_page.m_zoomX = 1500;
    m_bar.OnUpdateCmdUI();
    // Index 5 is the sixth preset, 150.0%.
    EXPECT_EQ(Combo().GetCurSel(), 5);
    EXPECT_EQ(Combo().GetText(), "150.0%");
    // While the combo has the focus its text is left alone.
    Combo().SetFocus();
    Combo().Type("7");
    m_bar.OnUpdateCmdUI();
    EXPECT_EQ(Combo().GetText(), "7");
    Combo().LoseFocus();
    // No page window: empty and disabled.
    m_page.m_active = false;
    m_bar.OnUpdateCmdUI();
    EXPECT_EQ(Combo().GetText(), "");
    EXPECT_FALSE(Combo().IsEnabled());
    EXPECT_FALSE(m_bar.ScaleButton().IsWindowEnabled());
}

TEST_F(ZoomBarTest, TypingAndEnterSetsTheTypedZoomOverAStaleListSelection) {
    m_bar.OnUpdateCmdUI();
    // Entry 4 stays selected while "33" is typed. Enter has to go by the edit's text; going by the
    // selection would set 1000 instead of 330.
    ASSERT_EQ(Combo().GetCurSel(), 4);  // 100.0% selected in the list
    Combo().SetFocus();
    EXPECT_TRUE(m_page.m_barFocus);
    Combo().Type("33");
    EXPECT_TRUE(Combo().Key(Key(VK_RETURN)));
    EXPECT_TRUE(m_page.HasFocus());
    EXPECT_FALSE(m_page.m_barFocus);
    EXPECT_EQ(m_page.m_zoomX, 330);
    EXPECT_EQ(m_page.m_zoomY, 330);
    EXPECT_EQ(m_page.m_fitMode, 0);
    // The text is rewritten from the page's zoom, which is why the typed "33" comes back with a
    // decimal and a percent sign.
    EXPECT_EQ(Combo().GetText(), "33.0%");
}

TEST_F(ZoomBarTest, EscRestoresTheTextAndChangesNeitherZoomNorFitMode) {
    m_bar.OnUpdateCmdUI();
    Combo().SetFocus();
    Combo().Type("33");
    // Drops the requests made so far, so that the list checked below belongs to Esc alone.
    m_page.m_requests.clear();
    EXPECT_TRUE(Combo().Key(Key(VK_ESCAPE)));
    EXPECT_EQ(Combo().GetText(), "100.0%");
    EXPECT_TRUE(m_page.HasFocus());
    EXPECT_EQ(m_page.m_zoomX, 1000);
    EXPECT_EQ(m_page.m_fitMode, 1);
    EXPECT_FALSE(m_page.m_barFocus);
    // Neither VIEWREQ_SET_ZOOM nor VIEWREQ_CLEAR_FIT may appear, although the combo loses the
    // focus here and a normal loss would send them.
    EXPECT_EQ(m_page.m_requests,
              (std::vector<int>{VIEWREQ_GET_ZOOM, VIEWREQ_ACTIVATE, VIEWREQ_BAR_FOCUS_OFF}));
    // The next visit applies again.
    Combo().SetFocus();
    Combo().Type("50");
    Combo().LoseFocus();
    EXPECT_EQ(m_page.m_zoomX, 500);
    EXPECT_EQ(m_page.m_fitMode, 0);
}

TEST_F(ZoomBarTest, AChoiceFromTheListIsAppliedWhenTheListClosesUp) {
    m_bar.OnUpdateCmdUI();
    Combo().SetFocus();
    EXPECT_TRUE(Combo().Key(Key(VK_DOWN)));
    EXPECT_TRUE(Combo().GetDroppedState());
    // Open already, or with a modifier: the list's own keys.
    EXPECT_FALSE(Combo().Key(Key(VK_DOWN)));
    // Closes the list on entry 6, 200.0%, which the page stores as 2000.
    Combo().CloseUp(6);
    EXPECT_TRUE(m_page.HasFocus());
    EXPECT_EQ(m_page.m_zoomX, 2000);
    EXPECT_EQ(Combo().GetText(), "200.0%");
    Combo().SetFocus();
    EXPECT_FALSE(Combo().Key(Key(VK_UP, kKeyAlt)));
    EXPECT_FALSE(Combo().Key(Key(VK_DOWN, kKeyCtrl)));
    EXPECT_FALSE(Combo().GetDroppedState());
    // Tab is consumed and the focus stays, while a plain letter is handed on to the edit.
    EXPECT_TRUE(Combo().Key(Key(VK_TAB)));
    EXPECT_TRUE(Combo().HasFocus());
    EXPECT_FALSE(Combo().Key(Key('A')));
}

TEST_F(ZoomBarTest, ARefusedZoomShowsThePageWindowsZoomAgain) {
    m_bar.OnUpdateCmdUI();
    Combo().SetFocus();
    // 5 percent is 50 per mille, under the page's minimum of 100.
    Combo().Type("5");
    Combo().Key(Key(VK_RETURN));
    EXPECT_EQ(m_page.m_zoomX, 1000);
    EXPECT_EQ(Combo().GetText(), "100.0%");
    // Called directly, without focus or keys: "100/50" sets 1000 and 500.
    m_bar.ApplyZoomText("100/50");
    EXPECT_EQ(m_page.m_zoomY, 500);
    EXPECT_EQ(Combo().GetText(), "100.0%/50.0%");
}

}  // namespace
