#include "platform/api/gbk_codec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrailCount = kLastTrail - kFirstTrail + 1;
constexpr unsigned kPairCount = (kLastLead - kFirstLead + 1) * kTrailCount;

bool IsLeadByte(unsigned b) {
    return b >= kFirstLead && b <= kLastLead;
}
bool IsTrailByte(unsigned b) {
    return b >= kFirstTrail && b <= kLastTrail && b != 0x7F;
}

// One iconv conversion descriptor, closed with its owner. iconv_t keeps shift state, so each user has its
// own.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (Valid()) {
            iconv_close(m_cd);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` whole; false when iconv rejects any of it or the output does not fit `out`.
    bool Convert(std::string_view in, char* out, std::size_t outSize, std::size_t& written) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out;
        std::size_t outLeft = outSize;
        std::size_t r = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        written = outSize - outLeft;
        return r != static_cast<std::size_t>(-1) && inLeft == 0;
    }

private:
    iconv_t m_cd;
};

// Decodes one CP936 byte sequence that should be exactly one character; U+FFFD when it is not.
char32_t DecodeWithIconv(IconvHandle& cd, std::string_view bytes) {
    char out[16];
    std::size_t written = 0;
    if (!cd.Valid() || !cd.Convert(bytes, out, sizeof out, written) || written != 4) {
        return kReplacementChar;
    }
    auto u = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

struct DecodeTables {
    std::array<char32_t, kPairCount> pairs{};
    char32_t byte80 = kReplacementChar;
};

// (code point, GBK bytes as lead << 8 | trail, or the single byte), sorted by code point, for encoding.
using EncodeTable = std::vector<std::pair<char32_t, std::uint16_t>>;

// The code points of one lead byte's pairs, in trail order, from one conversion of the whole row; false when
// any pair of the row is not one character (the row is then decoded pair by pair). With at most two bytes a
// character, as many characters as pairs means every character took exactly one pair.
bool DecodeLeadRow(IconvHandle& cd, unsigned lead, char32_t* row) {
    char in[2 * kTrailCount];
    std::size_t length = 0;
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (trail != 0x7F) {
            in[length++] = static_cast<char>(lead);
            in[length++] = static_cast<char>(trail);
        }
    }
    char out[4 * kTrailCount + 16];
    std::size_t written = 0;
    if (!cd.Convert(std::string_view(in, length), out, sizeof out, written) || written != 2 * length) {
        return false;
    }
    std::size_t at = 0;
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (trail == 0x7F) {
            row[trail - kFirstTrail] = kReplacementChar;
            continue;
        }
        auto u = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(out[at + i])); };
        row[trail - kFirstTrail] = u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
        at += 4;
    }
    return true;
}

// Every pair is decoded once through iconv, on first use, a lead byte's row in one call where the whole row
// decodes; afterwards decoding is a table look-up.
const DecodeTables& Tables() {
    static const DecodeTables tables = [] {
        DecodeTables t;
        IconvHandle cd("UTF-32LE", "CP936");
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            char32_t* row = &t.pairs[(lead - kFirstLead) * kTrailCount];
            if (cd.Valid() && DecodeLeadRow(cd, lead, row)) {
                continue;
            }
            for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                char32_t cp = kReplacementChar;
                if (trail != 0x7F) {
                    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                    cp = DecodeWithIconv(cd, std::string_view(pair, 2));
                }
                row[trail - kFirstTrail] = cp;
            }
        }
        t.byte80 = DecodeWithIconv(cd, "\x80");
        return t;
    }();
    return tables;
}

// Made from the decoding tables on the first encoding (decoding alone never needs it).
const EncodeTable& Reverse() {
    static const EncodeTable reverse = [] {
        const DecodeTables& t = Tables();
        EncodeTable r;
        r.reserve(kPairCount + 1);
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                const char32_t cp = t.pairs[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
                if (cp != kReplacementChar) {
                    r.emplace_back(cp, static_cast<std::uint16_t>(lead << 8 | trail));
                }
            }
        }
        if (t.byte80 != kReplacementChar) {
            r.emplace_back(t.byte80, 0x80);
        }
        // Where two byte forms decode to one code point, the first (lowest) form is the one written.
        std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return r;
    }();
    return reverse;
}

}  // namespace

GbkChar DecodeGbkChar(std::string_view bytes) {
    assert(!bytes.empty());
    const unsigned b = static_cast<unsigned char>(bytes[0]);
    if (b < 0x80) {
        return {static_cast<char32_t>(b), 1};
    }
    const DecodeTables& t = Tables();
    if (b == 0x80) {
        return {t.byte80, 1};
    }
    if (IsLeadByte(b) && bytes.size() >= 2) {
        const unsigned trail = static_cast<unsigned char>(bytes[1]);
        if (IsTrailByte(trail)) {
            return {t.pairs[(b - kFirstLead) * kTrailCount + (trail - kFirstTrail)], 2};
        }
    }
    return {kReplacementChar, 1};
}

std::u32string GbkToUtf32(std::string_view gbk) {
    std::u32string out;
    out.reserve(gbk.size());
    while (!gbk.empty()) {
        const GbkChar c = DecodeGbkChar(gbk);
        out.push_back(c.codePoint);
        gbk.remove_prefix(c.byteCount);
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    while (!gbk.empty()) {
        const GbkChar c = DecodeGbkChar(gbk);
        AppendUtf8(out, c.codePoint);
        gbk.remove_prefix(c.byteCount);
    }
    return out;
}

// In document text every byte of 0x80 or above opens a two-byte unit with the byte after it, so the single
// byte 0x80 that code page 936 gives the euro sign would join whatever follows it ("€5" would read as a
// print-control code, which pasting then removes with the 5): a character whose form is one such byte has no
// form here, and becomes the default character like any other.
std::string EncodeGbkChar(char32_t codePoint) {
    if (codePoint < 0x80) {
        return std::string(1, static_cast<char>(codePoint));
    }
    if (codePoint == kReplacementChar || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {};
    }
    const EncodeTable& reverse = Reverse();
    auto it = std::lower_bound(reverse.begin(), reverse.end(), codePoint,
                               [](const auto& entry, char32_t cp) { return entry.first < cp; });
    if (it != reverse.end() && it->first == codePoint) {
        if (it->second < 0x100) {
            return {};  // the euro sign's single byte, see below
        }
        return {static_cast<char>(it->second >> 8), static_cast<char>(it->second & 0xFF)};
    }
    // iconv also encodes some code points that no byte pair decodes to (compatibility forms).
    IconvHandle cd("CP936", "UTF-32LE");
    const char in[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>((codePoint >> 8) & 0xFF),
                        static_cast<char>((codePoint >> 16) & 0xFF), static_cast<char>(codePoint >> 24)};
    char out[8];
    std::size_t written = 0;
    if (cd.Valid() && cd.Convert(std::string_view(in, 4), out, sizeof out, written) &&
        (written == 2 || (written == 1 && static_cast<unsigned char>(out[0]) < 0x80))) {
        return std::string(out, written);
    }
    return {};
}

std::string Utf32ToGbk(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t cp : text) {
        std::string bytes = EncodeGbkChar(cp);
        if (bytes.empty()) {
            out.push_back(kGbkDefaultChar);
        } else {
            out += bytes;
        }
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::u32string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Char c = Utf8Decode(utf8);
        text.push_back(c.codePoint);
        utf8.remove_prefix(c.byteCount);
    }
    return Utf32ToGbk(text);
}

bool Utf8ToGbkExact(std::string_view utf8, std::string& gbk) {
    gbk = Utf8ToGbk(utf8);
    return GbkToUtf8(gbk) == utf8;
}

Utf8Char Utf8Decode(std::string_view utf8) {
    assert(!utf8.empty());
    const unsigned b0 = static_cast<unsigned char>(utf8[0]);
    if (b0 < 0x80) {
        return {static_cast<char32_t>(b0), 1};
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return {kReplacementChar, 1};
    }
    if (utf8.size() < static_cast<std::size_t>(length)) {
        return {kReplacementChar, 1};
    }
    for (int i = 1; i < length; ++i) {
        const unsigned b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80) {
            return {kReplacementChar, 1};
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {kReplacementChar, 1};
    }
    return {cp, static_cast<std::uint8_t>(length)};
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacementChar;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
