// Caculate, Cacu-All, Sum and the automatic recalculation on tables drawn in box-drawing text: lines, caret,
// block and status message after each command, and undo and redo of each command's group.

#include "tables/table_formulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/status_message.h"
#include "tables/install_table_services.h"
#include "tests/document/table_test_support.h"
#include "textlib/chinese_words.h"
#include "textlib/formula.h"

using tabletest::SetTable;
using tabletest::Table;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

const std::vector<std::string> kRuledTable = {
    "┌──┬──┬───┐",
    "│1   │2   │      │",
    "├──┼──┼───┤",
    "│3   │4   │      │",
    "└──┴──┴───┘",
};

std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

enum class Command { Caculate, CacuAll, Sum };

struct Case {
    const char* name;
    Command command;
    std::vector<std::string> lines;
    int line;
    int column;
    BlockState block;
    std::vector<std::string> expected;
    int expectedColumn;
    std::string status = {};
    int decimals = 2;
};

class TableFormulas : public ::testing::Test {
protected:
    void SetUp() override {
        InstallTableServices();
        theStatusMessage.clear();
    }
    CZOLTDoc doc;
};

TEST_F(TableFormulas, CommandsGiveTheLinesCaretAndMessageAndUndoAsOneGroup) {
    const std::string conflict = GbkToUtf8(std::string(kRangeLabelConflict));
    const std::vector<Case> cases = {
        {"plain expression ending in = gets a second =", Command::Caculate, {"12+4="}, 0, 5, {}, {"12+4==16"}, 8},
        {"plain expression: the caret moves behind the value", Command::Caculate, {"12+4"}, 0, 4, {}, {"12+4=16"}, 7},
        {"plain expression with decimals", Command::Caculate, {"1/3,4"}, 0, 5, {}, {"1/3,4=0.3333"}, 12},
        {"a failed expression inserts =Error and keeps the caret", Command::Caculate, {"1/0"}, 0, 3, {},
         {"1/0=Error"}, 3},
        {"column formula with rule lines between the rows", Command::Caculate,
         With(kRuledTable, {"C3(2.4)=C1+C2"}), 5, 13, {},
         {"┌──┬──┬───┐", "│1   │2   │     3│^@L2", "├──┼──┼───┤", "│3   │4   │     7│^@L4",
          "└──┴──┴───┘", "^@_C3(2.4)=C1+C2"},
         16},
        {"relative row: the rule line between is skipped, the last row emptied", Command::Caculate,
         With(kRuledTable, {"^@_C3(2.4)=C1(+1)"}), 5, 17, {},
         {"┌──┬──┬───┐", "│1   │2   │     3│^@L2", "├──┼──┼───┤", "│3   │4   │      │^@L4",
          "└──┴──┴───┘", "^@_C3(2.4)=C1(+1)"},
         17},
        {"a range from a line block: labels appended, the range written", Command::Caculate,
         With(kRuledTable, {"C3=C1*C2"}), 5, 8, doctest::Block(BLOCK_LINE, 1, 3, 0, 0),
         {"┌──┬──┬───┐", "│1   │2   │     2│^@L2", "├──┼──┼───┤", "│3   │4   │    12│^@L4",
          "└──┴──┴───┘", "^@_C3(2.4)=C1*C2"},
         16},
        {"no block and no range: only the marking", Command::Caculate, With(kRuledTable, {"c3=c1*c2"}), 5, 8, {},
         With(kRuledTable, {"^@_c3=c1*c2"}), 11},
        {"a range that meets other labels: message, block removed", Command::Caculate,
         {"┌──┬──┐", "│1   │2   │^@L4", "│3   │4   │", "│5   │    │", "└──┴──┘", "C2=C1"}, 5, 5,
         doctest::Block(BLOCK_LINE, 1, 3, 0, 0),
         {"┌──┬──┐", "│1   │   1│^@L4^@L2", "│3   │   3│", "│5   │   5│", "└──┴──┘", "^@_C2(2.4)=C1"}, 13,
         conflict},
        {"a broken reference writes nothing", Command::Caculate, With(kRuledTable, {"C3(2.4)=C1(0)"}), 5, 13, {},
         {"┌──┬──┬───┐", "│1   │2   │      │^@L2", "├──┼──┼───┤", "│3   │4   │      │^@L4",
          "└──┴──┴───┘", "^@_C3(2.4)=C1(0)"},
         16},
        {"a failed row empties its target", Command::Caculate,
         {"┌──┬──┬──┐", "│1   │0   │xx  │", "│4   │2   │yy  │", "└──┴──┴──┘", "C3(2.3)=C1/C2"}, 4, 13, {},
         {"┌──┬──┬──┐", "│1   │0   │    │^@L2", "│4   │2   │   2│^@L3", "└──┴──┴──┘", "^@_C3(2.3)=C1/C2"},
         16},
        {"two commas drop trailing zeros", Command::Caculate,
         {"┌──┬──┬───┐", "│25  │2   │      │", "│24  │2   │      │", "└──┴──┴───┘", "C3(2.3)=C1/C2,,2"},
         4, 16, {},
         {"┌──┬──┬───┐", "│25  │2   │  12.5│^@L2", "│24  │2   │    12│^@L3", "└──┴──┴───┘",
          "^@_C3(2.3)=C1/C2,,2"},
         19},
        {"one comma keeps them", Command::Caculate,
         {"┌──┬──┬───┐", "│25  │2   │      │", "│24  │2   │      │", "└──┴──┴───┘", "C3(2.3)=C1/C2,2"}, 4,
         15, {},
         {"┌──┬──┬───┐", "│25  │2   │ 12.50│^@L2", "│24  │2   │ 12.00│^@L3", "└──┴──┴───┘",
          "^@_C3(2.3)=C1/C2,2"},
         18},
        {"row formula over the rows labelled and numbered", Command::Caculate,
         {"┌──┬──┐", "│1   │2   │", "│3   │4   │", "│    │    │", "└──┴──┘", "L4(1.2)=L2+L3"}, 5, 13, {},
         {"┌──┬──┐", "│1   │2   │^@L2", "│3   │4   │^@L3", "│   4│   6│^@L4", "└──┴──┘", "^@_L4(1.2)=L2+L3"},
         16},
        {"row formula: sum of rows, the column to the right", Command::Caculate,
         {"┌──┬──┐", "│1   │2   │", "│3   │4   │", "│    │    │", "└──┴──┘", "L4(1.2)=L2.3+L2(+1)"}, 5, 19,
         {},
         {"┌──┬──┐", "│1   │2   │^@L2", "│3   │4   │^@L3", "│   6│    │^@L4", "└──┴──┘",
          "^@_L4(1.2)=L2.3+L2(+1)"},
         22},
        {"a label line keeps its label and gains the formula entry", Command::Caculate,
         {"┌──┬──┐", "│1   │2   │", "│3   │4   │", "│    │    │^@L3=L1", "└──┴──┘"}, 3, 21, {},
         {"┌──┬──┐", "│1   │2   │", "│3   │4   │", "│    │    │^@L3^@_L3=L1", "└──┴──┘"}, 26},
        {"Cacu-All: two entries on one line, the second sees the first", Command::CacuAll,
         With(kRuledTable, {"^@_C3(2.4)=C1+C2 ^@_C2(2.4)=C3*10"}), 0, 0, {},
         {"┌──┬──┬───┐", "│1   │  30│     3│^@L2", "├──┼──┼───┤", "│3   │  70│     7│^@L4",
          "└──┴──┴───┘", "^@_C3(2.4)=C1+C2 ^@_C2(2.4)=C3*10"},
         0},
        {"Cacu-All passes over an entry without a range", Command::CacuAll, With(kRuledTable, {"^@_C3=C1+C2"}), 0,
         0, {}, With(kRuledTable, {"^@_C3=C1+C2"}), 0},
        {"Cacu-All keeps to the calculation block", Command::CacuAll,
         {"^@_END", "┌──┬──┐", "│1   │    │", "└──┴──┘", "^@_C2(3.3)=C1+1", "^@_BEGIN", "│5   │    │",
          "^@_C2(7.7)=C1+1"},
         2, 0, {},
         {"^@_END", "┌──┬──┐", "│1   │   2│^@L3", "└──┴──┘", "^@_C2(3.3)=C1+1", "^@_BEGIN", "│5   │    │",
          "^@_C2(7.7)=C1+1"},
         0},
        {"Sum leaves out the subtotal row", Command::Sum,
         {"┌──┐", "│1   │", "│2   │", "│4   │" + GbkToUtf8(std::string(kSubtotalRowMarker)), "│    │", "└──┘"}, 4,
         2, doctest::Block(BLOCK_LINE, 1, 3, 0, 0),
         {"┌──┐", "│1   │", "│2   │", "│4   │" + GbkToUtf8(std::string(kSubtotalRowMarker)), "│3.00│", "└──┘"},
         2},
        {"Sum outside a cell inserts the total", Command::Sum, {"5", "7", ""}, 2, 0,
         doctest::Block(BLOCK_LINE, 0, 2, 0, 0), {"5", "7", "12.00"}, 0},
        {"Sum too wide for the cell: the automatic form", Command::Sum,
         {"┌─┐", "│12│", "│13│", "│  │", "└─┘"}, 3, 2, doctest::Block(BLOCK_LINE, 1, 2, 0, 0),
         {"┌─┐", "│12│", "│13│", "│25│", "└─┘"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(doc, c.lines);
        doc.m_block = c.block;
        doc.m_nDecimals = c.decimals;
        theStatusMessage.clear();
        int column = c.column;
        tabletest::RunCommand(doc, [&] {
            switch (c.command) {
                case Command::Caculate:
                    CalculateFormula(doc, c.line, column);
                    break;
                case Command::CacuAll:
                    RecalculateBlock(doc, c.line);
                    break;
                case Command::Sum:
                    SumColumn(doc, c.line, column);
                    break;
            }
        });
        EXPECT_EQ(Table(doc), Lines(c.expected));
        EXPECT_EQ(column, c.expectedColumn);
        EXPECT_EQ(GbkToUtf8(theStatusMessage), c.status);
    }
}

TEST_F(TableFormulas, EveryReferenceFormOfAColumnFormula) {
    // Row 2 holds 3, 4 and 5 in cells 1 to 3; row 3 holds 6, 8, 10; the result goes into cell 4.
    const std::vector<std::string> table = {"┌──┬──┬──┬────────┐", "│3   │4   │5   │                │^@L2",
                                            "│6   │8   │10  │                │^@L3", "└──┴──┴──┴────────┘"};
    struct Reference {
        const char* expression;
        const char* row2;
        const char* row3;
    };
    const std::vector<Reference> cases = {
        {"C0", "2", "3"},        {"C1", "3", "6"},         {"C1.3", "12", "24"},     {"C3.1", "12", "24"},
        {"C1E3", "4", "8"},      {"C2D2", "4", "8"},       {"C1(3)", "6", "6"},      {"C1(+1)", "6", ""},
        {"C1(-1)", "", "3"},     {"C1.2(3)", "14", "14"},  {"C1*C0", "6", "18"},     {"C1D3", "4.0824829046386", "8.1649658092773"},
    };
    for (const Reference& c : cases) {
        SCOPED_TRACE(c.expression);
        SetTable(doc, With(table, {std::string("^@_C4(2.3)=") + c.expression}));
        tabletest::RunCommand(doc, [&] { RecalculateBlock(doc, 4); });
        auto cell = [&](int line) {
            std::string text;
            doc.ExchangeCellText(text, 60, 4, 1, line);
            return text.substr(text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                                 : text.find_first_not_of(' '));
        };
        EXPECT_EQ(cell(1), c.row2);
        EXPECT_EQ(cell(2), c.row3);
    }
}

// The formula evaluator's short ways of writing and reading numbers against the exact way
// (ExactNumberWriting): generated tables of cell numbers recalculated by formulas of every reference form with
// every decimals suffix (fixed, ",," trimmed, 16 and above, Chinese words), each table once each way.
TEST_F(TableFormulas, RecalculationWritesWhatTheExactNumberWritingWrites) {
    std::uint64_t state = 977;
    auto next = [&state](std::uint32_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    auto number = [&] {
        std::string text = next(5) == 0 ? "-" : "";
        const std::uint32_t digits = 1 + next(next(3) == 0 ? 7 : 4);
        for (std::uint32_t i = 0; i < digits; ++i) {
            text += static_cast<char>('0' + (i == 0 ? 1 + next(9) : next(10)));
        }
        if (next(2) == 0) {
            text += '.';
            for (std::uint32_t i = 0, decimals = 1 + next(4); i < decimals; ++i) {
                text += static_cast<char>('0' + (i + 1 == decimals && next(2) == 0 ? 5 : next(10)));
            }
        }
        return text.substr(0, 10);
    };
    auto padded = [](std::string text, std::size_t width) {
        text.resize(std::max(text.size(), width), ' ');
        return text;
    };
    const char* const expressions[] = {"C1*C2", "C1/C2",     "C1-C2+C1", "C1.2",          "C1E2",
                                       "C1D2",  "C1(+1)/C2", "C1^2",     "SQRT(FABS(C1))", "ROUND(C1/C2,3)*C0"};
    const char* const suffixes[] = {"", ",0", ",1", ",2", ",,2", ",5", ",,5", ",15", ",17", ",20", ",21", ",22"};
    int written = 0;
    for (int round = 0; round < 12; ++round) {
        const std::string rule = "├─────┼─────┼───────────┼───────────────┤";
        std::vector<std::string> lines = {"┌─────┬─────┬───────────┬───────────────┐"};
        const int rows = 6 + static_cast<int>(next(6));
        for (int r = 0; r < rows; ++r) {
            lines.push_back("│" + padded(number(), 10) + "│" + padded(number(), 10) + "│" + std::string(22, ' ') + "│" +
                            std::string(30, ' ') + "│");
            if (next(3) == 0) {
                lines.push_back(rule);
            }
        }
        lines.push_back("└─────┴─────┴───────────┴───────────────┘");
        const std::string range = "(2." + std::to_string(lines.size() - 1) + ")=";
        for (int f = 0; f < 4; ++f) {
            const char* suffix = suffixes[next(std::size(suffixes))];
            const int target = std::string_view(suffix).starts_with(",2") ? 4 : 3;
            lines.push_back("^@_C" + std::to_string(target) + range + expressions[next(std::size(expressions))] +
                            suffix);
        }
        CZOLTDoc exact;
        SetTable(doc, lines);
        SetTable(exact, lines);
        const int last = static_cast<int>(lines.size()) - 1;
        RecalculateBlock(doc, last);
        {
            const ExactNumberWriting slow;
            RecalculateBlock(exact, last);
        }
        ASSERT_EQ(Table(doc), Table(exact)) << "round " << round;
        written += Table(doc) != Lines(lines) ? 1 : 0;
    }
    EXPECT_GT(written, 8);
}

TEST_F(TableFormulas, ARowOffsetAndASwappedRangeNumberC0AsWritten) {
    // Rows labelled 10 and 11 stand on lines 2 and 3: C0 counts from the written numbers.
    SetTable(doc, {"┌──┬──┐", "│    │    │^@L10", "│    │    │^@L11", "└──┴──┘", "^@_C1(11.10)=C0"});
    tabletest::RunCommand(doc, [&] { RecalculateBlock(doc, 0); });
    EXPECT_EQ(Table(doc), Lines({"┌──┬──┐", "│  10│    │^@L10", "│  11│    │^@L11", "└──┴──┘", "^@_C1(11.10)=C0"}));
}

TEST_F(TableFormulas, LeavingATypedCellReformatsOnlyThatCellAndRecalculates) {
    SetTable(doc, {"┌────┬────┐", "│        │        │", "└────┴────┘", "^@_C2(2.2)=C1*2"});
    doc.m_nDecimals = 2;
    int line = 1;
    int caret = 2;
    doc.BeginUndoGroup(line, caret);
    doc.TypeText("1234", line, caret);
    doc.EndUndoGroup(line, caret);
    // Enter out of the cell.
    tabletest::RunCommand(doc, [&] { doc.AutoCalcEditedCell(line, caret); });
    EXPECT_EQ(Table(doc), Lines({"┌────┬────┐", "│ 1234.00│    2468│^@L2", "└────┴────┘", "^@_C2(2.2)=C1*2"}));

    // Leaving the second cell, which was not typed into, changes nothing.
    const std::string before = Table(doc);
    line = 1;
    caret = tabletest::PosOf(doc, 1, "2468");
    doc.BeginUndoGroup(line, caret);
    AutoCalcEditedCell(doc, line, caret);
    doc.EndUndoGroup(line, caret);
    EXPECT_EQ(Table(doc), before);

    // With the automatic calculation off, leaving a typed cell changes nothing either.
    SetTable(doc, {"┌────┐", "│        │", "└────┘"});
    doc.m_nDecimals = -1;
    line = 1;
    caret = 2;
    doc.BeginUndoGroup(line, caret);
    doc.TypeText("12", line, caret);
    doc.EndUndoGroup(line, caret);
    AutoCalcEditedCell(doc, line, caret);
    EXPECT_EQ(Table(doc), Lines({"┌────┐", "│12      │", "└────┘"}));
}

TEST_F(TableFormulas, ReformatCellNumberAcceptsOnlyNumbers) {
    struct Number {
        const char* inside;
        int result;
        const char* written;
    };
    const std::vector<Number> cases = {
        {"12      ", 1, "   12.00"},  {" -1,234.5", 1, " -1234.50"}, {"1.5D+2  ", 1, "  150.00"},
        {"1.5E2   ", 0, "1.5E2   "},  {"12abc   ", 0, "12abc   "}, {".       ", 1, "    0.00"},
        {"123456789", 1, "123456789"}, {"        ", 0, "        "},
    };
    for (const Number& c : cases) {
        SCOPED_TRACE(c.inside);
        const std::string inside = c.inside;
        const std::string line = "\xA9\xA6" + inside + "\xA9\xA6";
        doctest::SetLines(doc, {line});
        doc.m_nDecimals = 2;
        const int width = static_cast<int>(inside.size());
        EXPECT_EQ(ReformatCellNumber(doc, 0, 2, width, width, line), c.result);
        EXPECT_EQ(std::string(doc.m_lines.GetAt(0)).substr(3, inside.size()), c.written);
    }
}

}  // namespace
