// The shadow, foreground, background and slash style dialogs through the fake dialog driver: the code each
// button stores by click and by Enter, the samples of hot buttons, the presets and the custom shadow with its
// thickness, direction and colour, and the slash styles with their faces.

#include <gtest/gtest.h>

#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_device.h"
#include "printing/char_pattern_dlgs.h"
#include "printing/preset_list_dlg.h"
#include "printing/shadow_dlg.h"
#include "printing/slash_style_dlg.h"

namespace {

// Clamps a negative length to zero before the unsigned cast, and copies by length so that a zero
// byte would not cut the code short.
std::string Result(const PrintCodeResult& code) {
    return std::string(code.bytes.data(), static_cast<std::size_t>(std::max(code.length, 0)));
}

class CodeGridDlgTest : public ::testing::Test {
protected:
    // The graphics object is installed globally by address. The constructor body runs after the
    // members are built and the destructor body before they are destroyed, so the global pointer
    // does not outlive the object.
    CodeGridDlgTest() { SetGraphics(&m_graphics); }
    ~CodeGridDlgTest() override { SetGraphics(nullptr); }

    template <class D>
    int Run(D& dialog, const std::function<void(FakeDialogView&)>& script) {
        // The script must be queued before DoModal, which runs it and returns only when the dialog
        // has ended. A dialog opened by the script needs a further script of its own.
        m_driver.Queue(script);
        return dialog.DoModal();
    }
    // Runs a fresh dialog made by `make`, acting on button `id` by a click or by Enter with the focus on it;
    // answers the stored bytes.
    template <class D>
    std::string Choose(int id, bool byEnter) {
        // No parameter mentions D, so callers have to name it, as in Choose<CShadowDlg>(4, true).
        D dialog(m_doc);
        EXPECT_EQ(Run(dialog,
                      [&](FakeDialogView& view) {
                          if (byEnter) {
                              view.Focus(id);
                              view.Key(VK_RETURN);
                          } else {
                              view.Click(id);
                          }
                      }),
                  IDOK)
            << id;
        EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar);
        return Result(dialog.BuiltCode());
    }

    // Declared first and so destroyed last, after the document, the driver and the colour dialogs.
    RecordingGraphics m_graphics;
    CZOLTDoc m_doc;
    FakeDialogDriver m_driver;
    ScriptedColorDialogs m_colors;
};

}  // namespace

TEST_F(CodeGridDlgTest, EachButtonStoresItsCodeByClickAndByEnter) {
    struct Case {
        int id;
        const char* code;
    };
    // None of these codes contains a zero byte, so a plain literal compares in full with the
    // returned string.
    const Case shadows[] = {{4, "\x95\x88"}, {18, "\x95\x8E"}, {19, "\x95\x8F"}};
    // Foreground and background share button ids but not codes. For buttons 12 and 21 the second
    // byte of the background code is 0x20 higher: DF becomes FF, and BF becomes DF.
    const Case foregrounds[] = {{4, "\x95\x90"}, {19, "\x95\x97"}, {12, "\x81\xDF"}, {21, "\x82\xBF"}};
    const Case backgrounds[] = {{10, "\x95\x81"}, {18, "\x95\x86"}, {12, "\x81\xFF"}, {21, "\x82\xDF"}};
    for (const bool byEnter : {false, true}) {
        for (const Case& c : shadows) {
            EXPECT_EQ(Choose<CShadowDlg>(c.id, byEnter), c.code) << c.id;
        }
        for (const Case& c : foregrounds) {
            EXPECT_EQ(Choose<CForegroundDlg>(c.id, byEnter), c.code) << c.id;
        }
        for (const Case& c : backgrounds) {
            EXPECT_EQ(Choose<CBackgroundDlg>(c.id, byEnter), c.code) << c.id;
        }
    }
    // Enter with no focused control does nothing; Escape cancels.
    CShadowDlg dialog(m_doc);
    EXPECT_EQ(Run(dialog,
                  [](FakeDialogView& view) {
                      // Control 0 stands for no focus, so the Enter that follows finds no button
                      // to act on.
                      view.GetDialog().GotoDlgCtrl(0);
                      view.Key(VK_RETURN);
                      EXPECT_FALSE(view.HasEnded());
                      view.Key(VK_ESCAPE);
                  }),
              IDCANCEL);
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(CodeGridDlgTest, AHotButtonShowsItsCodeInTheSample) {
    CForegroundDlg foreground(m_doc);
    Run(foreground, [&](FakeDialogView& view) {
        // Focus alone is enough to show a sample; no mouse move is needed.
        view.Focus(10);  // " &B:竖线^12": 95 91 with 标35mm
        // In text order the second byte comes first and the first byte is lowered by 0x60, so 95
        // 91 appears as 91 35. The Z also ends the hex escape before it; sample text starting with
        // a digit or a letter from A to F would be swallowed by the escape.
        EXPECT_EQ(foreground.SampleLine(), "\x91\x35\xE7\x22ZOLT");
        // This button opens a list and has no code of its own, so the previous sample must be
        // emptied.
        view.Focus(IDC_PATTERN_GRADIENTS);
        EXPECT_EQ(foreground.SampleLine(), "");
        view.Click(IDCANCEL);
    });
    CBackgroundDlg background(m_doc);
    Run(background, [&](FakeDialogView& view) {
        view.Focus(4);
        // Two pairs precede the text. Read back into code order, 80 35 is 95 80 and 84 32 is 92
        // 84.
        EXPECT_EQ(background.SampleLine(), "\x80\x35\x84\x32ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        view.Click(IDCANCEL);
    });
    CShadowDlg shadow(m_doc);
    Run(shadow, [&](FakeDialogView& view) {
        view.Focus(17);
        EXPECT_EQ(shadow.SampleLine(), "\x8B\x35\x84\x32ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        view.Click(IDCANCEL);
    });
}

TEST_F(CodeGridDlgTest, PresetButtonsOpenTheirListAndItsCancelKeepsTheDialogOpen) {
    struct Case {
        bool background;
        int id;
        int presetItem;
        const char* code;
    };
    // The second byte is a base plus the list item. Foreground gradients give C0 + 1 = C1 and
    // background gradients E0 + 2 = E2; foreground pictures give A0 + 0 and background pictures C0
    // + 3 = C3.
    const Case cases[] = {
        {false, IDC_PATTERN_GRADIENTS, 1, "\x81\xC1"},
        {false, IDC_PATTERN_PICTURES, 0, "\x82\xA0"},
        {true, IDC_PATTERN_GRADIENTS, 2, "\x81\xE2"},
        {true, IDC_PATTERN_PICTURES, 3, "\x82\xC3"},
    };
    for (const Case& c : cases) {
        CCharPatternDlg dialog(m_doc, c.background, nullptr);
        // Three scripts are queued and used in the order the dialogs open: this one for the
        // pattern dialog, the next for the list opened by its first click, and the last for the
        // list opened by its second click. Reordering them would hand a script to the wrong
        // dialog.
        m_driver.Queue([&](FakeDialogView& view) {
            view.Click(c.id);
            EXPECT_FALSE(view.HasEnded());
            view.Click(c.id);
        });
        m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
        // The double click takes the item and closes the list, and the pattern dialog then ends
        // with OK too.
        m_driver.Queue([&](FakeDialogView& view) { view.GetDialog().UserDoubleClick(IDC_PRESET_LIST, c.presetItem); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(m_driver.Shown().back(), IDD_PRESET_LIST);
        EXPECT_EQ(Result(dialog.BuiltCode()), c.code);
    }
    CShadowDlg shadow(m_doc);
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDC_SHADOW_PRESETS); });
    m_driver.Queue([](FakeDialogView& view) { view.GetDialog().UserDoubleClick(IDC_PRESET_LIST, 3); });
    EXPECT_EQ(shadow.DoModal(), IDOK);
    EXPECT_EQ(Result(shadow.BuiltCode()), "\x82\x83");
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(CodeGridDlgTest, TheCustomShadowBuildsItsCaretCommand) {
    struct Case {
        const char* thickness;  // null: untouched
        int direction;          // -1: untouched
        bool pickColour;
        const char* command;
    };
    // The command holds direction, thickness and colour. The direction is the list index plus one,
    // so index 0 gives 1 and index 2 gives 3. Thickness is held to 1-7: "9" becomes 7, while an
    // empty field and "-3" both become 1. Untouched fields keep direction 4, thickness 2 and grey.
    const Case cases[] = {
        {nullptr, -1, false, "^#FS(4,2,(192,192,192))"},
        {"9", -1, false, "^#FS(4,7,(192,192,192))"},
        {"", -1, false, "^#FS(4,1,(192,192,192))"},
        {"-3", 0, false, "^#FS(1,1,(192,192,192))"},
        {"5", 2, true, "^#FS(3,5,(255,0,0))"},
    };
    for (const Case& c : cases) {
        if (c.pickColour) {
            // One answer for each of the two clicks on the colour button below, in that order.
            m_colors.Cancel();
            m_colors.Choose(MakeRgb(255, 0, 0));
        }
        CShadowDlg dialog(m_doc);
        // Answers the shadow dialog; the next script answers the custom dialog that this click
        // opens.
        m_driver.Queue([](FakeDialogView& view) { view.Click(IDC_SHADOW_CUSTOM); });
        m_driver.Queue([&](FakeDialogView& view) {
            if (c.thickness != nullptr) {
                view.Type(IDC_SHADOW_THICKNESS, c.thickness);
            }
            if (c.direction >= 0) {
                view.Pick(IDC_SHADOW_DIRECTION, c.direction);
            }
            if (c.pickColour) {
                view.Click(IDC_SHADOW_COLOR);  // cancelled: grey stays
                view.Click(IDC_SHADOW_COLOR);
            }
            view.Click(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The custom shadow is stored as command text, unlike the two-byte codes of the other
        // buttons, which carry kPrintCodeChar.
        EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeText);
        EXPECT_EQ(Result(dialog.BuiltCode()), c.command);
    }
    // The length is 5 for the opening, 4 for direction and thickness with their commas, 13 for the
    // colour and 1 for the closing bracket.
    EXPECT_EQ(std::string("^#FS(4,2,(192,192,192))").size(), 23u);
    EXPECT_EQ(m_colors.Unexpected(), 0);

    // The spin: the up arrow adds one, the down arrow takes one, clamped to 1-7; the sample follows.
    CCustomShadowDlg custom(m_doc);
    Run(custom, [&](FakeDialogView& view) {
        EXPECT_EQ(custom.SampleLine(), std::string("\x84\x32") + "^#FS(4,2,(192,192,192))ZOLT" +
                                           "\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        // Five steps take the thickness from 2 to 7, and the other three must leave it there.
        for (int i = 0; i < 8; ++i) {
            view.Spin(IDC_SHADOW_THICKNESS_SPIN, 1);
        }
        EXPECT_EQ(custom.GetDlgItemText(IDC_SHADOW_THICKNESS), "7");
        // Using the spin has to move the focus to the thickness field it changes.
        EXPECT_EQ(custom.GetFocusId(), IDC_SHADOW_THICKNESS);
        view.Spin(IDC_SHADOW_THICKNESS_SPIN, -1);
        EXPECT_EQ(custom.GetDlgItemText(IDC_SHADOW_THICKNESS), "6");
        EXPECT_NE(custom.SampleLine().find("^#FS(4,6,"), std::string::npos);
        view.Click(IDCANCEL);
    });
    // Cancelling the custom dialog keeps the shadow dialog open with nothing stored.
    CShadowDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        view.Click(IDC_SHADOW_CUSTOM);
        // The click returns only after the custom dialog has closed, so this sees the shadow
        // dialog after that cancel.
        EXPECT_FALSE(view.HasEnded());
        view.Click(IDCANCEL);
    });
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.BuiltCode().flags, 0u);
}

TEST_F(CodeGridDlgTest, SlashStylesAreChosenByClickOrEnterAndDrawnOnePixelWide) {
    for (int i = 0; i < kSlashStyleCount; ++i) {
        CSlashStyleDlg dialog;
        EXPECT_EQ(Run(dialog,
                      [&](FakeDialogView& view) {
                          if (i % 2 == 0) {
                              view.Click(IDC_SLASH_FIRST + i);
                          } else {
                              view.Focus(IDC_SLASH_FIRST + i);
                              view.Key(VK_RETURN);
                          }
                      }),
                  IDOK);
        // Styles count from 1 while buttons count from 0, so the first button gives style 1.
        EXPECT_EQ(dialog.GetStyle(), i + 1);
    }
    CSlashStyleDlg dialog;
    Run(dialog, [&](FakeDialogView& view) {
        // Offset 2 is style 3, drawn dotted, and offset 4 is style 5, drawn dash-dot-dot. The 1 in
        // the pen dump is its width; a GDI pen from CreatePen keeps a broken line style only at a
        // width of one pixel.
        const std::string face = view.Paint(IDC_SLASH_FIRST + 2);
        EXPECT_NE(face.find("pen=dot/1/#000000"), std::string::npos) << face;
        EXPECT_NE(view.Paint(IDC_SLASH_FIRST + 4).find("pen=dashdotdot/1/"), std::string::npos);
        view.GetDialog().GotoDlgCtrl(0);
        view.Key(VK_RETURN);
        EXPECT_FALSE(view.HasEnded()) << "Enter with no style focused does nothing";
        view.Click(IDCANCEL);
    });
}
