// Speed of the line, typing and block commands in the middle of a large document against a small one:
// Enter with the joining Del that takes it back, one typed character that re-flows its soft-return
// paragraph, and the deletion of a 1,000-line character block, each in a 100 KB and a 100 MB document; and
// the counting of the document statistics against a plain pass that counts the bytes of 0x80 and above.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "document/zolt_doc.h"

namespace {

// Paragraphs of five soft-return lines of about 60 bytes and a hard-return last line: GBK text, ASCII words,
// a code character and a soft space.
std::unique_ptr<CZOLTDoc> MakeDocument(std::size_t bytes) {
    auto doc = std::make_unique<CZOLTDoc>();
    doc->SetDocFlags(doc->DocFlags() | DOCFLAG_TEMPORARY);
    doc->RemoveAllLines();
    const std::string soft = std::string(1, '\x0D') +
                             "\xD6\xD0\xCE\xC4 words in a line \xB1\xED\xB8\xF1 and \x81\x21 more\x7F"
                             "text of the paragraph";
    const std::string hard = std::string(1, '\x0A') + "\xD6\xD0\xCE\xC4 the last line of it";
    std::size_t total = 0;
    for (int i = 0; total < bytes; ++i) {
        const std::string& line = i % 6 == 5 ? hard : soft;
        doc->AppendLine(line);
        total += line.size() + 1;
    }
    doc->ResetChangeRange();
    doc->SetRightBound(70);
    return doc;
}

// Built once per size and kept to the end of the program (the documents outlive the benchmarks and the
// process-wide stores they use).
CZOLTDoc& Document(std::size_t bytes) {
    static auto* documents = new std::map<std::size_t, std::unique_ptr<CZOLTDoc>>;
    auto& doc = (*documents)[bytes];
    if (!doc) {
        doc = MakeDocument(bytes);
    }
    return *doc;
}

int MiddleParagraphStart(const CZOLTDoc& doc) {
    return doc.Lines().GetSize() / 12 * 6;
}

// Enter in the middle of a line, then Del at the end of its head joins the two halves again.
void BM_EnterAndJoiningDel(benchmark::State& state) {
    CZOLTDoc& doc = Document(static_cast<std::size_t>(state.range(0)));
    doc.SetTypesetMode(0);
    doc.SetRuleProtect(0);
    doc.SetInsertMode(1);
    const int middle = MiddleParagraphStart(doc) + 2;
    for (auto _ : state) {
        int line = middle;
        int caret = 10;
        doc.BeginUndoGroup(line, caret);
        doc.BreakLine(line, caret);
        doc.EndUndoGroup(line, caret);
        line = middle;
        caret = 10;
        doc.BeginUndoGroup(line, caret);
        doc.DeleteAtCaret(line, caret);
        doc.EndUndoGroup(line, caret);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EnterAndJoiningDel)->Arg(100'000)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);

// One typed letter with typesetting and automatic reform on in a soft-return line; the undo that restores
// the paragraph for the next round is not timed.
void BM_TypeWithAutoReform(benchmark::State& state) {
    CZOLTDoc& doc = Document(static_cast<std::size_t>(state.range(0)));
    doc.SetTypesetMode(1);
    doc.SetAutoReformMode(1);
    doc.SetRuleProtect(0);
    doc.SetInsertMode(1);
    const int middle = MiddleParagraphStart(doc) + 1;
    for (auto _ : state) {
        int line = middle;
        int caret = 6;
        doc.BeginUndoGroup(line, caret);
        doc.TypeText("x", line, caret);
        doc.EndUndoGroup(line, caret);
        state.PauseTiming();
        doc.Undo(line, caret);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeWithAutoReform)->Arg(100'000)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);

// A character block over 1,000 lines deleted; the undo that brings them back is not timed.
void BM_DeleteCharBlock1000Lines(benchmark::State& state) {
    CZOLTDoc& doc = Document(static_cast<std::size_t>(state.range(0)));
    doc.SetTypesetMode(0);
    doc.SetAutoReformMode(0);
    doc.SetRuleProtect(0);
    const int first = MiddleParagraphStart(doc) - 500;
    for (auto _ : state) {
        BlockState block;
        block.type = BLOCK_CHAR;
        block.startLine = first;
        block.lineCount = 1000;
        block.startColumn = 8;
        block.endColumn = 12;
        doc.SetBlock(block);
        int line = first;
        int caret = 0;
        doc.BeginUndoGroup(line, caret);
        doc.DeleteCharBlock(line, caret, 1);
        doc.EndUndoGroup(line, caret);
        state.PauseTiming();
        doc.Undo(line, caret);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeleteCharBlock1000Lines)->Arg(100'000)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);

// The statistics' one pass over 100 MB.
void BM_CountStatistics(benchmark::State& state) {
    CZOLTDoc& doc = Document(100'000'000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.CountStatistics());
    }
    state.SetBytesProcessed(state.iterations() * 100'000'000);
}
BENCHMARK(BM_CountStatistics)->Unit(benchmark::kMillisecond);

// The reference pass: the bytes of 0x80 and above over the same lines.
void BM_CountHighBytes(benchmark::State& state) {
    CZOLTDoc& doc = Document(100'000'000);
    for (auto _ : state) {
        std::int64_t high = 0;
        for (int i = 0; i < doc.Lines().GetSize(); ++i) {
            for (const char c : doc.Lines().GetAt(i)) {
                high += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(high);
    }
    state.SetBytesProcessed(state.iterations() * 100'000'000);
}
BENCHMARK(BM_CountHighBytes)->Unit(benchmark::kMillisecond);

}  // namespace
