// Another program's GBK text and this system's own: the reading a text file without the special-text header
// line gets on every path that reads one, and this system's own documents with every code it writes reading
// back the same in every form it saves.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_file.h"
#include "document/text_body.h"
#include "document/text_split.h"
#include "platform/api/file.h"
#include "platform/api/memory_file.h"
#include "tests/document/line_strings.h"
#include "tests/scratch_folder.h"
#include "tests/textlib/packed_records.h"
#include "textlib/char_class.h"
#include "textlib/foreign_pairs.h"
#include "textlib/line_break.h"
#include "textlib/scrambler.h"
#include "textlib/string_transforms.h"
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

const std::string kHeader = std::string(kSpecialTextHeader) + "\r\n";
constexpr std::uint8_t kKey = 0x5D;

std::vector<std::string> ReadBody(std::string_view bytes, TextFileForm form = {}) {
    MemoryFile file = FileOf(bytes);
    CLineArray lines;
    TextBodyModes modes;
    int maxLength = 0;
    ReadTextBody(file, form, lines, modes, maxLength);
    return LineStrings(lines);
}

// The lines of a document file, read with its trailer.
std::vector<std::string> LoadedLines(std::string_view bytes) {
    MemoryFile file = FileOf(bytes);
    CLineArray lines;
    TextBodyModes modes;
    TrailerData trailer;
    int maxLength = 0;
    LoadDocumentFile(file, {}, {lines, modes, maxLength, trailer});
    return LineStrings(lines);
}

// The text split in memory by three threads in chunks of about 16 bytes, in 16-byte vectors.
std::vector<std::string> SplitInSmallChunks(const std::string& text) {
    TextBytes buffer = TextBytes::Allocate(text.size() + 1);
    buffer.Data()[0] = '?';
    std::memcpy(buffer.Data() + 1, text.data(), text.size());
    CLineArray lines;
    SplitTextIntoLines(std::move(buffer), 1, LineEndRule::CrTable, {}, lines, {3, 16, false});
    return LineStrings(lines);
}

// The text as a packed file writes it, and as a protected one with a password: both read line by line.
std::string Packed(const std::string& text) {
    return "\x07\x07ZOLT-Zip-file\r\n"s + packed::PlainRecord(text, kKey);
}

std::string Protected(const std::string& text) {
    std::string out = "WARN\r\n";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ScrambleLine(std::span<char>(line.data(), line.size()), kKey);
        out += line + "\r\n";
    }
    return out;
}

// Stored lines from texts, all hard lines.
std::vector<std::string> Hard(std::initializer_list<std::string> texts) {
    std::vector<std::string> out;
    for (const std::string& text : texts) {
        out.push_back("\x0A" + text);
    }
    return out;
}

}  // namespace

// Which files are this system's own and which another program's, and what each reads as: on the split of the
// text in memory (one chunk, and many small ones in several threads), and line by line for the packed and
// protected forms. A file is this system's own only when it holds the end byte and every pair of the
// catalogue-order range in it, up to the end byte, is a code that its writer puts there; in any other every
// such pair is the character it is.
TEST(ForeignTextTest, EachFileGetsTheReadingItsPairsCallFor) {
    std::string longOwn;
    std::vector<std::string> longOwnLines;
    for (int n = 0; n < 300; ++n) {
        longOwn += "\x91\xA0 line " + std::to_string(n) + "\r\n";
        longOwnLines.push_back("\x0A\xA0\x31 line " + std::to_string(n));
    }
    std::vector<std::string> longForeignLines;
    for (int n = 0; n < 300; ++n) {
        longForeignLines.push_back("\x0A\x91\xA0 line " + std::to_string(n));
    }
    longForeignLines.push_back("\x0A\x87\xF8");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        // The line-by-line forms that read the same: both, or only the protected one (the packed form's
        // reader ends a line at a soft-return mark), or neither.
        int streamed;
    } cases[] = {
        {"own: a font code and a half-width pair turn to text order",
         "a\x91\xA0"
         "b\x89\xC1"
         "c\r\n\x1A",
         Hard({"a\xA0\x31"
               "b\xC1\x29"
               "c"}),
         2},
        {"own: GB2312 text holds no pair of the range", "\xD6\xD0\xCE\xC4\r\n\x1A", Hard({"\xD6\xD0\xCE\xC4"}),
         2},
        {"own: the bytes of \xE5\x9C\x8B as the second byte of one unit and the first of the next",
         "\xB0\x87\xF8\x41\x91\xA0\r\n\x1A", Hard({"\xB0\x87\xF8\x41\xA0\x31"}), 2},
        {"own: a foreign pair behind the end byte", "\x91\xA0\r\n\x1A\x87\xF8", Hard({"\xA0\x31"}), 0},
        {"foreign: \xE5\x9C\x8B (87 F8) beside a font code", "\x87\xF8\x91\xA0\r\n",
         Hard({"\x87\xF8\x91\xA0"}), 2},
        {"foreign: \xE5\xBC\xB7 (8F 8A)", "\x8F\x8A\x9E\xB3\r\n", Hard({"\x8F\x8A\x9E\xB3"}), 2},
        {"foreign: a parameter past its kind's range (91 B4)", "x\x91\xB4y\x91\xA0\r\n",
         Hard({"x\x91\xB4y\x91\xA0"}), 2},
        {"foreign: a half-width pair of 0x1A (89 9A)", "x\x89\x9Ay\x89\xC1\r\n", Hard({"x\x89\x9Ay\x89\xC1"}),
         2},
        {"foreign: the soft-return mark 8D 8A is a character too",
         "a\x8D\x8A"
         "b\r\n",
         Hard({"a\x8D\x8A"
               "b"}),
         1},
        {"foreign: one pair far behind many own lines keeps every code", longOwn + "\x87\xF8\r\n",
         longForeignLines, 2},
        {"own: many lines", longOwn + "\x1A", longOwnLines, 2},
        {"header line: text order kept", kHeader + "\x87\xF8\xA0\x31\r\n", Hard({"\x87\xF8\xA0\x31"}), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadBody(c.text), c.lines) << c.name;
        if (!c.text.starts_with(kHeader)) {
            EXPECT_EQ(SplitInSmallChunks(c.text), c.lines) << c.name;
        }
        if (c.streamed == 2) {
            EXPECT_EQ(ReadBody(Packed(c.text), {kFileKindPacked, kKey, false}), c.lines) << c.name;
        }
        if (c.streamed >= 1) {
            EXPECT_EQ(ReadBody(Protected(c.text), {kFileKindProtected, kKey, true}), c.lines) << c.name;
        }
    }
}

// This system's own documents, with every code it writes (every kind and parameter of the catalogue and every
// half-width pair) among GBK and ASCII text in hard and soft lines, are saved without the header line, in
// catalogue order, and read back as the same lines: as plain text and as a document with its trailer (which
// templates and the temporary documents are too), from memory and from a file on disk. With a character of
// another program's text added, the save puts the header line first and reads back the same lines too.
TEST(ForeignTextTest, OwnDocumentsWithEveryWrittenCodeReadBackTheSameInEveryForm) {
    CLineArray lines;
    std::string line = "\x0A\xD6\xD0";
    int codes = 0;
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead) {
        for (unsigned param = 0x80; param <= 0xFF; ++param) {
            if (!IsWrittenCodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(param))) {
                continue;
            }
            // Text order: the parameter, then the command byte.
            line += static_cast<char>(param);
            line += static_cast<char>(lead - kCatalogLeadOffset);
            line += ++codes % 3 == 0 ? "\xCE\xC4" : "a";
            if (codes % 40 == 0) {
                lines.Add(line);
                line = codes % 80 == 0 ? "\x0D" : "\x0A";
            }
        }
    }
    lines.Add(line + "end");
    ASSERT_EQ(codes, 1947);
    const std::vector<std::string> want = LineStrings(lines);

    for (const bool foreignToo : {false, true}) {
        CLineArray saved;
        for (const std::string& l : want) {
            saved.Add(l);
        }
        if (foreignToo) {
            saved.Add("\x0A\x87\xF8");
        }
        const std::vector<std::string> savedLines = LineStrings(saved);
        MemoryFile plainText;
        WriteTextBody(plainText, saved);
        const std::string text = BytesOf(plainText);
        EXPECT_EQ(text.starts_with(kHeader), foreignToo);
        if (!foreignToo) {
            EXPECT_EQ(FindForeignPair(text), std::string::npos);
            EXPECT_TRUE(HasCatalogOrderCodes(text));
        }
        EXPECT_EQ(ReadBody(text), savedLines) << foreignToo;

        TrailerData trailer;
        trailer.saveFormat = SAVE_DOCUMENT;
        MemoryFile document;
        StoreDocumentFile(document, saved, trailer, 0x1234);
        EXPECT_EQ(LoadedLines(BytesOf(document)), savedLines) << foreignToo;

        // From disk the split works on a view of the file.
        const ScratchFolder folder("zolt-own");
        const std::filesystem::path path = folder.Path() / "own.zlt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << BytesOf(document);
        CLineArray fromDisk;
        {
            DiskFile file(path.string(), FileMode::Read);
            TextBodyModes modes;
            TrailerData read;
            int maxLength = 0;
            LoadDocumentFile(file, {}, {fromDisk, modes, maxLength, read});
        }
        EXPECT_EQ(LineStrings(fromDisk), savedLines) << foreignToo;
    }
}

// Another program's text: the opening of the Traditional Chinese Vim tutor and of the AR PL font licence as
// Debian ships them, in GBK with CR LF ends. It opens with every character as it is (full-width blanks
// cleaned to two blanks and trailing blanks cut, as every text is read), saves as plain text with the header
// line in front of the same bytes, and reopens as the same lines.
TEST(ForeignTextTest, ATraditionalChineseTextReadsSavesAndReopensWithItsCharacters) {
    std::ifstream in(ZOLT_SOURCE_DIR "/data/fixtures/gbk/traditional.txt", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(FindForeignPair(text), std::string::npos);
    std::vector<std::string> want;
    std::string cleanedText;
    std::istringstream split(text);
    for (std::string l; std::getline(split, l);) {
        l.pop_back();  // the CR
        std::string cleaned = l;
        ExpandTabs(cleaned, 2010, 0);
        CleanImportedText(cleaned);
        TrimTrailingBlanks(cleaned);
        want.push_back("\x0A" + cleaned);
        cleanedText += cleaned + "\r\n";
    }
    const std::vector<std::string> read = ReadBody(text);
    ASSERT_EQ(read, want);
    // 個 (82 80) and 強 (8F 8A) stay themselves, and so do the characters of the range that are also codes
    // (灣 9E B3).
    const std::string all = [&] {
        std::string joined;
        for (const std::string& l : read) {
            joined += l.substr(1);
        }
        return joined;
    }();
    for (const std::string_view character : {"\x82\x80", "\x8F\x8A", "\x9E\xB3"}) {
        EXPECT_NE(all.find(character), std::string::npos) << ::testing::PrintToString(std::string(character));
    }
    CLineArray lines;
    for (const std::string& l : read) {
        lines.Add(l);
    }
    MemoryFile saved;
    WriteTextBody(saved, lines);
    EXPECT_EQ(BytesOf(saved), kHeader + cleanedText + "\x1A");
    EXPECT_EQ(ReadBody(BytesOf(saved)), want);
}
