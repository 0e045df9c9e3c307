#include "document/text_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "document/text_split.h"
#include "platform/api/memory_file.h"
#include "tests/document/line_strings.h"
#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/foreign_pair_rules.h"
#include "tests/textlib/full_disk_file.h"
#include "tests/textlib/packed_records.h"
#include "tests/textlib/plain_line_rules.h"
#include "textlib/char_class.h"
#include "textlib/line_limit.h"
#include "textlib/text_file_stream.h"

using namespace std::string_literals;

namespace {

MemoryFile FileOf(std::string_view bytes) {
    return MemoryFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string BytesOf(const MemoryFile& file) {
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

// Lines as "H:text" or "S:text" joined by "|", bytes outside ASCII as \xNN.
std::string Dump(const CLineArray& lines) {
    std::string out;
    for (const std::string& line : LineStrings(lines)) {
        if (!out.empty()) {
            out += "|";
        }
        out += (static_cast<unsigned char>(line[0]) & 0x0F) == LINE_SOFT ? "S:" : "H:";
        for (unsigned char c : line.substr(1)) {
            if (c >= 0x20 && c < 0x7F && c != '\\') {
                out.push_back(static_cast<char>(c));
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out;
}

struct ReadResult {
    std::string lines;
    std::uint64_t offset;
    TextBodyModes modes;
    int maxLength;
};

ReadResult Read(std::string_view bytes, TextFileForm form = {}) {
    MemoryFile file = FileOf(bytes);
    CLineArray lines;
    TextBodyModes modes;
    int maxLength = 0;
    const std::uint64_t offset = ReadTextBody(file, form, lines, modes, maxLength);
    return {Dump(lines), offset, modes, maxLength};
}

CLineArray LinesOf(std::initializer_list<std::string> lines) {
    CLineArray array;
    for (const std::string& line : lines) {
        array.Add(line);
    }
    return array;
}

std::string Write(const CLineArray& lines) {
    MemoryFile file;
    WriteTextBody(file, lines);
    return BytesOf(file);
}

const std::string kHeader = std::string(kSpecialTextHeader) + "\r\n";

// The plain judgement: a line's text, written in catalogue order without the header line and read back as
// the reader reads a line, gives the same cleaned line as the text itself; written so, it holds no pair that
// would make the file another program's text.
bool ReadsBackWithoutHeader(const std::string& text) {
    std::string written = text;
    LineToCatalogOrder(std::span<char>(written.data(), written.size()));
    if (plain::IsForeignText(written)) {
        return false;
    }
    written += "\r\n";
    std::string back;
    std::size_t cursor = 0;
    if (ReadBufferLine(back, kMaxLineText, written, cursor) != LineEnd::Hard || cursor != written.size()) {
        return false;
    }
    std::string kept = text;
    CleanReadLine(back, true, 9);
    CleanReadLine(kept, false, 9);
    return back == kept;
}

// Whether the plain judgement asks for the header line: a line without high bytes is written as it is.
bool NeedsHeaderByReadingBack(const std::string& text) {
    const bool high = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    return HasCatalogOrderCodes(text) || (high && !ReadsBackWithoutHeader(text));
}

// The save as the plain steps make it: the header decided over every line by reading each back, then the
// lines (at most the stored limit, up to a NUL) in text order behind it or in catalogue order.
std::string WriteByReadingBack(const CLineArray& lines) {
    bool header = false;
    for (int i = 0; i < lines.GetSize() && !header; ++i) {
        const std::string line(lines[i]);
        header = line.size() > 1 && NeedsHeaderByReadingBack(line.substr(1));
    }
    std::string out = header ? kHeader : std::string();
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string line(lines[i]);
        if (line.empty()) {
            out += "\r\n";
            continue;
        }
        std::string text = line.substr(1, kMaxLineText);
        text = text.substr(0, text.find('\0'));
        if (!header) {
            LineToCatalogOrder(std::span<char>(text.data(), text.size()));
        }
        out += text + ((static_cast<unsigned char>(line[0]) & 0x0F) == LINE_SOFT ? "\r\r" : "\r\n");
    }
    return out + "\x1A";
}

// An old 128-byte trailer for the given line count with valid fields: codes shown, insert and rule
// protection on, typesetting by mode byte 87, bounds 5..60.
std::string OldTrailer(int lineCount, char version, char typesetByte87) {
    std::string t(128, '\0');
    t[0] = '\xFF';
    t[1] = 0;
    t[2] = static_cast<char>(lineCount & 0xFF);
    t[3] = static_cast<char>(lineCount >> 8);
    t[4] = version;
    t[5] = 1;
    t[6] = 2;
    t[7] = -1;
    t[8] = -1;
    t[9] = -1;
    t[16] = 5;
    t[18] = 60;
    t[87] = typesetByte87;
    return t;
}

}  // namespace

TEST(TextBodyTest, ReadsTextForms) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string lines;
        std::uint64_t offset;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "H:", 0},
        {"DOS lines, soft end, last line without end", "ab\r\ncd\r\ref\x1A", "H:ab|S:cd|H:ef", 11},
        {"another program's text: CR LF, CR and LF each end a line", "ab\r\ncd\r\ref\ngh", "H:ab|H:cd|H:|H:ef|H:gh",
         13},
        {"end byte ends the text", "ab\r\n\x1A\x1A\xC1", "H:ab", 5},
        {"tab to the next stop, trailing blanks cut", "a\tb  \r\n", "H:a       b", 7},
        {"imported text cleaned",
         "a\x1E\x01"
         "b\xA1\xA1"
         "c\r\n",
         "H:a-b  c", 9},
        {"catalogue-order code turned to text order", "x\x91\xA5y\r\n\x1A", "H:x\\xA51y", 7},
        {"without the end mark a code-like pair is a character", "x\x91\xA5y\r\n", "H:x\\x91\\xA5y", 6},
        {"another program's text keeps its characters", "x\x87\xF8\x91\xA5y\r\n",
         "H:x\\x87\\xF8\\x91\\xA5y", 8},
        {"special text keeps text order", kHeader + "x\xC1%y\r\n", "H:x\\xC1%y", kHeader.size() + 6},
        {"old 1024-byte header, version 0 conversion", "\x03\xFF"s + std::string(1022, 'z') + "\x9A\x81\r\n",
         "H:\\x81;", 1028},
        {"old 1024-byte header, version 1 conversion",
         "\x01\xFF"s + std::string(1022, 'z') + "\x92\x81\x9A\x81\r\n", "H:\\x822\\x81:", 1030},
        {"old 1024-byte header of byte 2, version 1", "\x02\xFF"s + std::string(1022, 'z') + "\x92\x81\r\n",
         "H:\\x822", 1028},
        {"old 1024-byte header of byte 4, version 0",
         "\x04\xFF"s + std::string(1022, 'z') + "\x92\x81\x9A\x81\r\n", "H:\\x812\\x81;", 1030},
        {"1024 bytes that are no header", "\x05\xFF"s + std::string(1022, 'z'),
         "H:\\xFF" + std::string(1022, 'z'), 1024},
        {"Unix text: every LF a hard return", "ab\ncd\n", "H:ab|H:cd", 6},
    };
    for (const Case& c : cases) {
        const ReadResult r = Read(c.bytes);
        EXPECT_EQ(r.lines, c.lines) << c.name;
        EXPECT_EQ(r.offset, c.offset) << c.name;
    }
}

// A text of awkward lines (tabs, NULs and other bytes below 0x1B, 0x1E, full-width spaces, catalogue codes,
// lone lead bytes, trailing blanks, lines near the limits) ended CR LF or CR CR; more lines than the reader
// takes as its sample for the line count, and every fifth of them long.
TEST(TextBodyTest, ReadsAwkwardTextAsThePlainRulesGiveIt) {
    awkward::Random random(1219);
    std::string text;
    for (int n = 0; n < 17000; ++n) {
        std::string line = awkward::Line(random, n % 50 == 0 ? 1990 + random.Next(40) : random.Next(60));
        text += awkward::Without(line, "\x0A\x0C\x0D\x1A");
        text += random.Next(3) == 0 ? "\r\r" : "\r\n";
    }
    // This system's own text: the codes are turned into text order.
    text = plain::MadeOwn(text) + "\x1A";

    // The lines as the stream splits them, through the plain rules one unit at a time.
    MemoryFile source = FileOf(text);
    TextFileStream stream(4096, source);
    CLineArray expected;
    int expectedLength = 0;
    std::string line;
    std::string carry;  // a unit stored whole past the limit starts the next line
    for (LineEnd end; (end = stream.ReadLine(line, DoubleByteRule::On, kMaxLineText)) != LineEnd::EndOfText ||
                      !carry.empty();) {
        if (!carry.empty()) {
            end = end == LineEnd::EndOfText ? LineEnd::Hard : end;
            line = carry + line;
            carry.clear();
        }
        if (line.size() > kMaxLineText) {
            const std::size_t cut = IsCharStart(line, kMaxLineText) ? kMaxLineText : kMaxLineText - 1;
            carry = line.substr(cut);
            line.resize(cut);
            end = LineEnd::Soft;
        }
        plain::ExpandTabs(line, static_cast<int>(kMaxLineText), 0);
        line = plain::CleanImportedText(line);
        expectedLength = std::max(expectedLength, plain::LineToTextOrder(line));
        plain::Trim(line, false);
        expected.Add(static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD) + line);
    }

    MemoryFile file = FileOf(text);
    CLineArray lines;
    TextBodyModes modes;
    int maxLength = 0;
    ReadTextBody(file, {}, lines, modes, maxLength);
    EXPECT_EQ(maxLength, expectedLength);
    ASSERT_EQ(lines.GetSize(), expected.GetSize());
    for (int i = 0; i < lines.GetSize(); ++i) {
        ASSERT_EQ(lines[i], expected[i]) << "line " << i;
    }
}

TEST(TextBodyTest, ProtectedAndPackedForms) {
    const std::uint8_t key = 0x5D;
    // "\xD6\xD0\xCE\xC4 text" as the protected form stores it with the key.
    const std::string scrambled = "\x4E\xC3\xC0\x8D\xA4\xCB\x9F\x4D\x64";
    EXPECT_EQ(Read("WARN header\r\n" + scrambled + "\r\n", {kFileKindProtected, key, true}).lines,
              "H:\\xD6\\xD0\\xCE\\xC4 text");
    // Without the kind the WARN line is text.
    EXPECT_EQ(Read("WARN\r\nab\r\n").lines, "H:WARN|H:ab");

    const std::string packedFile = "\x07\x07ZOLT-Zip-file\r\n"s +
                                   packed::PlainRecord("first\r\nsoft\r\r", key) +
                                   packed::PlainRecord("end", key);
    EXPECT_EQ(Read(packedFile, {kFileKindPacked, key, false}).lines, "H:first|S:soft|H:end");
    EXPECT_FALSE(Read(packedFile, {kFileKindPacked, key, false}).modes.packedRestLost);

    // A compressed record with the end mark and many more unpacked bytes behind it than the file holds: the
    // text is read, what follows the record is where the trailer is looked for, and the loss is reported.
    const std::optional<std::string> compressed =
        packed::CompressedRecord("first\r\n\x1A" + std::string(3000, 'x'), key);
    ASSERT_TRUE(compressed);
    const std::string damaged = "\x07\x07ZOLT-Zip-file\r\n"s + *compressed;
    ASSERT_LT(damaged.size(), 3000u);
    const ReadResult rest = Read(damaged, {kFileKindPacked, key, false});
    EXPECT_EQ(rest.lines, "H:first");
    EXPECT_TRUE(rest.modes.packedRestLost);
    EXPECT_EQ(rest.offset, damaged.size());
}

TEST(TextBodyTest, OldTrailerSetsModesAndAppliesAttributeRecords) {
    // Attribute records: insert 2 catalogue bytes at column 1 of line 0; line 1: blanks at 0 to fillers (n
    // 2); mark 1 line soft (line 1); skip 0 lines; line 2: ASCII at column 0 to half-width pairs (n 2).
    std::string records;
    const auto word = [](int column, int n, int flags) { return (flags << 8) | (column << 3) | (n - 1); };
    const int insert = word(1, 2, 0xC0);
    records += static_cast<char>(insert >> 8);
    records += static_cast<char>(insert & 0xFF);
    records += "\x85\xC1";
    records += '\x01';  // advance one line
    const int fill = word(0, 2, 0x80);
    records += static_cast<char>(fill >> 8);
    records += static_cast<char>(fill & 0xFF);
    records += '\x41';  // line 1 becomes soft, advance
    const int half = word(0, 2, 0x80);
    records += static_cast<char>(half >> 8);
    records += static_cast<char>(half & 0xFF);
    const std::string text = "abc\r\n   x\r\nAB-\r\n\x1A";
    const ReadResult r = Read(text + OldTrailer(3, '5', 1) + records);
    EXPECT_EQ(r.lines, "H:a\\xC1%bc|S:\\x7F\\x7F x|H:\\xC1)\\xC2)-");
    EXPECT_EQ(r.offset, text.size() + 128);
    EXPECT_EQ(r.modes.showCodes, 1);
    EXPECT_EQ(r.modes.insertMode, 1);
    EXPECT_EQ(r.modes.ruleProtect, 1);
    EXPECT_EQ(r.modes.typesetMode, 1);
    EXPECT_EQ(r.modes.leftBound, 5);
    EXPECT_EQ(r.modes.rightBound, 60);

    // A wrong line count: nothing applied, the trailer is left to the trailer reader.
    const ReadResult wrong = Read(text + OldTrailer(2, '5', 1) + records);
    EXPECT_EQ(wrong.lines, "H:abc|H:   x|H:AB-");
    EXPECT_EQ(wrong.offset, text.size());
    EXPECT_EQ(wrong.modes.showCodes, 0);

    // A bad right bound: the fields before it stay applied, the trailer counts as absent.
    std::string badRight = OldTrailer(3, '5', 2);
    badRight[18] = 3;
    const ReadResult partial = Read(text + badRight);
    EXPECT_EQ(partial.modes.leftBound, 5);
    EXPECT_EQ(partial.modes.rightBound, 70);
    EXPECT_EQ(partial.modes.typesetMode, 3);
    EXPECT_EQ(partial.offset, text.size());

    // Attribute records cut inside a record stop there.
    const ReadResult cut = Read(text + OldTrailer(3, 'w', 2) + records.substr(0, 3));
    EXPECT_EQ(cut.lines, "H:abc|H:   x|H:AB-");
    EXPECT_EQ(cut.modes.typesetMode, 2);
}

// Attribute records change lines under the rules of every stored line: trailing blanks and fillers cut, at
// most 2010 bytes with a straddling double-byte character going whole, and the loss reported.
TEST(TextBodyTest, AttributeRecordsKeepTheStoredLineRules) {
    const auto record = [](int column, std::string_view inserted) {
        const int word = (0xC0 << 8) | (column << 3) | static_cast<int>(inserted.size() - 1);
        return std::string{static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)} +
               std::string(inserted);
    };
    const std::string pairs = []() {
        std::string out;
        for (int i = 0; i < 1004; ++i) {
            out += "\xB0\xA1";
        }
        return out;
    }();
    const struct {
        const char* name;
        std::string line;
        std::string records;
        std::string expected;  // the stored text
        bool cut;
    } cases[] = {
        {"inserted blanks at the end are cut", "abc", record(3, "x  "), "abcx", false},
        {"insertion past the end pads, then the blanks go", "abc", record(6, "  "), "abc", false},
        {"insertion past the end keeps its text", "abc", record(5, "d"), "abc  d", false},
        {"control bytes of an insertion are dropped", "abc", record(1, "\x01x\r\n"), "axbc", false},
        {"fillers at the end are cut", "ab", record(2, " \x7F"), "ab", false},
        {"pushed to 2010 exactly", std::string(2008, 'a'), record(0, "xy"), "xy" + std::string(2008, 'a'),
         false},
        {"pushed past 2010: the straddling character goes whole", "a" + pairs, record(0, "xy"),
         "xya" + pairs.substr(0, 2006), true},
        {"pushed past 2010 by half-width pairs", std::string(2010, 'A'), "\x80\x00"s,
         "\xC1)" + std::string(2008, 'A'), true},
    };
    for (const auto& c : cases) {
        const std::string text = c.line + "\r\n\x1A";
        const ReadResult r = Read(text + OldTrailer(1, '5', 1) + c.records);
        CLineArray expected;
        expected.Add("\x0A" + c.expected);
        EXPECT_EQ(r.lines, Dump(expected)) << c.name;
        EXPECT_EQ(r.modes.lineCut, c.cut) << c.name;
    }
}

TEST(TextBodyTest, WritesCatalogueOrderOrTheHeaderAndReadsBackTheSameLines) {
    const CLineArray textOrder =
        LinesOf({"\x0A"
                 "ab\xA1\x31"
                 "c",
                 "\x0D"
                 "soft",
                 "\x0A"});
    EXPECT_EQ(Write(textOrder),
              "ab\x91\xA1"
              "c\r\nsoft\r\r\r\n\x1A");
    EXPECT_EQ(Read(Write(textOrder)).lines, Dump(textOrder));

    // A code of no kind (C1 25, catalogue form 85 C1) would make the file another program's text: the header
    // line and text order, and so for a parameter outside its kind's range (B4 31, 91 B4).
    for (const std::string text : {"ab\xC1%c", "ab\xB4\x31"}) {
        const CLineArray noKind = LinesOf({"\x0A" + text});
        EXPECT_TRUE(NeedsTextHeader(noKind)) << Dump(noKind);
        EXPECT_EQ(Write(noKind), kHeader + text + "\r\n\x1A");
        EXPECT_EQ(Read(Write(noKind)).lines, Dump(noKind));
    }

    // Bytes that read as catalogue-order codes: the header line and text order.
    const CLineArray ambiguous =
        LinesOf({"\x0A"
                 "x\x85\xC1y",
                 "\x0A"
                 "z\xC1%"});
    EXPECT_TRUE(NeedsTextHeader(ambiguous));
    EXPECT_FALSE(NeedsTextHeader(textOrder));
    EXPECT_EQ(Write(ambiguous), kHeader + "x\x85\xC1y\r\nz\xC1%\r\n\x1A");
    EXPECT_EQ(Read(Write(ambiguous)).lines, Dump(ambiguous));

    // A line beyond the stored limit is written with its first 2010 bytes.
    const CLineArray longLine = LinesOf({"\x0A" + std::string(2100, 'q')});
    EXPECT_EQ(Write(longLine), std::string(2010, 'q') + "\r\n\x1A");
}

// Whether a line needs the header line, judged from its bytes as it is written, agrees with writing it in
// catalogue order and reading it back as the reader reads a line: every lead byte with every second byte that
// a line can hold, within a line and at its end.
TEST(TextBodyTest, TheHeaderIsNeededExactlyWhenALineWouldReadBackDifferently) {
    const auto readsBack = ReadsBackWithoutHeader;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0x01; second <= 0xFF; ++second) {
            if (second == '\r' || second == '\n') {
                continue;
            }
            const std::string pair{static_cast<char>(lead), static_cast<char>(second)};
            for (const std::string& text : {"x" + pair + "y", "ab" + pair, pair + "\xD6\xD0"}) {
                const bool needed = HasCatalogOrderCodes(text) || !readsBack(text);
                ASSERT_EQ(NeedsTextHeader(LinesOf({"\x0A" + text})), needed)
                    << "lead " << lead << " second " << second << " in " << Dump(LinesOf({"\x0A" + text}));
                // A line read from a file holds no control byte; one that does reads differently either way.
                if (!needed && second >= 0x20) {
                    const CLineArray one = LinesOf({"\x0A" + text});
                    ASSERT_EQ(Read(Write(one)).lines, Read(kHeader + text + "\r\n").lines) << Dump(one);
                }
            }
        }
    }
}

// A line that needs the header line far into the document sends the save back to the start: the file holds
// the header line and every line in text order, nothing of the catalogue-order start written before.
TEST(TextBodyTest, AHeaderFoundLateIsWrittenBeforeEveryLine) {
    CLineArray lines;
    std::string textOrder;
    for (int n = 0; n < 3000; ++n) {
        const std::string text = "line " + std::to_string(n) + " \xD6\xD0\xCE\xC4 \xC1%";
        lines.Add("\x0A" + text);
        textOrder += text + "\r\n";
    }
    lines.Add(
        "\x0D"
        "late \x85\xC1");  // reads as a catalogue-order code
    textOrder += "late \x85\xC1\r\r";
    const std::string written = Write(lines);
    EXPECT_EQ(written, kHeader + textOrder + "\x1A");
    EXPECT_EQ(Read(written).lines, Dump(lines));
}

TEST(TextBodyTest, ProposesFileNamesFromTheFirstWords) {
    struct Case {
        std::vector<std::string> lines;
        int result;
        std::string name;
    };
    const std::string box = "\xA9\xB0\xA9\xA4\xA9\xB4";  // table rule characters
    const std::vector<Case> cases = {
        {{"\x0A  hello  world"}, 1, "hello_world"},
        {{"\x0A" + box, "\x0A" + box}, 0, ""},
        {{"\x0A", "\x0A  ", "\x0A\xD6\xD0\xCE\xC4 ab"},
         1,
         "\xD6\xD0\xCE\xC4"
         "ab"},
        {{"\x0A"
          "ab" +
          box + "cd" + box},
         1,
         "ab_cd"},
        {{"\x0A"
          "x",
          "\x0A"
          "second"},
         0,
         ""},
        {{"\x0A"
          "a\xC1%b ^@_BEGIN z"},
         1,
         "ab"},
        {{"\x0A" + std::string(60, 'n')}, 1, std::string(51, 'n')},
        {{"\x0A"
          "ab\xD6"},
         1,
         "ab"},
    };
    for (const Case& c : cases) {
        CLineArray lines;
        for (const std::string& l : c.lines) {
            lines.Add(l);
        }
        std::string name;
        EXPECT_EQ(MakeDefaultFileName(lines, name), c.result) << c.name;
        EXPECT_EQ(name, c.name);
    }
}

// A document reopens as it was saved: lines up to the stored limit come back whole, and a second save writes
// the same bytes.
TEST(TextBodyTest, LinesAtTheLimitReadBackWhole) {
    std::string pairs;
    while (pairs.size() < 2010) {
        pairs += "\xD6\xD0";
    }
    CLineArray lines;
    for (const std::size_t length : {2007u, 2008u, 2009u, 2010u}) {
        lines.Add("\x0A" + std::string(length, 'a'));
        lines.Add("\x0D" + std::string(length, 'b'));
    }
    lines.Add("\x0A" + pairs);
    lines.Add("\x0A" + std::string(1, 'c') + pairs.substr(0, 2008) + "d");
    lines.Add("\x0A");
    const std::string first = Write(lines);
    const ReadResult back = Read(first);
    EXPECT_EQ(back.lines, Dump(lines));
    EXPECT_EQ(back.maxLength, 2010);
    MemoryFile file = FileOf(first);
    CLineArray again;
    TextBodyModes modes;
    int maxLength = 0;
    ReadTextBody(file, {}, again, modes, maxLength);
    EXPECT_EQ(Write(again), first);

    // A longer line of another program's file: cut at the limit, a pair that would straddle it goes on.
    EXPECT_EQ(Read(std::string(2012, 'e') + "\r\n").lines, "S:" + std::string(2010, 'e') + "|H:ee");
    EXPECT_EQ(Read("x" + pairs + "\r\n").lines, Dump(LinesOf({"\x0D"
                                                              "x" +
                                                                  pairs.substr(0, 2008),
                                                              "\x0A" + pairs.substr(2008)})));
}

// A line of this system's own text longer than the limit is shown in pieces, and nothing is lost at a cut:
// what the reading of a line would cut off a piece's end (blanks, fillers, a TAB, a full-width blank, a lead
// byte whose second byte lies past the cut) starts the next piece. Saved and reopened, the pieces hold the
// same text again. In text order behind the header line too, where the bytes are read one by one.
TEST(TextBodyTest, NothingIsLostAtTheCutOfALongLine) {
    const auto joined = [](const CLineArray& lines) {
        std::string text;
        for (int i = 0; i < lines.GetSize(); ++i) {
            text += lines[i].substr(1);
            text += (static_cast<unsigned char>(lines[i][0]) & 0x0F) == LINE_SOFT ? "" : "|";
        }
        return text;
    };
    const struct {
        const char* name;
        std::string line;  // as the document shows it
        std::string file;  // its bytes in the file
    } cases[] = {
        {"a blank at the cut", std::string(2009, 'a') + " b", std::string(2009, 'a') + " b"},
        {"blanks and a filler before the cut", std::string(2004, 'a') + "    " + std::string(900, 'b'),
         std::string(2004, 'a') + "    " + std::string(900, 'b')},
        {"a blank before a pair that straddles the cut", std::string(2008, 'a') + " ÖÐx",
         std::string(2008, 'a') + " ÖÐx"},
        {"two cuts", std::string(2009, 'a') + " " + std::string(2009, 'b') + " c",
         std::string(2009, 'a') + " " + std::string(2009, 'b') + " c"},
        {"a TAB at the cut", std::string(2009, 'a') + "        b", std::string(2009, 'a') + "	b"},
    };
    for (const auto& c : cases) {
        for (const bool header : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (header ? ", behind the header" : ""));
            const std::string bytes = (header ? kHeader : std::string()) + "x\r\n" + c.file + "\r\ny\r\n\x1A";
            MemoryFile file = FileOf(bytes);
            CLineArray lines;
            TextBodyModes modes;
            int maxLength = 0;
            ReadTextBody(file, {}, lines, modes, maxLength);
            const std::string want = "x|" + c.line + "|y|";
            EXPECT_EQ(joined(lines), want);
            for (int i = 0; i < lines.GetSize(); ++i) {
                EXPECT_LE(lines[i].size(), kMaxLineText + 1);
            }
            MemoryFile saved;
            WriteTextBody(saved, lines);
            CLineArray back;
            ReadTextBody(saved, {}, back, modes, maxLength);
            EXPECT_EQ(Dump(back), Dump(lines));
        }
    }
}

// Every code character, and the pairs that read differently without the header line, round trip: the writer
// never produces a line end from text bytes.
TEST(TextBodyTest, EveryCodeAndAwkwardPairRoundTrips) {
    CLineArray lines;
    for (int parameter = 0x80; parameter <= 0xFF; ++parameter) {
        std::string line =
            "\x0A"
            "x";
        for (int command = 0x21; command <= 0x3F; ++command) {
            line += static_cast<char>(parameter);
            line += static_cast<char>(command);
        }
        lines.Add(line + "y");
    }
    EXPECT_TRUE(NeedsTextHeader(lines));  // codes 8A 2C and 8A 2D are among them
    EXPECT_EQ(Read(Write(lines)).lines, Dump(lines));

    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"code 8A 2D, catalogue form 8D 8A",
         "a\x8A\x2D"
         "b"},
        {"code 8A 2C, catalogue form 8C 8A",
         "a\x8A\x2C"
         "b"},
        {"code 8A 2D at the line end", "a\x8A\x2D"},
        {"a lead byte before a control byte",
         "x\xFD\x1C"
         "y"},
    };
    for (const auto& c : cases) {
        const CLineArray one = LinesOf({"\x0A" + c.text,
                                        "\x0D"
                                        "next"});
        EXPECT_TRUE(NeedsTextHeader(one)) << c.name;
        const std::string written = Write(one);
        EXPECT_EQ(written.substr(0, kHeader.size()), kHeader) << c.name;
        EXPECT_EQ(Read(written).lines, Dump(one)) << c.name;
    }
    // Read behind the header line, FD 1C stays and is saved so that it stays.
    const ReadResult special = Read(kHeader + "x\xFD\x1Cy\r\n");
    EXPECT_EQ(special.lines, "H:x\\xFD\\x1Cy");
    const CLineArray kept =
        LinesOf({"\x0A"
                 "x\xFD\x1Cy"});
    EXPECT_EQ(Read(Write(kept)).lines, special.lines);

    // Random awkward text, read once, writes and reads back as the same lines.
    awkward::Random random(4711);
    for (int round = 0; round < 40; ++round) {
        std::string text = round % 2 == 0 ? kHeader : std::string();
        for (int n = 0; n < 30; ++n) {
            text += awkward::Without(
                awkward::Line(random, random.Next(3) == 0 ? 2000 + random.Next(20) : random.Next(40)),
                "\x1A");
            text += random.Next(3) == 0 ? "\r\r" : "\r\n";
        }
        MemoryFile file = FileOf(text);
        CLineArray read;
        TextBodyModes modes;
        int maxLength = 0;
        ReadTextBody(file, {}, read, modes, maxLength);
        MemoryFile written = FileOf(Write(read));
        CLineArray back;
        ReadTextBody(written, {}, back, modes, maxLength);
        ASSERT_EQ(back.GetSize(), read.GetSize()) << round;
        for (int i = 0; i < read.GetSize(); ++i) {
            ASSERT_EQ(std::string(back[i]), std::string(read[i])) << round << " line " << i;
        }
    }
}

// The save decides the header line in the walk that writes the lines, reading none back: line by line and
// document by document it agrees with reading every line back. Random awkward lines (control bytes left in
// or taken out, lengths about the limit), every special unit at every place in runs of plain text long
// enough for the block walk, and documents of such lines, one in a hundred with a line that needs the header.
TEST(TextBodyTest, TheOneWalkSaveEqualsReadingEveryLineBack) {
    std::vector<std::string> texts;
    awkward::Random random(9157);
    for (int n = 0; n < 4000; ++n) {
        std::string line = awkward::Line(random);
        if (n % 2 == 0) {
            line = awkward::Without(line, std::string("\x00\x01\x05\x09\x0A\x0D\x1A", 7));
        }
        texts.push_back(line);
    }
    const std::string plain = "\xD6\xD0\xCE\xC4 abc 123 \xB1\xED\xB8\xF1\xA9\xA6(x)\xC4\xE3\xBA\xC3!";
    const std::initializer_list<std::string_view> units = {
        "\x85\xC1", "\xC1%",  "\x8A\x2C",   "\x8A\x2D", "\xB0\x20", "\xB0\x1B", "\xB0\x1E",
        "\xB0\x09", "\x1B",   "\x1F",       "\xA1\xA1", "\x8C\x8A", "\x8D\x8A", "\x9F\x80",
        "\xB0",      "\x00z",  std::string_view("\xB0\x00", 2)};
    for (const std::string& placed : awkward::Placements(units)) {
        texts.push_back(plain + placed + plain);
        texts.push_back(placed + plain + plain + plain);
    }
    std::string full;
    while (full.size() < kMaxLineText - 1) {
        full += plain;
    }
    for (const std::size_t length : {kMaxLineText - 3, kMaxLineText - 2, kMaxLineText - 1, kMaxLineText,
                                     kMaxLineText + 1, kMaxLineText + 2}) {
        for (const std::string_view unit : units) {
            std::string text = full.substr(0, length - std::min(length, unit.size()));
            texts.push_back(text + std::string(unit));
            texts.push_back(std::string(length, 'a') + std::string(unit));
        }
    }
    // The save takes its lines 32 bytes at a time: a unit that stops it at every offset of a few blocks of
    // pairs, codes and single bytes (in the middle of a pair too), and runs of high bytes of both parities
    // up to, across and at the end of a block.
    const std::string coded =
        plain + "\xC1%\xB2\xA1\xE1)z\x80\x41\x81\x20\x9F!" + plain + "\xCA\x29" + plain;
    const std::initializer_list<std::string_view> stoppers = {
        std::string_view("\x00", 1), "\x01", "\x09", "\x1B", "\x1F", "\x8A\x2C", "\x9F\x80", "\x85\xC1"};
    for (const std::string_view unit : stoppers) {
        for (std::size_t at = 0; at <= coded.size(); ++at) {
            texts.push_back(coded.substr(0, at) + std::string(unit) + coded.substr(at));
        }
    }
    for (std::size_t before = 0; before < 40; ++before) {
        for (std::size_t run = 1; run < 70; run += before % 3 == 0 ? 1 : 7) {
            texts.push_back(std::string(before, 'a') + std::string(run, '\xB0'));
            texts.push_back(coded.substr(0, before) + std::string(run, '\xB0') + "%");
        }
    }
    for (const std::string& text : texts) {
        const CLineArray one = LinesOf({"\x0A" + text, "\x0D" + plain});
        ASSERT_EQ(NeedsTextHeader(one), NeedsHeaderByReadingBack(text)) << Dump(one);
        ASSERT_EQ(Write(one), WriteByReadingBack(one)) << Dump(one);
    }
    for (int round = 0; round < 60; ++round) {
        CLineArray lines;
        for (int n = 0; n < 100; ++n) {
            const std::string& text = texts[random.Next(static_cast<std::uint32_t>(texts.size()))];
            if (round % 2 == 0 && NeedsHeaderByReadingBack(text) && random.Next(100) != 0) {
                continue;
            }
            lines.Add((random.Next(4) == 0 ? "\x0D" : "\x0A") + text);
        }
        ASSERT_EQ(Write(lines), WriteByReadingBack(lines)) << round;
    }
}

// The save in batches, put on several threads and written in order, writes what the one walk over the lines
// writes, whatever the batches and threads: lines of a text read from a file (side by side in the text
// buffer, the codes turned round there), lines stored on their own, edited, inserted and removed lines,
// every line kind and blank lines, codes at every offset, lines at and past the limit, and a line that needs
// the header in the first batch, in the last one or in none.
TEST(TextBodyTest, BatchesOnSeveralThreadsWriteWhatTheOneWalkWrites) {
    const std::initializer_list<TextBodyWriting> writings = {{1, 1},   {2, 1},    {2, 97},
                                                             {3, 700}, {2, 4096}, {4, 1 << 16}};
    auto writeWith = [](const CLineArray& lines, const TextBodyWriting& writing) {
        MemoryFile file;
        WriteTextBody(file, lines, writing);
        return BytesOf(file);
    };
    awkward::Random random(4711);
    const std::string plain = "\xD6\xD0\xCE\xC4 abc \xA1\x31\xB1\xED\xB8\xF1\xA9\xA6(x)\x8B\x3F";
    std::vector<std::string> texts;
    for (std::size_t at = 0; at <= plain.size() + 40; ++at) {
        texts.push_back(std::string(at, 'a') + "\xA1\x31" + plain);  // a code at every offset
        texts.push_back(std::string(at, '\xB0') + "\xA1\x31" + plain);
    }
    for (int n = 0; n < 300; ++n) {
        // Bytes a file's line can hold: no line end, no end mark.
        texts.push_back(awkward::Without(awkward::Line(random), std::string("\x00\x0A\x0D\x1A", 4)));
    }
    texts.push_back(std::string(kMaxLineText, 'q'));
    texts.push_back(std::string(kMaxLineText - 1, 'q') + "\xB0\xA1");
    texts.push_back("");
    texts.push_back(std::string(40, ' '));
    for (const bool withHeader : {false, true}) {
        // A file in catalogue order, each text read back as a line of the text buffer.
        std::string file;
        for (std::size_t n = 0; n < texts.size(); ++n) {
            if (NeedsHeaderByReadingBack(texts[n]) && !withHeader) {
                continue;
            }
            std::string text = texts[n];
            if (!withHeader) {
                LineToCatalogOrder(std::span<char>(text.data(), text.size()));
            }
            file += text + (random.Next(3) == 0 ? "\r\r" : "\r\n");
        }
        MemoryFile source = FileOf((withHeader ? kHeader : std::string()) + file + "\x1A");
        CLineArray lines;
        TextBodyModes modes;
        int maxLength = 0;
        ReadTextBody(source, {}, lines, modes, maxLength);
        ASSERT_GT(lines.GetSize(), 150);
        for (int round = 0; round < 4; ++round) {
            const std::string expected = WriteByReadingBack(lines);
            ASSERT_EQ(expected.starts_with(kHeader), withHeader || round == 3) << round;
            for (const TextBodyWriting& writing : writings) {
                ASSERT_EQ(writeWith(lines, writing), expected)
                    << "round " << round << " threads " << writing.threads << " batch " << writing.batchBytes;
            }
            // Edits: lines stored on their own, inserted, removed; in the last round a line that needs the
            // header near the end.
            for (int k = 0; k < 40; ++k) {
                const int at = static_cast<int>(random.Next(static_cast<std::uint32_t>(lines.GetSize())));
                std::string text = texts[random.Next(static_cast<std::uint32_t>(texts.size()))];
                if (NeedsHeaderByReadingBack(text) && !withHeader) {
                    text = plain;
                }
                const std::string line = (random.Next(2) == 0 ? "\x0D" : "\x0A") + text;
                switch (random.Next(3)) {
                    case 0:
                        lines.SetAt(at, line);
                        break;
                    case 1:
                        lines.InsertAt(at, line);
                        break;
                    default:
                        lines.RemoveAt(at);
                        break;
                }
            }
            if (round == 2) {
                lines.InsertAt(lines.GetSize() - 3, "\x0A late \x85\xC1");
            }
        }
    }
    // No lines, one line, a first line that needs the header.
    for (const TextBodyWriting& writing : writings) {
        EXPECT_EQ(writeWith(CLineArray(), writing), "\x1A");
        const CLineArray one = LinesOf({"\x0A" + plain});
        EXPECT_EQ(writeWith(one, writing), WriteByReadingBack(one));
        CLineArray early = LinesOf({"\x0A x\x85\xC1"});
        for (int n = 0; n < 500; ++n) {
            early.Add("\x0D" + plain);
        }
        EXPECT_EQ(writeWith(early, writing), WriteByReadingBack(early));
    }
}

// A write refused in the middle of the batches passes to the caller as the failure it is, with the threads
// stopped; so does one refused in the rewrite behind the header line.
TEST(TextBodyTest, ARefusedWriteOfABatchPassesToTheCaller) {
    CLineArray lines;
    for (int n = 0; n < 5000; ++n) {
        lines.Add("\x0A line " + std::to_string(n) + " \xD6\xD0\xCE\xC4 \xC1%");
    }
    const std::size_t size = Write(lines).size();
    for (const std::size_t good : {std::size_t{0}, std::size_t{100}, size / 2, size - 1}) {
        for (const int threads : {1, 2, 3}) {
            FullDiskFile file({}, good);
            EXPECT_THROW(WriteTextBody(file, lines, {threads, 512}), FileError) << good << " " << threads;
        }
    }
    lines.Add("\x0D late \x85\xC1");
    for (const int threads : {1, 2}) {
        FullDiskFile file({}, size);  // room for the lines without the header, not behind it
        EXPECT_THROW(WriteTextBody(file, lines, {threads, 512}), FileError) << threads;
    }
}
