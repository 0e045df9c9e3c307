// Which catalogue-order pairs this system writes, and the search for any other in a text file's bytes.

#include "textlib/foreign_pairs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/foreign_pair_rules.h"
#include "textlib/code_catalogue.h"

namespace {

// The pair's bytes as "87 F8".
std::string Hex(unsigned lead, unsigned param) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", lead, param);
    return text;
}

}  // namespace

// The written pairs are the catalogue's code ranges and the half-width pairs of 0x1B-0x7E, nothing else: the
// characters of the range that other programs' text holds most are told apart where they lie outside them.
TEST(ForeignPairsTest, TheWrittenPairsAreTheCatalogueRangesAndTheHalfWidthPairs) {
    int written = 0;
    for (unsigned lead = 0x80; lead <= 0xA0; ++lead) {
        for (unsigned param = 0x40; param <= 0xFF; ++param) {
            bool inCatalogue = false;
            for (int kind = 1; kind <= kCodeKindCount; ++kind) {
                for (const CodeRange& range : theCodeCatalogue[static_cast<std::size_t>(kind)].ranges) {
                    inCatalogue = inCatalogue ||
                                  (range.lead == lead && param >= range.lowest && param <= range.highest);
                }
            }
            const bool halfWidth = lead == 0x89 && param >= 0x9B && param <= 0xFE;
            const bool is =
                IsWrittenCodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(param));
            ASSERT_EQ(is, inCatalogue || halfWidth) << Hex(lead, param);
            written += is ? 1 : 0;
        }
    }
    EXPECT_EQ(written, 1947);
    const struct {
        const char* what;
        unsigned lead;
        unsigned param;
        bool written;
    } cases[] = {
        {"國", 0x87, 0xF8, false},
        {"強", 0x8F, 0x8A, false},
        {"font code, its kind's highest parameter", 0x91, 0xB3, true},
        {"one above it", 0x91, 0xB4, false},
        {"half-width ESC", 0x89, 0x9B, true},
        {"half-width 0x1A", 0x89, 0x9A, false},
        {"half-width 0x7F", 0x89, 0xFF, false},
        {"壈 is the half-width 0", 0x89, 0xB0, true},
        {"灣 is a size code", 0x9E, 0xB3, true},
        {"為 is a size code", 0x9E, 0xE9, true},
        {"來 is a background colour", 0x81, 0xED, true},
        {"soft-return mark", 0x8D, 0x8A, false},
        {"table colour past its row", 0x84, 0xC0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWrittenCodePair(static_cast<unsigned char>(c.lead), static_cast<unsigned char>(c.param)),
                  c.written)
            << c.what;
    }
}

// The search, 64 bytes at a time, finds what the plain unit walk finds: the first foreign pair at a unit
// start before the first end byte, in random text of every length, at every offset of the windows, behind
// runs of high bytes of both parities, with an end byte before or behind it.
TEST(ForeignPairsTest, TheSearchFindsWhatThePlainWalkFinds) {
    const struct {
        const char* name;
        std::string text;
        std::size_t found;
        bool endMark;
    } fixed[] = {
        {"none", "abc\xD6\xD0\x91\xA0", std::string::npos, false},
        {"國 at once", "\x87\xF8", 0, false},
        {"國 behind ASCII", "ab\x87\xF8", 2, false},
        {"國's bytes as the second and first of two units", "\xB0\x87\xF8\x41", std::string::npos, false},
        {"behind the end byte", "a\x1A\x87\xF8", std::string::npos, true},
        {"an end byte as a second byte", "\xB0\x1A\x87\xF8", std::string::npos, true},
        {"a lone lead at the end", "ab\x87", std::string::npos, false},
    };
    for (const auto& c : fixed) {
        bool mark = !c.endMark;
        EXPECT_EQ(FindForeignPair(c.text, &mark), c.found) << c.name;
        EXPECT_EQ(mark, c.endMark) << c.name;
    }
    awkward::Random random(6037);
    const std::string_view common[] = {"a", "\xD6\xD0", "\x91\xA0", "\x89\xC1", "\x9F\xFE", "\xB0"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = random.Next(4) == 0 ? random.Next(400) : random.Next(140);
        while (text.size() < length) {
            // Foreign pairs and end bytes are rare, so that most texts pass many windows first.
            const std::uint32_t what = random.Next(1000);
            text += what < 900   ? common[random.Next(static_cast<std::uint32_t>(std::size(common)))]
                    : what < 950 ? std::string_view("\r\n")
                    : what < 980 ? std::string_view("\x8F")
                    : what < 993 ? std::string_view("\x87\xF8")
                                 : std::string_view("\x1A");
        }
        const std::size_t want = plain::FirstForeignPair(text);
        ASSERT_EQ(FindForeignPair(text), want) << round << ": " << ::testing::PrintToString(text);
        // Behind an odd run of high bytes every unit moves by one.
        const std::string shifted = "\xB0" + text;
        const std::size_t wantShifted = plain::FirstForeignPair(shifted);
        ASSERT_EQ(FindForeignPair(shifted), wantShifted)
            << round << ": " << ::testing::PrintToString(shifted);
    }
    // Random awkward lines, every byte among them.
    for (int round = 0; round < 300; ++round) {
        const std::string text = awkward::Line(random, random.Next(300));
        ASSERT_EQ(FindForeignPair(text), plain::FirstForeignPair(text)) << ::testing::PrintToString(text);
    }
}
