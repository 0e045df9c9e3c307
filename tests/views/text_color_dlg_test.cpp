// The text window's colour dialog through the fake dialog driver: the buttons painted in their colours, a
// click or Enter on a button choosing it, Enter elsewhere ignored.

#include "views/text_color_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing/fake_dialog_driver.h"

namespace {

// ColorRef keeps red in the low byte, so 0x800000 is pure blue and 0x000080 pure red.
const std::array<ColorRef, kTextColorButtons> kColors = {0x800000, 0x000080, 0x008000, 0x808000, 0x800080,
                                                         0x008080, 0x404040, 0xC0C0C0, 0xFFFFFF};

TEST(TextColorDlg, ButtonsShowTheirColoursAndAClickChoosesOne) {
    FakeDialogDriver driver;
    for (int i = 0; i < kTextColorButtons; ++i) {
        CTextColorDlg dialog(kColors);
        EXPECT_EQ(dialog.m_nChosen, -1);
        // The steps are queued before DoModal, which runs them while the dialog is open; the
        // captured i tells each pass which button to check and click.
        driver.Queue([&](FakeDialogView& view) {
            const std::string paint = view.Paint(IDC_TEXT_COLOR_FIRST + i);
            const ColorRef color = kColors[static_cast<std::size_t>(i)];
            char fill[64];
            // The bytes are printed low to high to give red, green, blue: 0x800000 becomes
            // #000080. PATCOPY with a solid brush means the whole rectangle carries the button's
            // colour.
            std::snprintf(fill, sizeof fill, "(4,4)-(50,29) PATCOPY solid #%02X%02X%02X", color & 0xFF,
                          (color >> 8) & 0xFF, color >> 16);
            EXPECT_NE(paint.find(fill), std::string::npos) << paint;
            view.Click(IDC_TEXT_COLOR_FIRST + i);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nChosen, i);
    }
    EXPECT_EQ(driver.Shown(), std::vector<int>(kTextColorButtons, IDD_TEXT_COLOR));
}

TEST(TextColorDlg, EnterChoosesTheFocusedButtonAndOkWithTheFocusElsewhereIsIgnored) {
    FakeDialogDriver driver;
    CTextColorDlg dialog(kColors);
    driver.Queue([&](FakeDialogView& view) {
        view.Focus(IDCANCEL);
        // OnOK is called directly here, so with the focus on IDCANCEL it must neither end the
        // dialog nor store a choice.
        view.GetDialog().OnOK();
        EXPECT_FALSE(view.HasEnded());
        view.Focus(IDC_TEXT_COLOR_FIRST + 4);
        // Button 4 is the middle of the 3 x 3 grid, so one step right gives button 5, the index
        // expected in m_nChosen.
        view.Key(VK_RIGHT);  // the grid: row 2, column 3
        EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_TEXT_COLOR_FIRST + 5);
        view.Key(VK_RETURN);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nChosen, 5);
    CTextColorDlg cancelled(kColors);
    driver.Queue([](FakeDialogView& view) { view.Key(VK_ESCAPE); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nChosen, -1);
}

}  // namespace
