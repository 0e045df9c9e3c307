#include "platform/api/gbk_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/utf8_text.h"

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

namespace {

// The conversions as iconv gives them one character at a time, with the codec's rules: a pair decodes to what
// its own conversion gives (U+FFFD where that fails); a code point encodes to the first pair that decodes to
// it, else to what iconv makes of it when that is two bytes or one below 0x80, the single byte 0x80 never.
class CharacterByCharacter {
public:
    CharacterByCharacter()
        : m_decode(iconv_open("UTF-32LE", "CP936")), m_encode(iconv_open("CP936", "UTF-32LE")) {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const char32_t cp = trail == 0x7F ? kReplacementChar : Decode(lead, trail);
                m_pairs.push_back(cp);
                if (cp != kReplacementChar && !m_first.contains(cp)) {
                    m_first[cp] = std::string{static_cast<char>(lead), static_cast<char>(trail)};
                }
            }
        }
    }
    ~CharacterByCharacter() {
        iconv_close(m_decode);
        iconv_close(m_encode);
    }

    char32_t Pair(unsigned lead, unsigned trail) const { return m_pairs[GbkPairIndex(lead, trail)]; }

    std::string Encode(char32_t cp) {
        if (cp < 0x80) {
            return std::string(1, static_cast<char>(cp));
        }
        if (cp == kReplacementChar || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return {};
        }
        if (const auto it = m_first.find(cp); it != m_first.end()) {
            return it->second;
        }
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8 & 0xFF),
                      static_cast<char>(cp >> 16 & 0xFF), static_cast<char>(cp >> 24)};
        std::string out = Convert(m_encode, std::string_view(in, 4));
        return out.size() == 2 || (out.size() == 1 && static_cast<unsigned char>(out[0]) < 0x80) ? out
                                                                                                 : std::string();
    }

    // The form of cp when it decodes back to cp, else empty.
    std::string Exact(char32_t cp) {
        const std::string bytes = Encode(cp);
        if (bytes.size() == 2 && Pair(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1])) ==
                                     cp) {
            return bytes;
        }
        return bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) == cp ? bytes : std::string();
    }

private:
    static std::string Convert(iconv_t cd, std::string_view bytes) {
        char out[16];
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char* to = out;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
        return r == static_cast<std::size_t>(-1) || inLeft != 0 ? std::string("\xFF\xFF\xFF\xFF\xFF")
                                                                : std::string(out, sizeof out - outLeft);
    }
    char32_t Decode(unsigned lead, unsigned trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const std::string out = Convert(m_decode, std::string_view(pair, 2));
        if (out.size() != 4) {
            return kReplacementChar;
        }
        auto u = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
        return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
    }

    iconv_t m_decode;
    iconv_t m_encode;
    std::vector<char32_t> m_pairs;
    std::map<char32_t, std::string> m_first;
};

std::string Utf8Of(char32_t cp) {
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

}  // namespace

// Every code point of the basic plane (and some beyond it) encodes through the tables as one conversion of it
// alone gives, in every encoding function; every pair decodes so; and a text of all of them at once converts
// as the characters one by one.
TEST(GbkCodec, TablesConvertAsIconvCharacterByCharacter) {
    CharacterByCharacter iconvOne;
    std::string allUtf8;
    std::string allGbk;
    std::string allExactGbk;
    std::u32string all32;
    int mismatches = 0;
    auto check = [&](bool same, const std::string& what) {
        if (!same && ++mismatches <= 8) {
            ADD_FAILURE() << what;
        }
    };
    std::vector<char32_t> points;
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        points.push_back(cp);
    }
    for (char32_t cp : {0x10000, 0x1F600, 0x20000, 0x2A6D6, 0xE0000, 0xE007F, 0x10FFFF}) {
        points.push_back(cp);
    }
    for (char32_t cp : points) {
        const std::string expected = iconvOne.Encode(cp);
        const std::string form = EncodeGbkChar(cp);
        std::ostringstream name;
        name << std::hex << static_cast<std::uint32_t>(cp);
        check(form == expected, "EncodeGbkChar " + name.str());
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const std::string shown = expected.empty() ? std::string(1, kGbkDefaultChar) : expected;
        check(Utf32ToGbk(std::u32string(1, cp)) == shown, "Utf32ToGbk " + name.str());
        check(Utf8ToGbk(Utf8Of(cp)) == shown, "Utf8ToGbk " + name.str());
        std::string gbk;
        const std::string exact = iconvOne.Exact(cp);
        check(Utf8ToGbkExact(Utf8Of(cp), gbk) == !exact.empty() && gbk == shown, "Utf8ToGbkExact " + name.str());
        Utf8ToGbkConverter converter;
        gbk.clear();
        const std::size_t missing = converter.Append(Utf8Of(cp), gbk);
        check(missing == (exact.empty() ? 1u : 0u) && gbk == (exact.empty() ? std::string(1, '?') : exact),
              "Utf8ToGbkConverter " + name.str());
        allUtf8 += Utf8Of(cp);
        allGbk += shown;
        allExactGbk += exact.empty() ? std::string(1, '?') : exact;
        all32.push_back(cp);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string_view bytes(pair, 2);
            std::ostringstream name;
            name << std::hex << lead << " " << trail;
            const char32_t cp = iconvOne.Pair(lead, trail);
            const std::string utf8 = trail == 0x7F ? Utf8Of(kReplacementChar) + "\x7F" : Utf8Of(cp);
            check(GbkToUtf8(bytes) == utf8, "GbkToUtf8 " + name.str());
            std::string out;
            std::size_t at = 99;
            const bool exact = cp != kReplacementChar && iconvOne.Encode(cp) == bytes;
            check(GbkToUtf8Exact(bytes, out, at) == exact && (exact ? out == utf8 : at == 0),
                  "GbkToUtf8Exact " + name.str());
        }
    }
    Utf8ToGbkConverter converter;
    std::string gbk;
    converter.Append(allUtf8, gbk);
    EXPECT_EQ(gbk, allExactGbk);
    EXPECT_EQ(Utf8ToGbk(allUtf8), allGbk);
    EXPECT_EQ(Utf32ToGbk(all32), allGbk);
    EXPECT_EQ(mismatches, 0);
}

// Texts with broken bytes in every position an ASCII run's blocks of 16 and 8 bytes can put them: each
// conversion gives what it gives the characters one by one.
TEST(GbkCodec, BrokenBytesConvertAsOneByOneAtEveryPlace) {
    const std::string breaks[] = {"\x80", "\xFF", "\xB0", "\xB0\x7F", "\xD7\xFA", "\xE5\x95", "\xC0\xAF",
                                  "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80", "\xE2\x82\xAC"};
    int mismatches = 0;
    for (const std::string& broken : breaks) {
        for (std::size_t before = 0; before < 40; before += 3) {
            for (std::size_t after : {0, 1, 17}) {
                const std::string text = std::string(before, 'a') + broken + "\xD6\xD0" + std::string(after, 'b');
                std::u32string oneByOne32;
                std::string oneByOne8;
                for (std::string_view rest = text; !rest.empty();) {
                    const GbkChar c = DecodeGbkChar(rest);
                    oneByOne32.push_back(c.codePoint);
                    AppendUtf8(oneByOne8, c.codePoint);
                    rest.remove_prefix(c.byteCount);
                }
                std::string gbk;
                for (std::string_view rest = text; !rest.empty();) {
                    const Utf8Char c = Utf8Decode(rest);
                    const std::string form = EncodeGbkChar(c.codePoint);
                    gbk += form.empty() ? std::string(1, kGbkDefaultChar) : form;
                    rest.remove_prefix(c.byteCount);
                }
                if ((GbkToUtf8(text) != oneByOne8 || GbkToUtf32(text) != oneByOne32 || Utf8ToGbk(text) != gbk) &&
                    ++mismatches <= 5) {
                    ADD_FAILURE() << before << " " << after << " " << broken.size();
                }
                // The first unit without an exact form, and the UTF-8 of the units before it.
                std::size_t expectedAt = 0;
                std::string expectedUtf8;
                for (std::string_view rest = text; !rest.empty();) {
                    const GbkChar c = DecodeGbkChar(rest);
                    if (c.codePoint >= 0x80 && (c.byteCount != 2 || c.codePoint == kReplacementChar ||
                                                EncodeGbkChar(c.codePoint) != rest.substr(0, 2))) {
                        break;
                    }
                    AppendUtf8(expectedUtf8, c.codePoint);
                    expectedAt += c.byteCount;
                    rest.remove_prefix(c.byteCount);
                }
                std::string out;
                std::size_t at = 0;
                const bool exact = GbkToUtf8Exact(text, out, at);
                if ((exact != (expectedAt == text.size()) || (!exact && at != expectedAt) || out != expectedUtf8) &&
                    ++mismatches <= 5) {
                    ADD_FAILURE() << "exact " << before << " " << after << " " << broken.size();
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Each byte that does not decode takes three bytes of UTF-8, in a long text too.
    std::string replacements;
    for (int i = 0; i < 70000; ++i) {
        replacements += "\xEF\xBF\xBD";
    }
    EXPECT_EQ(GbkToUtf8(std::string(70000, '\xFF')), replacements);
}
