/*
 * Checks that page settings survive the trip to their fixed byte record and back, that they are
 * described in words, and that header and footer rules are measured and painted. The record tests
 * read single offsets as well as round trips, because a round trip alone would also pass if both
 * directions moved a field. Lengths are in tenths of a millimetre and rule widths in points, so
 * the rule tests also pin the rounding between the two. Painting is compared as the text of the
 * calls a recording device received.
 */
#include "document/page_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/recording_device.h"
#include "textlib/units.h"

TEST(PageSettingsTest, DefaultsAreTheA4RowAndStoreAt408Bytes) {
    const PageSettings p;
    const PageSettings::Bytes bytes = p.ToBytes();
    // Puts four bytes together with the lowest first, so the checks below fix the stored byte
    // order and offsets, not just the members' values.
    auto dword = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          bytes[at + 3] << 24);
    };
    EXPECT_EQ(p.width, thePaperSizes[kPaperA4].width);
    EXPECT_EQ(p.height, thePaperSizes[kPaperA4].height);
    EXPECT_EQ(dword(0), 2100u);
    EXPECT_EQ(dword(4), 2969u);
    EXPECT_EQ(dword(16), 0x7FFFFFFFu);
    // The four margins follow the 260-byte picture name: 24 + 260 = 284, and the fourth is at 284
    // + 3 x 4 = 296.
    EXPECT_EQ(dword(284), 230u);
    EXPECT_EQ(dword(296), 230u);
    EXPECT_EQ(dword(320), 50u);
    EXPECT_EQ(dword(324), 5u);
    EXPECT_EQ(dword(340), 100u);
    EXPECT_EQ(thePaperSizes[48].name, "");
    EXPECT_EQ(thePaperSizes[kPaperUserDefined].width, 0);

    PageSettings changed;
    changed.SetPictureFile("pic/back.bmp");
    changed.headerRule = {0x123456, 1.5, 7};
    changed.footerRule = {0xFF, 0.75, 13};
    // Reserved space must come back as well; if the conversion dropped it, SameBytes below would
    // fail.
    changed.reserved[15] = 9;
    changed.margins = {1, 2, 3, 4};
    const PageSettings back = PageSettings::FromBytes(changed.ToBytes());
    EXPECT_TRUE(back.SameBytes(changed));
    EXPECT_FALSE(back.SameBytes(p));
    EXPECT_EQ(back.PictureFile(), "pic/back.bmp");
    EXPECT_EQ(back.headerRule.width, 1.5);
    EXPECT_EQ(back.footerRule.kind, 13);
    // A rule stores colour, zero, the double width, kind, zero.
    const PageSettings::Bytes b = changed.ToBytes();
    // The header rule starts at 344: the low byte of 0x123456 comes first, the zero at 348 puts
    // the double on 352, a multiple of eight, and the kind follows at 352 + 8 = 360.
    EXPECT_EQ(b[344], 0x56);
    EXPECT_EQ(b[348], 0);
    EXPECT_EQ(b[360], 7);
}

TEST(PageSettingsTest, PictureNameWithoutTerminatorEndsAtTheField) {
    PageSettings::Bytes bytes = PageSettings().ToBytes();
    // Fills the whole name field, 24 up to 284, leaving no zero to stop at; the length must then
    // come from the field's size and not run on into the margins.
    std::fill(bytes.begin() + 24, bytes.begin() + 284, 'a');
    EXPECT_EQ(PageSettings::FromBytes(bytes).PictureFile().size(), 260u);
    EXPECT_EQ(PageSettings::FromBytes(bytes).ToBytes(), bytes);
}

TEST(PageSettingsTest, DescribesPaperMarginsFoldAndRules) {
    PageSettings p;
    std::string text;
    p.Describe(text);
    EXPECT_EQ(text,
              "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5:\xA1\xA1\xA1\xA1  A4 (210 x 297 \xBA\xC1\xC3\xD7)\r\n"
              "\xD6\xBD\xD5\xC5\xB1\xB3\xBE\xB0\xB7\xBD\xCA\xBD:  \xCC\xEE\xB3\xE4\xD1\xD5\xC9\xAB\r\n"
              "\xD7\xF3\xD3\xD2\xC9\xCF\xCF\xC2\xB1\xDF\xBF\xD5:  23, 23, 23, 23\xBA\xC1\xC3\xD7\r\n"
              "\xB2\xBB\xD5\xDB\xD2\xB3.\r\n"
              "\xD2\xB3\xBA\xC5\xCE\xBB\xD6\xC3:\xA1\xA1\xA1\xA1  \xCF\xC2\xB1\xDF\xD6\xD0\r\n"
              "\xD2\xB3\xC3\xBC\xB8\xDF\xB6\xC8:\xA1\xA1\xA1\xA1  10\xBA\xC1\xC3\xD7\r\n"
              "\xD2\xB3\xBD\xC5\xB8\xDF\xB6\xC8:\xA1\xA1\xA1\xA1  10\xBA\xC1\xC3\xD7\r\n"
              "\xD2\xB3\xC3\xBC\xBE\xE0\xB6\xA5\xB1\xDF:\xA1\xA1  10\xBA\xC1\xC3\xD7\r\n"
              "\xD2\xB3\xBD\xC5\xBE\xE0\xB5\xD7\xB1\xDF:\xA1\xA1  10\xBA\xC1\xC3\xD7\r\n");

    // Width and height are swapped, yet the A4 row must still be found, with a suffix for the
    // orientation. The string still holds the earlier description, so this also shows that
    // Describe replaces its content instead of appending.
    p.width = 2969;
    p.height = 2100;
    p.orientation = 1;
    p.Describe(text);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5:\xA1\xA1\xA1\xA1  A4 (210 x 297 \xBA\xC1\xC3\xD7) "
              "(\xBA\xE1\xB7\xC5)");

    p = PageSettings();
    // No row of the paper table has this size, so the measures themselves are printed; the decimal
    // appears only where tenths remain: 1000 gives 100, 1005 gives 100.5.
    p.width = 1000;
    p.height = 1005;
    // Stored as left, top, right, bottom but described as left, right, top, bottom, hence 10,
    // 30.5, 20, 40 below.
    p.margins = {100, 200, 305, 400};
    p.folding = 1;
    p.foldKind = FOLD_SPLIT;
    p.gutterWidth = 50;
    p.gutterSide = 1;
    p.mirrorMargins = 1;
    p.headerRule.kind = 2;
    p.Describe(text);
    EXPECT_NE(
        text.find(
            "\xD3\xC3\xBB\xA7\xD7\xD4\xB6\xA8\xD2\xE5(100\xBA\xC1\xC3\xD7 X 100.5\xBA\xC1\xC3\xD7)\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("10, 30.5, 20, 40\xBA\xC1\xC3\xD7\r\n"), std::string::npos);
    EXPECT_NE(text.find("\xD3\xD0\xD7\xB0\xB6\xA9\xCF\xDF.\r\n\xD7\xB0\xB6\xA9\xCE\xBB\xD6\xC3:"
                        "\xA1\xA1\xA1\xA1  \xB6\xA5\xB1\xDF\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\xB2\xBB\xCD\xA8\xC0\xB8\xD5\xDB\xD2\xB3.\r\n"), std::string::npos);
    EXPECT_NE(text.find("\xC6\xE6\xC5\xBC"), std::string::npos);
    EXPECT_NE(text.find("\xD3\xD0\xD2\xB3\xC3\xBC\xCF\xDF.\r\n"), std::string::npos);
    // Only the header rule was given a kind, so the matching footer sentence must be absent.
    EXPECT_EQ(text.find("\xD3\xD0\xD2\xB3\xBD\xC5\xCF\xDF"), std::string::npos);
}

TEST(RuleStyleTest, ThicknessSpaceAndAllowedWidths) {
    // The nominal line s for the eight widths.
    const double widths[] = {0.5, 0.75, 1, 1.5, 2.25, 3, 4.5, 6};
    const int s[] = {2, 3, 4, 5, 8, 11, 16, 21};
    // Kind 1 is a single line, so its thickness is the width rounded to tenths of a millimetre: 1
    // point is 3.53 and gives 4, 2.25 points are 7.94 and give 8.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ((RuleStyle{0, widths[i], 1}).GetThickness(), s[i]) << widths[i];
    }
    struct Case {
        int kind;
        double width;
        int thickness;
    };
    // w = 1: s 4, d 2 (0.5 pt), e 4, u 2; w = 3: s 11, d 5, e 4, u 2.
    const std::vector<Case> cases = {
        {0, 3, 0},   {1, 1, 4},   {2, 1, 12},  {3, 1, 20}, {4, 3, 15},  {5, 3, 15},
        {6, 3, 19},  {7, 3, 21},  {8, 3, 21},  {9, 3, 31}, {10, 3, 17}, {11, 3, 17},
        {12, 3, 30}, {13, 3, 19}, {14, 3, 19}, {15, 3, 0}, {2, 0, 0},   {2, -1, 0},
    };
    // Kind 2 at 1 point is 3 x 4 = 12, kind 3 is 5 x 4 = 20, and kind 13 at 3 points is 11 + 4 x 2
    // = 19. Kinds 0 and 15 and widths of zero or less have no thickness.
    for (const Case& c : cases) {
        EXPECT_EQ((RuleStyle{0, c.width, c.kind}).GetThickness(), c.thickness) << c.kind << " " << c.width;
    }
    EXPECT_EQ((RuleStyle{0, 1, 2}).GetSpace(), 30);
    EXPECT_EQ((RuleStyle{0, 5, 0}).GetSpace(), 0);

    std::array<int, 8> out{};
    int def = 0;
    // Widths are returned in hundredths of a point: kind 5 allows the last five of the eight
    // widths above, 150 to 600.
    EXPECT_EQ((RuleStyle{0, 1, 5}).GetAllowedWidths(&def, out), 5);
    EXPECT_EQ(out[0], 150);
    EXPECT_EQ(out[4], 600);
    EXPECT_EQ(def, 300);
    EXPECT_EQ((RuleStyle{0, 1, 9}).GetAllowedWidths(nullptr, out), 7);
    EXPECT_EQ(out[6], 450);
    // An empty output span still yields the count and the default, so a caller can ask for these
    // alone.
    EXPECT_EQ((RuleStyle{0, 1, 2}).GetAllowedWidths(&def, {}), 6);
    EXPECT_EQ(def, 50);
    EXPECT_EQ((RuleStyle{0, 1, 13}).GetAllowedWidths(nullptr, out), 7);
    EXPECT_EQ(out[0], 75);
    EXPECT_EQ((RuleStyle{0, 1, 0}).GetAllowedWidths(nullptr, out), 0);
}

TEST(RuleStyleTest, DrawsTheBandsOfItsKind) {
    RecordingDevice device(254);  // one pixel per 0.1 mm
    SetMetricMapping(&device.DC());
    // Kind 2 at 1 point: s 4, two bands of 4 with a gap of 4, starting at top + offset.
    RuleStyle{MakeRgb(0, 0, 255), 1.0, 2}.Draw(&device.DC(), 10, 100, 50, 6);
    // Kind 13 at 1 point: grey band s + 4u = 12, light grey at 2, black at s + 2u = 8.
    RuleStyle{MakeRgb(0, 0, 255), 1.0, 13}.Draw(&device.DC(), 10, 200, 50, 12);
    // Kind 2 starts at 100 + 6 = 106 and its second band at 106 + 4 + 4 = 114, in the rule's
    // colour. Kind 13 starts at 200 + 12 = 212 and ignores that colour; its wide grey band must be
    // painted first, since the two thin ones at 214 and 220 lie on top of it.
    EXPECT_EQ(device.Dump(),
              "clip (10,106)-(50,110)\npatblt (10,106)-(50,110) PATCOPY solid #0000FF\n"
              "clip (10,114)-(50,118)\npatblt (10,114)-(50,118) PATCOPY solid #0000FF\n"
              "clip (10,212)-(50,224)\npatblt (10,212)-(50,224) PATCOPY solid #808080\n"
              "clip (10,214)-(50,216)\npatblt (10,214)-(50,216) PATCOPY solid #C0C0C0\n"
              "clip (10,220)-(50,222)\npatblt (10,220)-(50,222) PATCOPY solid #000000\n");
    // Emptied first, so that the dump shows only the next three rules, none of which may paint or
    // clip: no width, no kind, and a kind beyond the last.
    device.Clear();
    RuleStyle{0, 0.0, 2}.Draw(&device.DC(), 10, 100, 50, 6);
    RuleStyle{0, 1.0, 0}.Draw(&device.DC(), 10, 100, 50, 6);
    RuleStyle{0, 1.0, 15}.Draw(&device.DC(), 10, 100, 50, 6);
    EXPECT_EQ(device.Dump(), "");
}
