// The colour and grey-fill pickers through the fake dialog driver: each use's title, tips and button 4, the
// choices by click, by Enter and from the system colour dialog, the faces from the code text table, and what
// the colour builder stores for them.

#include "printing/code_color_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/code_text_table.h"
#include "printing/grey_fill_dlg.h"
#include "printing/print_code_builders.h"

namespace {

// The length is passed on so that codes compare byte for byte, and a negative one is treated as
// empty before the cast to an unsigned size.
std::string Bytes(const PrintCodeResult& result) {
    return std::string(result.bytes.data(), static_cast<std::size_t>(std::max(result.length, 0)));
}

TEST(CodeColorDlg, EachUseHasItsTitleTipsAndButtonFour) {
    struct Case {
        int use;
        const char* title;
        const char* none;  // null: hidden
        const char* firstTip;
    };
    // Titles and tips are spelled as byte escapes, so the comparison does not depend on the
    // encoding of the source. Uses 2 and 4 have a null third field, because they offer no way to
    // remove the colour.
    const Case cases[] = {
        {0, "\xD7\xD6\xC7\xB0\xBE\xB0\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xC9\xAB", "\xBA\xDA\xC9\xAB\xD7\xD6"},
        {1, "\xD7\xD6\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0\xC9\xAB", "\xBA\xDA\xC9\xAB\xB5\xD7"},
        {2, "\xBF\xD5\xD0\xC4\xC4\xDA\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2", nullptr,
         "\xBA\xDA\xC9\xAB\xBF\xD5\xD0\xC4"},
        {3, "\xB1\xED\xB8\xF1\xCF\xDF\xC7\xB0\xBE\xB0\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xC9\xAB", "\xBA\xDA\xC9\xAB\xB1\xED\xB8\xF1"},
        {4, "\xBE\xD8\xD0\xCE\xCC\xEE\xB3\xE4\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2", nullptr,
         "\xBA\xDA\xC9\xAB\xB5\xD7"},
    };
    FakeDialogDriver driver;
    for (const Case& c : cases) {
        CCodeColorDlg dialog(c.use);
        // Checked before DoModal: the title has to be in place once the constructor has run with
        // the use.
        EXPECT_EQ(dialog.Desc().caption, c.title) << c.use;
        driver.Queue([&](FakeDialogView& view) {
            EXPECT_EQ(view.GetDialog().IsItemVisible(IDC_CODE_COLOR_NONE), c.none != nullptr) << c.use;
            if (c.none) {
                EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_CODE_COLOR_NONE), c.none);
            } else {
                view.Click(IDC_CODE_COLOR_NONE);  // no colour cannot be chosen
                EXPECT_FALSE(view.HasEnded());
            }
            auto* first = dynamic_cast<CFlatButton*>(view.GetDialog().GetControl(IDC_CODE_COLOR_FIRST));
            // A failed ASSERT leaves only this lambda, not the test. The Escape at the end of the
            // script is then not sent, and the test body goes on after DoModal.
            ASSERT_NE(first, nullptr);
            ASSERT_NE(first->m_tipText, nullptr);
            // The tip is a plain character pointer, so the text has to be compared and not the
            // address.
            EXPECT_STREQ(first->m_tipText, c.firstTip);
            view.Key(VK_ESCAPE);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST(CodeColorDlg, ChoicesByClickEnterAndTheSystemColourDialog) {
    FakeDialogDriver driver;
    ScriptedColorDialogs colors;
    // The script drives one picker and must end it with OK. The last field is compared only when
    // the expected choice is kColorByComponents; the other rows leave it at 0.
    struct Case {
        const char* what;
        FakeDialogDriver::Script script;
        int choice;
        ColorRef other;
    };
    const Case cases[] = {
        {"click 1108", [](FakeDialogView& v) { v.Click(IDC_CODE_COLOR_FIRST); }, 0, 0},
        {"click the last", [](FakeDialogView& v) { v.Click(IDC_CODE_COLOR_FIRST + 30); }, 30, 0},
        {"Enter after Right and Down",
         [](FakeDialogView& v) {
             // Right moves from index 0 to 1 and Down adds a row of eight, giving 9. A change in
             // the number of columns changes this expected value.
             v.Focus(IDC_CODE_COLOR_FIRST);
             v.Key(VK_RIGHT);
             v.Key(VK_DOWN);
             v.Key(VK_RETURN);
         },
         9, 0},
        {"button 4", [](FakeDialogView& v) { v.Click(IDC_CODE_COLOR_NONE); }, kColorNone, 0},
        {"a cancelled colour dialog, then a colour",
         [&](FakeDialogView& v) {
             // The answers for the system colour dialog are lined up one at a time, each just
             // before the click that uses it. The first click gets the cancel, the second gets the
             // colour and closes the picker.
             colors.Cancel();
             v.Click(IDC_CODE_COLOR_OTHER);
             EXPECT_FALSE(v.HasEnded()) << "cancelling the system colour dialog keeps the picker";
             colors.Choose(MakeRgb(10, 20, 30));
             v.Click(IDC_CODE_COLOR_OTHER);
         },
         kColorByComponents, MakeRgb(10, 20, 30)},
    };
    for (const Case& c : cases) {
        CCodeColorDlg dialog(kColorUseForeground);
        driver.Queue(c.script);
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_EQ(dialog.m_nChoice, c.choice) << c.what;
        // A picked system colour is reported in two parts: the choice says that components are
        // used, and m_clrOther holds them.
        if (c.choice == kColorByComponents) {
            EXPECT_EQ(dialog.m_clrOther, c.other);
        }
    }
    // Both entries come from the last case, the cancelled dialog and the accepted one. The other
    // cases must not open the system dialog at all, or this count would rise.
    ASSERT_EQ(colors.Shown().size(), 2u);
    EXPECT_EQ(colors.Shown()[0].initial, MakeRgb(0, 0, 0));
    EXPECT_EQ(colors.Shown()[0].flags, CC_ANYCOLOR);
    EXPECT_EQ(colors.Unexpected(), 0);

    // Enter with the focus on no colour button does nothing.
    CCodeColorDlg dialog(kColorUseForeground);
    driver.Queue([](FakeDialogView& v) {
        v.Focus(IDC_CODE_COLOR_OTHER);
        // OnOK is called directly, so the check does not depend on how the view passes Enter to a
        // focused button.
        v.GetDialog().OnOK();
        EXPECT_FALSE(v.HasEnded());
        v.Key(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(CodeColorDlg, FacesShowTheColoursOfTheUsesGroup) {
    FakeDialogDriver driver;
    for (int use = 0; use <= 4; ++use) {
        CCodeColorDlg dialog(use);
        driver.Queue([&](FakeDialogView& view) {
            // Samples the first button, the last one in the first row of eight, and the last
            // button of the grid.
            for (int i : {0, 7, 30}) {
                // The buttons of a use match consecutive entries of the code text table, starting
                // at the base for that use. Button 7 is thus compared with entry base + 7.
                const std::optional<ColorRef> color = CodeTextColor(CodeColorTableBase(use) + i);
                // Must stop the script here, since the optional is dereferenced below.
                ASSERT_TRUE(color.has_value());
                const std::string face = view.Paint(IDC_CODE_COLOR_FIRST + i);
                // The paint dump holds more than the brush, so the expected part is searched for
                // and not compared whole.
                EXPECT_NE(face.find("brush=solid " + DumpColor(*color)), std::string::npos) << use << " " << i;
            }
            view.Key(VK_ESCAPE);
        });
        dialog.DoModal();
    }
}

TEST(BuildColorCommand, ReturnsTheCodeOfTheChoice) {
    FakeDialogDriver driver;
    struct Case {
        int kind;
        int button;
        std::string bytes;
    };
    // The button's offset is added to a base in the second byte. The third background colour gives
    // 0xA0 + 2 = 0xA2, and the fifth hollow colour 0x80 + 4 = 0x84. Removing the background uses
    // 0xBF, one past 0xA0 + 30 for the last colour button.
    const Case cases[] = {
        {0, IDC_CODE_COLOR_FIRST, "\x81\x80"},       // 黑色字
        {1, IDC_CODE_COLOR_FIRST + 2, "\x81\xA2"},   // the third background colour
        {1, IDC_CODE_COLOR_NONE, "\x81\xBF"},        // -bc()
        {2, IDC_CODE_COLOR_FIRST + 4, "\x84\x84"},   // the fifth hollow colour
        {3, IDC_CODE_COLOR_NONE, "\x84\xBF"},        // -tc()
    };
    for (const Case& c : cases) {
        // The script has to be queued first, because BuildColorCommand opens its dialog and waits
        // for it before returning.
        driver.Queue([&](FakeDialogView& v) { v.Click(c.button); });
        const PrintCodeChoice choice = BuildColorCommand(c.kind);
        ASSERT_TRUE(choice.ok);
        EXPECT_EQ(choice.code.flags, kPrintCodeChar) << c.kind;
        EXPECT_EQ(Bytes(choice.code), c.bytes) << c.kind;
    }
    // After a cancel the caller sees ok as false and a code with zero flags, so there is nothing
    // to insert.
    driver.Queue([](FakeDialogView& v) { v.Key(VK_ESCAPE); });
    const PrintCodeChoice cancelled = BuildColorCommand(0);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.code.flags, 0u);
}

TEST(GreyFillDlg, EachPatternByClickAndByEnterWithItsTipAndFace) {
    // Tips and faces run in button order and must be kept in step. A solid grey is white darkened
    // by the fraction in its tip: 1/4 gives 256 - 64 = 192 or C0, 1/8 gives 256 - 32 = 224 or E0,
    // and 1/64 gives 256 - 4 = 252 or FC. A hatch is eight bytes, one for each row, with a single
    // bit set: 80 is the leftmost pixel and 01 the rightmost.
    const char* tips[] = {"1/4\xBB\xD2\xB6\xC8",  "1/8\xBB\xD2\xB6\xC8",  "1/16\xBB\xD2\xB6\xC8",
                          "1/32\xBB\xD2\xB6\xC8", "1/64\xBB\xD2\xB6\xC8", "1/16\xD7\xF3\xD0\xB1\xCF\xDF",
                          "1/16\xD3\xD2\xD0\xB1\xCF\xDF"};
    // Hatch rows: the falling diagonal starts at the top left, the rising one at the top right.
    const char* faces[] = {"brush=solid #C0C0C0",
                           "brush=solid #E0E0E0",
                           "brush=solid #F0F0F0",
                           "brush=solid #F8F8F8",
                           "brush=solid #FCFCFC",
                           "brush=pattern8040201008040201 #C0C0C0/#FFFFFF",
                           "brush=pattern0102040810204080 #C0C0C0/#FFFFFF"};
    FakeDialogDriver driver;
    for (int i = 0; i < kGreyFillPatterns; ++i) {
        CGreyFillDlg dialog;
        driver.Queue([&](FakeDialogView& view) {
            auto* button = dynamic_cast<CFlatButton*>(view.GetDialog().GetControl(IDC_GREY_FILL_FIRST + i));
            ASSERT_NE(button, nullptr);
            EXPECT_STREQ(button->m_tipText, tips[i]);
            const std::string face = view.Paint(IDC_GREY_FILL_FIRST + i);
            EXPECT_NE(face.find(faces[i]), std::string::npos) << i << "\n" << face;
            // Even patterns are clicked and odd ones taken with Enter, so the loop runs both paths
            // while opening one dialog for each pattern.
            if (i % 2 == 0) {
                view.Click(IDC_GREY_FILL_FIRST + i);
            } else {
                view.Focus(IDC_GREY_FILL_FIRST + i);
                view.Key(VK_RETURN);
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nPattern, i);
    }
    CGreyFillDlg dialog;
    // Zero is a real pattern, so -1 stands for no choice. It must still be there after the cancel
    // below.
    EXPECT_EQ(dialog.m_nPattern, -1);
    driver.Queue([](FakeDialogView& v) {
        v.Focus(IDCANCEL);
        v.GetDialog().OnOK();  // Enter away from the patterns does nothing
        EXPECT_FALSE(v.HasEnded());
        v.Key(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nPattern, -1);
}

}  // namespace
