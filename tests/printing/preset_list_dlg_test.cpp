// The preset list through the fake dialog driver: items lettered by their row's place in the group, the
// sample of the preset's code, the code or preset number each kind leaves, and "自定义..." through the gradient
// and picture dialogs (Cancel there keeps the list open).

#include "printing/preset_list_dlg.h"

#include <gtest/gtest.h>

#include "document/zolt_doc.h"
#include "platform/api/key_state.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/gradient_dlgs.h"
#include "printing/picture_dlg.h"
#include "tests/printing/picture_folder_fixture.h"

namespace {

// Runs the preset list modally for one kind at a time and reads back what it leaves. BuiltCode
// gives a two-byte code flagged kPrintCodeChar or a caret text flagged kPrintCodeText; the
// rectangle gradient leaves its result in GetText and the flags at 0. Scripts are queued before
// DoModal in the order the dialogs will open, the list's own first and then those of the gradient
// or picture dialogs. The dialog object outlives the run, so the results are read after it has
// ended.
std::string Result(const PrintCodeResult& code) {
    // The length is the measure, not a terminator; a negative one is taken as empty, since the
    // cast would turn it into a huge size.
    return std::string(code.bytes.data(), static_cast<std::size_t>(std::max(code.length, 0)));
}

// The base class sets the fake graphics and the picture folders before the document and the driver
// are made, and clears them after those are destroyed.
class PresetListTest : public PictureFolderTest {
protected:
    // The dialog is passed in so that the caller can read its result after the modal run.
    int Run(CPresetListDlg& dialog, const std::function<void(FakeDialogView&)>& script) {
        m_driver.Queue(script);
        return dialog.DoModal();
    }

    CZOLTDoc m_doc;
    FakeDialogDriver m_driver;
};

}  // namespace

TEST_F(PresetListTest, ItemsAreLetteredByTheirRowAndTheSampleShowsTheCode) {
    CPresetListDlg dialog(m_doc, kPresetBackgroundPicture);
    Run(dialog, [&](FakeDialogView& view) {
        EXPECT_EQ(dialog.Desc().caption,
                  "\xB3\xA3\xD3\xC3\xB1\xB3\xBE\xB0\xCD\xBC\xCF\xF1\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2");
        ASSERT_EQ(dialog.GetCount(IDC_PRESET_LIST), 8);
        EXPECT_EQ(dialog.GetItemString(IDC_PRESET_LIST, 0), "A:\xB4\xF3\xC0\xED\xCA\xAF");  // 大理石
        EXPECT_EQ(dialog.GetItemString(IDC_PRESET_LIST, 7), "H:\xB1\xCC\xD2\xB6\xC1\xAC\xCC\xEC");  // 碧叶连天
        EXPECT_EQ(dialog.GetCurSel(IDC_PRESET_LIST), 0);
        // Code 82 C0 and size 92 80 in text order, then the label.
        EXPECT_EQ(dialog.SampleLine(), "\xC0\x22\x80\x32\xB4\xF3\xC0\xED\xCA\xAF");
        view.Select(IDC_PRESET_LIST, 3);
        // In text order the second byte comes first and the first one follows less 60 hex: row 3
        // is code 82 C3 and reads C3 22. The size bytes after it do not change with the row.
        EXPECT_EQ(dialog.SampleLine().substr(0, 4), "\xC3\x22\x80\x32");
        EXPECT_TRUE(dialog.IsItemVisible(IDC_CUSTOM));
        view.Click(IDCANCEL);
    });
    // Cancel leaves no code, although a row was selected and its sample shown.
    EXPECT_EQ(dialog.BuiltCode().flags, 0u);

    CPresetListDlg shadows(m_doc, kPresetShadow);
    EXPECT_EQ(Run(shadows,
                  [&](FakeDialogView& view) {
                      EXPECT_EQ(shadows.GetCount(IDC_PRESET_LIST), 4);
                      EXPECT_FALSE(shadows.IsItemVisible(IDC_CUSTOM));
                      view.Click(IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shadows.BuiltCode().flags, kPrintCodeChar);
    // OK takes the selection the list opened with, row 0, whose shadow code is 82 80.
    EXPECT_EQ(Result(shadows.BuiltCode()), "\x82\x80");
}

TEST_F(PresetListTest, EachKindLeavesItsCodeOrPresetNumber) {
    struct Case {
        int kind;
        int item;
        const char* code;  // kinds 0-4
        const char* text;  // kind 5
    };
    // In these cases the second byte is a base of the kind plus the row: C0 + 1 gives C1, E0 + 5
    // gives E5, A0 + 4 gives A4 and 80 + 3 gives 83. The picture at row 4 here is row 7 of the
    // background list, so a row means nothing without its kind.
    const Case cases[] = {
        {kPresetForegroundGradient, 1, "\x81\xC1", ""},  // 日出江山
        {kPresetBackgroundGradient, 5, "\x81\xE5", ""},  // 大地晨光
        {kPresetForegroundPicture, 4, "\x82\xA4", ""},   // 碧叶连天
        {kPresetShadow, 3, "\x82\x83", ""},
        {kPresetRectGradient, 2, nullptr, "2"},          // 海天一色
        {kPresetRectGradient, 17, nullptr, "17"},
    };
    for (const Case& c : cases) {
        CPresetListDlg dialog(m_doc, c.kind);
        // The double click both selects the row and ends the dialog with IDOK, with no separate
        // click on the OK button.
        EXPECT_EQ(Run(dialog, [&](FakeDialogView& view) { view.GetDialog().UserDoubleClick(IDC_PRESET_LIST, c.item); }),
                  IDOK)
            << c.kind;
        if (c.code != nullptr) {
            EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar) << c.kind;
            EXPECT_EQ(Result(dialog.BuiltCode()), c.code) << c.kind;
        } else {
            // The rectangle gradient leaves the row number as text, 17 for row 17, and no print
            // code beside it.
            EXPECT_EQ(dialog.GetText(), c.text);
            EXPECT_EQ(dialog.BuiltCode().flags, 0u);
        }
    }
    // Without a selection OK ends as Cancel.
    CPresetListDlg none(m_doc, kPresetForegroundGradient);
    EXPECT_EQ(Run(none,
                  [](FakeDialogView& view) {
                      // The list opens with row 0 selected, so the selection has to be taken away
                      // before OK is tried.
                      view.GetDialog().SetCurSel(IDC_PRESET_LIST, -1);
                      view.Click(IDOK);
                  }),
              IDCANCEL);
}

TEST_F(PresetListTest, CustomBuildsThroughTheGradientAndPictureDialogs) {
    // The picture dialog's OK needs a picture to choose; its name without the extension is what
    // appears as 005 in the expected codes.
    AddPicture("005.jpg");
    struct Case {
        int kind;
        int dialogId;
        const char* stored;  // the caret text, or kind 5's built text
    };
    const Case cases[] = {
        {kPresetForegroundGradient, IDD_GRADIENT_FILL, "^#fcc(2,(255,255,255),(0,0,0))"},
        {kPresetBackgroundGradient, IDD_GRADIENT_FILL, "^#bcc(2,(255,255,255),(0,0,0))"},
        {kPresetForegroundPicture, IDD_PICTURE, "^#fp(10,005)"},
        {kPresetBackgroundPicture, IDD_PICTURE, "^#bp(10,005)"},
        {kPresetRectGradient, IDD_GRADIENT_FILL, "2,(255,255,255),(0,0,0)"},
    };
    for (const Case& c : cases) {
        CPresetListDlg dialog(m_doc, c.kind);
        // Three scripts for three dialogs: the list, the custom dialog that is cancelled and the
        // one that is accepted. The list's script does nothing after its second click, so the IDOK
        // below must come from the accepted custom dialog.
        m_driver.Queue([](FakeDialogView& view) {
            // The first custom dialog is cancelled: the list stays open.
            view.Click(IDC_CUSTOM);
            EXPECT_FALSE(view.HasEnded());
            view.Click(IDC_CUSTOM);
        });
        m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
        m_driver.Queue([](FakeDialogView& view) { view.Click(IDOK); });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.kind;
        EXPECT_EQ(m_driver.Shown().back(), c.dialogId);
        // The rectangle gradient keeps the bare parameters, the same text that the foreground
        // gradient wraps in ^#fcc( and ).
        if (c.kind == kPresetRectGradient) {
            EXPECT_EQ(dialog.GetText(), c.stored);
            EXPECT_EQ(dialog.BuiltCode().flags, 0u);
        } else {
            EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeText) << c.kind;
            EXPECT_EQ(Result(dialog.BuiltCode()), c.stored);
            // A zero follows the counted bytes, so the caret text can also be read as a C string.
            EXPECT_EQ(dialog.BuiltCode().bytes[static_cast<std::size_t>(dialog.BuiltCode().length)], '\0');
        }
    }
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(PresetListTest, TypingAPresetsLetterChoosesIt) {
    struct Case {
        int kind;
        char key;
        bool alt;
        const char* code;  // kinds 0-4; null: nothing chosen
        const char* text;  // kind 5
    };
    const Case cases[] = {
        {kPresetRectGradient, 'C', false, nullptr, "2"},               // 海天一色
        {kPresetRectGradient, 'c', true, nullptr, "2"},                // Alt+C
        {kPresetForegroundGradient, 'b', false, "\x81\xC1", ""},       // 日出江山
        {kPresetBackgroundPicture, 'H', false, "\x82\xC7", ""},        // 碧叶连天
        {kPresetBackgroundPicture, 'I', false, nullptr, ""},           // eight pictures: A to H
        {kPresetShadow, '1', false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        CPresetListDlg dialog(m_doc, c.kind);
        // A case with neither a code nor a text is one where the key must choose nothing.
        const bool chosen = c.code != nullptr || *c.text != '\0';
        EXPECT_EQ(Run(dialog,
                      [&](FakeDialogView& view) {
                          view.Focus(IDC_PRESET_LIST);
                          if (c.alt) {
                              // The modifiers hold while this object lives, so it is declared in
                              // the same block as the key press.
                              KeyEventModifiers alt(false, false, true);
                              // Key takes a virtual key code, which for a letter is its capital in
                              // ASCII; the typed characters below go in as they are, in either
                              // case.
                              view.Key(std::toupper(c.key));
                          } else {
                              view.TypeChar(c.key);
                          }
                          EXPECT_EQ(view.HasEnded(), chosen);
                          // When nothing was chosen the list is still up, and Cancel is needed to
                          // end the modal run.
                          if (!view.HasEnded()) {
                              view.Click(IDCANCEL);
                          }
                      }),
                  chosen ? IDOK : IDCANCEL);
        if (c.code != nullptr) {
            EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar);
            EXPECT_EQ(Result(dialog.BuiltCode()), c.code);
        } else {
            EXPECT_EQ(dialog.GetText(), c.text);
            EXPECT_EQ(dialog.BuiltCode().flags, 0u);
        }
    }
}
