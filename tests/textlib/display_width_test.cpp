#include "textlib/display_width.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/textlib/gbk_fixture.h"
#include "textlib/code_catalogue.h"

namespace {

using namespace std::string_literals;

// A text-order code character given in catalogue order.
std::string Code(int lead, int parameter) {
    return {static_cast<char>(parameter), static_cast<char>(lead - 0x60)};
}

const std::string kBold = Code(0x92, 0x8F);         // shown as its 5-byte name
constexpr std::string_view kVertical = "\xA9\xA6";  // │

TEST(DisplayWidth, MeasureWithCodesHiddenAndShown) {
    const std::string name = Gbk("标小7");
    ASSERT_EQ(name.size(), 5u);
    struct Case {
        std::string line;
        int byteCount;
        int hidden;
        int shown;
    } cases[] = {
        {kBold + Gbk("中文"), -1, 4, 9},
        {kBold + Gbk("中文"), 2, 0, 5},
        {"abc", 10, 10, 10},  // missing bytes count a column each
        {"abc", -1, 3, 3},
        {"a" + Gbk("中"), 2, 3, 3},          // the count may end inside a character
        {"a\xB5", -1, 1, 1},                 // a lone lead byte is not counted for the whole line
        {"a\xB5", 4, 4, 4},                  // but the bytes asked for beyond the walk are
        {"ab\0cd"s, -1, 2, 2},               // the line ends at its NUL
        {Code(0x94, 0x9F) + "x", -1, 1, 1},  // a code without a name has no width even shown
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int count = c.byteCount;
        EXPECT_EQ(MeasureTextWidth(c.line, count), c.hidden) << testing::PrintToString(c.line);
        EXPECT_EQ(count, c.shown) << testing::PrintToString(c.line);
        EXPECT_EQ(GetTextColumns(c.line, c.byteCount), c.hidden);
    }
}

// The plain walk, one unit after the other, as the widths are defined.
int ReferenceWidth(std::string_view line, int& byteCount) {
    line = line.substr(0, std::min(line.find('\0'), line.size()));
    const bool wholeLine = byteCount < 0;
    int n = wholeLine ? static_cast<int>(line.size()) : byteCount;
    int shown = 0;
    int hidden = 0;
    std::size_t i = 0;
    while (n > 0 && i < line.size()) {
        const unsigned char first = static_cast<unsigned char>(line[i]);
        if (first < 0x80) {
            ++shown, ++hidden, --n, ++i;
            continue;
        }
        if (i + 1 >= line.size()) {
            n -= wholeLine ? 1 : 0;
            break;
        }
        const unsigned char second = static_cast<unsigned char>(line[i + 1]);
        if (second >= 0x21 && second <= 0x3F) {
            std::array<char, kCodeNameMax + 1> name;
            shown += GetCodeName(name, first, second);
        } else {
            shown += 2, hidden += 2;
        }
        n -= 2, i += 2;
    }
    if (n > 0) {
        shown += n, hidden += n;
    }
    byteCount = shown;
    return hidden;
}

TEST(DisplayWidth, BlockWalkAgreesWithThePlainWalk) {
    // Bytes chosen to make every kind of unit and every boundary: singles, leads, code commands, box parts,
    // 0x80, 0xFF and the NUL.
    const unsigned char alphabet[] = {'a',  ' ',  0x7F, 0x21, 0x3F, 0x40, 0x29, 0x80,
                                      0x8F, 0xA9, 0xA4, 0xB5, 0xD6, 0xFF, 0x00};
    std::uint32_t state = 7;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3000; ++round) {
        // Every fourth line is short and of single bytes below 0x80 only (with a NUL now and then), as cells
        // and numbers mostly are.
        const bool plain = round % 4 == 0;
        std::string line(next() % (plain ? 40 : 300), 'a');
        const bool withNul = next() % 8 == 0;
        for (char& c : line) {
            c = plain ? (withNul && next() % 10 == 0 ? '\0' : static_cast<char>(alphabet[next() % 6]))
                      : static_cast<char>(alphabet[next() % (sizeof alphabet - (withNul ? 0 : 1))]);
        }
        for (int count : {-1, 0, 1, static_cast<int>(next() % (line.size() + 3)),
                          static_cast<int>(line.size()), static_cast<int>(line.size()) + 5}) {
            int expectedShown = count;
            const int expected = ReferenceWidth(line, expectedShown);
            int shown = count;
            ASSERT_EQ(MeasureTextWidth(line, shown), expected)
                << testing::PrintToString(line) << " " << count;
            ASSERT_EQ(shown, expectedShown) << testing::PrintToString(line) << " " << count;
            ASSERT_EQ(GetTextColumns(line, count), expected);
        }
    }
}

TEST(DisplayWidth, ShownToHiddenColumn) {
    const std::string line = "a" + kBold + Gbk("中") + "b";  // shown: a 0, name 1-5, 中 6-7, b 8
    struct Case {
        int shown, hidden;
    } cases[] = {{0, 0}, {1, 1}, {3, 1}, {6, 1}, {7, 3}, {8, 3}, {9, 4}, {12, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShownToHiddenColumn(line, c.shown), c.hidden) << c.shown;
    }
}

TEST(DisplayWidth, ByteToColumn) {
    const std::string line = Gbk("中") + kBold + "ab";  // bytes: 中 0-1, code 2-3, a 4, b 5
    struct Case {
        int position, first, last;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 2, 2}, {3, 2, 2}, {4, 2, 2}, {5, 3, 3}, {6, 4, 4}, {9, 7, 7}};
    for (const Case& c : cases) {
        int position = c.position;
        EXPECT_EQ(ByteToColumn(line, position), c.first) << c.position;
        EXPECT_EQ(position, c.last) << c.position;
    }
}

TEST(DisplayWidth, ColumnToByte) {
    const std::string line = Gbk("中") + kBold + "ab";
    struct Case {
        int column;
        CodeDisplay codes;
        int byte;
    } cases[] = {
        {0, CodeDisplay::Hidden, 0}, {1, CodeDisplay::Hidden, 1},  // the second byte of 中
        {2, CodeDisplay::Hidden, 2}, {3, CodeDisplay::Hidden, 5}, {6, CodeDisplay::Hidden, 8},
        {2, CodeDisplay::Shown, 2},  {4, CodeDisplay::Shown, 3},  // inside the code's name
        {7, CodeDisplay::Shown, 4},  {8, CodeDisplay::Shown, 5},  {10, CodeDisplay::Shown, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnToByte(line, c.column, c.codes), c.byte) << c.column;
    }
}

TEST(DisplayWidth, ColumnToBytePos) {
    const std::string line = Gbk("中") + "a" + kBold + Gbk("文");  // 中 1-2, a 3, code 4-5, 文 6-7
    struct Case {
        int column, position;
    } cases[] = {{1, 1}, {2, 2}, {-2, 3}, {3, 3}, {4, 6}, {5, 7}, {-5, 8}, {6, 8}, {9, 11}, {-9, 11}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnToBytePos(line, c.column), c.position) << c.column;
    }
}

TEST(DisplayWidth, LeadingBlanksAndCodes) {
    struct Case {
        std::string text;
        int leading;
        std::size_t skipped;
    } cases[] = {
        {"  ab", 2, 2},
        {" \x7F\t" + kBold + Gbk("中"), 5, 2},  // a TAB is not a blank for the skip
        {kBold + " " + kBold + "x", 5, 5},
        {"   ", 0, 3},
        {" \xB5", 0, 2},  // a lone lead byte is stepped over
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingBlankLength(c.text), c.leading) << testing::PrintToString(c.text);
        EXPECT_EQ(SkipBlanksAndCodes(c.text), c.skipped) << testing::PrintToString(c.text);
    }
}

TEST(DisplayWidth, BoxArmsTable) {
    struct Case {
        unsigned char trail;
        int right, up, left, down;
    } cases[] = {
        {0xA4, 1, 0, 1, 0}, {0xA7, 0, 2, 0, 2}, {0xB0, 1, 0, 0, 1}, {0xB7, 0, 0, 2, 2},
        {0xC5, 2, 2, 0, 1}, {0xCD, 0, 2, 2, 1}, {0xD3, 2, 0, 2, 1}, {0xDF, 2, 2, 2, 0},
        {0xE0, 1, 1, 1, 1}, {0xE7, 1, 2, 2, 1}, {0xEF, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.trail));
        EXPECT_EQ(GetBoxArms(0xA9, c.trail, kDirectionAny), 1);
        EXPECT_EQ(GetBoxArms(0xA9, c.trail, kDirectionRight), c.right);
        EXPECT_EQ(GetBoxArms(0xA9, c.trail, kDirectionUp), c.up);
        EXPECT_EQ(GetBoxArms(0xA9, c.trail, kDirectionLeft), c.left);
        EXPECT_EQ(GetBoxArms(0xA9, c.trail, kDirectionDown), c.down);
    }
    EXPECT_EQ(GetBoxArms(0xA9, 0xA8, kDirectionAny), 0);  // dashed line
    EXPECT_EQ(GetBoxArms(0xA9, 0xF0, kDirectionAny), 0);
    EXPECT_EQ(GetBoxArms(0xD6, 0xD0, kDirectionAny), 0);
    // Every arm byte is unique among the box-drawing characters, so composing finds each one back.
    for (int trail = 0xA4; trail <= 0xEF; ++trail) {
        if (trail >= 0xA8 && trail <= 0xAF) {
            continue;
        }
        std::array<char, 2> out{};
        const int r = GetBoxArms(0xA9, trail, 1), u = GetBoxArms(0xA9, trail, 2);
        const int l = GetBoxArms(0xA9, trail, 3), d = GetBoxArms(0xA9, trail, 4);
        EXPECT_EQ(ComposeBoxChar(out, r, u, l, d, BoxExtend::None), trail) << std::hex << trail;
    }
}

TEST(DisplayWidth, BoxArmsAtPosition) {
    const std::string line = "a" + std::string(kVertical) + Gbk("中");
    EXPECT_EQ(GetBoxArmsAt(line, 1, kDirectionUp), 1);
    EXPECT_EQ(GetBoxArmsAt(line, 1, kDirectionRight), 0);
    EXPECT_EQ(GetBoxArmsAt(line, 2, kDirectionAny), 0);  // not a character start
    EXPECT_EQ(GetBoxArmsAt(line, -1, kDirectionAny), 0);
    EXPECT_EQ(GetBoxArmsAt(line, 5, kDirectionAny), 0);
    EXPECT_EQ(GetBoxArmsAt("a\xA9", 1, kDirectionAny), 0);
}

TEST(DisplayWidth, ComposeBoxChar) {
    struct Case {
        int right, up, left, down;
        BoxExtend extend;
        int trail;
    } cases[] = {
        {1, 0, 0, 0, BoxExtend::Straight, 0xA4},                                           // ─
        {1, 0, 0, 0, BoxExtend::None, 0},        {0, 0, 2, 0, BoxExtend::Straight, 0xA5},  // ━
        {0, 2, 0, 0, BoxExtend::Straight, 0xA7},                                           // ┃
        {0, 0, 0, 1, BoxExtend::Straight, 0xA6},                                           // │
        {2, 0, 1, 0, BoxExtend::None, 0xA4},   // a straight line takes the left arm
        {0, 1, 0, 2, BoxExtend::None, 0xA7},   // and the down arm
        {1, 0, 0, 1, BoxExtend::None, 0xB0},   // ┌
        {2, 2, 2, 2, BoxExtend::None, 0xEF},   // ╋
        {1, 2, 0, 0, BoxExtend::None, 0xBA},   // ┖
        {0, 0, 0, 0, BoxExtend::Straight, 0},  // no arms: nothing, not a dashed line
        {3, 0, 3, 0, BoxExtend::None, 0},
    };
    for (const Case& c : cases) {
        std::array<char, 2> out{'x', 'y'};
        EXPECT_EQ(ComposeBoxChar(out, c.right, c.up, c.left, c.down, c.extend), c.trail)
            << c.right << c.up << c.left << c.down;
        if (c.trail != 0) {
            EXPECT_EQ(out, (std::array<char, 2>{'\xA9', static_cast<char>(c.trail)}));
        } else {
            EXPECT_EQ(out, (std::array<char, 2>{'x', 'y'}));
        }
    }
}

TEST(DisplayWidth, FindBoxChar) {
    // ┌ ─ a ┐ 中 │   at offsets 0, 2, 4, 5, 7, 9
    const std::string line =
        "\xA9\xB0\xA9\xA4"
        "a"
        "\xA9\xB4" +
        Gbk("中") + std::string(kVertical);
    EXPECT_EQ(FindBoxChar(line, 0, 11, 0), 0);
    EXPECT_EQ(FindBoxChar(line, 0, 11, -kDirectionLeft), 0);
    EXPECT_EQ(FindBoxChar(line, 2, 9, -kDirectionRight), 3);  // ┐ at 5
    EXPECT_EQ(FindBoxChar(line, 2, 9, kDirectionUp), 7);      // │ at 9
    EXPECT_EQ(FindBoxChar(line, 5, 2, kDirectionUp), -1);
    EXPECT_EQ(FindBoxChar(line, 11, -11, 0), 2);              // the last one: │ at 9
    EXPECT_EQ(FindBoxChar(line, 9, -9, kDirectionRight), 7);  // ─ at 2
    EXPECT_EQ(FindBoxChar(line, 4, -4, -kDirectionLeft), 4);  // ┌ at 0
    EXPECT_EQ(FindBoxChar(line, 4, -4, kDirectionDown), 4);
    EXPECT_EQ(FindBoxChar(line, 4, -4, kDirectionUp), -1);
    EXPECT_EQ(FindBoxChar(line, 0, 100, kDirectionUp), 9);  // bounded by the view
}

TEST(DisplayWidth, FindInRange) {
    EXPECT_EQ(FindByteInRange("ab\xB5\x21", 0x21, 4), 4);
    EXPECT_EQ(FindByteInRange("ab\xB5\x21", 0x21, 3), 0);
    EXPECT_EQ(FindByteInRange("ab\0c"s, 'c', 9), 4);
    EXPECT_EQ(FindAsciiInRange("ab\xB5\x21!", 0x21, 5), 5);  // the code's second byte is not matched
    EXPECT_EQ(FindAsciiInRange("ab\xB5\x21!", 0x21, 4), 0);
    EXPECT_EQ(FindAsciiInRange(Gbk("中") + "b", 'b', 3), 3);
    EXPECT_EQ(FindAsciiInRange("abc", 'c', -1), 0);
}

TEST(DisplayWidth, GetCellAt) {
    const std::string v(kVertical);
    struct Case {
        std::string line;
        int column;
        int width, start, length;
    } cases[] = {
        {v + "ab" + v, 2, 2, 2, 2},
        {v + "ab" + v, 3, 2, 2, 2},
        {v + "ab" + v, 4, 2, 2, 2},
        {v + "ab" + v, 5, 2, 2, 2},                     // on the right border itself
        {v + "ab" + v, 7, 0, -1, 0},                    // past the end
        {v + Gbk("中") + kBold + "x" + v, 3, 3, 2, 5},  // codes take no columns
        {v + v, 2, 0, 2, 0},                            // an empty cell
        {"ab" + v, 1, 0, -1, 0},                        // no left border
        {v + "ab", 3, 0, -1, 0},                        // no right border
        // ┌ has a right arm, so it is no left border; ┐ has a left arm.
        {"\xA9\xB0"
         "ab" +
             v,
         3, 0, -1, 0},
        {v + "ab\xA9\xB4", 3, 0, -1, 0},
        // A box character with a right arm between the border and the column spoils the cell.
        {v +
             "a\xA9\xC0"
             "b" +
             v,
         5, 0, -1, 0},
        // Any box character without a right arm (┤) opens a cell, any without a left arm (├) closes it.
        {"\xA9\xC8"
         "abc\xA9\xC0",
         4, 3, 2, 3},
    };
    for (const Case& c : cases) {
        int start = -1;
        int length = -1;
        EXPECT_EQ(GetCellAt(c.line, c.column, start, length), c.width) << testing::PrintToString(c.line);
        EXPECT_EQ(start, c.start) << testing::PrintToString(c.line);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.line);
    }
}

// The one-walk list of cells agrees with GetCellAt at every column of random lines built from the pieces
// that decide where cells are: rules with and without side arms, dashed lines (no box characters), codes,
// Chinese characters, blanks, a NUL and a lone lead byte at the end.
TEST(DisplayWidth, ListLineCellsAgreesWithGetCellAtEverywhere) {
    const std::string pieces[] = {std::string(kVertical),
                                  "\xA9\xC0",
                                  "\xA9\xC8",
                                  "\xA9\xB0",
                                  "\xA9\xB4",
                                  "\xA9\xA4",
                                  "\xA9\xD0",
                                  "\xA9\xA8",
                                  Gbk("中"),
                                  std::string(kBold),
                                  "a",
                                  " ",
                                  "12.5",
                                  std::string(1, '\0')};
    std::uint32_t state = 7;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int count = static_cast<int>(next(12));
        for (int i = 0; i < count; ++i) {
            const std::string& piece = pieces[next(std::size(pieces))];
            line += piece == "\0"s && next(4) != 0 ? std::string(kVertical) : piece;
        }
        if (next(8) == 0) {
            line += '\xA9';
        }
        std::vector<LineCell> cells(1);
        ListLineCells(line, cells);
        const int columns = GetTextColumns(line, static_cast<int>(line.size()));
        for (int column = 0; column <= columns + 2; ++column) {
            int start = 0;
            int length = 0;
            const int width = GetCellAt(line, column + 1, start, length);
            const bool expected = width != 0 && GetTextColumns(line, start) == column;
            const auto found = std::find_if(cells.begin(), cells.end(),
                                            [&](const LineCell& cell) { return cell.column == column; });
            ASSERT_EQ(found != cells.end(), expected) << testing::PrintToString(line) << " column " << column;
            if (expected) {
                EXPECT_EQ(found->start, start) << testing::PrintToString(line);
                EXPECT_EQ(found->length, length) << testing::PrintToString(line);
                EXPECT_EQ(found->width, width) << testing::PrintToString(line);
            }
        }
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_LT(cells[i - 1].column, cells[i].column) << testing::PrintToString(line);
        }
    }
}

TEST(DisplayWidth, CountCells) {
    const std::string v(kVertical);
    const std::string row = v + "ab" + v + "cd" + v + "ef" + v;  // cells at columns 3-4, 7-8, 11-12
    struct Case {
        std::string line;
        int column, number;
    } cases[] = {
        {row, 3, 1},         {row, 8, 2},
        {row, 11, 3},        {row, 12, 3},
        {row, 15, 0},        {v + "a" + v + "cd" + v, 6, 1},  // a one-column cell is not counted
        {v + "a" + v, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountCells(c.line, c.column), c.number) << c.column;
    }
}

}  // namespace
