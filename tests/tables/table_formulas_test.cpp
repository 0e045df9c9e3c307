// Caculate, Cacu-All, Sum and the automatic recalculation on tables drawn in box-drawing text: lines, caret,
// block and status message after each command, and undo and redo of each command's group.

#include "tables/table_formulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/literal_edit_steps.h"
#include "document/status_message.h"
#include "tables/install_table_services.h"
#include "tests/document/edit_outcome.h"
#include "tests/document/table_test_support.h"
#include "tests/textlib/fixed_point_rule.h"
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
        doc.SetBlock(c.block);
        doc.SetDecimals(c.decimals);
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
        // Zeros, and tiny and huge magnitudes now and then.
        if (next(10) == 0) {
            return std::string(next(2) == 0 ? "0" : "-0.0");
        }
        if (next(10) == 0) {
            return (next(3) == 0 ? "-" : "") + std::to_string(1 + next(99)) + (next(2) == 0 ? "E-" : "E+") +
                   std::to_string(1 + next(19));
        }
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
    const char* const expressions[] = {
        "C1*C2",        "C1/C2",       "C1-C2+C1",    "C1.2",           "C1E2",
        "C1D2",         "C1(+1)/C2",   "C1^2",        "SQRT(FABS(C1))", "ROUND(C1/C2,3)*C0",
        "(C1+C2)*1.13", "C1-C2*C1+C2", "C1/C2*C1",    "-C1+C2",         "C1*-C2",
        "C2-(C1-C2)",   "C1+C2-C1-C2", "2*C1+0.5/C2", "C1-C2-C1",       "C1*C2/C0",
        "C0*1.13",      "C3(-1)+C1",   "C1.2*0.05",   "(C1-C2)/(C1+C2)"};
    const char* const suffixes[] = {"", ",0", ",1", ",2", ",,2", ",5", ",,5", ",15", ",17", ",20", ",21", ",22"};
    int written = 0;
    for (int round = 0; round < 24; ++round) {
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
    EXPECT_GT(written, 16);
}

// Each result is written into its cell once, through the document, which records nothing for bytes replaced
// by the same bytes: a second recalculation changes nothing and leaves nothing to undo.
TEST_F(TableFormulas, ARecalculationThatChangesNothingRecordsNothing) {
    SetTable(doc, {"┌──┬──┬────┐", "│   2│   3│        │", "│   4│ 0.5│        │", "└──┴──┴────┘",
                   "^@_C3(2.3)=C1*C2"});
    tabletest::RunCommand(doc, [&] { RecalculateBlock(doc, 0); });
    const std::string after = Table(doc);
    EXPECT_EQ(after, Lines({"┌──┬──┬────┐", "│   2│   3│       6│^@L2", "│   4│ 0.5│       2│^@L3",
                            "└──┴──┴────┘", "^@_C3(2.3)=C1*C2"}));
    doc.BeginUndoGroup(0, 0);
    const std::uint32_t start = doc.UndoWrite();
    RecalculateBlock(doc, 0);
    EXPECT_EQ(doc.UndoWrite(), start);
    doc.EndUndoGroup(0, 0);
    EXPECT_EQ(Table(doc), after);
}

TEST_F(TableFormulas, ARowOffsetAndASwappedRangeNumberC0AsWritten) {
    // Rows labelled 10 and 11 stand on lines 2 and 3: C0 counts from the written numbers.
    SetTable(doc, {"┌──┬──┐", "│    │    │^@L10", "│    │    │^@L11", "└──┴──┘", "^@_C1(11.10)=C0"});
    tabletest::RunCommand(doc, [&] { RecalculateBlock(doc, 0); });
    EXPECT_EQ(Table(doc), Lines({"┌──┬──┐", "│  10│    │^@L10", "│  11│    │^@L11", "└──┴──┘", "^@_C1(11.10)=C0"}));
}

TEST_F(TableFormulas, LeavingATypedCellReformatsOnlyThatCellAndRecalculates) {
    SetTable(doc, {"┌────┬────┐", "│        │        │", "└────┴────┘", "^@_C2(2.2)=C1*2"});
    doc.SetDecimals(2);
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
    doc.SetDecimals(-1);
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
        doc.SetDecimals(2);
        const int width = static_cast<int>(inside.size());
        EXPECT_EQ(ReformatCellNumber(doc, 0, 2, width, width, line), c.result);
        EXPECT_EQ(std::string(doc.Lines().GetAt(0)).substr(3, inside.size()), c.written);
    }
}

// Cacu-All whose records do not fit the undo journal (eight passes of money words over 2,500 rows): every
// result is written as without undo, the status line says the step cannot be undone, Undo finds nothing to
// take back and changes nothing, and the document counts as modified.
TEST_F(TableFormulas, CacuAllTooLargeForUndoWritesEveryResultAndSaysSo) {
    const int rows = 2500;
    std::vector<std::string> lines = {"\x0A"};
    const std::string v = "\xA9\xA6";  // a vertical rule
    for (int r = 1; r <= rows; ++r) {
        std::string number = std::to_string(r);
        number.resize(6, ' ');
        lines.push_back("\x0A" + v + number + v + std::string(30, ' ') + v);
    }
    const std::string range = "(2." + std::to_string(rows + 1) + ")";
    for (int k = 1; k <= 8; ++k) {
        lines.push_back("\x0A^@_C2" + range + "=C1*" + std::to_string(k) + ",21");
    }
    CZOLTDoc plain;
    for (CZOLTDoc* d : {&doc, &plain}) {
        d->RemoveAllLines();
        for (const std::string& line : lines) {
            d->AppendLine(line);
        }
        d->ResetChangeRange();
        d->SetLoading(0);
    }
    RecalculateBlock(plain, 0);  // no undo group: the text without any journal
    doc.SetModifiedFlag(false);
    doc.BeginUndoGroup(0, 0);
    RecalculateBlock(doc, 0);
    doc.EndUndoGroup(0, 0);

    EXPECT_EQ(tabletest::Lines(doc), tabletest::Lines(plain));
    std::string words;
    ASSERT_EQ(doc.ExchangeCellText(words, 60, 2, 1, rows), 1);
    EXPECT_EQ(GbkToUtf8(words.substr(0, words.find(' '))),
              GbkToUtf8(NumberToChineseWords(std::to_string(8 * rows) + ".00", ChineseNumberStyle::Money)));
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "警告:此步操作的数据量太大! 无法恢复!");
    EXPECT_EQ(doc.CanUndo(), 0);
    EXPECT_TRUE(doc.IsModified());
    int line = 0;
    int column = 0;
    doc.SetMessagePending(0);  // as every command starts
    doc.Undo(line, column);
    EXPECT_EQ(tabletest::Lines(doc), tabletest::Lines(plain));
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "没有可供撤销的操作了");
}

// Cacu-All on generated tables of a = row numbers and b = quarters (negative ones among them), with a rule
// under the header only or under every row: c = a x b, d the running total of c (C4(-1) passing over the rule
// lines), e = c x 1.13 to two decimals and a total row of c and e. Every cell is checked against the values
// worked out here with plain doubles and the standard library's number writing.
TEST_F(TableFormulas, CacuAllOfAGeneratedTableGivesEveryCellItsValue) {
    std::uint64_t state = 4242;
    auto next = [&state](std::uint32_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    // "%.14G" writes the exact values of these tables as they are; a product is written back with 15
    // significant digits before the result is written, and two decimals round the value as its shortest
    // decimal form reads, a tie away from zero.
    auto format = [](const char* spec, double value) {
        char out[64];
        std::snprintf(out, sizeof out, spec, value);
        return std::string(out);
    };
    auto twoDecimals = [](double value) { return FixedPointByTheRule(value, 2); };
    for (const TableSeparators separators : {TableSeparators::HeaderOnly, TableSeparators::Every}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const int rows = 20 + static_cast<int>(next(40));
            const int step = separators == TableSeparators::Every ? 2 : 1;
            doc.RemoveAllLines();
            doc.AppendLine(std::string(1, '\x0A'));
            const std::vector<int> widths = {4, 3, 8, 8, 8};
            doc.BuildTableRows(1, 0, rows + 2, 1, widths, separators);
            const int first = 4;  // line 0 empty, the top rule, the header row and its rule
            const int last = first + (rows - 1) * step;
            const int total = last + step;
            std::vector<double> a(static_cast<std::size_t>(rows));
            std::vector<double> b(static_cast<std::size_t>(rows));
            for (int r = 0; r < rows; ++r) {
                a[r] = static_cast<double>(next(100000)) * (next(6) == 0 ? -1 : 1);
                b[r] = static_cast<double>(next(100)) / 4 * (next(5) == 0 ? -1 : 1);
                std::string textA = format("%.14G", a[r]);
                std::string textB = format("%.14G", b[r]);
                doc.ExchangeCellText(textA, 0, -1, first, first + r * step);
                doc.ExchangeCellText(textB, 0, -2, first, first + r * step);
            }
            const std::string f = std::to_string(first + 1);
            const std::string l = std::to_string(last + 1);
            const std::string t = std::to_string(total + 1);
            for (const std::string& formula : {"^@_C3(" + f + "." + l + ")=C1*C2", "^@_C4(" + f + "." + l + ")=C4(-1)+C3",
                                               "^@_C5(" + f + "." + l + ")=C3*1.13,2", "^@_L" + t + "(3)=L" + f + "." + l,
                                               "^@_L" + t + "(5)=L" + f + "." + l}) {
                doc.AppendLine(std::string(1, '\x0A') + formula);
            }
            const std::vector<std::string> before = tabletest::Lines(doc);
            tabletest::RunCommand(doc, [&] { RecalculateBlock(doc, 0); });
            auto cell = [&](int n, int line) {
                std::string text;
                EXPECT_EQ(doc.ExchangeCellText(text, 60, n, first, line), 1) << "line " << line;
                const std::size_t from = text.find_first_not_of(' ');
                return from == std::string::npos ? std::string() : text.substr(from, text.find_last_not_of(' ') - from + 1);
            };
            double running = 0.0;
            double totalC = 0.0;
            double totalE = 0.0;
            for (int r = 0; r < rows; ++r) {
                const int line = first + r * step;
                const double c = a[r] * b[r];
                running += c;
                const std::string e = twoDecimals(std::strtod(format("%.15G", c * 1.13).c_str(), nullptr));
                totalC += c;
                totalE += std::strtod(e.c_str(), nullptr);
                ASSERT_EQ(cell(3, line), format("%.14G", c)) << "row " << r;
                ASSERT_EQ(cell(4, line), format("%.14G", running)) << "row " << r;
                ASSERT_EQ(cell(5, line), e) << "row " << r;
                if (step == 2 && r + 1 < rows) {
                    EXPECT_EQ(doc.Lines().GetAt(line + 1), before[line + 1])
                        << "the rule line below row " << r;
                }
            }
            EXPECT_EQ(cell(3, total), format("%.14G", totalC));
            EXPECT_EQ(cell(5, total), format("%.14G", std::strtod(format("%.15G", totalE).c_str(), nullptr)));
            EXPECT_EQ(cell(4, total), "");
        }
    }
}

// Cacu-All on generated tables, each also run by the literal steps (every formula over all its rows before
// the next, every changed line rebuilt and stored, every row's cells listed afresh): rows of other shapes and
// lengths, double-byte text and codes in cells, blanks or text behind the last rule, results too wide for
// their cells, and a line, rectangle or character block give the same lines, block, change marks and undo
// steps, and the same lines, block, caret and change marks after undo and after redo. The undo records may
// differ: the quick way writes a row's results with one change of the line.
TEST_F(TableFormulas, CacuAllGivesWhatTheLiteralStepsGive) {
    std::uint64_t state = 8086;
    auto next = [&state](std::uint32_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    const std::string bar = Utf8ToGbk("│");
    const std::string dash = Utf8ToGbk("─");
    const std::string chinese = Utf8ToGbk("中文");
    const std::string code = "\x80\x30";  // a print-control code: two bytes, no column
    auto rule = [&](const std::vector<int>& pieces, const char* left, const char* mid, const char* right) {
        std::string line = Utf8ToGbk(left);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            for (int k = 0; k < pieces[i]; ++k) {
                line += dash;
            }
            line += Utf8ToGbk(i + 1 < pieces.size() ? mid : right);
        }
        return line;
    };
    auto inside = [&](int columns) {
        std::string text;
        switch (next(8)) {
            case 0:
                text = chinese;
                break;
            case 1:
                text = "1" + code + "5";
                break;
            case 2:
                break;
            default:
                text = std::to_string(next(next(4) == 0 ? 9999999 : 999));
                if (next(3) == 0) {
                    text += "." + std::to_string(next(100));
                }
        }
        const bool hasCode = text.find(code) != std::string::npos;
        const int shown = static_cast<int>(text.size()) - (hasCode ? 2 : 0);
        if (shown > columns) {
            text = std::string(static_cast<std::size_t>(columns), '9');
        } else if (next(2) == 0) {
            text.insert(0, static_cast<std::size_t>(columns - shown), ' ');
        } else {
            text.append(static_cast<std::size_t>(columns - shown), ' ');
        }
        return text;
    };
    auto run = [&](const std::vector<std::string>& lines, const BlockState& block) {
        CZOLTDoc d;
        doctest::SetLines(d, lines);
        d.SetDecimals(2);
        d.SetBlock(block);
        d.ResetChangeRange();
        d.BeginUndoGroup(0, 0);
        RecalculateBlock(d, 0);
        return TakeEditOutcome(d);
    };
    int changed = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> pieces;
        for (int c = 0, count = 3 + static_cast<int>(next(3)); c < count; ++c) {
            pieces.push_back(2 + static_cast<int>(next(4)));
        }
        std::vector<std::string> lines = {rule(pieces, "┌", "┬", "┐")};
        const int rows = 4 + static_cast<int>(next(12));
        for (int r = 0; r < rows; ++r) {
            std::string row = bar;
            const std::size_t merged =
                next(6) == 0 ? next(static_cast<std::uint32_t>(pieces.size() - 1)) : pieces.size();
            for (std::size_t c = 0; c < pieces.size(); ++c) {
                if (c == merged) {
                    row += inside(2 * (pieces[c] + pieces[c + 1]) + 2) + bar;
                    ++c;
                } else {
                    row += inside(2 * pieces[c]) + bar;
                }
            }
            const std::uint32_t tail = next(8);
            row += tail == 0 ? "  " : tail == 1 ? " x" : "";
            lines.push_back(row);
            if (next(5) == 0) {
                lines.push_back(rule(pieces, "├", "┼", "┤"));
            }
        }
        lines.push_back(rule(pieces, "└", "┴", "┘"));
        const int columns = static_cast<int>(pieces.size());
        const int firstRow = 2;
        const int lastRow = static_cast<int>(lines.size()) - 1;
        const char* const expressions[] = {"C1*C2",     "C1+C2",     "C1.2",      "C2*1.13",
                                           "C1(+1)-C2", "C1(-1)+C2", "C1*1000000"};
        const char* const suffixes[] = {"", ",2", ",,2", ",0", ",20"};
        for (int f = 0, count = 1 + static_cast<int>(next(4)); f < count; ++f) {
            if (next(4) == 0) {
                const int target =
                    firstRow + static_cast<int>(next(static_cast<std::uint32_t>(lastRow - firstRow)));
                lines.push_back("^@_L" + std::to_string(target) + "(1." + std::to_string(columns) + ")=L" +
                                std::to_string(firstRow) + "." +
                                std::to_string(target - 1 > firstRow ? target - 1 : firstRow));
                continue;
            }
            std::string expression = expressions[next(std::size(expressions))];
            const int target = 2 + static_cast<int>(next(static_cast<std::uint32_t>(columns - 1)));
            if (next(4) == 0) {
                expression = "C" + std::to_string(target) + "(-1)+C1";
            }
            lines.push_back("^@_C" + std::to_string(target) + "(" + std::to_string(firstRow) + "." +
                            std::to_string(lastRow) + ")=" + expression +
                            suffixes[next(std::size(suffixes))]);
        }
        BlockState block;
        block.type = static_cast<std::int8_t>(next(4));
        if (block.type != BLOCK_NONE) {
            block.startLine = static_cast<int>(next(static_cast<std::uint32_t>(lastRow)));
            block.lineCount =
                1 + static_cast<int>(next(static_cast<std::uint32_t>(lastRow - block.startLine)));
            block.startColumn = static_cast<int>(next(20));
            block.endColumn = block.startColumn + static_cast<int>(next(30));
        }
        const EditOutcome quick = run(lines, block);
        EditOutcome literal;
        {
            const LiteralEditSteps steps;
            literal = run(lines, block);
        }
        ExpectSameStates(quick, literal);
        std::vector<std::string> stored;
        for (const std::string& line : lines) {
            stored.push_back(std::string(1, '\x0A') + line);
        }
        EXPECT_EQ(quick.undone.lines, stored) << "undo gives the lines before";
        changed += quick.after != stored ? 1 : 0;
    }
    EXPECT_GT(changed, 30);
}

// Cacu-All takes column formulas of one range row by row together only where each formula sees what it sees
// one formula after the other: a later formula reading below the row a cell an earlier one writes, or an
// earlier one reading above the row a cell a later one writes, and a rectangle or character block with an
// edge on the rows, each give what the literal steps give. Row formulas after such a pass read the cells it
// wrote as it left them only while nothing changed those rows: a row formula writing into a row a later one
// sums, a later column formula writing the column again, results too wide for their cells and a row the pass
// could not take (double-byte text in a cell it writes) give what the literal steps give too, and so do
// results whose text is not their value, read again by later formulas; rows ending in blanks are written as
// the literal steps write them, in an undo group and without one.
TEST_F(TableFormulas, CacuAllRowByRowSeesWhatOneFormulaAfterTheOtherSees) {
    const std::vector<std::string> table = {"┌──┬──┬──┬──┬──┐",           "│1   │2   │9   │5   │7   │",
                                            "│3   │4   │8   │6   │中  │", "│5   │6   │7   │2   │2   │  ",
                                            "│7   │8   │6   │3   │3   │", "└──┴──┴──┴──┴──┘"};
    const struct {
        const char* name;
        std::vector<std::string> formulas;
        BlockState block;
    } cases[] = {
        {"below: a later formula reads what an earlier one wrote",
         {"^@_C3(2.5)=C1*C2", "^@_C4(2.5)=C3(+1)+1"},
         {}},
        {"below, in a span", {"^@_C3(2.5)=C1*C2", "^@_C5(2.5)=C2.4(+2)"}, {}},
        {"above: an earlier formula reads what a later one writes",
         {"^@_C4(2.5)=C3(-1)+1", "^@_C3(2.5)=C1*C2"},
         {}},
        {"above, in a span", {"^@_C5(2.5)=C3E4(-2)", "^@_C4(2.5)=C1+C2"}, {}},
        {"a running total of a product",
         {"^@_C3(2.5)=C1*C2", "^@_C4(2.5)=C4(-1)+C3", "^@_C5(2.5)=C3*1.13,2"},
         {}},
        {"a character block's edges in rows",
         {"^@_C3(2.5)=C1*C2", "^@_C4(2.5)=C3+C4(-1)"},
         doctest::Block(BLOCK_CHAR, 2, 2, 13, 3)},
        {"a one-line character block",
         {"^@_C3(2.5)=C1*C2*100", "^@_C4(2.5)=C3+1"},
         doctest::Block(BLOCK_CHAR, 3, 1, 11, 21)},
        {"a rectangle block in a row",
         {"^@_C3(2.5)=C1*C2*100", "^@_C4(2.5)=C3"},
         doctest::Block(BLOCK_RECT, 2, 1, 12, 22)},
        {"results rounded off their values, read again in the row and the next",
         {"^@_C3(2.5)=C1/C2,1", "^@_C4(2.5)=C3*3", "^@_C5(2.5)=C5(-1)+C3,1"},
         {}},
        {"a total row of the pass's columns",
         {"^@_C3(2.4)=C1*C2", "^@_C4(2.4)=C4(-1)+C3", "^@_L5(3.4)=L2.4", "^@_L5(1)=L2.4"},
         {}},
        {"a row formula writing into a row a later one sums",
         {"^@_C3(2.5)=C1*C2", "^@_C4(2.5)=C3+1", "^@_L4(3.4)=L2.3", "^@_L5(3.4)=L2.4"},
         {}},
        {"a row formula writing into a row it reads for its next column",
         {"^@_C3(2.5)=C1*C2", "^@_C4(2.5)=C3+1", "^@_L3(3.4)=L2.5(-1)"},
         {}},
        {"a later column formula writing the column again",
         {"^@_C3(2.4)=C1*C2", "^@_L5(3)=L2.4", "^@_C3(2.4)=C3*3", "^@_L5(4)=L2.4"},
         {}},
        {"results too wide for their cells",
         {"^@_C3(2.4)=C1*C2*1000", "^@_C4(2.4)=C1+C2", "^@_L5(3.4)=L2.4"},
         {}},
        {"a row the pass could not take",
         {"^@_C3(2.4)=C1*C2", "^@_C5(2.4)=C3+C2", "^@_L5(3.5)=L2.4"},
         {}},
    };
    auto run = [](const std::vector<std::string>& lines, const BlockState& block) {
        CZOLTDoc d;
        doctest::SetLines(d, lines);
        d.SetBlock(block);
        d.ResetChangeRange();
        d.BeginUndoGroup(0, 0);
        RecalculateBlock(d, 0);
        return TakeEditOutcome(d);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        for (const std::string& line : table) {
            lines.push_back(Utf8ToGbk(line));
        }
        lines.insert(lines.end(), c.formulas.begin(), c.formulas.end());
        const EditOutcome quick = run(lines, c.block);
        EditOutcome literal;
        {
            const LiteralEditSteps steps;
            literal = run(lines, c.block);
        }
        ExpectSameStates(quick, literal);
        EXPECT_NE(quick.after, quick.undone.lines) << "the formulas wrote";
        // Without an undo group nothing cuts a row's trailing blanks before it is written.
        auto unrecorded = [&] {
            CZOLTDoc d;
            doctest::SetLines(d, lines);
            d.SetBlock(c.block);
            RecalculateBlock(d, 0);
            return tabletest::Lines(d);
        };
        const std::vector<std::string> quickLines = unrecorded();
        const LiteralEditSteps steps;
        EXPECT_EQ(quickLines, unrecorded()) << "without an undo group";
    }
}

}  // namespace
