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

// Length of the valid multi-byte sequence at the start of bytes (whose first byte is 0x80 or above), or 0.
std::size_t SequenceLength(std::string_view bytes) {
    const Utf8Char c = Utf8Decode(bytes);
    if (c.byteCount < 2) {
        return 0;  // a lone continuation byte, a broken or overlong sequence, a surrogate
    }
    return c.byteCount;
}

}  // namespace

bool IsMultiByteUtf8(std::string_view bytes) {
    bool multiByte = false;
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & kHighBits) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(bytes.substr(i));
        if (length == 0) {
            return false;
        }
        multiByte = true;
        i += length;
    }
    return multiByte;
}

bool IsUtf8PlainText(std::string_view bytes) {
    return IsMultiByteUtf8(bytes) && bytes.find('\x1A') == std::string_view::npos;
}

Utf8ToGbkConverter::Utf8ToGbkConverter() : m_forms(0x10000, kNotLookedUp) {}

std::size_t Utf8ToGbkConverter::Append(std::string_view utf8, std::string& gbk) {
    std::size_t missing = 0;
    gbk.reserve(gbk.size() + utf8.size());
    while (!utf8.empty()) {
        const auto b = static_cast<unsigned char>(utf8[0]);
        if (b < 0x80) {
            gbk.push_back(static_cast<char>(b));
            utf8.remove_prefix(1);
            continue;
        }
        const Utf8Char c = Utf8Decode(utf8);
        utf8.remove_prefix(c.byteCount);
        std::uint16_t form = kNoForm;
        if (c.byteCount >= 2 && c.codePoint < 0x10000) {
            form = m_forms[c.codePoint];
            if (form == kNotLookedUp) {
                const std::string bytes = ExactGbkForm(c.codePoint);
                form = bytes.size() == 2 ? static_cast<std::uint16_t>(
                                               static_cast<unsigned char>(bytes[0]) << 8 |
                                               static_cast<unsigned char>(bytes[1]))
                                         : kNoForm;
                m_forms[c.codePoint] = form;
            }
        }
        if (form == kNoForm) {
            gbk.push_back(kGbkDefaultChar);
            ++missing;
        } else {
            gbk.push_back(static_cast<char>(form >> 8));
            gbk.push_back(static_cast<char>(form & 0xFF));
        }
    }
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
