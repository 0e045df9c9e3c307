// Pagination speed: a whole generated document of Chinese prose and box-drawn tables (wrapped paragraphs,
// print codes, headers, page breaks) laid out at 2 MB and 100 MB, reported per MB, with the scripted
// measurer (pagination's own cost) and with the line formatter on the Qt measuring device (what the program
// does); and the work an edit in the middle of a large document costs at 100 KB and 100 MB: one background
// run, placing a middle line, a cut-back at the middle and pagination to it. The formatter with its short
// cuts and without them, on one document.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/document/scripted_line_measurer.h"
#include "document/formatter_line_measurer.h"
#include "generated_print_document.h"

namespace {

using benchdoc::FillDocument;
using benchdoc::Measurer;
using benchdoc::PrintCodes;
using benchdoc::QtGraphics;

// range(0) MB; range(1) 0 with the scripted measurer, 1 with the line formatter.
void BM_PaginateWhole(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    const Measurer measurer = state.range(1) == 0 ? Measurer::Scripted : Measurer::Formatter;
    if (measurer == Measurer::Formatter) {
        SetGraphics(&QtGraphics());
    }
    CZOLTDoc doc;
    FillDocument(doc, bytes, measurer);
    for (auto _ : state) {
        doc.Paginate(INT_MAX);
        state.PauseTiming();
        benchmark::DoNotOptimize(doc.PageCount());
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    state.counters["s_per_MB"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = doc.Lines().GetSize();
    SetGraphics(nullptr);
}
BENCHMARK(BM_PaginateWhole)
    ->Args({2, 0})
    ->Args({100, 0})
    ->Args({2, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The whole generated document of range(0) MB (range(2): 0 random print codes, 1 typical ones) laid out by
// the line formatter on the Qt measuring device with its short cuts (range(1) 1: plain characters read in
// runs, characters measured once per face and size) and without them (0), in one run; both must give the
// same layout, which the run with them checks line by line against the run without them.
void BM_PaginateShortCuts(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    const bool shortCuts = state.range(1) != 0;
    CZOLTDoc doc;
    const PrintCodes codes = state.range(2) == 0 ? PrintCodes::Random : PrintCodes::Typical;
    FillDocument(doc, static_cast<std::size_t>(state.range(0)) * 1024 * 1024, Measurer::Formatter, false,
                 codes);
    doc.SetLineMeasurerFactory([shortCuts]() -> std::unique_ptr<LineMeasurer> {
        std::unique_ptr<FormatterLineMeasurer> measurer = MakeFormatterLineMeasurer();
        measurer->Formatter().SetShortCuts(shortCuts);
        return measurer;
    });
    for (auto _ : state) {
        doc.CutBackLayout(0);
        doc.Paginate(INT_MAX);
    }
    // The layout of the run without short cuts, for the run with them to compare with.
    static std::map<long, std::vector<std::int64_t>> withoutShortCuts;
    std::vector<std::int64_t> layout;
    for (int i = 0; i < doc.Layout().Size(); ++i) {
        layout.push_back(std::int64_t{doc.Layout().LineValue(i)} << 32 | doc.Layout().Height(i) << 16 |
                         static_cast<std::uint16_t>(doc.Layout().Spacing(i)));
        layout.push_back(doc.Layout().Flags(i));
    }
    for (const PageRecord& page : doc.Pages()) {
        layout.push_back(std::int64_t{page.firstLine} << 32 | page.lastLine);
    }
    std::vector<std::int64_t>& without = withoutShortCuts[state.range(2)];
    if (!shortCuts) {
        without = layout;
    } else if (!without.empty() && layout != without) {
        state.SkipWithError("the layout with the short cuts differs from the one without them");
    }
    state.counters["lines"] = doc.Lines().GetSize();
    state.counters["pages"] = doc.PageCount();
    SetGraphics(nullptr);
}
BENCHMARK(BM_PaginateShortCuts)
    ->Args({20, 0, 0})
    ->Args({20, 1, 0})
    ->Args({20, 0, 1})
    ->Args({20, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One edit's layout work in the middle of a laid-out document of range(0) KB: a cut-back at the middle line,
// foreground pagination to it, the placement of that line, and one background run behind it.
void BM_EditInTheMiddle(benchmark::State& state) {
    CZOLTDoc doc;
    FillDocument(doc, static_cast<std::size_t>(state.range(0)) * 1024);
    doc.Paginate(INT_MAX);
    const int middle = doc.Lines().GetSize() / 2;
    ScriptedLineMeasurer measurer;
    for (auto _ : state) {
        doc.CutBackLayout(middle);
        doc.Paginate(middle);
        int page = 0;
        int y = 0;
        benchmark::DoNotOptimize(doc.PrepareLineLayout(measurer, middle, page, y));
        doc.Paginate(-1);
    }
    state.counters["lines"] = doc.Lines().GetSize();
}
BENCHMARK(BM_EditInTheMiddle)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
