// The text window's font dialog through the fake dialog driver: the state per kind, the radios, the spins,
// the range message and what OK gives; and the size list of the Courier family.

#include "views/text_font_dlg.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

// The literal is split around the numbers because a hex escape takes in every hex digit after it:
// \xDA followed directly by 12 would be read as one oversized escape.
const std::string kSizeRange =
    "\xD7\xD6\xCC\xE5\xB3\xDF\xB4\xE7\xB1\xD8\xD0\xEB\xD4\xDA"
    "12\xB5\xBD"
    "48\xD6\xAE\xBC\xE4";

// One TrueType face is enough for the full size list; its height and leading are not needed, so
// they stay 0.
const std::vector<FontFaceInfo> kScalable = {{FontFaceInfo::Type::TrueType, 0, 0}};

// The shown controls of the size group, in id order.
std::string Shown(const Dialog& d) {
    std::string shown;
    for (const int id :
         {IDC_FONT_COURIER_SIZES, IDC_FONT_HEI_SPIN, IDC_FONT_HEI_SIZE, IDC_FONT_SONG_SIZE,
          IDC_FONT_SONG_SPIN, IDC_FONT_STOCK_1, IDC_FONT_STOCK_3, IDC_FONT_STOCK_2, IDC_FONT_STOCK_4}) {
        if (d.IsItemVisible(id)) {
            // Each id is followed by a blank, the last one too, so an expected string must end in
            // a blank, as in "1033 ".
            shown += std::to_string(id) + " ";
        }
    }
    return shown;
}

TEST(FontSizeList, AScalableFaceGivesTheSeventeenSizesAndRasterFacesTheirPointSizesInOrder) {
    const std::vector<FontSizeEntry> scalable = FontSizeList(kScalable, 96);
    // The count and both ends are fixed here because later tests rely on them: the dialog must
    // list 17 entries, and entry 13 must be "36".
    ASSERT_EQ(scalable.size(), 17u);
    EXPECT_EQ(scalable.front().text, "8");
    EXPECT_EQ(scalable.back().text, "96");
    // Raster faces at 96 dpi: (13 - 3) x 1440 / 96 = 150 twips, (150 + 5) / 20 = 7 points; (20 - 4) -> 240
    // twips, 12 points; (17 - 3) -> 210 twips, (210 + 5) / 20 = 10 points; a second face of 10 points is not
    // listed again.
    using T = FontFaceInfo::Type;
    const std::vector<FontFaceInfo> raster = {
        {T::Raster, 20, 4}, {T::Raster, 13, 3}, {T::Raster, 17, 3}, {T::Raster, 16, 2}};
    // The faces are given as 12, 7, 10 and 10 points, so the ascending result proves the sorting.
    // The last face, (16 - 2) x 15 = 210 twips, is the repeat that is dropped.
    EXPECT_EQ(FontSizeList(raster, 96), (std::vector<FontSizeEntry>{{"7", 150}, {"10", 210}, {"12", 240}}));
    // A scalable face among them replaces what was listed.
    std::vector<FontFaceInfo> mixed = raster;
    // Type::Other counts as scalable just as TrueType does. It comes last, after raster sizes have
    // been listed, so those three entries have to give way to the seventeen.
    mixed.push_back({T::Other, 0, 0});
    EXPECT_EQ(FontSizeList(mixed, 96).size(), 17u);
    // No faces give an empty list, not a default one; the Courier test below depends on this when
    // OK finds no size.
    EXPECT_TRUE(FontSizeList({}, 96).empty());
}

TEST(TextFontDlg, EachKindShowsItsControlsAndOkTakesItsSize) {
    struct Case {
        std::uint16_t font;
        int kindRadio;
        std::string shown;
        std::uint16_t result;
    };
    // The high byte of the font word is the kind and the low byte the size or stock value. 0x0305
    // asks for 5, which is raised to 12 and comes back as 0x030C; 0x0440 asks for 64, which is cut
    // to 48, or 0x30.
    const std::vector<Case> cases = {
        {0x0103, IDC_FONT_STOCK, "1048 1051 1052 1053 ", 0x0103},
        {0x020C, IDC_FONT_COURIER, "1033 ", 0x020C},
        {0x0305, IDC_FONT_SONG, "1044 1047 ", 0x030C},  // shown held to 12
        {0x0440, IDC_FONT_HEI, "1037 1046 ", 0x0430},   // 64 shown as 48
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        FakeDialogDriver driver;
        CTextFontDlg dialog(c.font, kScalable, 96);
        driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(d.IsDlgButtonChecked(c.kindRadio), 1);
            std::string shown;
            for (const int id : {1033, 1037, 1044, 1046, 1047, 1048, 1051, 1052, 1053}) {
                if (d.IsItemVisible(id)) {
                    shown += std::to_string(id) + " ";
                }
            }
            EXPECT_EQ(shown, c.shown);
            // While the dialog is open m_wFont holds the kind alone, with a low byte of 0. The
            // size is added at OK: 0x020C is 0x0200 here and 0x020C again after DoModal.
            EXPECT_EQ(dialog.m_wFont, c.font & 0xFF00);
            view.Click(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // m_bChanged means that OK found a size, not that the value differs: it is 1 for 0x0103
        // too, which comes back as it went in.
        EXPECT_EQ(dialog.m_bChanged, 1);
        EXPECT_EQ(dialog.m_wFont, c.result);
    }
}

TEST(TextFontDlg, StartsWithValue1ListEntry0AndSixteenAndFollowsTheKindRadios) {
    FakeDialogDriver driver;
    CTextFontDlg dialog(0x0101, kScalable, 96);
    driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_FONT_STOCK_1), 1);
        // A stock font has no point size to look for in the list, so the first entry is selected
        // and both edits start at 16.
        EXPECT_EQ(d.GetCurSel(IDC_FONT_COURIER_SIZES), 0);
        EXPECT_EQ(d.GetCount(IDC_FONT_COURIER_SIZES), 17);
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_SONG_SIZE), "16");
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_HEI_SIZE), "16");
        EXPECT_EQ(d.GetFocusId(), IDC_FONT_STOCK_1);
        // The stock radios read 值1 to 值4.
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_STOCK_1), "\xD6\xB5" "1");
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_STOCK_2), "\xD6\xB5" "2");
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_STOCK_3), "\xD6\xB5" "3");
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_STOCK_4), "\xD6\xB5" "4");
        // This choice must outlast the visits to the other kinds below: going back to the stock
        // kind finds value 4 still checked, and OK gives 0x0104.
        view.Click(IDC_FONT_STOCK_4);
        view.Click(IDC_FONT_COURIER);
        EXPECT_EQ(Shown(d), "1033 ");
        EXPECT_EQ(d.GetFocusId(), IDC_FONT_COURIER_SIZES);
        // A kind radio replaces the whole word, so nothing of the stock value is left in the low
        // byte.
        EXPECT_EQ(dialog.m_wFont, 0x0200);
        view.Click(IDC_FONT_SONG);
        EXPECT_EQ(d.GetFocusId(), IDC_FONT_SONG_SIZE);
        // The range 0 to 2 covers both digits of "16", so typing replaces the old size at once.
        EXPECT_EQ(d.GetSel(IDC_FONT_SONG_SIZE), (std::pair<int, int>{0, 2}));
        view.Click(IDC_FONT_STOCK);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_FONT_STOCK_4), 1);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_wFont, 0x0104);
}

TEST(TextFontDlg, SpinsStepWithinTheRangeAndTheEditsAreCheckedAsTheyLoseTheFocus) {
    FakeDialogDriver driver;
    ScriptedMessageBoxes boxes;
    // The low byte 0x30 is 48, the upper limit, so the first step up has nowhere to go.
    CTextFontDlg dialog(0x0330, kScalable, 96);
    driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Spin(IDC_FONT_SONG_SPIN, 1);  // up, held at 48
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_SONG_SIZE), "48");
        view.Spin(IDC_FONT_SONG_SPIN, -1);
        view.Spin(IDC_FONT_SONG_SPIN, -1);
        // Two steps down from 48 give 46. Had the held step up been counted in secret, the edit
        // would show 47.
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_SONG_SIZE), "46");
        view.Spin(IDC_FONT_SONG_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_SONG_SIZE), "47");
        // Using the spin puts the focus in its edit, so that moving away afterwards triggers the
        // range check.
        EXPECT_EQ(d.GetFocusId(), IDC_FONT_SONG_SIZE);
        view.Type(IDC_FONT_SONG_SIZE, "7");
        // Losing the focus is what runs the check. 7 is below the range, so the message appears
        // and the edit is set to the nearer limit, 12.
        view.Focus(IDC_FONT_STOCK);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kSizeRange);
        EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_SONG_SIZE), "12");
        view.Type(IDC_FONT_SONG_SIZE, "99");
        view.Focus(IDC_FONT_HEI);
        EXPECT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(d.GetDlgItemText(IDC_FONT_SONG_SIZE), "48");
        view.Type(IDC_FONT_SONG_SIZE, "30");
        // 30 lies in the range, so the number of messages stays at two. Focus moves the focus
        // without choosing the radio, which is why the result still has kind 3.
        view.Focus(IDC_FONT_HEI);
        EXPECT_EQ(boxes.Shown().size(), 2u);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // 0x1E is 30, the last size typed.
    EXPECT_EQ(dialog.m_wFont, 0x031E);
}

TEST(TextFontDlg, CourierTakesTheSelectedSizeAndADoubleClickIsOk) {
    FakeDialogDriver driver;
    CTextFontDlg dialog(0x0216, kScalable, 96);
    driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        // 0x16 is 22, so the dialog opens with the entry for that size selected.
        EXPECT_EQ(d.GetItemString(IDC_FONT_COURIER_SIZES, d.GetCurSel(IDC_FONT_COURIER_SIZES)), "22");
        view.GetDialog().UserDoubleClick(IDC_FONT_COURIER_SIZES, 13);  // "36"
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The double click selects and confirms in one go: 36 is 0x24, placed under the Courier kind
    // 0x02.
    EXPECT_EQ(dialog.m_wFont, 0x0224);
    // Without a size in the list nothing is found: the dialog closes unchanged.
    CTextFontDlg empty(0x0216, {}, 96);
    driver.Queue([](FakeDialogView& view) { view.Click(IDOK); });
    ASSERT_EQ(empty.DoModal(), IDOK);
    // DoModal still returns IDOK here, so a caller has to look at m_bChanged before it uses
    // m_wFont.
    EXPECT_EQ(empty.m_bChanged, 0);
    // An edit outside the range at OK (Enter, the focus staying in the edit) is no size either.
    CTextFontDlg hei(0x0414, kScalable, 96);
    driver.Queue([](FakeDialogView& view) {
        view.Type(IDC_FONT_HEI_SIZE, "60");
        view.Key(VK_RETURN);
    });
    ASSERT_EQ(hei.DoModal(), IDOK);
    // Enter leaves the focus where it is, so the check that would have cut 60 to 48 has not run.
    // OK tests the range itself and reports no change.
    EXPECT_EQ(hei.m_bChanged, 0);
}

}  // namespace
