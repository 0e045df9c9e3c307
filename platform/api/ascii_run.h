#pragma once
// The run of ASCII bytes (below 0x80) at the start of a text, taken 16 bytes at a time: what text conversions
// copy as it is before they look at a character of their own.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Copies the ASCII bytes from in on, up to end or the first byte of 0x80 or above, to out, and returns how
// many they are. out must have room for every byte from in to end: whole blocks of 16 (then 8) bytes are
// stored, also past the run's end within that room.
inline std::size_t CopyAsciiRun(const unsigned char* in, const unsigned char* end, char* out) {
    const unsigned char* p = in;
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p - in)), block);
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high != 0) {
            return static_cast<std::size_t>(p - in) + static_cast<std::size_t>(std::countr_zero(high));
        }
        p += 16;
    }
#endif
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        std::memcpy(out + (p - in), &word, 8);
        if ((word & kHighBits) != 0) {
            break;
        }
        p += 8;
    }
    while (p < end && *p < 0x80) {
        out[p - in] = static_cast<char>(*p);
        ++p;
    }
    return static_cast<std::size_t>(p - in);
}

// How many ASCII bytes begin the bytes from p up to end, found as CopyAsciiRun finds them.
inline std::size_t AsciiRunLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char* const in = p;
#if defined(__SSE2__)
    while (end - p >= 16) {
        const auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
        if (high != 0) {
            return static_cast<std::size_t>(p - in) + static_cast<std::size_t>(std::countr_zero(high));
        }
        p += 16;
    }
#endif
    while (p < end && *p < 0x80) {
        ++p;
    }
    return static_cast<std::size_t>(p - in);
}
