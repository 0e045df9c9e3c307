/*
 * Checks how stored text is cut into lines, both through a buffered stream over a file and through
 * a cursor over bytes in memory, and how line ends and packed records are handled. Many tests turn
 * a whole read into one string of "text:result" entries, where 0 is a hard line end and 1 a soft
 * one, and compare that string. The stream and the memory reader must agree on the same bytes,
 * whatever the buffer size. A stream holds bytes it has read ahead, so moving its file has to be
 * followed by ResetReadState before the next read.
 */
#include "textlib/text_file_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "platform/api/memory_file.h"
#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/packed_records.h"

namespace {

using namespace std::string_literals;

// The length comes from the view and not from a terminator, so zero bytes inside a case reach the
// file.
MemoryFile FileOf(std::string_view bytes) {
    return MemoryFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Text(const MemoryFile& file) {
    const auto bytes = file.Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Printable form of a byte string: bytes outside 0x20-0x7E as \xHH.
std::string Show(std::string_view text) {
    std::string out;
    // The byte has to be unsigned: as a negative char, B0 would be widened to FFFFFFB0 and no
    // longer print as two digits. The backslash is escaped as well, so a literal backslash in the
    // text cannot look like an escaped byte.
    for (unsigned char byte : text) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out.push_back(static_cast<char>(byte));
        } else {
            char part[8];
            std::snprintf(part, sizeof part, "\\x%02X", byte);
            out += part;
        }
    }
    return out;
}

// Every line up to the end as "text:result", then "-1", joined by blanks.
template <typename ReadOne>
std::string DumpLines(ReadOne readOne) {
    std::string dump;
    std::string line;
    // The cap turns a reader that never reports the end into a failed comparison instead of a
    // hang. A text of 100 lines or more also ends in "(no end)", so it is compared on its first
    // 100 lines.
    for (int guard = 0; guard < 100; ++guard) {
        const LineEnd end = readOne(line);
        if (end == LineEnd::EndOfText) {
            return dump + "-1";
        }
        dump += Show(line) + ":" + std::to_string(static_cast<int>(end)) + " ";
    }
    return dump + "(no end)";
}

std::string ReadAll(std::string_view bytes, DoubleByteRule rule, std::size_t bufferSize = 4096,
                    LineEndRule lineEnds = LineEndRule::Detect) {
    MemoryFile file = FileOf(bytes);
    TextFileStream stream(bufferSize, file, lineEnds);
    return DumpLines([&](std::string& line) { return stream.ReadLine(line, rule); });
}

// One input with two expected dumps, because bytes of 80 and above are read as pairs under one
// rule and singly under the other.
struct LineCase {
    std::string bytes;
    const char* withDoubleByte;
    const char* withoutDoubleByte;
};

// Every case holds a CR somewhere, or only LF/CR-free bytes for which both rules agree, so the CR table
// applies as stored documents need it.
TEST(TextFileStreamTest, LineEndTable) {
    // CR CR is a soft end and takes an LF right behind it, while CR LF is a hard one. In a CR CR
    // CR LF b the first two CRs end "a" softly and the remaining CR LF ends an empty line, giving
    // "a:1 :0 b:0". A lone CR or LF is dropped and the text around it joined, as are most control
    // bytes, but tab and 1B stay. With the double-byte rule, a lead byte before a control byte is
    // dropped and the control byte still counts: B0 CR LF is an empty hard line.
    const LineCase cases[] = {
        {"a\r\r\nb\r\n\x1A"s, "a:1 b:0 -1", "a:1 b:0 -1"},
        {"a\rb"s, "ab:0 -1", "ab:0 -1"},
        {"a\r\r\rb"s, "a:1 b:0 -1", "a:1 b:0 -1"},
        // A soft line before an empty line: the CR behind CR CR begins the next line end.
        {"a\r\r\r\nb"s, "a:1 :0 b:0 -1", "a:1 :0 b:0 -1"},
        {"a\r\r\r\r\r\nb"s, "a:1 :1 :0 b:0 -1", "a:1 :1 :0 b:0 -1"},
        {"a\r\x1A"
         "b"s,
         "a:0 -1", "a:0 -1"},
        {"\r\n\r\n"s, ":0 :0 -1", ":0 :0 -1"},
        {"a\n\rb"s, "a:1 b:0 -1", "a:1 b:0 -1"},
        {"a\n\n\nb\r"s, "a:1 b:0 -1", "a:1 b:0 -1"},
        {"a\nb\r"s, "ab:0 -1", "ab:0 -1"},
        {"a\n\x1A\r"s, "a:0 -1", "a:0 -1"},
        {"a\x0C\rb\x0C\nc\x0C\x1A\r"s, "a:0 b:0 c:0 -1", "a:0 b:0 c:0 -1"},
        {"a\x0C"
         "b\r"s,
         "ab:0 -1", "ab:0 -1"},
        {"a\x1A\r\nmore"s, "a:0 -1", "a:0 -1"},
        {"\x01\x1A"s, "-1", "-1"},
        {""s, "-1", "-1"},
        {"a\x01\x1B"
         "b\tc\x7F\r"s,
         "a\\x1Bb\\x09c\\x7F:0 -1", "a\\x1Bb\\x09c\\x7F:0 -1"},
        // Bytes of 0x80 and above: pairs with the rule, single bytes without it.
        {"\xB0\xA1\x80\xFF\r\n"s, "\\xB0\\xA1\\x80\\xFF:0 -1", "\\xB0\\xA1\\x80\\xFF:0 -1"},
        {"\xB0\r\n"s, ":0 -1", "\\xB0:0 -1"},
        {"\xB0\x01"
         "c\r"s,
         "c:0 -1", "\\xB0c:0 -1"},
        {"x\x8D\x0Ay\r"s, "x:1 y:0 -1", "x\\x8Dy:0 -1"},
        {"x\x8C\x8Ay\r"s, "x:1 y:0 -1", "x\\x8C\\x8Ay:0 -1"},
        // A soft-return lead before a control byte is dropped like any lead: no line takes a CR into its
        // text.
        {"\x8D\x0D\r\n"s, ":1 -1", "\\x8D:1 -1"},
        {"x\x8C\x0Dy\r\n"s, "xy:0 -1", "x\\x8Cy:0 -1"},
        {"\x8D"
         "a\r\n"s,
         "\\x8Da:0 -1", "\\x8Da:0 -1"},
        // A lead byte at the very end never takes the end mark into the text.
        {"a\r\nb\x8D"s, "a:0 b:0 -1", "a:0 b\\x8D:0 -1"},
        {"a\r\nb\x8D\x1A"s, "a:0 b:0 -1", "a:0 b\\x8D:0 -1"},
        {"a\r\nb\xB0"s, "a:0 b:0 -1", "a:0 b\\xB0:0 -1"},
    };
    for (const LineCase& c : cases) {
        // Both rules run over the same bytes, so a change to pair handling that leaks into
        // single-byte reading shows up here.
        EXPECT_EQ(ReadAll(c.bytes, DoubleByteRule::On), c.withDoubleByte) << Show(c.bytes);
        EXPECT_EQ(ReadAll(c.bytes, DoubleByteRule::Off), c.withoutDoubleByte) << Show(c.bytes);
    }
}

TEST(TextFileStreamTest, LongLinesSplitAt2008BytesAndKeepPairsWhole) {
    const std::string ascii(3000, 'q');
    // A line that reaches the limit ends soft, so 3000 bytes come back as 2008 and 992, and only
    // the second piece carries the hard end.
    EXPECT_EQ(ReadAll(ascii + "\r\n", DoubleByteRule::On),
              std::string(2008, 'q') + ":1 " + std::string(992, 'q') + ":0 -1");

    // The lead byte is byte 2008 and its trail byte is 2009. The pair is not split, so a line can
    // be one byte longer than the limit, and code that holds such a line has to leave room for it.
    const std::string paired = std::string(2007, 'q') + "\xB0\xA1" + "z\r\n";
    MemoryFile file = FileOf(paired);
    TextFileStream stream(4096, file);
    std::string line;
    EXPECT_EQ(stream.ReadLine(line, DoubleByteRule::On), LineEnd::Soft);
    EXPECT_EQ(line.size(), 2009u);
    EXPECT_EQ(line.substr(2007), "\xB0\xA1");
    EXPECT_EQ(stream.ReadLine(line, DoubleByteRule::On), LineEnd::Hard);
    EXPECT_EQ(line, "z");
}

// The buffer refill keeps one step back; reading through buffers of every size must give the same lines as
// reading the text from memory.
TEST(TextFileStreamTest, BufferSizeNeverChangesTheLines) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    // Dense in bytes that need a closer look, and long double-byte runs with rare ones.
    const std::string_view alphabets[] = {
        "ab \t\r\n\x0C\x01\x1B\x7F\x80\x8C\x8D\x8A\xB0\xA1\xFF",
        "\xB0\xA1\xC4\xE3\xB0\xA1\xC4\xE3\xB0\xA1\xC4\xE3\xB0\xA1\xC4\xE3xyz\x8C\x8D\r",
    };
    for (int round = 0; round < 40; ++round) {
        const std::string_view alphabet = alphabets[round % 2];
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        // Lengths of 3000, 3001 and 3002 move the end of the text against the buffer edges.
        std::string text(3000 + round % 3, ' ');
        for (char& ch : text) {
            ch = alphabet[pick(random)];
        }
        const std::string expected = ReadAll(text, DoubleByteRule::On, 4096);
        // With 4 and 5 bytes, refills fall inside line ends and byte pairs; 65536 takes the whole
        // text without a refill in the middle. The loop catches a look-ahead that loses or repeats
        // a byte at a buffer edge.
        for (std::size_t size : {4u, 5u, 17u, 1024u, 65536u}) {
            ASSERT_EQ(ReadAll(text, DoubleByteRule::On, size), expected) << "buffer " << size;
        }
        // The memory reader has no refills at all, so it serves as an independent check on the
        // stream's result.
        std::size_t cursor = 0;
        EXPECT_EQ(
            DumpLines([&](std::string& line) { return ReadBufferLine(line, kTextLineLimit, text, cursor); }),
            expected);
    }
}

// A whole-file reader reads further ahead as it goes on; lines, line ends and the position of the next byte
// stay those of a reader that reads 1024 bytes at a time, and a reset starts it small again.
TEST(TextFileStreamTest, ReadingAheadNeverChangesTheLinesOrPositions) {
    awkward::Random random(1220);
    const char* const ends[] = {"\r\n", "\r\r", "\r\r\n", "\n", "\x8D\x8A", "\x0C\r"};
    std::string text;
    while (text.size() < 300 * 1024) {
        // An end mark inside a generated line would end both reads long before the 300 KB needed
        // to see the buffer grow.
        text += awkward::Without(awkward::Line(random), "\x1A");
        text += ends[random.Next(6)];
    }
    MemoryFile wholeFile = FileOf(text);
    MemoryFile smallFile = FileOf(text);
    TextFileStream whole(TextFileStream::kWholeFileBuffer, wholeFile);
    TextFileStream small(1024, smallFile);
    std::string line;
    std::string expected;
    std::size_t lines = 0;
    std::size_t mostAhead = 0;
    for (LineEnd end = LineEnd::Hard; end != LineEnd::EndOfText; ++lines) {
        end = whole.ReadLine(line, DoubleByteRule::On);
        ASSERT_EQ(small.ReadLine(expected, DoubleByteRule::On), end) << "line " << lines;
        ASSERT_EQ(line, expected) << "line " << lines;
        // The position is that of the next unread byte, not of the file itself, which stands
        // further on by whatever is buffered. The two readers buffer different amounts, so equal
        // values show that this is taken into account.
        ASSERT_EQ(whole.NextBytePosition(), small.NextBytePosition()) << "line " << lines;
        mostAhead = std::max(mostAhead, whole.Available());
    }
    // Without these two checks the test would also pass if the reader stayed at its starting size.
    // The first one proves that reading ahead really grew, the second that the growth has a bound.
    EXPECT_GT(mostAhead, 4 * TextFileStream::kWholeFileBuffer);
    EXPECT_LE(mostAhead, TextFileStream::kReadAheadLimit);

    // The file is moved first and the stream told afterwards; bytes still buffered from the old
    // position would otherwise be returned as the next line.
    wholeFile.Seek(0, SeekOrigin::Begin);
    whole.ResetReadState();
    smallFile.Seek(0, SeekOrigin::Begin);
    small.ResetReadState();
    ASSERT_EQ(whole.ReadLine(line, DoubleByteRule::Off), small.ReadLine(expected, DoubleByteRule::Off));
    EXPECT_EQ(line, expected);
    // Right after a reset, fewer bytes than one starting buffer may be waiting, so the larger
    // read-ahead size was not carried over.
    EXPECT_LT(whole.Available(), TextFileStream::kWholeFileBuffer);
}

TEST(TextFileStreamTest, TextWithoutCrReadsEachLfAsAHardReturn) {
    EXPECT_EQ(ReadAll("a\nb\n\nc\n\x1A", DoubleByteRule::On), "a:0 b:0 :0 c:0 -1");
    EXPECT_EQ(ReadAll("\xB0\xA1\n\xB0\xA2", DoubleByteRule::On), "\\xB0\\xA1:0 \\xB0\\xA2:0 -1");
    // One CR anywhere in the file keeps the stored rules, which join lines at a lone LF.
    const std::string far = "a\nb\n" + std::string(10000, 'x') + "\r\n";
    // The only CR lies more than 10000 bytes in, far behind the first 1024-byte buffer, so the
    // check for a CR must look beyond it. Both early LFs are then dropped and the line starts
    // "abxx".
    EXPECT_EQ(ReadAll(far, DoubleByteRule::On, 1024).substr(0, 4), "abxx");
    // An explicit rule overrides what the bytes suggest: here LF is a hard end although a CR
    // follows, and in the next check LF joins lines although there is no CR.
    EXPECT_EQ(ReadAll("a\nb\r\n", DoubleByteRule::On, 4096, LineEndRule::LfIsHard), "a:0 b:0 -1");
    EXPECT_EQ(ReadAll("a\nb", DoubleByteRule::On, 4096, LineEndRule::CrTable), "ab:0 -1");
}

TEST(TextFileStreamTest, NextBytePositionAndReset) {
    MemoryFile file = FileOf("ZOLT\r\nrest\r\n");
    TextFileStream stream(4096, file);
    std::string line;
    ASSERT_EQ(stream.ReadLine(line, DoubleByteRule::On), LineEnd::Hard);
    EXPECT_EQ(line, "ZOLT");
    // "ZOLT" and its CR LF take 6 bytes, so the next byte is at 6 even though the 4096-byte buffer
    // has room for the whole file.
    EXPECT_EQ(stream.NextBytePosition(), 6u);
    // Offset 8 is two bytes into "rest", hence the line "st".
    file.Seek(8, SeekOrigin::Begin);
    stream.ResetReadState();
    EXPECT_EQ(stream.ReadLine(line, DoubleByteRule::On), LineEnd::Hard);
    EXPECT_EQ(line, "st");

    // Once the end was reached it stays reached, and stepping back does nothing.
    EXPECT_EQ(stream.ReadByte(), TEXT_END_MARK);
    EXPECT_TRUE(stream.EndReached());
    stream.UnreadByte();
    EXPECT_EQ(stream.ReadByte(), TEXT_END_MARK);
}

TEST(TextFileStreamTest, WritesLineEndsByKind) {
    struct Case {
        std::string line;
        WriteKind kind;
        std::string written;
    };
    // FromKindByte takes the line end from the first byte and does not write that byte: a low
    // nibble of D gives CR CR, A gives CR LF. With an explicit kind the first byte is ordinary
    // text and is written. The line stops at a zero byte, so "ab", zero, "cd" is written as "ab".
    const Case cases[] = {
        {"\x0Dx", WriteKind::FromKindByte, "x\r\r"}, {"\x0Ax", WriteKind::FromKindByte, "x\r\n"},
        {"\x1Dx", WriteKind::FromKindByte, "x\r\r"},  // only the low nibble counts
        {"\x0Dx", WriteKind::Hard, "\x0Dx\r\n"},     {"x", WriteKind::Soft, "x\r\r"},
        {"ab\0cd"s, WriteKind::Hard, "ab\r\n"},
    };
    for (const Case& c : cases) {
        MemoryFile file;
        TextFileStream stream(4, file);
        // Writing reports 1 for success and 0 for failure.
        EXPECT_EQ(stream.WriteLine(c.line, c.kind), 1);
        EXPECT_EQ(Text(file), c.written) << Show(c.line);
    }
    MemoryFile file;
    TextFileStream stream(4, file);
    EXPECT_EQ(stream.WriteEndMark(), 1);
    EXPECT_EQ(Text(file), "\x1A");
}

TEST(TextFileStreamTest, FailedWritesAreFailures) {
    // Writing to a closed file must come back as the result 0, not as an exception leaving the
    // call.
    MemoryFile closed;
    closed.Close();
    TextFileStream toClosed(4, closed);
    EXPECT_EQ(toClosed.WriteLine("\x0A"
                                 "abc",
                                 WriteKind::FromKindByte),
              0);
    EXPECT_EQ(toClosed.WriteEndMark(), 0);
    EXPECT_EQ(SafeFileWrite(closed, "x"), 0);

    // On Linux this device refuses each write for lack of space; systems without it skip the
    // block. The result must already be 0 when the call returns, so a write may not be held back
    // and reported as done.
    if (std::filesystem::exists("/dev/full")) {
        DiskFile full("/dev/full", FileMode::ReadWrite);
        TextFileStream toFull(4, full);
        EXPECT_EQ(toFull.WriteLine("\x0A"
                                   "abc",
                                   WriteKind::FromKindByte),
                  0);
        // An empty line still writes its CR LF, so it has to fail too.
        EXPECT_EQ(toFull.WriteLine("", WriteKind::Hard), 0);
        EXPECT_EQ(toFull.WriteEndMark(), 0);
    }
}

// A file that gives its first bytes and then fails, like a damaged disk.
class FailingFile final : public File {
public:
    FailingFile(std::string_view bytes, std::size_t goodBytes)
        : m_inner(FileOf(bytes)), m_goodBytes(goodBytes) {}
    std::uint64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        return m_inner.Seek(offset, origin);
    }
    std::uint64_t Position() const override { return m_inner.Position(); }
    // The full length is reported although not all of it can be read, so the failure shows only
    // when reading.
    std::uint64_t Length() const override { return m_inner.Length(); }
    void SetLength(std::uint64_t length) override { m_inner.SetLength(length); }
    void Flush() override {}
    void Close() override { m_inner.Close(); }
    bool IsOpen() const override { return m_inner.IsOpen(); }

protected:
    std::size_t DoRead(std::span<std::uint8_t> buffer) override {
        // The position can lie behind the good bytes after a seek; without the comparison the
        // unsigned subtraction would wrap to a huge count.
        const std::size_t left = m_goodBytes > m_inner.Position() ? m_goodBytes - m_inner.Position() : 0;
        if (left == 0) {
            throw FileError(FileErrorCause::Io, "damaged.txt", "read", EIO);
        }
        // A read that crosses the limit is shortened and succeeds, and the one after it throws.
        // With 8 good bytes and reads of 4, two reads pass and the third fails.
        return m_inner.Read(buffer.first(std::min(buffer.size(), left)));
    }
    void DoWrite(std::span<const std::uint8_t> bytes) override { m_inner.Write(bytes); }

private:
    MemoryFile m_inner;
    // Counted from the start of the file, not from the last seek.
    std::size_t m_goodBytes;
};

TEST(TextFileStreamTest, AReadErrorIsRaisedNotTakenForTheEnd) {
    FailingFile file("one\r\ntwo\r\nthree\r\n", 8);
    // The rule is given so that no search for a CR reads ahead and fails during the first line.
    // "one" with its line end takes 5 bytes and "two" the remaining 3, so the error comes where
    // the line end of "two" should be. Returning "two" as a last line would hide the lost rest.
    TextFileStream stream(4, file, LineEndRule::CrTable);
    std::string line;
    EXPECT_EQ(stream.ReadLine(line, DoubleByteRule::On), LineEnd::Hard);
    EXPECT_EQ(line, "one");
    EXPECT_THROW(stream.ReadLine(line, DoubleByteRule::On), FileError);

    // The line-end check reads ahead too; its failure is raised as well.
    FailingFile early("one\r\ntwo\r\n", 3);
    TextFileStream detecting(4096, early);
    EXPECT_THROW(detecting.ReadLine(line, DoubleByteRule::On), FileError);
}

TEST(TextFileStreamTest, ReadsPackedRecordsPlainAndCompressed) {
    const std::uint8_t key = 0xC3;
    const std::string first = "\xD6\xD0\xCE\xC4 line\r\nsoft\r\r";
    const std::string second =
        std::string("table \xA9\xB0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xB4 ") + "abcabcabcabcabc\r\nend";
    const auto compressed = packed::CompressedRecord(second, key);
    ASSERT_TRUE(compressed.has_value());
    // The bound is the text plus the two length bytes in front of a record.
    ASSERT_LT(compressed->size(), second.size() + 2);  // the references took effect
    // A plain and a compressed record follow each other in one file, so the reader has to tell the
    // two forms apart record by record.
    MemoryFile file = FileOf(packed::PlainRecord(first, key) + *compressed);
    TextFileStream stream(4096, file);
    EXPECT_EQ(DumpLines([&](std::string& line) { return stream.ReadPackedLine(line, key); }),
              "\\xD6\\xD0\\xCE\\xC4 line:0 soft:1 table \\xA9\\xB0\\xA9\\xA4\\xA9\\xA4\\xA9\\xA4\\xA9\\xB4 "
              "abcabcabcabcabc:0 end:0 -1");
}

TEST(TextFileStreamTest, PackedRecordsBreakingTheLimitsEndTheText) {
    const std::uint8_t key = 0x11;
    const std::string good = packed::PlainRecord("ok\r\n", key);
    std::vector<packed::Item> forward{{0, 'a'}, {1, 0}};  // item 1 refers to items 0 and 1
    std::string tooManyMapBytes;
    // The length in a record's header counts its own two bytes, hence 929 + 2. This is also why a
    // length of 2 is an empty record and 1 is impossible.
    packed::AppendHeader(tooManyMapBytes, 929 + 2, true);
    tooManyMapBytes += std::string(929, '\0');
    std::string beyondRecord;
    // The header promises 200 bytes, more than the file has left even with the good record that
    // follows.
    packed::AppendHeader(beyondRecord, 200, false);
    beyondRecord += "short";
    struct Case {
        const char* what;
        std::string record;
        std::size_t bufferSize;
    };
    const Case cases[] = {
        {"empty record", "\x02\x00"s, 4096},
        {"length below 2", "\x01\x00"s, 4096},
        {"cut short", beyondRecord, 4096},
        {"forward reference", *packed::EncodeCompressed(forward, key), 4096},
        {"more than 160 map bytes", tooManyMapBytes, 4096},
        {"record longer than the buffer", packed::PlainRecord(std::string(100, 'x'), key), 64},
        {"text longer than the buffer", *packed::CompressedRecord(std::string(200, 'y'), key), 64},
    };
    for (const Case& c : cases) {
        // The good record in front shows that reading had started. The one behind shows that a bad
        // record ends the text: if it were skipped, a second "ok:0" would appear.
        MemoryFile file = FileOf(good + c.record + good);
        TextFileStream stream(c.bufferSize, file);
        EXPECT_EQ(DumpLines([&](std::string& line) { return stream.ReadPackedLine(line, key); }), "ok:0 -1")
            << c.what;
    }
}

TEST(ReadBufferLineTest, ReadsFromMemoryAndLeavesTheCursorBehindTheLineEnd) {
    const std::string text = "a\0b"s;
    std::size_t cursor = 0;
    std::string line;
    // A zero byte ends text in memory. The cursor stops on it at 1 and does not step over it, so
    // each further call reports the end again.
    EXPECT_EQ(ReadBufferLine(line, 100, text, cursor), LineEnd::Hard);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(cursor, 1u);
    EXPECT_EQ(ReadBufferLine(line, 100, text, cursor), LineEnd::EndOfText);
    EXPECT_EQ(cursor, 1u);

    const std::string lines = "\x01\r\r\nxy\x8D\x8Alonger";
    cursor = 0;
    EXPECT_EQ(ReadBufferLine(line, 100, lines, cursor), LineEnd::Soft);
    EXPECT_EQ(line, "");
    // The dropped 01 counts as consumed along with CR CR LF, which makes 4.
    EXPECT_EQ(cursor, 4u);
    EXPECT_EQ(ReadBufferLine(line, 100, lines, cursor), LineEnd::Soft);
    EXPECT_EQ(line, "xy");
    EXPECT_EQ(ReadBufferLine(line, 3, lines, cursor), LineEnd::Soft);
    EXPECT_EQ(line, "lon");
    // A full line ends soft even where the text ends right behind it.
    EXPECT_EQ(ReadBufferLine(line, 3, lines, cursor), LineEnd::Soft);
    EXPECT_EQ(line, "ger");
    EXPECT_EQ(cursor, lines.size());
    EXPECT_EQ(ReadBufferLine(line, 3, lines, cursor), LineEnd::EndOfText);
    EXPECT_EQ(cursor, lines.size());

    // Text from other programs keeps the pairs as the characters they are.
    cursor = 0;
    const std::string pasted = "xy\x8D\x8A\x8C\x8Az\x8D\r\nw";
    // Only the pairs 8D 8A and 8C 8A become text here. The 8D before CR LF is still a lead byte
    // before a control byte and is dropped, so the line ends in "z".
    EXPECT_EQ(ReadBufferLine(line, 100, pasted, cursor, SoftReturnPairs::Text), LineEnd::Hard);
    EXPECT_EQ(line, "xy\x8D\x8A\x8C\x8Az");
    EXPECT_EQ(ReadBufferLine(line, 100, pasted, cursor, SoftReturnPairs::Text), LineEnd::Hard);
    EXPECT_EQ(line, "w");

    // Bytes dropped before the end do not move the cursor of an empty result.
    const std::string dropped = "\x01\x02";
    cursor = 0;
    EXPECT_EQ(ReadBufferLine(line, 100, dropped, cursor), LineEnd::EndOfText);
    EXPECT_EQ(cursor, 0u);
}

}  // namespace
