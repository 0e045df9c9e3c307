// Random table-tool commands (formulas, sorting, column tools, rules, Correct-BG) on generated tables, some
// of them wrapped, some rows and lines with damaged ends: each command's group undoes to exactly the lines
// before it and redoes to exactly the lines after it, whatever the caret, block or formula.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "controls/small_dialog_layouts.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/testing/fake_dialog_driver.h"
#include "tables/column_tools.h"
#include "tables/install_table_services.h"
#include "tables/sort_lines.h"
#include "tables/table_formulas.h"
#include "tables/table_repair.h"
#include "tables/table_rules.h"
#include "tests/document/generated_document.h"
#include "tests/document/random_undo_harness.h"
#include "tests/document/table_test_support.h"
#include "textlib/char_class.h"

using tabletest::Lines;

namespace {


// Builds a document of random tables and, each time it is asked for a command, picks one table
// tool at random and runs it on the document. Generate must come first, since the references,
// blocks and carets drawn later refer to its lines; after that the harness takes over through the
// overrides PlaceBlock and Command. Command either hands over to RuleCommand or runs a formula or
// column tool itself, with dialog answers queued beforehand. Random choices come from Below, so
// the text, the arguments and the dialog answers follow from the seed. Nothing is checked in the
// class itself.
class RandomTableTools : public undotest::RandomUndoHarness {
public:
    using RandomUndoHarness::RandomUndoHarness;

    // Tables of numbers (some cells text, some empty) with formula lines, labels and block markers between
    // them.
    void Generate(int tables) {
        m_doc.RemoveAllLines();
        m_doc.AppendLine(std::string(1, '\x0A') + "head");
        for (int t = 0; t < tables; ++t) {
            // Index of the table's first line. It stays valid while the cells are filled and the
            // lines damaged, because those steps change lines in place; only the wrapping below
            // adds lines inside the table.
            const int at = m_doc.Lines().GetSize();
            std::vector<int> widths;
            for (int c = 0, n = 2 + Below(4); c < n; ++c) {
                widths.push_back(1 + Below(5));
            }
            m_doc.BuildTableRows(at, 2 * Below(2), 2 + Below(5), 1, widths,
                                 Below(2) != 0 ? TableSeparators::Every : TableSeparators::HeaderOnly);
            const int end = m_doc.Lines().GetSize();
            for (int line = at; line < end; ++line) {
                // Cells are numbered from 1, so the negated number is distinct for the first cell
                // too; with a count from 0 it would fall together with the positive one.
                for (int cell = 1; cell <= static_cast<int>(widths.size()); ++cell) {
                    std::string text = CellText();
                    m_doc.ExchangeCellText(text, 0, Below(2) != 0 ? cell : -cell, at, line);
                }
                // One line in five gets a label numbered from 1 to the present line count, so
                // several lines can carry the same label. Otherwise one in six of the remaining
                // lines gets a damaged end; no line gets both here. The size less one is the text
                // length, as the stored line begins with a marker byte.
                if (Below(5) == 0) {
                    m_doc.InsertBytes(line, static_cast<int>(m_doc.Lines().GetAt(line).size()) - 1,
                                      "^@L" + std::to_string(1 + Below(end)));
                } else if (Below(6) == 0) {
                    // A row of another program's file whose end is damaged.
                    m_doc.SetLine(line, std::string(m_doc.Lines().GetAt(line)) + BrokenEnd());
                }
            }
            if (Below(3) == 0) {
                // Wrapped by another editor: each line cut once, somewhere along it.
                for (int line = end - 1; line >= at; --line) {
                    const int size = static_cast<int>(m_doc.Lines().GetAt(line).size()) - 1;
                    // The cut is aimed between byte 2 and the last byte: a text of 10 bytes gives
                    // 2 to 9. For texts of 3 bytes or fewer the max keeps the argument of Below at
                    // 1 instead of zero or negative, and the aim is 2.
                    m_doc.SplitLine(line, CharPos(line, 2 + Below(std::max(size - 2, 1))), 0, LINE_HARD);
                }
            }
            if (Below(3) == 0) {
                m_doc.AppendLine(std::string(1, '\x0A') + "ab" + BrokenEnd());
            }
            // The line count is also the index just past the last line, so the formula goes below
            // the table and below the extra line, if one was added. It is passed on as well to
            // limit the line numbers the formula may name.
            const int last = m_doc.Lines().GetSize();
            m_doc.InsertBytes(last, 0, Formula(last));
            if (Below(4) == 0) {
                m_doc.InsertBytes(last + 1, 0, Below(2) != 0 ? "^@_BEGIN" : "^@_end");
            }
        }
        m_doc.ResetChangeRange();
    }

    std::string BrokenEnd() {
        return generated::kBrokenEnds[Below(static_cast<int>(std::size(generated::kBrokenEnds)))];
    }

    // One cell in six is empty, one is plain text, one a negative decimal such as -57.3, and the
    // remaining half are whole numbers from 0 to 999.
    std::string CellText() {
        switch (Below(6)) {
            case 0:
                return "";
            case 1:
                return "ab";
            case 2:
                return "-" + std::to_string(Below(100)) + "." + std::to_string(Below(10));
            default:
                return std::to_string(Below(1000));
        }
    }

    // Makes one operand from the letter and a number from 0 to below - 1, so the number 0, which
    // names no line or column when counting from 1, occurs too. With the letter C and below 5 the
    // results look like C3, C3.2, C3E4, C3(+2) or C3(6). The bracketed number without a sign can
    // reach below + 1, past the range of the others.
    std::string Reference(char letter, int below) {
        std::string out(1, letter);
        out += std::to_string(Below(below));
        switch (Below(6)) {
            case 0:
                out += "." + std::to_string(1 + Below(below));
                break;
            case 1:
                out += (Below(2) != 0 ? "E" : "D") + std::to_string(1 + Below(below));
                break;
            case 2:
                out += "(" + std::string(Below(2) != 0 ? "+" : "-") + std::to_string(1 + Below(3)) + ")";
                break;
            case 3:
                out += "(" + std::to_string(Below(below + 2)) + ")";
                break;
            default:
                break;
        }
        return out;
    }

    // A plain expression, a row formula or a column formula, with or without a range and a suffix.
    std::string Formula(int near) {
        const char* const ops[] = {"+", "-", "*", "/"};
        // One formula in five uses two bare numbers from 0 to 49. The second may be 0, so a
        // division by zero such as 12/0= is among the inputs.
        if (Below(5) == 0) {
            return std::to_string(Below(50)) + ops[Below(4)] + std::to_string(Below(50)) + (Below(2) ? "=" : "");
        }
        // The letter chosen here sets the limits of all numbers that follow: up to 5 for C, and up
        // to near + 2 for L, which is a little beyond the lines that exist. The range in brackets
        // runs the other way, so it takes the opposite limit.
        const char letter = Below(2) != 0 ? 'C' : 'L';
        std::string out = Below(3) != 0 ? "^@_" : "";
        out += letter + std::to_string(1 + Below(letter == 'C' ? 5 : near + 2));
        if (Below(4) != 0) {
            const int a = 1 + Below(letter == 'C' ? near + 2 : 5);
            // The end lies from 2 below the start to 5 above it, so some ranges run backwards: a
            // start of 4 can give 4.2 or 4.9. The max keeps the end at 1 or more, as when a start
            // of 1 would give -1.
            out += "(" + std::to_string(a) + "." + std::to_string(std::max(1, a + Below(8) - 2)) + ")";
        }
        out += "=" + Reference(letter, letter == 'C' ? 5 : near + 2) + ops[Below(4)] +
               Reference(letter, letter == 'C' ? 5 : near + 2);
        const char* const suffixes[] = {"", ",2", ",,2", ",0", ",21", ",-1"};
        return out + suffixes[Below(6)];
    }

    void PlaceBlock(int line) override {
        if (Below(3) == 0) {
            m_doc.SetBlock(BlockState());
            return;
        }
        const int lines = m_doc.Lines().GetSize();
        BlockState b;
        b.type = static_cast<std::int8_t>(1 + Below(3));
        b.startLine = std::max(0, line - Below(8));
        b.lineCount = std::min(1 + Below(8), lines - b.startLine);
        b.startColumn = CharPos(b.startLine, Below(30));
        // Comes after startLine and lineCount are set, because LastLine has to see both. The two
        // columns are drawn independently, so the end may lie left of the start.
        b.endColumn = CharPos(b.LastLine(), Below(30));
        m_doc.SetBlock(b);
    }

    // The list dialog answered with a random item, or cancelled.
    void AnswerList(FakeDialogDriver& driver) {
        // Drawn here and not in the queued function, so the number of random draws is the same
        // whether or not the command opens its dialog. A pick beyond the list cancels: with two
        // items, picks 2 and 3 do.
        const int pick = Below(4);
        driver.Queue([pick](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            if (pick < d.GetCount(IDC_LIST_UNSORTED)) {
                view.Select(IDC_LIST_UNSORTED, pick);
                view.Click(IDOK);
            } else {
                view.Click(IDCANCEL);
            }
        });
    }

    // A box-drawing character of the line, or -1.
    int BoxOnLine(int line) {
        const std::string text = std::string(m_doc.Lines().GetAt(line)).substr(1);
        std::vector<int> boxes;
        // Steps over two bytes wherever a byte is 0x80 or above, so the second half of a character
        // is not taken for the start of one. The position counts from after the marker byte, and
        // the loop stops one byte early because the test reads a pair.
        for (int pos = 0; pos + 1 < static_cast<int>(text.size());
             pos += static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]) >= 0x80 ? 2 : 1) {
            if (IsBoxChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                          static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]))) {
                boxes.push_back(pos);
            }
        }
        return boxes.empty() ? -1 : boxes[static_cast<std::size_t>(Below(static_cast<int>(boxes.size())))];
    }

    // The rule commands and Correct-BG.
    void RuleCommand(int which, int& line, int& caret) {
        switch (which) {
            case 0:
                ToggleShortVerticalRule(m_doc, line, caret, Below(3));
                break;
            case 1:
                ToggleShortHorizontalRule(m_doc, line, caret, Below(3));
                break;
            case 2: {
                const int styles[] = {kRuleCycle, kRuleThin, kRuleThick, kRuleErase};
                DrawRulesFromBlock(m_doc, line, caret, styles[Below(4)], Below(4) == 0 ? 1 : 0, Below(2));
                break;
            }
            case 3:
                // InsertRulesInBlock gets no line or caret, only the document with its block, so
                // the command is skipped when there is none. The block is first turned into a
                // temporary one with the same lines and columns.
                if (m_doc.Block().type != BLOCK_NONE) {
                    {
                        BlockState changedBlock = m_doc.Block();
                        changedBlock.type = BLOCK_TEMP;
                        m_doc.SetBlock(changedBlock);
                    }
                    InsertRulesInBlock(m_doc);
                }
                break;
            case 4: {
                const int column = BoxOnLine(line);
                RuleExtent extent;
                // The rule is moved only when the line has a box character and a cell extent is
                // found from it; the extent's own values are not used. Both shifts run from -2 to
                // 2, so a move by nothing is tried too.
                if (column >= 0 && GetTableCellExtent(m_doc, line, column, Below(2), extent) == kExtentFound) {
                    MoveTableRule(m_doc, line, column, Below(5) - 2, Below(5) - 2);
                }
                break;
            }
            default:
                CorrectTable(m_doc, line, caret);
                break;
        }
    }

    void Command(int& line, int& caret) override {
        m_doc.SetDecimals(Below(5) == 0 ? -1 : Below(4));
        FakeDialogDriver driver;
        // Numbers 0 to 10 are formula and column tools, 11 to 16 the six rule commands. The first
        // switch below handles 5 to 10 and the second 0 to 4, so one call runs at most one
        // command.
        const int which = Below(17);
        if (which >= 11) {
            RuleCommand(which - 11, line, caret);
            return;
        }
        switch (which) {
            case 5: {
                // Sort, when the block is a rectangle.
                const std::optional<SortPlan> plan = CheckSortBlock(m_doc);
                if (plan) {
                    SortPlannedLines(m_doc, PlanSortRange(m_doc, *plan),
                                     Below(2) != 0 ? SortOrder::Descending : SortOrder::Ascending,
                                     Below(2) != 0 ? SortKind::Value : SortKind::Characters, line);
                }
                break;
            }
            case 6:
                AnswerList(driver);
                PickColumnValue(m_doc, line, caret);
                break;
            case 7:
                AnswerList(driver);
                if (Below(2) != 0) {
                    ExtractSameData(m_doc, line, caret);
                } else {
                    SumByCategory(m_doc, line, caret);
                }
                break;
            case 8:
                FindNextRowInColumn(m_doc, line, caret, Below(2) != 0);
                break;
            case 9:
                InsertSubtotalRow(m_doc, line, caret);
                break;
            case 10: {
                // Label: a string, labels, or cancelled at the question.
                const int answer = Below(4);
                // Queued before the list answer, since the question comes first and the label list
                // after it. Answer 3 presses Escape and returns early, which keeps the index into
                // the three texts within range.
                driver.Queue([answer](FakeDialogView& view) {
                    if (answer == 3) {
                        view.Key(VK_ESCAPE);
                        return;
                    }
                    const char* const texts[] = {"", "ab", "L"};
                    view.Type(IDC_INPUT_PLAIN, texts[answer]);
                    view.Key(VK_RETURN);
                });
                AnswerList(driver);
                ListLabelLines(m_doc, line, caret);
                break;
            }
            default:
                break;
        }
        switch (which) {
            case 0: {
                // Caculate at the end of the line's text.
                const int end = static_cast<int>(m_doc.Lines().GetAt(line).size()) - 1;
                // Three times in four the caret goes just behind the last byte of the text;
                // otherwise it stays where it was handed in, perhaps in the middle of a formula.
                caret = Below(4) == 0 ? caret : end;
                CalculateFormula(m_doc, line, caret);
                break;
            }
            case 1:
                SumColumn(m_doc, line, caret);
                break;
            case 2:
                RecalculateBlock(m_doc, line);
                break;
            case 3:
            case 4:
                // A cell typed into, then left.
                {
                    // No typing takes place here, so the caret is put by hand into the state kept
                    // for after the edit. The rest of that state is read back first and kept. Two
                    // case numbers share this branch, so it comes up twice as often as its
                    // neighbours.
                    UndoState changedState = m_doc.UndoAfter();
                    changedState.caretLine = line;
                    changedState.caretColumn = caret;
                    m_doc.SetUndoAfter(changedState);
                }
                AutoCalcEditedCell(m_doc, line, caret);
                break;
        }
    }
};

}  // namespace

TEST(TableToolsUndoProperty, EachRandomFormulaCommandUndoesAndRedoesExactly) {
    InstallTableServices();
    // Fixed seeds make a failure repeatable, and the trace names the one that failed. Each seed
    // gets a new document and new message boxes, so nothing carries over from one round to the
    // next.
    for (const std::uint32_t seed : {5u, 29u, 2027u}) {
        SCOPED_TRACE(seed);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        RandomTableTools tools(doc, seed);
        tools.Generate(5);
        tools.Run(500, 40);
    }
}
