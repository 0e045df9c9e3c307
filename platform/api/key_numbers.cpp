/*
 * Turns UTF-8 text into GBK bytes one code point at a time, counting what cannot be encoded
 * instead of writing a substitute.
 */
#include "platform/api/key_numbers.h"

#include "platform/api/gbk_codec.h"

TypedBytes EncodeTypedText(std::string_view utf8) {
    TypedBytes typed;
    while (!utf8.empty()) {
        Utf8Char c = Utf8Decode(utf8);
        utf8.remove_prefix(c.byteCount);
        if (c.codePoint < 0x80 && c.byteCount == 1) {
            typed.bytes.push_back(static_cast<char>(c.codePoint));
            continue;
        }
        // Utf8Decode also gives U+FFFD for a broken sequence, one byte at a time, so each such
        // byte counts separately.
        std::string gbk = c.codePoint == kReplacementChar ? std::string() : EncodeGbkChar(c.codePoint);
        if (gbk.empty()) {
            ++typed.unencodable;
        } else {
            typed.bytes += gbk;
        }
    }
    return typed;
}
