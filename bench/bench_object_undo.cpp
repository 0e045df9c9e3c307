// Object undo against the document's size: deleting, undoing and redoing a text box of 200 lines and a
// picture box holding a 300 KB picture, in a 100 KB and a 100 MB document in the same run. A cycle's time
// should not depend on the text around the object.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "document/picture_box.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/memory_file.h"

namespace {

// Lines of about 48 bytes up to the size in bytes.
void FillDocument(CZOLTDoc& doc, std::size_t bytes) {
    const std::string line =
        std::string(1, '\x0A') + "\xD6\xD0\xCE\xC4 text line with some words and \xB1\xED\xB8\xF1";
    doc.RemoveAllLines();
    for (std::size_t total = 0; total < bytes; total += line.size() + 2) {
        doc.AppendLine(line);
    }
    doc.ResetChangeRange();
}

std::unique_ptr<CBaseCom> MakeTextBox() {
    auto box = std::make_unique<CTextBox>();
    box->m_nPage = 0;
    box->m_rect = Rect{100, 100, 1500, 2500};
    for (int i = 0; i < 200; ++i) {
        box->m_lines.Add("\x0A\xB5\xDA" + std::to_string(i) + " \xD0\xD0\xCE\xC4\xD7\xD6 box line");
    }
    return box;
}

std::unique_ptr<CBaseCom> MakePictureBox() {
    auto box = std::make_unique<CPictureBox>();
    box->m_nPage = 0;
    box->m_rect = Rect{100, 100, 1500, 1500};
    // The picture's stored form around 300 KB of bytes (kept as they are, not decoded).
    constexpr std::uint32_t kSize = 300 * 1024;
    std::vector<std::uint8_t> form = {0x47, 0x49};
    for (int i = 0; i < 4; ++i) {
        form.push_back(static_cast<std::uint8_t>(kSize >> (8 * i)));
    }
    for (std::uint32_t i = 0; i < kSize; ++i) {
        form.push_back(static_cast<std::uint8_t>(i * 131));
    }
    MemoryFile file(form);
    Archive archive(file, ArchiveMode::Load);
    box->m_picture.Serialize(archive);
    return box;
}

// One cycle: the deletion as the page window records it, its undo and its redo (the object is then deleted
// again; it is put back untimed for the next cycle).
void RunCycles(benchmark::State& state, std::unique_ptr<CBaseCom> (*make)()) {
    CZOLTDoc doc;
    FillDocument(doc, static_cast<std::size_t>(state.range(0)));
    doc.AddObject(make());
    int line = 0;
    int column = 0;
    for (auto _ : state) {
        CBaseCom* object = doc.Objects().back().get();
        doc.BeginUndoGroup(0, 0);
        doc.RecordObjectDeleted(*object);
        doc.DeleteObject(object);
        doc.EndUndoGroup(0, 0);
        doc.Undo(line, column);
        doc.Redo(line, column);
        state.PauseTiming();
        doc.Undo(line, column);
        state.ResumeTiming();
    }
    state.counters["us_per_cycle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TextBoxDeleteUndoRedo(benchmark::State& state) {
    RunCycles(state, &MakeTextBox);
}
void BM_PictureBoxDeleteUndoRedo(benchmark::State& state) {
    RunCycles(state, &MakePictureBox);
}

constexpr long kSmall = 100L * 1024;
constexpr long kLarge = 100L * 1024 * 1024;

BENCHMARK(BM_TextBoxDeleteUndoRedo)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureBoxDeleteUndoRedo)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
