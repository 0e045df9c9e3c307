// GBK (code page 936) to Unicode and back, for the places where document bytes meet the screen, the
// clipboard, dialogs and file names. Decoding goes character by character through glibc iconv "CP936", so one
// broken pair never swallows its neighbours: a pair that does not decode becomes U+FFFD and still counts as
// one character of two bytes, which keeps the character positions of the document bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The character shown for bytes that do not decode.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

// The byte written for a character that has no GBK form.
inline constexpr char kGbkDefaultChar = '?';

// One decoded character: its code point and how many bytes of the input it took (1 or 2).
struct GbkChar {
    char32_t codePoint = 0;
    std::uint8_t byteCount = 0;
};

// Decodes the character at the start of `bytes` (which must not be empty):
// - 0x00..0x7F are ASCII, one byte;
// - a lead byte 0x81..0xFE followed by a trail byte 0x40..0x7E or 0x80..0xFE is one character of two bytes,
//   U+FFFD when iconv does not decode the pair;
// - a lead byte without such a trail byte (at the end, before a byte outside the trail range) is U+FFFD of
// one
//   byte, and the next byte is decoded on its own;
// - the single bytes 0x80 (the euro sign in CP936) and 0xFF (U+FFFD) as iconv has them.
GbkChar DecodeGbkChar(std::string_view bytes);

// Decodes a whole byte string character by character, as DecodeGbkChar.
std::u32string GbkToUtf32(std::string_view gbk);
std::string GbkToUtf8(std::string_view gbk);

// The GBK bytes of one code point: one byte below 0x80 or two bytes; empty when CP936 has no such form for it
// (the euro sign, whose CP936 form is the single byte 0x80, has none).
std::string EncodeGbkChar(char32_t codePoint);

// Encodes character by character; a code point without a GBK form, and a broken UTF-8 sequence, become
// kGbkDefaultChar. Never fails.
std::string Utf32ToGbk(std::u32string_view text);
std::string Utf8ToGbk(std::string_view utf8);
// The GBK form of a UTF-8 text that has one exactly (every character encodes and decodes back to itself);
// false, with what Utf8ToGbk gives in `gbk`, when one does not.
bool Utf8ToGbkExact(std::string_view utf8, std::string& gbk);

// UTF-8 helpers used by the codec and its callers. Utf8Decode reads one code point at the start of `utf8`
// (not empty) and reports the bytes it took; a broken or overlong sequence reads as U+FFFD of one byte.
struct Utf8Char {
    char32_t codePoint = 0;
    std::uint8_t byteCount = 0;
};
Utf8Char Utf8Decode(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codePoint);

// The pairs of a lead byte 0x81..0xFE and a trail byte 0x40..0xFE (0x7F among them, which is no trail byte),
// numbered lead by lead.
inline constexpr unsigned kGbkTrailCount = 0xFE - 0x40 + 1;
inline constexpr std::size_t kGbkPairCount = (0xFE - 0x81 + 1) * kGbkTrailCount;
constexpr std::size_t GbkPairIndex(unsigned lead, unsigned trail) {
    return (lead - 0x81) * kGbkTrailCount + (trail - 0x40);
}

// The tables that whole texts are converted by, both ways, made from iconv once per process when first asked
// for (from any thread). A character converts exactly when its GBK form decodes back to it; every other
// character is one that a round trip would change.
struct GbkRoundTripTables {
    // Per code point of the basic plane from 0x80 on: the pair (lead << 8 | trail) that EncodeGbkChar gives
    // for it when that pair decodes back to it, else 0.
    std::array<std::uint16_t, 0x10000> exactPair{};
    // Per code point of the basic plane from U+0800 on: the bytes of its exact pair in text order (the lead
    // byte in the lowest byte), else 0; 0 below U+0800, whose three-byte forms are overlong. What runs of
    // three-byte forms are converted by, two characters at a time, with no check of their own.
    std::array<std::uint16_t, 0x10000> threeByteForm{};
    // Per pair (GbkPairIndex): the UTF-8 bytes of what DecodeGbkChar gives for it, the first in the lowest
    // byte, their count in bits 24-27 (0 beyond the basic plane, whose four bytes do not fit: then decode
    // the pair), and kExactPairBit when the pair is the form EncodeGbkChar gives for its character.
    std::array<std::uint32_t, kGbkPairCount> pairUtf8{};
};
inline constexpr std::uint32_t kExactPairBit = std::uint32_t{1} << 31;
const GbkRoundTripTables& GbkRoundTrip();
