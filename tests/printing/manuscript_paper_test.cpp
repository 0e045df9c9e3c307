// Manuscript paper. The two passes as text transforms over files in memory, against the golden cases of
// data/golden/manuscript: each folder holds the document (document.txt: one line per line, "S:" for a line
// that runs on into the next, \xNN escapes), the grid (grid.txt: name value per line) and the expected layout
// file (layout.txt) and output lines (output.txt), where code characters and control bytes are written as
// \xNN escapes and everything else as its GBK bytes. ZOLT_UPDATE_GOLDEN=1 rewrites the expected files.
// Then the layout file's line limit with code-dense text, the rules of the caption figures, and the dash.

#include "printing/manuscript_paper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "document/append_output_line.h"
#include "document/zolt_doc.h"
#include "platform/api/memory_file.h"
#include "tests/document/doc_test_support.h"
#include "tests/views/golden_text.h"
#include "textlib/char_class.h"
#include "textlib/grid_generator.h"

namespace {

using goldentext::ReadLines;
using goldentext::Unescape;

using doctest::SetLines;

const std::filesystem::path kGoldenFolder = std::filesystem::path(ZOLT_SOURCE_DIR) / "data/golden/manuscript";

// Code characters (text order), control bytes and backslashes as \xNN; other bytes as they are.
std::string Escape(std::string_view bytes) {
    std::string out;
    auto hex = [&](unsigned char b) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
        out += buffer;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && i + 1 < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            if (IsCodeChar(b, next)) {
                hex(b);
                hex(next);
            } else {
                out += bytes.substr(i, 2);
            }
            ++i;
        } else if (b < 0x20 || b == 0x7F || b >= 0x80 || b == '\\') {
            hex(b);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

// The grid's settings from "name value" lines; the dialog's defaults where a name is missing.
GridSpec ReadGrid(const std::filesystem::path& path) {
    std::map<std::string, int> values;
    for (const std::string& line : ReadLines(path)) {
        std::istringstream in(line);
        std::string name;
        int value = 0;
        if (in >> name >> value) {
            values[name] = value;
        }
    }
    auto get = [&](const char* name, int fallback) {
        const auto found = values.find(name);
        return found == values.end() ? fallback : found->second;
    };
    GridSpec grid;
    grid.m_rows = static_cast<std::uint16_t>(get("rows", 20));
    grid.m_cols = static_cast<std::uint16_t>(get("cols", 20));
    grid.m_ruleColour = static_cast<std::int8_t>(get("colour", 10));
    grid.m_firstPage = get("first", 1);
    grid.m_sideMargins = get("sides", 1) != 0;
    grid.m_topBottomMargins = get("edges", 1) != 0;
    grid.m_commentWidth = static_cast<std::uint16_t>(get("correction", 0));
    grid.m_blankPaper = get("blank", 0) != 0;
    grid.m_totalPages = get("total", 0) != 0;
    return grid;
}

// Both passes over a document of the lines: the layout file's bytes and the output document.
struct Passes {
    std::vector<std::uint8_t> layout;
    CZOLTDoc output;
    GridSpec grid;
};

void RunPasses(const std::vector<std::string>& lines, Passes& run) {
    CZOLTDoc doc;
    SetLines(doc, lines);
    MemoryFile file;
    TextFileStream writer(4, file);
    ASSERT_EQ(WriteManuscriptLayout(doc, run.grid, 0, doc.Lines().GetUpperBound(), writer), 1);
    run.layout.assign(file.Bytes().begin(), file.Bytes().end());
    file.SeekToBegin();
    TextFileStream reader(TextFileStream::kWholeFileBuffer, file, LineEndRule::CrTable);
    // An emptied output document holds one empty line, which the pass pushes down and which goes afterwards.
    SetLines(run.output, {""});
    run.output.SetDocFlags(DOCFLAG_TEMPORARY);
    run.output.BeginUndoGroup(0, 0);
    int line = 0;
    BuildManuscriptPages(run.grid, reader, run.output, line);
    run.output.DeleteLine(run.output.Lines().GetUpperBound(), false);
    run.output.EndUndoGroup(0, 0);
}

// The layout file's lines, each with its end: every line of ours ends CR LF, the file with the end mark.
std::vector<std::string> LayoutLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.push_back(Escape(current));
            current.clear();
            ++i;
        } else {
            current += static_cast<char>(bytes[i]);
        }
    }
    lines.push_back("end " + Escape(current));
    return lines;
}

std::vector<std::string> OutputLines(const CZOLTDoc& doc) {
    std::vector<std::string> lines;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        const std::string_view line = doc.Lines().GetAt(i);
        lines.push_back(((line[0] & 0x0F) == 0x0D ? "S:" : "") + Escape(line.substr(1)));
    }
    return lines;
}

std::vector<std::filesystem::path> GoldenCases() {
    std::vector<std::filesystem::path> cases;
    for (const auto& entry : std::filesystem::directory_iterator(kGoldenFolder)) {
        if (entry.is_directory()) {
            cases.push_back(entry.path());
        }
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

TEST(ManuscriptPaper, GoldenCases) {
    const bool update = std::getenv("ZOLT_UPDATE_GOLDEN") != nullptr;
    const std::vector<std::filesystem::path> cases = GoldenCases();
    ASSERT_FALSE(cases.empty());
    for (const std::filesystem::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        std::vector<std::string> document;
        for (const std::string& line : ReadLines(folder / "document.txt")) {
            document.push_back(Unescape(line));
        }
        Passes run;
        run.grid = ReadGrid(folder / "grid.txt");
        RunPasses(document, run);
        const std::vector<std::string> layout = LayoutLines(run.layout);
        const std::vector<std::string> output = OutputLines(run.output);
        if (update) {
            WriteLines(folder / "layout.txt", layout);
            WriteLines(folder / "output.txt", output);
            continue;
        }
        EXPECT_EQ(layout, ReadLines(folder / "layout.txt"));
        EXPECT_EQ(output, ReadLines(folder / "output.txt"));
    }
}

// The text bytes of a line: its code characters (text order) left out.
std::string WithoutCodes(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b >= 0x80 && i + 1 < line.size()) {
            if (!IsCodeChar(b, static_cast<unsigned char>(line[i + 1]))) {
                out += line.substr(i, 2);
            }
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

TEST(ManuscriptPaper, ACodeDenseParagraphKeepsEverySquareWithinTheLineLimit) {
    // Twenty lines of one character and sixty Chinese-font codes each run on into one grid row of 2440
    // bytes: the codes that do not fit are dropped from its end, the twenty characters stay.
    const std::string code = "\x83\x31";
    std::vector<std::string> lines;
    std::string text;
    for (int i = 0; i < 20; ++i) {
        std::string line = "S:\xD6\xD0";
        for (int k = 0; k < 60; ++k) {
            line += code;
        }
        lines.push_back(line);
        text += "\xD6\xD0";
    }
    lines.push_back("\xCE\xC4");  // 文, closing the paragraph on the next row
    Passes run;
    RunPasses(lines, run);
    MemoryFile file(run.layout);
    TextFileStream reader(TextFileStream::kWholeFileBuffer, file, LineEndRule::CrTable);
    std::vector<std::string> read;
    for (std::string line; reader.ReadLine(line, DoubleByteRule::On) != LineEnd::EndOfText;) {
        read.push_back(line);
    }
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].size(), kTextLineLimit);
    EXPECT_EQ(WithoutCodes(read[0]), text);
    std::string kept = "\xD6\xD0";
    for (int k = 0; k < 60; ++k) {
        kept += code;
    }
    EXPECT_TRUE(read[0].starts_with(kept + "\xD6\xD0")) << "the codes go from the end";
    EXPECT_EQ(read[1], "\xCE\xC4");
    EXPECT_EQ(run.grid.m_rowCount, 2);
}

// Whether the row of squares holds the character as a character of its own (not split across squares).
bool HoldsCharacter(std::string_view row, std::string_view character) {
    for (std::size_t i = 0; i + 1 < row.size();) {
        if (row.substr(i, 2) == character) {
            return true;
        }
        i += static_cast<unsigned char>(row[i]) >= 0x80 ? 2 : 1;
    }
    return false;
}

TEST(ManuscriptPaper, ADoubleByteCharacterRunningOnAfterAnOddSingleByteKeepsItsSquare) {
    // A line that ends in one single byte (half a square, so the row counts a whole one) runs on into a line
    // of Chinese: the first character of that line fills the last square of the row, after a blank that
    // keeps it whole, as a blank keeps it inside one line.
    const std::string eighteen = [] {
        std::string text;
        for (int i = 0; i < 18; ++i) {
            text += "\xCE\xC4";  // 文
        }
        return text;
    }();
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> layout;
    } cases[] = {
        {{"S:" + eighteen + ",", "\xC6\xE4\xD6\xD0"},  // 其中
         {eighteen + ", \xC6\xE4", "\xD6\xD0", "end \x1A"}},
        {{"S:" + eighteen + "ab,", "\xC6\xE4"},  // three single bytes: the character goes on the next row
         {eighteen + "ab,", "\xC6\xE4", "end \x1A"}},
        {{"S:" + eighteen + "ab", "\xC6\xE4"},  // two share a square: no blank
         {eighteen + "ab\xC6\xE4", "end \x1A"}},
    };
    for (const Case& c : cases) {
        Passes run;
        RunPasses(c.lines, run);
        std::vector<std::string> expected;
        for (const std::string& line : c.layout) {
            expected.push_back(Escape(Unescape(line)));
        }
        EXPECT_EQ(LayoutLines(run.layout), expected) << c.lines[0];
        bool found = false;
        for (int i = 0; i < run.output.Lines().GetSize(); ++i) {
            found = found || HoldsCharacter(run.output.Lines().GetAt(i).substr(1), "\xC6\xE4");
        }
        EXPECT_TRUE(found) << c.lines[0];
    }
}

TEST(ManuscriptPaper, CaptionsOfMoreThanNinetyNinePagesKeepABlankBeforeThePageFigures) {
    // 12 squares, 40 rows: 480 a page; 49 lines of 1000 squares fill 4084 rows, 103 pages.
    std::vector<std::string> lines;
    const std::string chunk(1000 * 2, 'x');  // 1000 squares of two single bytes each
    for (int i = 0; i < 49; ++i) {
        lines.push_back("S:" + chunk);
    }
    Passes run;
    run.grid.m_rows = 40;
    run.grid.m_cols = 12;
    run.grid.m_totalPages = true;
    RunPasses(lines, run);
    EXPECT_EQ(run.grid.m_rowCount, 4084);
    const std::string lastPage = "\xB5\xDA 103 \xD2\xB3   \xB9\xB2 103 \xD2\xB3";  // 第 103 页   共 103 页
    int captions = 0;
    for (int i = 0; i < run.output.Lines().GetSize(); ++i) {
        const std::string_view line = run.output.Lines().GetAt(i);
        if (const std::size_t at = line.find(lastPage); at != std::string_view::npos) {
            ++captions;
            EXPECT_EQ(line.substr(at - 1, 1), " ") << Escape(line);
        }
    }
    EXPECT_EQ(captions, 1);
}

TEST(ManuscriptPaper, GridColourThirtyOneWritesTheCodeThatCancelsTheTableColour) {
    // 深灰 (31) gives 84 BF, which cancels the table colour: its rules print in the default colour.
    Passes run;
    run.grid.m_rows = 6;
    run.grid.m_cols = 12;
    run.grid.m_ruleColour = 31;
    RunPasses({"x"}, run);
    const std::string_view top = run.output.Lines().GetAt(1);
    EXPECT_NE(top.find("\xBF\x24\xA9\xB3"), std::string_view::npos) << Escape(top);  // 84 BF in text order, ┏
}

TEST(WriteLayoutLine, DashPairsOnCharacterBoundariesBecomeFourHyphens) {
    struct Case {
        std::string line;
        std::string written;
    } cases[] = {
        {"\xA1\xAA\xA1\xAA", "----"},
        {"a\xA1\xAA\xA1\xAA\xA1\xAA", "a----\xA1\xAA"},
        // The pair that looks like a dash across the boundary of two characters stays.
        {"\xB0\xA1\xAA\xA1\xAA\xB0", "\xB0\xA1\xAA\xA1\xAA\xB0"},
        {"\xA1\xAA", "\xA1\xAA"},
    };
    for (const Case& c : cases) {
        MemoryFile file;
        TextFileStream writer(4, file);
        ASSERT_EQ(WriteLayoutLine(c.line, writer, WriteKind::Hard), 1);
        const auto bytes = file.Bytes();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.written + "\r\n") << Escape(c.line);
    }
}

}  // namespace
