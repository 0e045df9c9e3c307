// A dBASE III table and its memo file: the first two bytes give the length of the table's bytes, the memo
// file takes the rest. The header is read with its checks; every record, field value and memo line read keeps
// the lengths the table states, and reading stops.

#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/api/file.h"
#include "textlib/dbf_file.h"
#include "textlib/text_file_stream.h"

namespace {

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const std::size_t tableLength = (std::size_t{fuzz::TakeByte(input)} << 8 | fuzz::TakeByte(input));
    const std::string_view table = input.substr(0, std::min(tableLength, input.size()));
    const std::string_view memo = input.substr(table.size());
    const std::string path = fuzz::ScratchFolder() + "/TABLE.DBF";
    WriteFile(path, table);
    WriteFile(fuzz::ScratchFolder() + "/TABLE.DBT", memo);

    DiskFile file(path, FileMode::Read);
    CDbfFile dbf(path);
    if (dbf.ReadHeader(file) != kDbfOk) {
        return 0;
    }
    FUZZ_CHECK(dbf.GetCount() >= 1 && dbf.GetCount() <= kDbfMaxFields);
    const long records = std::min(dbf.GetRecordCount(), 64L);
    std::string text;
    for (long r = 0; r < records; ++r) {
        if (dbf.ReadRecord(r) != kDbfOk) {
            continue;
        }
        for (int f = 0; f < dbf.GetCount(); ++f) {
            FUZZ_CHECK(dbf.GetDisplayText(f, text) == dbf.GetLength(f));
            FUZZ_CHECK(text.size() <= static_cast<std::size_t>(dbf.GetLength(f)) + 2);
            (void)dbf.GetNumber(f);
            std::string value;
            if (dbf.ReadFieldValue(value, r, f) == kDbfOk) {
                FUZZ_CHECK(value.size() == static_cast<std::size_t>(dbf.GetLength(f)));
            }
            if (dbf.GetType(f) != kDbfMemo) {
                continue;
            }
            std::string line;
            int lines = 0;
            while (dbf.Open(line, r, f) >= 0) {
                FUZZ_CHECK(line.size() <= kTextLineLimit + 1);
                FUZZ_CHECK(++lines <= static_cast<int>(memo.size()) + 1);
            }
        }
    }
    return 0;
}
