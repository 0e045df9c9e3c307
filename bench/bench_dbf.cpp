// Reading a table of 1,000,000 records of 10 fields record by record, against a plain sequential read of the
// same file. The file is generated once into a temporary folder and removed at exit.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/api/file.h"
#include "textlib/dbf_file.h"

namespace {

constexpr long kRecords = 1'000'000;

class GeneratedTable {
public:
    GeneratedTable() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolt-bench-dbf-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_folder = pattern;
        m_path = (m_folder / "BENCH.DBF").string();
        Generate();
    }
    ~GeneratedTable() { std::filesystem::remove_all(m_folder); }
    const std::string& Path() const { return m_path; }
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
        for (long r = 0; r < kRecords; ++r) {
            table.SetInt(0, r);
            table.SetText(1, names[r % 4]);
            table.SetText(2, r % 3 ? "Beijing" : "\xC9\xCF\xBA\xA3");
            table.SetDouble(3, static_cast<double>(r % 10000) / 7);
            table.SetInt(4, 730000 + r % 20000);
            table.SetInt(5, r % 2);
            table.SetText(6, "D" + std::to_string(r % 50));
            table.SetInt(7, r % 90);
            table.SetText(8, "note " + std::to_string(r));
            table.SetDouble(9, static_cast<double>(r % 1000) / 1000);
            record.assign(1, ' ');
            for (int f = 0; f < table.GetCount(); ++f) {
                record += table.GetValue(f);
            }
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
        }
        out.put('\x1A');
        const char count[4] = {static_cast<char>(kRecords & 0xFF), static_cast<char>((kRecords >> 8) & 0xFF),
                               static_cast<char>((kRecords >> 16) & 0xFF), static_cast<char>(kRecords >> 24)};
        out.seekp(4);
        out.write(count, 4);
    }

    std::filesystem::path m_folder;
    std::string m_path;
};

const GeneratedTable& Table() {
    static const GeneratedTable table;
    return table;
}

void BM_ReadRecords(benchmark::State& state) {
    const GeneratedTable& generated = Table();
    for (auto _ : state) {
        DiskFile file(generated.Path(), FileMode::Read);
        CDbfFile table(generated.Path());
        if (table.ReadHeader(file) != kDbfOk) {
            state.SkipWithError("header");
            return;
        }
        double sum = 0;
        for (long r = 0; r < table.GetRecordCount(); ++r) {
            if (table.ReadRecord(r) != kDbfOk) {
                state.SkipWithError("record");
                return;
            }
            sum += static_cast<unsigned char>(table.GetValue(1)[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * generated.Size()));
}

// The baseline: the same file read front to back in 64 KB pieces, touching one byte per record.
void BM_PlainRead(benchmark::State& state) {
    const GeneratedTable& generated = Table();
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        DiskFile file(generated.Path(), FileMode::Read);
        std::uint64_t sum = 0;
        for (std::size_t got; (got = file.Read(buffer)) > 0;) {
            for (std::size_t i = 0; i < got; i += 103) {
                sum += buffer[i];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * generated.Size()));
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
