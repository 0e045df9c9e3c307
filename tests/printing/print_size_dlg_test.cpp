// The shape and size dialogs: the size code of every button in every shape, checked against the code text
// table's millimetre rows; choosing through both dialogs by click and by Enter, the retired shapes, Cancel
// going back one dialog, and the hot button's sample.

#include "printing/print_size_dlg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "printing/code_text_table.h"
#include "printing/print_code_builders.h"

namespace {

using Code = std::array<std::uint8_t, 2>;

// Formats a two-byte code for comparison and failure messages, high digit first with a space
// between the bytes: {0x92, 0x80} becomes "92 80".
std::string Hex(Code code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[code[0] >> 4], kDigits[code[0] & 15], ' ', kDigits[code[1] >> 4], kDigits[code[1] & 15]};
}

// The standard codes of the 32 buttons, in the buttons' order.
constexpr std::array<Code, kPrintSizeButtons> kStandard = {{
    {0x92, 0x81}, {0x92, 0x83}, {0x92, 0x85}, {0x92, 0x87}, {0x92, 0x80}, {0x92, 0x82}, {0x92, 0x84},
    {0x92, 0x86}, {0x92, 0x88}, {0x92, 0x8A}, {0x92, 0x8C}, {0x92, 0x8E}, {0x92, 0x89}, {0x92, 0x8B},
    {0x92, 0x8D}, {0x92, 0x8F}, {0x82, 0xE0}, {0x82, 0xE1}, {0x82, 0xE2}, {0x82, 0xE3}, {0x82, 0xE4},
    {0x82, 0xE5}, {0x82, 0xE6}, {0x82, 0xE7}, {0x82, 0xE8}, {0x82, 0xE9}, {0x82, 0xEA}, {0x82, 0xEB},
    {0x82, 0xEC}, {0x82, 0xED}, {0x82, 0xEE}, {0x82, 0xEF},
}};

// Walks the shapes and, within them, the buttons in the order of kStandard, so the index i ties a
// button to its standard code. The numbered sizes are checked by arithmetic on the second byte,
// the millimetre sizes through the label of the row their code finds in the code text table.
TEST(PrintSizeCodes, EveryButtonInEveryShape) {
    // Shape prefixes of the code text table's millimetre rows: 标, 长, 扁, 加长, 加宽.
    const char* const prefixes[] = {"\xB1\xEA", "\xB3\xA4", "\xB1\xE2", "\xBC\xD3\xB3\xA4",
                                    "\xBC\xD3\xBF\xED"};
    // Added to the second byte of a numbered size's standard code, indexed by shape. The standard
    // bytes run from 0x80 to 0x8F, so the steps give 0x80-0xAF and 0xC0-0xDF. A step of 0x30 would
    // land in 0xB0-0xBF, the range the check below excludes.
    constexpr std::array<int, kPrintShapeCount> kNumberedAdd = {0x00, 0x10, 0x20, 0x40, 0x50};
    std::set<std::string> all;
    for (int shape = 0; shape < kPrintShapeCount; ++shape) {
        for (std::size_t i = 0; i < thePrintSizeButtons.size(); ++i) {
            const PrintSizeButton& button = thePrintSizeButtons[i];
            const Code code = PrintSizeButtonCode(shape, button.id);
            all.insert(Hex(code));
            const std::string caption = button.caption;
            // The first byte of the standard code tells the two kinds apart: 0x92 for the sixteen
            // numbered sizes, 0x82 for the sixteen millimetre sizes, whose captions contain the
            // "mm" searched for further down.
            if (kStandard[i][0] == 0x92) {
                EXPECT_EQ(Hex(code),
                          Hex({0x92, static_cast<std::uint8_t>(kStandard[i][1] + kNumberedAdd[shape])}))
                    << caption << " shape " << shape;
                EXPECT_FALSE(code[1] >= 0xB0 && code[1] <= 0xBF) << caption;
                continue;
            }
            // A millimetre size names its row: the shape's prefix, the height of the caption and "mm".
            const std::string height = caption.substr(3, caption.find("mm") - 3);
            const int row = CodeTextRow(code[0], code[1]);
            // Must stop the test on failure, because the row goes straight into CodeTextLabel on
            // the next line.
            ASSERT_GE(row, 0) << caption << " shape " << shape;
            EXPECT_EQ(CodeTextLabel(row), std::string(prefixes[shape]) + height + "mm") << caption;
            // kStandard holds the codes of shape 0 alone, so the millimetre codes of the other
            // shapes are checked through their row's label and not byte for byte.
            if (shape == 0) {
                EXPECT_EQ(Hex(code), Hex(kStandard[i])) << caption;
            }
        }
    }
    // Five shapes times 32 buttons. The set drops duplicates, so two combinations sharing a code
    // would make it smaller than 160.
    EXPECT_EQ(all.size(), 160U);
    // Literal results that don't depend on the two tables above. For instance id 1065 has the
    // standard byte 0x8F, and widened it becomes 0x8F + 0x50 = 0xDF.
    const struct {
        int shape;
        int id;
        const char* code;
    } examples[] = {
        {0, 1050, "92 80"},  // 0号
        {4, 1065, "92 DF"},  // 小7号 widened
        {3, 1050, "92 C0"},  // 0号 lengthened
        {2, 27, "83 A7"},    // 35mm flat
        {1, 1066, "83 80"},  // 14mm tall
        {4, 35, "83 EF"},    // 100mm widened
    };
    for (const auto& e : examples) {
        EXPECT_EQ(Hex(PrintSizeButtonCode(e.shape, e.id)), e.code) << e.id;
    }
    // An id without a size code answers two zero bytes.
    EXPECT_EQ(Hex(PrintSizeButtonCode(0, 1075)), "00 00");
}

// Gives each test its own dialog driver and document. Scripts queued on the driver are taken in
// the order in which dialogs open, so a test that goes through both dialogs queues the shape
// dialog's script first.
class PrintSizeDlgTest : public ::testing::Test {
protected:
    // Copies exactly the stated length, so a code of the wrong size fails the comparison even if
    // its first bytes agree.
    static std::string Result(const PrintCodeResult& code) {
        return std::string(code.bytes.data(), static_cast<std::size_t>(code.length));
    }

    FakeDialogDriver m_driver;
    CZOLTDoc m_doc;
};

TEST_F(PrintSizeDlgTest, AShapeAndASizeMakeTheCode) {
    struct Case {
        int shape;
        const char* title;
        int size;
        bool byEnter;
        const char* code;
    };
    const Case cases[] = {
        {IDC_SHAPE_STANDARD,
         "\xB1\xEA\xD7\xBC\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB"
         "\xB0\xBF\xF2",
         1050, false, "\x92\x80"},
        {IDC_SHAPE_WIDENED,
         "\xBC\xD3\xBF\xED\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB"
         "\xB0\xBF\xF2",
         1065, true, "\x92\xDF"},
        {IDC_SHAPE_FLAT,
         "\xB1\xE2\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2", 27, true,
         "\x83\xA7"},
    };
    for (const Case& c : cases) {
        CPrintShapeDlg shape(m_doc);
        // The click on a shape opens the size dialog from within the shape dialog. Both scripts
        // have to be queued before DoModal, which doesn't return until the nested dialog has ended
        // too.
        m_driver.Queue([&](FakeDialogView& view) { view.Click(c.shape); });
        m_driver.Queue([&](FakeDialogView& view) {
            // The title shows that the chosen shape reached the size dialog, before any code is
            // built.
            EXPECT_EQ(view.GetDialog().GetWindowText(), c.title);
            if (c.byEnter) {
                // Enter chooses the button that has the focus, so the focus has to be moved to the
                // size first.
                view.Focus(c.size);
                view.Key(VK_RETURN);
            } else {
                view.Click(c.size);
            }
        });
        EXPECT_EQ(shape.DoModal(), IDOK);
        // Choosing a size ends both dialogs, and the finished code is read from the outer one.
        EXPECT_EQ(shape.BuiltCode().flags, kPrintCodeChar);
        EXPECT_EQ(Result(shape.BuiltCode()), c.code);
    }
    // The driver's list grows over the whole loop: three cases, with the shape dialog 142 followed
    // by the size dialog 143 in each.
    EXPECT_EQ(m_driver.Shown(), (std::vector<int>{142, 143, 142, 143, 142, 143}));
}

TEST_F(PrintSizeDlgTest, TheRetiredShapesAreDisabledAndCancelGoesBackOneDialog) {
    CPrintShapeDlg shape(m_doc);
    EXPECT_EQ(shape.Desc().caption,
              std::string("\xB4\xF2\xD3\xA1\xD7\xD6\xD0\xCD\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2"));
    m_driver.Queue([](FakeDialogView& view) {
        for (const int id : {IDC_SHAPE_CUSTOM, IDC_SHAPE_HUGE, IDC_SHAPE_UNIFORM}) {
            EXPECT_FALSE(view.GetDialog().IsItemEnabled(id)) << id;
            // The tip text is a member of CFlatButton, so the control has to be cast down. A
            // failing ASSERT here leaves the script and not the whole test.
            auto* button = dynamic_cast<CFlatButton*>(view.GetDialog().GetControl(id));
            ASSERT_NE(button, nullptr);
            ASSERT_NE(button->m_tipText, nullptr);
            EXPECT_STREQ(button->m_tipText,
                         "\xB8\xC3\xD7\xD6\xD0\xCD\xD2\xD1\xCD\xA3\xD6\xB9\xCA\xB9\xD3\xC3");
            view.Click(id);
            EXPECT_FALSE(view.HasEnded());
        }
        EXPECT_FALSE(view.GetDialog().HasItem(1075));  // no sample of its own
        // Runs the entire size dialog, with the second queued script, before it returns. The check
        // after it therefore sees the shape dialog once the nested one has been cancelled, and
        // Escape then closes the shape dialog itself.
        view.Click(IDC_SHAPE_TALL);
        EXPECT_FALSE(view.HasEnded());  // the size dialog was cancelled
        view.Key(VK_ESCAPE);
    });
    m_driver.Queue([](FakeDialogView& view) { view.Key(VK_ESCAPE); });
    EXPECT_EQ(shape.DoModal(), IDCANCEL);
    // Backing out of both dialogs leaves the result empty, with neither bytes nor flags.
    EXPECT_EQ(shape.BuiltCode().length, 0);
    EXPECT_EQ(shape.BuiltCode().flags, 0U);
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

// A button becomes hot by getting the focus or by the mouse moving over it, and the sample line
// then starts with that button's code in the dialog's shape.
TEST_F(PrintSizeDlgTest, AHotSizeButtonShowsItsCodeAtWork) {
    // The shape is given twice, for the title and for the codes, and the two have to agree. Shape
    // 1 adds 0x10 to a numbered size, so 92 84 becomes 92 94.
    CPrintSizeDlg size(PrintSizeTitle(1), m_doc, 1);
    m_driver.Queue([&](FakeDialogView& view) {
        view.Focus(1052);  // 2号 tall: 92 94
        EXPECT_EQ(size.SampleLine(), CodeInTextOrder({0x92, 0x94}) + "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD");
        view.MoveMouse(1053, {4, 4});
        view.MoveMouse(1053, {5, 4});  // 3号 tall: 92 96
        EXPECT_EQ(size.SampleLine().substr(0, 2), CodeInTextOrder({0x92, 0x96}));
        view.LeaveMouse(1053);
        // Leaving the hovered button empties the line; it doesn't return to the sample of 1052,
        // which was focused before.
        EXPECT_EQ(size.SampleLine(), "");
        view.Focus(35);  // 100mm tall: 83 8F
        EXPECT_EQ(size.SampleLine().substr(0, 2), CodeInTextOrder({0x83, 0x8F}));
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(size.DoModal(), IDCANCEL);
}

}  // namespace
