/*
 * Checks how CZOLTDoc records edits in its undo journal, a byte area of groups that each start
 * with a header and hold the records of one command. BeginUndoGroup and EndUndoGroup enclose the
 * edits; each header stores the distance back to the group before, which is the chain the overflow
 * test walks. The tests go from the packing of text and the header layout to the joining of typed
 * characters, caret and block, the modified flag, overflow, and records that are too long or
 * damaged. Expected messages are GBK bytes, compared with theStatusMessage.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "doc_test_support.h"
#include "document/status_message.h"
#include "platform/testing/scripted_dialogs.h"
#include "textlib/char_class.h"

using namespace doctest;

namespace {

// "没有可供撤销的操作了", "已到达最后修改处", "警告:此步操作的数据量太大! 无法恢复!"
const std::string kNothingToUndo =
    "\xC3\xBB\xD3\xD0\xBF\xC9\xB9\xA9\xB3\xB7\xCF\xFA\xB5\xC4\xB2\xD9\xD7\xF7\xC1\xCB";
const std::string kNothingToRedo = "\xD2\xD1\xB5\xBD\xB4\xEF\xD7\xEE\xBA\xF3\xD0\xDE\xB8\xC4\xB4\xA6";
const std::string kTooLarge =
    "\xBE\xAF\xB8\xE6:\xB4\xCB\xB2\xBD\xB2\xD9\xD7\xF7\xB5\xC4\xCA\xFD\xBE\xDD\xC1\xBF\xCC\xAB\xB4\xF3! "
    "\xCE\xDE\xB7\xA8\xBB\xD6\xB8\xB4!";

// The buffer gets two bytes more than the text, as the coded form can put two count bytes in front
// of it. PackUndoText returns the length used and sets coded.
std::string Packed(std::string_view text, bool& coded) {
    std::vector<std::uint8_t> out(text.size() + 2);
    const std::uint32_t n = PackUndoText(out, text, coded);
    return std::string(reinterpret_cast<const char*>(out.data()), n);
}

// Types the bytes at the caret as one command, as the view does for a typed character.
void Type(CZOLTDoc& doc, int line, int& column, std::string_view bytes) {
    // The caret before the edit goes into the group's start and the advanced one into its end, so
    // repeated calls with the same column variable adjoin and may be joined.
    doc.BeginUndoGroup(line, column);
    doc.InsertBytes(line, column, bytes);
    column += static_cast<int>(bytes.size());
    doc.EndUndoGroup(line, column);
}

// Counts by really undoing, so the document is left at the oldest state the journal can reach and
// the groups are open to redo.
int UndoCount(CZOLTDoc& doc) {
    int groups = 0;
    int line = 0;
    int column = 0;
    while (doc.CanUndo() != 0) {
        doc.Undo(line, column);
        ++groups;
    }
    return groups;
}

}  // namespace

// The first count byte is signed: 0x03 stands for 3 blanks, 0xFB (-5) for 5 fillers. It reaches
// 127 at most, so 200 fillers become 0x81 (-127), a zero second count and the other 73 as they
// are. The second byte counts blanks behind the fillers, and is left out when the first run is the
// whole text. Two blanks stay uncoded, three do not.
TEST(UndoJournal, PackingCodesRunsOfFillersAndBlanks) {
    struct Case {
        std::string text;
        bool coded;
        std::string packed;
    } cases[] = {
        {std::string(200, '\x7F') + "ab", true, std::string("\x81\x00", 2) + std::string(73, '\x7F') + "ab"},
        {"  ", false, "  "},
        {"   ", true, "\x03"},
        {std::string(5, '\x7F') + "    ", true, "\xFB\x04"},
        {"\x7F\x7F"
         "ab",
         false,
         "\x7F\x7F"
         "ab"},
        {"   abc", true, std::string("\x03\x00", 2) + "abc"},
        {std::string(5, '\x7F') + "   x", false, std::string(5, '\x7F') + "   x"},
        {std::string(300, ' '), true, std::string("\x7F\x00", 2) + std::string(173, ' ')},
        {"abc", false, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool coded = false;
        const std::string packed = Packed(c.text, coded);
        EXPECT_EQ(coded, c.coded);
        EXPECT_EQ(packed, c.packed);
        std::string back;
        // The sign carries the coded flag and the magnitude the unpacked length: three blanks are
        // unpacked from the single byte 0x03 with a count of -3.
        const int count = coded ? -static_cast<int>(c.text.size()) : static_cast<int>(c.text.size());
        const std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
        // The return value is the number of packed bytes consumed; it must cover all of them, with
        // nothing left over.
        EXPECT_EQ(UnpackUndoText(&back, bytes, count), packed.size());
        EXPECT_EQ(back, c.text);
    }
    // Starts as true so that the check below proves the flag is cleared for an empty text too.
    bool coded = true;
    EXPECT_EQ(Packed("", coded), "");
    EXPECT_FALSE(coded);
}

// The state after exists before any command has run, and it is not all zero: the block counts one
// line and ends at column 1.
TEST(UndoJournal, InitialStateAndFieldOrderOfTheStateAfter) {
    CZOLTDoc doc;
    EXPECT_EQ(doc.UndoWrite(), 0u);
    EXPECT_EQ(doc.Recording(), 0);
    const UndoState& s = doc.UndoAfter();
    // Caret first, then the block in the order of the group header.
    EXPECT_EQ(std::vector<int>({s.caretLine, s.caretColumn, s.blockStartLine, s.blockLineCount,
                                s.blockStartColumn, s.blockEndColumn, s.blockType}),
              std::vector<int>({0, 0, 0, 1, 0, 1, 0}));
}

TEST(UndoJournal, GroupHeaderHoldsCaretBlockAndSize) {
    CZOLTDoc doc;
    SetLines(doc, {"abc", "def"});
    doc.SetBlock(Block(BLOCK_CHAR, 1, 1, 0, 2));
    Command(
        doc, [&] { doc.InsertBytes(0, 1, "x"); }, 0, 1, 0, 2);
    auto area = doc.GetUndoArea();
    // A distance of 0 marks the first group, where a walk back along the chain ends.
    EXPECT_EQ(ReadU32(area, undo_header::kBackOffset), 0u);
    EXPECT_EQ(ReadU32(area, undo_header::kCaretLine), 0u);
    EXPECT_EQ(ReadU16(area, undo_header::kCaretColumn), 1);
    EXPECT_EQ(ReadU32(area, undo_header::kStartLine), 1u);
    EXPECT_EQ(ReadU32(area, undo_header::kLineCount), 1u);
    EXPECT_EQ(ReadU16(area, undo_header::kEndColumn), 2);
    EXPECT_EQ(ReadU16(area, undo_header::kBlockType), BLOCK_CHAR);
    // The group starts at offset 0, so its size, header included, equals the write position: 41
    // bytes.
    EXPECT_EQ(ReadU32(area, undo_header::kSize), doc.UndoWrite());
    EXPECT_EQ(doc.UndoWrite(), 28u + 4u + 8u + 1u);

    // While the block is lent, the header records block type 0 in place of the BLOCK_CHAR set
    // above.
    doc.SetBlockLent(1);
    Command(
        doc, [&] { doc.InsertBytes(1, 0, "y"); }, 1, 0);
    // This is the second group, so its fields are found from UndoGroup() and not from the start of
    // the area.
    EXPECT_EQ(ReadU16(doc.GetUndoArea(), doc.UndoGroup() + undo_header::kBlockType), 0);
}

// The limit counts bytes, not characters. Of 17 letters, a to p fill one group and q opens the
// next, so the first undo leaves 16 letters with the caret at 16.
TEST(UndoJournal, TypingJoinsUpToSixteenBytes) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    int column = 0;
    for (int i = 0; i < 17; ++i) {
        Type(doc, 0, column, std::string(1, static_cast<char>('a' + i)));
    }
    EXPECT_EQ(doc.GetUndoableGroupCount(), 2);
    int line = 0;
    int caret = 0;
    doc.Undo(line, caret);
    EXPECT_EQ(Dump(doc), "abcdefghijklmnop");
    EXPECT_EQ(caret, 16);
    doc.Undo(line, caret);
    EXPECT_EQ(Dump(doc), "");
    EXPECT_EQ(caret, 0);

    CZOLTDoc wide;
    SetLines(wide, {""});
    column = 0;
    // Eight double-byte characters make up the 16 bytes; the ninth would bring the group to 18 and
    // starts a new one.
    for (int i = 0; i < 9; ++i) {
        Type(wide, 0, column, "\xD6\xD0");
    }
    EXPECT_EQ(wide.GetUndoableGroupCount(), 2);
}

// Two steps share a group when the second begins where the first ended, on the same line, with the
// block unchanged, and types one ordinary character of one or two bytes. A code character or three
// bytes at once stay apart even when they adjoin.
TEST(UndoJournal, TypingStartsANewGroupWhenTheStepsDoNotAdjoin) {
    struct Case {
        const char* name;
        std::function<void(CZOLTDoc&)> between;  // runs between "a" at column 0 and the second step
        int line;
        int column;
        std::string second;
        int groups;
    } cases[] = {
        {"adjoining", [](CZOLTDoc&) {}, 0, 1, "b", 1},
        {"double-byte adjoining", [](CZOLTDoc&) {}, 0, 1, "\xD6\xD0", 1},
        {"half-width pair", [](CZOLTDoc&) {}, 0, 1, "\xC1\x29", 1},
        {"caret moved", [](CZOLTDoc&) {}, 0, 0, "b", 2},
        {"other line", [](CZOLTDoc&) {}, 1, 0, "b", 2},
        {"block changed", [](CZOLTDoc& d) { d.SetBlock(Block(BLOCK_LINE, 1, 1, 0, 0)); }, 0, 1, "b", 2},
        {"code character", [](CZOLTDoc&) {}, 0, 1, "\x81\x21", 2},
        {"three bytes", [](CZOLTDoc&) {}, 0, 1, "bcd", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetLines(doc, {"", "x"});
        int column = 0;
        Type(doc, 0, column, "a");
        c.between(doc);
        // Type has moved column to 1; the case now sets its own position, for example 0 to stand
        // for a moved caret.
        column = c.column;
        Type(doc, c.line, column, c.second);
        EXPECT_EQ(doc.GetUndoableGroupCount(), c.groups);
        // The reported count must agree with the number of undo steps that really work.
        EXPECT_EQ(UndoCount(doc), c.groups);
        EXPECT_EQ(Dump(doc), "|x");
    }
}

// The code character comes first here: the "a" adjoins it at column 2 and still gets a group of
// its own.
TEST(UndoJournal, TypingAfterACodeCharacterStartsANewGroup) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    int column = 0;
    Type(doc, 0, column, "\x81\x21");
    Type(doc, 0, column, "a");
    EXPECT_EQ(doc.GetUndoableGroupCount(), 2);
}

TEST(UndoJournal, EmptyGroupLeavesNoTraceButEndsRedo) {
    CZOLTDoc doc;
    SetLines(doc, {"abc"});
    Command(doc, [&] { doc.InsertBytes(0, 0, "x"); });
    // The write position must come back to this value, so an empty group leaves not even a header
    // behind.
    const std::uint32_t write = doc.UndoWrite();
    Command(doc, [] {});
    EXPECT_EQ(doc.UndoWrite(), write);
    EXPECT_EQ(doc.GetUndoableGroupCount(), 1);
    int line = 0;
    int column = 0;
    doc.Undo(line, column);
    EXPECT_TRUE(doc.CanRedo());
    // The undone group could still be redone up to here; opening and closing a group gives that up
    // even though nothing was edited.
    Command(doc, [] {});
    EXPECT_FALSE(doc.CanRedo());
    RecordedBeeps beeps;
    doc.Redo(line, column);
    EXPECT_EQ(theStatusMessage, kNothingToRedo);
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_EQ(Dump(doc), "abc");
}

TEST(UndoJournal, UndoAndRedoPutTheCaretAndBlockBack) {
    CZOLTDoc doc;
    SetLines(doc, {"abc", "def"});
    doc.SetBlock(Block(BLOCK_LINE, 1, 1, 0, 0));
    Command(
        doc, [&] { doc.InsertBytes(0, 3, "1"); }, 0, 3, 0, 4);
    doc.SetBlock(Block(BLOCK_NONE, 0, 0, 0, 0));
    Command(
        doc, [&] { doc.InsertBytes(1, 0, "2"); }, 1, 0, 1, 1);
    // Values that no step produces, so the checks show that Undo writes both of them.
    int line = 9;
    int column = 9;
    doc.Undo(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 0);
    doc.Undo(line, column);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(DumpBlock(doc.Block()), DumpBlock(Block(BLOCK_LINE, 1, 1, 0, 0)));
    RecordedBeeps beeps;
    // With nothing left to undo, the call only reports it and must leave the caret variables
    // alone.
    doc.Undo(line, column);
    EXPECT_EQ(theStatusMessage, kNothingToUndo);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 3);
    // Redo of an earlier group: where the next group began; of the last: where the command left it.
    doc.Redo(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
    // No later group exists whose header could supply the caret, so it comes from the stored state
    // after the last command: 1,1.
    doc.Redo(line, column);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(Dump(doc), "abc1|2def");
}

TEST(UndoJournal, UndoingEverythingLeavesTheDocumentUnmodified) {
    CZOLTDoc doc;
    SetLines(doc, {"abc"});
    Command(doc, [&] { doc.InsertBytes(0, 0, "x"); });
    Command(doc, [&] { doc.DeleteBytes(0, 2, 1); });
    EXPECT_TRUE(doc.IsModified());
    // Edited() goes along with the modified flag: 1 while a recorded change is in place, 0 once
    // both are undone, and the first redo sets the flag again.
    EXPECT_EQ(doc.Edited(), 1);
    EXPECT_EQ(UndoCount(doc), 2);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Edited(), 0);
    int line = 0;
    int column = 0;
    doc.Redo(line, column);
    EXPECT_TRUE(doc.IsModified());
}

// Lines as another program's file gives them: a lead byte before a blank that cannot follow it, a lone lead
// byte at the end, blanks and fillers at the end. Each edit undoes to the line byte for byte and redoes to
// what it made; putting back the bytes a line holds changes nothing and writes no record.
TEST(UndoJournal, LinesEndingInABrokenUnitComeBackByteForByte) {
    const std::vector<std::string> lines = {"\xA9\xEA\xEA ", "ab\xEA ", "ab\xEA", "\xD6\xD0\xEA", "ab  ",
                                            "ab\x7F\x7F", "\xEA \xEA"};
    // Index 0 of a stored line is not text, so the first text byte is at 1. The lead byte alone
    // decides: for "\xEA \xEA" the unit is 2 bytes, the lead byte and the blank that cannot pair
    // with it.
    const auto firstUnit = [](const CZOLTDoc& doc) {
        return IsLeadByte(static_cast<unsigned char>(doc.Lines().GetAt(0)[1])) ? 2 : 1;
    };
    // InsertBytes and DeleteBytes count columns from 0, ReplaceBytes from 1. Column 12 and the
    // count of 20 both reach past the end, as no line here is longer than 4 bytes.
    const std::vector<std::pair<const char*, std::function<void(CZOLTDoc&)>>> edits = {
        {"insert before", [](CZOLTDoc& doc) { doc.InsertBytes(0, 0, "x"); }},
        {"insert behind", [](CZOLTDoc& doc) { doc.InsertBytes(0, 12, "\xD6\xD0"); }},
        {"delete the first unit", [&](CZOLTDoc& doc) { doc.DeleteBytes(0, 0, firstUnit(doc)); }},
        {"replace the first unit", [&](CZOLTDoc& doc) { doc.ReplaceBytes(0, 1, firstUnit(doc), "y", 1); }},
        {"replace the whole line", [](CZOLTDoc& doc) { doc.ReplaceBytes(0, 1, 20, "\xD6\xD0", 2); }},
        {"delete the line", [](CZOLTDoc& doc) { doc.DeleteLine(0, true); }},
    };
    for (const std::string& text : lines) {
        for (const auto& entry : edits) {
            const char* name = entry.first;
            const auto& edit = entry.second;
            SCOPED_TRACE(testing::PrintToString(text) + " " + name);
            CZOLTDoc doc;
            SetLines(doc, {text, "next"});
            const std::string before = Dump(doc);
            Command(doc, [&] { edit(doc); });
            const std::string after = Dump(doc);
            // Without a visible change the undo check below would pass without proving anything.
            ASSERT_NE(after, before);
            int line = 0;
            int column = 0;
            doc.Undo(line, column);
            EXPECT_EQ(Dump(doc), before);
            doc.Redo(line, column);
            EXPECT_EQ(Dump(doc), after);
        }
        CZOLTDoc doc;
        SetLines(doc, {text});
        Command(doc, [&] { doc.ReplaceBytes(0, 1, static_cast<int>(text.size()), text, static_cast<int>(text.size())); });
        EXPECT_EQ(Dump(doc), text);
        EXPECT_EQ(doc.GetUndoableGroupCount(), 0);
    }
}

// Undoing each recorded group does not undo what SetModifiedNoUndo stands for, so the flag must
// survive a journal that is undone completely.
TEST(UndoJournal, AChangeWithoutRecordKeepsTheDocumentModified) {
    CZOLTDoc doc;
    SetLines(doc, {"abc"});
    Command(doc, [&] { doc.InsertBytes(0, 0, "x"); });
    doc.SetModifiedNoUndo();
    UndoCount(doc);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Edited(), 1);
}

// Edit, save, undo: the text differs from the file, so the document is modified; it is unmodified exactly
// when the text is back at the saved state.
TEST(UndoJournal, SavePointDecidesTheModifiedFlag) {
    CZOLTDoc doc;
    SetLines(doc, {"abc"});
    // The hook reports success, so OnSaveDocument completes and the save point is set at "xabc".
    doc.SetSaveHook([](CDocumentBase&, const std::string&) { return true; });
    int column = 0;
    Type(doc, 0, column, "x");
    ASSERT_TRUE(doc.OnSaveDocument("/tmp/a.zlt"));
    EXPECT_FALSE(doc.IsModified());
    Type(doc, 0, column, "y");  // adjoining typing, but the save keeps it apart
    EXPECT_EQ(doc.GetUndoableGroupCount(), 2);
    int line = 0;
    int caret = 0;
    doc.Undo(line, caret);
    EXPECT_EQ(Dump(doc), "xabc");
    EXPECT_FALSE(doc.IsModified());
    // This goes back past the save point: "abc" is the text that was loaded, but no longer the
    // text that was saved, so it counts as modified.
    doc.Undo(line, caret);
    EXPECT_EQ(Dump(doc), "abc");
    EXPECT_TRUE(doc.IsModified());
    // Closing asks, as the text differs from the file.
    ScriptedMessageBoxes boxes;
    // Cancel makes SaveModified return false, which tells the caller not to close.
    boxes.Answer(DialogAnswer::kCancel);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    doc.Redo(line, caret);
    EXPECT_FALSE(doc.IsModified());
    // A new command after undoing past the save point makes the saved text unreachable.
    doc.Undo(line, caret);
    // The new command discards the redo of "x", the only step leading to the saved "xabc"; undoing
    // "z" then gives "abc", which still differs from the file.
    Command(doc, [&] { doc.InsertBytes(0, 0, "z"); });
    doc.Undo(line, caret);
    EXPECT_TRUE(doc.IsModified());
}

namespace {

// Fills the journal with groups of one deletion record of about size bytes each.
void FillJournal(CZOLTDoc& doc, int groups, int size) {
    const std::string text(static_cast<std::size_t>(size), 'q');
    for (int i = 0; i < groups; ++i) {
        Command(doc, [&] {
            // The deletion takes out exactly what was inserted, so the line stays the same however
            // many groups are written, while both edits use up journal space.
            doc.InsertBytes(0, 0, text);
            doc.DeleteBytes(0, 0, size);
        });
    }
}

}  // namespace

// When the area is full, the oldest groups go and the rest move down to offset 0. The test checks
// that the moved chain is intact, that undo and redo cover exactly the groups kept, and that the
// document stays modified when all of them are undone.
TEST(UndoJournal, OverflowDropsTheOldestGroupsAndKeepsAConsistentChain) {
    CZOLTDoc doc;
    SetLines(doc, {"base"});
    FillJournal(doc, 300, 1000);  // about 2 KB a group: the area fills after some 250 groups
    EXPECT_EQ(Dump(doc), "base");
    EXPECT_EQ(doc.UndoIncomplete(), 1);
    EXPECT_LT(doc.GetUndoableGroupCount(), 300);
    auto area = doc.GetUndoArea();
    EXPECT_EQ(ReadU32(area, undo_header::kBackOffset), 0u);
    // The first record of the group now at the start must point back by exactly the header's
    // length, as the header is all that lies before it.
    EXPECT_EQ(ReadU16(area, undo_header::kLength + undo_record::kBackDistance), undo_header::kLength);
    // Walk the chain of headers back from the last group: it ends at offset 0 exactly.
    std::uint32_t header = doc.UndoGroup();
    // The last group is counted before the walk, since the loop adds one only for each step back.
    int groups = 1;
    while (header != 0) {
        const std::uint32_t back = ReadU32(area, header);
        // A distance of 0 would keep the loop from ending, and one larger than the offset would
        // wrap the unsigned subtraction.
        ASSERT_GT(back, 0u);
        ASSERT_LE(back, header);
        header -= back;
        ++groups;
    }
    EXPECT_EQ(groups, doc.GetUndoableGroupCount());
    Command(doc, [&] { doc.InsertBytes(0, 4, "!"); });
    RecordedBeeps beeps;
    // One more than the walk found, for the "!" command just added.
    EXPECT_EQ(UndoCount(doc), groups + 1);
    EXPECT_EQ(Dump(doc), "base");
    EXPECT_TRUE(doc.IsModified());  // dropped groups: no way back to the loaded text
    EXPECT_EQ(doc.Edited(), 1);
    int line = 0;
    int column = 0;
    doc.Undo(line, column);
    EXPECT_EQ(theStatusMessage, kNothingToUndo);
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_EQ(doc.UndoGroup(), 0u);
    for (int i = 0; i < groups + 1; ++i) {
        doc.Redo(line, column);
    }
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(Dump(doc), "base!");
    EXPECT_EQ(UndoCount(doc), groups + 1);
    // An empty group at the journal's start keeps every position at zero or above.
    Command(doc, [] {});
    EXPECT_EQ(doc.UndoGroup(), 0u);
    EXPECT_EQ(doc.UndoWrite(), 0u);
    EXPECT_FALSE(doc.CanRedo());
}

// Empty groups alternate with groups of about 2 KB on a journal that has already overflowed, so
// that an empty one can be open around the time the older groups are moved.
TEST(UndoJournal, AnEmptyGroupAfterCompactionDoesNotReachADroppedGroup) {
    CZOLTDoc doc;
    SetLines(doc, {"base"});
    FillJournal(doc, 300, 1000);
    // The group opened next may be the one compaction moves to offset 0.
    for (int i = 0; i < 40; ++i) {
        Command(doc, [] {});
        // A group start beyond the write position would be an offset from before the move.
        ASSERT_LE(doc.UndoGroup(), doc.UndoWrite());
        FillJournal(doc, 1, 1000);
    }
    EXPECT_EQ(Dump(doc), "base");
    EXPECT_GT(UndoCount(doc), 0);
    EXPECT_EQ(Dump(doc), "base");
}

// Here one group alone outgrows the area, so dropping older groups cannot make room. Recording is
// given up for the command, and the earlier "keep" group can no longer be undone either, as its
// positions fit the text only with the large command taken back first.
TEST(UndoJournal, ACommandTooLargeForTheJournalLeavesNothingToUndo) {
    CZOLTDoc doc;
    SetLines(doc, std::vector<std::string>(20, ""));
    Command(doc, [&] { doc.InsertBytes(0, 0, "keep"); });
    RecordedBeeps beeps;
    const std::string line(2000, 'w');
    doc.BeginUndoGroup(0, 0);
    for (int i = 0; i < 300; ++i) {  // 300 records of 2 KB do not fit in 512 KB
        doc.InsertBytes(1 + i % 19, 0, line);
        doc.DeleteBytes(1 + i % 19, 0, 2000);
    }
    doc.EndUndoGroup(0, 0);
    EXPECT_EQ(theStatusMessage, kTooLarge);
    EXPECT_EQ(doc.CanUndo(), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Edited(), 1);
    // The next command records again, and undoing it never reaches the groups before the large one.
    Command(doc, [&] { doc.InsertBytes(0, 4, "!"); });
    // Only the "!" is undone; "keep" must still be there afterwards, and the document stays
    // modified.
    EXPECT_EQ(UndoCount(doc), 1);
    EXPECT_EQ(Dump(doc).substr(0, 4), "keep");
    EXPECT_TRUE(doc.IsModified());
}

TEST(UndoJournal, ATextTooLongForItsRecordGivesUpRecording) {
    CZOLTDoc doc;
    SetLines(doc, {""});
    RecordedBeeps beeps;
    ScriptedMessageBoxes boxes;
    // 32768 bytes, one more than the 0x7FFF a signed 16-bit count can hold.
    Command(doc, [&] { doc.InsertBytes(0, 0, std::string(0x7FFF + 1, 'x')); });
    EXPECT_EQ(theStatusMessage, kTooLarge);
    EXPECT_EQ(doc.CanUndo(), 0);
    // The insertion still happens, cut to the line limit: 2010 bytes of text and the one byte
    // stored in front of them.
    EXPECT_EQ(doc.Lines().GetAt(0).size(), 2011u);
}

// Undo hands over the records of a group last to first, 16 then 15, and redo first to last. The
// payload must have the fixed size of its kind, 44 bytes for 15 and 8 for 16, so the third call
// writes nothing and four callbacks remain instead of six.
TEST(UndoJournal, ObjectRecordsReachTheObjectSide) {
    struct Recorder : CZOLTDoc {
        std::vector<std::pair<ObjectRecordAction, unsigned>> calls;
        void OnObjectRecord(ObjectRecordAction action, unsigned kind,
                            std::span<std::uint8_t> payload) override {
            calls.emplace_back(action, kind);
            EXPECT_EQ(payload.size(), FixedUndoPayloadSize(kind));
        }
    } doc;
    SetLines(doc, {""});
    const std::vector<std::uint8_t> moved(44, 1);
    const std::vector<std::uint8_t> deleted(8, 2);
    Command(doc, [&] {
        doc.RecordObjectChange(UNDO_OBJECT_MOVED, moved);
        doc.RecordObjectChange(UNDO_ITEM_DELETED, deleted);
        doc.RecordObjectChange(UNDO_ITEM_DELETED, moved);  // wrong size: not written
    });
    EXPECT_EQ(Kinds(LastGroupRecords(doc)), "15,16");
    int line = 0;
    int column = 0;
    doc.Undo(line, column);
    doc.Redo(line, column);
    ASSERT_EQ(doc.calls.size(), 4u);
    EXPECT_EQ(doc.calls[0], std::make_pair(ObjectRecordAction::Undo, 16u));
    EXPECT_EQ(doc.calls[1], std::make_pair(ObjectRecordAction::Undo, 15u));
    EXPECT_EQ(doc.calls[2], std::make_pair(ObjectRecordAction::Redo, 15u));
}

TEST(UndoJournal, ADamagedRecordIsReported) {
    CZOLTDoc doc;
    SetLines(doc, {"abc"});
    Command(doc, [&] {
        doc.InsertBytes(0, 0, "x");
        doc.InsertBytes(0, 0, "y");
    });
    // Damage the second record's kind byte directly in the area.
    const auto records = LastGroupRecords(doc);
    // The area is handed out read-only, so the cast is needed to change the kind byte, which is
    // the first byte of a record.
    const_cast<std::uint8_t&>(doc.GetUndoArea()[records[1].offset]) = 99;
    ScriptedMessageBoxes boxes;
    int line = 0;
    int column = 0;
    doc.Undo(line, column);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
    // The text was "yxabc". The damaged record of "y" is passed over, and undoing the insertion of
    // "x" removes one byte at column 0, which is now the "y"; so the "x" is what remains.
    EXPECT_EQ(Dump(doc), "xabc");  // the record before was still undone
}
