// The decoration and underline tables: ids, codes and samples, and the samples decoded into document text
// with every code character in text order.

#include "printing/decoration_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/bitmap_resources.h"
#include "textlib/char_class.h"

namespace {

// The catalogue-order code written in text order, as a line of the document holds it.
std::string TextOrder(unsigned char first, unsigned char second) {
    const char code[2] = {static_cast<char>(first), static_cast<char>(second)};
    char text[2] = {};
    // The destination comes first. The result is two bytes with no terminator, so the string below
    // is built with an explicit length.
    CodeToTextOrder(text, code);
    return std::string(text, 2);
}

TEST(DecorationTable, RowsHaveDistinctIdsCodesAndTheirSamples) {
    std::set<int> ids;
    std::set<std::pair<int, int>> codes;
    for (const DecorationRow& row : theDecorationTable) {
        // insert reports false in second when the value is already present, which makes a repeated
        // id fail on the row that repeats it.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        // Rows without a code hold zero in the first byte and would collide with one another, so
        // they stay out of the uniqueness check and of the count of 27.
        if (row.code[0] != 0) {
            EXPECT_TRUE(codes.insert({row.code[0], row.code[1]}).second) << row.id;
        }
        // A row shows either a picture or a sample text: a negative bitmap must go with a sample,
        // and a real bitmap id with an empty one.
        EXPECT_EQ(row.bitmap < 0, !row.sample.empty()) << row.id;
    }
    EXPECT_EQ(theDecorationTable[kDecorationHollowColorRow].code[0], 0);
    EXPECT_EQ(codes.size(), 27u);
    EXPECT_EQ(theDecorationTable[24].bitmap, IDB_OPEN_TABLE);
    EXPECT_EQ(theDecorationTable[25].bitmap, IDB_CLOSED_TABLE);
    EXPECT_EQ(theDecorationTable[26].bitmap, IDB_TABLE_OVER_PAGE);
    EXPECT_EQ(theDecorationTable[27].bitmap, IDB_TABLE_NO_OVER_PAGE);
}

TEST(DecorationTable, EverySampleDecodesToTextOrder) {
    const std::string zolt = "ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD";  // ZOLT字表编辑
    struct Case {
        int row;
        std::string text;
    };
    // In a sample the first byte of a code is stored 0x80 lower, so 92 80 is held as 12 80 and
    // decoding must restore the high bit before swapping to text order. Plain letters, caret
    // commands and GBK characters pass through unchanged.
    const Case cases[] = {
        {0, TextOrder(0x92, 0x80) + TextOrder(0x94, 0x80) + " " + zolt},
        {6, "X = Y" + TextOrder(0x94, 0x86) + TextOrder(0x81, 0x83) + "n"},
        {17, TextOrder(0x94, 0x9B) + TextOrder(0x92, 0x88) + TextOrder(0x81, 0x83) + " ZOLT" +
                 TextOrder(0x92, 0x84) + TextOrder(0x81, 0x9F) + "\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD"},
        {21, TextOrder(0x88, 0xFE) + " " + zolt},
        {23, TextOrder(0x92, 0x80) + TextOrder(0x81, 0x8E) + "^#FO((255,255,255))" + zolt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeDecorationSample(theDecorationTable[static_cast<std::size_t>(c.row)].sample), c.text)
            << c.row;
    }
    // Every row: nothing below 0x20 is left, each code pair stays two bytes, and turned back into catalogue
    // order the text gives the row's sample again.
    for (const DecorationRow& row : theDecorationTable) {
        const std::string text = DecodeDecorationSample(row.sample);
        ASSERT_EQ(text.size(), row.sample.size()) << row.id;
        std::string back;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            EXPECT_GE(byte, 0x20) << row.id;
            if (byte >= 0x80 && i + 1 < text.size()) {
                char pair[2] = {text[i], text[i + 1]};
                // Converts in place, with pair as both source and destination. A false result
                // means an ordinary GBK character such as D7 D6, which goes back as it is; a code
                // has 0x80 taken off its first byte to match the sample.
                if (CodeToCatalogOrder(pair, pair)) {
                    back.push_back(static_cast<char>(static_cast<unsigned char>(pair[0]) - 0x80));
                } else {
                    back.push_back(pair[0]);
                }
                back.push_back(pair[1]);
                // Steps over the second byte of the pair, which must not be examined as the start
                // of another character.
                ++i;
            } else {
                back.push_back(text[i]);
            }
        }
        EXPECT_EQ(back, row.sample) << row.id;
    }
    // 0x14 announces a code beginning with 0x94, but no second byte follows it.
    EXPECT_EQ(DecodeDecorationSample("A\x14"), "A") << "a code cut short is dropped";
}

TEST(DecorationTable, UnderlineCodesRunFrom9491To949A) {
    // The ids follow no numeric order while the codes rise by one per row, from 94 91 for id 4 to
    // 94 9A for id 12, so a row's position in the table decides its code.
    const int ids[] = {4, 10, 16, 17, 5, 11, 18, 19, 6, 12};
    for (int i = 0; i < kUnderlineRows; ++i) {
        EXPECT_EQ(theUnderlineCodes[static_cast<std::size_t>(i)].id, ids[i]);
        EXPECT_EQ(theUnderlineCodes[static_cast<std::size_t>(i)].code[0], 0x94);
        EXPECT_EQ(theUnderlineCodes[static_cast<std::size_t>(i)].code[1], 0x91 + i);
    }
}

TEST(DecorationTable, TheTablePicturesAreDrawnOnce) {
    // Registration has to come before the loads below, which look the pictures up by id.
    RegisterDecorationBitmaps();
    Bitmap pictures[4];
    for (int i = 0; i < 4; ++i) {
        // Relies on the four picture ids being consecutive from IDB_CLOSED_TABLE on.
        ASSERT_TRUE(LoadBitmapResource(IDB_CLOSED_TABLE + i, pictures[i])) << i;
        EXPECT_FALSE(pictures[i].IsEmpty());
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[2], pictures[3]);
}

}  // namespace
