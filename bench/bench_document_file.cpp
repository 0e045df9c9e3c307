// Opening and saving 100 MB documents through the document file code, each against the plain job on the same
// bytes in the same iteration: the open against `cat` of the file to /dev/null (the file viewed, and read
// into the heap as when another program holds it open for writing; `threads` is how many the split uses),
// the save of the text part against a plain write of the saved bytes. The documents are realistic GBK text (bench/realistic_gbk_text.h): one of GB2312
// characters saved in catalogue order, one with GBK characters of every lead byte saved behind the
// special-text header. The files are generated once into a private temporary folder (warm in the file cache)
// and removed at exit. The counters give both times and their ratio; the loader's search for the
// calculation markers is timed alone against the open.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/document_file_timing.h"
#include "bench/generated_text_file.h"
#include "bench/realistic_gbk_text.h"
#include "document/document_file.h"
#include "document/text_body.h"
#include "platform/api/file.h"
#include "platform/api/processor_count.h"
#include "platform/api/text_bytes.h"
#include "platform/api/utf8_text.h"
#include "textlib/foreign_pairs.h"

namespace {

using benchfile::CatInto;
using benchfile::Document;
using benchfile::SecondsSince;

constexpr std::size_t kFileBytes = 100u * 1024 * 1024;

class BenchFiles {
public:
    BenchFiles() : m_folder("zolt-docbench") {
        m_sizes[0] = realistic::WriteDocumentFile(Text(0), kFileBytes, realistic::Characters::Gb2312, 5);
        m_sizes[1] = realistic::WriteDocumentFile(Text(1), kFileBytes, realistic::Characters::Extended, 6);
        m_asciiSize = WriteRepeatedText(Ascii(), "plain ASCII text of a log or a program, one line of many\r\n",
                                        kFileBytes);
    }

    // 0: GB2312 in catalogue order, 1: extended GBK behind the header line.
    std::string Text(int which) const { return m_folder.Path(which == 0 ? "gb2312.txt" : "extended.txt"); }
    std::string Target() const { return m_folder.Path("target.txt"); }
    std::string Plain() const { return m_folder.Path("plain.txt"); }
    std::size_t Size(int which) const { return m_sizes[which]; }
    // ASCII lines only: the UTF-8 check reads all of it and finds no multi-byte sequence.
    std::string Ascii() const { return m_folder.Path("ascii.txt"); }
    std::size_t AsciiSize() const { return m_asciiSize; }

private:
    BenchFolder m_folder;
    std::size_t m_sizes[2] = {};
    std::size_t m_asciiSize = 0;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void SetTimes(benchmark::State& state, double own, double plain, const char* plainName) {
    state.counters["ms"] = own * 1000 / static_cast<double>(state.iterations());
    state.counters[plainName] = plain * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = plain > 0 ? own / plain : 0;
}

// Runs of the GB2312 text and of the extended one, three each, timed by hand.
void OnEachText(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("extended")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// heap 1: the file is held open for writing meanwhile, so that it is read into the heap rather than viewed.
void BM_OpenAgainstCat(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::string path = Files().Text(which);
    CatInto(path, "/dev/null");  // the file in the cache
    double open = 0;
    double cat = 0;
    for (auto _ : state) {
        cat += CatInto(path, "/dev/null");
        std::unique_ptr<DiskFile> writer;
        if (state.range(1) != 0) {
            writer = std::make_unique<DiskFile>(path, FileMode::ReadWrite);
        }
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Document> document = benchfile::OpenDocument(path);
        const double seconds = SecondsSince(start);
        open += seconds;
        state.SetIterationTime(seconds);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetTimes(state, open, cat, "cat_ms");
    state.counters["threads"] = UsableProcessorCount();  // the split's threads
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(which)));
}
BENCHMARK(BM_OpenAgainstCat)
    ->ArgNames({"extended", "heap"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the loader's search for "^@" (the calculation markers' index, one pass over each line as it is
// placed) adds to the open: the same search over every line of the opened document, timed alone, against
// the open.
void BM_CaretMarkScanAgainstOpen(benchmark::State& state) {
    const std::string path = Files().Text(static_cast<int>(state.range(0)));
    CatInto(path, "/dev/null");
    double open = 0;
    double scan = 0;
    int marked = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<Document> document = benchfile::OpenDocument(path);
        open += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        marked = 0;
        const CLineArray& lines = document->lines;
        for (int i = 0, n = lines.GetSize(); i < n; ++i) {
            marked += CLineArray::HoldsCaretAt(lines.GetAt(i)) ? 1 : 0;
        }
        const double seconds = SecondsSince(start);
        scan += seconds;
        state.SetIterationTime(seconds);
        state.PauseTiming();
        benchmark::DoNotOptimize(marked);
        state.ResumeTiming();
    }
    SetTimes(state, scan, open, "open_ms");
    state.counters["marked_lines"] = marked;
}
BENCHMARK(BM_CaretMarkScanAgainstOpen)->Apply(OnEachText);

// What the check for another program's UTF-8 text adds to the open of a file without the header line: the
// check alone over the file's bytes, against the open. GB2312 text (0) fails at its first character; ASCII
// text (1) is read to its end.
void BM_Utf8CheckAgainstOpen(benchmark::State& state) {
    const bool ascii = state.range(0) != 0;
    const std::string path = ascii ? Files().Ascii() : Files().Text(0);
    CatInto(path, "/dev/null");
    double open = 0;
    double check = 0;
    bool utf8 = false;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Document> document = benchfile::OpenDocument(path);
        open += SecondsSince(start);
        state.PauseTiming();
        document.reset();
        DiskFile file(path, FileMode::Read);
        const TextBytes bytes = TextBytes::ReadRest(file, 1);
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        utf8 = IsUtf8PlainText(std::string_view(bytes.Data() + 1, bytes.Size() - 1));
        const double seconds = SecondsSince(start);
        check += seconds;
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(utf8);
    }
    SetTimes(state, check, open, "open_ms");
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (ascii ? Files().AsciiSize() : Files().Size(0))));
}
BENCHMARK(BM_Utf8CheckAgainstOpen)
    ->ArgName("ascii")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// What the decision between this system's own text and another program's adds to the open: the search for
// a pair of the catalogue-order range that is no code this system writes, over the whole file in one thread
// (the open runs it over the split's chunks in its threads), against the open. The GB2312 document is this
// system's own and searched to its end; the extended one stands behind the header line, which the open
// takes without a search: searched here all the same, it is found foreign at its first such pair.
void BM_ForeignPairScanAgainstOpen(benchmark::State& state) {
    const std::string path = Files().Text(static_cast<int>(state.range(0)));
    CatInto(path, "/dev/null");
    std::string bytes(Files().Size(static_cast<int>(state.range(0))), '\0');
    {
        DiskFile file(path, FileMode::Read);
        bytes.resize(file.Read(std::span<char>(bytes.data(), bytes.size())));
    }
    double open = 0;
    double scan = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<Document> document = benchfile::OpenDocument(path);
        open += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        found = FindForeignPair(bytes);
        const double seconds = SecondsSince(start);
        scan += seconds;
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(found);
    }
    SetTimes(state, scan, open, "open_ms");
    state.counters["foreign_at"] = found == std::string_view::npos ? -1.0 : static_cast<double>(found);
}
BENCHMARK(BM_ForeignPairScanAgainstOpen)->Apply(OnEachText);

// The text part saved as plain text (Save's choice of the header line and the line ends), against writing
// the bytes it wrote in one go; both into a new file without forcing it to the disk.
void BM_SaveAgainstPlainWrite(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::unique_ptr<Document> document = benchfile::OpenDocument(Files().Text(which));
    std::string bytes;
    {
        DiskFile file(Files().Target(), FileMode::Create);
        WriteTextBody(file, document->lines);
        bytes.resize(file.Length());
        file.SeekToBegin();
        file.Read(std::span<char>(bytes.data(), bytes.size()));
    }
    double save = 0;
    double plain = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Plain(), FileMode::Create);
            file.Write(bytes);
            file.Close();
        }
        plain += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Target(), FileMode::Create);
            WriteTextBody(file, document->lines);
            file.Close();
        }
        const double seconds = SecondsSince(start);
        save += seconds;
        state.SetIterationTime(seconds);
    }
    SetTimes(state, save, plain, "plain_ms");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveAgainstPlainWrite)->Apply(OnEachText);

// A whole document file (text part and trailer) saved as documents are: to a temporary file forced to the
// disk and renamed over the old one.
void BM_SaveDocument(benchmark::State& state) {
    const std::unique_ptr<Document> document = benchfile::OpenDocument(Files().Text(1));
    document->trailer.saveFormat = SAVE_DOCUMENT;
    document->trailer.printInfo.m_pszPrinter = "Printer";
    for (auto _ : state) {
        DiskFile file(Files().Target(), FileMode::Replace);
        StoreDocumentFile(file, document->lines, document->trailer, 0x1234);
        file.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(1)));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
