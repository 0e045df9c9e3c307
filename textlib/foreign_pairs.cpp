/*
 * Finds the first pair in a text that lies in the catalogue-order range but is not in a bit table
 * of written codes. The table is built once from the code catalogue plus the half-width pairs, and
 * IsWrittenCodePair looks pairs up in it. FindForeignPair scans 64-byte windows where SSE2 is
 * available and hands the rest to WalkFrom, passing on whether a unit is still open. Both stages
 * must agree on unit boundaries and on the end byte, or the result would depend on text length or
 * platform.
 */
#include "textlib/foreign_pairs.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/text_file_stream.h"
#include "textlib/unit_scan.h"

namespace {

constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kLastLead = 0x9F;
// The half-width pairs: the catalogue-order lead of the command byte and the parameters of bytes 0x1B-0x7E.
constexpr unsigned char kHalfWidthLead = CODE_HALF_WIDTH + kCatalogLeadOffset;
constexpr unsigned char kFirstHalfWidth = 0x1B | 0x80;
constexpr unsigned char kLastHalfWidth = 0x7E | 0x80;

// One bit for each pair of the range: 128 parameters 0x80-0xFF under each lead, two words a lead.
using PairBits = std::array<std::uint64_t, (kLastLead - kFirstLead + 1) * 2>;

// Needs a lead of 0x81-0x9F and parameters of 0x80-0xFF, since the index is not checked. The
// counter is wider than a byte, so a range ending at 0xFF still ends the loop.
void SetPairs(PairBits& bits, unsigned char lead, unsigned lowest, unsigned highest) {
    for (unsigned param = lowest; param <= highest; ++param) {
        // Lead 0x89 with parameter 0x9B gives 8 * 128 + 27 = 1051, which is bit 27 of word 16.
        const unsigned bit = (lead - kFirstLead) * 128u + (param - 0x80u);
        bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
}

constexpr bool kHasVectors =
#if defined(__SSE2__)
    true;
#else
    false;
#endif

// Built on the first call, once even when several threads arrive together, and only read
// afterwards.
const PairBits& WrittenPairs() {
    static const PairBits bits = [] {
        PairBits made{};
        for (int kind = 1; kind <= kCodeKindCount; ++kind) {
            for (const CodeRange& range : theCodeCatalogue[static_cast<std::size_t>(kind)].ranges) {
                SetPairs(made, range.lead, range.lowest, range.highest);
            }
        }
        SetPairs(made, kHalfWidthLead, kFirstHalfWidth, kLastHalfWidth);
        return made;
    }();
    return bits;
}

bool InRange(unsigned char lead, unsigned char param) {
    return lead >= kFirstLead && lead <= kLastLead && param >= 0x80;
}

// The walk of FindForeignPair from at on, byte by byte; carry tells that the byte at at is the second byte of
// a unit opened before it.
std::size_t WalkFrom(std::string_view text, std::size_t at, bool carry, bool* endMark) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t size = text.size();
    if (carry && at < size) {
        // The second byte of an open unit is tested too, because the end byte counts even inside a
        // pair.
        if (byte(at) == TEXT_END_MARK) {
            *endMark = true;
            return std::string_view::npos;
        }
        ++at;
    }
    while (at < size) {
        const unsigned char first = byte(at);
        if (first == TEXT_END_MARK) {
            *endMark = true;
            return std::string_view::npos;
        }
        if (first < 0x80) {
            ++at;
            continue;
        }
        // A lone lead at the end of the text has no second byte and so cannot be a foreign pair.
        if (at + 1 >= size) {
            break;
        }
        const unsigned char second = byte(at + 1);
        if (second == TEXT_END_MARK) {
            *endMark = true;
            return std::string_view::npos;
        }
        if (InRange(first, second) && !IsWrittenCodePair(first, second)) {
            return at;
        }
        at += 2;
    }
    return std::string_view::npos;
}

}  // namespace

bool IsWrittenCodePair(unsigned char lead, unsigned char param) {
    // The range check must come first: it keeps the index below inside the table.
    if (!InRange(lead, param)) {
        return false;
    }
    const unsigned bit = (lead - kFirstLead) * 128u + (param - 0x80u);
    return ((WrittenPairs()[bit / 64] >> (bit % 64)) & 1) != 0;
}

std::size_t FindForeignPair(std::string_view text, bool* endMark) {
    bool markSeen = false;
    bool* const mark = endMark != nullptr ? endMark : &markSeen;
    *mark = false;
    std::size_t at = 0;
    std::uint64_t carry = 0;
    if constexpr (kHasVectors) {
#if defined(__SSE2__)
        // 64 bytes at a time (and the byte behind them, the second byte of a pair on the last one): the leads
        // of the window's units, the bytes 0x81-0x9F and the end bytes.
        const char* const bytes = text.data();
        // SSE2 compares bytes as signed, so flipping the top bit restores unsigned order:
        // 0x81-0x9F become 0x01-0x1F, while bytes below 0x80 turn negative and drop out.
        const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i zero = _mm_setzero_si128();                        // 0x80 after the bias
        const __m128i belowA0 = _mm_set1_epi8(static_cast<char>(0x20));  // 0xA0 after the bias
        const __m128i end = _mm_set1_epi8(static_cast<char>(TEXT_END_MARK));
        while (at + 65 <= text.size()) {
            std::uint64_t high = 0;
            std::uint64_t low = 0;
            std::uint64_t marks = 0;
            for (std::size_t k = 0; k < 64; k += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + k));
                const __m128i s = _mm_xor_si128(v, bias);
                high |= unit_scan_detail::MaskBits(v, k);
                low |= unit_scan_detail::MaskBits(
                    _mm_and_si128(_mm_cmpgt_epi8(s, zero), _mm_cmplt_epi8(s, belowA0)), k);
                marks |= unit_scan_detail::MaskBits(_mm_cmpeq_epi8(v, end), k);
            }
            const std::uint64_t leads = unit_scan_detail::LeadsOf(high, carry);
            // Bit i tells whether byte i + 1 is 0x80 or above; bit 63 comes from the byte behind
            // the window, which is why the loop needs 65 bytes.
            const std::uint64_t nextHigh =
                (high >> 1) |
                (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + 64]) >= 0x80) << 63);
            std::uint64_t found = leads & low & nextHigh;
            // Keeps only candidates before the first end byte: with marks at bits 3 and 5 the mask
            // is 7, leaving bits 0-2.
            if (marks != 0) {
                found &= (marks & (0 - marks)) - 1;
            }
            // Clears the lowest set bit each round, so candidates are looked up in text order and
            // the first foreign one is returned, with the end flag still false.
            for (; found != 0; found &= found - 1) {
                const std::size_t pair = at + static_cast<std::size_t>(std::countr_zero(found));
                if (!IsWrittenCodePair(static_cast<unsigned char>(bytes[pair]),
                                       static_cast<unsigned char>(bytes[pair + 1]))) {
                    return pair;
                }
            }
            if (marks != 0) {
                *mark = true;
                return std::string_view::npos;
            }
            // A lead on the window's last byte claims the first byte of the next one, which must
            // not open a unit itself.
            carry = leads >> 63;
            at += 64;
        }
#endif
    }
    // At most 64 bytes remain after the vector loop; without SSE2 this walks the whole text from
    // 0.
    return WalkFrom(text, at, carry != 0, mark);
}
