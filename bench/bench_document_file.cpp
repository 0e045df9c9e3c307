// Opening and saving a 100 MB document (text part and trailer) through the document file code. The file holds
// the same generated mix of lines as the one of bench_text_file_stream, whose BM_PlainRead (read() into a
// buffer, counting LF bytes) is the plain read to compare the MB/s with. The file is generated once into a
// private temporary folder and removed at exit.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/generated_text_file.h"
#include "document/document_file.h"
#include "platform/api/file.h"
#include "tests/document/generated_document.h"

namespace {

constexpr std::size_t kFileBytes = 100u * 1024 * 1024;
constexpr std::size_t kBlockBytes = 4u * 1024 * 1024;

struct Document {
    CLineArray lines;
    TextBodyModes modes;
    int maxLineLength = 0;
    TrailerData trailer;

    DocumentFileParts Parts() { return {lines, modes, maxLineLength, trailer}; }
};

class BenchFiles {
public:
    BenchFiles() : m_folder("zolt-docbench") {
        std::string block = generated::DocumentText(kBlockBytes, 5);
        block.pop_back();
        WriteRepeatedText(Text(), block, kFileBytes);
        // The document: that text read once and saved with a full trailer.
        Document document;
        DiskFile text(Text(), FileMode::Read);
        LoadDocumentFile(text, {}, document.Parts());
        document.trailer.saveFormat = SAVE_DOCUMENT;
        document.trailer.printInfo.m_pszPrinter = "Printer";
        DiskFile file(Source(), FileMode::Create);
        StoreDocumentFile(file, document.lines, document.trailer, 0x1234);
        m_size = file.Length();
        file.Close();
    }

    std::string Text() const { return m_folder.Path("text.txt"); }
    std::string Source() const { return m_folder.Path("source.zlt"); }
    std::string Target() const { return m_folder.Path("target.zlt"); }
    std::size_t Size() const { return m_size; }

private:
    BenchFolder m_folder;
    std::size_t m_size = 0;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

std::unique_ptr<Document>& Opened() {
    static std::unique_ptr<Document> document;
    return document;
}

void BM_OpenDocument(benchmark::State& state) {
    Files();  // generated before the timing starts
    for (auto _ : state) {
        auto document = std::make_unique<Document>();
        DiskFile file(Files().Source(), FileMode::Read);
        const TrailerReadResult result = LoadDocumentFile(file, {}, document->Parts());
        if (result.status != TrailerStatus::Complete) {
            state.SkipWithError("trailer not read");
        }
        state.PauseTiming();
        Opened() = std::move(document);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveDocument(benchmark::State& state) {
    if (!Opened()) {
        Opened() = std::make_unique<Document>();
        DiskFile file(Files().Source(), FileMode::Read);
        LoadDocumentFile(file, {}, Opened()->Parts());
    }
    for (auto _ : state) {
        DiskFile file(Files().Target(), FileMode::Replace);  // as documents are saved
        StoreDocumentFile(file, Opened()->lines, Opened()->trailer, 0x1234);
        file.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
