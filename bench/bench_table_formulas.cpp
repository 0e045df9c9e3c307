// The table formulas at size: a column formula over 10,000 and 100,000 rows (goals: under 42 ms and under
// 250 ms, and per row the large table within 1.2x of the small one, also with a label lookup per row), and
// leaving a typed cell in a 100 MB document without calculation markers against a 100 KB one (at most 1.5x).
// Every run records undo as the commands do in use.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "tables/table_formulas.h"

namespace {

// A three-column table of rows numbered in cells 1 and 2, with only the rule under its first row; returns
// the line number (1-based) of the first data row after that rule.
int BuildNumberTable(CZOLTDoc& doc, int at, int rows) {
    const std::vector<int> widths = {4, 4, 8};
    doc.BuildTableRows(at, 0, rows + 1, 1, widths, TableSeparators::HeaderOnly);
    const int first = at + 3;
    for (int r = 0; r < rows; ++r) {
        std::string a = std::to_string(r % 1000 + 1);
        std::string b = std::to_string(r % 7 + 2);
        doc.ExchangeCellText(a, 0, -1, first, first + r);
        doc.ExchangeCellText(b, 0, -2, first, first + r);
    }
    return first + 1;
}

// One iteration recalculates the formula line; the expression alternates between two forms so that every
// run writes every row. A "#" in an expression stands for the line number of the table's first data row.
void RunFormula(benchmark::State& state, const std::string& head, std::string expressionA,
                std::string expressionB) {
    const int rows = static_cast<int>(state.range(0));
    CZOLTDoc doc;
    doc.RemoveAllLines();
    doc.AppendLine(std::string(1, '\x0A') + "head");
    const int first = BuildNumberTable(doc, 1, rows);
    for (std::string* expression : {&expressionA, &expressionB}) {
        if (const std::size_t at = expression->find('#'); at != std::string::npos) {
            expression->replace(at, 1, std::to_string(first));
        }
    }
    const int formulaLine = doc.Lines().GetSize();
    const std::string range =
        std::string("(").append(std::to_string(first)).append(".").append(std::to_string(first + rows - 1)).append(")");
    const std::string a = std::string(1, '\x0A') + head + range + "=" + expressionA;
    const std::string b = std::string(1, '\x0A') + head + range + "=" + expressionB;
    doc.AppendLine(a);
    doc.ResetChangeRange();
    bool flip = false;
    for (auto _ : state) {
        doc.SetLine(formulaLine, flip ? b : a);
        flip = !flip;
        doc.BeginUndoGroup(formulaLine, 0);
        RecalculateBlock(doc, formulaLine);
        doc.EndUndoGroup(formulaLine, 0);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ColumnFormulaProduct(benchmark::State& state) {
    RunFormula(state, "^@_C3", "C1*C2", "C1*C2+1");
}
BENCHMARK(BM_ColumnFormulaProduct)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond);

// A label lookup per row: the table's first data row, labelled by the first run, divides cell 1 of every
// row.
void BM_ColumnFormulaLabelLookup(benchmark::State& state) {
    RunFormula(state, "^@_C3", "C1/C1(#)", "C1/C1(#)+1");
}
BENCHMARK(BM_ColumnFormulaLabelLookup)->Arg(10000)->Arg(100000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond);

// Plain lines up to about byteCount bytes with a small table of numbers in the middle and no markers: the
// caret leaves a typed cell, so the whole text is the calculation block.
void BM_LeaveTypedCell(benchmark::State& state) {
    CZOLTDoc doc;
    const std::string plain = std::string(1, '\x0A') +
                              "\xD6\xD0\xCE\xC4 plain text line with some words and \xB1\xED\xB8\xF1 in it, "
                              "long enough";
    const std::int64_t lines = state.range(0) / static_cast<std::int64_t>(plain.size());
    doc.RemoveAllLines();
    for (std::int64_t i = 0; i < lines / 2; ++i) {
        doc.AppendLine(plain);
    }
    const int first = BuildNumberTable(doc, doc.Lines().GetSize(), 20) - 1;
    for (std::int64_t i = 0; i < lines / 2; ++i) {
        doc.AppendLine(plain);
    }
    doc.ResetChangeRange();
    doc.SetDecimals(2);
    const int row = first + 5;
    const std::string typedA = std::string(doc.Lines().GetAt(row));
    for (auto _ : state) {
        doc.SetLine(row, typedA);
        UndoState after = doc.UndoAfter();
        after.caretLine = row;
        after.caretColumn = 3;
        doc.SetUndoAfter(after);
        doc.BeginUndoGroup(row, 3);
        AutoCalcEditedCell(doc, row, 3);
        doc.EndUndoGroup(row, 3);
    }
}
BENCHMARK(BM_LeaveTypedCell)
    ->Arg(100 * 1024)
    ->Arg(100 * 1024 * 1024)
    ->ArgNames({"bytes"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
