#include "platform/api/gbk_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t codePoint;
    int byteCount;
};

// One known character from each GBK region, the edges of the lead and trail ranges, and the pairs and bytes
// that do not decode.
TEST(GbkCodec, DecodesOneCharacterOfEachRangeAndRejectsBrokenBytes) {
    const DecodeCase cases[] = {
        {"ascii", "A", U'A', 1},
        {"nul", std::string(1, '\0'), 0, 1},
        {"filler 0x7F", "\x7F", 0x7F, 1},
        {"GB2312 symbols: ideographic space", "\xA1\xA1", 0x3000, 2},
        {"GB2312 box drawing horizontal", "\xA9\xA4", 0x2500, 2},
        {"GB2312 box drawing corner", "\xA9\xB0", 0x250C, 2},
        {"GB2312 hanzi first", "\xB0\xA1", 0x554A, 2},
        {"GB2312 hanzi last", "\xF7\xFE", 0x9F44, 2},
        {"GBK/3 first lead, first trail", "\x81\x40", 0x4E02, 2},
        {"GBK/3 trail 0x80", "\x81\x80", 0x4E90, 2},
        {"GBK/4", "\xAA\x40", 0x72DC, 2},
        {"GBK/5", "\xA8\x40", 0x02CA, 2},
        {"last lead", "\xFE\x4F", 0xFA29, 2},
        {"euro single byte", "\x80", 0x20AC, 1},
        {"0xFF", "\xFF", kReplacementChar, 1},
        {"unassigned GB2312 slot", "\xD7\xFA", kReplacementChar, 2},
        {"user-defined area", "\xAA\xA1", kReplacementChar, 2},
        {"undecodable pair in last lead", "\xFE\x50", kReplacementChar, 2},
        {"lead byte at the end", "\xB0", kReplacementChar, 1},
        {"lead before filler", "\xB0\x7F", kReplacementChar, 1},
        {"lead before digit",
         "\xB0"
         "1",
         kReplacementChar, 1},
        {"lead before 0xFF", "\xB0\xFF", kReplacementChar, 1},
    };
    for (const auto& c : cases) {
        const GbkChar got = DecodeGbkChar(c.bytes);
        EXPECT_EQ(static_cast<std::uint32_t>(got.codePoint), static_cast<std::uint32_t>(c.codePoint))
            << c.name;
        EXPECT_EQ(got.byteCount, c.byteCount) << c.name;
    }
}

TEST(GbkCodec, BrokenBytesDoNotSwallowTheirNeighbours) {
    // A lone lead byte before a digit, a pair that does not decode, 0xFF and a lead byte at the end. (A lead
    // byte before an ASCII letter is a pair: 0x40..0x7E are trail bytes.)
    const std::string gbk =
        "\xB0"
        "1\xD7\xFA\xB0\xA1\xFF"
        "b\xB0";
    EXPECT_EQ(GbkToUtf32(gbk),
              U"\uFFFD"
              U"1\uFFFD\u554A\uFFFD"
              U"b\uFFFD");
    EXPECT_EQ(GbkToUtf8(gbk),
              "\xEF\xBF\xBD"
              "1\xEF\xBF\xBD\xE5\x95\x8A\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

// Every pair of every lead and trail range: what decodes encodes back to a pair that decodes to the same
// character, and what does not decode is U+FFFD of two bytes.
TEST(GbkCodec, EveryPairRoundTripsOrShowsAsReplacement) {
    int decoded = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const GbkChar c = DecodeGbkChar(std::string_view(pair, 2));
            ASSERT_EQ(c.byteCount, 2) << std::hex << lead << trail;
            if (c.codePoint == kReplacementChar) {
                continue;
            }
            ++decoded;
            const std::string back = EncodeGbkChar(c.codePoint);
            ASSERT_FALSE(back.empty()) << std::hex << lead << trail;
            EXPECT_EQ(DecodeGbkChar(back).codePoint, c.codePoint) << std::hex << lead << trail;
        }
    }
    // GB2312 alone holds 7,445 characters; GBK over 21,000.
    EXPECT_GT(decoded, 21000);
}

// The decoding table converts a lead byte's pairs together: each pair still decodes to what a conversion of
// that pair alone gives (U+FFFD where that fails or gives other than one character), in rows that convert
// whole as in rows with unassigned pairs (the user-defined areas, 0xD7FA..., the last lead's tail).
TEST(GbkCodec, EveryPairDecodesAsItsOwnConversionDoes) {
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int mismatches = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[16];
            char* in = pair;
            std::size_t inLeft = 2;
            char* to = out;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
            char32_t expected = kReplacementChar;
            if (r != static_cast<std::size_t>(-1) && inLeft == 0 && sizeof out - outLeft == 4) {
                auto u = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
                expected = u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
            }
            const GbkChar c = DecodeGbkChar(std::string_view(pair, 2));
            if (c.codePoint != expected && ++mismatches <= 5) {
                ADD_FAILURE() << std::hex << lead << trail << ": " << static_cast<std::uint32_t>(c.codePoint)
                              << " instead of " << static_cast<std::uint32_t>(expected);
            }
        }
    }
    iconv_close(cd);
    EXPECT_EQ(mismatches, 0);
}

TEST(GbkCodec, EncodesCharacterByCharacterWithTheDefaultCharForTheRest) {
    EXPECT_EQ(Utf8ToGbk("\xE5\x95\x8A"
                        "a\xE2\x94\x8C"),
              "\xB0\xA1"
              "a\xA9\xB0");
    // The euro sign's single byte would open a two-byte unit with the byte after it: it has no form.
    EXPECT_EQ(Utf8ToGbk("\xE2\x82\xAC"
                        "50"),
              "?50");
    // A character outside GBK (an emoji), a broken UTF-8 sequence and a lone continuation byte.
    EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
    EXPECT_EQ(Utf8ToGbk("\xE5\x95z\x80"), "??z?");
    EXPECT_EQ(Utf32ToGbk(U"\u554A\uFFFD"), "\xB0\xA1?");
    EXPECT_EQ(EncodeGbkChar(0x1F600), "");
}

// Document text steps over every byte of 0x80 or above as the lead of a pair, so no character may encode to
// such a byte alone: it would take the next character's first byte as its own.
TEST(GbkCodec, NoCharacterEncodesToALoneHighByte) {
    int lone = 0;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        const std::string bytes = EncodeGbkChar(cp);
        if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80 && ++lone <= 5) {
            ADD_FAILURE() << std::hex << static_cast<std::uint32_t>(cp) << " encodes to one byte "
                          << static_cast<int>(static_cast<unsigned char>(bytes[0]));
        }
    }
    EXPECT_EQ(lone, 0);
    EXPECT_EQ(DecodeGbkChar("\x80").codePoint, 0x20AC);  // a file's lone 0x80 still shows as the euro sign
}

TEST(GbkCodec, Utf8DecodeRejectsOverlongAndSurrogateForms) {
    const struct {
        std::string bytes;
        char32_t codePoint;
        int byteCount;
    } cases[] = {
        {"\xC3\xA9", 0xE9, 2},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\xAF", kReplacementChar, 1},
        {"\xED\xA0\x80", kReplacementChar, 1},
        {"\xE5\x95", kReplacementChar, 1},
        {"\xFF", kReplacementChar, 1},
    };
    for (const auto& c : cases) {
        const Utf8Char got = Utf8Decode(c.bytes);
        EXPECT_EQ(static_cast<std::uint32_t>(got.codePoint), static_cast<std::uint32_t>(c.codePoint));
        EXPECT_EQ(got.byteCount, c.byteCount);
    }
}

}  // namespace
