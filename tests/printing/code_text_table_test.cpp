// The code text table as the pickers read it (the colour groups built from the named colours, the presets,
// the millimetre blocks, cancel and free rows), and the codes the size and colour builders store.

#include "printing/code_text_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "controls/named_colors.h"
#include "printing/print_code_builders.h"
#include "platform/api/gbk_codec.h"

namespace {

// Checks the code text table row by row against values built from the named colours and from
// literal sizes, then checks that the size and colour builders produce codes agreeing with that
// table. A row is a plain int: the label, command and colour lookups take one, while CodeTextRow
// and CodeTextCode convert between a row and its two code bytes. Table labels are GBK and the
// literals here are UTF-8, so expected Chinese texts pass through Gbk first. Triple and Hex turn
// colours and code bytes into text that can be compared and printed.
std::string Gbk(std::string_view utf8) {
    return Utf8ToGbk(utf8);
}

// Red sits in the low byte of a ColorRef, so shifts of 0, 8 and 16 yield red, green and blue:
// MakeRgb(1, 2, 3) becomes "(1,2,3)".
std::string Triple(ColorRef c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
    return text;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char part[4];
    for (const char b : bytes) {
        // The cast to unsigned char stops a byte such as 0x81 from being sign-extended and printed
        // as FFFFFF81. The empty check leaves the separating space off the first byte only, and
        // part has just enough room for a space, two digits and the terminator.
        std::snprintf(part, sizeof part, out.empty() ? "%02X" : " %02X", static_cast<unsigned char>(b));
        out += part;
    }
    return out;
}

TEST(CodeTextTable, ColourGroupsFollowTheNamedColours) {
    struct Group {
        int base;
        int colours;  // rows with a colour; the row after them cancels, if the group has one
        const char* suffix;
        const char* prefix;
        const char* cancel;
    };
    // A base is the row of the group's first code. Each lead byte from 0x81 covers 128 rows, so
    // 384 is 84 80 and 416 is 84 A0.
    const Group groups[] = {
        {0, 32, "字", "fc(", nullptr},
        {32, 31, "底", "bc(", "取消字底色"},
        {384, 31, "空心", "fo(", "取消增强空心"},
        {416, 31, "表格", "tc(", "取消表格颜色"},
    };
    for (const Group& g : groups) {
        for (int i = 0; i < g.colours; ++i) {
            // The offset within a group is also the index into theNamedColors, so reordering the
            // named colours shifts the meaning of codes in all four groups.
            const NamedColor& named = theNamedColors[static_cast<std::size_t>(i)];
            const int row = g.base + i;
            EXPECT_EQ(CodeTextLabel(row), std::string(named.name) + Gbk(g.suffix)) << row;
            EXPECT_EQ(CodeTextCommand(row), std::string(g.prefix) + Triple(named.color) + ")") << row;
            EXPECT_EQ(CodeTextColor(row), named.color) << row;
        }
        // Groups with 31 colours use their 32nd row to cancel: 32 + 31 = 63 gives "-bc()". The
        // text colour group spends that row on a 32nd colour instead.
        if (g.cancel != nullptr) {
            const int row = g.base + 31;
            EXPECT_EQ(CodeTextLabel(row), Gbk(g.cancel));
            EXPECT_EQ(CodeTextCommand(row), std::string("-") + g.prefix + ")");
            EXPECT_EQ(CodeTextColor(row), std::nullopt);
        }
    }
    EXPECT_EQ(CodeTextLabel(31), Gbk("深灰字")) << "the text colour group has no cancel row";
    EXPECT_EQ(CodeTextCommand(31), "fc((96,96,96))");
}

TEST(CodeTextTable, PresetsMillimetreBlocksCancelAndFreeRows) {
    // Counts the labelled rows from first to last inclusive. The ranges below stop one row short
    // of each block of 32, because the block's last row is its cancel row.
    auto named = [](int first, int last) {
        int count = 0;
        for (int row = first; row <= last; ++row) {
            count += CodeTextLabel(row).empty() ? 0 : 1;
        }
        return count;
    };
    EXPECT_EQ(named(64, 94), 19) << "foreground gradient presets";
    EXPECT_EQ(named(96, 126), 18) << "background gradient presets";
    EXPECT_EQ(named(128, 158), 4) << "shadows";
    EXPECT_EQ(named(160, 190), 5) << "foreground pictures";
    EXPECT_EQ(named(192, 222), 8) << "background pictures";
    // Rows 64 to 82 are 19 rows, the same number as counted above, so the presets fill the block
    // from its start without gaps.
    for (int row = 64; row <= 82; ++row) {
        EXPECT_EQ(CodeTextCommand(row).substr(0, 4), "FCC(") << row;
    }
    for (int row = 96; row <= 113; ++row) {
        EXPECT_EQ(CodeTextCommand(row).substr(0, 4), "BCC(") << row;
    }
    const std::array<int, 7> cancels = {63, 95, 127, 159, 191, 223, 415};
    const std::array<const char*, 7> texts = {"-bc()", "-fcc()", "-bcc()", "-fs()", "-fp()", "-bp()", "-fo()"};
    for (std::size_t i = 0; i < cancels.size(); ++i) {
        EXPECT_EQ(CodeTextCommand(cancels[i]), texts[i]);
    }
    // 81 E5 is 大地晨光.
    EXPECT_EQ(CodeTextRow(0x81, 0xE5), 101);
    EXPECT_EQ(CodeTextLabel(101), Gbk("大地晨光"));
    EXPECT_EQ(CodeTextCommand(101), "BCC(1,(0,255,255),(0,0,0))");
    // 82 C4 is row (0x82 - 0x81) * 128 + 0x44 = 196, four rows into the background pictures that
    // start at 192.
    EXPECT_EQ(CodeTextCommand(CodeTextRow(0x82, 0xC4)), "BP(10,004)");

    // The five millimetre blocks: heights in the labels, widths from the table.
    const int heights[16] = {14, 16, 18, 20, 23, 26, 30, 35, 40, 46, 53, 62, 71, 80, 90, 100};
    // Each line of widths belongs to the shape at the same index in shapes, and each column to the
    // height at the same index.
    const int widths[4][16] = {{11, 13, 14, 16, 18, 21, 24, 28, 32, 37, 42, 50, 57, 64, 72, 80},
                               {18, 20, 23, 25, 29, 33, 38, 44, 50, 58, 66, 78, 89, 100, 113, 125},
                               {9, 11, 12, 13, 15, 17, 20, 23, 27, 31, 35, 41, 47, 53, 60, 67},
                               {21, 24, 27, 30, 35, 39, 45, 53, 60, 69, 80, 93, 107, 120, 135, 150}};
    const char* shapes[4] = {"长", "扁", "加长", "加宽"};
    for (int i = 0; i < 16; ++i) {
        const std::string h = std::to_string(heights[i]);
        EXPECT_EQ(CodeTextLabel(224 + i), Gbk("标") + h + "mm");
        EXPECT_EQ(CodeTextCommand(224 + i), "fts(" + h + ")");
        for (int s = 0; s < 4; ++s) {
            // Every shape has a block of 32 rows with only the first 16 used. For s = 2 and i = 7
            // the row is 256 + 64 + 7 = 327, with width 23 and height 35, so "fts(23,35)".
            const int row = 256 + 32 * s + i;
            EXPECT_EQ(CodeTextLabel(row), Gbk(shapes[s]) + h + "mm") << row;
            EXPECT_EQ(CodeTextCommand(row), "fts(" + std::to_string(widths[s][i]) + "," + h + ")") << row;
        }
    }
    // Free rows have neither text; pairs outside the table have no row.
    for (const int row : {83, 94, 114, 126, 132, 165, 200, 240, 255, 272, 287, 368, 383}) {
        EXPECT_TRUE(CodeTextLabel(row).empty() && CodeTextCommand(row).empty()) << row;
        EXPECT_EQ(CodeTextColor(row), std::nullopt);
    }
    // 84 C0 would be row 448, one past the last row 447, which is 3 * 128 + 63 or 84 BF. A second
    // byte below 0x80 has no row either.
    EXPECT_EQ(CodeTextRow(0x84, 0xC0), -1);
    EXPECT_EQ(CodeTextRow(0x85, 0x80), -1);
    EXPECT_EQ(CodeTextRow(0x81, 0x7F), -1);
    EXPECT_EQ(CodeTextCode(447), (std::array<std::uint8_t, 2>{0x84, 0xBF}));
    EXPECT_EQ(CodeTextLabel(448), "");
}

TEST(PrintCodeBuilders, SizeCodesOfEveryShape) {
    for (int shape = 0; shape < kPrintShapeCount; ++shape) {
        for (int size = 0; size < kPrintSizeCount; ++size) {
            const auto code = PrintSizeCode(shape, size);
            // Smaller sizes have codes of their own under lead byte 92 and no row in this table;
            // sizes from kFirstMillimetreSize on must land on a labelled row.
            if (size < kFirstMillimetreSize) {
                EXPECT_EQ(code[0], 0x92);
                EXPECT_FALSE(code[1] >= 0xB0 && code[1] <= 0xBF) << "B0-BF are skipped";
            } else {
                // Every millimetre code is a row of the table with the shape's label.
                const int row = CodeTextRow(code[0], code[1]);
                ASSERT_GE(row, 0);
                EXPECT_FALSE(CodeTextLabel(row).empty()) << shape << " " << size;
            }
        }
    }
    struct Case {
        int shape, size;
        std::uint8_t first, second;
    };
    // Shape 2 size 23 is 83 A7: row 256 + 39 = 295, the eighth height of the block at 288. Shape 2
    // starts at 92 A0 but shape 3 at 92 C0, because B0-BF is left out. A shape or size past the
    // end gives two zero bytes.
    const Case cases[] = {
        {0, 0, 0x92, 0x80},  {0, 1, 0x92, 0x81},  {4, 15, 0x92, 0xDF}, {3, 0, 0x92, 0xC0},
        {2, 23, 0x83, 0xA7}, {1, 16, 0x83, 0x80}, {4, 31, 0x83, 0xEF}, {0, 31, 0x82, 0xEF},
        {1, 15, 0x92, 0x9F}, {2, 0, 0x92, 0xA0},  {5, 0, 0, 0},        {0, 32, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintSizeCode(c.shape, c.size), (std::array<std::uint8_t, 2>{c.first, c.second}))
            << c.shape << " " << c.size;
    }
}

TEST(PrintCodeBuilders, ColourChoicesBecomeCodesOrCaretTexts) {
    struct Case {
        int kind, index;
        ColorRef colour;
        std::uint32_t flags;
        std::string bytes;
    };
    // Kinds 0 to 3 are the four colour groups in table order. An index from 0 picks a named
    // colour, -1 looks the given colour up and -2 cancels. When the group has no row for the
    // request, the command is spelled out as a caret text; a kind or index out of range gives no
    // flags and no bytes.
    const Case cases[] = {
        {0, -1, MakeRgb(255, 0, 0), kPrintCodeChar, "81 8C"},
        {0, -1, MakeRgb(1, 2, 3), kPrintCodeText, Hex("^#fc((1,2,3))")},
        {0, 0, 0, kPrintCodeChar, "81 80"},
        {0, 30, 0, kPrintCodeChar, "81 9E"},
        {0, -2, 0, kPrintCodeText, Hex("^#-fc()")},
        {1, -2, 0, kPrintCodeChar, "81 BF"},
        {1, 3, 0, kPrintCodeChar, "81 A3"},
        {2, -2, 0, kPrintCodeChar, "84 9F"},
        {3, -2, 0, kPrintCodeChar, "84 BF"},
        {3, -1, MakeRgb(0, 0, 0), kPrintCodeChar, "84 A0"},
        {1, -1, MakeRgb(96, 96, 96), kPrintCodeText, Hex("^#bc((96,96,96))")},  // 深灰 has no background row
        {0, -1, MakeRgb(96, 96, 96), kPrintCodeChar, "81 9F"},
        {0, 31, 0, kPrintCodeChar, "81 9F"},
        {0, 32, 0, 0, ""},
        {4, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const PrintCodeResult result = ColorCommandResult(c.kind, c.index, c.colour);
        EXPECT_EQ(result.flags, c.flags) << c.kind << " " << c.index;
        EXPECT_EQ(Hex(std::string_view(result.bytes.data(), static_cast<std::size_t>(result.length))), c.bytes)
            << c.kind << " " << c.index;
    }
    // The length counts the characters without a terminator: "^#fc((1,2,3))" has 13 and "^#-fc()"
    // has 7.
    EXPECT_EQ(ColorCommandResult(0, -1, MakeRgb(1, 2, 3)).length, 13);
    EXPECT_EQ(ColorCommandResult(0, -2, 0).length, 7);
}

}  // namespace
