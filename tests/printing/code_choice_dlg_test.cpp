// The decoration and underline pickers through the fake dialog driver: every button's code by click and by
// Enter, the hollow-inside row running the colour choice, and the sample shown for a hot button (the code at
// work in text order, or a table picture).

#include "printing/code_choice_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/code_color_dlg.h"
#include "textlib/char_class.h"

namespace {

// A negative length counts as empty: without the clamp, the cast to size_t would turn it into a
// huge count. Passing the length keeps any zero byte in the comparison.
std::string Bytes(const PrintCodeResult& result) {
    return std::string(result.bytes.data(), static_cast<std::size_t>(std::max(result.length, 0)));
}

// The casts are needed because a braced list refuses the narrowing from uint8_t to char.
std::string Code(const std::array<std::uint8_t, 2>& code) {
    return std::string{static_cast<char>(code[0]), static_cast<char>(code[1])};
}

// Builds expected samples with the library's own conversion, so the tests can name a pair in code
// order. The result has no room for a terminator, hence the explicit length of two.
std::string TextOrder(unsigned char first, unsigned char second) {
    const char code[2] = {static_cast<char>(first), static_cast<char>(second)};
    char text[2] = {};
    CodeToTextOrder(text, code);
    return std::string(text, 2);
}

class CodeChoiceTest : public ::testing::Test {
protected:
    FakeDialogDriver m_driver;
    CZOLTDoc m_doc;
};

TEST_F(CodeChoiceTest, EveryDecorationStoresItsCodeByClickAndByEnter) {
    for (int i = 0; i < kDecorationRows; ++i) {
        // This row opens a second dialog, which the single script queued below would not answer.
        // It has a test of its own.
        if (i == kDecorationHollowColorRow) {
            continue;
        }
        const DecorationRow& row = theDecorationTable[static_cast<std::size_t>(i)];
        for (bool byEnter : {false, true}) {
            // A fresh dialog for each pass, so a code stored by the click cannot satisfy the check
            // made for Enter.
            CDecorationDlg dialog(m_doc);
            m_driver.Queue([&](FakeDialogView& view) {
                if (byEnter) {
                    view.Focus(row.id);
                    view.Key(VK_RETURN);
                } else {
                    view.Click(row.id);
                }
            });
            EXPECT_EQ(dialog.DoModal(), IDOK) << row.id;
            EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar) << row.id;
            EXPECT_EQ(Bytes(dialog.BuiltCode()), Code(row.code)) << row.id;
        }
    }
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(CodeChoiceTest, TheHollowInsideRowStoresTheChosenHollowColour) {
    const int id = theDecorationTable[kDecorationHollowColorRow].id;
    CDecorationDlg dialog(m_doc);
    m_driver.Queue([&](FakeDialogView& view) {
        // Queued from inside the running script because the colour dialog opens within the Click
        // below, which returns only when that inner dialog has closed. The next script must
        // therefore wait until this one is used up.
        m_driver.Queue([](FakeDialogView& colors) {
            EXPECT_EQ(colors.GetDialog().Desc().resourceId, IDD_CODE_COLOR);
            colors.Key(VK_ESCAPE);
        });
        view.Click(id);  // the colour choice cancelled: the decoration picker stays
        EXPECT_FALSE(view.HasEnded());
        // Offset 5 from the first colour button becomes the second byte, 0x80 + 5 = 0x85. This
        // choice ends the colour dialog and the picker together.
        m_driver.Queue([](FakeDialogView& colors) { colors.Click(IDC_CODE_COLOR_FIRST + 5); });
        view.Click(id);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar);
    EXPECT_EQ(Bytes(dialog.BuiltCode()), "\x84\x85");
}

TEST_F(CodeChoiceTest, EveryUnderlineStoresItsCode) {
    for (const UnderlineRow& row : theUnderlineCodes) {
        CUnderlineDlg dialog(m_doc);
        m_driver.Queue([&](FakeDialogView& view) { view.Click(row.id); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(Bytes(dialog.BuiltCode()), Code(row.code)) << row.id;
    }
    CUnderlineDlg dialog(m_doc);
    m_driver.Queue([](FakeDialogView& view) {
        view.Focus(IDCANCEL);
        view.GetDialog().OnOK();  // Enter on no code button stores nothing
        EXPECT_FALSE(view.HasEnded());
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Zero flags mean that no code was built, which is how a cancelled picker differs from one
    // that stored something.
    EXPECT_EQ(dialog.BuiltCode().flags, 0u);
}

TEST_F(CodeChoiceTest, AHotButtonShowsItsSample) {
    // Both expected samples below contain this pair: right before the decoded text for a
    // decoration, and after the underline's own pair for an underline.
    const std::string size = TextOrder(0x92, 0x84);
    CDecorationDlg decorations(m_doc);
    m_driver.Queue([&](FakeDialogView& view) {
        const DecorationRow& top = theDecorationTable[17];  // 上齐
        view.MoveMouse(top.id, {5, 5});
        view.MoveMouse(top.id, {6, 5});
        // A bitmap id of -1 means the sample is drawn from its text lines instead of a picture.
        EXPECT_EQ(decorations.m_sample.m_bitmapId, -1);
        EXPECT_EQ(decorations.m_sample.m_sample[0], size + DecodeDecorationSample(top.sample));
        // The mouse goes straight from one button to the other with no leave between, so the
        // picture has to replace the text sample by itself.
        view.MoveMouse(theDecorationTable[24].id, {5, 5});  // 开线表格
        view.MoveMouse(theDecorationTable[24].id, {6, 5});
        EXPECT_EQ(decorations.m_sample.m_bitmapId, IDB_OPEN_TABLE);
        // Leaving the button has to clear both forms of the sample, the picture id and the text.
        view.LeaveMouse(theDecorationTable[24].id);
        EXPECT_EQ(decorations.m_sample.m_bitmapId, -1);
        EXPECT_TRUE(decorations.m_sample.m_sample[0].empty());
        view.Key(VK_ESCAPE);
    });
    decorations.DoModal();

    CUnderlineDlg underlines(m_doc);
    m_driver.Queue([&](FakeDialogView& view) {
        // A button takes no notice of the first move over it (the one its own drawing may cause).
        view.MoveMouse(theUnderlineCodes[7].id, {5, 5});  // 波纹下线
        view.MoveMouse(theUnderlineCodes[7].id, {6, 5});
        EXPECT_EQ(underlines.m_sample.m_sample[0],
                  TextOrder(0x94, 0x98) + size + "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        view.Key(VK_ESCAPE);
    });
    underlines.DoModal();
}

}  // namespace
