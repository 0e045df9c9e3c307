// The two-dimensional report of a generated table of 100,000 records against its baseline in the same run:
// a plain read of every record's bytes (the file read whole) appending one line a record to a vector of
// lines. The report writes into a fresh document inside one undo group, as the report command does; the
// sample is the one the sample generator writes for five of the fields (no rules between records), paged at
// 60 lines with hard page breaks. The goal is at most three times the baseline.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/generated_dbf_table.h"
#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "tables/dbf_report_writers.h"
#include "textlib/dbf_file.h"
#include "textlib/dbf_report_generator.h"
#include "textlib/dbf_report_sample.h"

namespace {

constexpr long kRecords = 100'000;
constexpr int kNameField = 1;

const GeneratedDbfTable& Table() {
    static const GeneratedDbfTable table(kRecords);
    return table;
}

struct OpenTable {
    OpenTable() : file(Table().Path(), FileMode::Read), table(Table().Path()) {
        ok = table.ReadHeader(file) == kDbfOk;
    }
    DiskFile file;
    CDbfFile table;
    bool ok = false;
};

// The sample of ID, NAME, CITY, PAY and BORN with the record number, as the generator writes it.
struct Sample {
    explicit Sample(const CDbfFile& table) {
        path = Table().Path().substr(0, Table().Path().size() - 3) + "SAM";
        std::vector<std::uint8_t> chosen(static_cast<std::size_t>(table.GetCount()) + 1, 0);
        std::vector<std::uint16_t> widths(chosen.size(), 0);
        for (const int item : {0, 1, 2, 3, 4, 5}) {
            chosen[static_cast<std::size_t>(item)] = 1;
            widths[static_cast<std::size_t>(item)] =
                static_cast<std::uint16_t>(item == 0 ? 6 : table.GetLength(item - 1) + (item == 5 ? 2 : 0));
        }
        options.recordCount = static_cast<int>(table.GetRecordCount());
        options.kind = kReportTwoDimensional;
        ok = GenerateDbfReportEx("BENCH", path, table, chosen, widths, options,
                                 [](std::string_view) { return false; }) == 1 &&
             ParseReportOptions(path, lines, firstLine, options) == 1;
    }
    std::string path;
    std::vector<std::string> lines;
    int firstLine = 0;
    ReportOptions options;
    bool ok = false;
};

void SetRecordsCounter(benchmark::State& state) {
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

// The baseline, plain: the file read whole and a line of every record's name field appended to a vector of
// lines.
void BM_ReadEveryRecordAppendingALine(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> lines;
        if (!ReadRecordsPlainly(Table().Path(), kNameField, [&](std::string_view name) {
                std::string line(1, '\x0A');
                line.append(name);
                lines.push_back(std::move(line));
            })) {
            state.SkipWithError("table");
            return;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    SetRecordsCounter(state);
}
BENCHMARK(BM_ReadEveryRecordAppendingALine)->Unit(benchmark::kMillisecond);

void BM_TwoDimReport(benchmark::State& state) {
    OpenTable open;
    const Sample sample(open.table);
    if (!open.ok || !sample.ok) {
        state.SkipWithError("table or sample");
        return;
    }
    for (auto _ : state) {
        CZOLTDoc doc;
        doc.BeginUndoGroup(0, 0);
        ReportOutput output(doc, 0);
        WriteTwoDimReport(sample.lines, sample.firstLine, open.table, sample.options, output);
        doc.EndUndoGroup(0, 0);
        benchmark::DoNotOptimize(doc.Lines().GetSize());
        state.counters["lines"] = static_cast<double>(doc.Lines().GetSize());
    }
    SetRecordsCounter(state);
}
BENCHMARK(BM_TwoDimReport)->Unit(benchmark::kMillisecond);

}  // namespace
