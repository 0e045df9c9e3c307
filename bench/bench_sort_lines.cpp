// Sort at size: 100,000 table rows with a rule line below each, sorted by characters and by value inside an
// undo group as the command runs, against a plain yardstick written here: the key bytes copied out of each
// row (for the value, their number read by strtod once) and the row indexes ordered by std::stable_sort with
// a byte or double compare. Goal: the sort within 1.5x of that, in the same order (the AgainstYardstick rows
// time both in turn and print the ratio).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench/document_lines.h"
#include "bench/thread_seconds.h"
#include "document/zolt_doc.h"
#include "tables/sort_lines.h"

namespace {

constexpr int kRows = 100000;

// A table of kRows rows, a rule line below each, the key cell holding a number or a word drawn from a
// fixed sequence.
CLineArray MakeTable() {
    CLineArray lines;
    lines.Add(std::string(1, '\x0A') + "\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xB4");
    std::uint32_t state = 12345;
    for (int r = 0; r < kRows; ++r) {
        state = state * 1664525u + 1013904223u;
        std::string key = (state >> 28) % 2 == 0 ? std::to_string((state >> 8) % 100000)
                                                 : std::string("\xD6\xD0") + std::to_string((state >> 12) % 977);
        key.resize(8, ' ');
        lines.Add(std::string(1, '\x0A') + "\xA9\xA6" + key + "\xA9\xA6");
        lines.Add(std::string(1, '\x0A') + (r + 1 < kRows ? "\xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xC8"
                                                           : "\xA9\xB8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xBC"));
    }
    lines.ResetChangeRange();
    return lines;
}

const CLineArray& Table() {
    static const CLineArray table = MakeTable();
    return table;
}

SortPlan Plan(CZOLTDoc& doc) {
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_RECT;
        changedBlock.startLine = 1;
        changedBlock.lineCount = 2 * kRows - 1;
        changedBlock.startColumn = 2;
        changedBlock.endColumn = 9;
        doc.SetBlock(changedBlock);
    }
    return PlanSortRange(doc, *CheckSortBlock(doc));
}

void RunSort(benchmark::State& state, SortKind kind) {
    CZOLTDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        LoadLines(doc, Table());
        const SortPlan plan = Plan(doc);
        state.ResumeTiming();
        int caret = 0;
        doc.BeginUndoGroup(0, 0);
        SortPlannedLines(doc, plan, SortOrder::Ascending, kind, caret);
        doc.EndUndoGroup(caret, 0);
        benchmark::DoNotOptimize(caret);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The yardstick, written here with nothing of the sort's own: each data row's key bytes (the 8 bytes behind
// the row's first rule) copied out, for the value their number as strtod reads it (text that is none counts
// 0), and the row indexes ordered by std::stable_sort with a plain byte or double compare.
std::vector<int> PlainOrder(const CLineArray& lines, SortKind kind) {
    std::vector<std::string> keys(static_cast<std::size_t>(kRows));
    std::vector<double> values(kind == SortKind::Value ? static_cast<std::size_t>(kRows) : 0);
    for (int i = 0; i < kRows; ++i) {
        const std::string_view line = lines.GetAt(1 + 2 * i);
        std::string& key = keys[static_cast<std::size_t>(i)];
        key.assign(line.substr(3, 8));
        if (kind == SortKind::Value) {
            values[static_cast<std::size_t>(i)] = std::strtod(key.c_str(), nullptr);
        }
    }
    std::vector<int> order(static_cast<std::size_t>(kRows));
    std::iota(order.begin(), order.end(), 0);
    if (kind == SortKind::Value) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
        });
    }
    return order;
}

void RunKeysAndStableSort(benchmark::State& state, SortKind kind) {
    const CLineArray& lines = Table();
    for (auto _ : state) {
        std::vector<int> order = PlainOrder(lines, kind);
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The sort and the yardstick run by run in turn; "ratio" is the sort's time over the yardstick's. Each run
// also checks that the sort put the data rows in the yardstick's order.
void RunSortAgainstYardstick(benchmark::State& state, SortKind kind) {
    CZOLTDoc doc;
    double sortSeconds = 0.0;
    double plainSeconds = 0.0;
    const std::vector<int> expected = PlainOrder(Table(), kind);
    for (auto _ : state) {
        LoadLines(doc, Table());
        const SortPlan plan = Plan(doc);
        int caret = 0;
        auto start = ThreadSeconds();
        doc.BeginUndoGroup(0, 0);
        SortPlannedLines(doc, plan, SortOrder::Ascending, kind, caret);
        doc.EndUndoGroup(caret, 0);
        sortSeconds += ThreadSeconds() - start;
        start = ThreadSeconds();
        std::vector<int> order = PlainOrder(Table(), kind);
        plainSeconds += ThreadSeconds() - start;
        benchmark::DoNotOptimize(order.data());
        for (int i = 0; i < kRows; ++i) {
            if (doc.Lines().GetAt(1 + 2 * i) !=
                Table().GetAt(1 + 2 * expected[static_cast<std::size_t>(i)])) {
                state.SkipWithError(("row " + std::to_string(i) + " is not where the yardstick puts it").c_str());
                return;
            }
        }
    }
    state.counters["ratio"] = plainSeconds > 0.0 ? sortSeconds / plainSeconds : 0.0;
}

void BM_SortAgainstYardstickByCharacters(benchmark::State& state) {
    RunSortAgainstYardstick(state, SortKind::Characters);
}
BENCHMARK(BM_SortAgainstYardstickByCharacters)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_SortAgainstYardstickByValue(benchmark::State& state) {
    RunSortAgainstYardstick(state, SortKind::Value);
}
BENCHMARK(BM_SortAgainstYardstickByValue)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_SortByCharacters(benchmark::State& state) {
    RunSort(state, SortKind::Characters);
}
BENCHMARK(BM_SortByCharacters)->Unit(benchmark::kMillisecond);

void BM_KeysAndStableSortByCharacters(benchmark::State& state) {
    RunKeysAndStableSort(state, SortKind::Characters);
}
BENCHMARK(BM_KeysAndStableSortByCharacters)->Unit(benchmark::kMillisecond);

void BM_SortByValue(benchmark::State& state) {
    RunSort(state, SortKind::Value);
}
BENCHMARK(BM_SortByValue)->Unit(benchmark::kMillisecond);

void BM_KeysAndStableSortByValue(benchmark::State& state) {
    RunKeysAndStableSort(state, SortKind::Value);
}
BENCHMARK(BM_KeysAndStableSortByValue)->Unit(benchmark::kMillisecond);

}  // namespace
