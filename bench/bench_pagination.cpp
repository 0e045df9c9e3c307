// Pagination speed: a whole generated document of Chinese prose and box-drawn tables (wrapped paragraphs,
// print codes, headers, page breaks) laid out at 2 MB and 100 MB, reported per MB, with the scripted
// measurer (pagination's own cost) and with the line formatter on the Qt measuring device (what the program
// does); and the work an edit in the middle of a large document costs at 100 KB and 100 MB: one background
// run, placing a middle line, a cut-back at the middle and pagination to it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/document/generated_document.h"
#include "../tests/document/scripted_line_measurer.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"

namespace {

// The measurer pagination runs with in these benchmarks.
std::unique_ptr<LineMeasurer> MakeMeasurer() {
    return std::make_unique<ScriptedLineMeasurer>();
}

enum class Measurer { Scripted, Formatter };

// Lines of a generated text until it holds bytes bytes: paragraphs of soft-wrapped prose lines ending in a
// hard line, small box-drawn tables, a font code now and then, a header command every 40 lines and a page
// break every 300 (in the scripted measurer's notation or as the formatter's caret commands).
void FillDocument(CZOLTDoc& doc, std::size_t bytes, Measurer measurer = Measurer::Scripted) {
    const bool scripted = measurer == Measurer::Scripted;
    generated::Random random(2106);
    std::size_t total = 0;
    int line = 0;
    doc.m_lines.RemoveAll();
    while (total < bytes) {
        std::string text;
        const bool table = random.Next(12) == 0;
        const bool last = table || random.Next(5) == 0;
        text.push_back(last ? '\x0A' : '\x0D');
        if (table) {
            generated::AppendTableLine(text, random, 1 + static_cast<int>(random.Next(6)));
        } else {
            if (random.Next(10) == 0) {
                text += random.Next(2) == 0 ? "\x83\x36" : "\x80\x36";
            }
            if (line % 40 == 0 && scripted) {
                text += "{P1 \xD2\xB3\xC3\xBC}";
            }
            generated::AppendText(text, random, 60 + random.Next(16));
            if (line % 300 == 299) {
                text += scripted ? "{^}" : "^^";
            }
            if (line % 40 == 0 && !scripted) {
                text += "^@%\xD2\xB3\xC3\xBC";
            }
        }
        total += text.size() + 1;
        doc.m_lines.Add(std::move(text));
        ++line;
    }
    doc.m_lines.ResetChangeRange();
    doc.m_bLoading = 0;
    if (scripted) {
        doc.SetLineMeasurerFactory(MakeMeasurer);
    }
}

// The program's graphics for the formatter-backed runs.
Graphics& QtGraphics() {
    static const std::unique_ptr<Graphics> graphics = [] {
        EnsureQtGuiApplication();
        return CreateQtGraphics();
    }();
    return *graphics;
}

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
        benchmark::DoNotOptimize(doc.m_nPageCount);
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    state.counters["s_per_MB"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lines"] = doc.m_lines.GetSize();
    SetGraphics(nullptr);
}
BENCHMARK(BM_PaginateWhole)
    ->Args({2, 0})
    ->Args({100, 0})
    ->Args({2, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One edit's layout work in the middle of a laid-out document of range(0) KB: a cut-back at the middle line,
// foreground pagination to it, the placement of that line, and one background run behind it.
void BM_EditInTheMiddle(benchmark::State& state) {
    CZOLTDoc doc;
    FillDocument(doc, static_cast<std::size_t>(state.range(0)) * 1024);
    doc.Paginate(INT_MAX);
    const int middle = doc.m_lines.GetSize() / 2;
    ScriptedLineMeasurer measurer;
    for (auto _ : state) {
        doc.CutBackLayout(middle);
        doc.Paginate(middle);
        int page = 0;
        int y = 0;
        benchmark::DoNotOptimize(doc.PrepareLineLayout(measurer, middle, page, y));
        doc.Paginate(-1);
    }
    state.counters["lines"] = doc.m_lines.GetSize();
}
BENCHMARK(BM_EditInTheMiddle)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
