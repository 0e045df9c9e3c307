/*
 * Checks how CZOLTDoc re-flows paragraphs, wraps a line and measures indents: a test loads a short
 * text, sets mode and bounds, runs a command and compares the dumped text. In the dumps | parts
 * the lines, S: marks a soft line, one that runs on into the next, and ~ stands for a filler
 * column that pads a line out. Mode, bounds and rule protection come before the command because
 * they decide its result. Line and caret go in as variables that the commands move, so several
 * tests also check where they end up.
 */
#include <gtest/gtest.h>

#include "document/status_message.h"
#include "edit_notation.h"

using notation::Dump;
using notation::EditAndCheckUndo;
using notation::SetLines;

namespace {

// Bounds are columns counted from 1, both included: right 8 gives "aaa ~bbb", exactly 8 columns,
// and left 5 leaves 4 columns before the text. Lines count from 0, and lineAfter is the line just
// behind the re-flowed paragraph.
struct ReflowCase {
    const char* name;
    std::vector<std::string> lines;
    int mode;
    int left;
    int right;
    int line;
    const char* expected;
    int lineAfter;
};

// In mode 1 a line that is not soft ends its paragraph, so "abc" and "def" stay apart; in the mode
// 2 cases hard lines join up to the empty line. In the hanging case "aaa bbb ccc ddd" is 15
// columns wide and gets one filler to reach 16, and eee moves down behind three fillers and a
// blank, which puts it at column 5.
TEST(FormatParagraph, BeforeAndAfter) {
    const ReflowCase cases[] = {
        {"mode 1: three lines, the first two soft", {"S:aaa", "S:bbb", "ccc", "next"}, 1, 1, 8, 0,
         "S:aaa ~bbb|ccc|next", 2},
        {"mode 1: one line that fits stays", {"abc", "def"}, 1, 1, 8, 0, "abc|def", 1},
        {"mode 1: a long line is broken", {"aaaa bbbb cccc"}, 1, 1, 10, 0, "S:aaaa ~bbbb|cccc", 2},
        {"English words join with a blank", {"S:abc", "def"}, 1, 1, 20, 0, "abc def", 1},
        {"Chinese text joins without one", {"S:中文", "字符"}, 1, 1, 20, 0, "中文字符", 1},
        {"mode 2: first-line indent kept", {"", "     aaa bbb", " ccc ddd eee", " fff", ""}, 2, 1, 12, 1,
         "|S:    aaa ~bbb|S:ccc ddd ~eee|fff|", 4},
        {"mode 2: hanging first line kept", {"", "aaa bbb ccc", "    ddd eee", ""}, 2, 5, 16, 1,
         "|S:aaa bbb ccc ~ddd|~~~ eee|", 3},
    };
    for (const ReflowCase& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.mode));
        doc.SetLeftBound(c.left);
        doc.SetRightBound(c.right);
        doc.SetRuleProtect(0);
        // A copy, because the call moves the line on and the case row is const.
        int line = c.line;
        int caret = 0;
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.FormatParagraph(line, caret, -1, -1), 0) << c.name; });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        EXPECT_EQ(line, c.lineAfter) << c.name;
    }
}

TEST(FormatParagraph, BlockReformTakesTheBlockLinesWithAFirstLineIndent) {
    CZOLTDoc doc;
    SetLines(doc, {"aaa", "bbb", "ccc"});
    doc.SetTypesetMode(1);
    doc.SetRightBound(20);
    doc.SetBlock(doctest::Block(BLOCK_TEMP, 0, 2, 0, 3));
    int line = 0;
    int caret = 0;
    EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.FormatParagraph(line, caret, -1, -1), 0); });
    EXPECT_EQ(Dump(doc), "    aaa bbb|ccc");
    EXPECT_EQ(line, 1);
}

TEST(FormatParagraph, Refusals) {
    CZOLTDoc doc;
    SetLines(doc, {"abc"});
    int line = 0;
    int caret = 0;
    EXPECT_EQ(doc.FormatParagraph(line, caret, -1, -1), -1);  // typesetting off
    doc.SetTypesetMode(1);
    line = 4;
    EXPECT_EQ(doc.FormatParagraph(line, caret, -1, -1), -1);
    // The third refusal has a valid line and an active mode; here the caret stands in a ruled cell
    // while rule protection is 0.
    SetLines(doc, {"│abc │", "│def │"});
    doc.SetRuleProtect(0);
    line = 0;
    caret = 3;
    EXPECT_EQ(doc.FormatParagraph(line, caret, -1, -1), -1);
}

// The cell is 6 columns wide and sets the width of the fill: "ab cd" and "ef gh" get one filler
// each to reach 6. The words of three rows now need two, yet the third row is kept with a blank
// cell, so x, y and z and the bottom rule stay where they were.
TEST(FormatParagraph, CellColumnWithRuleProtection) {
    CZOLTDoc doc;
    SetLines(doc, {"│ab    │x│", "│cd ef │y│", "│gh    │z│", "└──────┴─┘"});
    doc.SetTypesetMode(2);
    doc.SetRuleProtect(1);
    int line = 0;
    int caret = 2;
    EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.FormatParagraph(line, caret, -1, -1), 0); });
    EXPECT_EQ(Dump(doc), "│ab ~cd│x│|│ef ~gh│y│|│      │z│|└──────┴─┘");
}

TEST(ReformAll, IndentsFourApartReflowEveryParagraph) {
    CZOLTDoc doc;
    SetLines(doc, {"    aaa", "bbb", "    ccc", "ddd"});
    doc.SetTypesetMode(2);
    doc.SetRightBound(20);
    doc.SetRuleProtect(0);
    int line = 2;
    int caret = 3;
    EditAndCheckUndo(doc, [&] { doc.ReformAll(line, caret); });
    EXPECT_EQ(Dump(doc), "    aaa bbb|    ccc ddd");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(caret, 0);
}

// The range's first line starts a paragraph: one paragraph between the counts 1 and 2 makes the second
// indent 4 more than the first.
TEST(ReformAll, TheFirstLineStartsAParagraph) {
    CZOLTDoc doc;
    SetLines(doc, {"aaa", "bbb", "  ccc"});
    doc.SetTypesetMode(2);
    doc.SetRuleProtect(0);
    // The message is global and may hold text from an earlier test, so it is emptied before the
    // run; otherwise the check for an empty message would prove nothing.
    theStatusMessage.clear();
    doc.SetMessagePending(0);
    int line = 0;
    int caret = 0;
    EditAndCheckUndo(doc, [&] { doc.ReformAll(line, caret); });
    EXPECT_EQ(theStatusMessage, "");
    // The indent of 2 before "ccc" neither starts a second paragraph nor survives the join.
    EXPECT_EQ(Dump(doc), "aaa bbb ccc");
}

// Indents of 2 and 0 are too close to tell a paragraph's first line from the others. The command
// then leaves the text alone and reports that it cannot recognise the paragraphs and that another
// block range is needed.
TEST(ReformAll, IndentsTwoApartChangeNothing) {
    CZOLTDoc doc;
    SetLines(doc, {"  aaa", "bbb", "  ccc", "ddd"});
    doc.SetTypesetMode(2);
    doc.SetRuleProtect(0);
    theStatusMessage.clear();
    doc.SetMessagePending(0);
    int line = 0;
    int caret = 0;
    doc.ReformAll(line, caret);
    EXPECT_EQ(Dump(doc), "  aaa|bbb|  ccc|ddd");
    EXPECT_EQ(notation::Readable(theStatusMessage), "无法识别自然段,请另定块范围");
}

// A table is never filled as text: its lines neither join the paragraph above them nor start one, whether
// the whole text or one paragraph is re-flowed.
TEST(ReformAll, TablesStayOutOfTheParagraphs) {
    const std::vector<std::string> table = {"┌──┬──┐", "│ab│cd│", "└──┴──┘"};
    struct Case {
        const char* name;
        int mode;
        bool all;
        int caretLine;
        int right;
        std::vector<std::string> lines;
        const char* expected;
    };
    std::vector<std::string> below = {"    aaa", "bbb"};
    // The text becomes two paragraph lines, three table lines and two more paragraph lines, so a
    // fill that ran on past "bbb" would pull the top rule into the text.
    below.insert(below.end(), table.begin(), table.end());
    below.insert(below.end(), {"    ccc", "ddd"});
    const Case cases[] = {
        {"ReformAll with a table between two paragraphs", 2, true, 0, 20, below,
         "    aaa bbb|┌──┬──┐|│ab│cd│|└──┴──┘|    ccc ddd"},
        {"Reform of the paragraph just above a table", 2, false, 0, 20, below,
         "    aaa bbb|┌──┬──┐|│ab│cd│|└──┴──┘|    ccc|ddd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.mode));
        doc.SetLeftBound(1);
        doc.SetRightBound(c.right);
        doc.SetRuleProtect(1);
        theStatusMessage.clear();
        doc.SetMessagePending(0);
        int line = c.caretLine;
        int caret = 0;
        EditAndCheckUndo(doc, [&] {
            if (c.all) {
                doc.ReformAll(line, caret);
            } else {
                // Re-flows the caret's paragraph alone: "ccc" and "ddd" below the table stay two
                // lines, where ReformAll joins them.
                doc.ReformParagraph(line, caret);
            }
        });
        EXPECT_EQ(Dump(doc), c.expected);
    }
}

TEST(WrapLine, HeadLinesSoftCaretAtTheEnd) {
    CZOLTDoc doc;
    SetLines(doc, {"aaaa bbbb cccc dddd"});
    doc.SetTypesetMode(1);
    doc.SetRightBound(10);
    int line = 0;
    int caret = 19;
    EditAndCheckUndo(doc, [&] { doc.WrapLine(line, caret); });
    EXPECT_EQ(Dump(doc), "S:aaaa ~bbbb|cccc dddd");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(caret, 9);
}

TEST(GetTextIndent, LineAndCellValues) {
    CZOLTDoc doc;
    SetLines(doc, {"   abc", "", "=========", "│  ab  │", "│a│", "{#} x"});
    struct Case {
        int line;
        int column;
        int indent;
    };
    const Case cases[] = {{0, 0, 4}, {1, 0, 0}, {2, 0, 0}, {3, 3, 3}, {4, 2, -24}, {5, 0, 2}, {9, 0, -12}};
    for (const Case& c : cases) {
        int column = c.column;
        // The call also gets these variables, but the test checks the returned indent alone.
        int length = 0;
        int cellColumn = 0;
        int width = 0;
        EXPECT_EQ(doc.GetTextIndent(c.line, column, length, cellColumn, width), c.indent) << c.line;
    }
}

}  // namespace
