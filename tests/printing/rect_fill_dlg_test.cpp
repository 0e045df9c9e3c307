// The rectangle fill dialog through the fake dialog driver: the parameter text of a frame and a colour from
// the colour picker's buttons or its other colour, nothing chosen ending as Cancel, and the swatch.

#include "printing/rect_fill_dlg.h"

#include <gtest/gtest.h>

#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_device.h"
#include "printing/code_color_dlg.h"

namespace {

// Installs a recording graphics backend for the time of a test, so painting the swatch leaves text
// that can be searched.
class RectFillDlgTest : public ::testing::Test {
protected:
    RectFillDlgTest() { SetGraphics(&m_graphics); }
    // Runs before the members are destroyed, so the global pointer is cleared while m_graphics
    // still exists.
    ~RectFillDlgTest() override { SetGraphics(nullptr); }

    RecordingGraphics m_graphics;
    FakeDialogDriver m_driver;
    // Answers the colour dialog behind the picker's other-colour button with the colour handed to
    // Choose.
    ScriptedColorDialogs m_colors;
};

}  // namespace

// The text is the frame flag, followed by a comma and the colour if one was chosen: a row number
// of the picker or a bracketed RGB triple. With neither frame nor colour, OK ends the dialog as
// Cancel.
TEST_F(RectFillDlgTest, TheParameterTextOfAFrameAndAColour) {
    struct Case {
        bool frame;
        int colourButton;  // -1: none, -2: the other colour (255,0,0)
        int result;
        const char* text;
    };
    const Case cases[] = {
        {false, -1, IDCANCEL, ""},
        {true, -1, IDOK, "1"},
        {false, 5, IDOK, "0,5"},
        {true, -2, IDOK, "1,(255,0,0)"},
    };
    for (const Case& c : cases) {
        CRectFillDlg dialog;
        m_driver.Queue([&](FakeDialogView& view) {
            if (c.frame) {
                view.Click(IDC_RECT_FILL_FRAME);
            }
            // This click opens the colour picker inside the running script. The picker takes the
            // script queued next, which is why that one is queued after this and before DoModal.
            if (c.colourButton != -1) {
                view.Click(IDC_RECT_FILL_COLOR);
            }
            view.Click(IDOK);
        });
        if (c.colourButton >= 0) {
            m_driver.Queue([&](FakeDialogView& view) { view.Click(IDC_CODE_COLOR_FIRST + c.colourButton); });
        } else if (c.colourButton == -2) {
            m_colors.Choose(MakeRgb(255, 0, 0));
            m_driver.Queue([](FakeDialogView& view) { view.Click(IDC_CODE_COLOR_OTHER); });
        }
        EXPECT_EQ(dialog.DoModal(), c.result) << c.text;
        // The text is compared only where the dialog ended with OK; the row ending as Cancel has
        // nothing to compare.
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetText(), c.text);
        }
    }
    EXPECT_EQ(RectFillParameter(false, 30, MakeRgb(1, 2, 3)), "0,30") << "a colour row wins over another colour";
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(RectFillDlgTest, TheSwatchFollowsTheFrameAndTheColourAndCancelKeepsTheColour) {
    CRectFillDlg dialog;
    m_driver.Queue([&](FakeDialogView& view) {
        EXPECT_EQ(dialog.Swatch().m_frame, 0);
        EXPECT_EQ(dialog.Swatch().m_color, kNoColor);
        view.Click(IDC_RECT_FILL_FRAME);
        EXPECT_EQ(dialog.Swatch().m_frame, 1);
        view.Click(IDC_RECT_FILL_COLOR);
        // The picker's first button is row 0, which is black. Row 0 is a real choice, so it must
        // not be mistaken for no colour.
        EXPECT_EQ(dialog.ColorIndex(), 0);
        EXPECT_EQ(dialog.Swatch().m_color, MakeRgb(0, 0, 0));
        view.Click(IDC_RECT_FILL_COLOR);  // cancelled: the colour stays
        EXPECT_EQ(dialog.ColorIndex(), 0);
        const std::string painted = view.Paint(IDC_RECT_FILL_SWATCH);
        EXPECT_NE(painted.find("brush=solid #000000"), std::string::npos) << painted;
        view.Click(IDCANCEL);
    });
    // These two scripts serve the two openings of the picker in turn: the first picks black, the
    // second cancels.
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDC_CODE_COLOR_FIRST); });
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Guards the index below. Entry 0 is the fill dialog itself, entry 1 the picker it opened.
    ASSERT_GE(m_driver.Shown().size(), 2u);
    EXPECT_EQ(m_driver.Shown()[1], IDD_CODE_COLOR);
}
