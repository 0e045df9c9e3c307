/*
 * Holds the 40-byte print state to a fixed layout and checks that values set by field name and by
 * raw position meet in the same bytes. The extended state is built from a base state and adds
 * bytes behind it, so both follow the same bounds rule with different ends. The last two tests
 * cover the line request, whose justify width falls back on its full width, and the step from one
 * line down to the next.
 */
#include "formatter/print_state.h"

#include <gtest/gtest.h>

#include <string>

#include "formatter/line_request.h"

namespace {

// High half first and no separator, so a height of 80, stored as a little-endian word, reads 5000.
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(PrintStateTest, FreshStateHoldsTheDefaultsAtTheirBytePositions) {
    const PrintState state;
    // pos 0: font 0, 1: justify 1, 2: height 80, 4: width 80, 6: spacing 0, 8: line spacing 20, 10-11,
    // 12: text black, 16: rule black, 20-23, 24: effect colour INT_MAX, 28-32, 33: table break rules on.
    EXPECT_EQ(Hex(state.Bytes()),
              "000150005000000014000000"
              "00000000"
              "00000000"
              "00000000"
              "FFFFFF7F"
              "00000000"
              "0001000000000000");
    EXPECT_EQ(state.Get(StateField::Height), 80);
    EXPECT_EQ(state.Get(StateField::EffectColor), static_cast<std::int32_t>(kNoColor));
    EXPECT_EQ(state.Get(StateField::TablePageBreak), 1);
}

TEST(PrintStateTest, SignedWordsReadNegativeAndOtherFieldsDoNot) {
    PrintState state;
    state.Set(StateField::LineSpacing, -30);
    state.Set(StateField::CharSpacing, -1);
    // Rotation is as wide as the spacings but unsigned: 0xFFFF reads back as 65535, while the same
    // bits in CharSpacing read as -1.
    state.Set(StateField::Rotation, 0xFFFF);
    state.Set(StateField::TextColor, 0x00FF8040);
    EXPECT_EQ(state.Get(StateField::LineSpacing), -30);
    EXPECT_EQ(state.Get(StateField::CharSpacing), -1);
    EXPECT_EQ(state.Get(StateField::Rotation), 0xFFFF);
    EXPECT_EQ(state.Get(StateField::TextColor), 0x00FF8040);
    // -30 is 0xFFE2 as a 16-bit word, low byte first at position 8.
    EXPECT_EQ(state.Bytes()[8], 0xE2);
    EXPECT_EQ(state.Bytes()[9], 0xFF);
}

TEST(PrintStateTest, SetDefaultsKeepsTheBoxCellWidthAndSpacing) {
    PrintState state;
    state.Set(StateField::Height, 200);
    state.Set(StateField::RuleHeight, 120);
    state.Set(StateField::RuleWidth, 90);
    state.Set(StateField::RuleSpacing, 7);
    state.SetDefaults();
    EXPECT_EQ(state.Get(StateField::Height), 80);
    // Of the three rule cell fields only the height is reset, so SetDefaults on a used state need
    // not equal a fresh one.
    EXPECT_EQ(state.Get(StateField::RuleHeight), 0);
    EXPECT_EQ(state.Get(StateField::RuleWidth), 90);
    EXPECT_EQ(state.Get(StateField::RuleSpacing), 7);
}

TEST(PrintStateTest, RawAccessRefusesWhatDoesNotFit) {
    PrintState state;
    const PrintState before = state;
    // The whole write must end within 40 bytes: 39 + 2 is 41. Size 5 at position 0 would fit, but
    // is refused for its size.
    EXPECT_FALSE(state.SetRaw(39, 2, 0xFFFF));
    EXPECT_FALSE(state.SetRaw(40, 1, 1));
    EXPECT_FALSE(state.SetRaw(0, 5, 1));
    const std::uint8_t three[3] = {1, 2, 3};
    EXPECT_FALSE(state.CopyRaw(38, three));
    // A refused write must change nothing, not even the bytes that would still have fitted.
    EXPECT_EQ(state, before);
    EXPECT_TRUE(state.SetRaw(38, 2, 0x1234));
    EXPECT_EQ(state.Get(StateField::RuleSpacing), 0x1234);
}

TEST(PrintStateTest, ExtendedStateCarriesTheLineLocalFieldsBehindTheState) {
    PrintState base;
    base.Set(StateField::Width, 120);
    ExtendedPrintState ext(base);
    EXPECT_EQ(ext.Get(StateField::Raise), 0);
    ext.Set(StateField::Raise, -40);
    ext.Set(StateField::SuperSub, 2);
    ext.Set(StateField::VerticalTop, 1);
    EXPECT_EQ(ext.Get(StateField::Raise), -40);
    // Position 43 is the last byte of the extended state, 44 bytes in all, so two bytes from there
    // are refused.
    EXPECT_TRUE(ext.SetRaw(43, 1, 9));
    EXPECT_FALSE(ext.SetRaw(43, 2, 9));
    EXPECT_EQ(ext.Base(), base);
    ext.ResetLineLocal();
    EXPECT_EQ(ext, ExtendedPrintState(base));
}

TEST(LineRequestTest, JustifiesToTheFullWidthWhenItsJustifyWidthIsNotPositive) {
    LineRequest request;
    EXPECT_EQ(request.line, INT_MAX);
    EXPECT_EQ(request.settingNodes, nullptr);
    EXPECT_EQ(request.alignment, LineAlignment::None);
    EXPECT_EQ(request.carriedWidth, 0);
    request.width = 9000;
    for (int justify : {0, -1, -9000}) {
        request.justifyWidth = justify;
        EXPECT_EQ(request.EffectiveJustifyWidth(), 9000) << justify;
    }
    request.justifyWidth = 4000;
    EXPECT_EQ(request.EffectiveJustifyWidth(), 4000);
}

TEST(LineRequestTest, LineAdvanceSkipsEmptyLinesAndNonPositiveSteps) {
    struct Case {
        int height;
        int spacing;
        int expected;
    };
    const Case cases[] = {{80, 20, 100}, {0, 20, 0}, {80, -80, 0}, {80, -100, 0}, {80, -79, 1}};
    for (const Case& c : cases) {
        std::int32_t y = 0;
        // The step is height plus spacing, added only when the height is not zero and the sum is
        // positive: 80 - 79 moves y by 1, 80 - 100 leaves it.
        AddLineAdvance(y, c.height, static_cast<std::int16_t>(c.spacing));
        EXPECT_EQ(y, c.expected) << c.height << " " << c.spacing;
    }
}

}  // namespace
