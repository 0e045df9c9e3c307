// The gradient dialogs through the fake dialog driver and scripted colour dialogs: the texts of the three uses
// and of the borders, Cancel emptying slots 3 to 8 only, fewer than two colours ending as Cancel, the border
// flags and widths, the border presets with their preview, and the slot faces.

#include "printing/gradient_dlgs.h"

#include <gtest/gtest.h>

#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_device.h"

namespace {

// Plays scripts against the gradient fill, custom border and border preset dialogs and checks the
// text each one builds. A script is queued before DoModal runs it, and GetText is read once the
// dialog has ended; live state such as slots, swatch and border table is checked inside the
// script. Clicking a slot opens a colour dialog answered from m_colors in queued order, so the
// answers must line up with the clicks. Painting is judged by searching recorded drawing dumps.
class GradientDlgTest : public ::testing::Test {
protected:
    GradientDlgTest() { SetGraphics(&m_graphics); }
    // The graphics pointer is shared state outside the fixture; it is cleared here, before
    // m_graphics is destroyed, so that it never dangles.
    ~GradientDlgTest() override { SetGraphics(nullptr); }

    template <class D>
    int Run(D& dialog, const std::function<void(FakeDialogView&)>& script) {
        // Queued first because DoModal returns only after the dialog has ended; for the same
        // reason each script has to close its dialog.
        m_driver.Queue(script);
        return dialog.DoModal();
    }

    RecordingGraphics m_graphics;
    FakeDialogDriver m_driver;
    ScriptedColorDialogs m_colors;
};

}  // namespace

TEST_F(GradientDlgTest, TheFillTextOfEachUseWithItsDefaults) {
    // The character uses wrap the arguments in a caret command, while the rectangle fill returns
    // the bare arguments. The leading 2 is the default direction, followed by the white and black
    // of the first two slots.
    const std::pair<int, const char*> cases[] = {
        {kGradientForeground, "^#fcc(2,(255,255,255),(0,0,0))"},
        {kGradientBackground, "^#bcc(2,(255,255,255),(0,0,0))"},
        {kGradientRectFill, "2,(255,255,255),(0,0,0)"},
    };
    for (const auto& [use, text] : cases) {
        CGradientFillDlg dialog(use);
        EXPECT_EQ(Run(dialog, [](FakeDialogView& view) { view.Key(VK_RETURN); }), IDOK);
        EXPECT_EQ(dialog.GetText(), text);
    }
    // The sample shows the character gradients in size 92 82; the swatch shows the rectangle fill.
    CGradientFillDlg characters(kGradientForeground);
    Run(characters, [&](FakeDialogView& view) {
        EXPECT_EQ(characters.SampleLine(), std::string("\x82\x32") + "^#fcc(2,(255,255,255),(0,0,0))ZOLT" +
                                               "\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        EXPECT_FALSE(characters.IsItemVisible(IDC_GRADIENT_SWATCH));
        EXPECT_EQ(characters.GetCount(IDC_GRADIENT_DIRECTION), 8);
        view.Pick(IDC_GRADIENT_DIRECTION, 7);
        // The list position is not the direction number: position 7 stands for -4. substr skips
        // the two bytes of the size code and takes the nine characters up to the comma.
        EXPECT_EQ(characters.SampleLine().substr(2, 9), "^#fcc(-4,");
        view.Click(IDCANCEL);
    });
    CGradientFillDlg fill(kGradientRectFill);
    Run(fill, [&](FakeDialogView& view) {
        EXPECT_FALSE(fill.IsItemVisible(IDC_CODE_SAMPLE));
        EXPECT_EQ(fill.Swatch().m_count, 2);
        EXPECT_EQ(fill.Swatch().m_direction, 2);
        EXPECT_NE(view.Paint(IDC_GRADIENT_SWATCH).find("blit"), std::string::npos);
        view.Click(IDCANCEL);
    });
}

TEST_F(GradientDlgTest, CancelEmptiesSlotsThreeToEightAndFewerThanTwoColoursEndAsCancel) {
    // These answers are used up in click order, so the four slot clicks in the script must stay in
    // step with them.
    m_colors.Choose(MakeRgb(255, 0, 0));  // slot 3
    m_colors.Cancel();                    // slot 1: kept
    m_colors.Choose(MakeRgb(0, 0, 255));  // slot 8
    m_colors.Cancel();                    // slot 3: emptied
    CGradientFillDlg dialog(kGradientRectFill);
    Run(dialog, [&](FakeDialogView& view) {
        view.Click(IDC_SLOT_FIRST + 2);
        EXPECT_EQ(dialog.Slots()[2], MakeRgb(255, 0, 0));
        // Two default colours plus the red just put into slot 3.
        EXPECT_EQ(dialog.Swatch().m_count, 3);
        view.Click(IDC_SLOT_FIRST);
        EXPECT_EQ(dialog.Slots()[0], MakeRgb(255, 255, 255));
        view.Click(IDC_SLOT_FIRST + 7);
        view.Click(IDC_SLOT_FIRST + 2);
        EXPECT_EQ(dialog.Slots()[2], kNoColor);
        view.Click(IDOK);
    });
    // Slots 3 to 7 are empty and leave no gap in the text, so the blue of slot 8 follows straight
    // after black.
    EXPECT_EQ(dialog.GetText(), "2,(255,255,255),(0,0,0),(0,0,255)");
    ASSERT_EQ(m_colors.Shown().size(), 4u);
    EXPECT_EQ(m_colors.Shown()[0].initial, MakeRgb(0, 0, 0));
    EXPECT_EQ(m_colors.Shown()[0].flags, CC_ANYCOLOR);

    // Only one colour left (the direction list emptied of a choice fails the same way).
    CGradientFillDlg one(kGradientForeground);
    EXPECT_EQ(Run(one,
                  [&](FakeDialogView& view) {
                      // The two default colours are still in place, so what makes BuildText fail
                      // here is the missing direction; the OK click then ends the dialog with
                      // IDCANCEL.
                      view.GetDialog().SetCurSel(IDC_GRADIENT_DIRECTION, -1);
                      EXPECT_FALSE(one.BuildText());
                      view.Click(IDOK);
                  }),
              IDCANCEL);
    std::string text;
    // Returns how many slots held a colour and puts a comma before each one, so the text can be
    // appended directly after a direction or width. A result of 1 is below the two colours a
    // gradient needs.
    EXPECT_EQ(AppendSlotColors({kNoColor, kNoColor, MakeRgb(1, 2, 3), kNoColor, kNoColor, kNoColor, kNoColor,
                                kNoColor},
                               text),
              1);
    EXPECT_EQ(text, ",(1,2,3)");
}

TEST_F(GradientDlgTest, SlotFacesShowTheirColourOrAHollowCrossedSquare) {
    CGradientFillDlg dialog(kGradientRectFill);
    Run(dialog, [&](FakeDialogView& view) {
        const auto paths = [](const std::string& dump) {
            int count = 0;
            // Restarting one character past each match counts every path record of the dump.
            for (std::size_t at = dump.find("path "); at != std::string::npos; at = dump.find("path ", at + 1)) {
                ++count;
            }
            return count;
        };
        const std::string filled = view.Paint(IDC_SLOT_FIRST + 1);
        EXPECT_NE(filled.find("brush=solid #000000"), std::string::npos) << filled;
        EXPECT_EQ(paths(filled), 1) << filled;
        // An empty slot: a hollow square and its two diagonals.
        const std::string empty = view.Paint(IDC_SLOT_FIRST + 2);
        EXPECT_EQ(empty.find("brush="), std::string::npos) << empty;
        EXPECT_EQ(paths(empty), 3) << empty;
        view.Click(IDCANCEL);
    });
}

TEST_F(GradientDlgTest, TheCustomBorderTextCarriesFlagsWidthAndColours) {
    struct Case {
        std::vector<int> checks;
        const char* width;
        const char* text;
    };
    // Each check box sets one decimal digit of the flags: 1 for same direction, 10 for reversed,
    // 100 for mirrored and 1000 for vertical reversed, so the second case gives 1000 + 10 = 1010.
    // Widths are held to 1 to 100, turning "0" into 1 and "250" into 100, and a null width leaves
    // the default of 3.
    const Case cases[] = {
        {{}, nullptr, "0,3,(0,0,0),(255,255,255),(0,0,0)"},
        {{IDC_BORDER_VERTICAL_REVERSED, IDC_BORDER_REVERSED}, "12", "1010,12,(0,0,0),(255,255,255),(0,0,0)"},
        {{IDC_BORDER_SAME_DIRECTION, IDC_BORDER_MIRRORED}, "0", "101,1,(0,0,0),(255,255,255),(0,0,0)"},
        {{}, "250", "0,100,(0,0,0),(255,255,255),(0,0,0)"},
    };
    for (const Case& c : cases) {
        CGradientBorderDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [&](FakeDialogView& view) {
                          for (const int id : c.checks) {
                              view.Click(id);
                          }
                          if (c.width != nullptr) {
                              view.Type(IDC_BORDER_WIDTH, c.width);
                          }
                          EXPECT_EQ(dialog.Table().m_count, 3);
                          view.Click(IDOK);
                      }),
                  IDOK);
        EXPECT_EQ(dialog.GetText(), c.text);
    }
    CGradientBorderDlg dialog;
    Run(dialog, [&](FakeDialogView& view) {
        // From the default 3, one step up gives 4 and two steps down give 2; at 1 a further step
        // down is held.
        view.Spin(IDC_BORDER_WIDTH_SPIN, 1);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_BORDER_WIDTH), "4");
        view.Spin(IDC_BORDER_WIDTH_SPIN, -1);
        view.Spin(IDC_BORDER_WIDTH_SPIN, -1);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_BORDER_WIDTH), "2");
        view.Type(IDC_BORDER_WIDTH, "1");
        view.Spin(IDC_BORDER_WIDTH_SPIN, -1);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_BORDER_WIDTH), "1");
        view.Click(IDC_BORDER_MIRRORED);
        EXPECT_EQ(dialog.Table().m_flags, 100);
        EXPECT_EQ(dialog.Table().m_width, 1);
        EXPECT_NE(view.Paint(IDC_COLOR_TABLE).find("blit"), std::string::npos);
        view.Click(IDCANCEL);
    });
}

TEST_F(GradientDlgTest, BorderPresetsListTheBackgroundGradientsAndBuildFlagsWidthAndPosition) {
    CBorderPresetDlg dialog;
    EXPECT_EQ(Run(dialog,
                  [&](FakeDialogView& view) {
                      // The same number as the background gradient presets in the code text table,
                      // rows 96 to 113.
                      EXPECT_EQ(dialog.GetCount(IDC_PRESET_LIST), 18);
                      EXPECT_EQ(dialog.GetItemString(IDC_PRESET_LIST, 2), "C:\xBA\xA3\xCC\xEC\xD2\xBB\xC9\xAB");  // 海天一色
                      EXPECT_EQ(dialog.GetFocusId(), IDC_PRESET_LIST);
                      EXPECT_EQ(dialog.Table().m_count, 3);  // 如意黄金
                      EXPECT_EQ(dialog.Table().m_colors[1], MakeRgb(255, 255, 0));
                      // Position 5 corresponds to row 96 + 5 = 101 of the code text table, whose
                      // command carries the same two colours.
                      view.Select(IDC_PRESET_LIST, 5);  // 大地晨光: (0,255,255),(0,0,0)
                      EXPECT_EQ(dialog.Table().m_count, 2);
                      EXPECT_EQ(dialog.Table().m_colors[0], MakeRgb(0, 255, 255));
                      view.Click(IDOK);
                  }),
              IDOK);
    // Flags 0, the default width 3 and the zero-based list position 5; the colours themselves are
    // not written out for a preset.
    EXPECT_EQ(dialog.GetText(), "0,3,5");

    CBorderPresetDlg width;
    Run(width, [](FakeDialogView& view) {
        view.Type(IDC_BORDER_WIDTH, "0");
        view.Click(IDC_BORDER_VERTICAL_REVERSED);
        view.Click(IDOK);
    });
    EXPECT_EQ(width.GetText(), "1000,1,0");

    // "自定义..." hands the custom border's text on; Cancel there keeps the presets open.
    CBorderPresetDlg custom;
    // Three scripts for nested dialogs, used in order: this one drives the presets, and the next
    // two answer its two clicks on the custom button. Cancelling the first custom border returns
    // here with the presets still open; accepting the second also ends the presets with IDOK, so
    // no closing click is needed.
    m_driver.Queue([](FakeDialogView& view) {
        view.Click(IDC_CUSTOM);
        EXPECT_FALSE(view.HasEnded());
        view.Click(IDC_CUSTOM);
    });
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDOK); });
    EXPECT_EQ(custom.DoModal(), IDOK);
    EXPECT_EQ(custom.GetText(), "0,3,(0,0,0),(255,255,255),(0,0,0)");
    // Confirms that no dialog opened beyond the three that had a script.
    EXPECT_EQ(m_driver.Unexpected(), 0);
}
