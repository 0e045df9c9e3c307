#pragma once
// The run of ASCII bytes (below 0x80) at the start of a text, taken 16 bytes at a time (two machine words):
// what text conversions copy as it is before they look at a character of their own.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ascii_run {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The index of the first byte of 0x80 or above in a word that has one, in memory order.
inline std::size_t FirstHigh(std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    }
}

}  // namespace ascii_run

// Copies the ASCII bytes from in on, up to end or the first byte of 0x80 or above, to out, and returns how
// many they are. out must have room for every byte from in to end: whole blocks of 16 bytes are stored, also
// past the run's end within that room.
inline std::size_t CopyAsciiRun(const unsigned char* in, const unsigned char* end, char* out) {
    using ascii_run::kHighBits;
    const unsigned char* p = in;
    while (end - p >= 16) {
        std::uint64_t words[2];
        std::memcpy(words, p, 16);
        std::memcpy(out + (p - in), words, 16);
        if (const std::uint64_t high = words[0] & kHighBits; high != 0) {
            return static_cast<std::size_t>(p - in) + ascii_run::FirstHigh(high);
        }
        if (const std::uint64_t high = words[1] & kHighBits; high != 0) {
            return static_cast<std::size_t>(p - in) + 8 + ascii_run::FirstHigh(high);
        }
        p += 16;
    }
    while (p < end && *p < 0x80) {
        out[p - in] = static_cast<char>(*p);
        ++p;
    }
    return static_cast<std::size_t>(p - in);
}

// How many ASCII bytes begin the bytes from p up to end.
inline std::size_t AsciiRunLength(const unsigned char* p, const unsigned char* end) {
    using ascii_run::kHighBits;
    const unsigned char* const in = p;
    while (end - p >= 16) {
        std::uint64_t words[2];
        std::memcpy(words, p, 16);
        if (((words[0] | words[1]) & kHighBits) != 0) {
            const std::uint64_t high = words[0] & kHighBits;
            return static_cast<std::size_t>(p - in) +
                   (high != 0 ? ascii_run::FirstHigh(high) : 8 + ascii_run::FirstHigh(words[1] & kHighBits));
        }
        p += 16;
    }
    while (p < end && *p < 0x80) {
        ++p;
    }
    return static_cast<std::size_t>(p - in);
}
