// Random table and block commands on generated documents (lines with damaged ends among them): each
// command's group undoes to exactly the lines before it and redoes to exactly the lines after it, whatever
// the caret, block, repeat count or answer to the question.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "generated_document.h"
#include "platform/testing/scripted_dialogs.h"
#include "random_undo_harness.h"
#include "table_test_support.h"
#include "textlib/char_class.h"
#include "textlib/line_break.h"

using tabletest::Lines;

namespace {


// Feeds random commands to the shared undo harness, which is driven through the overridden methods
// here and in the block editor further down. The table editor first builds a document of tables
// with random cells, then its commands insert rows, change columns and rules, align data and
// exchange cells. The block editor starts from two loaded documents and copies, moves, overlays
// and pastes between them. Arguments are drawn wide on purpose, past the ends of lines and tables,
// since a refused command must also leave lines and undo record in agreement. Fixed seeds make a
// failing run repeatable.
class RandomTableEditor : public undotest::RandomUndoHarness {
public:
    RandomTableEditor(CZOLTDoc& doc, ScriptedMessageBoxes& boxes, std::uint32_t seed)
        : RandomUndoHarness(doc, seed), m_boxes(boxes) {}

    // Plain lines and tables of random shapes with random cell texts, half-width pairs and code characters
    // included, so that some rows leave the grid.
    void Generate(int tables) {
        std::vector<std::string> lines;
        m_doc.RemoveAllLines();
        m_doc.AppendLine(std::string(1, '\x0A') + "head");
        for (int t = 0; t < tables; ++t) {
            // The table's top line, kept as the model that locates the cells in all its rows.
            const int at = m_doc.Lines().GetSize();
            std::vector<int> widths;
            for (int c = 0, n = 1 + Below(4); c < n; ++c) {
                widths.push_back(1 + Below(4));
            }
            // Indent 0 or 2, one to four rows, one or two text lines in each.
            m_doc.BuildTableRows(at, 2 * Below(2), 1 + Below(4), 1 + Below(2), widths,
                                 Below(2) != 0 ? TableSeparators::Every : TableSeparators::HeaderOnly);
            const int end = m_doc.Lines().GetSize();
            // The range takes in the table's rule lines too, not just its text rows.
            for (int line = at; line < end; ++line) {
                for (int cell = 1; cell <= static_cast<int>(widths.size()); ++cell) {
                    std::string text = CellText();
                    // Length 0 writes, and a negative cell number sets the text to the right.
                    m_doc.ExchangeCellText(text, 0, Below(2) != 0 ? cell : -cell, at, line);
                }
            }
            std::string plain;
            generated::AppendText(plain, m_random, static_cast<std::size_t>(Below(30)));
            m_doc.InsertBytes(end, 0, plain);
            // About one table in three is followed by a line with a damaged end, so that commands
            // also meet lines that stop in an irregular way.
            if (Below(3) == 0) {
                m_doc.AppendLine(std::string(1, '\x0A') + "ab" +
                                 generated::kBrokenEnds[Below(static_cast<int>(std::size(generated::kBrokenEnds)))]);
            }
        }
        m_doc.ResetChangeRange();
    }

    // Up to four pieces, so at most eight bytes. Four double-byte characters fill a cell of width
    // 4 exactly and overflow narrower ones, which brings in the asterisks. The two special pairs
    // are rare, about 1 in 32 and 1 in 48 pieces, and a piece that misses its second draw adds
    // nothing. Their bytes and columns differ in number, which is what pushes a row off the grid.
    std::string CellText() {
        std::string text;
        for (int i = 0, n = Below(5); i < n; ++i) {
            switch (Below(8)) {
                case 0:
                    text += "\xD6\xD0";
                    break;
                case 1:
                    text += ' ';
                    break;
                case 2:
                    if (Below(4) == 0) {
                        text += "\xC1\x29";  // a half-width pair: two bytes, one column
                    }
                    break;
                case 3:
                    if (Below(6) == 0) {
                        text += "\x81\x21";  // a code character: two bytes, no column
                    }
                    break;
                default:
                    text += static_cast<char>('a' + Below(26));
                    break;
            }
        }
        return text;
    }

    // Clears the block two times out of three, so that commands run both with and without one.
    void PlaceBlock(int line) override {
        if (Below(3) != 0) {
            m_doc.SetBlock(BlockState());
            return;
        }
        const int lines = m_doc.Lines().GetSize();
        BlockState b;
        b.type = static_cast<std::int8_t>(1 + Below(4));
        b.startLine = std::max(0, line - Below(3));
        b.lineCount = b.type == BLOCK_TEMP ? 1 : std::min(1 + Below(6), lines - b.startLine);
        b.startColumn = CharPos(b.startLine, Below(30));
        b.endColumn = CharPos(b.LastLine(), Below(30));
        m_doc.SetBlock(b);
    }

    void Command(int& line, int& caret) override {
        switch (Below(8)) {
            case 0:
                // Weights 0 to 2 and modes -1 to 1, so all the row kinds can come up.
                m_doc.InsertTableRow(line, Below(3), Below(3) - 1);
                break;
            case 1: {
                for (int i = 0; i < 2; ++i) {
                    // The answers are scripted before the call, because the question may come up
                    // while the command is running.
                    m_boxes.Answer(Below(2) != 0 ? DialogAnswer::kOk : DialogAnswer::kCancel);
                }
                int l = line;
                m_doc.ChangeColumnWidth(l, caret, Below(2) != 0 ? ColumnChange::Widen : ColumnChange::Narrow,
                                        Below(4) != 0 ? TextLossQuestion::Ask : TextLossQuestion::Skip);
                break;
            }
            case 2: {
                // The command can change the line it is given, as when narrowing reports the row
                // that lost text, so it gets copies and the harness keeps its own caret.
                int l = line;
                int c = caret;
                m_doc.EditVerticalRule(l, c, Below(4));
                break;
            }
            case 3:
                m_doc.EditHorizontalRule(line, caret, Below(3));
                break;
            case 4:
                m_doc.AlignBlockData(line, caret, Below(5));
                break;
            case 5:
                m_doc.SetRuleStyle(static_cast<std::uint8_t>(1 + Below(2)));
                // May aim one line further down, which from the last line is past the end, where
                // drawing has to add lines. Directions 0 to 7 cover both drawing and erasing.
                m_doc.DrawRuleSegment(line + Below(2), caret, Below(8));
                break;
            case 6: {
                std::string text = CellText();
                // Cell numbers run from -4 to 4, including 0, which names no cell, and the model
                // line can fall above the first line when the caret is near the top.
                m_doc.ExchangeCellText(text, 0, Below(9) - 4, line - Below(3), line);
                break;
            }
            default: {
                std::string text;
                // A positive length reads, so the lines must stay the same. Length 1 leaves room
                // for no text at all, since at most length - 1 bytes are returned.
                m_doc.ExchangeCellText(text, 1 + Below(8), 1 + Below(4), line - Below(3), line);
                break;
            }
        }
    }

private:
    ScriptedMessageBoxes& m_boxes;
};

}  // namespace

TEST(TableUndoProperty, EachRandomTableCommandUndoesAndRedoesExactly) {
    for (const std::uint32_t seed : {3u, 17u, 2026u}) {
        SCOPED_TRACE(seed);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        RandomTableEditor editor(doc, boxes, seed);
        editor.Generate(6);
        editor.Run(600, 32);
    }
}

namespace {

// Random block commands on a generated document: copy, move and both overlays of each block kind (the own
// block, the block of another document, the buffer), pastes of other programs' text and Resu-line.
class RandomBlockEditor : public undotest::RandomUndoHarness {
public:
    RandomBlockEditor(CZOLTDoc& doc, CZOLTDoc& other, std::uint32_t seed)
        : RandomUndoHarness(doc, seed), m_other(other) {}

    // Puts a block on either document and makes that document its owner, which decides where a
    // later copy takes its text from. The start line is below the line count, so at least one line
    // is left for the block; the document must not be empty.
    void RandomBlock(CZOLTDoc& doc) {
        const int lines = doc.Lines().GetSize();
        BlockState b;
        b.type = static_cast<std::int8_t>(1 + Below(4));
        b.startLine = Below(lines);
        b.lineCount = b.type == BLOCK_TEMP ? 1 : std::min(1 + Below(4), lines - b.startLine);
        b.startColumn = CharPos(doc, b.startLine, Below(24));
        b.endColumn = CharPos(doc, b.LastLine(), Below(24));
        doc.SetBlock(b);
        doc.TakeBlockOwnership();
    }

    void Command(int& line, int& column) override {
        // The three modes are drawn anew before each command, so that they combine freely with the
        // commands and with one another.
        m_doc.SetTypesetMode(static_cast<std::uint8_t>(Below(2)));
        m_doc.SetAutoReformMode(Below(2));
        m_doc.SetRuleProtect(Below(2));
        switch (Below(8)) {
            case 0:
                RandomBlock(m_doc);
                m_doc.CopyBlock(line, column);
                break;
            case 1:
                RandomBlock(m_doc);
                m_doc.MoveBlock(line, column);
                break;
            case 2:
                RandomBlock(m_doc);
                m_doc.OverlayCopyBlock(line, column);
                break;
            case 3:
                RandomBlock(m_doc);
                m_doc.OverlayMoveBlock(line, column);
                break;
            case 4:
                RandomBlock(m_other);
                // The own block is removed so that the copy takes its text from the other
                // document.
                m_doc.SetBlock(BlockState());
                m_doc.CopyBlock(line, column);
                break;
            case 5: {
                RandomBlock(m_doc);
                m_doc.CopyBlockToBuffer();
                int last = 0;
                if (Below(2) != 0) {
                    m_doc.InsertBlock(line, column, BlockSource::Buffer, Below(2) != 0);
                } else {
                    m_doc.OverlayBlock(line, column, BlockSource::Buffer, last);
                }
                break;
            }
            case 6: {
                std::string text;
                generated::AppendText(text, m_random, static_cast<std::size_t>(Below(60)));
                // One line end between two random pieces, either CR LF or two CRs, so the paste
                // spans more than one line.
                text += Below(2) != 0 ? "\r\n" : "\r\r";
                generated::AppendText(text, m_random, static_cast<std::size_t>(Below(30)));
                m_doc.ImportClipboardText(text, -1);
                m_doc.InsertBlock(line, column, BlockSource::Buffer, true);
                break;
            }
            default:
                // The chosen line's kind byte is replaced by a hard one, so a soft line comes back
                // as hard.
                m_doc.SetKilledLine(std::string("\x0A").append(m_doc.Lines().GetAt(Below(m_doc.Lines().GetSize())).substr(1)));
                m_doc.RestoreKilledLine(line);
                break;
        }
    }

private:
    CZOLTDoc& m_other;
};

// Splits generated text into stored lines. Each line must end in CR and one more byte, LF for a
// hard end and anything else for a soft one: "ab", CR, LF, "c", CR, CR gives a hard ab and a soft
// c. Reading stops at the 0x1A byte or at the end of the text.
void LoadLines(CZOLTDoc& doc, std::uint32_t seed) {
    const std::string text = generated::DocumentText(6000, seed);
    doc.RemoveAllLines();
    std::size_t start = 0;
    while (start < text.size() && text[start] != '\x1A') {
        const std::size_t cr = text.find('\r', start);
        std::string line = text.substr(start, cr - start);
        TrimTrailingBlanks(line);
        if (doc.Lines().GetSize() % 7 == 4) {
            line += generated::kBrokenEnds[doc.Lines().GetSize() / 7 % std::size(generated::kBrokenEnds)];
        }
        doc.AppendLine(std::string(1, text[cr + 1] == '\n' ? '\x0A' : '\x0D') + line);
        start = cr + 2;
    }
    doc.ResetChangeRange();
}

}  // namespace

TEST(TableUndoProperty, EachRandomBlockCommandUndoesAndRedoesExactly) {
    for (const std::uint32_t seed : {5u, 41u}) {
        SCOPED_TRACE(seed);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        CZOLTDoc other;
        LoadLines(doc, seed);
        LoadLines(other, seed + 1);
        // Seed 5 gives documents from 5 and 6 and commands from 36, so the two documents and the
        // command sequence are drawn from separate seeds.
        RandomBlockEditor editor(doc, other, seed * 7 + 1);
        editor.Run(300, 30);
    }
}
