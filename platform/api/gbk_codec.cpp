#include "platform/api/gbk_codec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <memory>

#include "platform/api/ascii_run.h"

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

// The UTF-8 bytes of a code point of the basic plane, packed as GbkRoundTripTables::pairUtf8 holds them.
std::uint32_t PackedUtf8(char32_t cp) {
    if (cp < 0x80) {
        return cp | std::uint32_t{1} << 24;
    }
    if (cp < 0x800) {
        return (0xC0 | cp >> 6) | (0x80 | (cp & 0x3F)) << 8 | std::uint32_t{2} << 24;
    }
    return (0xE0 | cp >> 12) | (0x80 | ((cp >> 6) & 0x3F)) << 8 | (0x80 | (cp & 0x3F)) << 16 |
           std::uint32_t{3} << 24;
}

// Made from the decoding tables: where two byte forms decode to one code point, the first (lowest) form is
// the one written, and the single byte 0x80 is no form (see EncodeGbkChar).
const GbkRoundTripTables& MakeRoundTrip() {
    static const std::unique_ptr<const GbkRoundTripTables> tables = [] {
        const DecodeTables& t = Tables();
        auto r = std::make_unique<GbkRoundTripTables>();
        // The first pair of each code point beyond the basic plane (none in the code page as iconv has it).
        std::map<char32_t, std::uint16_t> beyond;
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                const char32_t cp = t.pairs[GbkPairIndex(lead, trail)];
                if (cp == kReplacementChar) {
                    continue;
                }
                const auto pair = static_cast<std::uint16_t>(lead << 8 | trail);
                if (cp >= 0x80 && cp < 0x10000 && r->exactPair[cp] == 0) {
                    r->exactPair[cp] = pair;
                } else if (cp >= 0x10000) {
                    beyond.emplace(cp, pair);
                }
            }
        }
        for (char32_t cp = 0x800; cp < 0x10000; ++cp) {
            const std::uint16_t pair = cp >= 0xD800 && cp <= 0xDFFF ? 0 : r->exactPair[cp];
            r->threeByteForm[cp] = static_cast<std::uint16_t>(pair >> 8 | (pair & 0xFF) << 8);
        }
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                const std::size_t index = GbkPairIndex(lead, trail);
                const char32_t cp = trail == 0x7F ? kReplacementChar : t.pairs[index];
                const auto pair = static_cast<std::uint16_t>(lead << 8 | trail);
                std::uint32_t packed = cp < 0x10000 ? PackedUtf8(cp) : 0;
                const bool exact = cp != kReplacementChar &&
                                   (cp < 0x10000 ? r->exactPair[cp] == pair : beyond.at(cp) == pair);
                r->pairUtf8[index] = packed | (exact ? kExactPairBit : 0);
            }
        }
        return r;
    }();
    return *tables;
}

// The GBK form that EncodeGbkChar gives a code point of the basic plane without an exact pair, from iconv,
// which encodes some code points that no byte form decodes to: 0 none, below 0x80 that byte, else a pair
// (lead << 8 | trail), kAskIconv a form of another shape, which iconv gives each time.
constexpr std::uint16_t kAskIconv = 0xFFFF;

// The form iconv gives one code point, as EncodeGbkChar takes it: two bytes, or one below 0x80; empty
// otherwise.
std::string IconvGbkForm(IconvHandle& cd, char32_t codePoint) {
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

IconvHandle& EncodingHandle() {
    thread_local IconvHandle cd("CP936", "UTF-32LE");
    return cd;
}

const std::array<std::uint16_t, 0x10000>& OtherForms() {
    static const std::unique_ptr<const std::array<std::uint16_t, 0x10000>> forms = [] {
        const GbkRoundTripTables& exact = MakeRoundTrip();
        const char32_t byte80 = Tables().byte80;
        auto f = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        IconvHandle cd("CP936", "UTF-32LE");
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (exact.exactPair[cp] != 0 || cp == kReplacementChar || cp == byte80 ||
                (cp >= 0xD800 && cp <= 0xDFFF)) {
                continue;
            }
            const std::string bytes = IconvGbkForm(cd, cp);
            const auto b0 = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
            if (bytes.size() == 1 && b0 != 0) {
                (*f)[cp] = static_cast<std::uint16_t>(b0);
            } else if (bytes.size() == 2 && b0 >= 0x80 && b0 != 0xFF) {
                (*f)[cp] = static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(bytes[1]));
            } else if (!bytes.empty()) {
                (*f)[cp] = kAskIconv;
            }
        }
        return f;
    }();
    return *forms;
}

// Writes the bytes EncodeGbkChar gives for a code point of 0x80 or above to out (room for two) and returns
// how many (0: no form).
std::size_t EncodeInto(char32_t codePoint, char* out) {
    if (codePoint == kReplacementChar || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    std::uint16_t form = 0;
    if (codePoint < 0x10000) {
        form = MakeRoundTrip().exactPair[codePoint];
        if (form == 0) {
            form = OtherForms()[codePoint];
        }
    } else {
        form = kAskIconv;
    }
    if (form == kAskIconv) {
        const std::string bytes = IconvGbkForm(EncodingHandle(), codePoint);
        bytes.copy(out, bytes.size());
        return bytes.size();
    }
    if (form == 0) {
        return 0;
    }
    if (form < 0x100) {
        out[0] = static_cast<char>(form);
        return 1;
    }
    out[0] = static_cast<char>(form >> 8);
    out[1] = static_cast<char>(form & 0xFF);
    return 2;
}

// Writes the UTF-8 form of the GBK bytes from p up to stop to out as GbkToUtf8 gives it, a pair that begins
// before stop taking its trail byte from behind it (up to end), and moves p behind what it took. out must
// have room for three times the bytes up to stop and four more. Returns the end of what was written.
char* DecodeInto(const unsigned char*& p, const unsigned char* stop, const unsigned char* end, char* out) {
    const GbkRoundTripTables& r = MakeRoundTrip();
    while (p < stop) {
        if (*p < 0x80) {
            const std::size_t run = CopyAsciiRun(p, stop, out);
            p += run;
            out += run;
            continue;
        }
        std::uint32_t packed = 0;
        char32_t cp = kReplacementChar;
        if (IsLeadByte(*p) && end - p >= 2 && IsTrailByte(p[1])) {
            packed = r.pairUtf8[GbkPairIndex(p[0], p[1])];
            cp = (packed & 0x0F000000) == 0 ? Tables().pairs[GbkPairIndex(p[0], p[1])] : 0;
            p += 2;
        } else {
            cp = *p == 0x80 ? Tables().byte80 : kReplacementChar;
            packed = cp < 0x10000 ? PackedUtf8(cp) : 0;
            p += 1;
        }
        const std::uint32_t count = packed >> 24 & 0x0F;
        if (count == 0) {
            std::string bytes;
            AppendUtf8(bytes, cp);
            out = std::copy(bytes.begin(), bytes.end(), out);
            continue;
        }
        out[0] = static_cast<char>(packed & 0xFF);
        out[1] = static_cast<char>(packed >> 8 & 0xFF);
        out[2] = static_cast<char>(packed >> 16 & 0xFF);
        out += count;
    }
    return out;
}

}  // namespace

const GbkRoundTripTables& GbkRoundTrip() {
    return MakeRoundTrip();
}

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
    // In slices, so that the room for the longest form (three bytes for each byte that does not decode) is
    // never taken for the whole of a long text.
    constexpr std::size_t kSlice = std::size_t{1} << 16;
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const unsigned char* const end = p + gbk.size();
    while (p < end) {
        const unsigned char* const stop = p + std::min<std::size_t>(kSlice, static_cast<std::size_t>(end - p));
        const std::size_t at = out.size();
        out.resize(at + 3 * static_cast<std::size_t>(stop - p) + 4);
        const char* const written = DecodeInto(p, stop, end, out.data() + at);
        out.resize(static_cast<std::size_t>(written - out.data()));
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
    char out[2];
    return std::string(out, EncodeInto(codePoint, out));
}

std::string Utf32ToGbk(std::u32string_view text) {
    std::string out(2 * text.size(), '\0');
    char* at = out.data();
    for (char32_t cp : text) {
        if (cp < 0x80) {
            *at++ = static_cast<char>(cp);
            continue;
        }
        const std::size_t count = EncodeInto(cp, at);
        if (count == 0) {
            *at++ = kGbkDefaultChar;
        }
        at += count;
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

namespace {

// Utf8ToGbk into gbk; returns whether every character's form decodes back to it.
bool EncodeUtf8(std::string_view utf8, std::string& gbk) {
    // No character's form is longer than its UTF-8 bytes: one or two bytes for two to four.
    gbk.assign(utf8.size(), '\0');
    char* out = gbk.data();
    const GbkRoundTripTables& r = MakeRoundTrip();
    bool exact = true;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            const std::size_t run = CopyAsciiRun(p, end, out);
            p += run;
            out += run;
            continue;
        }
        const Utf8Char c =
            Utf8Decode(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
        p += c.byteCount;
        if (c.codePoint < 0x10000 && c.codePoint >= 0x80 && r.exactPair[c.codePoint] != 0) {
            const std::uint16_t pair = r.exactPair[c.codePoint];
            out[0] = static_cast<char>(pair >> 8);
            out[1] = static_cast<char>(pair & 0xFF);
            out += 2;
            continue;
        }
        const std::size_t count = c.byteCount == 1 ? 0 : EncodeInto(c.codePoint, out);
        if (count == 0) {
            *out++ = kGbkDefaultChar;
            exact = false;
            continue;
        }
        const GbkChar back = DecodeGbkChar(std::string_view(out, count));
        exact = exact && back.codePoint == c.codePoint && back.byteCount == count;
        out += count;
    }
    gbk.resize(static_cast<std::size_t>(out - gbk.data()));
    return exact;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    std::string gbk;
    EncodeUtf8(utf8, gbk);
    return gbk;
}

bool Utf8ToGbkExact(std::string_view utf8, std::string& gbk) {
    return EncodeUtf8(utf8, gbk);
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
