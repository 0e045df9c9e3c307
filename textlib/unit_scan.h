#pragma once
// The two-byte-unit walk done 64 bytes at a time: which bytes open units, which are their second bytes and
// which units are code characters, found with bit masks instead of a byte-by-byte loop. The width functions
// use it; its results equal those of the plain walk.
//
// Within a run of bytes of 0x80 or above that follows a byte below 0x80 (or the start), the bytes at even
// distance from the run's start open units and the others are second bytes; a byte below 0x80 is a single
// byte unless the byte before it opens a unit.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Counts of the complete units that start before an end position.
struct UnitCounts {
    std::size_t singles = 0;   // single-byte units
    std::size_t doubles = 0;   // complete two-byte units, code characters included
    std::size_t codes = 0;     // code characters among the two-byte units
    std::size_t consumed = 0;  // bytes of the counted units (end, or end + 1 when a unit spans it)
    bool brokenEnd = false;    // a lead byte at the very end of the text was left out
};

namespace unit_scan_detail {

inline constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;

// Bit i of high: byte i is 0x80 or above; bit i of command: byte i is 0x21-0x3F (the second byte of a code).
struct BlockMasks {
    std::uint64_t high;
    std::uint64_t command;
};

#if defined(__SSE2__)
// The top bits of the sixteen bytes as mask bits from bit at on.
inline std::uint64_t MaskBits(__m128i v, std::size_t at) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)) & 0xFFFF) << at;
}

// The top bits of the sixteen bytes as the low sixteen bits.
inline std::uint64_t Mask16(__m128i v) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)) & 0xFFFF);
}

// Sixteen bytes from bytes; when count is below sixteen, the count bytes there followed by 'a' (a plain
// byte), so that nothing behind them is read.
inline __m128i LoadBlock(const void* bytes, std::size_t count) {
    if (count >= 16) {
        return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
    }
    char padded[16];
    std::memset(padded, 'a', sizeof padded);
    std::memcpy(padded, bytes, count);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
}

// Adds sixteen bytes, the first being byte at, to the masks.
inline void AddToMasks(__m128i v, std::size_t at, BlockMasks& masks) {
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i below = _mm_set1_epi8(static_cast<char>(0xA0));  // (0x21 ^ 0x80) - 1 as signed
    const __m128i above = _mm_set1_epi8(static_cast<char>(0xC0));  // (0x3F ^ 0x80) + 1 as signed
    const __m128i s = _mm_xor_si128(v, bias);
    masks.high |= MaskBits(v, at);
    masks.command |= MaskBits(_mm_and_si128(_mm_cmpgt_epi8(s, below), _mm_cmplt_epi8(s, above)), at);
}
#endif

// Adds byte i to the masks.
inline void AddToMasks(unsigned char byte, std::size_t i, BlockMasks& masks) {
    masks.high |= static_cast<std::uint64_t>(byte >= 0x80) << i;
    masks.command |= static_cast<std::uint64_t>(byte >= 0x21 && byte <= 0x3F) << i;
}

inline BlockMasks MasksOf(const char* block) {
    BlockMasks masks{0, 0};
#if defined(__SSE2__)
    for (std::size_t at = 0; at < 64; at += 16) {
        AddToMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at)), at, masks);
    }
#else
    for (std::size_t i = 0; i < 64; ++i) {
        AddToMasks(static_cast<unsigned char>(block[i]), i, masks);
    }
#endif
    return masks;
}

// Lead bytes of a block, given its high bytes and whether its first byte is the second byte of a unit opened
// in the block before.
inline std::uint64_t LeadsOf(std::uint64_t high, std::uint64_t carry) {
    const std::uint64_t h = high & ~carry;
    const std::uint64_t starts = h & ~(h << 1);
    // Adding a run's lowest bit clears the run; the runs cleared are those that start at even positions.
    const std::uint64_t evenRuns = h & ~(h + (starts & kEvenBits));
    const std::uint64_t oddRuns = h & ~evenRuns;
    return (evenRuns & kEvenBits) | (oddRuns & ~kEvenBits);
}

// What ScanUnitStarts looks for in up to 64 bytes: bit i of each mask for byte i, the bits from count on
// clear in units. Reads no byte from count on.
struct StartMasks {
    BlockMasks units{0, 0};
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint64_t filler = 0;
};

inline StartMasks StartMasksOf(const char* bytes, std::size_t count, unsigned char first, unsigned char second,
                               unsigned char filler) {
    StartMasks m;
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
    const __m128i seconds = _mm_set1_epi8(static_cast<char>(second));
    const __m128i fillers = _mm_set1_epi8(static_cast<char>(filler));
    for (std::size_t at = 0; at < count; at += 16) {
        __m128i v;
        if (count - at >= 16) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        } else {
            char chunk[16] = {};
            std::memcpy(chunk, bytes + at, count - at);
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
        }
        AddToMasks(v, at, m.units);
        m.first |= MaskBits(_mm_cmpeq_epi8(v, firsts), at);
        m.second |= MaskBits(_mm_cmpeq_epi8(v, seconds), at);
        m.filler |= MaskBits(_mm_cmpeq_epi8(v, fillers), at);
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        AddToMasks(byte, i, m.units);
        m.first |= static_cast<std::uint64_t>(byte == first) << i;
        m.second |= static_cast<std::uint64_t>(byte == second) << i;
        m.filler |= static_cast<std::uint64_t>(byte == filler) << i;
    }
#endif
    return m;
}

}  // namespace unit_scan_detail

// Counts the complete units of text that start before end (end at most text.size()); text holds no NUL. A
// lead byte at the very end of text is a broken unit and is not counted. onCode(offset) is called for every
// code character counted, in order.
template <typename OnCode>
UnitCounts ScanUnits(std::string_view text, std::size_t end, OnCode&& onCode) {
    using namespace unit_scan_detail;
    UnitCounts counts;
    const std::size_t size = text.size();
    std::uint64_t carry = 0;
    std::uint64_t lastLeads = 0;
    std::size_t lastBits = 0;
    for (std::size_t start = 0; start < end; start += 64) {
        char padded[64];
        const char* block = text.data() + start;
        if (start + 64 > size) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, block, size - start);
            block = padded;
        }
        const BlockMasks masks = MasksOf(block);
        const std::uint64_t leads = LeadsOf(masks.high, carry);
        const std::uint64_t trails = (leads << 1) | carry;
        const std::uint64_t nextCommand =
            start + 64 < size
                ? static_cast<std::uint64_t>(static_cast<unsigned char>(text[start + 64]) >= 0x21 &&
                                             static_cast<unsigned char>(text[start + 64]) <= 0x3F)
                : 0;
        const std::uint64_t codes = leads & ((masks.command >> 1) | (nextCommand << 63));
        const std::size_t bits = end - start < 64 ? end - start : 64;
        const std::uint64_t inRange = bits == 64 ? ~0ull : (1ull << bits) - 1;
        counts.singles += static_cast<std::size_t>(std::popcount(~masks.high & ~trails & inRange));
        counts.doubles += static_cast<std::size_t>(std::popcount(leads & inRange));
        for (std::uint64_t found = codes & inRange; found != 0; found &= found - 1) {
            ++counts.codes;
            onCode(start + static_cast<std::size_t>(std::countr_zero(found)));
        }
        carry = leads >> 63;
        lastLeads = leads;
        lastBits = bits;
    }
    counts.consumed = end;
    if (end > 0 && ((lastLeads >> (lastBits - 1)) & 1) != 0) {
        if (end == size) {
            --counts.doubles;  // the lead at the end has no second byte
            counts.consumed = end - 1;
            counts.brokenEnd = true;
        } else {
            counts.consumed = end + 1;
        }
    }
    return counts;
}

// Walks text (which holds no NUL) from `from`, a unit start, 64 bytes at a time up to the first code character
// (a lead byte followed by a byte 0x21-0x3F) or unit-start byte `filler`, and returns its offset, npos when
// there is none. Before it, onStart(offset) is called in order for every unit start whose byte is `first` and,
// when `second` is 0-255, whose next byte is `second`.
template <typename OnStart>
std::size_t ScanUnitStarts(std::string_view text, std::size_t from, unsigned char first, int second,
                           unsigned char filler, OnStart&& onStart) {
    using namespace unit_scan_detail;
    const std::size_t size = text.size();
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    std::uint64_t carry = 0;
    const bool paired = second >= 0 && second <= 0xFF;
    const auto s = static_cast<unsigned char>(paired ? second : 0);
    for (std::size_t start = from; start < size; start += 64) {
        const std::size_t bits = size - start < 64 ? size - start : 64;
        const StartMasks masks = StartMasksOf(text.data() + start, bits, first, s, filler);
        const std::uint64_t leads = LeadsOf(masks.units.high, carry);
        const std::uint64_t inRange = bits == 64 ? ~0ull : (1ull << bits) - 1;
        const std::uint64_t starts = ~((leads << 1) | carry) & inRange;
        const bool more = bits == 64 && start + 64 < size;
        const std::uint64_t nextCommand = more && byteAt(start + 64) >= 0x21 && byteAt(start + 64) <= 0x3F;
        const std::uint64_t codes = leads & ((masks.units.command >> 1) | (nextCommand << 63));
        const std::uint64_t stops = (codes | (masks.filler & starts)) & inRange;
        std::uint64_t found = masks.first & starts;
        if (paired) {
            const std::uint64_t nextIsSecond = more && byteAt(start + 64) == s;
            found &= ((masks.second >> 1) | (nextIsSecond << 63)) & (inRange >> (bits < 64 ? 1 : 0));
        }
        if (stops != 0) {
            found &= (stops & (0 - stops)) - 1;
        }
        for (; found != 0; found &= found - 1) {
            onStart(start + static_cast<std::size_t>(std::countr_zero(found)));
        }
        if (stops != 0) {
            return start + static_cast<std::size_t>(std::countr_zero(stops));
        }
        carry = leads >> 63;
    }
    return std::string_view::npos;
}
