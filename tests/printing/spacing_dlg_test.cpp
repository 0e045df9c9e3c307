// The numeric value dialog: each mode's title, prompt and starting value, the codes of typed numbers with
// their clamping at OK, the spin stepping without a range, Cancel, and the samples.

#include "printing/spacing_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/print_code_builders.h"

namespace {

// Writes a byte string as hex pairs with single spaces between them, and an empty string as an
// empty one. Both expected and actual values can pass through it, so failures show readable codes.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Bytes from 0x80 up may be negative as plain char, and shifting them would then give an
        // index outside kDigits.
        const auto b = static_cast<unsigned char>(c);
        out += out.empty() ? "" : " ";
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Each test gets a fresh driver and document, and a dialog is created per case with the mode it is
// to run in.
class SpacingDlgTest : public ::testing::Test {
protected:
    // Takes the length from the result, so missing or surplus bytes show up in the hex text.
    static std::string Result(const PrintCodeResult& code) {
        return Hex(std::string(code.bytes.data(), static_cast<std::size_t>(code.length)));
    }

    FakeDialogDriver m_driver;
    CZOLTDoc m_doc;
};

TEST_F(SpacingDlgTest, EachModeOpensWithItsTitlePromptAndStartingValue) {
    struct Case {
        int mode;
        const char* title;
        const char* prompt;
        const char* start;
    };
    const Case cases[] = {
        {kSpacingLines, "\xD0\xD0\xBC\xE4\xBE\xE0\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC9\xE8\xB6\xA8\xD0\xD0\xBC\xE4\xBE\xE0\xCE\xAA n \xB5\xE3 (-63-127):", "4"},
        {kSpacingCharacters, "\xD7\xD6\xBC\xE4\xBE\xE0\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC9\xE8\xB6\xA8\xD7\xD6\xB7\xFB n \xB5\xE3\xBC\xE4\xBE\xE0 (-63-64):", "0"},
        {kSpacingRaise, "\xD7\xD6\xB7\xFB\xC9\xFD\xB8\xDF\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC9\xE8\xB6\xA8\xD7\xD6\xB7\xFB\xC9\xFD\xB8\xDF n \xB5\xE3 (-63-64):", "0"},
        {kSpacingBackStep, "\xD7\xD6\xB7\xFB\xBA\xF3\xCD\xCB\xC9\xE8\xB6\xA8\xB6\xD4\xBB\xB0\xBF\xF2",
         "\xC9\xE8\xB6\xA8\xD7\xD6\xB7\xFB\xBA\xF3\xCD\xCB n \xB8\xF6\xB0\xEB\xBD\xC7\xD7\xD6 (0-127):", "0"},
    };
    for (const Case& c : cases) {
        CSpacingDlg dialog(m_doc, c.mode);
        m_driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(d.GetWindowText(), c.title);
            EXPECT_EQ(d.GetDlgItemText(IDC_SPACING_PROMPT), c.prompt);
            EXPECT_EQ(d.GetDlgItemText(IDC_SPACING_VALUE), c.start);
            EXPECT_EQ(d.GetFocusId(), IDC_SPACING_VALUE);
            // The whole starting value is selected, so typing replaces it; for "4" the selection
            // runs from 0 to 1.
            EXPECT_EQ(d.GetSel(IDC_SPACING_VALUE),
                      std::make_pair(0, static_cast<int>(std::string(c.start).size())));
            view.Click(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.BuiltCode().length, 0) << "Cancel stores nothing";
        EXPECT_EQ(dialog.BuiltCode().flags, 0U);
    }
}

// Typed text is turned into a number, held to the mode's range and encoded when Enter ends the
// dialog. The clamped value is what goes into the code, so a number out of range gives the same
// code as the nearest limit.
TEST_F(SpacingDlgTest, TheNumberIsClampedToTheModesRangeAtOk) {
    struct Case {
        int mode;
        const char* typed;
        const char* code;
    };
    // Line spacing has two codes: n from 0 up gives 9B with 0x80 + n, and a negative n gives 88
    // with 0x7F - n, so -63 ends in BE. Character spacing and raising add n to 0xBF, so 12 gives
    // CB; the back step adds it to 0x80. Text without a number counts as 0, leading blanks and
    // trailing letters are skipped, and a number too large for an int still ends at the upper
    // limit.
    const Case cases[] = {
        {kSpacingLines, "0", "9B 80"},
        {kSpacingLines, "-1", "88 80"},
        {kSpacingLines, "-63", "88 BE"},
        {kSpacingLines, "-64", "88 BE"},
        {kSpacingLines, "200", "9B FF"},
        {kSpacingLines, "127", "9B FF"},
        {kSpacingCharacters, "0", "99 BF"},
        {kSpacingCharacters, "-63", "99 80"},
        {kSpacingCharacters, "99", "99 FF"},
        {kSpacingCharacters, "abc", "99 BF"},
        {kSpacingRaise, "-100", "98 80"},
        {kSpacingRaise, " 12xy", "98 CB"},
        {kSpacingBackStep, "-5", "97 80"},
        {kSpacingBackStep, "127", "97 FF"},
        {kSpacingBackStep, "99999999999", "97 FF"},
    };
    for (const Case& c : cases) {
        CSpacingDlg dialog(m_doc, c.mode);
        m_driver.Queue([&](FakeDialogView& view) {
            view.Type(IDC_SPACING_VALUE, c.typed);
            view.Key(VK_RETURN);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.BuiltCode().flags, kPrintCodeChar);
        EXPECT_EQ(Result(dialog.BuiltCode()), c.code) << c.mode << " " << c.typed;
    }
}

// The spin changes the number in the field freely, and the range of the mode is applied at OK. The
// value may therefore pass through -1 and 128 although the back step allows 0 to 127.
TEST_F(SpacingDlgTest, TheSpinStepsByOneWithoutARange) {
    CSpacingDlg dialog(m_doc, kSpacingBackStep);
    m_driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Spin(IDC_SPACING_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPACING_VALUE), "1");
        view.Spin(IDC_SPACING_SPIN, -1);
        view.Spin(IDC_SPACING_SPIN, -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPACING_VALUE), "-1");  // no range while spinning
        EXPECT_EQ(d.GetSel(IDC_SPACING_VALUE), std::make_pair(0, 2));
        // At the largest int, a step up leaves the value as it is instead of overflowing.
        view.Type(IDC_SPACING_VALUE, "2147483647");
        view.Spin(IDC_SPACING_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPACING_VALUE), "2147483647");
        view.Type(IDC_SPACING_VALUE, "127");
        view.Spin(IDC_SPACING_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_SPACING_VALUE), "128");
        view.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The 128 left in the field is held to 127 here, and 0x80 + 127 is FF.
    EXPECT_EQ(Result(dialog.BuiltCode()), "97 FF");
}

// The sample is rebuilt while a number is typed, without OK, and uses the same codes as the
// result.
TEST_F(SpacingDlgTest, TheSampleShowsTheCodeAtWork) {
    const std::string size = CodeInTextOrder({0x92, 0x84});
    // The first four bytes are the letters and the rest are two-byte characters, so substr(4)
    // below splits the text between them.
    const std::string text = "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD";
    struct Case {
        int mode;
        const char* typed;
        std::string first;
        std::string second;
    };
    // Line spacing needs two lines to show a distance, so it fills both strings; the other modes
    // leave the second empty. The bytes follow the result's arithmetic: -2 gives 0xBF - 2 = BD and
    // 3 gives C2. The typed 200 shows as 97 FF, so the sample applies the range as well.
    const Case cases[] = {
        {kSpacingLines, "5", CodeInTextOrder({0x9B, 0x85}) + size + "1." + text,
         CodeInTextOrder({0x9B, 0x85}) + size + "2." + text},
        {kSpacingCharacters, "-2", CodeInTextOrder({0x99, 0xBD}) + size + text, ""},
        // The letters stand normally, the characters raised (or moved back) and in 深青.
        {kSpacingRaise, "3",
         size + "ZOLT" + CodeInTextOrder({0x98, 0xC2}) + CodeInTextOrder({0x81, 0x83}) + text.substr(4), ""},
        {kSpacingBackStep, "200",
         size + "ZOLT" + CodeInTextOrder({0x97, 0xFF}) + CodeInTextOrder({0x81, 0x83}) + text.substr(4), ""},
    };
    for (const Case& c : cases) {
        CSpacingDlg dialog(m_doc, c.mode);
        m_driver.Queue([&](FakeDialogView& view) {
            view.Type(IDC_SPACING_VALUE, c.typed);
            EXPECT_EQ(Hex(dialog.Sample().m_sample[0]), Hex(c.first)) << c.mode;
            EXPECT_EQ(Hex(dialog.Sample().m_sample[1]), Hex(c.second)) << c.mode;
            view.Key(VK_ESCAPE);
        });
        dialog.DoModal();
    }
    // The starting value's sample is there when the dialog opens.
    CSpacingDlg lines(m_doc, kSpacingLines);
    m_driver.Queue([&](FakeDialogView& view) {
        // Nothing is typed here. The starting value 4 gives 0x80 + 4 = 84, and the first two bytes
        // are that code.
        EXPECT_EQ(lines.Sample().m_sample[0].substr(0, 2), CodeInTextOrder({0x9B, 0x84}));
        view.Key(VK_ESCAPE);
    });
    lines.DoModal();
}

}  // namespace
