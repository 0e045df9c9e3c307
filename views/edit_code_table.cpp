/*
 * Carries out editing codes for a window that supplies its behaviour as callbacks. A code is first
 * sought in the table of character conversions and then in one switch; a code found in neither is
 * answered NotTaken. An operation at the caret is wrapped in a lambda and handed to the window,
 * which passes line and column by reference, so what the lambda writes there is the new caret. The
 * type of the current block decides whether several codes run at all, and the window's repeat
 * count picks the variant of the rule and alignment codes. Services that may not be installed are
 * tested before they are called.
 */
#include "views/edit_code_table.h"

#include <array>
#include <algorithm>
#include <cstdio>
#include <string>

#include "document/status_message.h"
#include "platform/api/beep.h"
#include "document/table_cell.h"
#include "document/table_services.h"
#include "document/zolt_doc.h"
#include "tables/column_tools.h"
#include "tables/sort_lines.h"
#include "tables/table_formulas.h"
#include "tables/table_repair.h"
#include "tables/table_rules.h"
#include "views/printing_services.h"
#include "tables/dbf_browser.h"
#include "tables/table_export.h"
#include "tables/table_records.h"
#include "views/table_record_windows.h"

namespace {

// Being constexpr, the result can stand as a case label in the switch and as a value in
// kConversions.
constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// "表格列号=%d"
constexpr const char* kColumnNumberFormat = "\xB1\xED\xB8\xF1\xC1\xD0\xBA\xC5=%d";

// The character conversions: Lower, Upper, Val-Up, Val-Down, To-Two, To-One, To-Code, Un-Code.
struct Conversion {
    CommandCode code;
    // Passed to ConvertChars as it is. The numbers do not follow the order of the rows: the first
    // row has mode 2, the last has mode 0.
    int mode;
};
constexpr std::array<Conversion, 8> kConversions = {{{C('C', 'A'), 2},
                                                     {C('D', 'A'), 3},
                                                     {C('E', 'A'), 6},
                                                     {C('F', 'A'), 7},
                                                     {C('0', 'B'), 4},
                                                     {C('1', 'B'), 5},
                                                     {C('2', 'B'), 1},
                                                     {C('3', 'B'), 0}}};

// A code whose service its layer has not installed beeps and changes nothing, in both windows.
void WaitingBeep() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

// Meant for the result of an edit: zero or a negative number leaves theStatusMessage as it was, so
// a text put there by the operation itself survives. The longest text is 8 bytes of characters,
// the equals sign, 10 digits and the closing zero, 20 bytes in a buffer of 40.
void PostTableColumnNumber(int column) {
    if (column > 0) {
        std::array<char, 40> out{};
        std::snprintf(out.data(), out.size(), kColumnNumberFormat, column);
        theStatusMessage = out.data();
    }
}

void ChooseDecimals(CZOLTDoc& doc) {
    const auto& choose = theTableServices().chooseDecimals;
    if (!choose) {
        Beep(kStatusBeepFrequency, kStatusBeepDuration);
        return;
    }
    // The service works on a local copy, so when it answers false the document keeps its old
    // number whatever happened to the copy.
    int decimals = doc.Decimals();
    if (choose(decimals)) {
        doc.SetDecimals(decimals);
    }
}

// The window is passed as const, yet doc and repeatCount are references inside it, so a case can
// still change the document and reset the window's own counter.
EditCodeRun RunSharedEditCode(CommandCode code, const EditCodeWindow& window) {
    CZOLTDoc& doc = window.doc;
    // Both flags are read before any operation runs. The lambdas below therefore act on the state
    // that held when the code came, even if the window's bracket or the operation changes the
    // block or the display of codes.
    const bool shown = doc.ShowCodes() != 0;
    const bool temp = doc.Block().type == BLOCK_TEMP;
    auto edit = [&](const CaretOperation& operation, CaretAfterEdit after = CaretAfterEdit::Follow) {
        return window.edit(operation, after);
    };
    // While a temporary block exists the handler is skipped without a beep or a message. The case
    // still answers Done, so the window regards the code as taken and does not look further for
    // it.
    auto notTemp = [&](auto handler) {
        if (!temp) {
            handler();
        }
    };
    // The conversions run with or without a temporary block, since no test of temp stands before
    // them.
    for (const Conversion& conversion : kConversions) {
        if (conversion.code == code) {
            edit([&](int& line, int& column) {
                const int result = doc.ConvertChars(line, column, conversion.mode);
                // The 9 is still answered to the bracket after the display is switched on; the
                // other results leave the display alone.
                if (result == 9 && window.showMadeCodes) {
                    doc.SetShowCodes(1);
                }
                return result;
            });
            return EditCodeRun::Done;
        }
    }
    switch (code) {
        case C('1', 'C'):
            // Line-Record: the record form on the caret's table row; the caret goes to the last record's field.
            window.run([&](int& line, int& column) {
                // The object has to live until EditTableRecords returns, because the form works
                // through what Windows() answers.
                const DocumentRecordWindows windows(doc);
                return EditTableRecords(doc, windows.Windows(), line, column);
            });
            return EditCodeRun::Done;
        case C('6', 'C'):
            // Dbf-File: dBASE files browsed in the record form; the text and the block stay as they are.
            BrowseDbfFile(doc);
            return EditCodeRun::DoneKeepingBlock;
        // The caret parameters are left unnamed, so the caret comes back to the window exactly as
        // it was passed in.
        case C('F', 'D'):
            // To-dbf: the first table's data rows appended to a dBASE file; the text does not change.
            window.run([&](int&, int&) { return ExportTableToDbf(doc); });
            return EditCodeRun::Done;
        case C('1', '5'):
            // The value BreakLine answers travels back through edit and is posted after the
            // bracket has ended. With a temporary block neither the break nor the message happens.
            notTemp([&] {
                PostTableColumnNumber(
                    edit([&](int& line, int& column) { return doc.BreakLine(line, column); }));
            });
            return EditCodeRun::Done;
        case C('5', '5'):
            // One code has two meanings: with a temporary block the block is deleted and the
            // result of that is answered, without one the text at the caret goes and the answer is
            // 0.
            edit([&](int& line, int& column) {
                if (temp) {
                    return doc.DeleteCharBlock(line, column, 0);
                }
                doc.DeleteAtCaret(line, column);
                return 0;
            });
            return EditCodeRun::Done;
        case C('6', '5'):
            // Runs even with a temporary block, which DeleteBackward then has to cope with itself;
            // it is also told whether codes are displayed.
            edit([&](int& line, int& column) {
                doc.DeleteBackward(line, column, shown);
                return 0;
            });
            return EditCodeRun::Done;
        case C('7', '5'):
            notTemp([&] { edit([&](int& line, int&) { return doc.KillLine(line, kKillLine); }); });
            return EditCodeRun::Done;
        case C('8', '5'):
            notTemp([&] { edit([&](int& line, int&) { return doc.KillLine(line, kKillEmptyRow); }); });
            return EditCodeRun::Done;
        case C('9', '5'):
            // With a temporary block this code deletes the block's lines instead of a rule row, so
            // it is not wrapped in notTemp like the two kills above.
            edit([&](int& line, int&) {
                if (temp) {
                    doc.DeleteBlockLines();
                    return 0;
                }
                return doc.KillLine(line, kKillRuleRow);
            });
            return EditCodeRun::Done;
        case C('0', '6'):
        case C('1', '6'):
        case C('2', '6'): {
            // The codes 0 6, 1 6 and 2 6 give modes 0, 1 and 2. The last is the fallback, so a
            // further label added to this group would run as mode 2 unless the expression is
            // extended.
            const int mode = code == C('0', '6') ? 0 : code == C('1', '6') ? 1 : 2;
            notTemp([&] {
                edit([&](int& line, int& column) {
                    doc.DeleteLineStart(line, column, mode);
                    return 0;
                });
            });
            return EditCodeRun::Done;
        }
        case C('3', '6'):
        case C('4', '6'): {
            // 3 6 gives mode 0 and 4 6 gives mode 1.
            const int mode = code == C('3', '6') ? 0 : 1;
            notTemp([&] {
                edit([&](int& line, int& column) {
                    doc.CopyFromLineAbove(line, column, mode, shown);
                    return 0;
                });
            });
            return EditCodeRun::Done;
        }
        case C('4', 'B'):
            notTemp([&] { edit([&](int& line, int&) { return doc.RestoreKilledLine(line); }); });
            return EditCodeRun::Done;
        case C('7', 'B'):
            notTemp([&] {
                edit([&](int& line, int&) {
                    doc.SetLineEndKind(line, 127);
                    return 0;
                });
            });
            return EditCodeRun::Done;
        case C('0', '5'):
            edit([&](int& line, int& column) {
                doc.ReformParagraph(line, column);
                return 0;
            });
            return EditCodeRun::Done;
        case C('0', 'A'):
            edit([&](int& line, int& column) {
                doc.ReformAll(line, column);
                return 0;
            });
            return EditCodeRun::Done;
        case C('1', '4'):
            if (temp) {
                // Rules drawn in a block have no variants, so the count goes back to 0 and an
                // earlier run of repeats does not carry over into the next single rule.
                window.repeatCount = 0;
                edit([&](int&, int&) {
                    InsertRulesInBlock(doc);
                    return 0;
                });
            } else {
                // The count belongs to the window and is not raised here. Counts 0, 1, 2, 3 give
                // modes 0, 1, 2, 0.
                const int mode = window.repeatCount % 3;
                edit([&](int& line, int& column) {
                    doc.EditHorizontalRule(line, column, mode);
                    return 0;
                });
            }
            return EditCodeRun::Done;
        // Correct-BG: every wrapped table of the document joined back.
        case C('7', 'D'):
            edit([&](int& line, int& column) {
                CorrectTable(doc, line, column);
                // Lines joined below the caret may have taken its line away.
                line = std::min(line, doc.Lines().GetUpperBound());
                // A stored line starts with one byte that is not text, hence the minus one. A line
                // stored in 11 bytes has a text length of 10, so a caret at column 14 moves back
                // to 10. The cast comes before the subtraction so that an empty string gives -1,
                // which the next line raises to 0, and not a huge unsigned number.
                const int length = static_cast<int>(doc.Lines().GetAt(line).size()) - 1;
                column = std::min(column, std::max(length, 0));
                return 0;
            });
            return EditCodeRun::Done;
        case C('9', 'A'):
        case C('A', 'A'): {
            const int style = window.repeatCount % 3;
            // Both functions must keep the same signature, or this choice between them no longer
            // compiles.
            const auto toggle = code == C('A', 'A') ? ToggleShortVerticalRule : ToggleShortHorizontalRule;
            notTemp([&] { edit([&](int& line, int& column) { return toggle(doc, line, column, style); }); });
            return EditCodeRun::Done;
        }
        case C('2', '4'):
        case C('3', '4'): {
            const ColumnChange change = code == C('2', '4') ? ColumnChange::Widen : ColumnChange::Narrow;
            notTemp([&] {
                // Narrowing lets the caret follow to where ChangeColumnWidth leaves it, while
                // widening asks the window to keep the old place. The operation always answers 0,
                // so the bracket does not learn whether the width changed.
                edit(
                    [&](int& line, int& column) {
                        doc.ChangeColumnWidth(line, column, change, TextLossQuestion::Ask);
                        return 0;
                    },
                    change == ColumnChange::Narrow ? CaretAfterEdit::Follow : CaretAfterEdit::Stay);
            });
            return EditCodeRun::Done;
        }
        case C('4', '4'):
            notTemp([&] {
                edit(
                    [&](int& line, int&) {
                        doc.InsertTableRow(line, 0, 0);
                        return 0;
                    },
                    CaretAfterEdit::Stay);
            });
            return EditCodeRun::Done;
        case C('6', '4'):
            // With a temporary block just the count is reset: edit is not called, so the document
            // stays unchanged and no undo group is opened. The code is nevertheless Done.
            if (temp) {
                window.repeatCount = 0;
            } else {
                const int mode = window.repeatCount % 4;
                edit([&](int& line, int& column) {
                    doc.EditVerticalRule(line, column, mode);
                    return 0;
                });
            }
            return EditCodeRun::Done;
        case C('7', '4'):
        case C('8', 'A'): {
            // The two codes share one range of modes: 7 4 cycles through 0 to 2 and 8 A through 3
            // and 4. With a count of 5 the first gives 2 and the second 4. The block is kept so
            // that a repeat can align the same data in the next mode.
            const int mode = code == C('7', '4') ? window.repeatCount % 3 : 3 + window.repeatCount % 2;
            edit([&](int& line, int& column) {
                doc.AlignBlockData(line, column, mode);
                return 0;
            });
            return EditCodeRun::DoneKeepingBlock;
        }
        case C('4', 'A'):
            notTemp([&] {
                // The range of line is tested before the stored line is fetched, so a caret
                // outside the text falls through to CalculateFormula. The substr(1) skips the
                // leading byte that is not text, which makes column count from the first byte of
                // the text.
                edit([&](int& line, int& column) {
                    // Inside a table cell Caculate picks a value the column already holds.
                    if (line >= 0 && line <= doc.Lines().GetUpperBound() &&
                        CellAtPosition(doc.Lines().GetAt(line).substr(1), column).width > 1) {
                        PickColumnValue(doc, line, column);
                    } else {
                        CalculateFormula(doc, line, column);
                    }
                    return 0;
                });
            });
            return EditCodeRun::Done;
        case C('5', 'A'):
            // With a temporary block nothing is summed and the block stays, as the answer below
            // tells the window.
            notTemp([&] {
                edit([&](int& line, int& column) {
                    SumColumn(doc, line, column);
                    return 0;
                });
            });
            return EditCodeRun::DoneKeepingBlock;
        case C('8', 'B'):
        case C('9', 'B'): {
            const bool different = code == C('9', 'B');
            // The search runs in the same bracket as an edit so that the caret it finds is
            // followed; its answer is posted as a column number if it is above 0.
            PostTableColumnNumber(edit([&](int& line, int& column) {
                return FindNextRowInColumn(doc, line, column, different);
            }));
            return EditCodeRun::Done;
        }
        case C('A', 'B'):
            edit([&](int& line, int& column) { return ExtractSameData(doc, line, column); });
            return EditCodeRun::DoneKeepingBlock;
        case C('B', 'B'): {
            // Stays -1 unless ListLabelLines answers something other than 0, so an unsuccessful
            // search leaves the window's first line alone.
            int found = -1;
            edit([&](int& line, int& column) {
                const int moved = ListLabelLines(doc, line, column);
                // Read after the call, when line already holds the place that was found.
                found = moved != 0 ? line : -1;
                return moved;
            });
            // Waits until the bracket has moved the caret and repainted. The hook must be tested
            // because calling an empty std::function throws.
            if (found >= 0 && window.showLineFirst) {
                window.showLineFirst(found);
            }
            return EditCodeRun::Done;
        }
        case C('0', 'C'):
            edit([&](int& line, int& column) { return SumByCategory(doc, line, column); });
            return EditCodeRun::DoneKeepingBlock;
        case C('F', 'B'):
            // Make-Total leaves the rows it summed as a block.
            edit([&](int& line, int& column) { return InsertSubtotalRow(doc, line, column); });
            return EditCodeRun::DoneKeepingBlock;
        case C('7', 'A'):
            // The sort gives the block back; the caret goes to the last row it placed.
            edit([&](int& line, int&) {
                SortLines(doc, line);
                return 0;
            });
            return EditCodeRun::DoneKeepingBlock;
        case C('6', 'A'):
            edit([&](int& line, int&) {
                RecalculateBlock(doc, line);
                return 0;
            });
            return EditCodeRun::Done;
        case C('F', 'G'):
            // Runs outside the bracket, so changing the number of decimals opens no undo group
            // here.
            ChooseDecimals(doc);
            return EditCodeRun::DoneKeepingBlock;
        case C('5', 'C'):
            doc.ShowStatistics();
            return EditCodeRun::DoneKeepingBlock;
        // Date and time: the dialog returns the chosen text; the window types it.
        case C('A', 'C'):
        case C('8', 'C'): {
            // Both services need the same type: the conditional then yields a reference to the
            // installed one and copies nothing.
            const auto& run = code == C('A', 'C') ? thePrintingServices().insertDate : thePrintingServices().insertTime;
            if (!run) {
                WaitingBeep();
            } else if (const std::string text = run(doc); !text.empty()) {
                // An empty text types nothing, and the code still counts as done.
                window.insertText(text);
            }
            return EditCodeRun::Done;
        }
        // ZOLTGZ: the manuscript pages go into a document of their own; this one and its block stay.
        case C('6', 'D'):
            if (!thePrintingServices().manuscriptPaper) {
                WaitingBeep();
            } else {
                thePrintingServices().manuscriptPaper(doc);
            }
            return EditCodeRun::DoneKeepingBlock;
        case C('1', 'H'):
            if (!thePrintingServices().insertSymbol) {
                WaitingBeep();
            } else if (thePrintingServices().insertSymbol()) {
                // The dialog's answer merely says whether to insert; the symbol itself is put in
                // by the window, which knows its own caret.
                window.insertLastSymbol();
            }
            return EditCodeRun::Done;
        default:
            // Nothing has been changed on the way here, so the window is free to try the code in
            // its own table.
            return EditCodeRun::NotTaken;
    }
}
