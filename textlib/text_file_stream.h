#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/file.h"

// The end-of-text byte, written after the last line; the end of a file reads as it too.
inline constexpr unsigned char TEXT_END_MARK = 0x1A;
// Bytes a line reader stores before it ends the line by itself; a pair stored whole can make it one more.
inline constexpr std::size_t kTextLineLimit = 2008;

// How a line read from text ended.
enum class LineEnd : int {
    EndOfText = -1,  // the text ended before any byte of a line
    Hard = 0,
    Soft = 1,
};

// Whether bytes of 0x80 and above are read as the lead bytes of two-byte units.
enum class DoubleByteRule { Off, On };

// How a lone LF ends a line. Text files of this system end their lines with CR LF or CR CR and a lone LF
// joins lines; a file that holds no CR byte at all is a text from elsewhere, whose every LF is a hard return.
enum class LineEndRule {
    Detect,    // decided at the first ReadLine from whether the rest of the file holds a CR byte
    CrTable,   // always the CR table: a lone LF joins lines
    LfIsHard,  // every LF is a hard return
};

// What ends a written line.
enum class WriteKind : int {
    FromKindByte = -1,  // the line's first byte is its line-kind byte: low nibble 0x0D soft, else hard
    Hard = 0,           // the whole line is text, ended CR LF
    Soft = 1,           // the whole line is text, ended CR CR
};

// A buffered line reader and an unbuffered line writer over a file that stays the caller's.
//
// Reading keeps one step back possible across every refill: the byte consumed last is kept in the buffer's
// first byte. Once the file gives no more bytes the end flag stays set and every read gives TEXT_END_MARK. A
// read the file refuses raises FileError: it is never taken for the end of the text.
class TextFileStream {
public:
    // Readers use 4096 or 1024 bytes, writers 4 (writing goes straight to the file). The buffer size less one
    // is also the longest packed record. A reader of kWholeFileBuffer bytes or more doubles its reads as it
    // reads on, up to kReadAheadLimit, and starts again from its size at ResetReadState: whole files take few
    // reads, while smaller readers that seek and reset read only as much as they ask for. The lines read are
    // the same.
    TextFileStream(std::size_t bufferSize, File& file, LineEndRule rule = LineEndRule::Detect);

    static constexpr std::size_t kWholeFileBuffer = 4096;
    static constexpr std::size_t kReadAheadLimit = 64 * 1024;

    // The next byte; TEXT_END_MARK at the end of the file.
    int ReadByte() {
        if (m_available > 0) {
            --m_available;
            return m_buffer[m_current++];
        }
        return Refill();
    }
    // Steps back one byte; nothing once the end was reached or at the buffer's start.
    void UnreadByte() {
        if (!m_endReached && m_current > 0) {
            --m_current;
            ++m_available;
        }
    }
    // The next byte of a file of packed scrambled records; TEXT_END_MARK at the end, after a short read, and
    // for a record that is empty or breaks the form's limits.
    int ReadPackedByte(std::uint8_t key);

    // Reads one line (without its end) into line, at most limit bytes (one more when a two-byte unit is
    // stored whole); a longer line ends there with Soft and the next call goes on, while a line end right at
    // the limit ends the line as usual. With EndOfText the line is left empty.
    // cutAtLimit, when given, tells whether the line ended at the limit with more of it behind.
    LineEnd ReadLine(std::string& line, DoubleByteRule rule, std::size_t limit = kTextLineLimit,
                     bool* cutAtLimit = nullptr);
    // ReadLine with the double-byte rule, over the unpacked bytes of packed records.
    LineEnd ReadPackedLine(std::string& line, std::uint8_t key, bool* cutAtLimit = nullptr);

    // Writes the line and its end (CR LF hard, CR CR soft); the text ends at its first NUL. Returns 1 when
    // every byte was written, 0 when any write failed.
    int WriteLine(std::string_view line, WriteKind kind);
    // Writes TEXT_END_MARK; 1, or 0 when the write failed.
    int WriteEndMark();

    // Unread bytes in the buffer.
    std::size_t Available() const { return m_available; }
    // File position of the next unread byte: the file's position less the available count (never below 0;
    // meaningless over packed records, whose available bytes are unpacked ones).
    std::uint64_t NextBytePosition() const {
        const std::uint64_t position = m_file.Position();
        return position - std::min<std::uint64_t>(m_available, position);
    }
    bool EndReached() const { return m_endReached; }
    // For a caller that repositioned the file itself: the buffer is emptied and the end flag cleared.
    void ResetReadState();

private:
    int Refill();
    bool RestOfFileHoldsCr();
    int EndOfFile();
    friend struct TextStreamAccess;

    File& m_file;
    std::size_t m_bufferSize;  // the size given, and of m_buffer after a reset; m_buffer may have grown
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_current = 0;    // index of the next unread byte
    std::size_t m_available = 0;  // unread bytes from m_current on
    bool m_endReached = false;
    LineEndRule m_rule;
    std::string m_writeBuffer;
};

// Writes the bytes; 1 when written, 0 when the file raised FileError (the error is consumed).
int SafeFileWrite(File& file, std::span<const std::uint8_t> bytes);
int SafeFileWrite(File& file, std::string_view bytes);

// Whether the pairs 0x8C 0x8A and 0x8D 0x8A end a line softly, as in the document text files, or are the
// characters they are in GBK, as in text from other programs.
enum class SoftReturnPairs { LineEnd, Text };

// Reads one line from text held in memory, by ReadLine's rules with the double-byte rule, storing at most
// limit bytes (one more for a unit stored whole). The text ends at its first NUL or the end of the view,
// which read as TEXT_END_MARK. cursor is advanced behind the consumed line end; with EndOfText it is left
// unchanged and the line is left empty.
LineEnd ReadBufferLine(std::string& line, std::size_t limit, std::string_view text, std::size_t& cursor,
                       SoftReturnPairs pairs = SoftReturnPairs::LineEnd);

// Reads one line from the bytes of a file held in memory, exactly as a TextFileStream over those bytes reads
// it with ReadLine and the limit: the end of the bytes reads as TEXT_END_MARK, ends chooses CrTable or LfIsHard (Detect
// reads as CrTable; the caller decides it from the bytes as the stream would). cursor is advanced behind the
// consumed line end; with EndOfText it is left on the end mark (or the end) and the line is left empty.
LineEnd ReadFileBytesLine(std::string& line, std::string_view bytes, std::size_t& cursor, DoubleByteRule rule,
                          LineEndRule ends, std::size_t limit = kTextLineLimit, bool* cutAtLimit = nullptr);

// Keeps a line that a reader took up to limit (one more for a unit stored whole) within limit: bytes carried
// from the line before go in front (a line that ended the text then ends hard), and a line longer than limit
// is cut at limit, or one byte before when a double-byte character would straddle it; the cut-off bytes are
// left in carry for the next line and the line ends soft. Returns true when the line began with carried
// bytes. A line that ends the text without carried bytes is left alone.
// A line cut there (by this or by the reader, cutAtLimit) ends in no text that reading it would cut off: its
// trailing blanks, fillers, TABs, full-width blanks and a lone lead byte go into carry as well, in front.
bool CarryPastLimit(std::string& line, std::string& carry, LineEnd& end, std::size_t limit,
                    bool cutAtLimit = false);

// The length of the line before the run at its end that the reading of a line cuts off or cleans to blanks:
// blanks, fillers, TABs and full-width blanks at unit starts, and a lead byte without its second byte.
std::size_t TextBeforeTrailingSpace(std::string_view line);
