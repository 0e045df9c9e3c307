/*
 * Exercises CCharRenderer on a measuring device whose fake font engine counts the fonts it makes,
 * so a test can tell a reused font from a new one. A font is selected first, by table index or by
 * face name, and measuring then works with that font; without one the measuring calls give 0. The
 * name tables are plain members, which some tests alter before they build a renderer. Renderers
 * can share the device, so each has to measure with its own font whatever the device holds.
 */
#include "formatter/char_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/api/measuring_surface.h"
#include "platform/testing/fake_font_engine.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"

namespace {

class CharRendererTest : public ::testing::Test {
protected:
    CharRendererTest() : m_dc(std::make_unique<MeasuringSurface>(m_fonts)) {
        SetMetricMapping(&m_dc);
        GetDefaultFontNames(m_chinese, 0);
        GetDefaultFontNames(m_western, 1);
    }

    // Reads the table as it is at the time of the call and returns a string, so faces are compared
    // by their text and not by address.
    std::string FaceOf(int index) const { return m_chinese[static_cast<std::size_t>(index)].face.data(); }

    // The device's surface is made from this engine, so it has to be declared before m_dc: members
    // are built in this order and destroyed in reverse.
    FakeFontEngine m_fonts;
    DeviceContext m_dc;
    std::array<FontNamePair, CHINESE_FONT_COUNT> m_chinese{};
    std::array<FontNamePair, WESTERN_FONT_COUNT> m_western{};
};

TEST_F(CharRendererTest, RepeatedRequestMakesOneFont) {
    CCharRenderer renderer(m_dc, m_chinese, kHighestChineseFont);
    ASSERT_EQ(renderer.SelectFontByIndex(0, 40, 20, 0, 1), 1);
    ASSERT_EQ(renderer.SelectFontByIndex(0, 40, 20, 0, 1), 1);
    EXPECT_EQ(m_fonts.CreatedCount(), 1);
    // A change of one unit in a size is enough to need another font; the earlier one does not
    // serve for it.
    EXPECT_EQ(renderer.SelectFontByIndex(0, 40, 21, 0, 1), 1);
    EXPECT_EQ(m_fonts.CreatedCount(), 2);
    EXPECT_TRUE(m_dc.GetFont() == renderer.CurrentFont());
}

TEST_F(CharRendererTest, NinthFontEvictsTheFirstMade) {
    CCharRenderer renderer(m_dc, m_chinese, kHighestChineseFont);
    // Nine different heights are one more than the cache holds, so the ninth pushes out the font
    // of height 10.
    for (int height = 1; height <= 9; ++height) {
        ASSERT_EQ(renderer.SelectFontByIndex(0, 10 * height, 0, 0, 0), 1);
    }
    EXPECT_EQ(m_fonts.CreatedCount(), 9);
    // Heights 20 to 90 are still cached; 10 was evicted.
    for (int height = 2; height <= 9; ++height) {
        renderer.SelectFontByIndex(0, 10 * height, 0, 0, 0);
    }
    EXPECT_EQ(m_fonts.CreatedCount(), 9);
    // Asking for the evicted height makes a tenth font. This has to come after the loop, since
    // making it would push out one of the fonts that the loop expects to find.
    renderer.SelectFontByIndex(0, 10, 0, 0, 0);
    EXPECT_EQ(m_fonts.CreatedCount(), 10);
}

TEST_F(CharRendererTest, BadIndexOrEmptyNameUsesEntryZero) {
    // Blanks the name of entry 5, which makes a valid index fall back like the bad ones.
    std::memset(m_chinese[5].face.data(), 0, FONT_NAME_SLOT);
    CCharRenderer renderer(m_dc, m_chinese, kHighestChineseFont);
    for (int index : {60, 52, -1, 5}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(renderer.SelectFontByIndex(index, 40, 0, 0, 0), 1);
        EXPECT_EQ(renderer.CurrentFont().Desc().faceName, FaceOf(0));
    }
    // All four requests end at entry 0 with the same size, so they share one font.
    EXPECT_EQ(m_fonts.CreatedCount(), 1);
    ASSERT_EQ(renderer.SelectFontByIndex(3, 40, 0, 0, 0), 1);
    EXPECT_EQ(renderer.CurrentFont().Desc().faceName, FaceOf(3));
}

TEST_F(CharRendererTest, EscapementMakesAnUprightTwinUnlessUnset) {
    CCharRenderer renderer(m_dc, m_chinese, kHighestChineseFont);
    ASSERT_EQ(renderer.SelectFontByIndex(0, 40, 0, kEscapementUnset, 0), 1);
    EXPECT_EQ(m_fonts.CreatedCount(), 1);
    EXPECT_EQ(renderer.CurrentFont().Desc().escapement, 0);
    EXPECT_EQ(renderer.CurrentFont().Desc().orientation, 0);
    EXPECT_FALSE(renderer.CurrentTwin());

    ASSERT_EQ(renderer.SelectFontByIndex(0, 40, 0, 900, 0), 1);
    // The count rises from 1 to 3: one turned font and one upright twin. The upright font already
    // made for this height is not taken as the twin.
    EXPECT_EQ(m_fonts.CreatedCount(), 3);
    EXPECT_EQ(renderer.CurrentFont().Desc().escapement, 900);
    EXPECT_EQ(renderer.CurrentFont().Desc().orientation, 900);
    ASSERT_TRUE(renderer.CurrentTwin());
    EXPECT_EQ(renderer.CurrentTwin().Desc().escapement, 0);
}

TEST_F(CharRendererTest, UnknownFaceFallsBackToTheFirstNameOrFails) {
    CCharRenderer renderer(m_dc, m_chinese, kHighestChineseFont);
    ASSERT_EQ(renderer.SelectFont("NoSuchFace", 40, 0, 0, 0), 1);
    EXPECT_EQ(renderer.CurrentFont().Desc().faceName, FaceOf(0));

    // With entry 0 unknown as well there is no name left to fall back to, so selecting gives 0 and
    // the renderer stays without a font. Measuring then has to answer 0 and not fail.
    std::strcpy(m_chinese[0].face.data(), "NoSuchFace");
    CCharRenderer broken(m_dc, m_chinese, kHighestChineseFont);
    EXPECT_EQ(broken.SelectFont("AlsoMissing", 40, 0, 0, 0), 0);
    EXPECT_FALSE(broken.HasFont());
    EXPECT_EQ(broken.MeasureChar('A'), 0);
    EXPECT_EQ(broken.GetGlyphMetrics(0, 'A', nullptr), 0);
}

TEST_F(CharRendererTest, MeasuresOnTheDeviceInLogicalUnits) {
    CCharRenderer renderer(m_dc, m_western, kHighestWesternFont);
    // 100 units of 0.1 mm are 236 pixels at 600 dpi; a single byte advances half of that.
    ASSERT_EQ(renderer.SelectFontByIndex(0, 100, 0, 0, 0), 1);
    EXPECT_EQ(renderer.MeasureChar('A'), 50);
    EXPECT_EQ(renderer.MeasureChar('A'), 50);
    EXPECT_EQ(renderer.MeasureChar(0xB0A1), 100);
    // The height is in pixels, while the advances above are in units of 0.1 mm.
    EXPECT_EQ(renderer.TextHeight(), 236);

    GlyphRecord record;
    EXPECT_EQ(renderer.GetGlyphMetrics(0, 0xB0A1, &record), 100);
    // The fake glyph box lies one pixel inside its advance of 236 pixels on both sides.
    EXPECT_EQ(record.advance, 100);
    // One pixel is 0.42 units and rounds to 0, and the box of 234 pixels is 99.06 units and rounds
    // to 99. Each value is rounded by itself, so the three parts need not add up to the advance of
    // 100.
    EXPECT_EQ(record.leftBearing, 0);
    EXPECT_EQ(record.blackBoxWidth, 99);
    EXPECT_EQ(record.rightBearing, 0);
    EXPECT_TRUE(renderer.HasGlyph(0xB0A1));
}

TEST_F(CharRendererTest, RenderersSharingADeviceEachMeasureWithTheirOwnFont) {
    CCharRenderer big(m_dc, m_western, kHighestWesternFont);
    CCharRenderer small(m_dc, m_western, kHighestWesternFont);
    ASSERT_EQ(big.SelectFontByIndex(0, 200, 0, 0, 0), 1);
    ASSERT_EQ(small.SelectFontByIndex(0, 100, 0, 0, 0), 1);
    // The small renderer selected last, so its font may be the one in the device; measuring with
    // that would give 50 here.
    EXPECT_EQ(big.MeasureChar('W'), 100);
    EXPECT_EQ(small.MeasureChar('W'), 50);
    EXPECT_EQ(big.MeasureChar(0xB0A1), 200);
}

TEST_F(CharRendererTest, ResetDropsTheCurrentFontAndDestructionRestoresTheDevice) {
    const Font before = m_dc.GetFont();
    {
        CCharRenderer renderer(m_dc, m_chinese, kHighestChineseFont);
        renderer.SelectFontByIndex(0, 40, 0, 0, 0);
        renderer.Reset();
        EXPECT_FALSE(renderer.HasFont());
        EXPECT_EQ(renderer.MeasureChar('A'), 0);
        renderer.SelectFontByIndex(0, 40, 0, 0, 0);
        // Reset lets go of the current font but keeps the cache, so selecting the same font again
        // makes no new one.
        EXPECT_EQ(m_fonts.CreatedCount(), 1);
    }
    // The inner block ends the renderer's life first, because the old font is put back when it is
    // destroyed.
    EXPECT_TRUE(m_dc.GetFont() == before);
}

}  // namespace
