#include "formatter/line_formatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/formatter/formatter_fixture.h"

namespace {

// Puts the kind byte 0x0A in front of the text. Offsets in the dumps count from the byte after it,
// so "AB" gives the same dump with and without a kind byte.
std::string Hard(const std::string& text) {
    return "\x0A" + text;
}

class LineFormatterTest : public ::testing::Test, public FormatterFixture {};

// One code and one field it must set. A code that sets two fields, such as a size code with its
// height and width, has a row for each, and both rows name the same change bits.
struct StateCase {
    unsigned char lead;
    unsigned char p;
    StateField field;
    std::int32_t value;
    // The complete ChangedFields value, compared for equality, so an extra bit fails the case too.
    // It is 0 for SuperSub, VerticalTop and Raise, which change the running state without a bit.
    std::uint32_t bits;
    // Whether the change also appears among the line's records. Line spacing, paragraph
    // justification and the table page break change the state and set a bit but leave no record.
    bool recorded;
};

TEST_F(LineFormatterTest, StateCodesChangeTheRunningState) {
    const std::int32_t silver = static_cast<std::int32_t>(MakeRgb(192, 192, 192));
    // Many rows probe the ends or the sign of a linear range. Lead 0x93 fits 12 plus 6 a step, so
    // 0xF5 gives 12 + 117 x 6 = 714. Lead 0x88 fits 5 a step downwards: 0xBF is the 64th value,
    // -320. Leads 0x98 and 0x99 fit a zero at 0xBF with 10 units for three steps, so 0xC5, six
    // steps up, gives 20 and 0xB9 gives -20.
    const StateCase cases[] = {
        {0x88, 0x80, StateField::LineSpacing, -5, CHANGED_LINE_SPACING, false},
        {0x88, 0xBF, StateField::LineSpacing, -320, CHANGED_LINE_SPACING, false},
        {0x88, 0xFD, StateField::ParagraphJustify, 0, CHANGED_PARAGRAPH_JUSTIFY, false},
        {0x88, 0xFE, StateField::BoldStroke, 1, CHANGED_BOLD_STROKE, true},
        {0x91, 0x85, StateField::ChineseFont, 5, CHANGED_CHINESE_FONT, true},
        {0x92, 0x80, StateField::Height, 300, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0x80, StateField::Width, 300, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0x91, StateField::Width, 218, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0x91, StateField::Height, 272, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0xA0, StateField::Height, 300, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0xA0, StateField::Width, 376, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0xB3, StateField::Width, 200, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0xC2, StateField::Width, 160, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x92, 0xD2, StateField::Width, 360, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x93, 0x80, StateField::Height, 12, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x93, 0xF5, StateField::Width, 714, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x94, 0x80, StateField::Effect, 1, CHANGED_EFFECT, true},
        {0x94, 0x80, StateField::EffectColor, INT_MAX, CHANGED_EFFECT, true},
        {0x94, 0x84, StateField::TextPattern, 8, CHANGED_TEXT_PATTERN, true},
        {0x94, 0x86, StateField::SuperSub, 1, 0, true},
        {0x94, 0x88, StateField::SuperSub, 2, 0, true},
        {0x94, 0x8A, StateField::Rotation, 90, CHANGED_ROTATION, true},
        {0x94, 0x8B, StateField::Rotation, 270, CHANGED_ROTATION, true},
        {0x94, 0x8C, StateField::Rotation, 180, CHANGED_ROTATION, true},
        {0x94, 0x8E, StateField::Italic, 1, CHANGED_ITALIC, true},
        {0x94, 0x8F, StateField::Italic, 2, CHANGED_ITALIC, true},
        {0x94, 0x9B, StateField::VerticalTop, 1, 0, true},
        {0x94, 0xA0, StateField::TableOpen, 1, CHANGED_TABLE_OPEN, true},
        {0x94, 0xA3, StateField::TablePageBreak, 0, CHANGED_TABLE_PAGE_BREAK, false},
        {0x95, 0x88, StateField::Effect, 0x402, CHANGED_EFFECT, true},
        {0x95, 0x8E, StateField::Effect, 0x408, CHANGED_EFFECT, true},
        {0x95, 0x8E, StateField::EffectColor, silver, CHANGED_EFFECT, true},
        {0x95, 0x8F, StateField::EffectColor, INT_MAX, CHANGED_EFFECT, true},
        {0x95, 0x90, StateField::TextPattern, 1, CHANGED_TEXT_PATTERN, true},
        {0x95, 0x96, StateField::TextPattern, 7, CHANGED_TEXT_PATTERN, true},
        {0x96, 0x8C, StateField::WesternFont, 12, CHANGED_WESTERN_FONT, true},
        {0x98, 0xC2, StateField::Raise, 10, 0, true},
        {0x98, 0xBC, StateField::Raise, -10, 0, true},
        {0x99, 0xC5, StateField::CharSpacing, 20, CHANGED_CHAR_SPACING, true},
        {0x99, 0xB9, StateField::CharSpacing, -20, CHANGED_CHAR_SPACING, true},
        {0x9B, 0x84, StateField::LineSpacing, 20, CHANGED_LINE_SPACING, false},
        {0x9B, 0xFF, StateField::LineSpacing, 635, CHANGED_LINE_SPACING, false},
        {0x9C, 0x80, StateField::Height, 2, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x9C, 0x86, StateField::Height, 16, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x9D, 0x9B, StateField::Width, 160, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x9D, 0x9B, StateField::Height, 120, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x9F, 0xFF, StateField::Width, 512, CHANGED_HEIGHT | CHANGED_WIDTH, true},
        {0x9F, 0xFF, StateField::Height, 1536, CHANGED_HEIGHT | CHANGED_WIDTH, true},
    };
    for (const StateCase& c : cases) {
        // The casts to int make the trace print hexadecimal numbers; an unsigned char would go out
        // as a raw character.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.lead) << " " << int(c.p));
        // The fixture lives through the whole loop, so each case needs a fresh state or it would
        // inherit what an earlier one left.
        m_state = PrintState();
        const std::string line = Hard("A" + Code(c.lead, c.p));
        CLineFormatter& f = Format(line);
        EXPECT_EQ(f.RunningState().Get(c.field), c.value);
        EXPECT_EQ(f.ChangedFields(), c.bits);
        const std::string records = Records(f);
        // The code follows one "A", so its records stand at offset 1. The closing slash keeps
        // field 2 from matching a record of field 22 or 24.
        const std::string mine = "1:" + std::to_string(static_cast<int>(c.field)) + "/";
        EXPECT_EQ(records.find(mine) != std::string::npos, c.recorded) << records;
    }
}

TEST_F(LineFormatterTest, UnlistedCodesAreConsumedWithoutEffect) {
    // Some of these are unknown lead bytes and others are known leads with a second byte outside
    // their range: 0x93 0xF6 comes right after 0xF5, the last size tested above.
    for (const std::string& code : {Code(0x85, 0x90), Code(0x9A, 0x80), Code(0x92, 0xB8), Code(0x93, 0xF6),
                                    Code(0x94, 0x9F), Code(0x95, 0x98), Code(0x88, 0xC0)}) {
        m_state = PrintState();
        CLineFormatter& f = Format(Hard("A" + code + "B"));
        // B at offset 3 shows that both bytes of the code were consumed, and its x of 42 shows
        // that they took no room.
        EXPECT_EQ(Dump(f), "0:0+42 3:42+42");
        EXPECT_EQ(f.ChangedFields(), 0u);
        EXPECT_EQ(f.RunningState().Base(), PrintState());
    }
}

// A line and its expected layout, shared by three tests. The move-back test does not compare the
// height.
struct LineCase {
    const char* what;
    std::string text;
    // Characters as offset:x+width, then /attributes in hexadecimal when there are any, and ^drop
    // when the character sits below the top of the line. Thus "3:42+42^30" is the character at
    // byte 3, x 42, 42 wide, 30 down.
    const char* dump;
    std::int32_t width;
    std::int32_t height;
};

TEST_F(LineFormatterTest, PlacesCharactersWithTheirAdvancesAndAttributes) {
    // Spacing 10 counts twice for a double-byte character and not after the last: steps of 80 + 20
    // = 100, and a width of 200 + 80 = 280. Raising B by 30 shows as a drop of 30 on A, since
    // drops count from the top of the line, which grows to 80 + 30 = 110. A subscript drops by
    // half the height, 40 of 80 or 100 of 200, and the line stays as high as it was. Literals are
    // split after some hex escapes because a following "A" or "B" would be read as another hex
    // digit.
    const LineCase cases[] = {
        {"empty line", Hard(""), "", 0, 80},
        {"no kind byte", "AB", "0:0+42 1:42+42", 84, 80},
        {"fixed-width Western font", Hard(Code(0x96, 0x8C) + "A B"), "2:0+40 3:40+40/10000000 4:80+40", 120,
         80},
        {"double-byte with spacing 10", Hard(Code(0x99, 0xC2) + "\xB0\xA1\xB0\xA1\xB0\xA1"),
         "2:0+80 4:100+80 6:200+80", 280, 80},
        {"size code A0", Hard(Code(0x92, 0xA0) + "\xB0\xA1"), "2:0+376", 376, 300},
        {"punctuation widens, up to half the width", Hard("A.,"), "0:0+42 1:42+42 2:84+42", 126, 80},
        {"control bytes take no room",
         Hard("A\x01\x1F"
              "B"),
         "0:0+42 3:42+42", 84, 80},
        {"filler outside justification is a blank",
         Hard(Code(0x88, 0xFD) + "A\x7F"
                                 "B"),
         "2:0+42 3:42+40/10000000 4:82+42", 124, 80},
        {"filler in a justified paragraph takes no room",
         Hard("A\x7F"
              "B"),
         "0:0+42 2:42+42", 84, 80},
        {"filler before the first visible character is a blank",
         Hard("\x7F"
              "A"),
         "0:0+40/10000000 1:40+42", 82, 80},
        {"lone lead byte ends the line", Hard("A\xB0"), "0:0+42", 42, 80},
        {"0x80 and 0xFF pairs are skipped",
         Hard("\x80\x41\xFF\xA1"
              "A"),
         "4:0+42", 42, 80},
        {"half-width pair prints nothing",
         Hard("\xC1\x29"
              "A"),
         "2:0+42", 42, 80},
        {"overline and underline 3",
         Hard(Code(0x94, 0x91) + Code(0x94, 0x95) + "A" + Code(0x94, 0x92) + Code(0x94, 0x9A) + "B"),
         "4:0+42/100200 9:42+42", 84, 80},
        {"background pattern 2 then off", Hard(Code(0x95, 0x81) + "A" + Code(0x95, 0x87) + "B"),
         "2:0+42/8 5:42+42", 84, 80},
        {"frame opens behind the last character", Hard("A" + Code(0x94, 0x82) + "B" + Code(0x94, 0x83) + "C"),
         "0:0+42/1 3:42+42/2 6:84+42", 126, 80},
        {"raise lifts the character", Hard("A" + Code(0x98, 0xC8) + "B"), "0:0+42^30 3:42+42", 84, 110},
        {"lowered character", Hard("A" + Code(0x98, 0xB6) + "B"), "0:0+42 3:42+42^30", 84, 110},
        {"superscript", Hard("A" + Code(0x94, 0x86) + "B"), "0:0+42 3:42+42", 84, 80},
        {"subscript", Hard("A" + Code(0x94, 0x88) + "B"), "0:0+42 3:42+42^40", 84, 80},
        {"top aligned subscript", Hard(Code(0x92, 0xB3) + "A" + Code(0x94, 0x9B) + Code(0x94, 0x88) + "B"),
         "2:0+105 7:105+105^100", 210, 200},
        {"closing and opening marks", Hard("\xA1\xA3\xA1\xB0"), "0:0+80/80000000 2:80+80/40000000", 160, 80},
        {"rotated marks carry no punctuation bits", Hard(Code(0x94, 0x8A) + "\xA1\xA3"), "2:0+80", 80, 80},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_state = PrintState();
        CLineFormatter& f = Format(c.text);
        EXPECT_EQ(Dump(f), c.dump);
        EXPECT_EQ(f.LineWidth(), c.width);
        EXPECT_EQ(f.LineHeight(), c.height);
    }
}

TEST_F(LineFormatterTest, BoxCharactersSitOnTheTableGrid) {
    const std::string topLeft = "\xA9\xB0";
    const std::string horizontal = "\xA9\xA4";
    const std::string topRight = "\xA9\xB4";
    const std::string vertical = "\xA9\xA6";
    const std::string bottomRight = "\xA9\xBC";
    // Box positions come from byte columns of half a cell, 40 units, and not from where the text
    // ends. After one "A" of width 42 the box stands at 1 x 40 = 40. After a box and three W's the
    // text ends at 206, but the next rule stands at (2 + 3) x 40 = 200. The top-left corner
    // switches Western text to the 40-wide font; in the last row there is no such corner, so the
    // W's keep their 42.
    const LineCase cases[] = {
        {"a row of rules", Hard(topLeft + horizontal + topRight),
         "0:0+80/20000000 2:80+80/20000000 4:160+80/20000000", 240, 80},
        {"the first box starts at the grid x", Hard("A" + topLeft + horizontal),
         "0:0+42 1:40+80/20000000 3:120+80/20000000", 200, 80},
        {"text inside a table uses the fixed-width font 10", Hard(topLeft + "AB" + vertical),
         "0:0+80/20000000 2:80+40 3:120+40 4:160+80/20000000", 240, 80},
        {"wider text between rules does not move them", Hard(vertical + "WWW" + vertical + bottomRight + "A"),
         "0:0+80/20000000 2:80+42 3:122+42 4:164+42 5:200+80/20000000 7:280+80/20000000 9:360+42", 402, 80},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_state = PrintState();
        CLineFormatter& f = Format(c.text);
        EXPECT_EQ(Dump(f), c.dump);
        EXPECT_EQ(f.LineWidth(), c.width);
        EXPECT_EQ(f.LineHeight(), c.height);
    }
}

TEST_F(LineFormatterTest, TheBoxCellIsRetakenAtEveryTopLeftCorner) {
    m_state = PrintState();
    Format(Hard("\xA9\xB0\xA9\xA4"));
    // Hands the open table to the next line: the cell size and the Western font 10 now stand in
    // m_state.
    m_formatter->CopyStateOut();
    EXPECT_EQ(m_state.Get(StateField::RuleHeight), 80);
    EXPECT_EQ(m_state.Get(StateField::WesternFont), 10);
    // A size code inside the table: the next rule sets the cell's size back, with records.
    std::string line = Hard(Code(0x92, 0xB3) + "\xA9\xA6" + "A");
    // Kept as the base for the replay below, since a compact record holds only changes and must be
    // applied to the state the line began with.
    const PrintState start = m_state;
    CLineFormatter& f = Format(line);
    EXPECT_EQ(StateDiff(f), "0=10 34=80 36=80");
    // The size code at offset 0 records 200 for both fields, and the rule at offset 2 records 80
    // for both. Without the second pair the "A" would be laid out at the larger size.
    EXPECT_EQ(Records(f), "0:2/2=200 0:4/2=200 2:2/2=80 2:4/2=80");
    EXPECT_EQ(Dump(f), "2:0+80/20000000 4:80+40");
    // The compact record carries the end state.
    f.BuildStateRecord();
    PrintState replayed = start;
    std::span<const std::uint8_t> record = f.StateRecord().View();
    ASSERT_TRUE(ApplyCompactRecord(replayed, record));
    EXPECT_EQ(replayed, f.RunningState().Base());
    f.CopyStateOut();
    // A second table's corner takes the size in force there.
    line = Hard(Code(0x92, 0xB3) + "\xA9\xB0" + "\xA9\xBC");
    CLineFormatter& second = Format(line);
    // The closing corner has ended the table, so the Western font no longer shows as changed,
    // while the size of 200 and the cell taken from it remain.
    EXPECT_EQ(StateDiff(second), "2=200 4=200 34=200 36=200");
    EXPECT_EQ(Dump(second), "2:0+200/20000000 4:200+200/20000000");
}

TEST_F(LineFormatterTest, MoveBackWalksOverPlacedCharacters) {
    // The second byte of code 0x97 says how many byte columns to go back, and 0x80 goes to the
    // grid instead. One column back from 160 passes half of an 80-wide character and lands on 120.
    // Going back 9 over two characters stops at 0. From 84, after two bytes, the grid position is
    // 2 x 40 = 80.
    const LineCase cases[] = {
        {"back one double-byte character", Hard("\xB0\xA1\xB0\xA1" + Code(0x97, 0x82) + "A"),
         "0:0+80 2:80+80 6:80+42", 122, 80},
        {"back into the middle of a double-byte character", Hard("\xB0\xA1\xB0\xA1" + Code(0x97, 0x81) + "A"),
         "0:0+80 2:80+80 6:120+42", 162, 80},
        {"back over single bytes", Hard("ABC" + Code(0x97, 0x82) + "D"), "0:0+42 1:42+42 2:84+42 5:42+42", 84,
         80},
        {"back further than the line", Hard("AB" + Code(0x97, 0x89) + "D"), "0:0+42 1:42+42 4:0+42", 42, 80},
        {"back to the grid", Hard("AB" + Code(0x97, 0x80) + "D"), "0:0+42 1:42+42 4:80+42", 122, 80},
        {"move back switches justification off",
         "\x0D"
         "AB" +
             Code(0x97, 0x80) + "D",
         "0:0+42 1:42+42 4:80+42", 122, 80},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_state = PrintState();
        CLineFormatter& f = Format(c.text);
        EXPECT_EQ(Dump(f), c.dump);
        // The width is where the last character ends, not the furthest point reached: after a step
        // back from 160 to 80, "A" gives 80 + 42 = 122.
        EXPECT_EQ(f.LineWidth(), c.width);
    }
}

TEST_F(LineFormatterTest, RecordsAndTheCompactRecord) {
    m_state = PrintState();
    const std::string line =
        Hard("A" + Code(0x91, 0x83) + Code(0x94, 0x80) + Code(0x98, 0xC2) + Code(0x88, 0xFD));
    CLineFormatter& f = Format(line);
    // Each record reads offset:field/size=value, with the size in bytes. The raise, field 42, is
    // recorded here, but the paragraph change at offset 7 is not.
    EXPECT_EQ(Records(f), "1:10/1=3 3:22/2=1 3:24/4=2147483647 5:42/2=10");
    f.BuildStateRecord();
    // Chinese font, effect with its colour, paragraph justification, in the compact order.
    const std::vector<std::uint8_t> expected = {10,   1,    3,    22,   2, 1, 0, 24, 4,
                                                0xFF, 0xFF, 0xFF, 0x7F, 1, 1, 0, 255};
    const auto view = f.StateRecord().View();
    EXPECT_EQ(std::vector<std::uint8_t>(view.begin(), view.end()), expected);
    f.CopyStateOut();
    EXPECT_EQ(m_state.Get(StateField::ChineseFont), 3);
    EXPECT_EQ(m_state.Get(StateField::ParagraphJustify), 0);

    // A line without changes gives the single end byte; the line-local fields start from 0 again.
    const std::string plain = Hard("A");
    CLineFormatter& next = Format(plain);
    next.BuildStateRecord();
    // The Chinese font 3 carried over from the first line is no change within this one, so it is
    // not written again.
    EXPECT_EQ(next.StateRecord().length, 1u);
    EXPECT_EQ(next.RunningState().Get(StateField::Raise), 0);
}

}  // namespace
