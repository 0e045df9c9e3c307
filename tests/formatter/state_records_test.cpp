/*
 * Checks the two record forms that carry changes of the print state. A compact record lists
 * changed groups as position, size and bytes up to an FF byte, and is built from a state and a set
 * of change bits; applying it moves the caller's span past it, so records stored back to back
 * replay in turn. A line record is eight bytes with a column, and a list of them is applied up to
 * a given column. Both kinds are input that may be damaged, so entries that do not fit must leave
 * the state as it was.
 */
#include "formatter/state_records.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        // The separator goes before each byte but the first, so the text has no trailing space to
        // match in the expected strings.
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(StateRecordsTest, CompactRecordWritesTheChangedGroupsInTheFixedOrder) {
    PrintState state;
    state.Set(StateField::ChineseFont, 3);
    state.Set(StateField::Height, 0x0123);
    state.Set(StateField::LineSpacing, -2);
    state.Set(StateField::Effect, 0x0203);
    state.Set(StateField::RuleHeight, 90);
    state.Set(StateField::RuleWidth, 80);
    state.Set(StateField::RuleSpacing, 4);
    struct Case {
        std::uint32_t changed;
        const char* bytes;
    };
    // In the effect case, 16 02 03 02 is position 22, size 2 and the value 0x0203 low byte first;
    // 18 04 starts the four colour bytes at position 24. With the closing FF that makes 4 + 6 + 1
    // = 11 bytes.
    const Case cases[] = {
        {0, "FF"},
        // An effect-only line: the effect and its colour, 11 bytes.
        {CHANGED_EFFECT, "16 02 03 02 18 04 FF FF FF 7F FF"},
        // Bits are written in the table's order, not in the order of the field positions.
        {CHANGED_HEIGHT | CHANGED_CHINESE_FONT | CHANGED_LINE_SPACING, "0A 01 03 02 02 23 01 08 02 FE FF FF"},
        {CHANGED_RULE_CELL, "22 02 5A 00 24 02 50 00 26 02 04 00 FF"},
        {CHANGED_PARAGRAPH_JUSTIFY | CHANGED_TEXT_COLOR, "0C 04 00 00 00 00 01 01 01 FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(BuildCompactRecord(state, c.changed).View()), c.bytes) << c.changed;
    }
    EXPECT_EQ(BuildCompactRecord(state, CHANGED_EFFECT).length, 11u);
    // With all 17 low bits set the record reaches kMaxCompactRecord exactly, so a new group or a
    // wider field has to raise that constant too.
    EXPECT_EQ(BuildCompactRecord(state, 0x1FFFF).length, kMaxCompactRecord);
}

TEST(StateRecordsTest, ApplyingEachLinesRecordInTurnRebuildsTheStates) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(1905);
    std::vector<std::uint8_t> block;
    std::vector<PrintState> states;
    PrintState running;
    for (int line = 0; line < 200; ++line) {
        std::uint32_t changed = 0;
        for (const CompactGroup& group : kCompactOrder) {
            if (random() % 5 == 0) {
                // The bit has to be set for each group whose fields are altered below; a change
                // without its bit would be missing from the record and the replayed state would
                // drift from the running one.
                changed |= group.bit;
                for (std::size_t i = 0; i < group.count; ++i) {
                    // Set keeps only as many bits as the field holds, so the states are compared
                    // with each other and not with the random numbers.
                    running.Set(group.fields[i], static_cast<std::int32_t>(random()));
                }
            }
        }
        // Only the difference to the line before is recorded, while the full state is kept in
        // states as the expected result.
        const CompactStateRecord record = BuildCompactRecord(running, changed);
        block.insert(block.end(), record.View().begin(), record.View().end());
        states.push_back(running);
    }
    std::span<const std::uint8_t> at = block;
    PrintState replayed;
    for (const PrintState& expected : states) {
        // The length has to be taken before applying, because ApplyCompactRecord moves the span on
        // to the next record.
        const std::size_t length = CompactRecordLength(at);
        const std::size_t before = at.size();
        ASSERT_TRUE(ApplyCompactRecord(replayed, at));
        EXPECT_EQ(before - at.size(), length);
        ASSERT_EQ(replayed, expected);
    }
    EXPECT_TRUE(at.empty());
}

TEST(StateRecordsTest, ApplyingCompactEntriesStaysInsideTheState) {
    struct Case {
        std::vector<std::uint8_t> record;
        // True when the closing 255 was met, false when the data ran out first.
        bool ended;
        // Bytes not consumed. In the first case the 9 behind the closing 255 stays, as it would
        // belong to the next record.
        std::size_t left;
        const char* state;  // bytes 36-39 after applying
    };
    // The bound is 40 bytes: 37 + 3 just fits, 38 + 3 does not. A refused entry's bytes are still
    // stepped over, which is how 36, 1, 7 is found behind it and sets byte 36 to 7.
    const Case cases[] = {
        // A 3-byte copy at 37 fits; one at 38 does not and is skipped, the next entry still applies.
        {{37, 3, 1, 2, 3, 255, 9}, true, 1, "00 01 02 03"},
        {{38, 3, 1, 2, 3, 36, 1, 7, 255}, true, 0, "07 00 00 00"},
        {{39, 2, 1, 2, 255}, true, 0, "00 00 00 00"},
        {{200, 4, 1, 2, 3, 4, 255}, true, 0, "00 00 00 00"},
        // Size 0 copies nothing; an entry cut off by the end of the records is not applied.
        {{36, 0, 36, 1, 5}, false, 0, "05 00 00 00"},
        {{36, 2, 5}, false, 0, "00 00 00 00"},
        {{36}, false, 0, "00 00 00 00"},
    };
    for (const Case& c : cases) {
        PrintState state;
        std::span<const std::uint8_t> at = c.record;
        EXPECT_EQ(ApplyCompactRecord(state, at), c.ended) << Hex(c.record);
        EXPECT_EQ(at.size(), c.left) << Hex(c.record);
        EXPECT_EQ(Hex(state.Bytes().subspan(36)), c.state) << Hex(c.record);
        // The first 36 bytes must still be the defaults, so an entry at position 200 or past the
        // end has not landed elsewhere in the state.
        PrintState untouched;
        EXPECT_EQ(Hex(state.Bytes().first(36)), Hex(untouched.Bytes().first(36))) << Hex(c.record);
    }
}

TEST(StateRecordsTest, LineRecordsRoundTripAsEightLittleEndianBytes) {
    // The order is column, position, size, value: 0x0102 takes two bytes, 42 and 2 one each, and
    // the value four.
    const LineStateRecord record{0x0102, 42, 2, 0xA1B2C3D4};
    std::vector<std::uint8_t> bytes;
    AppendLineRecord(bytes, record);
    EXPECT_EQ(Hex(bytes), "02 01 2A 02 D4 C3 B2 A1");
    EXPECT_EQ(ReadLineRecord(std::span<const std::uint8_t>(bytes).first<8>()), record);
}

// Records are applied in order until one has a column at or beyond the given one; the rest are not
// looked at, even if a later column is smaller.
TEST(StateRecordsTest, LineRecordsApplyWhileTheirColumnIsBelowTheGivenOne) {
    std::vector<std::uint8_t> records;
    AppendLineRecord(records, {2, 2, 2, 120});          // height
    AppendLineRecord(records, {4, 42, 2, 0xFFF6});      // raise -10
    AppendLineRecord(records, {4, 0, 3, 7});            // bad size: skipped
    AppendLineRecord(records, {6, 43, 2, 0xFFFF});      // does not fit: skipped
    AppendLineRecord(records, {6, 10, 4, 0x11223305});  // 4 bytes at 10 reach 13
    AppendLineRecord(records, {9, 4, 2, 200});
    AppendLineRecord(records, {3, 6, 2, 5});  // below 5, but behind a larger column
    records.push_back(0x55);                  // a trailing part shorter than a record

    struct Case {
        int column;
        int height;
        int raise;
        int chineseFont;
        int width;
        int charSpacing;
    };
    // At column 2 the height record of column 2 does not apply yet, at 3 it does. At 9 the width
    // record stops the walk, so the spacing record of column 3 behind it is not reached; at 10
    // both apply.
    const Case cases[] = {{0, 80, 0, 0, 80, 0},    {2, 80, 0, 0, 80, 0},    {3, 120, 0, 0, 80, 0},
                          {5, 120, -10, 0, 80, 0}, {9, 120, -10, 5, 80, 0}, {10, 120, -10, 5, 200, 5}};
    for (const Case& c : cases) {
        // Each column starts from a fresh state, since applying the list only adds changes and
        // cannot take earlier ones back.
        ExtendedPrintState state;
        ApplyLineRecords(records, c.column, state);
        EXPECT_EQ(state.Get(StateField::Height), c.height) << c.column;
        EXPECT_EQ(state.Get(StateField::Raise), c.raise) << c.column;
        EXPECT_EQ(state.Get(StateField::ChineseFont), c.chineseFont) << c.column;
        EXPECT_EQ(state.Get(StateField::Width), c.width) << c.column;
        EXPECT_EQ(state.Get(StateField::CharSpacing), c.charSpacing) << c.column;
        // Byte 43 is the high byte of the raise: -10 is 0xFFF6, so it turns FF once the records of
        // column 4 apply.
        EXPECT_EQ(state.Bytes()[43], c.column > 4 ? 0xFF : 0x00) << c.column;
    }
}

}  // namespace
