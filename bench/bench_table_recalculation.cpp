// Cacu-All in the page window of a document holding only a table of 10,000 or 100,000 data rows: a = the
// row, b = ((row x 37) mod 101) / 4 typed in, c = a x b, d = the running total of c, e = c x 1.13 to two
// decimals, and a total row of c and e (three column formulas, two row formulas), every result written into
// the lines. Goals: the 100,000-row table under 250 ms, the one column formula C3 = C1 x C2 alone under
// 100 ms, and 10,000 rows at most 1.1x a tenth of 100,000 (the PerRowRatio row times both sizes in turn,
// in processor time of the thread, and prints that ratio as "ratio"). Each run is on a fresh window on the
// table as just opened, its result cells empty; the scripted measurer lays the lines out. The
// AgainstPlainYardstick row holds Cacu-All of 100,000 rows to a plain pass written here on the same rows
// (std::from_chars and std::to_chars, no document), timed in the same run (goal: at most 3x).

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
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

// The plain yardstick: the same rows' numbers read with std::from_chars, c, d and e computed and written with
// std::to_chars into the row strings (right-aligned in their cells, e with two decimals), then the total
// row's c and e. The row strings are copied from the table as just opened outside the timing; the cells are
// found by the border characters of each row.
class PlainYardstick {
public:
    explicit PlainYardstick(int rows) : m_rows(rows) {
        const CLineArray& lines = TableLines(rows, true);
        for (int i = 0; i < rows + 1; ++i) {
            m_original.emplace_back(lines.GetAt(kFirstDataLine + i));
        }
    }
    // The processor seconds of one pass over fresh copies of the rows.
    double TimedPass() {
        m_work = m_original;
        const double start = ThreadSeconds();
        double d = 0.0;
        double totalC = 0.0;
        double totalE = 0.0;
        for (int r = 0; r < m_rows; ++r) {
            std::string& row = m_work[static_cast<std::size_t>(r)];
            const Cells cells = CellsOf(row);
            const double a = Read(row, cells, 0);
            const double b = Read(row, cells, 1);
            const double c = a * b;
            d += c;
            // c x 1.13 to two decimals, halves up: c is a multiple of a quarter, so c x 113 is exact.
            const double e = std::round(c * 113.0) / 100.0;
            totalC += c;
            totalE += e;
            Write(row, cells, 2, c, false);
            Write(row, cells, 3, d, false);
            Write(row, cells, 4, e, true);
        }
        std::string& total = m_work[static_cast<std::size_t>(m_rows)];
        const Cells cells = CellsOf(total);
        Write(total, cells, 2, totalC, false);
        Write(total, cells, 4, totalE, true);
        const double spent = ThreadSeconds() - start;
        benchmark::DoNotOptimize(m_work.data());
        return spent;
    }

private:
    static constexpr int kFirstDataLine = 4;  // 0-based: an empty line, the top rule, the header, its rule
    static constexpr std::size_t kCells = 5;
    // The byte offsets of each cell's first byte and of the border behind it.
    struct Cells {
        std::size_t start[kCells] = {};
        std::size_t end[kCells] = {};
    };
    // A row's cells: the left border, then each cell up to the next border character (a lead byte 0xA9).
    static Cells CellsOf(const std::string& row) {
        Cells cells;
        std::size_t at = 3;  // the kind byte and the left border
        for (std::size_t c = 0; c < kCells; ++c) {
            cells.start[c] = at;
            while (at < row.size() && static_cast<unsigned char>(row[at]) != 0xA9) {
                ++at;
            }
            cells.end[c] = at;
            at += 2;
        }
        return cells;
    }
    static double Read(const std::string& row, const Cells& cells, std::size_t cell) {
        const char* first = row.data() + cells.start[cell];
        const char* const last = row.data() + cells.end[cell];
        while (first < last && *first == ' ') {
            ++first;
        }
        double value = 0.0;
        std::from_chars(first, last, value);
        return value;
    }
    static void Write(std::string& row, const Cells& cells, std::size_t cell, double value,
                      bool twoDecimals) {
        char digits[64];
        const std::to_chars_result written =
            twoDecimals ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2)
                        : std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        const auto length = static_cast<std::size_t>(written.ptr - digits);
        const std::size_t width = cells.end[cell] - cells.start[cell];
        const std::size_t shown = std::min(length, width);
        std::memset(row.data() + cells.start[cell], ' ', width - shown);
        std::memcpy(row.data() + cells.end[cell] - shown, digits, shown);
    }

public:
    // Whether the rows of the last pass read as the document's rows from the first data row on.
    bool MatchesDocument(const CLineArray& lines) const {
        for (int i = 0; i <= m_rows; ++i) {
            if (lines.GetAt(kFirstDataLine + i).substr(0, m_work[static_cast<std::size_t>(i)].size()) !=
                m_work[static_cast<std::size_t>(i)]) {
                return false;
            }
        }
        return true;
    }

private:
    int m_rows;
    std::vector<std::string> m_original;
    std::vector<std::string> m_work;
};

// Cacu-All of the 100,000-row table and the plain yardstick on the same rows, run by run in turn: "ratio" is
// Cacu-All's processor time over the yardstick's (goal: at most 3).
void BM_CacuAllAgainstPlainYardstick(benchmark::State& state) {
    PlainYardstick yardstick(100000);
    {
        // The yardstick writes what Cacu-All writes (the first row's calculation marker aside).
        TableWindow w(100000, true);
        w.RunOnce();
        yardstick.TimedPass();
        if (!yardstick.MatchesDocument(w.doc.Lines())) {
            state.SkipWithError("the yardstick's rows differ from Cacu-All's");
        }
    }
    double cacuSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state) {
        cacuSeconds += TimedRun(state, 100000, true);
        plainSeconds += yardstick.TimedPass();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cacu_all_ms"] = 1e3 * cacuSeconds / runs;
    state.counters["plain_ms"] = 1e3 * plainSeconds / runs;
    state.counters["ratio"] = plainSeconds > 0.0 ? cacuSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_CacuAllAgainstPlainYardstick)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
