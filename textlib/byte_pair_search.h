#pragma once
// Whether a text holds a byte, or two bytes side by side, anywhere (character boundaries aside): the quick
// test that lets a search pass over the lines that cannot hold a match. Two bytes are looked for sixteen
// places at a time.

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether the text holds the bytes (one or two of them; an empty string is held by every text).
inline bool HoldsBytes(std::string_view text, std::string_view bytes) {
    if (bytes.size() != 2) {
        return bytes.empty() ||
               (bytes.size() == 1 ? std::memchr(text.data(), bytes[0], text.size()) != nullptr
                                  : text.find(bytes) != std::string_view::npos);
    }
    const std::size_t size = text.size();
    if (size < 2) {
        return false;
    }
    const char* const data = text.data();
    const char first = bytes[0];
    const char second = bytes[1];
    std::size_t at = 0;
#if defined(__SSE2__)
    // Pairs starting at at .. at + 15: the block at at against the first byte, the one at at + 1 against
    // the second; two such blocks a step while they fit. The last block is taken back to end at the text's
    // end, so that nothing past it is read.
    if (size >= 17) {
        const __m128i firsts = _mm_set1_epi8(first);
        const __m128i seconds = _mm_set1_epi8(second);
        const auto pairsAt = [&](std::size_t from) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + 1));
            return _mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, seconds));
        };
        for (; at + 33 <= size; at += 32) {
            if (_mm_movemask_epi8(_mm_or_si128(pairsAt(at), pairsAt(at + 16))) != 0) {
                return true;
            }
        }
        if (at + 1 >= size) {
            return false;
        }
        at = at + 17 <= size ? at : size - 17;
        for (;;) {
            if (_mm_movemask_epi8(pairsAt(at)) != 0) {
                return true;
            }
            if (at + 17 == size) {
                return false;
            }
            at = at + 33 <= size ? at + 16 : size - 17;
        }
    }
#endif
    for (; at + 1 < size; ++at) {
        if (data[at] == first && data[at + 1] == second) {
            return true;
        }
    }
    return false;
}
