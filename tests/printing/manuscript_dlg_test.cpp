// The manuscript dialog through the fake dialog driver: the preset chosen from the stored size, the rows and
// characters editable only with the custom size, "打印总页数" only while the first page is 1, the spins'
// lower limits, what OK stores, the colour button's face and the popup of the named colours it drops.

#include "printing/manuscript_dlg.h"

#include <gtest/gtest.h>

#include "controls/named_colors.h"
#include "platform/testing/fake_dialog_driver.h"
#include "textlib/grid_generator.h"

namespace {

// Drives the modal manuscript dialog with no one at the screen. Each test queues a function on the
// driver and then calls DoModal, which runs that function against the open dialog and returns the
// button it clicked last. Checks inside the function see the live controls; checks after DoModal
// see the dialog's members and the GridSpec that FillGrid fills. The function has to be queued
// before DoModal and has to end with OK or Cancel, or nothing closes the dialog.
class ManuscriptDlgTest : public ::testing::Test {
protected:
    FakeDialogDriver m_driver;
};

TEST_F(ManuscriptDlgTest, OpensOnThePresetOfTheStoredSize) {
    // The first three sizes each have a preset; 30 x 30 matches none of them, so it must open on
    // the custom radio button.
    struct Case {
        int rows;
        int chars;
        int radio;
    } cases[] = {{20, 20, IDC_MS_PRESET_20X20},
                 {25, 24, IDC_MS_PRESET_25X24},
                 {20, 25, IDC_MS_PRESET_20X25},
                 {30, 30, IDC_MS_CUSTOM}};
    for (const Case& c : cases) {
        CManuscriptDlg dialog;
        // The stored size goes into the members before DoModal, because the choice of radio button
        // is made from them on opening.
        dialog.m_nRows = c.rows;
        dialog.m_nChars = c.chars;
        m_driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_MS_PRESET_20X20, IDC_MS_CUSTOM), c.radio);
            EXPECT_EQ(d.GetDlgItemText(IDC_MS_ROWS), std::to_string(c.rows));
            // One comparison covers both outcomes: enabled is expected for 30 x 30 and disabled
            // for the three presets.
            EXPECT_EQ(d.IsItemEnabled(IDC_MS_ROWS), c.radio == IDC_MS_CUSTOM);
            EXPECT_EQ(d.IsItemEnabled(IDC_MS_CHARS_SPIN), c.radio == IDC_MS_CUSTOM);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_MS_LEFT_RIGHT), 1);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_MS_TOTAL), 0);
            view.Click(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_nRows, c.rows) << "Cancel stores nothing";
    }
}

TEST_F(ManuscriptDlgTest, PresetsCustomSizeAndWhatOkStores) {
    CManuscriptDlg dialog;
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Click(IDC_MS_PRESET_25X24);
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_ROWS), "25");
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_CHARS), "24");
        // The custom size has to be chosen before anything is typed, since a preset keeps the rows
        // and characters edits disabled.
        view.Click(IDC_MS_CUSTOM);
        EXPECT_EQ(d.GetFocusId(), IDC_MS_ROWS);
        EXPECT_TRUE(d.IsItemEnabled(IDC_MS_ROWS));
        view.Type(IDC_MS_ROWS, "30");
        view.Type(IDC_MS_CHARS, "31");
        view.Type(IDC_MS_FIRST_PAGE, "3");
        view.Type(IDC_MS_CORRECTION, "2");
        // This box starts checked, so a single click clears it and m_sideMargins comes out false.
        view.Click(IDC_MS_LEFT_RIGHT);
        view.Click(IDC_MS_BLANK);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    GridSpec grid;
    dialog.FillGrid(grid);
    EXPECT_EQ(grid.m_rows, 30);
    EXPECT_EQ(grid.m_cols, 31);
    EXPECT_EQ(grid.m_firstPage, 3);
    EXPECT_EQ(grid.m_commentWidth, 2);
    EXPECT_FALSE(grid.m_sideMargins);
    EXPECT_TRUE(grid.m_topBottomMargins);
    EXPECT_TRUE(grid.m_blankPaper);
    EXPECT_FALSE(grid.m_totalPages);
    // The colour button was not touched, so this is the colour a new dialog starts with.
    EXPECT_EQ(grid.m_ruleColour, 10);

    // A preset wins over what the edits hold.
    CManuscriptDlg preset;
    m_driver.Queue([](FakeDialogView& view) {
        view.Click(IDC_MS_PRESET_20X25);
        view.Click(IDOK);
    });
    ASSERT_EQ(preset.DoModal(), IDOK);
    EXPECT_EQ(preset.m_nRows, 20);
    EXPECT_EQ(preset.m_nChars, 25);
}

TEST_F(ManuscriptDlgTest, TotalPagesOnlyFromPageOneAndTheSpinsLimits) {
    CManuscriptDlg dialog;
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_TRUE(d.IsItemEnabled(IDC_MS_TOTAL));
        view.Spin(IDC_MS_FIRST_PAGE_SPIN, 1);  // up
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_FIRST_PAGE), "2");
        EXPECT_FALSE(d.IsItemEnabled(IDC_MS_TOTAL));
        // From 2 the first step down gives 1 and the second leaves it at 1, which turns the total
        // box on again.
        view.Spin(IDC_MS_FIRST_PAGE_SPIN, -1);
        view.Spin(IDC_MS_FIRST_PAGE_SPIN, -1);  // 0 is refused
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_FIRST_PAGE), "1");
        EXPECT_TRUE(d.IsItemEnabled(IDC_MS_TOTAL));
        view.Type(IDC_MS_FIRST_PAGE, "5");
        view.Focus(IDC_MS_CORRECTION);
        EXPECT_FALSE(d.IsItemEnabled(IDC_MS_TOTAL)) << "updated when the edit loses the focus";
        view.Spin(IDC_MS_CORRECTION_SPIN, -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_CORRECTION), "0") << "the correction width may be 0, never below";
        view.Spin(IDC_MS_CORRECTION_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_CORRECTION), "1");
        view.Click(IDC_MS_CUSTOM);
        // The lower limit here is 1, as for the first page, while the correction width goes down
        // to 0.
        view.Type(IDC_MS_ROWS, "1");
        view.Spin(IDC_MS_ROWS_SPIN, -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_MS_ROWS), "1");
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ManuscriptDlgTest, TheColourButtonShowsTheGridColour) {
    CManuscriptDlg dialog;
    // The grid colour is an index into theNamedColors, so the face must show entry 3.
    dialog.m_nGridColor = 3;
    m_driver.Queue([](FakeDialogView& view) {
        const std::string face = view.Paint(IDC_MS_COLOR);
        EXPECT_NE(face.find("solid " + DumpColor(theNamedColors[3].color)), std::string::npos) << face;
        view.Click(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(ManuscriptDlgTest, TheColourButtonDropsThePopupOfTheNamedColoursOnly) {
    CManuscriptDlg dialog;
    m_driver.Queue([&](FakeDialogView& view) {
        // The dialog keeps one popup and uses it for each opening, so this reference holds through
        // the whole function.
        const CColorPopupDlg& popup = dialog.ColorPopup();
        view.Click(IDC_MS_COLOR);
        FakeDialogView* shown = m_driver.ModelessView(popup);
        // A failing ASSERT leaves only this function, not the test, but it does prevent the use of
        // a null view below.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(popup.Request(), 1);
        EXPECT_FALSE(popup.IsItemEnabled(IDC_COLOR_POPUP_OTHER)) << "其它颜色... has no grid colour code";
        view.Click(IDC_MS_COLOR);  // pressed again: closed, nothing chosen
        EXPECT_FALSE(popup.IsOpen());
        EXPECT_EQ(dialog.m_nGridColor, 10);
        view.Click(IDC_MS_COLOR);
        // The popup was closed and opened again, so its view is fetched anew. FIRST + 5 picks
        // named colour 5.
        m_driver.ModelessView(popup)->Click(IDC_COLOR_POPUP_FIRST + 5);
        EXPECT_FALSE(popup.IsOpen());
        // The face changes as soon as the popup reports its choice, before OK is clicked.
        EXPECT_NE(view.Paint(IDC_MS_COLOR).find("solid " + DumpColor(theNamedColors[5].color)), std::string::npos);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nGridColor, 5);
    GridSpec grid;
    dialog.FillGrid(grid);
    EXPECT_EQ(grid.m_ruleColour, 5);
}

}  // namespace
