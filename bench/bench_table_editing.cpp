// Widening and narrowing one column of a 500-row table in the middle of a 100 KB and of a 100 MB document:
// the cost follows the table, not the document (goal: the large document at most twice the small one).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/zolt_doc.h"

namespace {

constexpr int kTableRows = 500;

// Plain lines up to about byteCount bytes with a 500-row, three-column table in the middle; returns the
// index of the table's first text row.
int FillDocument(CZOLTDoc& doc, std::int64_t byteCount) {
    const std::string plain = std::string(1, '\x0A') +
                              "\xD6\xD0\xCE\xC4 plain text line with some words and \xB1\xED\xB8\xF1 in it, "
                              "long enough";
    const std::int64_t lines = byteCount / static_cast<std::int64_t>(plain.size());
    doc.RemoveAllLines();
    for (std::int64_t i = 0; i < lines / 2; ++i) {
        doc.AppendLine(plain);
    }
    const int top = doc.Lines().GetSize();
    const std::vector<int> widths = {4, 6, 4};
    doc.BuildTableRows(top, 0, kTableRows / 2, 1, widths, TableSeparators::Every);
    for (std::int64_t i = 0; i < lines / 2; ++i) {
        doc.AppendLine(plain);
    }
    doc.ResetChangeRange();
    return top + 1;
}

// One iteration widens the middle column from a row in the middle of the table and narrows it back.
void BM_WidenAndNarrowColumn(benchmark::State& state) {
    CZOLTDoc doc;
    const int firstRow = FillDocument(doc, state.range(0));
    const int row = firstRow + kTableRows / 2;
    const int caret = 12;
    for (auto _ : state) {
        int line = row;
        doc.BeginUndoGroup(row, caret);
        doc.ChangeColumnWidth(line, caret, ColumnChange::Widen, TextLossQuestion::Ask);
        doc.EndUndoGroup(row, caret);
        line = row;
        doc.BeginUndoGroup(row, caret);
        doc.ChangeColumnWidth(line, caret, ColumnChange::Narrow, TextLossQuestion::Ask);
        doc.EndUndoGroup(row, caret);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_WidenAndNarrowColumn)
    ->Arg(100 * 1024)
    ->Arg(100 * 1024 * 1024)
    ->ArgNames({"bytes"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
