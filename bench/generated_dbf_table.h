#pragma once
// A generated dBASE table of 10 fields (numbers, texts with Chinese names, dates, logicals) in a temporary
// folder removed when the object goes; record r's NOTE field is "note r".

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/api/file.h"
#include "textlib/dbf_file.h"

class GeneratedDbfTable {
public:
    explicit GeneratedDbfTable(long records) : m_records(records) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolt-bench-dbf-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_folder = pattern;
        m_path = (m_folder / "BENCH.DBF").string();
        Generate();
    }
    ~GeneratedDbfTable() { std::filesystem::remove_all(m_folder); }
    const std::string& Path() const { return m_path; }
    long Records() const { return m_records; }
    std::uint64_t Size() const { return std::filesystem::file_size(m_path); }

private:
    void Generate() {
        CDbfFile table(m_path);
        table.AddField("ID", 8, 'N', 0);
        table.AddField("NAME", 20, 'C', 0);
        table.AddField("CITY", 12, 'C', 0);
        table.AddField("PAY", 10, 'N', 2);
        table.AddField("BORN", 8, 'D', 0);
        table.AddField("OK", 1, 'L', 0);
        table.AddField("DEPT", 6, 'C', 0);
        table.AddField("AGE", 3, 'N', 0);
        table.AddField("NOTE", 30, 'C', 0);
        table.AddField("RATE", 6, 'N', 3);
        {
            DiskFile file(m_path, FileMode::Create);
            table.WriteHeader(file);
            file.Close();
        }
        // The records are composed by the field list and written in bulk; the header then gets the count.
        std::ofstream out(m_path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(table.GetHeaderLength());
        const char* names[] = {"\xD5\xC5\xC8\xFD", "\xC0\xEE\xCB\xC4", "Wang Wu", "\xD5\xD4\xC1\xF9"};
        std::string record;
        for (long r = 0; r < m_records; ++r) {
            table.SetInt(0, r);
            table.SetText(1, names[r % 4]);
            table.SetText(2, r % 3 ? "Beijing" : "\xC9\xCF\xBA\xA3");
            table.SetDouble(3, static_cast<double>(r % 10000) / 7);
            table.SetInt(4, 730000 + r % 20000);
            table.SetInt(5, r % 2);
            table.SetText(6, std::string("D").append(std::to_string(r % 50)));
            table.SetInt(7, r % 90);
            table.SetText(8, std::string("note ").append(std::to_string(r)));
            table.SetDouble(9, static_cast<double>(r % 1000) / 1000);
            record.assign(1, ' ');
            for (int f = 0; f < table.GetCount(); ++f) {
                record += table.GetValue(f);
            }
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
        out.put('\x1A');
        const char count[4] = {static_cast<char>(m_records & 0xFF), static_cast<char>((m_records >> 8) & 0xFF),
                               static_cast<char>((m_records >> 16) & 0xFF), static_cast<char>(m_records >> 24)};
        out.seekp(4);
        out.write(count, 4);
    }

    long m_records;
    std::filesystem::path m_folder;
    std::string m_path;
};

// The yardstick of the table benchmarks, with nothing of the dBASE code: the file read whole, then each
// record's bytes at the offsets its header gives handed to the visitor as the bytes of field n (the
// descriptors' lengths added up behind the deletion flag).
template <typename Visit>
bool ReadRecordsPlainly(const std::string& path, int field, Visit visit) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string file(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(file.data(), static_cast<std::streamsize>(file.size()));
    auto byte = [&file](std::size_t at) { return at < file.size() ? static_cast<unsigned char>(file[at]) : 0u; };
    if (file.size() < 32) {
        return false;
    }
    const std::size_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | static_cast<std::size_t>(byte(7)) << 24;
    const std::size_t headerBytes = byte(8) | byte(9) << 8;
    const std::size_t recordBytes = byte(10) | byte(11) << 8;
    std::size_t offset = 1;
    for (int i = 0; i < field; ++i) {
        offset += byte(32 + 32 * static_cast<std::size_t>(i) + 16);
    }
    const std::size_t length = byte(32 + 32 * static_cast<std::size_t>(field) + 16);
    if (offset + length > recordBytes || headerBytes + count * recordBytes > file.size()) {
        return false;
    }
    const std::string_view all(file);
    for (std::size_t r = 0; r < count; ++r) {
        visit(all.substr(headerBytes + r * recordBytes + offset, length));
    }
    return true;
}
