/*
 * Checks how a document's block, stored as a type, a first line, a line count and two columns,
 * follows edits and is read back. The edits run inside Command, so that one Undo must restore both
 * the text and the block. Other tests change the kind of block, ask for its columns line by line,
 * or use its start for the caret. The variable theBlockOwner is shared by all documents, and
 * taking ownership in one drops the block of the other.
 */
#include <gtest/gtest.h>

#include "doc_test_support.h"

using namespace doctest;

namespace {

// Each of these strings is one character of two bytes. Columns count bytes, so a column can fall
// inside a character, and a block edge moves by two when one is inserted or deleted before it.
const std::string kBar = "\xA9\xA6";
const std::string kZhong = "\xD6\xD0";
const std::string kCode = "\x81\x21";

// One edit with the block before and after it. The edit gets the document as its argument, since
// each case runs on a new one.
struct FollowCase {
    const char* name;
    BlockState before;
    std::function<void(CZOLTDoc&)> edit;
    BlockState after;
};

}  // namespace

TEST(BlockState, BlockFollowsEachKindOfEdit) {
    // The last two lines begin with a double-byte character and a code character, so deleting two
    // bytes at column 0 can be compared for both: the first leaves a multi-line rectangle alone,
    // the second drops it.
    const std::vector<std::string> lines = {"abcdefgh", "ijklmnop", "qrstuvwx", kZhong + "abcdef",
                                            kCode + "xyz"};
    const FollowCase cases[] = {
        {"insert at a one-line char block's start joins it", Block(BLOCK_CHAR, 0, 1, 2, 5),
         [](CZOLTDoc& d) { d.InsertBytes(0, 2, "XY"); }, Block(BLOCK_CHAR, 0, 1, 2, 7)},
        {"insert at a one-line rectangle's start moves both", Block(BLOCK_RECT, 0, 1, 2, 5),
         [](CZOLTDoc& d) { d.InsertBytes(0, 2, "XY"); }, Block(BLOCK_RECT, 0, 1, 4, 7)},
        {"reversed one-line char block", Block(BLOCK_CHAR, 0, 1, 5, 2),
         [](CZOLTDoc& d) { d.InsertBytes(0, 3, "X"); }, Block(BLOCK_CHAR, 0, 1, 6, 2)},
        {"insert before a multi-line char block's start", Block(BLOCK_CHAR, 0, 3, 4, 2),
         [](CZOLTDoc& d) { d.InsertBytes(0, 1, "XY"); }, Block(BLOCK_CHAR, 0, 3, 6, 2)},
        {"insert on a middle line changes nothing", Block(BLOCK_CHAR, 0, 3, 4, 2),
         [](CZOLTDoc& d) { d.InsertBytes(1, 0, "XY"); }, Block(BLOCK_CHAR, 0, 3, 4, 2)},
        {"code character before a multi-line rectangle drops it", Block(BLOCK_RECT, 0, 2, 4, 6),
         [](CZOLTDoc& d) { d.InsertBytes(0, 1, kCode); }, Block(BLOCK_NONE, 0, 2, 4, 6)},
        {"plain text before a multi-line rectangle keeps its position", Block(BLOCK_RECT, 0, 2, 4, 6),
         [](CZOLTDoc& d) { d.InsertBytes(0, 1, "XY"); }, Block(BLOCK_RECT, 0, 2, 4, 6)},
        {"any edit drops a temporary block", Block(BLOCK_TEMP, 1, 1, 0, 3),
         [](CZOLTDoc& d) { d.InsertBytes(3, 0, "x"); }, Block(BLOCK_NONE, 1, 1, 0, 3)},
        {"deleting exactly the block drops it", Block(BLOCK_CHAR, 0, 1, 2, 5),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 2, 3); }, Block(BLOCK_NONE, 0, 1, 2, 5)},
        {"deleting one byte inside shortens it", Block(BLOCK_CHAR, 0, 1, 2, 5),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 3, 1); }, Block(BLOCK_CHAR, 0, 1, 2, 4)},
        {"deleting before the block moves it", Block(BLOCK_CHAR, 0, 1, 4, 6),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 0, 2); }, Block(BLOCK_CHAR, 0, 1, 2, 4)},
        {"deleting behind the block leaves it", Block(BLOCK_CHAR, 0, 1, 1, 3),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 5, 2); }, Block(BLOCK_CHAR, 0, 1, 1, 3)},
        {"deleting into a rectangle's head", Block(BLOCK_RECT, 0, 1, 3, 5),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 1, 3); }, Block(BLOCK_RECT, 0, 1, 1, 2)},
        {"deleting a char block's tail", Block(BLOCK_CHAR, 0, 1, 2, 5),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 4, 3); }, Block(BLOCK_CHAR, 0, 1, 2, 4)},
        {"deleting a rectangle's tail", Block(BLOCK_RECT, 0, 1, 2, 5),
         [](CZOLTDoc& d) { d.DeleteBytes(0, 4, 3); }, Block(BLOCK_RECT, 0, 1, 2, 3)},
        {"deleting across a multi-line char block's end", Block(BLOCK_CHAR, 0, 2, 1, 4),
         [](CZOLTDoc& d) { d.DeleteBytes(1, 2, 4); }, Block(BLOCK_CHAR, 0, 2, 1, 2)},
        {"deleting a double-byte character before a multi-line rectangle", Block(BLOCK_RECT, 2, 2, 1, 4),
         [](CZOLTDoc& d) { d.DeleteBytes(3, 0, 2); }, Block(BLOCK_RECT, 2, 2, 1, 4)},
        {"deleting a code character before a multi-line rectangle", Block(BLOCK_RECT, 3, 2, 1, 4),
         [](CZOLTDoc& d) { d.DeleteBytes(4, 0, 2); }, Block(BLOCK_NONE, 3, 2, 1, 4)},
        {"an inserted line above moves the block down", Block(BLOCK_LINE, 1, 2, 0, 0),
         [](CZOLTDoc& d) { d.InsertEmptyLines(1); }, Block(BLOCK_LINE, 2, 2, 0, 0)},
        {"an inserted line inside grows the block", Block(BLOCK_LINE, 1, 2, 0, 0),
         [](CZOLTDoc& d) { d.InsertEmptyLines(2); }, Block(BLOCK_LINE, 1, 3, 0, 0)},
        {"an appended line leaves the block", Block(BLOCK_LINE, 1, 2, 0, 0),
         [](CZOLTDoc& d) { d.InsertEmptyLines(6); }, Block(BLOCK_LINE, 1, 2, 0, 0)},
        {"a block reaching below the document is cut", Block(BLOCK_LINE, 2, 5, 0, 0),
         [](CZOLTDoc& d) { d.InsertEmptyLines(0); }, Block(BLOCK_LINE, 3, 3, 0, 0)},
        {"a deleted line above moves the block up", Block(BLOCK_LINE, 2, 2, 0, 0),
         [](CZOLTDoc& d) { d.DeleteLine(0, true); }, Block(BLOCK_LINE, 1, 2, 0, 0)},
        {"deleting a char block's last line", Block(BLOCK_CHAR, 0, 2, 1, 3),
         [](CZOLTDoc& d) { d.DeleteLine(1, true); }, Block(BLOCK_CHAR, 0, 1, 1, 8)},
        {"shift right moves a one-line block with its run", Block(BLOCK_CHAR, 0, 1, 2, 4),
         [](CZOLTDoc& d) { d.ShiftBytes(0, 1, 4, 2); }, Block(BLOCK_CHAR, 0, 1, 4, 6)},
        {"shift left moves a block inside the run", Block(BLOCK_CHAR, 0, 1, 4, 5),
         [](CZOLTDoc& d) { d.ShiftBytes(0, 3, 4, -2); }, Block(BLOCK_CHAR, 0, 1, 2, 3)},
        {"shift right over a block drops it", Block(BLOCK_CHAR, 0, 1, 5, 6),
         [](CZOLTDoc& d) { d.ShiftBytes(0, 1, 3, 3); }, Block(BLOCK_NONE, 0, 1, 5, 6)},
        {"move text carries the block's end", Block(BLOCK_CHAR, 0, 2, 0, 4),
         [](CZOLTDoc& d) { d.MoveText(0, 0, 2, 1, 0); }, Block(BLOCK_CHAR, 0, 2, 0, 6)},
    };
    // Taken from a separate document, so that it shows the text before an edit. All cases start
    // from the same lines and share it.
    const std::string original = [&] {
        CZOLTDoc fresh;
        SetLines(fresh, lines);
        return Dump(fresh);
    }();
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetLines(doc, lines);
        doc.SetBlock(c.before);
        // Grouping the edit as one command lets the single Undo below take back all of it.
        Command(doc, [&] { c.edit(doc); });
        EXPECT_EQ(DumpBlock(doc.Block()), DumpBlock(c.after));
        // Undo brings the block back as it was when the command began.
        int line = 0;
        int column = 0;
        doc.Undo(line, column);
        EXPECT_EQ(DumpBlock(doc.Block()), DumpBlock(c.before));
        EXPECT_EQ(Dump(doc), original);
    }
}

TEST(BlockState, CyclingKindsKeepsTheCharacters) {
    CZOLTDoc doc;
    SetLines(doc, {"ab" + kZhong + "cd", "xyz" + kZhong});
    doc.SetBlock(Block(BLOCK_RECT, 0, 2, 0, 3));  // last character: the second byte of 中 at 3..4 on line 1
    EXPECT_EQ(doc.CycleBlockType(), BLOCK_LINE);
    // Leaving the rectangle turns its end from the last character's start, 3, into the column
    // behind that character, 5. Going back to a rectangle must reverse this, or the block would
    // grow with each round.
    EXPECT_EQ(doc.Block().endColumn, 5);
    EXPECT_EQ(doc.CycleBlockType(), BLOCK_CHAR);
    EXPECT_EQ(doc.CycleBlockType(), BLOCK_RECT);
    EXPECT_EQ(doc.Block().endColumn, 3);
    // SetBlockType returns the type the block had before the call.
    EXPECT_EQ(doc.SetBlockType(BLOCK_TEMP), BLOCK_RECT);
    EXPECT_EQ(doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(doc.Block().endColumn, 5);
    EXPECT_EQ(doc.SetBlockType(BLOCK_RECT), BLOCK_TEMP);
    EXPECT_EQ(doc.Block().endColumn, 3);
    // An unknown type changes nothing and the present type is returned.
    EXPECT_EQ(doc.SetBlockType(7), BLOCK_RECT);
    EXPECT_EQ(doc.Block().type, BLOCK_RECT);
    // A one-line rectangle stored in reverse: its start column is the larger one.
    doc.SetBlock(Block(BLOCK_RECT, 0, 1, 2, 0));
    doc.CycleBlockType();
    // The larger column is the one widened, even when it is the start: 2 becomes 4, behind the
    // double-byte character at 2 and 3.
    EXPECT_EQ(DumpBlock(doc.Block()), DumpBlock(Block(BLOCK_LINE, 0, 1, 4, 0)));
    {
        BlockState changedBlock = doc.Block();
        changedBlock.lineCount = 0;
        doc.SetBlock(changedBlock);
    }
    // A block without lines cannot take another kind: the call returns 0 and the type becomes
    // BLOCK_NONE.
    EXPECT_EQ(doc.SetBlockType(BLOCK_CHAR), 0);
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
}

TEST(BlockState, CharacterPositions) {
    CZOLTDoc doc;
    // The characters start at 0, 1, 3, 5 and 7, and the text is 8 bytes long.
    SetLines(doc, {"a" + kZhong + kCode + kCode + "b"});
    EXPECT_EQ(doc.NextCharColumn(0, 1), 3);
    EXPECT_EQ(doc.NextCharColumn(0, 0), 1);
    EXPECT_EQ(doc.NextCharColumn(4, 7), 8);
    EXPECT_EQ(doc.PrevCharColumn(0, 3), 1);
    EXPECT_EQ(doc.PrevCharColumn(0, 2), 0);  // inside 中: its start first, then the character before
    EXPECT_EQ(doc.PrevCharColumn(0, 0), 0);
    EXPECT_EQ(doc.PrevCharColumn(4, 0), 0);
    EXPECT_EQ(doc.SkipControlCodes(0, 3), 7);
    // Column 4 is inside the first code, yet the result is the same as from its start. A column
    // past the text comes back unchanged.
    EXPECT_EQ(doc.SkipControlCodes(0, 4), 7);
    EXPECT_EQ(doc.SkipControlCodes(0, 20), 20);
}

TEST(BlockState, RectangleColumnsOnEachLine) {
    CZOLTDoc doc;
    SetLines(doc, {"ab" + kZhong + "cd", "abcdefg", kZhong + kZhong + kZhong});
    doc.SetBlock(
        Block(BLOCK_RECT, 0, 3, 2, 4));  // 中 on line 0 (columns 2-3) to the third 中 (4-5) on line 2
    int right = 0;
    // The right column is one past the larger stored column, 4 + 1, without regard to the width of
    // the character there.
    const int left = doc.GetBlockColumns(right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 5);
    struct {
        int k;
        int left;
        int right;
    } expected[] = {{0, 2, 6}, {1, 2, 6}, {2, 2, 6}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.k);
        int l = left;
        int r = right;
        ASSERT_EQ(doc.GetRectBlockColumns(e.k, l, r), 1);
        EXPECT_EQ(l, e.left);
        EXPECT_EQ(r, e.right);
    }
    int l = 0;
    int r = 0;
    EXPECT_EQ(doc.GetRectBlockColumns(3, l, r), 0);
    // The stored columns are in reverse order here: the left one is still the smaller, and the
    // right one is 5 + 1.
    doc.SetBlock(Block(BLOCK_RECT, 1, 1, 5, 1));
    EXPECT_EQ(doc.GetBlockColumns(r), 1);
    EXPECT_EQ(r, 6);
}

TEST(BlockState, CharacterBlockExtents) {
    CZOLTDoc doc;
    SetLines(doc, {"abcdef", "ghij", "klmnop"});
    doc.SetBlock(Block(BLOCK_CHAR, 0, 3, 2, 3));
    int cell = -1;
    std::string got;
    for (int k = 0; k < 3; ++k) {
        int start = 0;
        int end = 0;
        ASSERT_EQ(doc.GetCharBlockExtent(k, start, end, cell), 1);
        got += std::to_string(start) + "-" + std::to_string(end) + " ";
    }
    // Lines before the last end one past their text, six bytes giving 7 and four giving 5; the
    // last ends at the block's own end column.
    EXPECT_EQ(got, "2-7 0-5 0-3 ");
    EXPECT_EQ(cell, 0);
    doc.SetBlock(Block(BLOCK_CHAR, 1, 1, 3, 1));
    // The variable is passed on from line to line within one block, so another block starts again
    // from -1.
    cell = -1;
    int start = 0;
    int end = 0;
    doc.GetCharBlockExtent(0, start, end, cell);
    // On one line the two columns are put in order, so 3 and 1 come out as 1 to 3.
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    doc.SetBlock(Block(BLOCK_RECT, 1, 1, 3, 1));
    EXPECT_EQ(doc.GetCharBlockExtent(0, start, end, cell), 0);
}

TEST(BlockState, BlockInsideOneTableColumn) {
    // Two cells per row: "│abcd│efgh│"; the block runs from "b" on row 0 to "c" on row 2, all in the first
    // cell.
    CZOLTDoc doc;
    SetLines(doc, {kBar + "abcd" + kBar + "efgh" + kBar, kBar + "ij  " + kBar + "klmn" + kBar,
                   kBar + "opqr" + kBar + "stuv" + kBar});
    doc.SetBlock(Block(BLOCK_TEMP, 0, 3, 3, 4));
    int inner = 0;
    ASSERT_EQ(doc.IsBlockInCellColumn(inner), 1);
    // The first column of the cell's text, after the two bytes of the rule.
    EXPECT_EQ(inner, 2);
    int cell = -1;
    std::string got;
    for (int k = 0; k < 3; ++k) {
        int start = 0;
        int end = 0;
        doc.GetCharBlockExtent(k, start, end, cell);
        got += std::to_string(start) + "-" + std::to_string(end) + " ";
    }
    // In a cell column the extents stay between the rules and have no extra column for the line
    // end. The middle row stops at 4, behind "ij", and leaves out the two blanks that fill the
    // cell.
    EXPECT_EQ(got, "3-6 2-4 2-4 ");
    EXPECT_EQ(cell, 3);
    int line = 0;
    int column = 0;
    ASSERT_EQ(doc.GetTempBlockExtent(line, column), 1);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 3);
    // Ending in the other cell: not inside one column.
    doc.SetBlock(Block(BLOCK_TEMP, 0, 3, 3, 9));
    EXPECT_EQ(doc.IsBlockInCellColumn(inner), 0);
    doc.SetBlock(Block(BLOCK_CHAR, 0, 0, 3, 4));
    EXPECT_EQ(doc.IsBlockInCellColumn(inner), 0);
    EXPECT_EQ(doc.GetTempBlockExtent(line, column), 0);
}

TEST(BlockState, TemporaryBlockStartForTheCaret) {
    CZOLTDoc doc;
    SetLines(doc, {"ab" + kZhong, "cd"});
    doc.SetBlock(Block(BLOCK_TEMP, 0, 1, 9, 3));
    int line = -1;
    int column = -1;
    ASSERT_EQ(doc.GetTempBlockExtent(line, column), 1);
    // With one line the smaller column, 3, is the start, and it is moved back to the character's
    // first byte.
    EXPECT_EQ(column, 2);  // 3 is inside 中
    // With two lines the start column belongs to the first line and is used even though it is the
    // larger: 9 is cut to 4.
    doc.SetBlock(Block(BLOCK_TEMP, 0, 2, 9, 1));
    doc.GetTempBlockExtent(line, column);
    EXPECT_EQ(column, 4);  // cut to the text length
}

namespace {

// Keeps the hints in the order they arrive, so a test can check that none came as well as which
// ones did.
class HintView : public CDocumentView {
public:
    void OnUpdate(int hint) override { hints.push_back(hint); }
    std::vector<int> hints;
};

}  // namespace

TEST(BlockState, OneDocumentHasTheBlockAtATime) {
    // Declared outside the inner scope because the view must outlive the document it is added to;
    // the checks at the end need both documents gone.
    HintView view;
    {
        CZOLTDoc first;
        CZOLTDoc second;
        first.AddView(view);
        first.SetBlock(Block(BLOCK_LINE, 0, 1, 0, 0));
        first.TakeBlockOwnership();
        EXPECT_EQ(theBlockOwner, &first);
        // Nobody had a block to lose, so the first claim sends no hint.
        EXPECT_TRUE(view.hints.empty());
        second.TakeBlockOwnership();
        EXPECT_EQ(theBlockOwner, &second);
        EXPECT_EQ(first.Block().type, BLOCK_NONE);
        EXPECT_EQ(view.hints, std::vector<int>({kHintBlockLost}));
        // A repeated claim by the present owner must not send the hint again.
        second.TakeBlockOwnership();
        EXPECT_EQ(view.hints.size(), 1u);
    }
    EXPECT_EQ(theBlockOwner, nullptr);  // the owner cleared it when it went
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST(BlockState, RuleDrawingHint) {
    CZOLTDoc doc;
    // The hint stays empty until a rule style has been set.
    EXPECT_EQ(doc.GetRuleDrawingHint(), "");
    doc.SetRuleStyle(1);
    const std::string thin = doc.GetRuleDrawingHint();
    EXPECT_EQ(thin.substr(10, 2), "\xCF\xB8");
    doc.SetRuleStyle(2);
    const std::string thick = doc.GetRuleDrawingHint();
    EXPECT_EQ(thick.substr(10, 2), "\xB4\xD6");
    // The two hints differ in the double-byte character at bytes 10 and 11, and everything after
    // it must be the same.
    EXPECT_EQ(thick.substr(12), thin.substr(12));
}
