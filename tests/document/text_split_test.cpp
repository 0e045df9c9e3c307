#include "document/text_split.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document/text_body.h"
#include "platform/api/file.h"
#include "platform/api/memory_file.h"
#include "tests/document/line_strings.h"
#include "tests/platform/shell_command.h"
#include "tests/scratch_folder.h"
#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/foreign_pair_rules.h"
#include "tests/textlib/plain_line_rules.h"
#include "textlib/char_class.h"
#include "textlib/line_limit.h"

namespace {

MemoryFile FileOf(std::string_view bytes) {
    return MemoryFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

struct Lines {
    std::vector<std::string> lines;
    int maxLength = 0;
    std::uint64_t end = 0;
    std::vector<int> caretLines;  // the lines holding "^@", as the line store's marker index finds them
};

// The lines holding "^@": by the marker index of the store, or by looking at every line.
std::vector<int> CaretLines(const CLineArray& lines) {
    std::vector<int> found;
    for (int i = lines.FindCaretAtLine(0, lines.GetUpperBound()); i >= 0;
         i = i < lines.GetUpperBound() ? lines.FindCaretAtLine(i + 1, lines.GetUpperBound()) : -1) {
        found.push_back(i);
    }
    return found;
}

std::vector<int> CaretLines(const std::vector<std::string>& lines) {
    std::vector<int> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("^@") != std::string::npos) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}

// The lines as the stream splits the file line by line, each cleaned by the plain rules one unit at a time;
// the special-text header line dropped and text order kept behind it, and kept too in another program's text
// (a pair of the catalogue-order range that is no code this system writes).
Lines StreamRead(const std::string& text) {
    MemoryFile file = FileOf(text);
    TextFileStream stream(4096, file);
    Lines out;
    bool first = true;
    bool convertOrder = !plain::IsForeignText(text);
    std::string line;
    // A unit stored whole past the limit starts the next line.
    std::string carry;
    for (;;) {
        bool cutAtLimit = false;
        LineEnd end = stream.ReadLine(line, convertOrder ? DoubleByteRule::On : DoubleByteRule::Off,
                                      kMaxLineText, &cutAtLimit);
        if (!carry.empty()) {
            end = end == LineEnd::EndOfText ? LineEnd::Hard : end;
            line.insert(0, std::exchange(carry, {}));
        }
        if (end == LineEnd::EndOfText) {
            break;
        }
        if (line.size() > kMaxLineText) {
            const std::size_t cut = IsCharStart(line, kMaxLineText) != 0 ? kMaxLineText : kMaxLineText - 1;
            carry = line.substr(cut);
            line.resize(cut);
            end = LineEnd::Soft;
            cutAtLimit = true;
        }
        // Nothing that reading would cut off the end of a piece is lost: it starts the next one.
        if (cutAtLimit && end == LineEnd::Soft) {
            const std::size_t keep = TextBeforeTrailingSpace(line);
            if (keep > 0) {
                carry.insert(0, line, keep);
                line.resize(keep);
            }
        }
        if (std::exchange(first, false) && line.starts_with(kSpecialTextHeader.substr(0, 15))) {
            convertOrder = false;
            continue;
        }
        plain::ExpandTabs(line, static_cast<int>(kMaxLineText), 0);
        line = plain::CleanImportedText(line);
        out.maxLength = std::max(out.maxLength,
                                 convertOrder ? plain::LineToTextOrder(line) : static_cast<int>(line.size()));
        plain::Trim(line, false);
        out.lines.push_back(static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD) + line);
    }
    out.end = stream.NextBytePosition();
    out.caretLines = CaretLines(out.lines);
    return out;
}

// The lines split from the text in memory, in chunks of about chunkBytes, by up to threads threads, with the
// processor's 32-byte vectors where it has them (wide) or with 16-byte ones.
// With a path, the text is written there and split in a view of the file, and its lines are read after the
// view's pages have gone back to the file cache as read through.
Lines SplitRead(const std::string& text, int threads, std::size_t chunkBytes, bool wide = true,
                const std::string& viewPath = {}) {
    TextBytes buffer;
    if (viewPath.empty()) {
        buffer = TextBytes::Allocate(text.size() + 1);
        std::memcpy(buffer.Data() + 1, text.data(), text.size());
    } else {
        std::ofstream(viewPath, std::ios::binary | std::ios::trunc) << text;
        DiskFile file(viewPath, FileMode::Read);
        buffer = TextBytes::ReadRest(file, 1);
        EXPECT_TRUE(buffer.IsFileView());
    }
    buffer.Data()[0] = '?';
    const LineEndRule ends =
        text.find('\r') == std::string::npos ? LineEndRule::LfIsHard : LineEndRule::CrTable;
    ReadLineRules rules;
    std::size_t start = 1;
    if (text.starts_with(kSpecialTextHeader)) {
        rules.convertOrder = false;
        start += kSpecialTextHeader.size() + 2;
    }
    CLineArray lines;
    const TextSplitResult split =
        SplitTextIntoLines(std::move(buffer), start, ends, rules, lines, {threads, chunkBytes, wide});
    if (!viewPath.empty() && lines.GetSize() > 0) {
        lines.DoneReadingLines(0, lines.GetUpperBound());
    }
    return {LineStrings(lines), split.maxLineLength, split.textEnd - 1,
            lines.GetSize() > 0 ? CaretLines(lines) : std::vector<int>()};
}

// Awkward lines with line ends of every kind between them: CR CR CR LF, CR CR LF, LF LF, lone CRs and LFs,
// the soft-return pairs, form feeds, and none at all.
std::string AwkwardText(awkward::Random& random, int lineCount, std::string_view ends) {
    static const char* const kEnds[] = {"\r\n",   "\r\n",   "\r\n", "\r\r",    "\r\r\r\n", "\r\r\n",
                                        "\n\n",   "\n\r",   "\r",   "\n",      "\x8D\x0A", "\x8C\x8A",
                                        "\x0C\n", "\x0C\r", "",     "\r\n\r\n"};
    std::string text;
    for (int n = 0; n < lineCount; ++n) {
        text += awkward::Without(awkward::Line(random), ends.empty() ? "\x1A" : "\x1A\r");
        if (ends.empty()) {
            text += kEnds[random.Next(sizeof kEnds / sizeof kEnds[0])];
        } else {
            text += ends;
        }
    }
    return text;
}

// Mostly plain GBK and ASCII text, which the split takes as it stands, with the units the line rules change
// here and there at every place of a sixteen-byte step: codes in either order, full-width blanks, soft-return
// pairs and leads, control bytes, fillers, tabs, trailing blanks, lone lead bytes; every kind of line end.
std::string PlainText(awkward::Random& random, int lineCount, std::string_view ends) {
    static const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\r\r", "\r\r\r\n", "\r\r\n", "\n\n",
                                        "\n\r", "\r",    "\n",    "\x8D\x0A", "\x8C\x8A", "\x0C\n", ""};
    static const std::string_view kUnits[] = {"\x91\xA1", "\xC1%", "\xA1\xA1", "\x8C\x8A", "\x8D\x41",
                                              "\x8C\x0A", " ",        "\x7F",     "\t",       "\x1B",
                                              "\x1E",      "\xB0",    "\xB0\x20", "\x9F\x80", "^@",
                                              "\x80\xA1", "\x8D\x8A"};
    const std::string plain =
        "\xD6\xD0\xCE\xC4 abc 123 \xB1\xED\xB8\xF1\x81\x40\xFE\x80\xA9\xA6(x)\xC4\xE3\xBA\xC3\x95\x7E!";
    std::string text;
    for (int n = 0; n < lineCount; ++n) {
        std::string line = plain.substr(random.Next(static_cast<std::uint32_t>(plain.size())));
        if (random.Next(3) != 0) {
            line += kUnits[random.Next(sizeof kUnits / sizeof kUnits[0])];
        }
        for (std::uint32_t k = random.Next(4); k > 0; --k) {
            line += plain;
        }
        line += plain.substr(0, random.Next(static_cast<std::uint32_t>(plain.size())));
        text += line;
        text += ends.empty() ? kEnds[random.Next(sizeof kEnds / sizeof kEnds[0])] : ends;
    }
    return text;
}

// Plain lines holding catalogue-order codes, from none to more than a line's record of them holds, at every
// offset from the line's start and behind ASCII and GBK text of every length.
std::string CodeText(awkward::Random& random, int lineCount) {
    std::string text;
    for (int n = 0; n < lineCount; ++n) {
        std::string line(random.Next(70), 'x');
        for (std::uint32_t k = random.Next(4) == 0 ? 40 + random.Next(40) : random.Next(5); k > 0; --k) {
            line += random.Next(2) == 0 ? "\x91\xA1" : "\x9F\xFE";
            for (std::uint32_t i = random.Next(4); i > 0; --i) {
                line += random.Next(3) == 0 ? "a" : "\xD6\xD0";
            }
        }
        text += line + (random.Next(4) == 0 ? "\r\r" : "\r\n");
    }
    return text;
}

struct Case {
    const char* name;
    std::string text;
};

// Awkward files: every kind of line end, end marks inside and behind the text, the header line, broken units
// at the end, lines near and at the stored limit.
std::vector<Case> AwkwardCases() {
    awkward::Random random(4711);
    const std::string header = std::string(kSpecialTextHeader) + "\r\n";
    std::vector<Case> cases = {
        {"every line end, end mark and trailer bytes", AwkwardText(random, 500, {}) + "\x1A\xFF\x00tail"},
        {"text order behind the header, no final line end", header + AwkwardText(random, 400, {}) + "last"},
        {"end mark inside the text", AwkwardText(random, 200, {}) + "a\x1A" + AwkwardText(random, 100, {})},
        {"lone lead byte at the end", AwkwardText(random, 300, "\r\n") + "ab\xB0"},
        {"lone soft-return lead at the end", AwkwardText(random, 100, "\r\r") + "\x8D"},
        {"no CR at all: every LF a hard return", AwkwardText(random, 400, "\n")},
        {"CR CR CR LF between soft and empty lines", AwkwardText(random, 300, "\r\r\r\n")},
        {"plain text, every line end", PlainText(random, 2000, {})},
        {"this system's own plain text, every line end", plain::MadeOwn(PlainText(random, 2000, {}))},
        {"this system's own awkward text", plain::MadeOwn(AwkwardText(random, 500, {}))},
        {"plain text behind the header", header + PlainText(random, 1000, {})},
        {"plain text in CR LF lines", PlainText(random, 1000, "\r\n")},
        {"plain text in LF lines", PlainText(random, 1000, "\n")},
        {"plain lines full of codes", CodeText(random, 1000)},
        // Behind a view, more than 256 KiB of lines that go to the spare room, then lines that stay in place.
        {"a long run of lines with codes, then plain lines",
         [] {
             std::string text;
             for (int n = 0; n < 6000; ++n) {
                 text += "\x91\xA1" + std::string(static_cast<std::size_t>(40 + n % 17), 'a') + "\r\n";
             }
             for (int n = 0; n < 200; ++n) {
                 text += std::string(static_cast<std::size_t>(n % 70), 'b') + "\r\n";
             }
             return text;
         }()},
        {"the longest line ends in blanks, lines of blanks",
         "abc\r\n" + std::string(100, 'x') + std::string(30, ' ') + "\x7F \r\n" + std::string(50, ' ') +
             "\r\r\x7F\r\n\xB0\xA1 \r\nd\xB0 \r\n"},
        {"empty", ""},
        {"only an end mark", "\x1A"},
    };
    // Lines near the limits, each cut by the stream or the tab rule.
    std::string longLines;
    for (int n = 0; n < 80; ++n) {
        longLines += std::string(1990 + random.Next(40), n % 3 == 0 ? '\t' : 'a') + "\xB0\r\n";
    }
    cases.push_back({"lines near 2010 bytes", longLines + header});
    // Pairs stored whole at the limit: the unit past it starts the next line, a short one included.
    std::string pairsAtTheLimit;
    for (int n = 0; n < 60; ++n) {
        pairsAtTheLimit += std::string(2004 + random.Next(10), 'a') + "\xB0\xA1\xB0\xA1" +
                           (n % 2 == 0 ? "\r\n" : "\r\nb\r\n");
    }
    // A line that a unit past the limit makes too long in turn passes a unit on to the line after it.
    for (int n = 0; n < 20; ++n) {
        pairsAtTheLimit += std::string(2009, 'a') + "\xB0\xA1\r\n" + std::string(2008, 'b') + "x\r\nc\r\n";
    }
    cases.push_back({"pairs at the limit", pairsAtTheLimit + "a\r\n"});
    return cases;
}

// The text as this system writes it: a text without the header line and without an end mark is another
// program's, which the document file reader reads by other rules.
std::string AsOwnText(const std::string& text) {
    const bool own = text.find('\x1A') != std::string::npos || text.starts_with(kSpecialTextHeader);
    return own ? text : text + "\x1A";
}

TEST(TextSplitTest, AwkwardFilesGiveTheStreamsLinesInOneThreadAndInSeveral) {
    // On a processor without the 32-byte vectors both forms of each split below take the 16-byte ones.
    RecordProperty("wide_vectors", SplitHasWideVectors() ? "yes" : "no");
    const std::vector<Case> cases = AwkwardCases();
    for (const Case& c : cases) {
        const Lines want = StreamRead(c.text);
        {
            const std::string own = AsOwnText(c.text);
            const Lines wantOwn = StreamRead(own);
            MemoryFile file = FileOf(own);
            CLineArray lines;
            TextBodyModes modes;
            int maxLength = 0;
            const std::uint64_t offset = ReadTextBody(file, {}, lines, modes, maxLength);
            if (!wantOwn.lines.empty()) {
                EXPECT_EQ(LineStrings(lines), wantOwn.lines) << c.name;
                EXPECT_EQ(maxLength, wantOwn.maxLength) << c.name;
            }
            // The text's own end mark belongs to the text part.
            const bool marked = wantOwn.end < own.size() && own[wantOwn.end] == '\x1A';
            EXPECT_EQ(offset, wantOwn.end + (marked ? 1 : 0)) << c.name;
        }
        // One chunk, many small ones, and chunks of a few lines, in one thread and in several; the scan in
        // 16-byte vectors and in 32-byte ones (where the processor has them).
        struct Split {
            int threads;
            std::size_t chunk;
            bool wide;
        };
        const Split splits[] = {{1, std::size_t{1} << 20, true},
                                {1, std::size_t{1} << 20, false},
                                {1, 16, true},
                                {3, 16, false},
                                {3, 700, true},
                                {3, 700, false}};
        for (const auto& [threads, chunk, wide] : splits) {
            const Lines got = SplitRead(c.text, threads, chunk, wide);
            const std::string context = std::string(c.name) + ", threads " + std::to_string(threads) +
                                        ", chunk " + std::to_string(chunk) + (wide ? ", wide" : ", narrow");
            ASSERT_EQ(got.lines.size(), want.lines.size()) << context;
            for (std::size_t i = 0; i < got.lines.size(); ++i) {
                ASSERT_EQ(got.lines[i], want.lines[i]) << context << ", line " << i;
            }
            EXPECT_EQ(got.maxLength, want.maxLength) << context;
            EXPECT_EQ(got.end, want.end) << context;
            EXPECT_EQ(got.caretLines, want.caretLines) << context;
        }
    }
}

}  // namespace

// A view of a file split in several threads, each giving back the pages of its chunks as it is done with
// them, and its lines given back as read through, reads the stream's lines.
TEST(TextSplitTest, ViewsSplitInSeveralThreadsGiveTheStreamsLinesAfterTheirPagesGoBack) {
    const ScratchFolder folder("zolt-split");
    const std::string path = folder.PathOf("text.txt");
    for (const Case& c : AwkwardCases()) {
        if (c.text.empty()) {
            continue;
        }
        const Lines want = StreamRead(c.text);
        for (const std::size_t chunk : {std::size_t{9000}, std::size_t{1} << 20}) {
            const Lines got = SplitRead(c.text, 3, chunk, true, path);
            ASSERT_EQ(got.lines, want.lines) << c.name << ", chunk " << chunk;
            EXPECT_EQ(got.end, want.end) << c.name;
            EXPECT_EQ(got.caretLines, want.caretLines) << c.name;
        }
    }
}

// Files on disk are split where the system keeps them (a view of the file's own pages): the lines are the
// stream's, and they stay what was read, bytes changed in place included, when their pages have gone back to
// the file cache as read through and when the file is then truncated or rewritten on disk, by this program or
// another one.
TEST(TextSplitTest, DiskFilesGiveTheStreamsLinesAndKeepThemWhenTheFileChanges) {
    const ScratchFolder folder("zolt-split");
    const std::string path = folder.PathOf("text.txt");
    enum class Change { TruncatedHere, RewrittenHere, TruncatedElsewhere, RewrittenElsewhere };
    int change = 0;
    for (const Case& c : AwkwardCases()) {
        const std::string own = AsOwnText(c.text);
        const Lines want = StreamRead(own);
        if (want.lines.empty()) {
            continue;
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << own;
        CLineArray lines;
        TextBodyModes modes;
        int maxLength = 0;
        {
            DiskFile file(path, FileMode::Read);
            ReadTextBody(file, {}, lines, modes, maxLength);
        }
        EXPECT_TRUE(lines.TextBufferIsFileView()) << c.name;
        ASSERT_EQ(LineStrings(lines), want.lines) << c.name;
        EXPECT_EQ(maxLength, want.maxLength) << c.name;
        // A change in place of the first line, written over its bytes.
        std::vector<std::string> kept = want.lines;
        if (kept[0].size() > 1) {
            lines.OverwriteAt(0, 1, "Z");
            kept[0][1] = 'Z';
        }
        // And one in the middle, on a page of the view's own (the first may share a page with the front).
        const int middle = lines.GetSize() / 2;
        if (kept[static_cast<std::size_t>(middle)].size() > 1) {
            lines.OverwriteAt(middle, 1, "M");
            kept[static_cast<std::size_t>(middle)][1] = 'M';
        }
        lines.DoneReadingLines(0, lines.GetUpperBound());
        ASSERT_EQ(LineStrings(lines), kept) << c.name;
        const std::string other = "other bytes\r\n" + std::string(9000, 'q');
        switch (static_cast<Change>(change++ % 4)) {
            case Change::TruncatedHere: {
                DiskFile file(path, FileMode::ReadWrite);
                file.SetLength(0);
                break;
            }
            case Change::RewrittenHere: {
                DiskFile file(path, FileMode::Create);
                file.Write(other);
                file.Close();
                break;
            }
            case Change::TruncatedElsewhere:
                RunShellCommand(": > '" + path + "'");
                break;
            case Change::RewrittenElsewhere:
                RunShellCommand("head -c 30000 /dev/zero > '" + path + "'");
                break;
        }
        ASSERT_EQ(LineStrings(lines), kept) << c.name;
        // The lines go on being edited in place after the copy.
        if (kept.back().size() > 1) {
            lines.OverwriteAt(lines.GetUpperBound(), 1, "Y");
            kept.back()[1] = 'Y';
        }
        EXPECT_EQ(LineStrings(lines), kept) << c.name;
    }
}
