// Block commands in a 100 KB and a 100 MB document: moving a 1,000-line block 2,000 lines down, pasting a
// 1,000-line character buffer, and Blk-Word on a closing bracket 100 lines after its opening (goal: the
// large document at most twice the small one).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "document/block_buffer.h"
#include "document/zolt_doc.h"

namespace {

const std::string kPlain =
    std::string(1, '\x0A') +
    "\xD6\xD0\xCE\xC4 plain text line with some words and \xB1\xED\xB8\xF1 in it, long enough";

// A line short enough that the 100 KB document holds the whole move (3,000 lines and more).
const std::string kShort = std::string(1, '\x0A') + "\xD6\xD0\xCE\xC4 a short line";

// Lines of text up to about byteCount bytes; returns the index of the line in the middle.
int FillDocument(CZOLTDoc& doc, std::int64_t byteCount, const std::string& text = kPlain) {
    const std::int64_t lines = byteCount / static_cast<std::int64_t>(text.size());
    doc.RemoveAllLines();
    for (std::int64_t i = 0; i < lines; ++i) {
        doc.AppendLine(text);
    }
    doc.ResetChangeRange();
    return static_cast<int>(lines / 2);
}

// One iteration moves 1,000 lines 2,000 lines down and back up again.
void BM_MoveLineBlock(benchmark::State& state) {
    CZOLTDoc doc;
    const int middle = FillDocument(doc, state.range(0), kShort) - 1500;
    if (middle < 0) {
        state.SkipWithError("the document is too small for the move");
        return;
    }
    for (auto _ : state) {
        BlockState block;
        block.type = BLOCK_LINE;
        block.startLine = middle;
        block.lineCount = 1000;
        doc.SetBlock(block);
        int line = middle + 2999;
        int column = 0;
        doc.BeginUndoGroup(line, column);
        doc.MoveBlock(line, column);
        doc.EndUndoGroup(line, column);
        line = middle - 1;
        doc.BeginUndoGroup(line, column);
        doc.MoveBlock(line, column);
        doc.EndUndoGroup(line, column);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// One iteration pastes a 1,000-line character buffer in the middle of a line; the paste is undone untimed.
void BM_PasteCharacterBuffer(benchmark::State& state) {
    CZOLTDoc doc;
    const int middle = FillDocument(doc, state.range(0));
    doc.ClearBlockBuffer();
    for (int i = 0; i < 1000; ++i) {
        theBlockBuffer.push_back(kPlain);
    }
    theBlockBufferType = kBufferCharacters;
    for (auto _ : state) {
        int line = middle;
        int column = 4;
        doc.BeginUndoGroup(line, column);
        doc.InsertBlock(line, column, BlockSource::Buffer, true);
        doc.EndUndoGroup(line, column);
        state.PauseTiming();
        doc.Undo(line, column);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// Blk-Word on a closing bracket 100 lines after its opening.
void BM_SelectBracketedFromTheClosing(benchmark::State& state) {
    CZOLTDoc doc;
    const int middle = FillDocument(doc, state.range(0));
    doc.SetLine(middle, std::string(1, '\x0A') + "f(a");
    doc.SetLine(middle + 100, std::string(1, '\x0A') + "b)");
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.SelectBracketed(middle + 100, 1, BLOCK_CHAR));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_MoveLineBlock)
    ->Arg(100 * 1024)
    ->Arg(100 * 1024 * 1024)
    ->ArgNames({"bytes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteCharacterBuffer)
    ->Arg(100 * 1024)
    ->Arg(100 * 1024 * 1024)
    ->ArgNames({"bytes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectBracketedFromTheClosing)
    ->Arg(100 * 1024)
    ->Arg(100 * 1024 * 1024)
    ->ArgNames({"bytes"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
