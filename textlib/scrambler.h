#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The document-password scrambler of the older protected text forms: a running-key scrambler for lines, the
// key derived from a password text, and the unpacker of packed scrambled records.
//
// The constants below are this system's own. Files of the protected forms can only be read with the values
// used when they were written, so files from other writers with other values do not read.

// Step by which ScrambleLine's one-byte key advances before each byte it changes.
inline constexpr std::uint8_t kScrambleLineKeyStep = 0x3B;
// Step by which UnpackScrambledRecord's key advances after each byte (plain record) or item (compressed).
inline constexpr std::uint8_t kUnpackKeyStep = 0x47;
// Seed that MakePasswordKey combines with every byte of the substituted password.
inline constexpr std::uint8_t kPasswordSeed = 0x5A;
// Multiplier of the byte substitution of MakePasswordKey; odd, so that the substitution is a permutation that
// maps only 0 to 0 (a password byte never becomes a terminator).
inline constexpr std::uint8_t kPasswordSubstitutionFactor = 0x9D;
inline constexpr std::array<std::uint8_t, 256> kPasswordSubstitution = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(i * kPasswordSubstitutionFactor);
    }
    return table;
}();
// Bytes of a password that take part in its key.
inline constexpr std::size_t kPasswordKeyLength = 8;

// Packed record header: bits 0-12 the record length with the header, bit 13 a compressed payload.
inline constexpr std::uint16_t kPackedLengthMask = 0x1FFF;
inline constexpr std::uint16_t kPackedCompressedBit = 0x2000;
// Limits of a compressed payload.
inline constexpr std::size_t kPackedMaxMapBytes = 160;
inline constexpr std::size_t kPackedMaxItems = 768;

// Size of the flag map of a compressed payload of n bytes.
constexpr std::size_t PackedMapSize(std::size_t payloadSize) {
    return payloadSize <= 288 ? (payloadSize + 8) / 9 : (2 * payloadSize - 567) / 10 + 32;
}

// Scrambles the line in place, up to its first NUL (or the end of the span), starting from the key. Bytes
// below 0x20 stay and leave the key unchanged; every other byte is combined with the advanced key and never
// becomes a control byte. The same call with the same key restores the line.
void ScrambleLine(std::span<char> line, std::uint8_t key);

// Turns a password text into its scrambled key form, in place: its first (at most) 8 bytes substituted, the
// rest cut, ASCII letters upper-cased, then scrambled with a seed made from the bytes.
void MakePasswordKey(std::string& text);

// Unpacks the packed record at the start of the span in place; the span is the room the text may take (the
// record's header and payload must lie inside it). Returns the byte count of the text, which now starts at
// the span's first byte, or -1 for a record that breaks the form's limits: a header length below 2 or beyond
// the span, a compressed payload with more than 160 map bytes or 768 items, a reference to an item that is
// not yet complete, or text longer than the span. A refused record leaves the span's contents unspecified.
int UnpackScrambledRecord(std::span<std::uint8_t> record, std::uint8_t key);
