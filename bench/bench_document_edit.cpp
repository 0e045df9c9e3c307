// Editing speed of the document: one typed character with its undo record in a 100,000-line document, and the
// undo of 10,000 groups.

#include <benchmark/benchmark.h>

#include <string>

#include "document/zolt_doc.h"

namespace {

void FillDocument(CZOLTDoc& doc, int lines) {
    const std::string line =
        std::string(1, '\x0A') + "\xD6\xD0\xCE\xC4 text line with some words and \xB1\xED\xB8\xF1";
    for (int i = 0; i < lines; ++i) {
        doc.AppendLine(line);
    }
}

// Each iteration is one keystroke: a group with one inserted character at a line of the document. The caret
// walks the lines, so that no typing merge hides the cost of a group.
void BM_TypeOneCharacter(benchmark::State& state) {
    CZOLTDoc doc;
    FillDocument(doc, 100000);
    int line = 0;
    for (auto _ : state) {
        doc.BeginUndoGroup(line, 4);
        doc.InsertBytes(line, 4, "a");
        doc.EndUndoGroup(line, 5);
        line = (line + 7919) % 100000;
        if (doc.Lines().GetAt(line).size() > 1500) {
            state.PauseTiming();
            doc.SetLine(line, doc.Lines().GetAt(line + 1 < 100000 ? line + 1 : 0));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kNanosecond);

// Undo of 10,000 groups of one inserted word each, then redo them (untimed) for the next round.
void BM_Undo10000Groups(benchmark::State& state) {
    CZOLTDoc doc;
    FillDocument(doc, 100000);
    for (int i = 0; i < 10000; ++i) {
        doc.BeginUndoGroup(i * 9, 0);
        doc.InsertBytes(i * 9, 0, "word ");
        doc.EndUndoGroup(i * 9, 5);
    }
    int line = 0;
    int column = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            doc.Undo(line, column);
        }
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) {
            doc.Redo(line, column);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Undo10000Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
