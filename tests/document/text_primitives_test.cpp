/*
 * Runs the document's primitive text edits on small documents and compares the resulting text,
 * undo records and change marks with fixed expectations. A table drives the common path of load,
 * edit, dump, undo and redo, while separate tests read record bytes straight out of the undo area
 * or cover refusals and overlong lines. Records are looked up in the last undo group, so they must
 * be read before another group is written. The final test has no expected text: it runs generated
 * replacements twice, once with the literal steps switched in, and compares the two outcomes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "doc_test_support.h"
#include "document/literal_edit_steps.h"
#include "tests/document/edit_outcome.h"
#include "platform/testing/scripted_dialogs.h"
#include "textlib/display_width.h"
#include "textlib/line_limit.h"

using namespace doctest;

namespace {

// One row of the table. The text in expected uses the notation of Dump, with "|" between lines and
// "S:" before a line stored with first byte 0x0D, and it must hold both after the edit and after
// redo.
struct PrimitiveCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(CZOLTDoc&)> edit;
    std::string expected;
    // Kinds are joined by commas in the order written: "6,3" is lines appended, then text
    // inserted. An empty string skips the record, undo and redo checks; it does not assert that
    // nothing was recorded.
    const char* kinds;  // the records the edit writes
};

// Box-drawing vertical line, two GBK characters, a code character and a half-width "A".
const std::string kBar = "\xA9\xA6";
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
// The second bytes of this pair and the next, 0x21 and 0x29, are plain ASCII when taken alone, so
// only the byte before them shows that they belong to a character.
const std::string kCode = "\x81\x21";
const std::string kHalfA = "\xC1\x29";

std::vector<PrimitiveCase> Cases() {
    // Stored lines never keep fillers at their end, which explains the extra deletions: moving "b
    // " out of "ab  cd" to the end of "x" leaves "xb" and the kinds "1,2". ShiftBytes overwrites
    // and does not insert, so an empty run shifted by 2 at column 1 blanks "bc" in "abcd" and is
    // recorded as a replacement. Literals are split after \x7F where a hex digit such as "b"
    // follows, because the escape would otherwise swallow it.
    return {
        {"insert plain", {"abcd"}, [](CZOLTDoc& d) { d.InsertBytes(0, 2, "XY"); }, "abXYcd", "3"},
        {"insert GBK at end", {kZhong}, [](CZOLTDoc& d) { d.InsertBytes(0, 2, kWen); }, kZhong + kWen, "3"},
        {"insert half-width pair",
         {"ab"},
         [](CZOLTDoc& d) { d.InsertBytes(0, 1, kHalfA); },
         "a" + kHalfA + "b",
         "3"},
        {"insert letter 5 beyond end",
         {"ab"},
         [](CZOLTDoc& d) { d.InsertBytes(0, 7, "c"); },
         "ab     c",
         "3"},
        {"insert blank beyond end", {"ab"}, [](CZOLTDoc& d) { d.InsertBytes(0, 7, " "); }, "ab", "3"},
        {"insert three lines below the last",
         {"a"},
         [](CZOLTDoc& d) { d.InsertBytes(3, 0, "x"); },
         "a|||x",
         "6,3"},
        {"insert into table cell",
         {kBar + "ab" + kBar},
         [](CZOLTDoc& d) { d.InsertBytes(0, 3, kZhong); },
         kBar + "a" + kZhong + "b" + kBar,
         "3"},
        {"insert fill blanks", {"ab"}, [](CZOLTDoc& d) { d.InsertFill(0, 1, 2); }, "a  b", "3"},
        {"insert fill soft spaces",
         {"ab"},
         [](CZOLTDoc& d) { d.InsertFill(0, 1, -2); },
         "a\x7F\x7F"
         "b",
         "3"},
        {"insert empty line", {"a", "b"}, [](CZOLTDoc& d) { d.InsertEmptyLines(1); }, "a||b", "5"},
        {"delete GBK", {"a" + kZhong + "b"}, [](CZOLTDoc& d) { d.DeleteBytes(0, 1, 2); }, "ab", "2"},
        {"delete code character",
         {"x" + kCode + "y"},
         [](CZOLTDoc& d) { d.DeleteBytes(0, 1, 2); },
         "xy",
         "2"},
        {"delete past the end is cut", {"abc"}, [](CZOLTDoc& d) { d.DeleteBytes(0, 1, 50); }, "a", "2"},
        {"delete tail with blanks before",
         {"ab  cd"},
         [](CZOLTDoc& d) { d.DeleteBytes(0, 4, 2); },
         "ab",
         "2"},
        {"replace same length",
         {"abcd"},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, 1, 4, "abXd", 4); },
         "abXd",
         "4"},
        {"replace by longer GBK",
         {"abcd"},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, 2, 2, kZhong + kWen, 4); },
         "a" + kZhong + kWen + "d",
         "4"},
        {"replace by nothing", {"abcd"}, [](CZOLTDoc& d) { d.ReplaceBytes(0, 2, 2, "", 0); }, "ad", "2"},
        {"replace by blanks",
         {"abcdef"},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, 3, 2, "", -2); },
         "ab  ef",
         "4"},
        {"replace by soft spaces",
         {"abcdef"},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, -3, 2, "", -2); },
         "ab\x7F\x7F"
         "ef",
         "4"},
        {"replace at the end by blanks cuts them",
         {"abcd"},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, 3, 2, "", -2); },
         "ab",
         "4"},
        {"replace beyond the end inserts",
         {"ab"},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, 5, 1, "x", 1); },
         "ab  x",
         "3"},
        {"replace in a table line",
         {kBar + "ab" + kBar},
         [](CZOLTDoc& d) { d.ReplaceBytes(0, 3, 2, kWen, 2); },
         kBar + kWen + kBar,
         "4"},
        {"shift right in a cell",
         {kBar + "ab  " + kBar},
         [](CZOLTDoc& d) { d.ShiftBytes(0, 2, 2, 1); },
         kBar + " ab " + kBar,
         "7"},
        {"shift left in a cell",
         {kBar + " ab " + kBar},
         [](CZOLTDoc& d) { d.ShiftBytes(0, 3, 2, -1); },
         kBar + "ab  " + kBar,
         "7"},
        {"shift GBK left over a letter",
         {"x" + kZhong + "yz"},
         [](CZOLTDoc& d) { d.ShiftBytes(0, 1, 2, -1); },
         kZhong + " yz",
         "7"},
        {"shift an empty run", {"abcd"}, [](CZOLTDoc& d) { d.ShiftBytes(0, 1, 0, 2); }, "a  d", "4"},
        {"move text between lines",
         {"abcd", "xy"},
         [](CZOLTDoc& d) { d.MoveText(0, 1, 2, 1, 1); },
         "ad|xbcy",
         "1"},
        {"move text beyond the target's end",
         {"abcd", "x"},
         [](CZOLTDoc& d) { d.MoveText(0, 2, 5, 1, 3); },
         "ab|x  cd",
         "1"},
        {"move text ending in blanks to a line end",
         {"ab  cd", "x"},
         [](CZOLTDoc& d) { d.MoveText(0, 1, 3, 1, 1); },
         "acd|xb",
         "1,2"},
        // Fillers the stores cut are recorded as deletions, so that undo brings soft spaces back as soft
        // spaces.
        {"move text ending in soft spaces to a line end",
         {"ab\x7F\x7F"
          "cd",
          "x"},
         [](CZOLTDoc& d) { d.MoveText(0, 1, 3, 1, 1); },
         "acd|xb",
         "1,2"},
        {"move out a tail after soft spaces",
         {"a\x7F \x7F"
          "bc",
          "x"},
         [](CZOLTDoc& d) { d.MoveText(0, 4, 2, 1, 0); },
         "a|bcx",
         "2,1"},
        {"shift leaving soft spaces at the line end",
         {"ab\x7F\x7F"
          "cd"},
         [](CZOLTDoc& d) { d.ShiftBytes(0, 2, 2, 2); },
         "ab",
         "7,2"},
        {"toggle line end", {"a", "b"}, [](CZOLTDoc& d) { d.SetLineEndKind(1, 0x7F); }, "a|S:b", "8"},
        {"delete line keeping text",
         {"a", "S:" + kZhong + "b", "c"},
         [](CZOLTDoc& d) { d.DeleteLine(1, true); },
         "a|c",
         "10"},
        {"delete empty line", {"a", "S:", "c"}, [](CZOLTDoc& d) { d.DeleteLine(1, true); }, "a|c", "9"},
        {"delete the only line empties it", {"abc"}, [](CZOLTDoc& d) { d.DeleteLine(0, true); }, "", "2"},
        {"move line down", {"a", "b", "c", "d"}, [](CZOLTDoc& d) { d.MoveLine(0, 3); }, "b|c|a|d", "11"},
        {"move line up", {"a", "b", "c", "d"}, [](CZOLTDoc& d) { d.MoveLine(3, 1); }, "a|d|b|c", "11"},
        {"copy line", {"a", "S:b"}, [](CZOLTDoc& d) { d.CopyLine(1, 0); }, "S:b|a|S:b", "12"},
        {"store line cuts trailing blanks",
         {"a"},
         [](CZOLTDoc& d) {
             // The blank, soft space and blank after "xy" are all cut, so a mixed run of fillers
             // goes as a whole.
             d.StoreLine(0, std::string("\x0D"
                                        "xy \x7F "));
         },
         "S:xy",
         ""},
    };
}

}  // namespace

TEST(TextPrimitives, EachPrimitiveDoesUndoesAndRedoes) {
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        const std::string before = Dump(doc);
        // A single Undo below must take back the whole edit, including edits that wrote two
        // records.
        Command(doc, [&] { c.edit(doc); });
        EXPECT_EQ(Dump(doc), c.expected);
        if (*c.kinds == 0) {
            continue;
        }
        EXPECT_EQ(Kinds(LastGroupRecords(doc)), c.kinds);
        int line = 0;
        int column = 0;
        doc.Undo(line, column);
        EXPECT_EQ(Dump(doc), before);
        doc.Redo(line, column);
        EXPECT_EQ(Dump(doc), c.expected);
    }
}

TEST(TextPrimitives, PrimitivesMarkTheChangedLines) {
    CZOLTDoc doc;
    SetLines(doc, {"a", "b", "c", "d"});
    doc.InsertBytes(2, 0, "x");
    EXPECT_EQ(doc.Lines().GetFirstChanged(), 2);
    EXPECT_EQ(doc.Lines().GetLastChanged(), 2);
    // Emptied so that the marks of the second edit are judged without those of the first.
    doc.ResetChangeRange();
    doc.InsertEmptyLines(1);
    EXPECT_EQ(doc.Lines().GetFirstChanged(), 1);
    // An inserted line shifts the ones below it, so a range of lines is not enough and this flag
    // must be set as well.
    EXPECT_NE(doc.Lines().GetChangeFlags() & CLineArray::kLinesChanged, 0u);
}

// The calls share one undo group, which must stay empty: a refused edit that still wrote a record
// would make CanUndo answer yes. Each call is out of range, names a missing line or has no effect
// on the text.
TEST(TextPrimitives, RefusalsAndMissingLinesChangeNothing) {
    CZOLTDoc doc;
    SetLines(doc, {"abcd"});
    doc.BeginUndoGroup(0, 0);
    // A missing line gives -1 here, whereas ShiftBytes and DeleteLine answer 0 for one.
    EXPECT_EQ(doc.ReplaceBytes(-1, 1, 1, "x", 1), -1);
    // The run 1..2 moved by 2 would end at column 5 of a text of 4 bytes.
    EXPECT_EQ(doc.ShiftBytes(0, 1, 2, 2), 0);   // past the text end
    EXPECT_EQ(doc.ShiftBytes(0, 1, 2, -2), 0);  // past its start
    EXPECT_EQ(doc.ShiftBytes(0, 3, 2, 0), 0);   // run beyond the text
    EXPECT_EQ(doc.ShiftBytes(0, 1, -1, 1), 0);
    EXPECT_EQ(doc.ShiftBytes(3, 0, 1, 1), 0);
    // A distance of 0 counts as done and returns 1, but only for a run inside the text; the run of
    // 2 at column 3 above is refused although its distance is 0 too.
    EXPECT_EQ(doc.ShiftBytes(0, 1, 2, 0), 1);
    // Column 4 is the text end, so there is no byte to delete.
    doc.DeleteBytes(0, 4, 1);
    doc.DeleteBytes(5, 0, 1);
    // Source and target are the same line, which MoveText leaves alone.
    doc.MoveText(0, 0, 2, 0, 3);
    doc.MoveText(0, 9, 2, 1, 0);
    EXPECT_EQ(doc.ReplaceBytes(0, 1, 2, "ab", 2), 0);  // same bytes: nothing to do
    EXPECT_EQ(doc.DeleteLine(4, true), 0);
    doc.EndUndoGroup(0, 0);
    EXPECT_EQ(Dump(doc), "abcd");
    EXPECT_EQ(doc.CanUndo(), 0);
    EXPECT_FALSE(doc.IsModified());
}

// Of the two statements about a replacement whose head is unchanged, the stepwise one holds: the unchanged
// head is skipped, the rest of the old count is replaced as a whole.
TEST(TextPrimitives, ReplaceSkipsOnlyTheUnchangedHead) {
    CZOLTDoc doc;
    SetLines(doc, {"abcd"});
    Command(doc, [&] { doc.ReplaceBytes(0, 1, 4, "abXd", 4); });
    const auto records = LastGroupRecords(doc);
    ASSERT_EQ(records.size(), 1u);
    auto area = doc.GetUndoArea();
    // The fields read below lie past the record's head.
    const std::uint32_t p = records[0].offset + undo_record::kHeadLength;
    // The record counts from 0: the call gave position 1 counted from 1, and skipping the equal
    // "ab" leads to 2.
    EXPECT_EQ(ReadU16(area, p + 4), 2);  // position of "c"
    EXPECT_EQ(ReadI16(area, p + 6), 2);
    EXPECT_EQ(ReadI16(area, p + 8), 2);
    // Old bytes come first, then the new ones. The "d" is equal in both and still recorded, since
    // only the head is compared away.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&area[p + 12]), 4), "cdXd");
}

// Without "cd" the line would end in two blanks, which are cut as well. The record therefore
// covers 4 bytes from column 2, not 2 from column 4, so that undo can put the blanks back.
TEST(TextPrimitives, DeletingTheTailRecordsTheBlanksBeforeIt) {
    CZOLTDoc doc;
    SetLines(doc, {"ab  cd"});
    Command(doc, [&] { doc.DeleteBytes(0, 4, 2); });
    const auto records = LastGroupRecords(doc);
    ASSERT_EQ(records.size(), 1u);
    auto area = doc.GetUndoArea();
    const std::uint32_t p = records[0].offset + undo_record::kHeadLength;
    // Position and count take 32 bits each here, unlike the 16-bit fields of a replacement record.
    EXPECT_EQ(ReadU32(area, p + 4), 2u);
    EXPECT_EQ(ReadI32(area, p + 8), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&area[p + 12]), 4), "  cd");
}

TEST(TextPrimitives, InsertingBelowTheLastLineRecordsTheAppendedCount) {
    CZOLTDoc doc;
    SetLines(doc, {"a"});
    Command(doc, [&] { doc.InsertBytes(3, 0, "x"); });
    const auto records = LastGroupRecords(doc);
    ASSERT_EQ(Kinds(records), "6,3");
    auto area = doc.GetUndoArea();
    // These offsets count from the start of the record, without kHeadLength.
    EXPECT_EQ(ReadU32(area, records[0].offset + 4), 3u);
    EXPECT_EQ(ReadU32(area, records[0].offset + 8), 3u);
}

// The limit is 2010 bytes of text: 2005 letters plus 8 digits make 2013, so "12345" stays and
// "678" is cut.
TEST(TextPrimitives, OverlongLineIsCutWithOneWarningAndUndoKeepsTheTail) {
    CZOLTDoc doc;
    const std::string line(2005, 'a');
    SetLines(doc, {line, "z"});
    ScriptedMessageBoxes boxes;
    Command(doc, [&] { doc.InsertBytes(0, 2005, "12345678"); });
    // The 1 is the leading byte stored before the text, which the limit does not count.
    EXPECT_EQ(doc.Lines().GetAt(0).size(), 1 + kMaxLineText);
    EXPECT_EQ(doc.Lines().GetAt(0).substr(2006), "12345");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
    EXPECT_EQ(doc.MaxLineLength(), 2010);
    int l = 0;
    int c = 0;
    doc.Undo(l, c);
    // Undo removes the inserted digits from the first line, but the cut tail "678" remains as a
    // line of its own and "z" follows it.
    EXPECT_EQ(Dump(doc), line + "|678|z");
}

// 2009 letters and a two-byte character make 2011, one over the limit. Cutting at 2010 would leave
// half a character, so both bytes go and the line ends at 2009.
TEST(TextPrimitives, OverlongCutKeepsADoubleByteCharacterWhole) {
    CZOLTDoc doc;
    doc.SetDocFlags(DOCFLAG_TEMPORARY);
    SetLines(doc, {std::string(2009, 'a')});
    ScriptedMessageBoxes boxes;
    Command(doc, [&] { doc.InsertBytes(0, 2009, kZhong); });
    EXPECT_EQ(doc.Lines().GetAt(0).size(), 1u + 2009u);
    EXPECT_TRUE(boxes.Shown().empty());  // temporary documents do not warn
}

TEST(TextPrimitives, DisplayColumnsAndArms) {
    CZOLTDoc doc;
    SetLines(doc, {kZhong + "ab", kBar + "a" + kBar});
    // A double-byte character takes two display columns and two bytes, so the columns agree here.
    EXPECT_EQ(doc.DisplayToByteColumn(0, 2, false), 2);
    EXPECT_EQ(doc.DisplayToByteColumn(0, 3, false), 3);
    // A missing line gives the column back unchanged.
    EXPECT_EQ(doc.DisplayToByteColumn(7, 5, false), 5);
    EXPECT_EQ(doc.GetArmsAt(1, 0, kDirectionAny), 1);
    // Column 1 is the second byte of the vertical line and still answers for the whole character.
    EXPECT_EQ(doc.GetArmsAt(1, 1, kDirectionUp), 1);
    // A vertical line has no arm to the right; the letter, the negative column and the missing
    // line below give 0 too.
    EXPECT_EQ(doc.GetArmsAt(1, 0, kDirectionRight), 0);
    EXPECT_EQ(doc.GetArmsAt(1, 2, kDirectionAny), 0);
    EXPECT_EQ(doc.GetArmsAt(1, -1, kDirectionAny), 0);
    EXPECT_EQ(doc.GetArmsAt(5, 0, kDirectionAny), 0);
}

// A replacement by as many bytes is written in place where the line keeps its length and its last byte; on
// generated lines (blanks, fillers, NULs, double-byte text and codes, blanks at the end) and blocks of every
// type, each run of replacements gives what the literal steps give: lines, block, undo records and change
// marks, and the same lines after undo and after redo.
TEST(TextPrimitives, ReplacingByAsManyBytesGivesWhatTheLiteralStepsGive) {
    // The seed is fixed, so each run builds the same 300 rounds and a traced round number can be
    // repeated. Adding, removing or reordering a call of next changes all data after it.
    std::uint64_t state = 2718;
    auto next = [&state](std::uint32_t bound) {
        // Unsigned overflow wraps by definition. The upper bits are used because the low bits of
        // such a generator repeat after short periods.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33) % bound;
    };
    // The NUL is built by count, since a string made from the literal "\0" would be empty.
    const std::vector<std::string> pieces = {"a",        "7",        " ",        "\x7F", std::string(1, '\0'),
                                             "\xD6\xD0", "\xA9\xA6", "\x80\x30", "  ",   "-"};
    auto piece = [&] { return pieces[next(static_cast<std::uint32_t>(pieces.size()))]; };
    struct Replacement {
        int line;
        int pos1;
        int oldCount;
        std::string bytes;
        int newCount;
    };
    // Both runs go through this same code. Replacements are applied one after another to the
    // changed text, although their positions were drawn from the original lines, so later ones may
    // also lie past the end.
    auto run = [](const std::vector<std::string>& lines, const BlockState& block,
                  const std::vector<Replacement>& replacements) {
        CZOLTDoc d;
        SetLines(d, lines);
        d.SetBlock(block);
        d.BeginUndoGroup(0, 0);
        for (const Replacement& r : replacements) {
            d.ReplaceBytes(r.line, r.pos1, r.oldCount, r.bytes, r.newCount);
        }
        // The undo group opened above is still open when the document is handed over.
        return TakeEditOutcome(d);
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> lines;
        for (int l = 0, count = 1 + static_cast<int>(next(4)); l < count; ++l) {
            std::string text;
            for (int p = 0, length = static_cast<int>(next(14)); p < length; ++p) {
                text += piece();
            }
            // About one line in three gets 1 to 3 extra blanks at its end, where the cutting of
            // fillers matters.
            if (next(3) == 0) {
                text.append(1 + next(3), ' ');
            }
            lines.push_back(text);
        }
        BlockState block;
        block.type = static_cast<std::int8_t>(next(4));
        if (block.type != BLOCK_NONE) {
            block.startLine = static_cast<int>(next(static_cast<std::uint32_t>(lines.size())));
            // A block starting on the last line with a count of 2 reaches past the document, and
            // an end column such as 4 may lie before a start column such as 9. Both are wanted as
            // input.
            block.lineCount = 1 + static_cast<int>(next(2));
            block.startColumn = static_cast<int>(next(12));
            block.endColumn = static_cast<int>(next(16));
        }
        std::vector<Replacement> replacements;
        for (int k = 0, count = 1 + static_cast<int>(next(4)); k < count; ++k) {
            const int line = static_cast<int>(next(static_cast<std::uint32_t>(lines.size())));
            // An empty line counts as length 1, because next(0) would divide by zero.
            const int length =
                std::max<int>(1, static_cast<int>(lines[static_cast<std::size_t>(line)].size()));
            const int pos = static_cast<int>(next(static_cast<std::uint32_t>(length)));
            const int count2 = 1 + static_cast<int>(next(4));
            std::string bytes;
            while (static_cast<int>(bytes.size()) < count2) {
                bytes += piece();
            }
            // Cutting to the exact count may split a character: a count of 1 with "\xD6\xD0" drawn
            // keeps only "\xD6".
            bytes.resize(static_cast<std::size_t>(count2));
            const std::uint32_t form = next(6);
            // One form in six gives a negative position, one a negative new count and one a new
            // count a byte longer than the old; the other three keep the length. Adding 1 makes
            // the position count from 1 and leaves no zero that could not carry a sign.
            replacements.push_back({line, form == 0 ? -(pos + 1) : pos + 1, count2, bytes,
                                    form == 1   ? -count2
                                    : form == 2 ? count2 + 1
                                                : count2});
        }
        const EditOutcome quick = run(lines, block, replacements);
        EditOutcome literal;
        {
            // Nothing refers to this object; it acts by being alive during the second run. The
            // braces end it before the comparison and the next round, whose first run must go
            // without it.
            const LiteralEditSteps steps;
            literal = run(lines, block, replacements);
        }
        ExpectSameOutcome(quick, literal);
    }
}
