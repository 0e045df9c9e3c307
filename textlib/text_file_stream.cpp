#include "textlib/text_file_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/scrambler.h"

namespace {

constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
constexpr int kFormFeed = 0x0C;
constexpr int kTab = 0x09;
constexpr int kSoftLeadA = 0x8D;
constexpr int kSoftLeadB = 0x8C;
constexpr int kSoftTrail = 0x8A;
constexpr std::size_t kMinBufferSize = 4;
constexpr std::size_t kScanChunk = 64 * 1024;

// Bytes at which a run under the double-byte rule needs a closer look: every byte below 0x20 (a line end, a
// dropped byte, or the second byte of a pair whose lead is dropped) and the soft-return leads 0x8C and 0x8D.
constexpr bool IsSuspicious(std::uint8_t byte) {
    return byte < 0x20 || byte == kSoftLeadA || byte == kSoftLeadB;
}

// True when one of the eight bytes of the word is suspicious (exact for the word as a whole).
constexpr bool WordHasSuspicious(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const std::uint64_t belowSpace = (word - kOnes * 0x20) & ~word & kHighs;
    const std::uint64_t softLead = (word & (kOnes * 0xFE)) ^ (kOnes * 0x8C);
    return (belowSpace | ((softLead - kOnes) & ~softLead & kHighs)) != 0;
}

// Index of the first suspicious byte from start on, or end when there is none: sixteen bytes at a time where
// the processor has SSE2, then eight, then one.
std::size_t FirstSuspicious(const std::uint8_t* bytes, std::size_t start, std::size_t end) {
    std::size_t stop = start;
#if defined(__SSE2__)
    const __m128i belowSpace = _mm_set1_epi8(0x1F);
    const __m128i leadMask = _mm_set1_epi8(static_cast<char>(0xFE));
    const __m128i softLead = _mm_set1_epi8(static_cast<char>(kSoftLeadB));
    while (stop + 16 <= end) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + stop));
        // A byte is at most 0x1F when subtracting 0x1F with saturation leaves zero.
        const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(chunk, belowSpace), _mm_setzero_si128());
        const __m128i lead = _mm_cmpeq_epi8(_mm_and_si128(chunk, leadMask), softLead);
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, lead)));
        if (found != 0) {
            return stop + static_cast<std::size_t>(std::countr_zero(found));
        }
        stop += 16;
    }
#endif
    while (stop + 8 <= end) {
        std::uint64_t word;
        std::memcpy(&word, bytes + stop, 8);
        if (WordHasSuspicious(word)) {
            break;
        }
        stop += 8;
    }
    while (stop < end && !IsSuspicious(bytes[stop])) {
        ++stop;
    }
    return stop;
}

// Length of the run at the start of the bytes that the line rules store unchanged, as ReadTextLine would
// store them one by one: plain single bytes, and with the double-byte rule pairs whose lead is not a
// soft-return lead and whose second byte is 0x20 or above. A pair is taken whole while the count is below
// room.
//
// Under the double-byte rule the run is scanned for the first suspicious byte; whether the byte before it is
// the lead of a pair follows from the number of bytes of 0x80 or above just before it, counted back to the
// start of the segment (a unit boundary): an odd count means a lead.
std::size_t PlainRunLength(const std::uint8_t* bytes, std::size_t count, std::size_t room, bool doubleByte) {
    const std::size_t end = std::min(count, room);
    if (!doubleByte) {
        std::size_t i = 0;
        while (i < end && (bytes[i] >= 0x1B || bytes[i] == kTab)) {
            ++i;
        }
        return i;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t stop = FirstSuspicious(bytes, start, end);
        if (HighRunBefore(bytes, stop, start) % 2 == 0) {
            return stop;
        }
        // The byte before stop is a lead; its pair is stored whole when its second byte is 0x20 or above.
        if (stop >= count || bytes[stop] < 0x20) {
            return stop - 1;
        }
        if (stop >= end) {
            return stop + 1;
        }
        start = stop + 1;
    }
}

// The line rules, over any byte source with Next (TEXT_END_MARK at the end), Back (one step), TakeRun
// (appends a plain run from what is already in memory) and AtEndOfText (called before EndOfText is returned).
template <typename Source>
LineEnd ReadTextLine(Source& source, std::string& line, std::size_t limit, DoubleByteRule rule, bool lfIsHard,
                     SoftReturnPairs pairs = SoftReturnPairs::LineEnd, bool* cutAtLimit = nullptr) {
    if (cutAtLimit != nullptr) {
        *cutAtLimit = false;
    }
    const bool doubleByte = rule == DoubleByteRule::On;
    line.clear();
    // A soft end CR CR takes an LF behind it (the older soft end CR CR LF); a CR behind it starts the next
    // line end, since this system writes a soft line before an empty line as CR CR CR LF or CR CR CR CR. A
    // soft end LF LF takes a third CR or LF with it.
    auto softWithThird = [&source](int first) {
        const int third = source.Next();
        if (third != kLf && (first == kCr || third != kCr)) {
            source.Back();
        }
        return LineEnd::Soft;
    };
    for (;;) {
        if (line.size() >= limit) {
            // A line end right at the limit still ends this line, so that a line of the limit's length reads
            // back as one line; any other byte, and the end of the text, go on in the next line.
            const int next = source.Next();
            source.Back();
            if (next != kCr && next != kLf && next != kFormFeed) {
                if (cutAtLimit != nullptr) {
                    *cutAtLimit = next != TEXT_END_MARK;
                }
                return LineEnd::Soft;
            }
        } else if (source.TakeRun(line, limit, doubleByte)) {
            continue;
        }
        const int byte = source.Next();
        if (byte == TEXT_END_MARK) {
            source.Back();
            if (line.empty()) {
                source.AtEndOfText();
                return LineEnd::EndOfText;
            }
            return LineEnd::Hard;
        }
        if (byte == kTab || (byte >= 0x1B && byte < 0x80)) {
            line.push_back(static_cast<char>(byte));
            continue;
        }
        if (byte >= 0x80) {
            if (!doubleByte) {
                line.push_back(static_cast<char>(byte));
                continue;
            }
            const int second = source.Next();
            if (pairs == SoftReturnPairs::LineEnd && (byte == kSoftLeadA || byte == kSoftLeadB)) {
                if (second == kSoftTrail || second == kLf) {
                    return LineEnd::Soft;
                }
            }
            // A lead byte before a control byte (or the very end) is dropped, a soft-return lead too: a line
            // never takes CR or another control byte into its text as the second byte of a pair.
            if (second < 0x20) {
                source.Back();
                continue;
            }
            line.push_back(static_cast<char>(byte));
            line.push_back(static_cast<char>(second));
            continue;
        }
        if (byte == kCr || (byte == kLf && !lfIsHard) || byte == kFormFeed) {
            const int next = source.Next();
            if (byte == kCr && next == kLf) {
                return LineEnd::Hard;
            }
            if (byte == kCr && next == kCr) {
                return softWithThird(kCr);
            }
            if (byte == kLf && next == kCr) {
                return LineEnd::Soft;
            }
            if (byte == kLf && next == kLf) {
                return softWithThird(kLf);
            }
            if (byte == kFormFeed && (next == kCr || next == kLf)) {
                return LineEnd::Hard;
            }
            source.Back();
            if (next == TEXT_END_MARK) {
                return LineEnd::Hard;
            }
            continue;
        }
        if (byte == kLf) {
            return LineEnd::Hard;
        }
    }
}

// Bytes held in memory, whose end reads as TEXT_END_MARK. A text in memory also ends at a NUL and, at its
// end, leaves the cursor where the line began; the bytes of a file read a NUL as the control byte it is and
// leave the cursor on the end.
struct MemorySource {
    std::string_view text;
    std::size_t& cursor;
    std::size_t start;
    bool fileBytes;

    int Next() {
        const std::size_t at = cursor++;
        if (at >= text.size() || (text[at] == '\0' && !fileBytes)) {
            return TEXT_END_MARK;
        }
        return static_cast<std::uint8_t>(text[at]);
    }
    void Back() { --cursor; }
    void AtEndOfText() {
        if (!fileBytes) {
            cursor = start;
        }
    }
    bool TakeRun(std::string& line, std::size_t limit, bool doubleByte) {
        if (cursor >= text.size()) {
            return false;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + cursor;
        const std::size_t run = PlainRunLength(bytes, text.size() - cursor, limit - line.size(), doubleByte);
        line.append(text.data() + cursor, run);
        cursor += run;
        return run > 0;
    }
};

}  // namespace

// The stream's byte sources: plain bytes or unpacked records, with runs taken straight from the buffer.
struct TextStreamAccess {
    TextFileStream& stream;
    bool packed;
    std::uint8_t key;

    int Next() { return packed ? stream.ReadPackedByte(key) : stream.ReadByte(); }
    void Back() { stream.UnreadByte(); }
    void AtEndOfText() {}
    bool TakeRun(std::string& line, std::size_t limit, bool doubleByte) {
        if (stream.m_available == 0) {
            return false;
        }
        const std::uint8_t* bytes = stream.m_buffer.data() + stream.m_current;
        const std::size_t run = PlainRunLength(bytes, stream.m_available, limit - line.size(), doubleByte);
        line.append(reinterpret_cast<const char*>(bytes), run);
        stream.m_current += run;
        stream.m_available -= run;
        return run > 0;
    }
};

TextFileStream::TextFileStream(std::size_t bufferSize, File& file, LineEndRule rule)
    : m_file(file),
      m_bufferSize(std::max(bufferSize, kMinBufferSize)),
      m_buffer(m_bufferSize),
      m_rule(rule) {}

int TextFileStream::EndOfFile() {
    m_endReached = true;
    m_available = 0;
    return TEXT_END_MARK;
}

int TextFileStream::Refill() {
    if (m_endReached) {
        return TEXT_END_MARK;
    }
    std::size_t offset = 0;
    if (m_current > 0) {
        m_buffer[0] = m_buffer[m_current - 1];
        offset = 1;
        // Reading on from the buffer's end: a whole-file reader reads more at once.
        if (m_bufferSize >= kWholeFileBuffer && m_buffer.size() < kReadAheadLimit) {
            m_buffer.resize(std::min(m_buffer.size() * 2, kReadAheadLimit));
        }
    }
    m_current = offset;
    const std::size_t got = m_file.Read(std::span<std::uint8_t>(m_buffer).subspan(offset));
    if (got == 0) {
        return EndOfFile();
    }
    m_available = got - 1;
    return m_buffer[m_current++];
}

int TextFileStream::ReadPackedByte(std::uint8_t key) {
    if (m_available > 0) {
        --m_available;
        return m_buffer[m_current++];
    }
    if (m_endReached) {
        return TEXT_END_MARK;
    }
    std::size_t offset = 0;
    if (m_current > 0) {
        m_buffer[0] = m_buffer[m_current - 1];
        offset = 1;
    }
    m_current = offset;
    // The text may take the buffer less one byte, wherever the record starts.
    const auto room = std::span<std::uint8_t>(m_buffer).subspan(offset, m_bufferSize - 1);
    if (m_file.Read(room.first(2)) < 2) {
        return EndOfFile();
    }
    const std::size_t length = (room[0] | (room[1] << 8)) & kPackedLengthMask;
    if (length <= 2 || length > room.size()) {
        return EndOfFile();
    }
    if (m_file.Read(room.subspan(2, length - 2)) < length - 2) {
        return EndOfFile();
    }
    const int count = UnpackScrambledRecord(room, key);
    if (count <= 0) {
        return EndOfFile();
    }
    m_available = static_cast<std::size_t>(count) - 1;
    return m_buffer[m_current++];
}

bool TextFileStream::RestOfFileHoldsCr() {
    if (std::memchr(m_buffer.data() + m_current, kCr, m_available) != nullptr) {
        return true;
    }
    if (m_endReached) {
        return false;
    }
    const std::uint64_t position = m_file.Position();
    std::vector<std::uint8_t> chunk(kScanChunk);
    bool found = false;
    for (;;) {
        const std::size_t got = m_file.Read(std::span<std::uint8_t>(chunk));
        if (got == 0) {
            break;
        }
        if (std::memchr(chunk.data(), kCr, got) != nullptr) {
            found = true;
            break;
        }
    }
    m_file.Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin);
    return found;
}

LineEnd TextFileStream::ReadLine(std::string& line, DoubleByteRule rule, std::size_t limit, bool* cutAtLimit) {
    if (m_rule == LineEndRule::Detect) {
        m_rule = RestOfFileHoldsCr() ? LineEndRule::CrTable : LineEndRule::LfIsHard;
    }
    TextStreamAccess source{*this, false, 0};
    return ReadTextLine(source, line, limit, rule, m_rule == LineEndRule::LfIsHard, SoftReturnPairs::LineEnd,
                        cutAtLimit);
}

LineEnd TextFileStream::ReadPackedLine(std::string& line, std::uint8_t key, bool* cutAtLimit) {
    TextStreamAccess source{*this, true, key};
    return ReadTextLine(source, line, kTextLineLimit, DoubleByteRule::On, false, SoftReturnPairs::LineEnd,
                        cutAtLimit);
}

int TextFileStream::WriteLine(std::string_view line, WriteKind kind) {
    line = line.substr(0, line.find('\0'));
    bool soft = kind == WriteKind::Soft;
    if (kind == WriteKind::FromKindByte && !line.empty()) {
        soft = (static_cast<unsigned char>(line.front()) & 0x0F) == LINE_SOFT;
        line.remove_prefix(1);
    }
    // One write for the text and its end: a failure of either byte makes the line a failure.
    m_writeBuffer.assign(line);
    m_writeBuffer += soft ? "\r\r" : "\r\n";
    return SafeFileWrite(m_file, m_writeBuffer);
}

int TextFileStream::WriteEndMark() {
    const std::uint8_t mark = TEXT_END_MARK;
    return SafeFileWrite(m_file, std::span<const std::uint8_t>(&mark, 1));
}

void TextFileStream::ResetReadState() {
    m_buffer.resize(m_bufferSize);
    m_current = 0;
    m_available = 0;
    m_endReached = false;
}

int SafeFileWrite(File& file, std::span<const std::uint8_t> bytes) {
    try {
        file.Write(bytes);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

int SafeFileWrite(File& file, std::string_view bytes) {
    return SafeFileWrite(file, std::span<const std::uint8_t>(
                                   reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

LineEnd ReadBufferLine(std::string& line, std::size_t limit, std::string_view text, std::size_t& cursor,
                       SoftReturnPairs pairs) {
    MemorySource source{text, cursor, cursor, false};
    return ReadTextLine(source, line, limit, DoubleByteRule::On, false, pairs);
}

LineEnd ReadFileBytesLine(std::string& line, std::string_view bytes, std::size_t& cursor, DoubleByteRule rule,
                          LineEndRule ends, std::size_t limit, bool* cutAtLimit) {
    MemorySource source{bytes, cursor, cursor, true};
    return ReadTextLine(source, line, limit, rule, ends == LineEndRule::LfIsHard, SoftReturnPairs::LineEnd,
                        cutAtLimit);
}

bool CarryPastLimit(std::string& line, std::string& carry, LineEnd& end, std::size_t limit, bool cutAtLimit) {
    const bool carried = !carry.empty();
    if (carried) {
        end = end == LineEnd::EndOfText ? LineEnd::Hard : end;
        line.insert(0, carry);
        carry.clear();
    }
    bool cut = cutAtLimit && end == LineEnd::Soft;
    if (end != LineEnd::EndOfText && line.size() > limit) {
        const std::size_t at =
            IsCharStart(line, static_cast<std::ptrdiff_t>(limit)) != 0 ? limit : limit - 1;
        carry = line.substr(at);
        line.resize(at);
        end = LineEnd::Soft;
        cut = true;
    }
    if (cut) {
        // What the reading of a line would cut off its end (blanks, fillers, TABs, full-width blanks, a lone
        // lead byte) is no end of the text here: it goes on at the start of the next line.
        const std::size_t keep = TextBeforeTrailingSpace(line);
        if (keep > 0 && keep < line.size()) {
            carry.insert(0, line, keep);
            line.resize(keep);
        }
    }
    return carried;
}

std::size_t TextBeforeTrailingSpace(std::string_view line) {
    std::size_t keep = line.size();
    const auto byteAt = [&line](std::size_t at) { return static_cast<unsigned char>(line[at]); };
    if (keep > 0 && byteAt(keep - 1) >= 0x80 && IsCharStart(line, static_cast<std::ptrdiff_t>(keep - 1)) != 0) {
        --keep;  // a lead byte without its second byte
    }
    for (;;) {
        if (keep > 0 && (byteAt(keep - 1) == ' ' || byteAt(keep - 1) == 0x7F || byteAt(keep - 1) == kTab) &&
            IsCharStart(line, static_cast<std::ptrdiff_t>(keep - 1)) != 0) {
            --keep;
        } else if (keep >= 2 && byteAt(keep - 2) == 0xA1 && byteAt(keep - 1) == 0xA1 &&
                   IsCharStart(line, static_cast<std::ptrdiff_t>(keep - 2)) != 0) {
            keep -= 2;
        } else {
            return keep;
        }
    }
}
