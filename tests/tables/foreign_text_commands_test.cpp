// Another program's GBK text with 國 and 強 (lead bytes 0x87 and 0x8F) in a table, opened as a text file
// without the special-text header line: the commands on it see those characters as characters.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/document_file.h"
#include "document/status_message.h"
#include "document/text_body.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/memory_file.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/install_table_services.h"
#include "tables/sort_lines.h"
#include "tables/table_export.h"
#include "tables/table_formulas.h"
#include "tests/document/table_test_support.h"
#include "tests/scratch_folder.h"
#include "textlib/dbf_file.h"

using tabletest::Joined;
using tabletest::Table;

namespace {

const std::vector<std::string> kScores = {
    "國語成績(來自台灣)",   "┌───┬──┬───┐",         "│姓名  │分數│兩倍  │",
    "├───┼──┼───┤",         "│國強  │3   │      │", "│中文  │1   │      │",
    "│強國  │2   │      │", "└───┴──┴───┘",         "^@_C3(5.7)=C2*2",
};

// The lines in GBK with CR LF ends, as another program writes them: no header line.
std::string ForeignFile(const std::vector<std::string>& utf8) {
    std::string bytes;
    for (const std::string& line : utf8) {
        bytes += Utf8ToGbk(line) + "\r\n";
    }
    return bytes;
}

std::string BytesOf(const MemoryFile& file) {
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

class ForeignTextCommands : public ::testing::Test {
protected:
    void SetUp() override {
        InstallTableServices();
        theStatusMessage.clear();
        const std::string bytes = ForeignFile(kScores);
        MemoryFile file(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        TextBodyModes modes;
        int maxLength = 0;
        CLineArray lines;
        ReadTextBody(file, {}, lines, modes, maxLength);
        doc.RemoveAllLines();
        for (int i = 0; i < lines.GetSize(); ++i) {
            doc.AppendLine(lines.GetAt(i));
        }
    }

    CZOLTDoc doc;
};

}  // namespace

TEST_F(ForeignTextCommands, OpenShowsTheCharactersAsWritten) {
    EXPECT_EQ(Table(doc), Joined(kScores));
}

// The range markers go on the first and last rows; every row gets its result.
TEST_F(ForeignTextCommands, CacuAllFillsEveryRow) {
    tabletest::RunCommand(doc, [&] { RecalculateBlock(doc, 0); });
    EXPECT_EQ(Table(doc), Joined({
                              "國語成績(來自台灣)",
                              "┌───┬──┬───┐",
                              "│姓名  │分數│兩倍  │",
                              "├───┼──┼───┤",
                              "│國強  │3   │     6│^@L5",
                              "│中文  │1   │     2│",
                              "│強國  │2   │     4│^@L7",
                              "└───┴──┴───┘",
                              "^@_C3(5.7)=C2*2",
                          }));
}

TEST_F(ForeignTextCommands, SortTakesTheWholeNameAsItsKey) {
    doc.SetBlock(doctest::Block(BLOCK_RECT, 4, 3, 2, 5));
    int caret = 0;
    tabletest::RunCommand(doc, [&] {
        const std::optional<SortPlan> plan = CheckSortBlock(doc);
        ASSERT_TRUE(plan.has_value());
        SortPlannedLines(doc, PlanSortRange(doc, *plan), SortOrder::Ascending, SortKind::Characters, caret);
    });
    // 國 (87 F8) before 強 (8F 8A) before 中 (D6 D0), in GBK byte order.
    std::vector<std::string> sorted = kScores;
    sorted[4] = "│國強  │3   │      │";
    sorted[5] = "│強國  │2   │      │";
    sorted[6] = "│中文  │1   │      │";
    EXPECT_EQ(Table(doc), Joined(sorted));
}

TEST_F(ForeignTextCommands, ToDbfWritesEveryRowWithItsCharacters) {
    const ScratchFolder folder("zolt-foreign");
    const std::string path = folder.PathOf("scores.dbf");
    ScriptedFileDialogs dialogs;
    ScriptedMessageBoxes boxes;
    dialogs.Choose({path});
    EXPECT_EQ(ExportTableToDbf(doc), kExportDone);
    EXPECT_TRUE(boxes.Shown().empty());
    CDbfFile table(path);
    DiskFile file(path, FileMode::Read);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    std::vector<std::string> records;
    for (long r = 0; r < table.GetRecordCount(); ++r) {
        ASSERT_EQ(table.ReadRecord(r), kDbfOk);
        std::string text;
        table.GetDisplayText(0, text);
        records.push_back(GbkToUtf8(text));
    }
    EXPECT_EQ(records, (std::vector<std::string>{"國強", "中文", "強國"}));
    EXPECT_EQ(GbkToUtf8(std::string(table.GetName(0))), "姓名");
    file.Close();
}

// Saved as plain text the lines are the file's bytes behind the header line, which keeps their characters;
// saved as a document they reopen as the same lines.
TEST_F(ForeignTextCommands, SavingKeepsTheCharacters) {
    MemoryFile plain;
    WriteTextBody(plain, doc.Lines());
    EXPECT_EQ(BytesOf(plain), std::string(kSpecialTextHeader) + "\r\n" + ForeignFile(kScores) + "\x1A");

    TrailerData trailer;
    trailer.saveFormat = SAVE_DOCUMENT;
    MemoryFile document;
    StoreDocumentFile(document, doc.Lines(), trailer, 0x1234);
    const std::string bytes = BytesOf(document);
    MemoryFile reopened(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    CLineArray lines;
    TextBodyModes modes;
    TrailerData read;
    int maxLength = 0;
    LoadDocumentFile(reopened, {}, {lines, modes, maxLength, read});
    CZOLTDoc back;
    back.RemoveAllLines();
    for (int i = 0; i < lines.GetSize(); ++i) {
        back.AppendLine(std::string(lines[i]));
    }
    EXPECT_EQ(Table(back), Joined(kScores));
}
