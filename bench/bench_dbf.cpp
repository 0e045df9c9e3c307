// Reading a table of 1,000,000 records of 10 fields record by record, against a plain sequential read of the
// same file. The file is generated once into a temporary folder and removed at exit.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/generated_dbf_table.h"
#include "platform/api/file.h"
#include "textlib/dbf_file.h"

namespace {

constexpr long kRecords = 1'000'000;

const GeneratedDbfTable& Table() {
    static const GeneratedDbfTable table(kRecords);
    return table;
}

void BM_ReadRecords(benchmark::State& state) {
    const GeneratedDbfTable& generated = Table();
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
    const GeneratedDbfTable& generated = Table();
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
