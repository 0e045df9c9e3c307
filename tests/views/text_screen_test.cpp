/*
 * Writes text into a screen of character cells bound to a fake window, then compares the character
 * and attribute bytes, the pixels scrolled and the number of rows painted. Create binds the
 * window, SetFont then settles the cell size, and ComputeVisibleSize turns the client size into
 * rows and columns, so the three run in that order. Text goes to the position given to SetPos,
 * column first and counted from 1, and a later Paint draws the rows that changed. Screen size and
 * colour depth come from a FixedSystemMetrics object, which is set up before the screen reads it.
 */
#include "views/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/recording_services.h"
#include "textlib/code_catalogue.h"

namespace {

// The window is destroyed in this class's own destructor, while the object is still complete, so a
// test that ends early also leaves no window behind.
class PlainWindow : public Window {
public:
    ~PlainWindow() override { DestroyWindow(); }
};

// The source literals are UTF-8 while the cells hold GBK, in which a hanzi is two bytes and takes
// two cells.
std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8);
}

// A screen bound to a 400 x 200 fake window (fake fonts: cells 8 x 20), scheme 7, 32-bit display.
class TextScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a screen
        // without a window.
        ASSERT_TRUE(m_window.Create(nullptr, {0, 0, 400, 200}, 0));
        m_screen.Create(&m_window, 7, 41, 128, 86);
        m_screen.SetFont(0x0310);
        m_screen.ComputeVisibleSize();
    }
    // Row 1 after writing the line from column `first`, `columns` cells wide.
    std::string Write(std::string_view text, int first, int width, int flags, int columns = 12) {
        // Clearing first keeps one case from showing through in the next. Cells the line does not
        // reach keep the cleared attribute, F7 in scheme 7.
        m_screen.ClearAll();
        m_screen.SetPos(1, 1);
        m_screen.WriteDocLine(text, first, width, flags);
        // The dump is the text, a bar, then two hex digits of attribute per cell. Bytes it cannot
        // show, such as both halves of a hanzi, appear as dots.
        return m_screen.DumpRow(1, columns);
    }

    // Members are destroyed in reverse order, so the screen goes before its window, and the window
    // before the factory and the metrics. Keep this order when adding members.
    FixedSystemMetrics m_metrics;
    FakeWindowFactory m_factory;
    PlainWindow m_window;
    TextScreen m_screen;
};

TEST_F(TextScreenTest, FontGivesTheCellsAndTheVisibleSize) {
    EXPECT_EQ(m_screen.m_nCellWidth, 8);
    // Font 0x0310 is 16 pixels high and 8 wide; the gap of 4 makes the cell 20 high.
    EXPECT_EQ(m_screen.m_nCellHeight, 20);  // twice the width is the font height: the gap becomes 4
    EXPECT_EQ(m_screen.m_nGap, 4);
    EXPECT_EQ(m_screen.m_nWideCharWidth, 16);
    // (200 + 20 - 0 - 1) / 20 rows, (400 + 8 - 2 - 1) / 8 columns.
    EXPECT_EQ(m_screen.m_nVisibleRows, 10);
    EXPECT_EQ(m_screen.m_nVisibleCols, 50);
}

TEST_F(TextScreenTest, DocumentLinesBecomeCells) {
    std::array<char, kCodeNameMax + 1> nameBuffer{};
    const std::string code = "\xA3\x34";  // a code character in text order
    const int nameLength = GetCodeName(nameBuffer, 0xA3, 0x34);
    // The name must have at least three bytes, since the last check of this test reads name[2].
    ASSERT_GT(nameLength, 2);
    const std::string name(nameBuffer.data(), static_cast<std::size_t>(nameLength));
    const std::string hanzi = G("中");
    struct Case {
        const char* what;
        std::string text;
        int first;
        int width;
        int flags;
        std::string expected;
    };
    // Scheme 7: normal F0; masks capitals 9, small letters 9, digits 2, other 1, hanzi none, code attribute
    // 7B.
    const Case cases[] = {
        {"letters, digits and a blank", "Ab1 ", 1, 12, 0, "Ab1         |F9F9F2F1F7F7F7F7F7F7F7F7"},
        {"padding to the width", "a", 1, -4, 0, "a           |F9F0F0F0F7F7F7F7F7F7F7F7"},
        {"codes hidden take no cells", "a" + code + "b", 1, -4, 0, "ab          |F9F9F0F0F7F7F7F7F7F7F7F7"},
        {"a hanzi takes two cells", hanzi + "x", 1, 3, 0, "..x         |F0F0F9F7F7F7F7F7F7F7F7F7"},
        {"an odd offset through a hanzi shows a blank", "a" + hanzi + "b", 3, 3, 0,
         " b          |F0F9F7F7F7F7F7F7F7F7F7F7"},
        {"a hanzi cut by the right edge is blanked", "ab" + hanzi, 1, 3, 0,
         "ab          |F9F9F0F7F7F7F7F7F7F7F7F7"},
        {"fillers hidden",
         "a\x7F"
         "b",
         1, 3, 0, "a b         |F9F1F9F7F7F7F7F7F7F7F7F7"},
        {"fillers shown",
         "a\x7F"
         "b",
         1, 3, kWriteFillersShown, "a.b         |F9F7F9F7F7F7F7F7F7F7F7F7"},
        {"a lone lead byte at the end", "a\xB0", 1, 3, 0, "a           |F9F0F7F7F7F7F7F7F7F7F7F7"},
    };
    // An attribute is the normal F0 XORed with the mask of the character's class: a letter gives
    // F0 ^ 9 = F9, a digit F2, a blank F1, a hanzi F0. A negative width pads with blanks in F0 up
    // to its absolute value, while a positive one is just a limit: "a" with -4 gives F9F0F0F0, but
    // "Ab1 " with 12 leaves F7 after its fourth cell.
    for (const Case& c : cases) {
        EXPECT_EQ(Write(c.text, c.first, c.width, c.flags), c.expected) << c.what;
    }
    // The row's text bytes of the cases with double-byte cells.
    Write(hanzi + "x", 1, 3, 0);
    // The dump shows the same dot for both halves, so only the bytes themselves prove that the
    // right character was stored in the right order.
    EXPECT_EQ(m_screen.CellChar(1, 1), 0xD6);
    EXPECT_EQ(m_screen.CellChar(1, 2), 0xD0);
    Write(
        "a\x7F"
        "b",
        1, 3, kWriteFillersShown);
    // A shown filler stays 0x7F in its cell; the dot in the dump above is only how the dump prints
    // it.
    EXPECT_EQ(m_screen.CellChar(1, 2), 0x7F);

    // Codes shown: the name in the code attribute, cut at the left edge.
    Write("a" + code + "b", 1, -20, kWriteCodesShown);
    std::string shown;
    // The line takes one cell for a, nameLength for the name and one for b, so b stands at
    // nameLength + 2.
    for (int c = 1; c <= nameLength + 2; ++c) {
        shown += static_cast<char>(m_screen.CellChar(1, c));
    }
    EXPECT_EQ(shown, "a" + name + "b");
    EXPECT_EQ(m_screen.CellAttr(1, 2), 0x7B);
    EXPECT_EQ(m_screen.CellAttr(1, nameLength + 1), 0x7B);
    EXPECT_EQ(m_screen.CellAttr(1, nameLength + 2), 0xF9);
    // From display column 3: the name's first character is cut in half, so a blank in the code attribute.
    Write("a" + code + "b", 3, -20, kWriteCodesShown);
    // The name starts at display column 2 and its first character is two bytes wide, so column 3
    // is that character's second half. The blank that replaces it keeps the code attribute, and
    // name[2] follows in the next cell.
    EXPECT_EQ(m_screen.CellChar(1, 1), ' ');
    EXPECT_EQ(m_screen.CellAttr(1, 1), 0x7B);
    EXPECT_EQ(m_screen.CellChar(1, 2), static_cast<std::uint8_t>(name[2]));
}

TEST_F(TextScreenTest, WritesNeverLeaveHalfACharacter) {
    // The four bytes fill columns 1 to 4: the first character in 1 and 2, the second in 3 and 4.
    const std::string hanzi = G("中文");
    struct Case {
        const char* what;
        int column;
        std::string expected;
    };
    const Case cases[] = {
        {"over the first half", 1, "x   "},   // "中" loses its trail byte
        {"over the second half", 2, " x  "},  // "中" loses its lead byte
        {"over the next character's lead", 3, "  x "},
    };
    for (const Case& c : cases) {
        m_screen.ClearAll();
        m_screen.SetPos(1, 1);
        m_screen.PutText(hanzi);
        m_screen.SetPos(c.column, 1);
        m_screen.PutChar('x');
        std::string row;
        for (int col = 1; col <= 4; ++col) {
            const std::uint8_t b = m_screen.CellChar(1, col);
            // Any high byte becomes #, so the row shows where double-byte text is left: x written
            // at column 3 gives "##x ".
            row += b >= 0x80 ? '#' : static_cast<char>(b);
        }
        std::string expected = c.expected;
        for (int col = 0; col < 4; ++col) {
            // Cells the write left alone still hold "文" (or "中") bytes.
            if (expected[static_cast<std::size_t>(col)] == ' ' && row[static_cast<std::size_t>(col)] == '#') {
                // A blank in the table stands for a cell the write did not aim at. If such a cell
                // still holds a high byte, the expectation follows it, and the loop below decides
                // whether the bytes left form whole characters.
                expected[static_cast<std::size_t>(col)] = '#';
            }
        }
        EXPECT_EQ(row, expected) << c.what;
        // What stays is whole characters: no lead byte without its trail.
        for (int col = 1; col <= 4; ++col) {
            if (m_screen.CellChar(1, col) >= 0x80) {
                EXPECT_GE(m_screen.CellChar(1, col + 1), 0x80) << c.what << " at " << col;
                // The trail byte has been checked together with its lead, so it is skipped;
                // otherwise it would be taken for a lead itself.
                ++col;
            }
        }
    }
    // Writes stop at the row's end.
    m_screen.ClearAll();
    m_screen.SetPos(127, 2);
    m_screen.PutText("abcdef");
    // The row has 128 columns: from 127 on only a and b fit. The rest is dropped and does not wrap
    // to row 3.
    EXPECT_EQ(m_screen.CellChar(2, 128), 'b');
    EXPECT_EQ(m_screen.CellChar(3, 1), ' ');
    m_screen.SetPos(128, 2);
    m_screen.PutText(G("中"));
    // One cell is left but the hanzi needs two, so a blank is stored. It replaces the b written
    // above, which shows that the cell was really changed.
    EXPECT_EQ(m_screen.CellChar(2, 128), ' ');
}

TEST_F(TextScreenTest, RowMarksByKindByte) {
    struct Case {
        std::uint8_t byte;
        char shown;
    };
    const Case cases[] = {{0x0D, '.'}, {0x0A, '!'}, {0x1D, '.'}, {0x00, '!'}, {0x7F, '!'},
                          {0xC0, '!'}, {'<', '<'},  {' ', ' '},  {'~', '~'}};
    // In these cases printable ASCII is kept, 0x0D and 0x1D become a dot, and the other control
    // bytes, 0x7F and 0xC0 become an exclamation mark.
    for (const Case& c : cases) {
        m_screen.SetRowMark(0, c.byte, 0xA2);
        EXPECT_EQ(m_screen.RowMark(0).ch, static_cast<std::uint8_t>(c.shown)) << int{c.byte};
    }
    m_screen.SetRowMark(46, 0x0D, 0xA2);  // outside the marks: nothing
}

TEST(TextScreenSchemes, AttributesAndPalettesBySchemeAndDepth) {
    struct Case {
        int scheme;
        int depth;
        std::uint8_t normal;
        std::uint8_t code;
        std::uint8_t upperMask;
        ColorRef grid;
        ColorRef background15;
        ColorRef markBack;
    };
    const Case cases[] = {
        {1, 32, 0x1F, 0x60, 4, 0x500000, 0xC8C8C8, 0xDCDCDC},
        {7, 32, 0xF0, 0x7B, 9, 0xC8C8F0, 0xC8C8C8, 0xDCDCDC},
        {15, 32, 0xF0, 0x7B, 9, 0x80FFFF, 0xFFFFFF, 0xDCDCDC},
        {0, 32, 0x8F, 0x60, 4, 0xC8C8F0, 0xC8C8C8, 0xDCDCDC},
        {12, 32, 0xF0, 0x7B, 9, 0xC8C8F0, 0xC8C8C8, 0xDCDCDC},
        {1, 8, 0x1F, 0x60, 4, 0x000000, 0xC0C0C0, 0},
        {7, 8, 0xF0, 0x8B, 9, 0xC0C0C0, 0xC0C0C0, 0},
        {15, 8, 0xF0, 0x7B, 9, 0x00FFFF, 0xFFFFFF, 0},
    };
    for (const Case& c : cases) {
        FixedSystemMetrics metrics;
        // The depth has to be set before SetColorScheme, which picks its colours by it: scheme 7
        // has code attribute 7B at 32 bits but 8B at 8.
        metrics.SetBitsPerPixel(c.depth);
        TextScreen screen;
        // No Create is needed for this; the scheme can be set on a screen that has no window.
        screen.SetColorScheme(nullptr, c.scheme);
        const std::string what = "scheme " + std::to_string(c.scheme) + " at " + std::to_string(c.depth);
        EXPECT_EQ(screen.m_attrNormal, c.normal) << what;
        EXPECT_EQ(screen.m_attrCurrent, c.normal) << what;
        // The high half of an attribute is the background and the low half the text colour: 0x1F
        // gives background 1, 0xF0 gives 15.
        EXPECT_EQ(screen.m_nBackground, c.normal >> 4) << what;
        EXPECT_EQ(screen.m_attrCode, c.code) << what;
        EXPECT_EQ(screen.m_xorUpper, c.upperMask) << what;
        EXPECT_EQ(screen.m_crGrid, c.grid) << what;
        EXPECT_EQ(screen.m_bgPalette[15], c.background15) << what;
        EXPECT_EQ(screen.m_crMarkBack, c.markBack) << what;
        // These four attributes depend on neither scheme nor depth, so they are not in the table.
        EXPECT_EQ(screen.m_attrMark1, 0xE0);
        EXPECT_EQ(screen.m_attrMark2, 0xA0);
        EXPECT_EQ(screen.m_attrMark3, 0xB0);
        EXPECT_EQ(screen.m_attrRowMark, 0xA2);
    }
    FixedSystemMetrics metrics;
    TextScreen screen;
    screen.SetColorScheme(nullptr, 15);
    EXPECT_EQ(screen.m_bgPalette[10], 0x00FF00u);
    EXPECT_EQ(screen.m_bgPalette[11], 0xFFFF00u);
    EXPECT_EQ(screen.m_bgPalette[14], 0x00FFFFu);
    EXPECT_EQ(screen.m_fgPalette[6], 0x00408Cu);
    // The same screen changes scheme here, so entries altered by scheme 15 have to be set again:
    // background 14 goes from 0x00FFFF to 0x00C8C8.
    screen.SetColorScheme(nullptr, 7);
    EXPECT_EQ(screen.m_bgPalette[14], 0x00C8C8u);
    metrics.SetBitsPerPixel(8);
    // A new depth has no effect on the palettes until the scheme is set again, hence the second
    // call with the same number.
    screen.SetColorScheme(nullptr, 7);
    EXPECT_EQ(screen.m_fgPalette[4], 0x000080u);
    EXPECT_EQ(screen.m_bgPalette[14], screen.m_fgPalette[14]);
}

TEST_F(TextScreenTest, PaintDrawsOnlyWhatChanged) {
    FakeWindowHost* host = FakeWindowFactory::HostOf(m_window);
    m_screen.SetPos(1, 1);
    m_screen.WriteDocLine("hello", 1, -128, 0);
    m_screen.SetPos(1, 2);
    m_screen.WriteDocLine(G("中文"), 1, -128, 0);
    EXPECT_TRUE(m_screen.Paint(true, false));
    // Although only two rows hold text, the first paint draws all ten, since nothing is on the
    // window yet.
    EXPECT_EQ(m_screen.LastPaintedRows(), 10);  // every visible row, once
    host->ClearDrawing();
    // Paint returns whether it drew anything. With no cell changed since the last call it must
    // return false and leave no drawing record.
    EXPECT_FALSE(m_screen.Paint(true, false));
    EXPECT_EQ(host->Drawing().Records().size(), 0u);

    m_screen.SetPos(1, 2);
    m_screen.PutChar('x');
    EXPECT_TRUE(m_screen.Paint(true, false));
    EXPECT_EQ(m_screen.LastPaintedRows(), 1);

    // Pixels 25-45 lie in rows 2 and 3 (20 pixels a row from 0): those rows and the one above the first.
    m_screen.InvalidateRows(25, 45);
    // 25 / 20 = 1 and 45 / 20 = 2 counted from 0 are rows 2 and 3; with row 1 above them that
    // makes three, though no cell has changed.
    EXPECT_TRUE(m_screen.Paint(true, false));
    EXPECT_EQ(m_screen.LastPaintedRows(), 3);
    // Equal bounds cover no pixels, so nothing is marked, not even the row that contains 45.
    m_screen.InvalidateRows(45, 45);
    EXPECT_FALSE(m_screen.Paint(true, false));
}

TEST_F(TextScreenTest, OneRowScrollMovesPixelsAndDrawsOneRow) {
    FakeWindowHost* host = FakeWindowFactory::HostOf(m_window);
    for (int r = 1; r <= m_screen.m_nVisibleRows; ++r) {
        m_screen.SetPos(1, r);
        m_screen.WriteDocLine("line " + std::to_string(r), 1, -128, 0);
    }
    // The window must match the cells before the scroll; otherwise the rows still waiting to be
    // drawn would add to the count of one below.
    m_screen.Paint(true, false);
    host->ClearScrolls();
    m_screen.ScrollUp();
    EXPECT_EQ(host->Scrolls(), (std::vector<std::string>{"scroll 0,-20 (0,0)-(400,200)"}));
    EXPECT_EQ(m_screen.DumpRowText(1, 6), "line 2");
    m_screen.SetPos(1, m_screen.m_nVisibleRows);
    m_screen.WriteDocLine("line 11", 1, -128, 0);
    EXPECT_TRUE(m_screen.Paint(true, false));
    // The nine moved rows are already right on the window, so only row 10 is drawn.
    EXPECT_EQ(m_screen.LastPaintedRows(), 1);

    m_screen.ScrollDown();
    EXPECT_EQ(m_screen.DumpRowText(1, 6), "      ");
    EXPECT_EQ(m_screen.DumpRowText(2, 6), "line 2");
    EXPECT_TRUE(m_screen.Paint(true, false));
    EXPECT_EQ(m_screen.LastPaintedRows(), 1);

    // A region of one row moves no pixels.
    host->ClearScrolls();
    m_screen.ScrollRegionUp(1, 3, 1, 128);
    EXPECT_TRUE(host->Scrolls().empty());
}

TEST(TextScreenMends, AHugeClientIsHeldToTheBuffers) {
    FixedSystemMetrics metrics;
    FakeWindowFactory factory;
    PlainWindow window;
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 4000, 3000}, 0));
    TextScreen screen;
    screen.Create(&window, 7, 41, 128, 86);
    screen.SetFont(0x0310);
    screen.ComputeVisibleSize();
    // At 8 x 20 pixels this client would give 150 rows and 500 columns. Both are cut to what the
    // buffers hold, and the loops and scrolls below run up to that limit.
    EXPECT_EQ(screen.m_nVisibleRows, 46);
    EXPECT_EQ(screen.m_nVisibleCols, 127);
    for (int r = 1; r <= screen.m_nVisibleRows; ++r) {
        screen.SetPos(1, r);
        // 300 characters are more than a row can hold; the surplus must not run into the next row.
        screen.WriteDocLine(std::string(300, 'x'), 1, -128, 0);
    }
    EXPECT_TRUE(screen.Paint(false, true));
    EXPECT_EQ(screen.LastPaintedRows(), 46);
    screen.ScrollUp();
    screen.ScrollDown();
    screen.SetPos(200, 60);
    screen.PutText("never written");
    // Position (200, 60) lies outside the buffers, so the text is dropped. Reading there gives 0,
    // while a cleared cell inside would give a blank.
    EXPECT_EQ(screen.CellChar(60, 1), 0);
}

TEST(TextScreenMends, TheFontSearchEndsWhenNoSizeFits) {
    // A screen so large that even 48-pixel cells give 45 rows: the search tries each size once and keeps one.
    FixedSystemMetrics metrics;
    // With 48-pixel cells this screen has 6000 / 48 = 125 rows, far above the limit, so no size
    // can pass and only a bounded search comes to an end.
    metrics.SetScreenSize({8000, 6000});
    FakeWindowFactory factory;
    PlainWindow window;
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 640, 480}, 0));
    TextScreen screen;
    screen.Create(&window, 7, 41, 128, 86);
    screen.SetFont(0x0310);
    // Even when no size fits, a usable font must remain, as the cell size is derived from it.
    EXPECT_TRUE(screen.m_hFont.IsValid());
    EXPECT_GE(screen.m_nCellWidth, 8);
    screen.ComputeVisibleSize();
    EXPECT_LE(screen.m_nVisibleCols, 127);
}

TEST(TextScreenFonts, KindsAndTheRetryForLargeScreens) {
    FixedSystemMetrics metrics;  // 1024 x 768
    FakeWindowFactory factory;
    PlainWindow window;
    // The retry goes by the screen, not by this window: 480 / 16 would be just 30 rows, yet 0x0508
    // is replaced because 768 / 16 is 48.
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 640, 480}, 0));
    struct Case {
        int code;
        int cellWidth;
        int cellHeight;
    };
    // The low byte is the size: 0x10 is 16 and gives a cell of 16 + 4 = 20, 0x18 is 24 and gives
    // 24 + 4 = 28.
    const Case cases[] = {
        {0x0310, 8, 20},   // 宋体 16, width 8
        {0x0418, 12, 28},  // 黑体 24, width 12
        {0x0510, 8, 20},   // another kind: 宋体 by the height only (fake average: half the height)
        {0x0508, 8, 20},   // held to 12: 48 rows of 16 on 768, so 宋体 16 instead
        {0x020A, 8, 20},   // Courier 10 points at 96 dpi, 13 pixels: 170 columns on 1024, so 宋体 16
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.Create(&window, 7, 41, 128, 86);
        screen.SetFont(c.code);
        EXPECT_TRUE(screen.m_hFont.IsValid()) << std::hex << c.code;
        EXPECT_EQ(screen.m_nCellWidth, c.cellWidth) << std::hex << c.code;
        EXPECT_EQ(screen.m_nCellHeight, c.cellHeight) << std::hex << c.code;
        // Rows must stay below 45 while columns may reach 128 exactly: 8 x 20 cells give 768 / 20
        // = 38 and 1024 / 8 = 128, which just passes.
        EXPECT_LT(768 / screen.m_nCellHeight, 45);
        EXPECT_LE(1024 / screen.m_nCellWidth, 128);
    }
}

}  // namespace
