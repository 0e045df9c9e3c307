// Texts that other programs wrote (no special-text header line, no end mark): opened and saved, they come
// back byte for byte; an edited line is the only one that differs, in the file's encoding and with its line
// end; a print code typed asks before the save, and No leaves the file as it was.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/search_dlg.h"
#include "document/search_state.h"
#include "document/text_body.h"
#include "document/text_split.h"
#include "document/utf8_text_file.h"
#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/text_bytes.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/platform/file_size_limit.h"
#include "tests/scratch_folder.h"
#include "tests/textlib/full_disk_file.h"

using namespace std::string_literals;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kFixtures = ZOLT_SOURCE_DIR "/data/fixtures";

// A file's lines as other programs see them: each of CR LF, LF and CR ends one.
struct FileLine {
    std::string text;
    std::string end;
};

std::vector<FileLine> FileLines(std::string_view bytes) {
    std::vector<FileLine> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(at)), ""});
            break;
        }
        const std::size_t end = bytes.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back({std::string(bytes.substr(at, stop - at)), std::string(bytes.substr(stop, end))});
        at = stop + end;
    }
    return lines;
}

std::string Joined(const std::vector<FileLine>& lines) {
    std::string out;
    for (const FileLine& line : lines) {
        out += line.text + line.end;
    }
    return out;
}

struct Text {
    const char* name;
    std::string bytes;
    PlainTextEncoding encoding;
    bool asBytes = false;  // holds a character GBK lacks: opened as its bytes
};

// One long line of GBK text, ASCII words and blanks, a blank right at the display cut.
std::string LongGbkLine() {
    std::string line(2009, 'a');
    line += ' ';
    while (line.size() < 5000) {
        line += "\xD6\xD0\xCE\xC4 word ";
    }
    return line;
}

std::vector<Text> Texts() {
    const std::string licence = ReadFile(kFixtures / "utf8/licence.txt");
    std::string licenceCrLf;
    for (const char c : licence) {
        licenceCrLf += c == '\n' ? "\r\n"s : std::string(1, c);
    }
    std::string longUtf8;
    for (int i = 0; i < 1700; ++i) {
        longUtf8 += i % 7 == 3 ? " " : "\xE4\xB8\xAD";
    }
    return {
        {"GBK with \xE5\x9C\x8B (87 F8), CR LF", "\xD6\xD0\x87\xF8\r\n\xCE\xC4\xD7\xD6\r\n", PlainTextEncoding::Gbk},
        {"GBK with only code-like characters (\xE7\x82\xBA 9E E9, \xE4\xBE\x86 81 ED, \xE7\x81\xA3 9E B3, "
         "\xE6\xA8\x82 98 B7)",
         "\x9E\xE9\x81\xED\n\x9E\xB3\x98\xB7\n", PlainTextEncoding::Gbk},
        {"GBK text of a distribution, CR LF", ReadFile(kFixtures / "gbk/traditional.txt"), PlainTextEncoding::Gbk},
        {"GBK, mixed ends, no last line end", "a\r\nb\nc\rd\r\n\r\n\n\xD6\xD0", PlainTextEncoding::Gbk},
        {"GBK, CR ends", "\xD6\xD0\r\xCE\xC4\r", PlainTextEncoding::Gbk},
        {"GBK, trailing blanks, TABs, U+3000, control bytes",
         "a  \r\n\tb\t\r\n\xA1\xA1\xD6\xD0\r\n\xD6\xD0\x01\xCE\xC4\x7F\r\n\x1E-\x0C\x7F\r\nend   ", PlainTextEncoding::Gbk},
        {"GBK, a 5,000-byte line", "first\n" + LongGbkLine() + "\nlast\n", PlainTextEncoding::Gbk},
        {"ASCII, LF", "abc\n  \n\tx\n", PlainTextEncoding::Gbk},
        {"empty", "", PlainTextEncoding::Gbk},
        {"only line ends", "\n\n\r\n\r", PlainTextEncoding::Gbk},
        {"UTF-8, LF", licence, PlainTextEncoding::Utf8},
        {"UTF-8, CR LF", licenceCrLf, PlainTextEncoding::Utf8},
        {"UTF-8 with its byte order mark, CR LF", "\xEF\xBB\xBF" + licenceCrLf, PlainTextEncoding::Utf8},
        {"UTF-8, mixed ends, trailing blanks, TAB, U+3000, control byte, no last line end",
         "\xE4\xB8\xAD  \r\n\t\xE6\x96\x87\n\xE3\x80\x80x\x01y\r\xE4\xB8\xAD", PlainTextEncoding::Utf8},
        {"UTF-8, a 5,000-byte line", "a\n" + longUtf8 + "\nb\n", PlainTextEncoding::Utf8},
        {"UTF-8 opened as bytes",
         "\xF0\x9F\x98\x80 \xE3\x80\x82\n\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82\r\nab\xE3\x80\x82  \n",
         PlainTextEncoding::Bytes, true},
    };
}

class OtherProgramsTextTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_scratch.Path() / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary | std::ios::trunc) << bytes;
        return PathOf(name);
    }
    std::string Read(const std::string& name) const { return ReadFile(m_scratch.Path() / name); }
    static bool Save(CZOLTDoc& doc) {
        const std::string path = doc.GetPathName();
        return doc.DoSave(&path, true);
    }

    ScratchFolder m_scratch{"zolt-other-text"};
};

// The file line a document line starts, when it starts one (a hard line behind a hard line): its index.
int FileLineOf(const CLineArray& lines, int index) {
    int fileLine = 0;
    for (int i = 0; i < index; ++i) {
        if ((static_cast<unsigned char>(lines[i][0]) & 0x0F) != LINE_SOFT) {
            ++fileLine;
        }
    }
    return fileLine;
}

// A document line that is a whole file line and has text: the one nearest the middle.
int WholeLineToEdit(const CLineArray& lines) {
    const auto whole = [&](int i) {
        const bool hard = (static_cast<unsigned char>(lines[i][0]) & 0x0F) != LINE_SOFT;
        return hard && (i == 0 || (static_cast<unsigned char>(lines[i - 1][0]) & 0x0F) != LINE_SOFT);
    };
    for (int d = 0; d <= lines.GetSize(); ++d) {
        for (const int i : {lines.GetSize() / 2 - d, lines.GetSize() / 2 + d}) {
            if (i >= 0 && i < lines.GetSize() && whole(i) && lines[i].size() > 1) {
                return i;
            }
        }
    }
    return 0;
}

std::string Encoded(std::string_view shown, PlainTextEncoding encoding) {
    return encoding == PlainTextEncoding::Utf8 ? GbkToUtf8(shown) : std::string(shown);
}

}  // namespace

// Opened and saved with nothing typed, every text comes back byte for byte: its encoding, byte order mark,
// line ends line by line, last line with or without its end, and every byte the display rules change of
// what the document shows.
TEST_F(OtherProgramsTextTest, AnUnchangedSaveWritesTheSameBytes) {
    for (const Text& t : Texts()) {
        SCOPED_TRACE(t.name);
        ScriptedMessageBoxes boxes;
        if (t.asBytes) {
            boxes.Answer(DialogAnswer::kYes);
            boxes.Answer(DialogAnswer::kYes);
        }
        const std::string path = Write("text.txt", t.bytes);
        CZOLTDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.SaveFormat(), SAVE_PLAIN_TEXT);
        EXPECT_EQ(doc.GetPlainTextForm().encoding, t.encoding);
        EXPECT_TRUE(doc.GetPlainTextForm().KeepsForm());
        ASSERT_TRUE(Save(doc));
        EXPECT_EQ(Read("text.txt"), t.bytes);
        // Saved again, and saved from the document saved.
        ASSERT_TRUE(Save(doc));
        EXPECT_EQ(Read("text.txt"), t.bytes);
        CZOLTDoc again;
        ASSERT_TRUE(again.OnOpenDocument(path));
        ASSERT_TRUE(Save(again));
        EXPECT_EQ(Read("text.txt"), t.bytes);
        EXPECT_EQ(boxes.Shown().size(), t.asBytes ? 2u : 0u);
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
}

// One line typed into, at its start or its end: the save differs from the file in that line alone, written
// in the file's encoding with the line end it had. A line typed anew takes the end most lines have.
TEST_F(OtherProgramsTextTest, AnEditedLineIsTheOnlyLineThatDiffers) {
    for (const Text& t : Texts()) {
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (atEnd ? ", typed at the end" : ", typed at the start"));
            ScriptedMessageBoxes boxes;
            if (t.asBytes) {
                boxes.Answer(DialogAnswer::kYes);
            }
            const std::string path = Write("text.txt", t.bytes);
            CZOLTDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path));
            const CLineArray& lines = doc.Lines();
            const int index = WholeLineToEdit(lines);
            const std::string shown(lines[index].substr(1));
            doc.InsertBytes(index, atEnd ? static_cast<int>(shown.size()) : 0, "x");
            ASSERT_EQ(std::string(lines[index].substr(1)), atEnd ? shown + "x" : "x" + shown);
            ASSERT_TRUE(Save(doc));
            const bool bom = t.bytes.starts_with("\xEF\xBB\xBF");
            std::vector<FileLine> want = FileLines(std::string_view(t.bytes).substr(bom ? 3 : 0));
            if (want.empty()) {
                want.push_back({"", ""});  // the one line of an empty file, which has no end
            }
            const int fileLine = FileLineOf(lines, index);
            ASSERT_LT(fileLine, static_cast<int>(want.size()));
            want[static_cast<std::size_t>(fileLine)].text = Encoded(lines[index].substr(1), t.encoding);
            EXPECT_EQ(Read("text.txt"), (bom ? "\xEF\xBB\xBF" : "") + Joined(want));
        }
    }
}

// Lines typed anew and lines removed: the new ones take the usual line end, the others keep theirs.
TEST_F(OtherProgramsTextTest, NewLinesTakeTheUsualEndAndRemovedLinesGoWhole) {
    const std::string path = Write("text.txt", "a\r\nb\nc\r\nd\r\n");
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.Lines().GetSize(), 4);
    doc.InsertEmptyLines(1);
    doc.InsertBytes(1, 0, "new");
    doc.DeleteLine(3, false);  // c
    ASSERT_TRUE(Save(doc));
    EXPECT_EQ(Read("text.txt"), "a\r\nnew\r\nb\nd\r\n");

    // Lines removed go whole, each with its own end, and an empty line removed leaves no end behind; the
    // lines around a moved line keep theirs, and the moved one is stored anew, an edited line.
    const struct {
        const char* name;
        std::string bytes;
        int remove;         // a line removed, or -1
        int move[2];        // a line moved before another, or {-1, -1}
        std::string saved;
    } cases[] = {
        {"an empty line removed, LF", "a\n\nb\nc\n", 1, {-1, -1}, "a\nb\nc\n"},
        {"an empty line removed, CR LF", "a\r\n\r\nb\r\n", 1, {-1, -1}, "a\r\nb\r\n"},
        {"the last line removed, no last line end", "a\nb\nc", 2, {-1, -1}, "a\nb\n"},
        {"a line moved to the front", "a\nb\r\nc\n", -1, {2, 0}, "c\na\nb\r\n"},
        {"a line moved to the end", "a  \nb\r\nc\n", -1, {0, 3}, "b\r\nc\na\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc edited;
        ASSERT_TRUE(edited.OnOpenDocument(Write("text.txt", c.bytes)));
        if (c.remove >= 0) {
            edited.DeleteLine(c.remove, false);
        } else {
            edited.MoveLine(c.move[0], c.move[1]);
        }
        ASSERT_TRUE(Save(edited));
        EXPECT_EQ(Read("text.txt"), c.saved);
    }
}

// A print code typed into another program's text: the save asks, naming the line; No writes nothing, Yes
// writes this system's special text with its header line, which reads back as the same lines.
TEST_F(OtherProgramsTextTest, APrintCodeAsksAndNoLeavesTheFile) {
    for (const Text& t : Texts()) {
        if (t.asBytes || t.bytes.empty()) {
            continue;
        }
        SCOPED_TRACE(t.name);
        const std::string path = Write("text.txt", t.bytes);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        const int index = doc.Lines().GetSize() - 1;
        doc.InsertBytes(index, 0, "\x89\x29");  // a code character in text order
        boxes.Answer(DialogAnswer::kNo);
        EXPECT_FALSE(Save(doc));
        EXPECT_EQ(Read("text.txt"), t.bytes);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Shown()[0].text.starts_with("\xB5\xDA" + std::to_string(index + 1) + "\xD0\xD0"))
            << boxes.Shown()[0].text;
        boxes.Answer(DialogAnswer::kYes);
        ASSERT_TRUE(Save(doc));
        const std::string saved = Read("text.txt");
        EXPECT_TRUE(saved.starts_with(std::string(kSpecialTextHeader) + "\r\n"));
        EXPECT_EQ(saved.back(), '\x1A');
        // It reads back by this system's rules, which show full-width blanks as two blanks.
        CZOLTDoc back;
        ASSERT_TRUE(back.OnOpenDocument(path));
        ASSERT_EQ(back.Lines().GetSize(), doc.Lines().GetSize());
        for (int i = 0; i < doc.Lines().GetSize(); ++i) {
            std::string shown(doc.Lines()[i].substr(1));
            CleanReadLine(shown, false, 9);
            EXPECT_EQ(back.Lines()[i].substr(1), shown) << "line " << i;
        }
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
}

// This system's own files read and save as before: documents, templates and plain-text saves (with the end
// mark, and behind the header line when a line holds a pair that needs it) open in this system's form, with
// the lines they were saved with, and save the same text part again.
TEST_F(OtherProgramsTextTest, OwnFilesReadAndSaveAsBefore) {
    const std::vector<std::string> made = {
        "\x0A\xD6\xD0\xCE\xC4",       // GB2312 text
        "\x0A" "a\xA0\x31" "b",       // a font code, in text order
        "\x0D\xB4\xF3\xBC\xD2",       // a soft line
        "\x0A" + std::string(2010, 'z'),  // a line at the limit
        "\x0A",
    };
    const struct {
        const char* name;
        int format;
        bool foreignPair;  // a line holds a pair that makes the save write the header line
    } cases[] = {
        {"document", SAVE_DOCUMENT, false},
        {"template", SAVE_TEMPLATE, false},
        {"plain-text save", SAVE_PLAIN_TEXT, false},
        {"plain-text save behind the header line", SAVE_PLAIN_TEXT, true},
        {"document behind the header line", SAVE_DOCUMENT, true},
    };
    const auto textPart = [](const std::string& bytes) { return bytes.substr(0, bytes.find('\x1A') + 1); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        std::vector<std::string> lines = made;
        if (c.foreignPair) {
            lines.push_back("\x0A\x87\xF8");  // 國
        }
        CZOLTDoc doc;
        doc.OnNewDocument();
        doc.SetLine(0, lines[0]);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            doc.InsertEmptyLines(static_cast<int>(i));
            doc.SetLine(static_cast<int>(i), lines[i]);
        }
        doc.SetSaveFormat(c.format);
        ASSERT_TRUE(doc.WriteToFile(PathOf("own.zlt")));
        const std::string first = Read("own.zlt");
        EXPECT_EQ(first.starts_with(std::string(kSpecialTextHeader)), c.foreignPair);
        ASSERT_NE(first.find('\x1A'), std::string::npos);
        CZOLTDoc back;
        ASSERT_TRUE(back.OnOpenDocument(PathOf("own.zlt")));
        EXPECT_FALSE(back.GetPlainTextForm().KeepsForm());
        EXPECT_EQ(back.SaveFormat(), c.format);
        ASSERT_EQ(back.Lines().GetSize(), static_cast<int>(lines.size()));
        for (int i = 0; i < back.Lines().GetSize(); ++i) {
            EXPECT_EQ(back.Lines()[i], lines[static_cast<std::size_t>(i)]) << "line " << i;
        }
        ASSERT_TRUE(Save(back));
        const std::string second = Read("own.zlt");
        EXPECT_EQ(textPart(second), textPart(first));
        if (c.format == SAVE_PLAIN_TEXT) {
            EXPECT_EQ(second, first);
        }
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
}

// A text of many megabytes, whose unchanged lines go back in runs of megabytes: byte for byte, and with a
// line edited in the middle and one near the end, only those lines differ.
TEST_F(OtherProgramsTextTest, ALargeTextSavesBackByteForByte) {
    std::string text;
    for (int i = 0; text.size() < (std::size_t{20} << 20); ++i) {
        text += std::to_string(i) + " \xD6\xD0\xCE\xC4 line" + std::string(static_cast<std::size_t>(i % 37), 'x') +
                (i % 101 == 0 ? "  " : "") + (i % 997 == 0 ? "\r\n" : "\n");
    }
    const std::string path = Write("large.txt", text);
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(Save(doc));
    EXPECT_TRUE(Read("large.txt") == text);
    const int middle = doc.Lines().GetSize() / 2 + 1;
    const int late = doc.Lines().GetSize() - 3;
    doc.InsertBytes(middle, 0, "x");
    doc.InsertBytes(late, 0, "y");
    ASSERT_TRUE(Save(doc));
    std::vector<FileLine> want = FileLines(text);
    want[static_cast<std::size_t>(middle)].text = "x" + want[static_cast<std::size_t>(middle)].text;
    want[static_cast<std::size_t>(late)].text = "y" + want[static_cast<std::size_t>(late)].text;
    // The edited lines are written as shown: their trailing blanks cut.
    for (const int i : {middle, late}) {
        std::string& edited = want[static_cast<std::size_t>(i)].text;
        edited.erase(edited.find_last_not_of(' ') + 1);
    }
    EXPECT_TRUE(Read("large.txt") == Joined(want));
    EXPECT_EQ(boxes.Unexpected(), 0);
}

// A save of a long text (its unchanged lines in runs of megabytes, edited ones among them) onto a disk that
// runs full: the save fails with the disk's error wherever the room ends, the file holding the saved bytes up
// to there and none behind; with room for it all it holds every byte.
TEST_F(OtherProgramsTextTest, ASaveOntoAFullDiskFailsWhereverTheRoomEnds) {
    std::string text;
    for (int i = 0; text.size() < (std::size_t{6} << 20); ++i) {
        text += std::to_string(i) + " \xD6\xD0\xCE\xC4 line" + std::string(static_cast<std::size_t>(i % 29), 'x') +
                (i % 211 == 0 ? "  " : "") + "\n";
    }
    const std::string path = Write("full.txt", text);
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    for (const int line : {doc.Lines().GetSize() / 3, doc.Lines().GetSize() / 3 + 1, doc.Lines().GetSize() * 2 / 3}) {
        doc.InsertBytes(line, 0, "e");
    }
    std::string saved;
    {
        FullDiskFile file({}, text.size() * 2);
        WriteForeignText(file, doc.Lines(), doc.GetPlainTextForm());
        saved = file.Contents();
    }
    ASSERT_EQ(saved.size(), text.size() + 3);
    ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
    for (const std::size_t room : {std::size_t{0}, std::size_t{100}, (std::size_t{1} << 20) + 7,
                                   (std::size_t{2} << 20) + 1, saved.size() / 2, saved.size() - 1}) {
        FullDiskFile file({}, room);
        EXPECT_THROW(WriteForeignText(file, doc.Lines(), doc.GetPlainTextForm()), FileError) << room;
        EXPECT_TRUE(file.Contents() == saved.substr(0, room)) << room;
    }
    FullDiskFile file({}, saved.size());
    WriteForeignText(file, doc.Lines(), doc.GetPlainTextForm());
    EXPECT_TRUE(file.Contents() == saved);
    EXPECT_EQ(boxes.Unexpected(), 0);
}

// A quick replace-all of a frequent character in GBK and in UTF-8 texts of other programs, with every kind of
// line end, lines with blanks at their end, TABs and the character's bytes across two characters: the save
// writes the lines that held it with it replaced, each with its own end, and every other line as it was. In
// a text whose records the undo area holds, undo gives the file back byte for byte and redo the replaced one
// again; a text of megabytes has its changed lines in several blocks. The same GBK text with the end mark,
// read by this system's own rules, holds the lines it was opened with, every whole character replaced, and
// undo and redo give both back.
TEST_F(OtherProgramsTextTest, AQuickReplaceAllSavesTheLinesItChangedAndUndoTheFileAsItWas) {
    const std::string target = "\xB5\xC4";       // 的
    const std::string replacement = "\xD6\xAE";  // 之
    for (const std::size_t size : {std::size_t{150} << 10, std::size_t{3} << 20}) {
        std::string gbk;
        std::string gbkReplaced;
        for (int i = 0; gbk.size() < size; ++i) {
            std::string line;
            std::string replaced;
            const auto add = [&](const std::string& piece, const std::string& after) {
                line += piece;
                replaced += after;
            };
            if (i % 13 == 0) {
                add("\tword  ", "\tword  ");  // no target: left as it was, TAB and blanks included
            } else {
                add(std::to_string(i), std::to_string(i));
                for (int k = 0; k < 10 + i % 23; ++k) {
                    if ((i + k) % 7 == 0) {
                        add(target, replacement);
                    } else if ((i + k) % 41 == 0) {
                        add("\xB0\xB5\xC4\xA1", "\xB0\xB5\xC4\xA1");  // its bytes across two characters
                    } else {
                        add("\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4");
                    }
                }
            }
            const char* end = i % 11 == 0 ? "\n" : i % 17 == 0 ? "\r" : "\r\n";
            gbk += line + end;
            gbkReplaced += replaced + end;
        }
        for (const int form : {0, 1, 2}) {
            const bool own = form == 2;
            const PlainTextEncoding encoding = form == 1 ? PlainTextEncoding::Utf8 : PlainTextEncoding::Gbk;
            SCOPED_TRACE((own         ? "own rules, "
                          : form == 1 ? "UTF-8, "
                                      : "GBK, ") +
                         std::to_string(size) + " bytes");
            const std::string original = own ? gbk + "\x1A" : Encoded(gbk, encoding);
            const std::string replaced = Encoded(gbkReplaced, encoding);
            const std::string path = Write("replace.txt", original);
            ScriptedMessageBoxes boxes;
            CZOLTDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path));
            const auto linesOf = [&] {
                std::vector<std::string> lines;
                for (int i = 0; i < doc.Lines().GetSize(); ++i) {
                    lines.emplace_back(doc.Lines().GetAt(i));
                }
                return lines;
            };
            // The lines as opened with every whole character replaced, walked character by character.
            const std::vector<std::string> opened = linesOf();
            std::vector<std::string> expected;
            for (const std::string& text : opened) {
                std::string out = text.substr(0, 1);
                for (std::size_t i = 1; i < text.size();) {
                    const std::size_t unit = static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
                    out += text.compare(i, unit, target) == 0 ? replacement : text.substr(i, unit);
                    i += unit;
                }
                expected.push_back(out);
            }
            if (!own) {
                ASSERT_EQ(doc.GetPlainTextForm().encoding, encoding);
            }
            theSearchState() = SearchState{};
            CSearchDlg dialog(0, 0, nullptr);
            dialog.SetDlgItemText(IDC_FIND_LIST, target);
            dialog.SetDlgItemText(IDC_REPLACE_LIST, replacement);
            dialog.CheckRadioButton(IDC_SEARCH_UP, IDC_SEARCH_DOWN, IDC_SEARCH_DOWN);
            dialog.CheckDlgButton(IDC_SEARCH_WRAP, 0);
            SearchRequest request = dialog.MakeRequest(kSearchQuickReplace);
            doc.OnSearchRequest(request);
            ASSERT_TRUE(linesOf() == expected);
            if (own) {
                if (size < (std::size_t{1} << 20)) {
                    int line = 0;
                    int column = 0;
                    doc.Undo(line, column);
                    EXPECT_TRUE(linesOf() == opened);
                    doc.Redo(line, column);
                    EXPECT_TRUE(linesOf() == expected);
                }
                EXPECT_TRUE(Read("replace.txt") == original);  // the file's view is never written
                continue;
            }
            ASSERT_TRUE(Save(doc));
            EXPECT_TRUE(Read("replace.txt") == replaced);
            if (size < (std::size_t{1} << 20)) {
                ASSERT_EQ(doc.GetUndoableGroupCount(), 1);
                int line = 0;
                int column = 0;
                doc.Undo(line, column);
                ASSERT_TRUE(Save(doc));
                EXPECT_TRUE(Read("replace.txt") == original);
                doc.Redo(line, column);
                ASSERT_TRUE(Save(doc));
                EXPECT_TRUE(Read("replace.txt") == replaced);
            }
            EXPECT_EQ(boxes.Unexpected(), 0);
        }
    }
}

// A text of many megabytes is read in parts, side by side: it gives the lines its pieces give read one by
// one (views of the file, converted lines, lines cut into pieces, every kind of line end), comes back byte
// for byte, and a character without a GBK form deep in it is counted and found on its own file line.
TEST_F(OtherProgramsTextTest, ALongTextReadInPartsGivesTheLinesOfItsPieces) {
    // Lines holding "^@" (which the lines' index keeps track of), as the file's bytes and converted.
    std::string block = "plain ASCII line\nanother one, CR LF\r\n\n\tTAB and blanks  \nx^@y\n\xE4\xB8\xAD^@\n";
    std::size_t blockLines = 6;
    for (const Text& t : Texts()) {
        if (t.encoding == PlainTextEncoding::Utf8 && !t.bytes.starts_with("\xEF\xBB\xBF")) {
            block += t.bytes;
            if (!t.bytes.ends_with('\n')) {
                block += '\n';
            }
            blockLines += FileLines(t.bytes).size();
        }
    }
    std::string text;
    int copies = 0;
    for (; text.size() < (std::size_t{6} << 20); ++copies) {
        text += block;
    }
    ScriptedMessageBoxes boxes;
    CZOLTDoc one;
    ASSERT_TRUE(one.OnOpenDocument(Write("block.txt", block)));
    const std::string path = Write("text.txt", text);
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetPlainTextForm().encoding, PlainTextEncoding::Utf8);
    ASSERT_EQ(doc.Lines().GetSize(), one.Lines().GetSize() * copies);
    int differing = 0;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        if (doc.Lines()[i] != one.Lines()[i % one.Lines().GetSize()] && ++differing <= 3) {
            ADD_FAILURE() << "line " << i;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(doc.MaxLineLength(), one.MaxLineLength());
    const int perBlock = one.Lines().GetSize();
    for (const int from : {0, perBlock * (copies - 1)}) {
        const int first = one.Lines().FindCaretAtLine(0, perBlock - 1);
        ASSERT_GE(first, 0);
        EXPECT_EQ(doc.Lines().FindCaretAtLine(from, doc.Lines().GetSize() - 1), from + first);
        EXPECT_EQ(doc.Lines().FindCaretAtLine(from + first + 1, doc.Lines().GetSize() - 1), from + first + 1);
    }
    ASSERT_TRUE(Save(doc));
    EXPECT_TRUE(Read("text.txt") == text);

    // Three emoji in the copy past the middle, on its second line.
    const int copy = copies / 2 + 1;
    std::string missing = text;
    missing.insert(block.size() * static_cast<std::size_t>(copy) + block.find('\n') + 1,
                   "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 \xF0\x9F\x98\x80");
    boxes.Answer(DialogAnswer::kNo);
    CZOLTDoc refused;
    EXPECT_FALSE(refused.OnOpenDocument(Write("missing.txt", missing)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string line = std::to_string(blockLines * static_cast<std::size_t>(copy) + 2);
    // 此文件是UTF-8文本,其中有 3 个字符没有GBK编码(第一个在第 L 行). ...
    const std::string question = "\xB4\xCB\xCE\xC4\xBC\xFE\xCA\xC7UTF-8\xCE\xC4\xB1\xBE,\xC6\xE4\xD6\xD0\xD3\xD0" "3"
                                 "\xB8\xF6\xD7\xD6\xB7\xFB\xC3\xBB\xD3\xD0GBK\xB1\xE0\xC2\xEB(\xB5\xDA\xD2\xBB\xB8\xF6\xD4\xDA\xB5\xDA" +
                                 line + "\xD0\xD0).";
    EXPECT_TRUE(boxes.Shown()[0].text.starts_with(question)) << boxes.Shown()[0].text << " " << line;
}

// A text of many megabytes is looked through in parts on several threads for what it is: another program's
// UTF-8 text only when every part is valid UTF-8, one of them holds a character of several bytes and none
// holds the end mark; a CR in its last part counts as in a short text.
// The lines' index knows every line that holds "^@", wherever it stands among the line's bytes: as the
// file's bytes or converted, "^" and "@" in one machine word or across two, at the line's end; and no line
// that holds "^" alone, or a pair whose second byte is '^' and no '@' behind it.
TEST_F(OtherProgramsTextTest, EveryLineHoldingCaretAtIsMarked) {
    std::string text;
    for (std::size_t before = 0; before < 19; ++before) {
        const std::string ascii(before, 'a');
        text += ascii + "^@\n";
        text += ascii + "^@b\n";
        text += ascii + "^\n";
        text += ascii + "^b@\n";
        text += "\xE4\xB8\xAD" + ascii + "^@\n";  // 中
        text += "\xE4\xB8\xAD" + ascii + "^\n";
        // 乛 (GBK 81 5E) before '@' and before 'x'.
        text += ascii + "\xE4\xB9\x9B@\n";
        text += ascii + "\xE4\xB9\x9Bx@\n";
    }
    text += "^@";  // in the text's last bytes, without a line end
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("caret.txt", text)));
    ASSERT_EQ(doc.GetPlainTextForm().encoding, PlainTextEncoding::Utf8);
    const CLineArray& lines = doc.Lines();
    int marked = 0;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const bool holds = CLineArray::HoldsCaretAt(lines[i]);
        marked += holds ? 1 : 0;
        EXPECT_EQ(lines.FindCaretAtLine(i, i) == i, holds) << i;
    }
    EXPECT_EQ(marked, 19 * 4 + 1);  // "^@", "^@b", "中^@" and "乛@" at each place, and the last line
}

TEST_F(OtherProgramsTextTest, ALongTextIsTakenForWhatItIsWhateverPartHoldsWhatDecides) {
    std::string ascii;
    while (ascii.size() < (std::size_t{9} << 20)) {
        ascii += "plain ASCII words of a long text\n";
    }
    // 中文字 on lines of 10 bytes: the places where the parts and their starts end fall inside characters.
    std::string chinese;
    while (chinese.size() < (std::size_t{9} << 20)) {
        chinese += "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\n";
    }
    const struct {
        const char* name;
        std::string bytes;
        PlainTextEncoding encoding;
        bool lfEnds;
    } cases[] = {
        {"UTF-8 Chinese throughout", chinese + "\xE4\xB8\xAD\n", PlainTextEncoding::Utf8, true},
        {"UTF-8 at the end only", ascii + "\xE4\xB8\xAD\n", PlainTextEncoding::Utf8, true},
        {"UTF-8 with a CR LF at the end", ascii + "\xE4\xB8\xAD\r\n", PlainTextEncoding::Utf8, false},
        {"UTF-8 with the end mark at the end", ascii + "\xE4\xB8\xAD\n\x1A", PlainTextEncoding::Gbk, true},
        {"UTF-8 with a GBK pair at the end", "\xE4\xB8\xAD\n" + ascii + "\xD6\xD0\n", PlainTextEncoding::Gbk,
         true},
        {"ASCII only", ascii, PlainTextEncoding::Gbk, true},
        // A text whose first part holds a multi-byte character is read for UTF-8 and checked on the way: a
        // fault in a late part gives it up for GBK, a CR there is found all the same.
        {"UTF-8 throughout with a CR LF at the end", "\xE4\xB8\xAD\n" + ascii + "\xE4\xB8\xAD\r\n",
         PlainTextEncoding::Utf8, false},
        {"UTF-8 throughout with the end mark at the end", "\xE4\xB8\xAD\n" + ascii + "\xE4\xB8\xAD\n\x1A",
         PlainTextEncoding::Gbk, true},
        {"UTF-8 throughout with a cut sequence at the end", "\xE4\xB8\xAD\n" + ascii + "\xE4\xB8\n",
         PlainTextEncoding::Gbk, true},
        {"UTF-8 throughout with a surrogate in the middle",
         "\xE4\xB8\xAD\n" + ascii.substr(0, ascii.size() / 2) + "\xED\xA0\x80\n" +
             ascii.substr(ascii.size() / 2) + "\xE4\xB8\xAD\n",
         PlainTextEncoding::Gbk, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Write("text.txt", c.bytes)));
        EXPECT_EQ(doc.GetPlainTextForm().encoding, c.encoding);
        // Every line whole, whatever reading gave up on the way.
        EXPECT_EQ(doc.Lines().GetSize(), std::count(c.bytes.begin(), c.bytes.end(), '\n'));
        if (c.encoding == PlainTextEncoding::Utf8) {
            EXPECT_EQ(doc.GetPlainTextForm().lfEnds, c.lfEnds);
            EXPECT_EQ(doc.Lines()[doc.Lines().GetSize() - 1], "\x0A\xD6\xD0");
        }
        EXPECT_EQ(boxes.Unexpected(), 0);
    }
}

// The lines of a UTF-8 text file as the open reads them from a view of the file (the converted ones into the
// spare room behind it), with their origins.
void ReadViewed(const std::string& path, CLineArray& lines, ForeignText& form) {
    DiskFile file(path, FileMode::Read);
    TextBytes bytes = TextBytes::ReadRest(file, 1, static_cast<std::size_t>(file.Length()) + (std::size_t{16} << 20));
    ASSERT_TRUE(bytes.IsFileView());
    bytes.Data()[0] = static_cast<char>(LINE_HARD);
    int longest = 0;
    ASSERT_EQ(ReadUtf8TextFile(bytes, 1, PlainTextEncoding::Utf8, lines, longest, form).missing, 0u);
}

std::vector<std::string> LinesOf(const CLineArray& lines) {
    std::vector<std::string> all;
    for (int i = 0; i < lines.GetSize(); ++i) {
        all.emplace_back(lines[i]);
    }
    return all;
}

// The lines of a UTF-8 text read from memory: what a reading of its file must give.
std::vector<std::string> LinesReadInMemory(const std::string& text) {
    CLineArray lines;
    int longest = 0;
    ReadUtf8TextFile(text, PlainTextEncoding::Utf8, lines, longest);
    return LinesOf(lines);
}

// XDG_CACHE_HOME set to a folder that does not exist yet, as on a new account, while it lives.
class NewCacheHome {
public:
    explicit NewCacheHome(const std::filesystem::path& folder)
        : m_had(std::getenv("XDG_CACHE_HOME") != nullptr),
          m_before(m_had ? std::getenv("XDG_CACHE_HOME") : ""),
          m_path((folder / "new" / "cache").string()) {
        setenv("XDG_CACHE_HOME", m_path.c_str(), 1);
    }
    ~NewCacheHome() {
        if (m_had) {
            setenv("XDG_CACHE_HOME", m_before.c_str(), 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
    }
    NewCacheHome(const NewCacheHome&) = delete;
    NewCacheHome& operator=(const NewCacheHome&) = delete;
    const std::string& Path() const { return m_path; }

private:
    bool m_had;
    std::string m_before;
    std::string m_path;
};

// A long text of 中文 line N (converted), TAB 文 (converted, its TAB expanded), ASCII (the file's bytes) and
// trailing blanks.
std::string LongMixedText() {
    std::string text;
    for (int n = 0; text.size() < (std::size_t{3} << 20); ++n) {
        text += "\xE4\xB8\xAD\xE6\x96\x87 line " + std::to_string(n) + "\n\tTAB\xE6\x96\x87\r\nplain ascii line\nblanks  \n";
    }
    return text;
}

// The converted lines of a long text go to a file of the user's cache folder as they are read (where that
// folder is on a disk) and are read from there as they were: through passes over the lines that give their
// pages back, edits of every kind, an unchanged save and an edited one, and the reopen of that save.
TEST_F(OtherProgramsTextTest, ConvertedLinesMovedToAFileKeepEveryByteThroughEditsSavesAndAReopen) {
    ScratchFolder cache("zolt-cache", std::filesystem::current_path());
    struct statfs place {};
    ASSERT_EQ(statfs(cache.Path().c_str(), &place), 0);
    const bool onDisk = place.f_type != TMPFS_MAGIC && place.f_type != RAMFS_MAGIC;
    // The open makes the folder.
    const NewCacheHome home(cache.Path());
    const std::string& cacheHome = home.Path();

    const std::string text = LongMixedText();
    const std::string path = Write("moved.txt", text);
    const std::vector<std::string> want = LinesReadInMemory(text);

    CLineArray lines;
    auto form = std::make_shared<ForeignText>();
    ReadViewed(path, lines, *form);
    // In the file by the end of the read, with nothing left to move.
    EXPECT_EQ(lines.TextBufferSpareInFile(), onDisk);
    ASSERT_EQ(LinesOf(lines), want);
    struct stat made {};
    ASSERT_EQ(stat(cacheHome.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    for (int pass = 0; pass < 2; ++pass) {
        lines.DoneReadingLines(0, lines.GetSize() / 2);
        lines.DoneReadingLines(lines.GetSize() / 2 + 1, lines.GetUpperBound());
        EXPECT_EQ(lines.TextBufferSpareInFile(), onDisk);
        ASSERT_TRUE(LinesOf(lines) == want) << pass;
    }
    PlainTextForm saved;
    saved.encoding = PlainTextEncoding::Utf8;
    saved.lfEnds = false;
    saved.foreign = form;
    const std::string out = PathOf("saved.txt");
    {
        DiskFile file(out, FileMode::Create);
        WriteForeignText(file, lines, saved);
    }
    EXPECT_TRUE(Read("saved.txt") == text);

    // A converted line typed over, one written into where it lies, a TAB line removed.
    const int count = lines.GetSize();
    const int typed = count / 2 / 4 * 4;
    const int overwritten = (count - 40) / 4 * 4;
    const int removed = (count - 20) / 4 * 4 + 1;
    lines.SetAt(typed, std::string(1, static_cast<char>(LINE_HARD)) + "\xD6\xD0\xCE\xC4 edited");
    lines.OverwriteAt(overwritten, 1, "\xCE\xC4");
    lines.RemoveAt(removed);
    std::vector<FileLine> fileLines = FileLines(text);
    fileLines[static_cast<std::size_t>(typed)].text = "\xE4\xB8\xAD\xE6\x96\x87 edited";
    fileLines[static_cast<std::size_t>(overwritten)].text.replace(0, 3, "\xE6\x96\x87");
    fileLines.erase(fileLines.begin() + removed);
    {
        DiskFile file(out, FileMode::Create);
        WriteForeignText(file, lines, saved);
    }
    EXPECT_TRUE(Read("saved.txt") == Joined(fileLines));
    CLineArray reopened;
    ForeignText reopenedForm;
    ReadViewed(out, reopened, reopenedForm);
    reopened.DoneReadingLines(0, reopened.GetUpperBound());
    EXPECT_EQ(reopened.TextBufferSpareInFile(), onDisk);
    EXPECT_TRUE(LinesOf(reopened) == LinesOf(lines));
}

// Where the cache folder's disk cannot take the converted lines (here: the process may make no file that
// long), they stay in memory and nothing of them is lost: the lines read, pass and save as they were.
TEST_F(OtherProgramsTextTest, ConvertedLinesStayInMemoryWhereTheCacheFileCannotTakeThem) {
    ScratchFolder cache("zolt-cache", std::filesystem::current_path());
    const NewCacheHome home(cache.Path());
    const std::string text = LongMixedText();
    const std::string path = Write("kept.txt", text);
    const std::vector<std::string> want = LinesReadInMemory(text);

    FileSizeLimit limit;
    ASSERT_TRUE(limit.Lower(4096));
    CLineArray lines;
    auto form = std::make_shared<ForeignText>();
    ReadViewed(path, lines, *form);
    lines.DoneReadingLines(0, lines.GetUpperBound());  // waits for the move after the read, which fails too
    ASSERT_TRUE(limit.Restore());
    EXPECT_FALSE(lines.TextBufferSpareInFile());
    ASSERT_TRUE(LinesOf(lines) == want);
    PlainTextForm saved;
    saved.encoding = PlainTextEncoding::Utf8;
    saved.lfEnds = false;
    saved.foreign = form;
    {
        DiskFile file(PathOf("saved.txt"), FileMode::Create);
        WriteForeignText(file, lines, saved);
    }
    EXPECT_TRUE(Read("saved.txt") == text);
}
