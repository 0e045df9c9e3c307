// Manuscript paper of the 2 MB generated print document (Chinese prose, tables, codes, headers, page breaks):
// both passes, from the document's lines through the layout file in memory into the output document as one
// undo group, against inserting the same output lines with AppendOutputLine alone into an empty output
// document in the same run. The ratio counter is the manuscript's time over the insertion's (goal: at most 2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "document/append_output_line.h"
#include "generated_print_document.h"
#include "platform/api/memory_file.h"
#include "printing/manuscript_paper.h"
#include "textlib/grid_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

void Prepare(CZOLTDoc& output) {
    output.RemoveAllLines();
    output.AppendLine("\x0A");
    output.SetDocFlags(DOCFLAG_TEMPORARY);
    output.SetLoading(0);
}

// Both passes into the output; the seconds they took.
double MakePages(CZOLTDoc& source, CZOLTDoc& output) {
    const auto start = Clock::now();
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
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same lines inserted alone; the seconds it took.
double InsertLines(const std::vector<std::string>& lines, CZOLTDoc& output) {
    const auto start = Clock::now();
    output.BeginUndoGroup(0, 0);
    int line = 0;
    for (const std::string& text : lines) {
        AppendOutputLine(output, text, line);
    }
    output.DeleteLine(output.Lines().GetUpperBound(), false);
    output.EndUndoGroup(0, 0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ManuscriptOfTwoMegabytes(benchmark::State& state) {
    CZOLTDoc source;
    benchdoc::FillDocument(source, 2 * 1024 * 1024);
    double manuscript = 0;
    double insertion = 0;
    int outputLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CZOLTDoc output;
        Prepare(output);
        state.ResumeTiming();
        manuscript += MakePages(source, output);
        state.PauseTiming();
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(output.Lines().GetSize()));
        for (int i = 0; i < output.Lines().GetSize(); ++i) {
            lines.emplace_back(output.Lines().GetAt(i).substr(1));
        }
        outputLines = output.Lines().GetSize();
        CZOLTDoc alone;
        Prepare(alone);
        insertion += InsertLines(lines, alone);
        state.ResumeTiming();
    }
    state.counters["output_lines"] = outputLines;
    state.counters["insert_s"] = insertion / static_cast<double>(state.iterations());
    state.counters["ratio"] = insertion > 0 ? manuscript / insertion : 0;
}
BENCHMARK(BM_ManuscriptOfTwoMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
