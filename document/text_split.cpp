#include "document/text_split.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
// The 32-byte form of the window scan, chosen at run time on processors that have it.
#define ZOLT_SPLIT_WIDE_VECTORS 1
#include <immintrin.h>
#endif

#include "platform/api/processor_count.h"
#include "textlib/char_class.h"
#include "textlib/foreign_pairs.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"
#include "textlib/unit_scan.h"

namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

// Room the chunks share for the places of their lines, taken in blocks, so that the places of all lines
// take fresh memory once and in large pages.
struct PlaceRoom {
    static constexpr std::size_t kBlock = 16384;  // places in a block
    std::uint32_t* base = nullptr;
    std::size_t blocks = 0;
    std::atomic<std::size_t> taken{0};
};

// A chunk's places, in order, in blocks of the place room (or blocks of the chunk's own once it is used up).
class PlaceList {
public:
    bool Empty() const { return m_blocks.empty(); }
    std::size_t Size() const {
        return m_blocks.empty() ? 0
                                : (m_blocks.size() - 1) * PlaceRoom::kBlock +
                                      static_cast<std::size_t>(m_at - m_blocks.back());
    }
    void Push(std::uint32_t place, PlaceRoom& room) {
        if (m_at == m_end) {
            NewBlock(room);
        }
        *m_at++ = place;
    }
    // A loop that pushes many places writes them itself into the free room of the last block, from At to
    // End, gives back where it got to with SetAt and has a new block taken with Refill.
    std::uint32_t* At() const { return m_at; }
    std::uint32_t* End() const { return m_end; }
    void SetAt(std::uint32_t* at) { m_at = at; }
    void Refill(PlaceRoom& room) { NewBlock(room); }
    template <typename Visit>
    void ForEach(const Visit& visit) const {
        std::size_t left = Size();
        for (const std::uint32_t* block : m_blocks) {
            const std::size_t count = std::min(left, PlaceRoom::kBlock);
            for (std::size_t i = 0; i < count; ++i) {
                visit(block[i]);
            }
            left -= count;
        }
    }

private:
    [[gnu::noinline]] void NewBlock(PlaceRoom& room) {
        std::uint32_t* block = nullptr;
        if (room.taken.load() < room.blocks) {
            if (const std::size_t index = room.taken.fetch_add(1); index < room.blocks) {
                block = room.base + index * PlaceRoom::kBlock;
            }
        }
        if (block == nullptr) {
            m_own.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(PlaceRoom::kBlock));
            block = m_own.back().get();
        }
        m_blocks.push_back(block);
        m_at = block;
        m_end = block + PlaceRoom::kBlock;
    }

    std::vector<std::uint32_t*> m_blocks;
    std::vector<std::unique_ptr<std::uint32_t[]>> m_own;
    std::uint32_t* m_at = nullptr;
    std::uint32_t* m_end = nullptr;
};

// A chunk of the text: its bytes, the index of its first line, and what its split found.
struct Chunk {
    std::size_t begin = 0;
    std::size_t end = 0;
    int firstLine = 0;
    int lineCount = 0;
    int maxLineLength = 0;
    bool marked = false;  // ends at an end mark
    // The kind byte of the chunk's first line goes before it, into the chunk before: written after the join.
    std::size_t firstKindAt = 0;
    char firstKind = 0;
    // Where each line's bytes lie in the text, four bytes a line (Code); the lines that did not fit where
    // they were read are stored on their own after the join (index in the chunk, line).
    PlaceList places;
    std::vector<std::pair<int, std::string>> ownLines;
    // Another program's text: what the file held of the lines not shown as its own bytes (index in the
    // chunk), and the line ends.
    std::vector<LineOrigin> origins;
    LineEndCounts ends;

    // A code is a line's place as its distance from where the line before it in the same part of the text
    // (the file's bytes, or the spare room behind them) ended, with its length, whether it lies in the spare
    // room and whether it holds "^@". A place that is too far for that, and a line stored on its own, is
    // kept whole in far, its code giving the index there (length 0).
    struct Far {
        std::size_t offset;
        std::uint32_t length;  // 0: a line stored on its own
        bool spare;
        bool caretAt;
    };
    std::vector<Far> far;
    // Where the last line placed in the file's bytes and in the spare room ended, for the next code.
    std::size_t lastInText = 0;
    std::size_t lastInSpare = 0;

    static constexpr int kDistanceBits = 18;
    static constexpr int kLengthShift = kDistanceBits;  // 12 bits: a buffer line is shorter than 4096 bytes
    static constexpr std::uint32_t kLengthMask = 0xFFF;
    static constexpr std::uint32_t kCaretAtBit = std::uint32_t{1} << 30;
    static constexpr std::uint32_t kSpareBit = std::uint32_t{1} << 31;

    // The code of a line of length bytes (its kind byte first, 1 or more) at the offset, which lies behind
    // the end of the line before it in its part of the text; ends is that end, which the line moves on.
    std::uint32_t Code(std::size_t offset, std::size_t length, bool caretAt, bool spare, std::size_t& ends) {
        const std::size_t distance = offset - ends;
        ends = offset + length;
        if (distance < (std::size_t{1} << kDistanceBits)) {
            return (spare ? kSpareBit : 0) | (caretAt ? kCaretAtBit : 0) |
                   static_cast<std::uint32_t>(length << kLengthShift) | static_cast<std::uint32_t>(distance);
        }
        return FarCode({offset, static_cast<std::uint32_t>(length), spare, caretAt});
    }
    std::uint32_t TextCode(std::size_t offset, std::size_t length, bool caretAt) {
        return Code(offset, length, caretAt, false, lastInText);
    }
    std::uint32_t SpareCode(std::size_t offset, std::size_t length, bool caretAt) {
        return Code(offset, length, caretAt, true, lastInSpare);
    }
    std::uint32_t OwnCode() { return FarCode({0, 0, false, false}); }
    [[gnu::noinline]] std::uint32_t FarCode(const Far& place) {
        far.push_back(place);
        return static_cast<std::uint32_t>(far.size() - 1);
    }

    // Places the chunk's lines in the array, from its first line on.
    void PlaceLines(CLineArray& lines) const {
        int index = firstLine;
        std::size_t ends[2] = {begin - 1, 0};  // lastInText and lastInSpare as the chunk's split began
        places.ForEach([&](std::uint32_t code) {
            const std::uint32_t length = (code >> kLengthShift) & kLengthMask;
            if (length != 0) {
                const std::size_t part = code >> 31;
                const std::size_t offset = ends[part] + (code & ((std::uint32_t{1} << kDistanceBits) - 1));
                ends[part] = offset + length;
                lines.SetBufferLine(index, offset, length, (code & kCaretAtBit) != 0);
            } else if (const Far& place = far[code]; place.length != 0) {
                ends[place.spare ? 1 : 0] = place.offset + place.length;
                lines.SetBufferLine(index, place.offset, place.length, place.caretAt);
            } else {
                lines.PlaceEmptyLine(index);
            }
            ++index;
        });
    }
};

// Room behind a view of a file for the lines whose bytes the rules change, so that the view's pages stay the
// file's own (a page written would be copied whole). Chunks take it in blocks.
struct SpareRoom {
    static constexpr std::size_t kBlock = 64 * 1024;
    char* base = nullptr;
    std::size_t capacity = 0;
    std::atomic<std::size_t> used{0};
};

// A chunk's place in the spare room: the rest of the block it took last.
struct SpareBlock {
    std::size_t at = 0;
    std::size_t end = 0;
};

bool IsPlainAscii(char c) {
    return c >= 0x20 && c < 0x7F;
}

// Whether a line starts at at for every reading: behind CR LF after a plain ASCII byte (LF alone after one
// when every LF is a hard return). The plain byte is read the same way however the bytes before it were read
// (on its own, as the second byte of a pair, or after a dropped CR), so the CR LF behind it is always a hard
// line end and nothing reads past it.
bool IsSafeLineStart(const char* text, std::size_t at, LineEndRule ends) {
    const std::size_t before = ends == LineEndRule::LfIsHard ? 2 : 3;
    return at >= before && text[at - 1] == kLf && (before == 2 || text[at - 2] == kCr) &&
           IsPlainAscii(text[at - before]);
}

// The first place at or after from (and before end) that is a safe line start with another one at most
// kMaxLineText - 2 bytes before it: the line that ends there is then too short for a unit to go on from it
// into the next line. end when there is none.
std::size_t NextCut(const char* text, std::size_t from, std::size_t end, LineEndRule ends, bool foreign) {
    if (foreign) {
        // Every LF ends a line of another program's text, and what follows starts a unit.
        const void* found = std::memchr(text + from, kLf, end - from);
        return found == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1;
    }
    constexpr std::size_t kCloseBy = kMaxLineText - 2;
    std::size_t previous = 0;
    for (std::size_t at = from; at < end;) {
        const void* found = std::memchr(text + at, kLf, end - at);
        if (found == nullptr) {
            return end;
        }
        const auto cut = static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1;
        if (IsSafeLineStart(text, cut, ends)) {
            if (previous != 0 && cut - previous <= kCloseBy && cut < end) {
                return cut;
            }
            previous = cut;
        }
        at = cut;
    }
    return end;
}

// The leads of the catalogue-order codes of a plain line: for each window the line meets, from the first
// on, the window's first byte and the bits of the leads in it.
struct CodeMasks {
    // A line takes at most kMaxLineText bytes and its end: the windows it meets.
    static constexpr std::size_t kRoom = (kMaxLineText + 63) / 64 + 2;
    std::size_t count = 0;
    std::uint64_t any = 0;
    std::size_t bases[kRoom];
    std::uint64_t leads[kRoom];

    void Add(std::size_t base, std::uint64_t found) {
        assert(count < kRoom);
        bases[count] = base;
        leads[count++] = found;
        any |= found;
    }
    // Turns the codes of the text of the line from `from` (a copy of it, or the text itself) into text order.
    void ToTextOrder(char* text, std::size_t from) const {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::uint64_t found = leads[i]; found != 0; found &= found - 1) {
                char* unit = text + (bases[i] + static_cast<std::size_t>(std::countr_zero(found)) - from);
                const char first = unit[0];
                unit[0] = unit[1];
                unit[1] = static_cast<char>(first - kCatalogLeadOffset);
            }
        }
    }
};

// What the line rules look at in 64 bytes of the text (a window), bit i for byte i.
struct WindowMasks {
    std::uint64_t control = 0;  // bytes below 0x20
    std::uint64_t leads = 0;    // bytes that open a two-byte unit
    std::uint64_t bad = 0;      // leads of units the rules change (see TakePlainLines)
    std::uint64_t codes = 0;    // leads of catalogue-order codes, under the double-byte rule
    std::uint64_t carets = 0;   // '^' before '@'
};

#if defined(__SSE2__)
// Byte-wise operations on 16-byte vectors, which every processor the program runs on has.
struct Bytes16 {
    using V = __m128i;
    static constexpr int kWidth = 16;
    static V Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static V Set(int byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V Equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V Greater(V a, V b) { return _mm_cmpgt_epi8(a, b); }  // as signed bytes
    static std::uint64_t TopBits(V v) { return unit_scan_detail::Mask16(v); }
};
#endif

#if defined(ZOLT_SPLIT_WIDE_VECTORS)
// The same on 32-byte vectors, for processors that have them.
struct Bytes32 {
    using V = __m256i;
    static constexpr int kWidth = 32;
    [[gnu::target("avx2")]] static V Load(const char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    [[gnu::target("avx2")]] static V Set(int byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    [[gnu::target("avx2")]] static V And(V a, V b) { return _mm256_and_si256(a, b); }
    [[gnu::target("avx2")]] static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    [[gnu::target("avx2")]] static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    [[gnu::target("avx2")]] static V Equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    [[gnu::target("avx2")]] static V Greater(V a, V b) { return _mm256_cmpgt_epi8(a, b); }
    [[gnu::target("avx2")]] static std::uint64_t TopBits(V v) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v)));
    }
};
#endif

#if defined(__SSE2__)
// The masks of the 64 bytes from bytes on, of which 65 are read (the byte behind the window is the second
// one of the last pair), in vectors of Ops; carry tells that the first byte is the second byte of a unit
// opened before. The body is text_split_window.inc, compiled once for each vector width: the 32-byte form
// needs those vectors enabled in the function itself, which a template cannot take from its parameter.
template <typename Ops, bool kDoubleByte>
[[gnu::always_inline]] inline WindowMasks MasksOfWindow(const char* bytes, std::uint64_t carry) {
#include "document/text_split_window.inc"
}
#if defined(ZOLT_SPLIT_WIDE_VECTORS)
template <typename Ops, bool kDoubleByte>
[[gnu::always_inline, gnu::target("avx2")]] inline WindowMasks MasksOfWideWindow(const char* bytes,
                                                                                  std::uint64_t carry) {
#include "document/text_split_window.inc"
}
#endif
#endif

// The window scan in 16-byte vectors, which every processor the program runs on has, and in 32-byte ones.
struct NarrowVectors {
#if defined(__SSE2__)
    static constexpr bool kAvailable = true;
#else
    static constexpr bool kAvailable = false;  // every line is read by the rules
#endif
    template <bool kDoubleByte>
    static WindowMasks Masks(const char* bytes, std::uint64_t carry) {
#if defined(__SSE2__)
        return MasksOfWindow<Bytes16, kDoubleByte>(bytes, carry);
#else
        (void)bytes;
        (void)carry;
        return {};
#endif
    }
};

#if defined(ZOLT_SPLIT_WIDE_VECTORS)
struct WideVectors {
    static constexpr bool kAvailable = true;
    template <bool kDoubleByte>
    [[gnu::target("avx2")]] static WindowMasks Masks(const char* bytes, std::uint64_t carry) {
        return MasksOfWideWindow<Bytes32, kDoubleByte>(bytes, carry);
    }
};
#endif

// Whether this processor has the 32-byte vectors.
bool HasWideVectors() {
#if defined(ZOLT_SPLIT_WIDE_VECTORS)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

// Copies count bytes between buffers apart, inline, in steps of 16, 8, 4, 2 and 1 bytes, the last of each
// kind ending at the end; no byte outside either range is read or written.
inline void CopyBytes(char* to, const char* from, std::size_t count) {
    if (count >= 16) {
        for (std::size_t at = 0; at + 16 < count; at += 16) {
            std::memcpy(to + at, from + at, 16);
        }
        std::memcpy(to + count - 16, from + count - 16, 16);
    } else if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + count - 2, from + count - 2, 2);
    } else if (count == 1) {
        to[0] = from[0];
    }
}

class Splitter {
public:
    Splitter(char* text, LineEndRule ends, const ReadLineRules& rules, SpareRoom* spare, std::size_t spareAt,
             PlaceRoom& places)
        : m_text(text),
          m_spare(spare),
          m_places(&places),
          m_spareAt(spareAt),
          m_ends(ends),
          m_rules(rules),
          m_rule(rules.convertOrder ? DoubleByteRule::On : DoubleByteRule::Off) {}

    // The window scan in 32-byte vectors where the processor has them (wide) or in 16-byte ones.
    void UseWideVectors(bool wide) { m_wide = wide && HasWideVectors(); }

    // Reads the chunk's lines, cleans each, and places it where it was read when it fits there: the kind
    // byte on the byte before its text (the last byte the line before consumed), the text in its own bytes;
    // the places are kept in the chunk, in order, for SetBufferLine once the lines before the chunk are
    // counted. Every byte written lies in what the chunk's lines consumed, apart from the first kind byte.
    // With a spare room nothing is written there: a line whose bytes are not already in place goes to the
    // spare room.
    void Split(Chunk& chunk) const {
        if (m_rules.foreign) {
            SplitForeign(chunk);
            return;
        }
        std::string line;
        line.reserve(kMaxLineText + 16);
        std::string carry;
        std::size_t cursor = chunk.begin;
        const std::string_view bytes(m_text, chunk.end);
        SpareBlock block;
        int maxLength = 0;
        for (;;) {
            if (carry.empty()) {
                cursor = TakePlainLines(chunk, block, cursor, maxLength);
            }
            const std::size_t begin = cursor;
            bool carried = false;
            LineEnd end = Read(line, carry, carried, bytes, cursor);
            if (end == LineEnd::EndOfText) {
                break;
            }
            maxLength = std::max(maxLength, CleanReadLine(line, m_rules.convertOrder, m_rules.version));
            const std::string_view text = line;
            const bool caretAt = CLineArray::HoldsCaretAt(text);
            const char kind = static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD);
            if (!carried && text.size() + 1 <= cursor - begin &&
                text.size() < CLineArray::kLongestBufferLine) {
                const bool textInPlace = text.compare(0, text.size(), m_text + begin, text.size()) == 0;
                if (m_spare == nullptr) {
                    if (!textInPlace) {
                        std::memcpy(m_text + begin, text.data(), text.size());
                    }
                    PlaceKind(chunk, begin, kind);
                    chunk.places.Push(chunk.TextCode(begin - 1, text.size() + 1, caretAt), *m_places);
                    continue;
                }
                if (textInPlace && m_text[begin - 1] == kind) {
                    chunk.places.Push(chunk.TextCode(begin - 1, text.size() + 1, caretAt), *m_places);
                    continue;
                }
                if (const std::size_t at = TakeSpare(block, text.size() + 1); at != kNoSpare) {
                    m_spare->base[at] = kind;
                    std::memcpy(m_spare->base + at + 1, text.data(), text.size());
                    chunk.places.Push(chunk.SpareCode(m_spareAt + at, text.size() + 1, caretAt), *m_places);
                    continue;
                }
            }
            OwnLine(chunk, kind, text, nullptr, begin);
        }
        // The text ended before the chunk's end only at an end mark.
        if (cursor < chunk.end) {
            chunk.end = cursor;
            chunk.marked = true;
        }
        chunk.lineCount = static_cast<int>(chunk.places.Size());
        chunk.maxLineLength = maxLength;
    }

private:
    // Split for another program's text: the lines that the rules leave as they stand are taken straight
    // from the bytes, the others line by line here.
    void SplitForeign(Chunk& chunk) const {
        std::string shown;
        shown.reserve(kMaxLineText + 16);
        SpareBlock block;
        int maxLength = 0;
        for (std::size_t cursor = chunk.begin; cursor < chunk.end;) {
            cursor = TakePlainLines(chunk, block, cursor, maxLength);
            if (cursor >= chunk.end) {
                break;
            }
            std::size_t stop = cursor;
            while (stop < chunk.end && m_text[stop] != kCr && m_text[stop] != kLf) {
                ++stop;
            }
            std::size_t endLength = 0;
            if (stop < chunk.end) {
                endLength = m_text[stop] == kCr && stop + 1 < chunk.end && m_text[stop + 1] == kLf ? 2 : 1;
                if (endLength == 2) {
                    ++chunk.ends.crLf;
                } else if (m_text[stop] == kLf) {
                    ++chunk.ends.lf;
                } else {
                    ++chunk.ends.cr;
                }
            }
            // A line longer than the limit is shown in pieces, each cut before a unit that would straddle
            // the limit.
            for (std::size_t at = cursor;;) {
                std::size_t cut = stop - at;
                if (cut > kMaxLineText) {
                    cut = 0;
                    while (cut < kMaxLineText) {
                        const std::size_t unit = static_cast<unsigned char>(m_text[at + cut]) >= 0x80 ? 2 : 1;
                        if (cut + unit > kMaxLineText) {
                            break;
                        }
                        cut += unit;
                    }
                }
                const bool last = at + cut == stop;
                const std::string_view piece(m_text + at, cut);
                shown.assign(piece);
                maxLength = std::max(maxLength, CleanReadLine(shown, false, m_rules.version));
                const char kind = static_cast<char>(last ? LINE_HARD : LINE_SOFT);
                const bool caretAt = CLineArray::HoldsCaretAt(shown);
                if (last && at == cursor && shown == piece && m_text[at - 1] == kind) {
                    chunk.places.Push(chunk.TextCode(at - 1, cut + 1, caretAt), *m_places);
                } else {
                    chunk.origins.push_back({static_cast<int>(chunk.places.Size()), at,
                                             cut + (last ? endLength : 0)});
                    if (const std::size_t room = TakeSpare(block, shown.size() + 1); room != kNoSpare) {
                        m_spare->base[room] = kind;
                        std::memcpy(m_spare->base + room + 1, shown.data(), shown.size());
                        chunk.places.Push(chunk.SpareCode(m_spareAt + room, shown.size() + 1, caretAt),
                                          *m_places);
                    } else {
                        OwnLine(chunk, kind, shown, nullptr, at);
                    }
                }
                at += cut;
                if (last) {
                    break;
                }
            }
            cursor = stop + endLength;
        }
        chunk.lineCount = static_cast<int>(chunk.places.Size());
        chunk.maxLineLength = maxLength;
    }

    // TakePlainLinesWith in the vectors chosen; each form a function of its own, which keeps the state of
    // its loop in registers.
    std::size_t TakePlainLines(Chunk& chunk, SpareBlock& block, std::size_t cursor, int& maxLength) const {
#if defined(ZOLT_SPLIT_WIDE_VECTORS)
        if (m_wide) {
            return TakePlainLinesWide(chunk, block, cursor, maxLength);
        }
#endif
        return TakePlainLinesNarrow(chunk, block, cursor, maxLength);
    }

    [[gnu::noinline]] std::size_t TakePlainLinesNarrow(Chunk& chunk, SpareBlock& block, std::size_t cursor,
                                                       int& maxLength) const {
        return TakePlainLinesWith<NarrowVectors>(chunk, block, cursor, maxLength);
    }

#if defined(ZOLT_SPLIT_WIDE_VECTORS)
    // Compiled for the 32-byte vectors with everything it calls.
    [[gnu::noinline, gnu::target("avx2"), gnu::flatten]] std::size_t TakePlainLinesWide(
        Chunk& chunk, SpareBlock& block, std::size_t cursor, int& maxLength) const {
        return TakePlainLinesWith<WideVectors>(chunk, block, cursor, maxLength);
    }
#endif

    // Reads the next line up to the stored limit. A unit stored whole past the limit is cut off and goes on
    // at the start of the next line (carried tells that the line starts with such bytes; its bytes then do
    // not lie where it was read), which a text that ends behind it gets as a line of its own.
    LineEnd Read(std::string& line, std::string& carry, bool& carried, std::string_view bytes,
                 std::size_t& cursor) const {
        bool cut = false;
        LineEnd end = ReadFileBytesLine(line, bytes, cursor, m_rule, m_ends, kMaxLineText, &cut);
        carried = CarryPastLimit(line, carry, end, kMaxLineText, cut);
        return end;
    }

    // A window as the line loop reads it: where a line may end (control bytes and the leads of units the
    // rules change), which of those end no line taken as it stands (changed units, control bytes behind a
    // lead, bytes from the chunk's end on), the leads of codes, the carets before '@', and whether the
    // window's last byte opens a unit.
    struct LineWindow {
        std::uint64_t stops;
        std::uint64_t failing;
        std::uint64_t codes;
        std::uint64_t carets;
        std::uint64_t leadOut;
    };

    // The window from base on (of the chunk that ends at end); leadBefore tells that the byte before it
    // opens a unit. No byte from end on is read.
    template <typename Vectors>
    LineWindow WindowAt(std::size_t base, std::uint64_t leadBefore, std::size_t end) const {
        const char* bytes = m_text + base;
        char padded[80];
        std::uint64_t beyond = 0;
        if (end - base < 65) {
            // The bytes behind end read as NUL, a control byte, which ends no line taken as it stands.
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, bytes, end - base);
            bytes = padded;
            beyond = end - base < 64 ? ~std::uint64_t{0} << (end - base) : 0;
        }
        const WindowMasks m = m_rule == DoubleByteRule::On
                                  ? Vectors::template Masks<true>(bytes, leadBefore)
                                  : Vectors::template Masks<false>(bytes, leadBefore);
        return {m.control | m.bad, m.bad | (m.control & ((m.leads << 1) | leadBefore)) | beyond, m.codes,
                m.carets, m.leads >> 63};
    }

    // Takes the lines from cursor on straight from the bytes, one after the other, while the line rules leave
    // them as they stand but for trailing blanks and they end in CR LF, CR CR (with an LF behind it) or,
    // where LF alone ends lines, LF; returns where the first line that needs the rules (Read) starts, or the
    // chunk's end.
    //
    // The text of such a line ends at its first byte below 0x20 (the control byte) when every unit before it
    // reads and cleans to itself: no lead byte right before the control byte (it would be dropped), no
    // full-width blank (A1 A1, cleaned to two blanks) and, under the double-byte rule, no lead byte 0x80
    // and no soft-return mark (8C 8A, 8D 8A). This is found 64 bytes at a time (a window), and the windows'
    // masks run on from line to line: behind a line taken as it stands the next one starts on a unit
    // boundary, so the units the masks found from the first window on are the line's own.
    template <typename Vectors>
    std::size_t TakePlainLinesWith(Chunk& chunk, SpareBlock& spareBlock, std::size_t cursor,
                                   int& maxLength) const {
        const std::size_t end = chunk.end;
        if (!Vectors::kAvailable || m_rules.version < 6 || cursor >= end) {
            return cursor;  // older codes are converted
        }
        // The loop's state in locals, which the bytes it writes cannot change.
        char* const text = m_text;
        char* const spare = m_spare != nullptr ? m_spare->base : nullptr;
        const std::size_t spareAt = m_spareAt;
        const bool lfIsHard = m_ends == LineEndRule::LfIsHard;
        const bool foreign = m_rules.foreign;
        PlaceRoom& room = *m_places;
        SpareBlock block = spareBlock;
        int longest = maxLength;
        std::uint32_t* place = chunk.places.At();
        std::uint32_t* placeEnd = chunk.places.End();
        std::size_t textEnds = chunk.lastInText;
        std::size_t spareEnds = chunk.lastInSpare;
        const auto push = [&](std::uint32_t value) {
            if (place == placeEnd) {
                chunk.places.SetAt(place);
                chunk.places.Refill(room);
                place = chunk.places.At();
                placeEnd = chunk.places.End();
            }
            *place++ = value;
        };
        const auto done = [&](std::size_t at) {
            chunk.places.SetAt(place);
            chunk.lastInText = textEnds;
            chunk.lastInSpare = spareEnds;
            spareBlock = block;
            maxLength = longest;
            return at;
        };
        std::size_t base = cursor;
        LineWindow w = WindowAt<Vectors>(base, 0, end);
        CodeMasks codes;
        for (;;) {
            const std::size_t begin = cursor;
            codes.count = 0;
            codes.any = 0;
            std::uint64_t carets = 0;
            std::size_t stop = 0;
            for (std::size_t r = begin - base;; r = 0) {
                const std::uint64_t tail = ~std::uint64_t{0} << r;
                const std::uint64_t first = w.stops & tail;
                // The bits below the first stop (all of them when there is none).
                const std::uint64_t inLine = tail & ((first & (0 - first)) - 1);
                carets |= w.carets & inLine;
                codes.Add(base, w.codes & inLine);
                if (first != 0) {
                    const auto bit = static_cast<unsigned>(std::countr_zero(first));
                    stop = base + bit;
                    if ((((w.failing >> bit) & 1) != 0) | (stop - begin > kMaxLineText)) {
                        return done(begin);
                    }
                    break;
                }
                if (base + 64 - begin > kMaxLineText) {
                    return done(begin);
                }
                const std::uint64_t leadBefore = w.leadOut;
                base += 64;
                w = WindowAt<Vectors>(base, leadBefore, end);
            }
            // Trailing blanks are cut: behind a byte below 0x80, which opens no unit, they are blanks of
            // their own; behind any other the first of them may be a unit's second byte.
            std::size_t textEnd = stop;
            if (stop > begin && IsBlank(static_cast<unsigned char>(text[stop - 1]))) {
                while (textEnd > begin && IsBlank(static_cast<unsigned char>(text[textEnd - 1]))) {
                    --textEnd;
                }
                if (textEnd > begin && static_cast<unsigned char>(text[textEnd - 1]) >= 0x80) {
                    return done(begin);
                }
            }
            // The line end, worked out without branches on its kind, which runs of soft and hard lines mix.
            const char next = stop + 1 < end ? text[stop + 1] : '\0';
            const char after = stop + 2 < end ? text[stop + 2] : '\0';
            const bool cr = text[stop] == kCr;
            bool soft = cr & (next == kCr);
            bool origin = false;
            if (foreign) {
                // CR LF, LF or CR alone end the line, a hard one.
                const bool crLf = cr & (next == kLf);
                if (!(cr | (text[stop] == kLf))) {
                    return done(begin);
                }
                soft = false;
                cursor = stop + 1 + static_cast<std::size_t>(crLf);
                chunk.ends.crLf += crLf ? 1 : 0;
                chunk.ends.cr += cr && !crLf ? 1 : 0;
                chunk.ends.lf += cr ? 0 : 1;
                origin = textEnd != stop;
            } else {
                const bool lfAlone = (text[stop] == kLf) & lfIsHard;
                if (!((cr & (next == kLf)) | soft | lfAlone)) {
                    return done(begin);
                }
                cursor = stop + 2 - static_cast<std::size_t>(lfAlone) +
                         static_cast<std::size_t>(soft & (after == kLf));
            }
            longest = std::max(longest, static_cast<int>(stop - begin));
            // The line is placed where it lies when its bytes and kind byte are already there (or may be
            // written there), else in the spare room or on its own; its codes are turned into text order
            // where it is placed.
            const char kind = static_cast<char>(soft ? LINE_SOFT : LINE_HARD);
            const std::size_t size = textEnd - begin;
            const bool caretAt = carets != 0;
            if (foreign && (origin || text[begin - 1] != kind)) {
                // Not shown as the file's own bytes followed by the line end: what the file held is kept.
                chunk.places.SetAt(place);
                chunk.origins.push_back({static_cast<int>(chunk.places.Size()), begin, cursor - begin});
            }
            if (spare == nullptr) {
                if (codes.any != 0) {
                    codes.ToTextOrder(text + begin, begin);
                }
                PlaceKind(chunk, begin, kind);
                push(chunk.Code(begin - 1, size + 1, caretAt, false, textEnds));
            } else if (codes.any == 0 && text[begin - 1] == kind) {
                push(chunk.Code(begin - 1, size + 1, caretAt, false, textEnds));
            } else if (block.end - block.at >= size + 1 || NewSpareBlock(block, size + 1)) {
                char* to = spare + block.at;
                to[0] = kind;
                CopyBytes(to + 1, text + begin, size);
                if (codes.any != 0) {
                    codes.ToTextOrder(to + 1, begin);
                }
                push(chunk.Code(spareAt + block.at, size + 1, caretAt, true, spareEnds));
                block.at += size + 1;
            } else {
                chunk.places.SetAt(place);
                chunk.lastInText = textEnds;
                chunk.lastInSpare = spareEnds;
                OwnLine(chunk, kind, std::string_view(text + begin, size), codes.any != 0 ? &codes : nullptr,
                        begin);
                place = chunk.places.At();
                placeEnd = chunk.places.End();
            }
            if (cursor >= end) {
                return done(cursor);
            }
            // The next line starts in this window or in the next one.
            if (cursor - base >= 64) {
                const std::uint64_t leadBefore = w.leadOut;
                base += 64;
                w = WindowAt<Vectors>(base, leadBefore, end);
            }
        }
    }

    // Writes the kind byte of a line in the text, in front of its text (the first line's kind byte lies in
    // the chunk before, so it is written after the join).
    void PlaceKind(Chunk& chunk, std::size_t begin, char kind) const {
        if (begin == chunk.begin) {
            chunk.firstKindAt = begin - 1;
            chunk.firstKind = kind;
        } else if (m_text[begin - 1] != kind) {
            m_text[begin - 1] = kind;
        }
    }

    // Stores a line on its own after the join: its kind byte and text, the codes of a plain line (whose text
    // started at begin in the text) turned into text order.
    [[gnu::noinline]] void OwnLine(Chunk& chunk, char kind, std::string_view text, const CodeMasks* codes,
                                   std::size_t begin) const {
        std::string own(1, kind);
        own += text;
        if (codes != nullptr) {
            codes->ToTextOrder(own.data() + 1, begin);
        }
        chunk.ownLines.emplace_back(static_cast<int>(chunk.places.Size()), std::move(own));
        chunk.places.Push(chunk.OwnCode(), *m_places);
    }

    static constexpr std::size_t kNoSpare = SIZE_MAX;

    // The offset in the spare room of count bytes for the chunk, or kNoSpare when the room is used up.
    std::size_t TakeSpare(SpareBlock& block, std::size_t count) const {
        if (block.end - block.at < count && !NewSpareBlock(block, count)) {
            return kNoSpare;
        }
        const std::size_t at = block.at;
        block.at += count;
        return at;
    }

    // The chunk's next block of the spare room, for count bytes and more; false when the room is used up.
    [[gnu::noinline]] bool NewSpareBlock(SpareBlock& block, std::size_t count) const {
        assert(count <= SpareRoom::kBlock);
        (void)count;
        const std::size_t taken = m_spare->used.fetch_add(SpareRoom::kBlock);
        if (taken + SpareRoom::kBlock > m_spare->capacity) {
            return false;
        }
        // Its pages are taken as they are first written (in huge pages where the system offers them).
        block = {taken, taken + SpareRoom::kBlock};
        return true;
    }

    char* m_text;
    SpareRoom* m_spare;
    PlaceRoom* m_places;
    std::size_t m_spareAt;
    LineEndRule m_ends;
    ReadLineRules m_rules;
    DoubleByteRule m_rule;
    bool m_wide = false;
};

// Runs work on every chunk, in up to threads threads.
template <typename Work>
void ForEachChunk(std::vector<Chunk>& chunks, int threads, const Work& work) {
    if (threads <= 1 || chunks.size() <= 1) {
        for (Chunk& chunk : chunks) {
            work(chunk);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    auto run = [&]() {
        for (std::size_t i; (i = next.fetch_add(1)) < chunks.size();) {
            work(chunks[i]);
        }
    };
    std::vector<std::jthread> pool;
    const auto extra = static_cast<std::size_t>(threads) - 1;
    for (std::size_t i = 0; i < std::min(extra, chunks.size() - 1); ++i) {
        pool.emplace_back(run);
    }
    run();
}

// Whether the text of the chunks, up to the first end mark in them, holds a pair of the catalogue-order
// range that is no code this system writes (FindForeignPair): then it is another program's text. Every
// chunk starts at a unit start; a chunk behind one found foreign, or behind one with an end mark, is left
// alone.
bool HoldsForeignPairs(const char* bytes, std::vector<Chunk>& chunks, int threads) {
    constexpr std::size_t kNone = SIZE_MAX;
    std::atomic<std::size_t> firstForeign{kNone};
    std::atomic<std::size_t> firstMarked{kNone};
    std::vector<char> foreign(chunks.size(), 0);
    ForEachChunk(chunks, threads, [&](Chunk& chunk) {
        const auto index = static_cast<std::size_t>(&chunk - chunks.data());
        if (index > firstForeign.load() || index > firstMarked.load()) {
            return;
        }
        bool marked = false;
        if (FindForeignPair(std::string_view(bytes + chunk.begin, chunk.end - chunk.begin), &marked) !=
            std::string_view::npos) {
            foreign[index] = 1;
            for (std::size_t known = firstForeign.load(); index < known;) {
                firstForeign.compare_exchange_weak(known, index);
            }
        }
        for (std::size_t known = firstMarked.load(); marked && index < known;) {
            firstMarked.compare_exchange_weak(known, index);
        }
    });
    const std::size_t at = firstForeign.load();
    return at != kNone && (firstMarked.load() == kNone || at <= firstMarked.load());
}

// Whether the text from start to size holds the end mark 0x1A, scanned in parts of step bytes by up to
// threads threads.
bool HoldsEndMark(const char* bytes, std::size_t start, std::size_t size, std::size_t step, int threads) {
    std::vector<Chunk> parts;
    for (std::size_t begin = start; begin < size; begin += std::min(step, size - begin)) {
        Chunk part;
        part.begin = begin;
        part.end = begin + std::min(step, size - begin);
        parts.push_back(std::move(part));
    }
    std::atomic<bool> found{false};
    ForEachChunk(parts, threads, [&](Chunk& part) {
        if (!found.load(std::memory_order_relaxed) &&
            std::memchr(bytes + part.begin, TEXT_END_MARK, part.end - part.begin) != nullptr) {
            found.store(true);
        }
    });
    return found.load();
}

}  // namespace

int CleanReadLine(std::string& line, bool convertOrder, int version) {
    ExpandTabs(line, static_cast<int>(kMaxLineText), 0);
    CleanImportedText(line);
    if (version < 6) {
        ConvertOldVersionCodes(std::span<char>(line), version == 1 ? OldShapeMode::Set : OldShapeMode::Clear);
    }
    const int length = convertOrder ? LineToTextOrder(std::span<char>(line)) : static_cast<int>(line.size());
    TrimTrailingBlanks(line);
    return length;
}

TextSplitResult SplitTextIntoLines(TextBytes text, std::size_t start, LineEndRule ends,
                                   const ReadLineRules& rules, CLineArray& lines,
                                   const TextSplitOptions& options) {
    const std::size_t size = text.Size();
    assert(start >= 1 && start <= size);
    char* bytes = text.Data();
    // A view of a file is left as it is: the lines the rules change go to its spare room.
    SpareRoom spare;
    bool heapSpare = false;  // the spare room lies in the text's own heap bytes
    if (text.IsFileView()) {
        spare.base = bytes + size;
        spare.capacity = text.Spare();
    }
    const int threads = options.threads > 0 ? options.threads : UsableProcessorCount();
    const std::size_t step = std::max<std::size_t>(options.chunkBytes, 1);
    ReadLineRules chosen = rules;
    if (chosen.detectForeign && !HoldsEndMark(bytes, start, size, step, threads)) {
        chosen.foreign = true;
    }
    if (chosen.foreign) {
        chosen.convertOrder = false;
        if (spare.base == nullptr) {
            // The text's bytes stay as they were read: the lines the rules change go to room behind them.
            TextBytes room = TextBytes::Allocate(size + size / 4 + (std::size_t{4} << 20));
            std::memcpy(room.Data(), bytes, size);
            text = std::move(room);
            bytes = text.Data();
            spare.base = bytes + size;
            spare.capacity = text.Size() - size;
            heapSpare = true;
        }
    }
    // Threads write to the bytes: a change of the file on disk waits for them.
    const FileChangesWait wait;
    // Chunks are cut over all the bytes; the split of each ends at an end mark in it, since every end mark
    // ends the text where it stands, however the bytes before it are read. The chunks behind the first one
    // with a mark are then dropped.
    std::vector<Chunk> chunks;
    for (std::size_t begin = start; begin < size || chunks.empty();) {
        const std::size_t end =
            size - begin > step ? NextCut(bytes, begin + step, size, ends, chosen.foreign) : size;
        Chunk chunk;
        chunk.begin = begin;
        chunk.end = end;
        chunk.lastInText = begin - 1;
        chunks.push_back(std::move(chunk));
        begin = end;
    }
    // Every line but one at a chunk's end takes at least one byte.
    const ScratchRoom placeMemory(
        ((size - start + chunks.size()) / PlaceRoom::kBlock + 2 * chunks.size() + 1) * PlaceRoom::kBlock *
        sizeof(std::uint32_t));
    PlaceRoom places;
    places.base = reinterpret_cast<std::uint32_t*>(placeMemory.Data());
    places.blocks = placeMemory.Size() / (PlaceRoom::kBlock * sizeof(std::uint32_t));
    // A text whose catalogue-order pairs are not all codes this system writes keeps them as characters.
    if (chosen.convertOrder && chosen.version >= 6 && HoldsForeignPairs(bytes, chunks, threads)) {
        chosen.convertOrder = false;
    }
    Splitter splitter(bytes, ends, chosen, spare.base != nullptr ? &spare : nullptr, size, places);
    splitter.UseWideVectors(options.wideVectors);
    // The chunks are taken in order: one behind a chunk known to end at a mark is left alone.
    std::atomic<std::size_t> firstMarked{chunks.size()};
    ForEachChunk(chunks, threads, [&](Chunk& chunk) {
        const auto index = static_cast<std::size_t>(&chunk - chunks.data());
        if (index > firstMarked.load()) {
            return;
        }
        // The view's pages are entered as the split first reads them, a few at a time: entering a chunk's
        // pages in one go beforehand took longer on the whole.
        splitter.Split(chunk);
        // What the split read of a view need not stay in memory: the lines are laid out from the file cache.
        text.ReleaseUnchangedPages(bytes + chunk.begin, chunk.end - chunk.begin);
        for (std::size_t known = firstMarked.load(); chunk.marked && index < known;) {
            firstMarked.compare_exchange_weak(known, index);
        }
    });
    const auto marked = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.marked; });
    if (marked != chunks.end()) {
        chunks.erase(marked + 1, chunks.end());
    }
    const std::size_t textEnd = chunks.back().end;
    int total = 0;
    for (Chunk& chunk : chunks) {
        chunk.firstLine = total;
        total += chunk.lineCount;
    }
    lines.AdoptTextBuffer(std::move(text), total);
    ForEachChunk(chunks, threads, [&lines](Chunk& chunk) {
        chunk.PlaceLines(lines);
        chunk.places = {};
    });
    if (!heapSpare) {
        lines.ExtendTextBuffer(std::min(spare.used.load(), spare.capacity));
    }

    // The range as adding the lines one by one would leave it.
    const int first = std::min(lines.GetFirstChanged(), 0);
    const std::uint32_t flags = lines.GetChangeFlags();
    TextSplitResult result;
    result.textEnd = textEnd;
    result.foreign = chosen.foreign;
    for (Chunk& chunk : chunks) {
        for (const LineOrigin& origin : chunk.origins) {
            result.origins.push_back({chunk.firstLine + origin.line, origin.begin, origin.length});
        }
        result.ends.Add(chunk.ends);
        if (chunk.firstKind != 0 && bytes[chunk.firstKindAt] != chunk.firstKind) {
            bytes[chunk.firstKindAt] = chunk.firstKind;
        }
        for (auto& [index, own] : chunk.ownLines) {
            lines.SetAt(chunk.firstLine + index, own);
        }
        result.maxLineLength = std::max(result.maxLineLength, chunk.maxLineLength);
    }
    if (total > 0) {
        lines.SetChangeRange(first, total - 1, flags | CLineArray::kLinesChanged);
    }
    return result;
}

bool SplitHasWideVectors() {
    return HasWideVectors();
}
