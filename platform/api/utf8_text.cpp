#include "platform/api/utf8_text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/api/ascii_run.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/processor_count.h"

namespace {

// The valid multi-byte sequence at p (whose first byte is 0x80 or above, before end): its length, or 0 for a
// lone continuation byte, a broken or overlong sequence or a surrogate. The two- and three-byte forms, which
// are nearly all of a text, are decoded here; the rest as Utf8Decode decodes them.
[[gnu::always_inline]] inline std::size_t DecodeSequence(const unsigned char* p, const unsigned char* end,
                                                        char32_t& codePoint) {
    const unsigned b = p[0];
    if ((b & 0xE0) == 0xC0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        codePoint = (b & 0x1F) << 6 | (p[1] & 0x3F);
        return codePoint >= 0x80 ? 2 : 0;
    }
    if ((b & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
        codePoint = (b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF) ? 3 : 0;
    }
    const Utf8Char c = Utf8Decode(std::string_view(reinterpret_cast<const char*>(p),
                                                   static_cast<std::size_t>(end - p)));
    codePoint = c.codePoint;
    return c.byteCount >= 2 ? c.byteCount : 0;
}

}  // namespace

namespace {

// What a pass over some bytes found: whether they are valid UTF-8, and whether they hold a multi-byte
// sequence and the byte 0x1A.
struct Utf8Scan {
    bool valid = true;
    bool multiByte = false;
    bool endMark = false;
};

Utf8Scan ScanUtf8(const unsigned char* p, const unsigned char* const end, bool findEndMark) {
    Utf8Scan scan;
    if (findEndMark) {
        scan.endMark = std::memchr(p, 0x1A, static_cast<std::size_t>(end - p)) != nullptr;
    }
    while (p < end) {
        if (*p < 0x80) {
            p += AsciiRunLength(p, end);
            continue;
        }
        // The three-byte form of nearly every Chinese character first.
        if ((p[0] & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
            (p[0] & 0x0F) != 0 && (p[0] != 0xED || p[1] < 0xA0)) {
            scan.multiByte = true;
            p += 3;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeSequence(p, end, codePoint);
        if (length == 0) {
            scan.valid = false;
            return scan;
        }
        scan.multiByte = true;
        p += length;
    }
    return scan;
}

// A text of many megabytes is scanned in parts on several threads, after its first part alone (where text
// in GBK fails). Every part but the first starts at a byte that begins a sequence (below 0x80 or 0xC0 and
// above), so that the bytes are valid exactly when every part is; a part would start behind four
// continuation bytes in a row only in bytes that are not valid anyway.
constexpr std::size_t kFirstPart = std::size_t{1} << 16;
constexpr std::size_t kPartBytes = std::size_t{4} << 20;

Utf8Scan ScanText(std::string_view bytes, bool findEndMark) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = begin + bytes.size();
    if (bytes.size() < 2 * kPartBytes) {
        return ScanUtf8(begin, end, findEndMark);
    }
    auto startOfSequence = [&](const unsigned char* at) {
        for (int i = 0; i < 4 && at < end && (*at & 0xC0) == 0x80; ++i) {
            ++at;
        }
        return at;
    };
    const unsigned char* const firstEnd = startOfSequence(begin + kFirstPart);
    Utf8Scan first = ScanUtf8(begin, firstEnd, findEndMark);
    if (!first.valid || first.endMark) {
        return first;
    }
    std::vector<const unsigned char*> cuts{firstEnd};
    while (end - cuts.back() > static_cast<std::ptrdiff_t>(kPartBytes)) {
        cuts.push_back(startOfSequence(cuts.back() + kPartBytes));
    }
    cuts.push_back(end);
    const std::size_t parts = cuts.size() - 1;
    std::vector<Utf8Scan> scans(parts);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto run = [&] {
        for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < parts;) {
            scans[i] = ScanUtf8(cuts[i], cuts[i + 1], findEndMark);
            if (!scans[i].valid || scans[i].endMark) {
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };
    {
        std::vector<std::jthread> pool;
        const auto threads = static_cast<std::size_t>(std::max(UsableProcessorCount(), 1));
        for (std::size_t i = 1; i < std::min(threads, parts); ++i) {
            pool.emplace_back(run);
        }
        run();
    }
    for (const Utf8Scan& scan : scans) {
        // A part left alone lies behind one that decided the answer.
        first.valid = first.valid && scan.valid;
        first.multiByte = first.multiByte || scan.multiByte;
        first.endMark = first.endMark || scan.endMark;
    }
    return first;
}

}  // namespace

Utf8PartFindings ScanUtf8Part(std::string_view bytes) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const Utf8Scan scan = ScanUtf8(begin, begin + bytes.size(), false);
    Utf8PartFindings findings{scan.valid, scan.multiByte, false};
    findings.endMark = scan.valid && bytes.find('\x1A') != std::string_view::npos;
    return findings;
}

bool IsMultiByteUtf8(std::string_view bytes) {
    const Utf8Scan scan = ScanText(bytes, false);
    return scan.valid && scan.multiByte;
}

bool IsUtf8PlainText(std::string_view bytes) {
    const Utf8Scan scan = ScanText(bytes, true);
    return scan.valid && scan.multiByte && !scan.endMark;
}

namespace {

// The three-byte forms with exact pairs that follow each other at p (whose first byte is 0x80 or above): two
// at a time while eight bytes are left to look at, then the one at the run's end. p and out are moved past
// what was converted.
[[gnu::always_inline]] inline void ConvertThreeByteRun(const unsigned char*& p, const unsigned char* end,
                                                        char*& out, const std::uint16_t* forms) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            if ((word & 0xC0C0F0C0C0F0ULL) != 0x8080E08080E0ULL) {
                break;
            }
            const auto first =
                static_cast<unsigned>((word & 0x0F) << 12 | (word >> 2 & 0xFC0) | (word >> 16 & 0x3F));
            const auto second =
                static_cast<unsigned>((word >> 12 & 0xF000) | (word >> 26 & 0xFC0) | (word >> 40 & 0x3F));
            const std::uint16_t one = forms[first];
            const std::uint16_t two = forms[second];
            // An overlong form (below U+0800), a surrogate and a character without an exact pair have 0.
            if (one == 0 || two == 0) {
                break;
            }
            const std::uint32_t pairs = one | std::uint32_t{two} << 16;
            std::memcpy(out, &pairs, 4);
            p += 6;
            out += 4;
        }
        // The last of a run by the same table.
        if (end - p >= 3 && (p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            const std::uint16_t form = forms[(p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu)];
            if (form != 0) {
                std::memcpy(out, &form, 2);
                p += 3;
                out += 2;
            }
        }
    }
}

// The bytes of a word that end a run of ASCII in a line (Utf8ToGbkConverter::ConvertLine): those of 0x80 and
// above, those below 0x20 and '@', as high bits (exact for the lowest, which is the one taken).
inline std::uint64_t LineStops(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t atSigns = word ^ (kOnes * '@');
    return (word | ((word - kOnes * 0x20) & ~word) | ((atSigns - kOnes) & ~atSigns)) & ascii_run::kHighBits;
}

// The run of ASCII at p that Convert copies (CopyAsciiRun), or with kLine one that also ends at a byte below
// 0x20 or an '@', 16 bytes at a time; the same room is written.
template <bool kLine>
[[gnu::always_inline]] inline std::size_t AsciiRun(const unsigned char* p, const unsigned char* end, char* out) {
    if constexpr (!kLine) {
        return CopyAsciiRun(p, end, out);
    } else {
        const unsigned char* const in = p;
        // (The lowest byte of a word is its first one only in little-endian order.)
        if constexpr (std::endian::native == std::endian::little) {
            while (end - p >= 16) {
                std::uint64_t words[2];
                std::memcpy(words, p, 16);
                std::memcpy(out + (p - in), words, 16);
                if (const std::uint64_t stops = LineStops(words[0]); stops != 0) {
                    return static_cast<std::size_t>(p - in) + ascii_run::FirstHigh(stops);
                }
                if (const std::uint64_t stops = LineStops(words[1]); stops != 0) {
                    return static_cast<std::size_t>(p - in) + 8 + ascii_run::FirstHigh(stops);
                }
                p += 16;
            }
        }
        while (p < end && *p >= 0x20 && *p < 0x80 && *p != '@') {
            out[p - in] = static_cast<char>(*p);
            ++p;
        }
        return static_cast<std::size_t>(p - in);
    }
}

// The conversion of Utf8ToGbkConverter::Convert, and with kLine of ConvertLine (line not null then).
template <bool kLine>
std::size_t ConvertUtf8(const unsigned char* p, const unsigned char* const end, char* const begin,
                        const std::uint16_t* const forms, const std::uint16_t* const threeByteForms,
                        Utf8ToGbkConverter::Findings& findings, Utf8ToGbkConverter::Line* line) {
    const unsigned char* const first = p;
    std::size_t missing = 0;
    std::size_t broken = 0;
    char* out = begin;
    while (p < end) {
        if (*p < 0x80) {
            const std::size_t run = AsciiRun<kLine>(p, end, out);
            p += run;
            out += run;
            if constexpr (kLine) {
                if (p == end) {
                    break;
                }
                const unsigned char byte = *p;
                if (byte < 0x20) {
                    if (byte == '\r' || byte == '\n' || byte == '\t' || byte == 0x1A) {
                        break;
                    }
                    line->holdsNul = line->holdsNul || byte == 0;
                    *out++ = static_cast<char>(byte);
                    ++p;
                    continue;
                }
                if (byte == '@') {
                    line->holdsAt = true;
                    *out++ = '@';
                    ++p;
                    continue;
                }
            }
            continue;
        }
        ConvertThreeByteRun(p, end, out, threeByteForms);
        if (p == end || *p < 0x80) {
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = 0;
        // The three-byte form of nearly every Chinese character first.
        if ((p[0] & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            codePoint = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            length = codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF) ? 3 : 0;
        } else {
            length = DecodeSequence(p, end, codePoint);
        }
        if (length == 0) {
            ++p;
            *out++ = kGbkDefaultChar;
            ++broken;
            continue;
        }
        p += length;
        const std::uint16_t form = codePoint < 0x10000 ? forms[codePoint] : 0;
        if (form == 0) {
            *out++ = kGbkDefaultChar;
            ++missing;
        } else {
            out[0] = static_cast<char>(form >> 8);
            out[1] = static_cast<char>(form & 0xFF);
            out += 2;
        }
    }
    findings.missing += missing;
    findings.broken += broken;
    if constexpr (kLine) {
        line->read = static_cast<std::size_t>(p - first);
    }
    return static_cast<std::size_t>(out - begin);
}

}  // namespace

Utf8ToGbkConverter::Utf8ToGbkConverter()
    : m_forms(GbkRoundTrip().exactPair.data()), m_threeByteForms(GbkRoundTrip().threeByteForm.data()) {}

std::size_t Utf8ToGbkConverter::Append(std::string_view utf8, std::string& gbk) {
    const std::size_t before = gbk.size();
    gbk.resize(before + utf8.size());
    Findings findings;
    gbk.resize(before + Convert(utf8, gbk.data() + before, findings));
    return findings.missing + findings.broken;
}

std::size_t Utf8ToGbkConverter::Convert(std::string_view utf8, char* const out, Findings& findings) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    return ConvertUtf8<false>(p, p + utf8.size(), out, m_forms, m_threeByteForms, findings, nullptr);
}

Utf8ToGbkConverter::Line Utf8ToGbkConverter::ConvertLine(std::string_view utf8, char* const out,
                                                        Findings& findings) {
    Line line;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    line.written = ConvertUtf8<true>(p, p + utf8.size(), out, m_forms, m_threeByteForms, findings, &line);
    return line;
}

bool GbkToUtf8Exact(std::string_view gbk, std::string& utf8, std::size_t& at) {
    const GbkRoundTripTables& tables = GbkRoundTrip();
    // At most two bytes for each: an exact pair gives at most four (three in the basic plane).
    utf8.resize(2 * gbk.size() + 4);
    char* const begin = utf8.data();
    char* out = begin;
    const auto* const first = reinterpret_cast<const unsigned char*>(gbk.data());
    const auto* p = first;
    const unsigned char* const end = p + gbk.size();
    bool exact = true;
    while (p < end) {
        if (*p < 0x80) {
            const std::size_t run = CopyAsciiRun(p, end, out);
            p += run;
            out += run;
            continue;
        }
        const unsigned trail = end - p >= 2 ? p[1] : 0;
        if (p[0] == 0x80 || p[0] == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            exact = false;
            break;
        }
        const std::uint32_t packed = tables.pairUtf8[GbkPairIndex(p[0], trail)];
        if ((packed & kExactPairBit) == 0) {
            exact = false;
            break;
        }
        const std::uint32_t count = packed >> 24 & 0x0F;
        if (count == 0) {
            std::string bytes;
            AppendUtf8(bytes, DecodeGbkChar(std::string_view(reinterpret_cast<const char*>(p), 2)).codePoint);
            out = std::copy(bytes.begin(), bytes.end(), out);
        } else {
            out[0] = static_cast<char>(packed & 0xFF);
            out[1] = static_cast<char>(packed >> 8 & 0xFF);
            out[2] = static_cast<char>(packed >> 16 & 0xFF);
            out += count;
        }
        p += 2;
    }
    utf8.resize(static_cast<std::size_t>(out - begin));
    if (!exact) {
        at = static_cast<std::size_t>(p - first);
    }
    return exact;
}
