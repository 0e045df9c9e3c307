#include "platform/api/utf8_text.h"

#include <cstdint>
#include <cstring>

#include "platform/api/gbk_codec.h"

namespace {

constexpr std::uint16_t kNotLookedUp = 0;
constexpr std::uint16_t kNoForm = 0xFFFF;  // no pair ends in 0xFF
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The GBK form of a code point that converts back to it exactly, or an empty string.
std::string ExactGbkForm(char32_t codePoint) {
    std::string bytes = EncodeGbkChar(codePoint);
    if (bytes.empty()) {
        return bytes;
    }
    const GbkChar back = DecodeGbkChar(bytes);
    if (back.codePoint != codePoint || back.byteCount != bytes.size()) {
        bytes.clear();
    }
    return bytes;
}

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
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            if ((word & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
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

Utf8ToGbkConverter::Utf8ToGbkConverter() : m_forms(0x10000, kNotLookedUp) {}

std::size_t Utf8ToGbkConverter::Append(std::string_view utf8, std::string& gbk) {
    std::size_t missing = 0;
    const std::size_t before = gbk.size();
    gbk.resize(before + utf8.size());  // no character's GBK form is longer than its UTF-8 one
    char* out = gbk.data() + before;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            *out++ = static_cast<char>(*p++);
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeSequence(p, end, codePoint);
        p += length == 0 ? 1 : length;
        std::uint16_t form = kNoForm;
        if (length != 0 && codePoint < 0x10000) {
            form = m_forms[codePoint];
            if (form == kNotLookedUp) {
                const std::string bytes = ExactGbkForm(codePoint);
                form = bytes.size() == 2 ? static_cast<std::uint16_t>(
                                               static_cast<unsigned char>(bytes[0]) << 8 |
                                               static_cast<unsigned char>(bytes[1]))
                                         : kNoForm;
                m_forms[codePoint] = form;
            }
        }
        if (form == kNoForm) {
            *out++ = kGbkDefaultChar;
            ++missing;
        } else {
            *out++ = static_cast<char>(form >> 8);
            *out++ = static_cast<char>(form & 0xFF);
        }
    }
    gbk.resize(static_cast<std::size_t>(out - gbk.data()));
    return missing;
}

bool GbkToUtf8Exact(std::string_view gbk, std::string& utf8, std::size_t& at) {
    utf8.clear();
    utf8.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t i = 0; i < gbk.size();) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            utf8.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const GbkChar c = DecodeGbkChar(gbk.substr(i));
        if (c.byteCount != 2 || c.codePoint == kReplacementChar ||
            ExactGbkForm(c.codePoint) != gbk.substr(i, 2)) {
            at = i;
            return false;
        }
        AppendUtf8(utf8, c.codePoint);
        i += 2;
    }
    return true;
}
