// The text window's block and clipboard commands: a table of block state x command with the text, caret,
// block and message afterwards and Undo giving the text back, the block of another document, the visibility
// of the block and the first message of a command.

#include <gtest/gtest.h>

#include <sstream>

#include "document/block_buffer.h"
#include "document/table_services.h"
#include "tests/views/text_window_fixture.h"

namespace {

// The messages, by the tags the table uses.
const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"NOT_VISIBLE",
     "\xCA\xD3\xB4\xB0\xD6\xD0\xBF\xB4\xB2\xBB\xBC\xFB\xCB\xF9\xB6\xA8\xD2\xE5\xB5\xC4\xBF\xE9,"
     "\xCB\xF9\xD2\xD4"
     "\xB2\xBB\xC4\xDC\xC9\xBE\xB3\xFD"},
    {"CLIPBOARD_EMPTY", "\xBC\xF4\xCC\xF9\xB0\xE5\xD6\xD0\xCE\xDE\xC4\xDA\xC8\xDD"},
    {"NO_LINES_OVER_TEMP",
     "\xD0\xD0\xBF\xE9\xBA\xCD\xBE\xD8\xD0\xCE\xBF\xE9\xB2\xBB\xC4\xDC\xD3\xC3\xC0\xB4\xCC\xE6\xB4\xFA\xC1"
     "\xD9"
     "\xCA\xB1\xBF\xE9"},
    {"NOT_RECT", "\xBC\xF4\xCC\xF9\xB0\xE5\xD6\xD0\xB2\xBB\xCA\xC7\xBE\xD8\xD0\xCE\xBF\xE9"},
    {"TEMP_FIRST",
     "\xC1\xD9\xCA\xB1\xBF\xE9\xCF\xFB\xCA\xA7\xBA\xF3\xD4\xD9\xBC\xCC\xD0\xF8\xB2\xD9\xD7\xF7"},
    {"NO_LASTING", "\xC3\xBB\xD3\xD0\xB3\xA4\xBE\xC3\xBF\xE9"},
    {"NOTHING_TO_MOVE",
     "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5\xD6\xD0\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xC6\xB6\xAF\xB5\xC4\xCE\xC4\xD7"
     "\xD6"
     "\xBF\xE9"},
    {"NO_RECT_RULES",
     "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5\xD6\xD0\xC3\xBB\xD3\xD0\xB6\xA8\xD2\xE5\xBE\xD8\xD0\xCE\xBF\xE9,"
     "\xCB\xF9"
     "\xD2\xD4\xB2\xBB\xC4\xDC\xB2\xFA\xC9\xFA\xB1\xED\xB8\xF1\xCF\xDF"},
    // The document's own refusal of a line block moved next to itself: "无意义的行块移动".
    {"POINTLESS_LINE_MOVE", "\xCE\xDE\xD2\xE2\xD2\xE5\xB5\xC4\xD0\xD0\xBF\xE9\xD2\xC6\xB6\xAF"},
};

// Turns a status text back into its tag by comparing it byte for byte with each entry of
// kMessages, so expected strings in the table stay readable. An empty text gives "none", which is
// how a case states that its command posted nothing.
std::string MessageTag(const std::string& text) {
    if (text.empty()) {
        return "none";
    }
    for (const auto& [tag, message] : kMessages) {
        if (message == text) {
            return tag;
        }
    }
    // A text outside kMessages comes back with a leading question mark. It equals no tag, so the
    // comparison fails and the failure output shows the text that was really posted.
    return "?" + text;
}

// One row of the table. Prepare uses the block, caret and buffer fields, the test body uses code
// and expected, and the name becomes part of the generated test name. The rows are filled by
// position, so a new field or another order means changing every row and the direct Prepare calls
// further down.
struct BlockCase {
    const char* name;
    BlockState block;
    int caretLine;
    int caretColumn;
    // The block buffer before the command (type 0: empty).
    int bufferType;
    // Each entry starts with the byte 0x0A, as the document's own lines do in SetText. The text
    // proper begins at index 1, so "\x0AXY" stands for the two characters XY.
    std::vector<std::string> buffer;
    // Two characters, which Run takes as code[0] and code[1] to build the command code. A shorter
    // string must not be run; the tests that call Prepare directly leave it empty and pass their
    // own codes to Run.
    const char* code;
    // The lines joined by '|', the caret, the block and the message afterwards.
    const char* expected;
};

// The 24 letters a to x each occur once, so a letter that is lost, doubled or moved shows in the
// joined text, and its place tells where it came from.
const std::vector<std::string> kText = {"abcdef", "ghijkl", "mnopqr", "stuvwx"};

// Adds the block and buffer state to the text window fixture: Prepare brings window, block, buffer
// and caret into the state of a row, Dump and Text read the outcome back for comparison.
class TextWindowBlocks : public TextWindowFixture {
protected:
    // The buffer and the table tools' hook are shared by the whole test program, so they are put
    // back here. A hook left behind by the BlkDraw test would otherwise run in the table case that
    // expects BA to change nothing.
    ~TextWindowBlocks() override {
        theBlockBuffer.clear();
        theBlockBufferType = kBufferEmpty;
        theTableServices().drawRulesFromBlock = nullptr;
    }
    // Brings window and shared state to the start of a case. The order matters: the text must
    // exist before the window opens, the block is set before the panes are rebuilt, and the
    // message is cleared last so that whatever Dump finds was posted by the command under test.
    void Prepare(const BlockCase& c) {
        SetText(kText);
        Open();
        theBlockBuffer = c.buffer;
        theBlockBufferType = c.bufferType;
        // With no block the document does not claim ownership, and theBlockOwner stays null as the
        // fixture's constructor left it.
        if (c.block.type != BLOCK_NONE) {
            m_doc.TakeBlockOwnership();
        }
        m_doc.SetBlock(c.block);
        // SetBlock is called on the document directly and not through a window command, so the
        // panes are rebuilt here before a command looks at what they show.
        View()->RepaintPanes(kRepaintRebuild);
        // The column comes first and the line second, the reverse of the row's field order and of
        // the "line,column" that Dump prints. Placing the caret this way leaves a temporary block
        // standing, which the kTemp0 cases depend on.
        View()->GotoTextPosition(c.caretColumn, c.caretLine);
        theStatusMessage.clear();
    }
    std::string Dump() const {
        std::ostringstream out;
        // GetUpperBound is the index of the last line, not the count, so the loop includes it.
        for (int i = 0; i <= m_doc.Lines().GetUpperBound(); ++i) {
            out << (i ? "|" : "") << Line(i);
        }
        out << " caret " << View()->CaretLine() << "," << View()->GetCaretByteColumn();
        const BlockState& b = m_doc.Block();
        if (b.HasBlock()) {
            // The braces turn the type into an int, so it prints as a number even if the field is
            // as narrow as a char.
            out << " block " << int{b.type} << " " << b.startLine << "," << b.startColumn << " "
                << b.lineCount << " " << b.endColumn;
        } else {
            out << " block none";
        }
        out << " msg " << MessageTag(theStatusMessage);
        return out.str();
    }
    // Joins the lines in the same way as Dump but leaves out caret, block and message. Undo is
    // checked with this, since only the text has to come back.
    std::string Text() const {
        std::string text;
        for (int i = 0; i <= m_doc.Lines().GetUpperBound(); ++i) {
            text += (i ? "|" : "") + Line(i);
        }
        return text;
    }
};

const BlockState kNone{};
const BlockState kLines12{BLOCK_LINE, 0, 2, 1, 0};
const BlockState kRect01{BLOCK_RECT, 2, 2, 0, 1};  // columns 1-2 on lines 0 and 1
const BlockState kChar12{BLOCK_CHAR, 3, 2, 1, 2};  // "ijkl" + "mno"
const BlockState kTemp0{BLOCK_TEMP, 4, 1, 0, 1};   // "bcd"
// Covers the same characters as kTemp0 but as a lasting block, so copy commands accept it. As a
// one-line rectangle its end column changes from 4, just after "bcd", to 3, the column of "d"; the
// overlay case expects that 3.
const BlockState kChar0{BLOCK_CHAR, 4, 1, 0, 1};   // "bcd", one line

// A refused command leaves the block as it was; a temporary block then goes as after every command that does
// not keep it.
const std::vector<BlockCase> kCases = {
    {"KillBlkWithoutABlockDoesNothing",
     kNone,
     0,
     0,
     0,
     {},
     "79",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg none"},
    {"KillBlkOfLinesKeepsTheCaretOnItsTextLine",
     kLines12,
     3,
     2,
     0,
     {},
     "79",
     "abcdef|stuvwx caret 1,2 block none msg none"},
    {"KillLBlkTakesTheLinesACharacterBlockTouches",
     kChar12,
     3,
     1,
     0,
     {},
     "39",
     "abcdef|stuvwx caret 1,1 block none msg none"},
    {"KillCBlkDeletesARectangleAsCharacters",
     kRect01,
     0,
     0,
     0,
     {},
     "96",
     "ajkl|mnopqr|stuvwx caret 0,0 block none msg none"},
    {"KillBBlkDeletesTheRectangleWithItsPlace",
     kRect01,
     0,
     0,
     0,
     {},
     "29",
     "adef|gjkl|mnopqr|stuvwx caret 0,0 block none msg none"},
    {"ClearBBlkBlanksTheRectangle",
     kRect01,
     0,
     0,
     0,
     {},
     "19",
     "a  def|g  jkl|mnopqr|stuvwx caret 0,0 block none msg none"},
    {"KillBlkOfATemporaryBlock",
     kTemp0,
     2,
     0,
     0,
     {},
     "79",
     "aef|ghijkl|mnopqr|stuvwx caret 2,0 block none msg none"},
    {"CopyBlkRefusesATemporaryBlock",
     kTemp0,
     2,
     0,
     0,
     {},
     "59",
     "abcdef|ghijkl|mnopqr|stuvwx caret 2,0 block none msg TEMP_FIRST"},
    {"CopyBlkWithoutAnyBlock",
     kNone,
     2,
     0,
     0,
     {},
     "59",
     "abcdef|ghijkl|mnopqr|stuvwx caret 2,0 block none msg NO_LASTING"},
    {"CopyLBlkCopiesTheLinesAfterTheCaretLine",
     kChar0,
     3,
     0,
     0,
     {},
     "47",
     "abcdef|ghijkl|mnopqr|stuvwx|abcdef caret 3,0 block 1 0,1 1 4 msg none"},
    {"CopyBBlkCopiesTheRectangleAtTheCaret",
     kRect01,
     2,
     0,
     0,
     {},
     "37",
     "abcdef|ghijkl|bcmnopqr|histuvwx caret 2,0 block 2 0,1 2 2 msg none"},
    {"MoveBlkRefusesATemporaryBlock",
     kTemp0,
     2,
     0,
     0,
     {},
     "69",
     "abcdef|ghijkl|mnopqr|stuvwx caret 2,0 block none msg NOTHING_TO_MOVE"},
    {"MoveBlkWithoutABlock",
     kNone,
     2,
     0,
     0,
     {},
     "69",
     "abcdef|ghijkl|mnopqr|stuvwx caret 2,0 block none msg NOTHING_TO_MOVE"},
    {"MoveLBlkBelowTheLines",
     kLines12,
     3,
     0,
     0,
     {},
     "77",
     "abcdef|stuvwx|ghijkl|mnopqr caret 1,0 block 1 2,0 2 0 msg none"},
    {"MoveLBlkNextToItselfIsTheDocumentsRefusal",
     kLines12,
     0,
     0,
     0,
     {},
     "77",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block 1 1,0 2 0 msg POINTLESS_LINE_MOVE"},
    {"InsClipWithAnEmptyBuffer",
     kNone,
     0,
     0,
     0,
     {},
     "27",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg CLIPBOARD_EMPTY"},
    {"InsClipOfLinesOverATemporaryBlockIsRefused",
     kTemp0,
     0,
     0,
     kBufferLines,
     {"\x0AXY"},
     "27",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg NO_LINES_OVER_TEMP"},
    {"InsClipOfARectangleOverATemporaryBlockIsRefused",
     kTemp0,
     0,
     0,
     kBufferRectangle,
     {"\x0AXY"},
     "27",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg NO_LINES_OVER_TEMP"},
    {"InsClipOfCharactersReplacesATemporaryBlock",
     kTemp0,
     0,
     0,
     kBufferCharacters,
     {"\x0AXY"},
     "27",
     "aXYef|ghijkl|mnopqr|stuvwx caret 0,3 block none msg none"},
    {"InsClipOfLinesAfterTheCaretLine",
     kNone,
     1,
     2,
     kBufferLines,
     {"\x0AXY"},
     "27",
     "abcdef|ghijkl|XY|mnopqr|stuvwx caret 1,2 block none msg none"},
    {"OverWithClipOfLines",
     kNone,
     0,
     0,
     kBufferLines,
     {"\x0AXY"},
     "89",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg NOT_RECT"},
    {"OverWithClipOfTwoCharacterLines",
     kNone,
     0,
     0,
     kBufferCharacters,
     {"\x0AXY", "\x0AZ"},
     "89",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg NOT_RECT"},
    {"OverWithClipWhileATemporaryBlockExists",
     kTemp0,
     0,
     0,
     kBufferRectangle,
     {"\x0AXY"},
     "89",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg TEMP_FIRST"},
    {"OverWithClipOfARectangle",
     kNone,
     1,
     1,
     kBufferRectangle,
     {"\x0AXY", "\x0AZW"},
     "89",
     "abcdef|gXYjkl|mZWpqr|stuvwx caret 1,1 block none msg none"},
    {"OverWithClipOfOneCharacterLine",
     kNone,
     1,
     1,
     kBufferCharacters,
     {"\x0AXY"},
     "89",
     "abcdef|gXYjkl|mnopqr|stuvwx caret 1,1 block none msg none"},
    {"OverlayRefusesATemporaryBlock",
     kTemp0,
     0,
     0,
     kBufferRectangle,
     {"\x0AXY"},
     "67",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block none msg TEMP_FIRST"},
    {"OverlayOfALineBlockGoesToTheClipboard",
     kLines12,
     0,
     0,
     0,
     {},
     "67",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block 1 1,0 2 0 msg CLIPBOARD_EMPTY"},
    {"OverlayOfAOneLineCharacterBlockIsARectangleOverlay",
     kChar0,
     2,
     1,
     0,
     {},
     "67",
     "abcdef|ghijkl|mbcdqr|stuvwx caret 2,1 block 2 0,1 1 3 msg none"},
    {"OverlayOfARectangle",
     kRect01,
     2,
     2,
     0,
     {},
     "67",
     "abcdef|ghijkl|mnbcqr|sthiwx caret 2,2 block 2 0,1 2 2 msg none"},
    {"BlkDrawWithoutARectangle",
     kLines12,
     0,
     0,
     0,
     {},
     "BA",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block 1 1,0 2 0 msg NO_RECT_RULES"},
    {"BlkDrawWithoutTheTableToolsChangesNothing",
     kRect01,
     0,
     0,
     0,
     {},
     "BA",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block 2 0,1 2 2 msg none"},
    {"CutToClipTakesTheBlockIntoTheBuffer",
     kChar12,
     0,
     0,
     0,
     {},
     "17",
     "abcdef|ghpqr|stuvwx caret 0,0 block none msg none"},
    {"CopyToClipKeepsATemporaryBlock",
     kTemp0,
     0,
     0,
     0,
     {},
     "07",
     "abcdef|ghijkl|mnopqr|stuvwx caret 0,0 block 4 0,1 1 4 msg none"},
};

// Joins the block fixture with a row of kCases as parameter. Every row runs on a fixture object of
// its own, so no document, window or buffer content passes from one case to the next.
class BlockCommandTable : public TextWindowBlocks, public ::testing::WithParamInterface<BlockCase> {};

// Runs one row and then Undo. For a command that was refused, Undo must leave the text alone as
// well, so this also checks that the lines put in by SetText are not themselves taken back.
TEST_P(BlockCommandTable, GivesTheTextCaretBlockAndMessageAndUndoGivesTheTextBack) {
    const BlockCase& c = GetParam();
    Prepare(c);
    const std::string before = Text();
    Run(c.code);
    EXPECT_EQ(Dump(), c.expected);
    // A single 66 has to restore the text, so a command that changes several lines must form one
    // undo step.
    Run("66");
    EXPECT_EQ(Text(), before);
}

// The row's name is used as the test name, so it must be unique in the table and consist of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(TextWindow, BlockCommandTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// Checks the buffer itself, which the table's cut case does not look at, and then inserts it again
// at the top of the text.
TEST_F(TextWindowBlocks, CutAndCopyFillTheBufferWithTheBlocksText) {
    Prepare({"", kChar12, 0, 0, 0, {}, "", ""});
    Run("17");
    // Stops here if the type is wrong, because the insert below treats the buffer according to
    // that type.
    ASSERT_EQ(theBlockBufferType, kBufferCharacters);
    EXPECT_EQ(theBlockBuffer, (std::vector<std::string>{"\x0Aijkl", "\x0Amno"}));
    Run("27");
    // The caret is at 0,0 after the cut. The first buffer line becomes a line of its own, "ijkl",
    // and the last one goes in front of the rest of the caret line: "mno" + "abcdef".
    EXPECT_EQ(Text(), "ijkl|mnoabcdef|ghpqr|stuvwx");
}

// Uses a text longer than the pane, so that a block can exist in the document while none of its
// lines are on the screen.
TEST_F(TextWindowBlocks, ABlockScrolledOutOfThePaneCannotBeDeletedUntilItIsShownAgain) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    SetText(lines);
    Open();
    m_doc.TakeBlockOwnership();
    m_doc.SetBlock({BLOCK_LINE, 0, 2, 30, 0});
    View()->RepaintPanes(kRepaintRebuild);
    theStatusMessage.clear();
    Run("79");
    EXPECT_EQ(MessageTag(theStatusMessage), "NOT_VISIBLE");
    EXPECT_EQ(m_doc.Lines().GetUpperBound(), 39);
    // The former message is left standing on purpose of this check: the new command has to replace
    // it with its own.
    Run("BA");
    EXPECT_EQ(MessageTag(theStatusMessage), "NO_RECT_RULES");  // not a rectangle: that message first
    {
        // The block is copied, changed and set again as a whole. The type becomes a rectangle of
        // columns 0 to 2 on the same two lines, so BA gets past its check of the type and reaches
        // the one for visibility.
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_RECT;
        changedBlock.endColumn = 2;
        m_doc.SetBlock(changedBlock);
    }
    theStatusMessage.clear();
    Run("BA");
    EXPECT_EQ(MessageTag(theStatusMessage), "NOT_VISIBLE");
    {
        // Back to a line block, so that the last 79 deletes whole lines again and the line count
        // below can be checked.
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_LINE;
        m_doc.SetBlock(changedBlock);
    }
    View()->ScrollTo(-1, 25, false);
    theStatusMessage.clear();
    Run("79");
    EXPECT_EQ(MessageTag(theStatusMessage), "none");
    EXPECT_EQ(m_doc.Lines().GetUpperBound(), 37);
    EXPECT_EQ(Line(30), "line 32");
}

// Posts two messages without a command between them: the text keeps the first, while the beeps
// count both.
TEST_F(TextWindowBlocks, TheFirstMessageOfACommandStaysAndEveryOneBeeps) {
    RecordingBeeps beeps;
    SetText(kText);
    Open();
    // Whether a message is pending is kept in the document, apart from the status text. Both are
    // reset so that "first" is taken as the first message.
    m_doc.SetMessagePending(0);
    theStatusMessage.clear();
    View()->PostViewMessage("first");
    View()->PostViewMessage("second");
    EXPECT_EQ(theStatusMessage, "first");
    EXPECT_EQ(beeps.Beeps().size(), 2u);
    // The next command starts afresh.
    Run("59");
    EXPECT_EQ(MessageTag(theStatusMessage), "NO_LASTING");
}

TEST_F(TextWindowBlocks, BlkDrawRunsTheTableToolsInOneUndoGroupAndShowsTheCodesOnNine) {
    // Line and caret arrive as references, so the hook moves the window's caret by changing them.
    // They start at 0,0, where Prepare put the caret; one inserted character and one increment
    // give "Xabcdef" and byte column 1.
    theTableServices().drawRulesFromBlock = [](CZOLTDoc& doc, int& line, int& caret, int style, int slash,
                                                int reverse) {
        EXPECT_EQ(style, 0);
        EXPECT_EQ(slash, 0);
        EXPECT_EQ(reverse, 0);
        doc.InsertBytes(line, caret, "X");
        ++caret;
        return 9;
    };
    Prepare({"", kRect01, 0, 0, 0, {}, "", ""});
    Run("BA");
    EXPECT_EQ(Line(0), "Xabcdef");
    EXPECT_EQ(View()->GetCaretByteColumn(), 1);
    // The return value 9 is what makes the window switch the codes on; the hook itself does not
    // touch that setting.
    EXPECT_EQ(m_doc.ShowCodes(), 1);
    Run("66");
    EXPECT_EQ(Line(0), "abcdef");
}

// The block of another document: copies take it and give it back its type, moves never take it.
class TextWindowOtherDocument : public TextWindowBlocks {
protected:
    // Opens the window on m_doc while the block belongs to m_other. The window's document thus has
    // no block of its own, and a command can get at one only through the owner.
    void SetUp() override {
        SetText(kText);
        Open();
        m_other.RemoveAllLines();
        for (const char* text : {"ONE", "TWO", "THREE"}) {
            m_other.AppendLine(std::string("\x0A") + text);
        }
        // Ownership is taken after the window has opened, so theBlockOwner is m_other when the
        // commands run.
        m_other.TakeBlockOwnership();
        m_other.SetBlock({BLOCK_CHAR, 2, 2, 0, 1});  // "NE" and "TW"
        View()->GotoTextPosition(0, 3);
        theStatusMessage.clear();
    }
    CZOLTDoc m_other;
};

// Runs each copy command from the same text and caret, and checks after each that the owner still
// holds its character block.
TEST_F(TextWindowOtherDocument, CopyCommandsTakeTheOwnersBlockAsTheirTypeAndGiveItsTypeBack) {
    struct Step {
        const char* code;
        const char* text;
    };
    // The block "NE" + "TW" is read as each command's type. As lines it gives ONE and TWO whole;
    // as a rectangle the end column 2 becomes 1, which leaves one column, "N" and "W". The "W"
    // falls below the last line, so a new line is made for it.
    const std::vector<Step> steps = {
        {"59", "abcdef|ghijkl|mnopqr|NE|TWstuvwx"},
        {"47", "abcdef|ghijkl|mnopqr|stuvwx|ONE|TWO"},
        {"37", "abcdef|ghijkl|mnopqr|Nstuvwx|W"},
        {"57", "abcdef|ghijkl|mnopqr|NE|TWstuvwx"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code);
        Run(step.code);
        EXPECT_EQ(Text(), step.text);
        EXPECT_EQ(MessageTag(theStatusMessage), "none");
        // The copies as lines and as a rectangle treat the block as another type while they work.
        // The owner must have its character block back afterwards, or the next step would start
        // from the wrong one.
        EXPECT_EQ(m_other.Block().type, BLOCK_CHAR);
        EXPECT_EQ(theBlockOwner, &m_other);
        Run("66");
        EXPECT_EQ(Text(), "abcdef|ghijkl|mnopqr|stuvwx");
        View()->GotoTextPosition(0, 3);
    }
}

// Tries five move codes. Each has to refuse as if there were no block at all and leave both
// documents unchanged.
TEST_F(TextWindowOtherDocument, MoveCommandsNeverTakeIt) {
    for (const char* code : {"69", "77", "87", "97", "09"}) {
        SCOPED_TRACE(code);
        theStatusMessage.clear();
        Run(code);
        EXPECT_EQ(MessageTag(theStatusMessage), "NOTHING_TO_MOVE");
        EXPECT_EQ(Text(), "abcdef|ghijkl|mnopqr|stuvwx");
        EXPECT_EQ(m_other.Block().type, BLOCK_CHAR);
        // Read straight from the document and not through Line, so the leading 0x0A is part of the
        // expected value.
        EXPECT_EQ(m_other.Lines().GetAt(0), "\x0AONE");
    }
}

}  // namespace
