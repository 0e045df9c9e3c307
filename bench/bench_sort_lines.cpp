// Sort at size: 100,000 table rows with a rule line below each, sorted by characters and by value inside an
// undo group as the command runs, against the same keys taken out (numbers computed once) and ordered by
// std::stable_sort alone. Goal: the sort within 2x of that.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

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
    doc.m_block.type = BLOCK_RECT;
    doc.m_block.startLine = 1;
    doc.m_block.lineCount = 2 * kRows - 1;
    doc.m_block.startColumn = 2;
    doc.m_block.endColumn = 9;
    return PlanSortRange(doc, *CheckSortBlock(doc));
}

void RunSort(benchmark::State& state, SortKind kind) {
    CZOLTDoc doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc.m_lines = Table();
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

void RunKeysAndStableSort(benchmark::State& state, SortKind kind) {
    CZOLTDoc doc;
    doc.m_lines = Table();
    const SortPlan plan = Plan(doc);
    const SortComparison comparison(plan.keyEnd - plan.keyStart + 1, SortOrder::Ascending, kind);
    for (auto _ : state) {
        const int n = plan.count / 2;
        std::vector<SortKey> keys(static_cast<std::size_t>(n));
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            GetSortKey(doc, keys[static_cast<std::size_t>(i)], plan.first + 2 * i, plan.keyStart, plan.keyEnd);
            if (kind == SortKind::Value) {
                values[static_cast<std::size_t>(i)] = SortKeyValue(std::string_view(
                    keys[static_cast<std::size_t>(i)].data(), static_cast<std::size_t>(comparison.Bytes())));
            }
        }
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto x = static_cast<std::size_t>(a);
            const auto y = static_cast<std::size_t>(b);
            return comparison.Compare(keys[x], values[x], keys[y], values[y]) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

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
