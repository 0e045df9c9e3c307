// The crash backup of a 100 MB document against a plain write of the same bytes to the same folder (goal: at
// most twice the plain write).
#include <benchmark/benchmark.h>

#include <memory>

#include "document/zolt_doc.h"
#include "generated_text_file.h"
#include "platform/api/file.h"
#include "platform/api/temp_folder.h"
#include "shell/crash_backup.h"
#include "textlib/char_class.h"

namespace {

constexpr std::size_t kDocumentBytes = 100u * 1024 * 1024;

// Members initialise in declaration order: state opens its folder inside folder, so folder must
// stay first, and it is also destroyed last.
struct LargeDocument {
    BenchFolder folder{"zolt-backup-bench"};
    std::optional<TempFolder> state = TempFolder::Open(folder.Path(""), "state");
    std::unique_ptr<CZOLTDoc> document = std::make_unique<CZOLTDoc>();
    std::size_t bytes = 0;

    LargeDocument() {
        const std::string text =
            "\xD6\xD0\xCE\xC4 text of a line, with a table \xA9\xA6 cell \xA9\xA6 and figures 12345.67";
        document->SetLoading(0);
        while (bytes < kDocumentBytes) {
            document->AppendLine(std::string(1, static_cast<char>(LINE_HARD)) + text);
            // The 5 is the line's leading LINE_HARD byte plus the 4-byte length that the plain
            // write puts before each line. The text has 65 bytes, so a line counts 70 and the loop
            // ends after 1,497,966 lines, at 104,857,620 bytes.
            bytes += text.size() + 5;
        }
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loops, so filling the
// document is not measured.
LargeDocument& Document() {
    static LargeDocument document;
    return document;
}

void BM_AutoSaveBackup(benchmark::State& state) {
    LargeDocument& large = Document();
    std::optional<CrashBackup> backup = CrashBackup::Claim(*large.state);
    const std::vector<CZOLTDoc*> documents = {large.document.get()};
    for (auto _ : state) {
        // Set again on each pass, so every save is handed a document marked as changed, whatever
        // the save before did to the mark.
        large.document->SetChangedSinceBackup(1);
        if (!backup->Save(documents, [](std::string_view) {})) {
            state.SkipWithError("backup failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * large.bytes));
}
BENCHMARK(BM_AutoSaveBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
    LargeDocument& large = Document();
    // Written into the folder that the backup claims, so both runs use the same file system.
    const std::string path = large.state->Path() + "plain.bin";
    for (auto _ : state) {
        DiskFile file(path, FileMode::Replace);
        for (int i = 0; i < large.document->Lines().GetSize(); ++i) {
            const std::string_view line = large.document->Lines().GetAt(i);
            const std::uint32_t length = static_cast<std::uint32_t>(line.size());
            // The length goes low byte first: a 66-byte line gets 42 00 00 00 in hex.
            const std::uint8_t head[4] = {
                static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
            file.Write(head);
            file.Write(line);
        }
        // Closed within the iteration, so the cost of closing counts as part of the write.
        file.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * large.bytes));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
