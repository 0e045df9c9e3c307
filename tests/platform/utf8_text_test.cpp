#include "platform/api/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/gbk_codec.h"

using namespace std::string_literals;

namespace {

struct CheckCase {
    const char* name;
    std::string bytes;
    bool multiByteUtf8;
};

}  // namespace

TEST(Utf8Text, IsMultiByteUtf8AcceptsOnlyValidTextWithAMultiByteSequence) {
    const CheckCase cases[] = {
        {"empty", "", false},
        {"ASCII only", "plain text, line two\n", false},
        {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87\n", true},
        {"two-byte and four-byte", "\xC3\xA9 \xF0\x9F\x98\x80", true},
        // Past the eight-byte ASCII steps and a sequence right at the end.
        {"long ASCII run then a character", std::string(41, 'a') + "\xE4\xB8\xAD", true},
        {"GBK text", "\xD6\xD0\xCE\xC4", false},
        {"lone continuation byte", "abc\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"last three-byte form before the surrogates", "\xED\x9F\xBF", true},
        {"first three-byte form", "\xE0\xA0\x80", true},
        {"overlong three-byte form", "\xE0\x9F\xBF", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"sequence cut by the end", std::string(16, 'a') + "\xE4\xB8", false},
        {"sequence broken by ASCII", "\xE4\xB8x", false},
        {"0xFF", "a\xFF", false},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(IsMultiByteUtf8(c.bytes), c.multiByteUtf8) << c.name;
    }
    // The end mark of this system's texts keeps a valid text from being another program's.
    EXPECT_TRUE(IsUtf8PlainText("\xE4\xB8\xAD\r\n"));
    EXPECT_FALSE(IsUtf8PlainText("\xE4\xB8\xAD\r\n\x1A"));
}

TEST(Utf8Text, ConvertsToGbkAndCountsCharactersWithoutAForm) {
    Utf8ToGbkConverter converter;
    std::string gbk;
    EXPECT_EQ(converter.Append("a\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x80", gbk), 0u);
    EXPECT_EQ(gbk, "a\xD6\xD0\xCE\xC4\xA1\xA1");
    // The euro sign (whose code page form is one byte), an emoji and an ideograph beyond the basic plane have
    // none; each gives the default character. The same character again takes the remembered form.
    gbk.clear();
    EXPECT_EQ(converter.Append("\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\xA0\x80\x80\xE4\xB8\xAD", gbk), 3u);
    EXPECT_EQ(gbk, "???\xD6\xD0");
    // Convert tells the bytes of broken sequences (a surrogate, a cut sequence, 0xFF: one each per byte) from
    // the characters without a form, and adds to what it found before.
    const struct {
        std::string utf8;
        std::string gbk;
        std::size_t missing;
        std::size_t broken;
    } cases[] = {
        {"a\xE4\xB8\xAD", "a\xD6\xD0", 0, 0},
        {"\xE2\x82\xAC\xE4\xB8\xAD", "?\xD6\xD0", 1, 0},
        {"\xED\xA0\x80z", "???z", 0, 3},
        {"\xE4\xB8 \xFF\xE2\x82\xAC", "?? ??", 1, 3},
        // Two three-byte forms in a row, as fast as one look at them allows: both with pairs, one overlong,
        // one a surrogate, one without a pair.
        {"\xE4\xB8\xAD\xE6\x96\x87" "abcd", "\xD6\xD0\xCE\xC4" "abcd", 0, 0},
        {"\xE0\x82\xB7\xE4\xB8\xAD" "abcd", "???\xD6\xD0" "abcd", 0, 3},
        {"\xE4\xB8\xAD\xED\xA0\x80" "abcd", "\xD6\xD0???" "abcd", 0, 3},
        {"\xE4\xB8\xAD\xE2\x82\xAC" "abcd", "\xD6\xD0?" "abcd", 1, 0},
    };
    for (const auto& c : cases) {
        Utf8ToGbkConverter::Findings found{1, 1};
        std::string out(c.utf8.size(), '\0');
        out.resize(converter.Convert(c.utf8, out.data(), found));
        EXPECT_EQ(out, c.gbk) << c.utf8;
        EXPECT_EQ(found.missing, c.missing + 1) << c.utf8;
        EXPECT_EQ(found.broken, c.broken + 1) << c.utf8;
    }

    std::string utf8;
    std::size_t at = 99;
    EXPECT_TRUE(GbkToUtf8Exact("x\xD6\xD0\xA1\xA1", utf8, at));
    EXPECT_EQ(utf8, "x\xE4\xB8\xAD\xE3\x80\x80");
    // A print-control code (text order: second byte 0x21-0x3F) and a lead byte at the end have no UTF-8 form.
    EXPECT_FALSE(GbkToUtf8Exact("ab\x89\x29", utf8, at));
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(GbkToUtf8Exact("\xD6\xD0\xD6", utf8, at));
    EXPECT_EQ(at, 2u);
}

// A text of many megabytes is checked in parts: a fault or an end mark anywhere, also right at the places
// where the parts meet (the first 64 KiB, then about every 4 MiB), decides as in a short text.
TEST(Utf8Text, LongTextsAreCheckedWhole) {
    std::string text;
    while (text.size() < (std::size_t{10} << 20)) {
        text += "\xE4\xB8\xAD\xE6\x96\x87 abc\n";  // 中文 abc
    }
    EXPECT_TRUE(IsMultiByteUtf8(text));
    EXPECT_TRUE(IsUtf8PlainText(text));
    std::string ascii(text.size(), 'a');
    EXPECT_FALSE(IsMultiByteUtf8(ascii));
    ascii += "\xC3\xA9";
    EXPECT_TRUE(IsMultiByteUtf8(ascii));
    const std::size_t joins[] = {std::size_t{1} << 16, (std::size_t{1} << 16) + (std::size_t{4} << 20),
                                 (std::size_t{1} << 16) + (std::size_t{8} << 20), text.size() - 3};
    for (const std::size_t join : joins) {
        for (std::size_t at = join - 3; at <= join + 2 && at < text.size(); ++at) {
            std::string broken = text;
            broken[at] = '\xFF';
            EXPECT_FALSE(IsMultiByteUtf8(broken)) << at;
            std::string cut = text;
            cut[at] = 'x';  // a sequence cut short, or continuation bytes without their lead
            const bool inSequence = (static_cast<unsigned char>(text[at]) & 0x80) != 0;
            EXPECT_EQ(IsMultiByteUtf8(cut), !inSequence) << at;
            std::string marked = text;
            marked[at] = '\x1A';
            EXPECT_EQ(IsMultiByteUtf8(marked), !inSequence) << at;
            EXPECT_FALSE(IsUtf8PlainText(marked)) << at;
        }
    }
}

// A text gone through in two parts, cut where a character begins, gives what the whole text gives.
TEST(Utf8Text, PartsCutWhereACharacterBeginsAddUpToTheWhole) {
    const std::string texts[] = {"ab\xE4\xB8\xAD\xE6\x96\x87 c\n", "abc\n", "\xE4\xB8\xAD\x1A", "\xE4\xB8\xAD\xFF z",
                                 "x\xF0\x9F\x98\x80y\xE4\xB8", "\xD6\xD0\xCE\xC4"};
    for (const std::string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            if (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
                continue;
            }
            const Utf8PartFindings first = ScanUtf8Part(std::string_view(text).substr(0, cut));
            const Utf8PartFindings second = ScanUtf8Part(std::string_view(text).substr(cut));
            const bool valid = first.valid && second.valid;
            const bool multiByte = first.multiByte || second.multiByte;
            EXPECT_EQ(valid && multiByte, IsMultiByteUtf8(text)) << text << " " << cut;
            EXPECT_EQ(valid && multiByte && !first.endMark && !second.endMark, IsUtf8PlainText(text))
                << text << " " << cut;
        }
    }
}

namespace {

// What the converter gives character by character: a character's exact pair (GbkRoundTrip), else
// kGbkDefaultChar counted as missing; each byte of a broken sequence kGbkDefaultChar counted as broken.
std::string OneByOne(std::string_view utf8, Utf8ToGbkConverter::Findings& found) {
    const GbkRoundTripTables& tables = GbkRoundTrip();
    std::string gbk;
    while (!utf8.empty()) {
        const Utf8Char c = Utf8Decode(utf8);
        if (c.byteCount == 1 && static_cast<unsigned char>(utf8[0]) >= 0x80) {
            gbk += kGbkDefaultChar;
            ++found.broken;
        } else if (c.codePoint < 0x80) {
            gbk += static_cast<char>(c.codePoint);
        } else if (c.codePoint < 0x10000 && tables.exactPair[c.codePoint] != 0) {
            gbk += static_cast<char>(tables.exactPair[c.codePoint] >> 8);
            gbk += static_cast<char>(tables.exactPair[c.codePoint] & 0xFF);
        } else {
            gbk += kGbkDefaultChar;
            ++found.missing;
        }
        utf8.remove_prefix(c.byteCount);
    }
    return gbk;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    for (const char b : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += kDigits[static_cast<unsigned char>(b) >> 4];
        out += kDigits[static_cast<unsigned char>(b) & 0x0F];
        out += ' ';
    }
    return out;
}

}  // namespace

// Runs of three-byte forms are converted several characters at a time: whatever stands in a run, at whatever
// place (a character with a pair, one without, an overlong or cut form, a surrogate, other lengths of
// sequence, ASCII), and every three-byte code point at either place of a step of two, the bytes and counts
// are those of the characters one by one, in a whole conversion and in a line's.
TEST(Utf8Text, RunsOfThreeByteFormsConvertAsTheirCharactersOneByOne) {
    const std::string odd[] = {"\xE6\x96\x87",     "\xE2\x94\x80",     "\xEF\xBC\x8C", "a",    " ",
                               "\xC2\xB7",         "\xE2\x82\xAC",     "\xE0\x82\xB7", "\xE0\xA0\x80",
                               "\xED\xA0\x80",     "\xED\x9F\xBF",     "\xEF\xBF\xBD", "\xF0\x9F\x98\x80",
                               "\xE4\xB8",         "\xE4",             "\x80",         "\xFF"};
    std::vector<std::string> texts;
    for (const std::string& piece : odd) {
        for (std::size_t lead = 0; lead < 3; ++lead) {
            for (std::size_t before = 0; before <= 7; ++before) {
                for (std::size_t after = 0; after <= 3; ++after) {
                    for (std::size_t tail = 0; tail <= 2; ++tail) {
                        std::string text(lead, 'x');
                        for (std::size_t i = 0; i < before; ++i) {
                            text += "\xE4\xB8\xAD";  // 中
                        }
                        text += piece;
                        for (std::size_t i = 0; i < after; ++i) {
                            text += "\xE5\xAD\x97";  // 字
                        }
                        texts.push_back(text + std::string(tail, 'y'));
                    }
                }
            }
        }
    }
    for (const std::size_t shift : {0, 1}) {
        std::string all(3 * shift, 'z');
        for (char32_t cp = 0x800; cp < 0x10000; ++cp) {
            if (cp < 0xD800 || cp > 0xDFFF) {
                AppendUtf8(all, cp);
            }
        }
        texts.push_back(all);
    }
    Utf8ToGbkConverter converter;
    int mismatches = 0;
    for (const std::string& text : texts) {
        Utf8ToGbkConverter::Findings expectedFound;
        const std::string expected = OneByOne(text, expectedFound);
        Utf8ToGbkConverter::Findings found;
        std::string gbk(text.size(), '\0');
        gbk.resize(converter.Convert(text, gbk.data(), found));
        Utf8ToGbkConverter::Findings lineFound;
        std::string line(text.size(), '\0');
        const Utf8ToGbkConverter::Line read = converter.ConvertLine(text, line.data(), lineFound);
        line.resize(read.written);
        const bool same = gbk == expected && found.missing == expectedFound.missing &&
                          found.broken == expectedFound.broken && line == expected && read.read == text.size() &&
                          lineFound.missing == expectedFound.missing && lineFound.broken == expectedFound.broken;
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << Hex(text.substr(0, 48));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A line's conversion stops at the first CR, LF, TAB or 0x1A and converts what comes before it as a whole
// conversion of those bytes does, noting a NUL and an '@' among them, wherever they stand against the
// 16-byte steps of ASCII and the runs of three-byte forms.
TEST(Utf8Text, ALineConvertsUpToItsEndAsTheWholeOfItsBytesDoes) {
    const std::string stops[] = {"\r", "\n", "\t", "\x1A"};
    const std::string others[] = {std::string(1, '\0'), "\x01", "\x1F", "@", " ", "\xE4\xB8\xAD", "\xE2\x82\xAC"};
    const std::string base = "ab\xE4\xB8\xAD\xE6\x96\x87" "cdefghijklmnopqrstu\xE5\xAD\x97\xE2\x94\x80"
                             "vwxyz0123456789ABCDEFGHIJ\xC2\xB7" "KLMNOPQRSTUV";
    Utf8ToGbkConverter converter;
    int mismatches = 0;
    auto check = [&](const std::string& text, std::size_t stopAt) {
        Utf8ToGbkConverter::Findings found;
        std::string line(text.size(), '\0');
        const Utf8ToGbkConverter::Line read = converter.ConvertLine(text, line.data(), found);
        line.resize(read.written);
        const std::string_view before = std::string_view(text).substr(0, stopAt);
        Utf8ToGbkConverter::Findings wholeFound;
        std::string whole(before.size(), '\0');
        whole.resize(converter.Convert(before, whole.data(), wholeFound));
        const bool same = read.read == stopAt && line == whole && found.missing == wholeFound.missing &&
                          found.broken == wholeFound.broken &&
                          read.holdsNul == (before.find('\0') != std::string_view::npos) &&
                          read.holdsAt == (before.find('@') != std::string_view::npos);
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << Hex(text) << " stop " << stopAt << " read " << read.read;
        }
    };
    for (std::size_t at = 0; at <= base.size(); ++at) {
        for (const std::string& stop : stops) {
            std::string text = base;
            text.insert(at, stop);
            check(text, at);
            // Another stop further on changes nothing.
            check(text + "\n", at);
        }
        for (const std::string& other : others) {
            std::string text = base;
            text.insert(at, other);
            check(text, text.size());
            check(text + "\r\nnext", text.size());
        }
    }
    EXPECT_EQ(mismatches, 0);
}
