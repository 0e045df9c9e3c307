// Cacu-All in the page window of a document holding only a table of 10,000 or 100,000 data rows: a = the
// row, b = ((row x 37) mod 101) / 4 typed in, c = a x b, d = the running total of c, e = c x 1.13 to two
// decimals, and a total row of c and e (three column formulas, two row formulas), every result written into
// the lines. Goals: the 100,000-row table under 250 ms, the one column formula C3 = C1 x C2 alone under
// 100 ms, and 10,000 rows at most 1.1x a tenth of 100,000 (the PerRowRatio row times both sizes in turn,
// in processor time of the thread, and prints that ratio as "ratio"). Each run is on a fresh window on the
// table as just opened, its result cells empty; the scripted measurer lays the lines out.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/document/scripted_line_measurer.h"
#include "bench/document_lines.h"
#include "bench/thread_seconds.h"
#include "controls/command_table.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_windows.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

constexpr CommandCode kCacuAll = MakeCommandCode('6', 'A');

std::unique_ptr<LineMeasurer> MakeMeasurer() {
    return std::make_unique<ScriptedLineMeasurer>();
}

// b of a row as typed: a quarter written with the digits it needs.
std::string QuarterText(int row) {
    const int q = row * 37 % 101;
    static const char* const kFractions[] = {"", ".25", ".5", ".75"};
    return std::to_string(q / 4) + kFractions[q % 4];
}

// The table, its formula lines below it; allFormulas false keeps only C3 = C1 x C2.
void BuildTable(CZOLTDoc& doc, int rows, bool allFormulas) {
    doc.RemoveAllLines();
    doc.AppendLine(std::string(1, '\x0A'));
    const std::vector<int> widths = {4, 3, 8, 8, 8};
    // A header row, the data rows and the total row; a rule under the header only.
    doc.BuildTableRows(1, 0, rows + 2, 1, widths, TableSeparators::HeaderOnly);
    const int header = 2;  // 0-based: line 0 empty, line 1 the top rule
    const int first = header + 2;
    const char* const names[] = {"a", "b", "c", "d", "e"};
    for (int c = 1; c <= 5; ++c) {
        std::string name = names[c - 1];
        doc.ExchangeCellText(name, 0, c, first, header);
    }
    for (int r = 0; r < rows; ++r) {
        std::string a = std::to_string(r + 1);
        std::string b = QuarterText(r + 1);
        doc.ExchangeCellText(a, 0, -1, first, first + r);
        doc.ExchangeCellText(b, 0, -2, first, first + r);
    }
    const int total = first + rows;  // 0-based
    std::string word = "total";
    doc.ExchangeCellText(word, 0, 1, first, total);
    const std::string f = std::to_string(first + 1);
    const std::string l = std::to_string(first + rows);
    const std::string t = std::to_string(total + 1);
    const std::string kind(1, '\x0A');
    doc.AppendLine(kind + "^@_C3(" + f + "." + l + ")=C1*C2");
    if (allFormulas) {
        doc.AppendLine(kind + "^@_C4(" + f + "." + l + ")=C4(-1)+C3");
        doc.AppendLine(kind + "^@_C5(" + f + "." + l + ")=C3*1.13,2");
        doc.AppendLine(kind + "^@_L" + t + "(3)=L" + f + "." + l);
        doc.AppendLine(kind + "^@_L" + t + "(5)=L" + f + "." + l);
    }
    doc.ResetChangeRange();
    doc.SetLoading(0);
    doc.SetDecimals(2);
    doc.SetLineMeasurerFactory(MakeMeasurer);
}

// The table's lines for the size, built once.
const CLineArray& TableLines(int rows, bool allFormulas) {
    static auto* tables = new std::vector<std::pair<std::pair<int, bool>, std::unique_ptr<CLineArray>>>;
    for (const auto& [key, lines] : *tables) {
        if (key == std::pair(rows, allFormulas)) {
            return *lines;
        }
    }
    CZOLTDoc doc;
    BuildTable(doc, rows, allFormulas);
    tables->emplace_back(std::pair(rows, allFormulas), std::make_unique<CLineArray>(doc.Lines()));
    return *tables->back().second;
}

// A page window on a document holding the table as just opened, the caret on its first line.
struct TableWindow {
    TableWindow(int rows, bool allFormulas) {
        theSystemSettings().m_nScrollUnit = 20;
        LoadLines(doc, TableLines(rows, allFormulas));
        doc.ResetChangeRange();
        doc.SetLoading(0);
        doc.SetDecimals(2);
        doc.SetLineMeasurerFactory(MakeMeasurer);
        doc.Paginate(0);
        view = std::make_unique<CMainView>(doc);
        view->Create(nullptr, {0, 0, 800, 600}, 1);
        host = FakeWindowFactory::HostOf(*view);
        view->OnInitialUpdate();
        view->PlaceCaret(1, 0);
        host->ProcessPaint();
        host->ClearDrawing();
    }
    // One Cacu-All with the paint of what it invalidated.
    void RunOnce() {
        view->ExecuteCommandCode(kCacuAll);
        host->ProcessPaint();
    }
    FakeWindowFactory factory;
    CZOLTDoc doc;
    std::unique_ptr<CMainView> view;
    FakeWindowHost* host = nullptr;
};

// The seconds of one Cacu-All on a fresh window (made and destroyed outside the timing).
double TimedRun(benchmark::State& state, int rows, bool allFormulas) {
    state.PauseTiming();
    auto w = std::make_unique<TableWindow>(rows, allFormulas);
    state.ResumeTiming();
    const auto start = ThreadSeconds();
    w->RunOnce();
    const double spent = ThreadSeconds() - start;
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
    return spent;
}

void RunCacuAll(benchmark::State& state, bool allFormulas) {
    for (auto _ : state) {
        TimedRun(state, static_cast<int>(state.range(0)), allFormulas);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CacuAllTable(benchmark::State& state) {
    RunCacuAll(state, true);
}
BENCHMARK(BM_CacuAllTable)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond);

void BM_CacuAllOneColumn(benchmark::State& state) {
    RunCacuAll(state, false);
}
BENCHMARK(BM_CacuAllOneColumn)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond);

// Both sizes in turn, run by run: "ratio" is 10 times the small table's time over the large one's.
void BM_CacuAllPerRowRatio(benchmark::State& state) {
    double smallSeconds = 0.0;
    double largeSeconds = 0.0;
    for (auto _ : state) {
        smallSeconds += TimedRun(state, 10000, true);
        largeSeconds += TimedRun(state, 100000, true);
    }
    state.counters["ratio"] = largeSeconds > 0.0 ? 10.0 * smallSeconds / largeSeconds : 0.0;
}
BENCHMARK(BM_CacuAllPerRowRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
