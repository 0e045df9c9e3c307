#pragma once
// dBASE tables, memo files and report samples for the report tests: tables written by CDbfFile itself from
// fields and records given as UTF-8 text, memo texts put into a memo file of 512-byte blocks, samples written
// as GBK text files, and the report document's lines read back as UTF-8.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "tables/record_form_layout.h"
#include "tables/report_dialogs.h"
#include "tests/document/fake_application.h"
#include "textlib/dbf_file.h"

namespace reporttest {

struct FieldSpec {
    std::string name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
};

// A scratch folder removed with the object, with the path of a file in it.
struct Scratch : doctest::ScratchFolder {
    std::string File(const std::string& name) const { return PathOf(name); }
};

// Eight pixels a byte and 16 a line, for the record form that asks the widths.
class FixedMeasurer : public RecordFormMeasurer {
public:
    Size TextExtent(std::string_view text) override { return Size{static_cast<int>(text.size()) * 8, 16}; }
    int TextHeight() override { return 16; }
};

// The checks of the check-list dialog's list, "x" checked and "." not.
inline std::string Checks(const Dialog& dialog) {
    std::string out;
    for (int i = 0; i < dialog.GetCount(IDC_CHECK_LIST); ++i) {
        out += dialog.GetItemCheck(IDC_CHECK_LIST, i) ? 'x' : '.';
    }
    return out;
}

// Memo texts by 0-based record and 0-based field, in GBK with their own line ends.
using Memos = std::map<std::pair<int, int>, std::string>;

// Writes the table through CDbfFile (values given in UTF-8, stored by the field types' rules); memo fields get
// the block numbers of their texts in the memo file beside the table.
inline void WriteTable(const std::string& path, const std::vector<FieldSpec>& fields,
                       const std::vector<std::vector<std::string>>& records, const Memos& memos = {}) {
    {
        CDbfFile table(path);
        for (const FieldSpec& field : fields) {
            ASSERT_EQ(table.AddField(Utf8ToGbk(field.name), field.length, field.type, field.decimals), 1);
        }
        DiskFile file(path, FileMode::Create);
        ASSERT_EQ(table.WriteHeader(file), kDbfOk);
        for (std::size_t r = 0; r < records.size(); ++r) {
            for (std::size_t f = 0; f < fields.size() && f < records[r].size(); ++f) {
                if (fields[f].type != 'M') {
                    table.SetText(static_cast<int>(f), Utf8ToGbk(records[r][f]));
                }
            }
            ASSERT_EQ(table.WriteRecord(static_cast<long>(r), DbfWriteMode::KeepOpen), kDbfOk);
        }
        file.Close();
    }
    if (memos.empty()) {
        return;
    }
    std::string memoFile(512, '\0');
    std::fstream dbf(path, std::ios::in | std::ios::out | std::ios::binary);
    const int headerLength = 32 * (static_cast<int>(fields.size()) + 1) + 1;
    int recordLength = 1;
    for (const FieldSpec& field : fields) {
        recordLength += field.length;
    }
    for (const auto& [key, text] : memos) {
        const int block = static_cast<int>(memoFile.size() / 512);
        memoFile += text;
        memoFile += "\x1A\x1A";
        memoFile.resize((memoFile.size() + 511) / 512 * 512, '\0');
        int offset = 1;
        for (int f = 0; f < key.second; ++f) {
            offset += fields[static_cast<std::size_t>(f)].length;
        }
        std::string number = std::to_string(block);
        number.insert(0, 10 - number.size(), ' ');
        dbf.seekp(headerLength + key.first * recordLength + offset);
        dbf.write(number.data(), 10);
    }
    std::string memoPath = path.substr(0, path.size() - 3) + "DBT";
    std::ofstream(memoPath, std::ios::binary).write(memoFile.data(), static_cast<std::streamsize>(memoFile.size()));
}

// The table opened for reading, as the browser holds it.
struct OpenTable {
    explicit OpenTable(const std::string& path) : file(path, FileMode::Read), table(path) {
        EXPECT_EQ(table.ReadHeader(file), kDbfOk);
    }
    DiskFile file;
    CDbfFile table;
};

// Sample lines (UTF-8) as the GBK lines the writers take.
inline std::vector<std::string> SampleLines(const std::vector<std::string>& utf8) {
    std::vector<std::string> lines;
    for (const std::string& line : utf8) {
        lines.push_back(Utf8ToGbk(line));
    }
    return lines;
}

// Writes a sample file (GBK, CR LF line ends).
inline void WriteSample(const std::string& path, const std::vector<std::string>& utf8) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : utf8) {
        out << Utf8ToGbk(line) << "\r\n";
    }
}

// The document's lines from `from` up to the last one but `dropLast`, in UTF-8, one per line ending in "\n";
// fillers are shown as "~".
inline std::string Text(const CZOLTDoc& doc, int from = 0, int dropLast = 1) {
    std::string out;
    for (int i = from; i < doc.Lines().GetSize() - dropLast; ++i) {
        std::string line(doc.Lines().GetAt(i).substr(1));
        for (char& c : line) {
            if (c == '\x7F') {
                c = '~';
            }
        }
        out += GbkToUtf8(line) + "\n";
    }
    return out;
}

}  // namespace reporttest
