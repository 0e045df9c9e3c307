#include "platform/api/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/api/ascii_run.h"
#include "platform/api/gbk_codec.h"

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

bool IsMultiByteUtf8(std::string_view bytes) {
    bool multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            p += AsciiRunLength(p, end);
            continue;
        }
        // The three-byte form of nearly every Chinese character first.
        if ((p[0] & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
            (p[0] & 0x0F) != 0 && (p[0] != 0xED || p[1] < 0xA0)) {
            multiByte = true;
            p += 3;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeSequence(p, end, codePoint);
        if (length == 0) {
            return false;
        }
        multiByte = true;
        p += length;
    }
    return multiByte;
}

bool IsUtf8PlainText(std::string_view bytes) {
    return IsMultiByteUtf8(bytes) && bytes.find('\x1A') == std::string_view::npos;
}

Utf8ToGbkConverter::Utf8ToGbkConverter() : m_forms(GbkRoundTrip().exactPair.data()) {}

std::size_t Utf8ToGbkConverter::Append(std::string_view utf8, std::string& gbk) {
    const std::uint16_t* const forms = m_forms;
    std::size_t missing = 0;
    const std::size_t before = gbk.size();
    gbk.resize(before + utf8.size());  // no character's GBK form is longer than its UTF-8 one
    char* out = gbk.data() + before;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            const std::size_t run = CopyAsciiRun(p, end, out);
            p += run;
            out += run;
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
        p += length == 0 ? 1 : length;
        const std::uint16_t form = length != 0 && codePoint < 0x10000 ? forms[codePoint] : 0;
        if (form == 0) {
            *out++ = kGbkDefaultChar;
            ++missing;
        } else {
            out[0] = static_cast<char>(form >> 8);
            out[1] = static_cast<char>(form & 0xFF);
            out += 2;
        }
    }
    gbk.resize(static_cast<std::size_t>(out - gbk.data()));
    return missing;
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
