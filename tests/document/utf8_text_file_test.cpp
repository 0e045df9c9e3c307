// Other programs' UTF-8 text files: opened converted to GBK and saved back in UTF-8, or opened as their bytes
// when GBK lacks a character; this system's own files and GBK texts read as before.
#include "document/utf8_text_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/document_trailer.h"
#include "document/status_message.h"
#include "document/text_body.h"
#include "document/zolt_doc.h"
#include "platform/api/memory_file.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/scratch_folder.h"

using namespace std::string_literals;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first 16 lines of the Chinese licence text that Debian ships with the AR PL UMing font (UTF-8, LF ends,
// full-width blanks at paragraph starts), and the same converted to GBK with iconv.
const std::filesystem::path kFixtures = ZOLT_SOURCE_DIR "/data/fixtures/utf8";
const std::string kLicence = ReadFile(kFixtures / "licence.txt");
const std::string kLicenceGbk = ReadFile(kFixtures / "licence_gbk.txt");

std::vector<std::string> SplitAt(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = text.find(end, at);
        lines.push_back(text.substr(at, next - at));
        at = next == std::string::npos ? text.size() : next + end.size();
    }
    return lines;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<std::string> LinesOf(const CZOLTDoc& doc) {
    std::vector<std::string> lines;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        lines.emplace_back(doc.Lines()[i]);
    }
    return lines;
}

class Utf8TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        theStatusMessage.clear();
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }
    std::string Read(const std::string& name) const { return ReadFile(m_folder / name); }
    // Saves the document over its own file, as the Save command does.
    static bool Save(CZOLTDoc& doc) {
        const std::string path = doc.GetPathName();
        return doc.DoSave(&path, true);
    }

    ScratchFolder m_scratch{"zolt-utf8"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

const char* const kReadAsUtf8 =
    "\xD2\xD1\xB0\xB4UTF-8\xB1\xE0\xC2\xEB\xB6\xC1\xC8\xEB\xB4\xCB\xCE\xC4\xB1\xBE,\xB4\xE6\xC5\xCC\xC8\xD4"
    "\xCE\xAAUTF-8\xCE\xC4\xB1\xBE";

}  // namespace

// Opened and saved with nothing typed, a UTF-8 text comes back byte for byte in the line ends it had, what
// the display rules change of its lines (trailing blanks, TABs, a last line without its end) included. The
// document holds the GBK form of every line, the full-width blanks kept.
TEST_F(Utf8TextFileTest, AnUnchangedSaveWritesTheSameBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string saved;
    };
    const Case cases[] = {
        {"licence, LF ends", kLicence, kLicence},
        {"licence, CR LF ends", Replaced(kLicence, "\n", "\r\n"), Replaced(kLicence, "\n", "\r\n")},
        {"soft return kept", "\xE4\xB8\xAD\r\r\xE6\x96\x87\r\n", "\xE4\xB8\xAD\r\r\xE6\x96\x87\r\n"},
        {"trailing blanks, a TAB, no last line end", "\xE4\xB8\xAD  \n\tx\n\xE6\x96\x87",
         "\xE4\xB8\xAD  \n\tx\n\xE6\x96\x87"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        const std::string path = Write("text.txt", c.bytes);
        CZOLTDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.SaveFormat(), SAVE_PLAIN_TEXT);
        EXPECT_EQ(doc.GetPlainTextForm().encoding, PlainTextEncoding::Utf8);
        EXPECT_EQ(theStatusMessage, kReadAsUtf8);
        ASSERT_TRUE(Save(doc));
        EXPECT_EQ(Read("text.txt"), c.saved);
        EXPECT_EQ(boxes.Shown().size(), 0u);
    }

    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("licence.txt", kLicence)));
    std::vector<std::string> expected;
    for (const std::string& line : SplitAt(kLicenceGbk, "\n")) {
        expected.push_back("\x0A" + line);
    }
    EXPECT_EQ(LinesOf(doc), expected);
}

// One line typed into: the save differs from the file in that line alone, written in UTF-8.
TEST_F(Utf8TextFileTest, ATypedLineIsTheOnlyLineThatDiffers) {
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("licence.txt", kLicence)));
    doc.InsertBytes(4, 0, "\xD0\xC2x");  // 新x
    ASSERT_TRUE(Save(doc));
    const std::vector<std::string> before = SplitAt(kLicence, "\n");
    const std::vector<std::string> after = SplitAt(Read("licence.txt"), "\n");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], i == 4 ? "\xE6\x96\xB0x" + before[i] : before[i]) << "line " << i;
    }
}

// A character that GBK lacks: the open says how many and the first one's line and offers the bytes. No
// leaves the file unopened and unchanged; Yes opens the bytes unconverted, and they save back byte for byte.
TEST_F(Utf8TextFileTest, ACharacterGbkLacksOffersTheBytesAndLosesNothing) {
    // An emoji, an ideograph beyond the basic plane and the euro sign on line 18.
    const std::string text = kLicence + "\n\xF0\x9F\x98\x80 \xF0\xA0\x80\x80 \xE2\x82\xAC\n\xE4\xB8\xAD\n";
    const std::string path = Write("rare.txt", text);
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kNo);
    CZOLTDoc refused;
    EXPECT_FALSE(refused.OnOpenDocument(path));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string asked = boxes.Shown()[0].text;
    EXPECT_TRUE(asked.starts_with("\xB4\xCB\xCE\xC4\xBC\xFE\xCA\xC7UTF-8\xCE\xC4\xB1\xBE,\xC6\xE4\xD6\xD0\xD3\xD0"
                                  "3\xB8\xF6\xD7\xD6\xB7\xFB"))
        << asked;
    EXPECT_NE(asked.find("\xB5\xDA" "18\xD0\xD0"), std::string::npos);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kQuestion);
    EXPECT_EQ(Read("rare.txt"), text);

    boxes.Answer(DialogAnswer::kYes);
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetPlainTextForm().encoding, PlainTextEncoding::Bytes);
    EXPECT_EQ(doc.Lines()[17], "\x0A\xF0\x9F\x98\x80 \xF0\xA0\x80\x80 \xE2\x82\xAC"s);
    ASSERT_TRUE(Save(doc));
    EXPECT_EQ(Read("rare.txt"), text);
    // Save As offers the UTF-8 text, which for the bytes is the bytes again.
    ScriptedFileDialogs dialogs;
    dialogs.Choose({PathOf("copy.txt")});
    ASSERT_TRUE(doc.DoSave(nullptr, false));
    EXPECT_EQ(Read("copy.txt"), text);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

// Save As offers the GBK text, the UTF-8 text and the document forms, the UTF-8 text chosen for a text read
// as UTF-8; a print-control code has no UTF-8 form, so the UTF-8 save asks to write GBK text instead.
TEST_F(Utf8TextFileTest, SaveAsChoosesTheFormAndCodesAskForGbkText) {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("a.txt", "\xE4\xB8\xAD\n")));
    dialogs.Choose({PathOf("gbk.txt")}, 2);
    ASSERT_TRUE(doc.DoSave(nullptr, false));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filterIndex, 3);
    ASSERT_EQ(dialogs.Shown()[0].filters.size(), 4u);
    EXPECT_EQ(dialogs.Shown()[0].filters[3].description, " UTF-8\xB4\xBF\xCE\xC4\xB1\xBE\xCE\xC4\xB5\xB5 (*.txt)");
    EXPECT_EQ(Read("gbk.txt"), "\xD6\xD0\r\n\x1A");
    EXPECT_EQ(doc.GetPlainTextForm().encoding, PlainTextEncoding::Utf8);  // a copy leaves the form alone

    // A GBK document saved as UTF-8 text: LF ends.
    CZOLTDoc gbk;
    ASSERT_TRUE(gbk.OnOpenDocument(PathOf("gbk.txt")));
    EXPECT_EQ(gbk.GetPlainTextForm().encoding, PlainTextEncoding::Gbk);
    dialogs.Choose({PathOf("utf8.txt")}, 3);
    ASSERT_TRUE(gbk.DoSave(nullptr, true));
    EXPECT_EQ(Read("utf8.txt"), "\xE4\xB8\xAD\n");

    doc.InsertBytes(0, 2, "\x89\x29");  // a code character in text order
    boxes.Answer(DialogAnswer::kNo);
    EXPECT_FALSE(Save(doc));
    EXPECT_EQ(Read("a.txt"), "\xE4\xB8\xAD\n");
    boxes.Answer(DialogAnswer::kYes);
    ASSERT_TRUE(Save(doc));
    EXPECT_EQ(doc.GetPlainTextForm().encoding, PlainTextEncoding::Gbk);
    const std::string saved = Read("a.txt");
    EXPECT_EQ(saved.back(), '\x1A');
    CZOLTDoc back;
    ASSERT_TRUE(back.OnOpenDocument(PathOf("a.txt")));
    EXPECT_EQ(back.Lines()[0], doc.Lines()[0]);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text.substr(0, 3), "\xB5\xDA" "1");
    EXPECT_EQ(boxes.Unexpected() + dialogs.Unexpected(), 0);
}

// What the rule does with this system's own files and with GBK text: the header line, the end mark and a
// trailer keep a file this system's, and GBK text reads as GBK unless all of its bytes happen to be valid
// UTF-8 with a multi-byte sequence. Each file reads as the same bytes with an end mark behind them read (the
// form the rule never takes), unless the table says it is read as UTF-8.
TEST_F(Utf8TextFileTest, OwnFilesAndGbkTextsReadAsBefore) {
    CZOLTDoc made;
    made.OnNewDocument();
    made.SetLine(0, "\x0A\xD6\xD0\xCE\xC4");
    ASSERT_TRUE(made.WriteToFile(PathOf("made.zlt")));
    made.SetSaveFormat(SAVE_TEMPLATE);
    ASSERT_TRUE(made.WriteToFile(PathOf("made.ztp")));
    made.SetSaveFormat(SAVE_PLAIN_TEXT);
    made.SetLine(0, "\x0A\xD0\x90\xD0\xB0");  // GBK pairs whose bytes are also valid UTF-8
    ASSERT_TRUE(made.WriteToFile(PathOf("made.txt")));

    struct Case {
        const char* name;
        std::string bytes;
        PlainTextEncoding read;
        std::string firstLine;  // when read as UTF-8, or from a trailer file
    };
    const std::string madeLine = "\x0A\xD6\xD0\xCE\xC4";
    const Case cases[] = {
        {"GBK licence", kLicenceGbk, PlainTextEncoding::Gbk, {}},
        {"ASCII only", "abc\r\ndef\r\n", PlainTextEncoding::Gbk, {}},
        {"this system's plain-text save (end mark)", Read("made.txt"), PlainTextEncoding::Gbk, {}},
        {"document with a trailer", Read("made.zlt"), PlainTextEncoding::Gbk, madeLine},
        {"template", Read("made.ztp"), PlainTextEncoding::Gbk, madeLine},
        {"special-text header line before UTF-8", std::string(kSpecialTextHeader) + "\r\n\xE4\xB8\xAD\r\n",
         PlainTextEncoding::Gbk, {}},
        {"GBK with one GB2312 character among valid UTF-8", "\xD0\x90\xD6\xD0", PlainTextEncoding::Gbk, {}},
        // GBK texts whose every byte pair happens to form valid UTF-8 are read as UTF-8: pairs of the
        // extension rows with lead 0xC2-0xDF and trail 0x80-0xBF, and the GBK reading of UTF-8 Chinese.
        {"GBK extension pairs (UTF-8 Cyrillic)", "\xD0\x90\xD0\xB0", PlainTextEncoding::Utf8,
         "\x0A\xA7\xA1\xA7\xD1"},
        {"GBK bytes of UTF-8 Chinese", "\xE4\xB8\xAD\xE6\x96\x87\r\n", PlainTextEncoding::Utf8,
         "\x0A\xD6\xD0\xCE\xC4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Write("case.txt", c.bytes)));
        EXPECT_EQ(doc.GetPlainTextForm().encoding, c.read);
        if (!c.firstLine.empty()) {
            EXPECT_EQ(doc.Lines()[0], c.firstLine);
            continue;
        }
        CZOLTDoc before;
        ASSERT_TRUE(before.OnOpenDocument(Write("marked.txt", c.bytes + "\x1A")));
        EXPECT_EQ(LinesOf(doc), LinesOf(before));
        EXPECT_EQ(doc.SaveFormat(), before.SaveFormat());
        EXPECT_EQ(boxes.Shown().size(), 0u);
    }
}

// The reader on its own: the line limit cuts between characters (GBK pairs, or UTF-8 sequences for the
// bytes), the pieces ending soft.
TEST(Utf8TextReading, LongLinesAreCutBetweenCharacters) {
    std::string text = "a";
    for (int i = 0; i < 1100; ++i) {
        text += "\xE4\xB8\xAD";
    }
    CLineArray lines;
    int longest = 0;
    EXPECT_EQ(ReadUtf8TextFile(text, PlainTextEncoding::Utf8, lines, longest).missing, 0u);
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(lines[0].size(), 1u + 2009u);  // "a" and 1004 pairs
    EXPECT_EQ(static_cast<unsigned char>(lines[0][0]), LINE_SOFT);
    EXPECT_EQ(lines[1].size(), 1u + 2 * 96u);

    CLineArray bytes;
    ReadUtf8TextFile(text, PlainTextEncoding::Bytes, bytes, longest);
    ASSERT_EQ(bytes.GetSize(), 2);
    EXPECT_EQ(bytes[0].size(), 1u + 2008u);  // "a" and 669 sequences
    EXPECT_EQ(std::string(bytes[0].substr(1)) + std::string(bytes[1].substr(1)), text);
}
