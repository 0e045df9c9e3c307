// Manuscript paper of the 2 MB generated print document (Chinese prose, tables, codes, headers, page breaks):
// both passes, from the document's lines through the layout file in memory into the output document as one
// undo group, against a plain yardstick in the same run: the same output lines, each its line-kind byte and
// text, copied into a std::vector<std::string>. Both are timed in the thread's processor time; the ratio
// counter is the manuscript's time over the yardstick's (goal: at most 2).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "generated_print_document.h"
#include "platform/api/memory_file.h"
#include "printing/manuscript_paper.h"
#include "textlib/grid_generator.h"
#include "thread_seconds.h"

namespace {

void Prepare(CZOLTDoc& output) {
    output.RemoveAllLines();
    output.AppendLine("\x0A");
    output.SetDocFlags(DOCFLAG_TEMPORARY);
    output.SetLoading(0);
}

// Both passes into the output; the seconds they took.
double MakePages(CZOLTDoc& source, CZOLTDoc& output) {
    const double start = ThreadSeconds();
    GridSpec grid;
    grid.m_ruleColour = 10;
    MemoryFile file(1 << 20);
    TextFileStream writer(4, file);
    WriteManuscriptLayout(source, grid, 0, source.Lines().GetUpperBound(), writer);
    file.SeekToBegin();
    TextFileStream reader(TextFileStream::kWholeFileBuffer, file, LineEndRule::CrTable);
    output.BeginUndoGroup(0, 0);
    int line = 0;
    BuildManuscriptPages(grid, reader, output, line);
    output.DeleteLine(output.Lines().GetUpperBound(), false);
    output.EndUndoGroup(0, 0);
    return ThreadSeconds() - start;
}

// The yardstick: the same output lines copied one by one into a plain list; the seconds it took.
double StoreLines(const std::vector<std::string>& lines, std::vector<std::string>& stored) {
    const double start = ThreadSeconds();
    for (const std::string& line : lines) {
        stored.push_back(line);
    }
    benchmark::DoNotOptimize(stored.data());
    return ThreadSeconds() - start;
}

struct Round {
    double manuscript = 0;
    double yardstick = 0;
    int outputLines = 0;
};

// The manuscript into a new output document, then the yardstick on the lines it wrote.
Round RunRound(CZOLTDoc& source, benchmark::State* state) {
    Round round;
    CZOLTDoc output;
    Prepare(output);
    if (state != nullptr) {
        state->ResumeTiming();
    }
    round.manuscript = MakePages(source, output);
    if (state != nullptr) {
        state->PauseTiming();
    }
    round.outputLines = output.Lines().GetSize();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(round.outputLines));
    for (int i = 0; i < round.outputLines; ++i) {
        lines.emplace_back(output.Lines().GetAt(i));
    }
    std::vector<std::string> stored;
    round.yardstick = StoreLines(lines, stored);
    return round;
}

void BM_ManuscriptOfTwoMegabytes(benchmark::State& state) {
    // Freed memory stays with the process, and one round runs untimed first: neither run then pays for the
    // first touch of fresh pages, which costs more than the copy itself on virtual machines.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    CZOLTDoc source;
    benchdoc::FillDocument(source, 2 * 1024 * 1024);
    RunRound(source, nullptr);
    double manuscript = 0;
    double insertion = 0;
    int outputLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Round round = RunRound(source, &state);
        manuscript += round.manuscript;
        insertion += round.yardstick;
        outputLines = round.outputLines;
        state.ResumeTiming();
    }
    state.counters["output_lines"] = outputLines;
    state.counters["insert_s"] = insertion / static_cast<double>(state.iterations());
    state.counters["ratio"] = insertion > 0 ? manuscript / insertion : 0;
}
BENCHMARK(BM_ManuscriptOfTwoMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
