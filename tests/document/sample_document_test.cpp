// The sample document shipped in data/samples/ is written by the program's own file code from the lines
// built here. With ZOLT_WRITE_SAMPLES set the test writes the file; otherwise it checks the shipped file
// against what the code writes now and that it opens with the same lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "document/document_file.h"
#include "platform/api/file.h"
#include "platform/api/memory_file.h"
#include "tests/document/line_strings.h"
#include "textlib/code_catalogue.h"

namespace {

// The first text-order code character of the kind.
std::string CodeOfKind(int kind) {
    for (int lead = 0x81; lead <= 0x9F; ++lead) {
        for (int parameter = 0x80; parameter <= 0xFF; ++parameter) {
            const std::string pair = {static_cast<char>(parameter), static_cast<char>(lead - 0x60)};
            int length = 0;
            if (GetCodeKind(pair, 0, length) == kind) {
                return pair;
            }
        }
    }
    return {};
}

CLineArray SampleLines() {
    constexpr int kCentreLine = 27;
    constexpr int kBoldStrokes = 29;
    const std::string centre = CodeOfKind(kCentreLine);
    const std::string bold = CodeOfKind(kBoldStrokes);  // parameter 0xFE: bold on
    // The same command with parameter 0xFF turns bold off again.
    const std::string boldOff = {'\xFF', bold[1]};
    CLineArray lines;
    auto hard = [&lines](const std::string& text) { lines.Add("\x0A" + text); };
    auto soft = [&lines](const std::string& text) { lines.Add("\x0D" + text); };
    // 示例文档
    hard(centre + "ZOLT98 \xCA\xBE\xC0\xFD\xCE\xC4\xB5\xB5");
    hard("");
    // 这是一份由程序自己写出的示例文档,其中有文字、表格和打印控制码。
    soft(
        "    \xD5\xE2\xCA\xC7\xD2\xBB\xB7\xDD\xD3\xC9\xB3\xCC\xD0\xF2\xD7\xD4\xBC\xBA\xD0\xB4\xB3\xF6\xB5\xC4"
        "\xCA\xBE\xC0\xFD\xCE\xC4\xB5\xB5,");
    hard("\xC6\xE4\xD6\xD0\xD3\xD0\xCE\xC4\xD7\xD6\xA1\xA2\xB1\xED\xB8\xF1\xBA\xCD" + bold +
         "\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6\xC2\xEB" + boldOff + "\xA1\xA3");
    hard("");
    // ┌────┬────┐ / │ 项目 │ 金额 │ / ├────┼────┤ / │ 纸张 │  120 │ / └────┴────┘
    hard("\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xB4");
    hard("\xA9\xA6  \xCF\xEE\xC4\xBF  \xA9\xA6  \xBD\xF0\xB6\xEE  \xA9\xA6");
    hard("\xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xC8");
    hard("\xA9\xA6  \xD6\xBD\xD5\xC5  \xA9\xA6     120\xA9\xA6");
    hard("\xA9\xB8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xBC");
    return lines;
}

std::string SampleBytes(const CLineArray& lines) {
    TrailerData trailer;
    trailer.saveFormat = SAVE_DOCUMENT;
    trailer.settings.rightBound = 70;
    trailer.settings.leftBound = 1;
    trailer.settings.ruleProtect = 1;
    trailer.settings.insertMode = 1;
    trailer.settings.autoReform = 1;
    trailer.settings.decimals = 2;
    MemoryFile file;
    StoreDocumentFile(file, lines, trailer, 0x20260101);
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

const std::string kSamplePath = std::string(ZOLT_SOURCE_DIR) + "/data/samples/sample.zlt";

}  // namespace

TEST(SampleDocumentTest, ShippedSampleIsWhatTheFileCodeWrites) {
    const CLineArray lines = SampleLines();
    const std::string bytes = SampleBytes(lines);
    if (std::getenv("ZOLT_WRITE_SAMPLES") != nullptr) {
        DiskFile out(kSamplePath, FileMode::Replace);
        out.Write(bytes);
        out.Close();
    }
    std::ifstream in(kSamplePath, std::ios::binary);
    ASSERT_TRUE(in) << kSamplePath;
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, bytes);

    CLineArray loaded;
    TextBodyModes modes;
    int maxLength = 0;
    TrailerData trailer;
    DiskFile file(kSamplePath, FileMode::Read);
    EXPECT_EQ(LoadDocumentFile(file, {}, {loaded, modes, maxLength, trailer}).status,
              TrailerStatus::Complete);
    EXPECT_EQ(LineStrings(loaded), LineStrings(lines));
}

// The shipped sample against the file layout, written out by hand: the text part (codes in catalogue order,
// CR LF and CR CR ends, the end byte), then the trailer's tags, key and section lengths, and the editor
// settings unscrambled with the key byte by byte.
TEST(SampleDocumentTest, ShippedSampleHasTheFileLayout) {
    std::ifstream in(kSamplePath, std::ios::binary);
    ASSERT_TRUE(in) << kSamplePath;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const std::string centre = "\x94\x9D";   // kind 27, catalogue order
    const std::string bold = "\x88\xFE";     // kind 29, catalogue order: bold on
    const std::string boldOff = "\x88\xFF";  // and off
    const std::string text =
        centre + "ZOLT98 \xCA\xBE\xC0\xFD\xCE\xC4\xB5\xB5\r\n" + "\r\n" +
        "    \xD5\xE2\xCA\xC7\xD2\xBB\xB7\xDD\xD3\xC9\xB3\xCC\xD0\xF2\xD7\xD4\xBC\xBA\xD0\xB4\xB3\xF6\xB5\xC4"
        "\xCA\xBE\xC0\xFD\xCE\xC4\xB5\xB5,\r\r" +
        "\xC6\xE4\xD6\xD0\xD3\xD0\xCE\xC4\xD7\xD6\xA1\xA2\xB1\xED\xB8\xF1\xBA\xCD" + bold +
        "\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6\xC2\xEB" + boldOff + "\xA1\xA3\r\n" + "\r\n" +
        "\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xB4\r\n"
        "\xA9\xA6  \xCF\xEE\xC4\xBF  \xA9\xA6  \xBD\xF0\xB6\xEE  \xA9\xA6\r\n"
        "\xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xC8\r\n"
        "\xA9\xA6  \xD6\xBD\xD5\xC5  \xA9\xA6     120\xA9\xA6\r\n"
        "\xA9\xB8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xBC\r\n"
        "\x1A";
    ASSERT_GT(file.size(), text.size());
    EXPECT_EQ(file.substr(0, text.size()), text);

    // 0x1A, magic, key tag and key, page settings tag and its 408 bytes, print settings tag and form.
    const std::string head("\x1A\xC1\xD0\x4C\x5A\xE0\x4C\x5A\x00\x01\x01\x26\x20\x61\x4C\x5A\x00", 17);
    ASSERT_GE(file.size(), text.size() + head.size() + 408 + 4);
    EXPECT_EQ(file.substr(text.size(), head.size()), head);
    const std::size_t print = text.size() + head.size() + 408;
    EXPECT_EQ(file.substr(print, 6), std::string("\x91\x4C\x5A\x00\x50\x44", 6));
    // Editor settings tag and 188 bytes, then the end magic, closing the file.
    const std::size_t editor = file.size() - 4 - 188 - 4;
    EXPECT_GT(editor, print + 6);
    EXPECT_EQ(file.substr(editor, 4), std::string("\xA0\x4C\x5A\x00", 4));
    EXPECT_EQ(file.substr(file.size() - 4), "\xC1\xD0\x4C\x5A");

    const std::uint8_t key[4] = {0x01, 0x01, 0x26, 0x20};
    std::string settings = file.substr(editor + 4, 188);
    for (std::size_t n = 1; n <= settings.size(); ++n) {
        settings[n - 1] = static_cast<char>(settings[n - 1] ^ key[n % 4]);
    }
    const auto field = [&settings](std::size_t offset) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(settings[offset])) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(settings[offset + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(settings[offset + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(settings[offset + 3])) << 24;
    };
    EXPECT_EQ(field(40), 70u);  // right bound
    EXPECT_EQ(field(44), 1u);   // left bound
    EXPECT_EQ(field(48), 1u);   // rule protection
    EXPECT_EQ(field(56), 1u);   // insert mode
    EXPECT_EQ(field(60), 0u);   // codes shown
    EXPECT_EQ(field(64), 1u);   // auto reform
    EXPECT_EQ(field(68), 2u);   // decimals
    EXPECT_EQ(settings.substr(136, 12), std::string(12, '\0'));
}
