// The line store on a generated 100 MB GBK text, each figure as a ratio within one run:
// - opening it as a document (OnOpenDocument) against a plain read of the same file into memory;
// - the resident memory the open leaves, and its peak during the open, against the file's size;
// - inserting and removing one line in the middle, and moving a line 1,000 lines on, in that document
//   against a 100 KB one, and inserting a line 1,000 lines and half the text away from the last edit;
// - saving the opened document's text against a plain write of the same bytes (neither flushed to disk).
// The files are generated once into a private temporary folder and removed at exit.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "bench/generated_text_file.h"
#include "document/text_body.h"
#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "tests/document/generated_document.h"

namespace {

constexpr std::size_t kLargeBytes = 100u * 1024 * 1024;
constexpr std::size_t kSmallBytes = 100u * 1024;
constexpr std::size_t kBlockBytes = 4u * 1024 * 1024;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BenchFiles {
public:
    BenchFiles() : m_folder("zolt-linestore") {
        std::string block = generated::DocumentText(kBlockBytes, 5);
        block.pop_back();
        m_largeSize = WriteRepeatedText(Large(), block, kLargeBytes);
        WriteRepeatedText(Small(), block.substr(0, block.find("\r\n", kSmallBytes) + 2), kSmallBytes);
    }

    std::string Large() const { return m_folder.Path("large.txt"); }
    std::string Small() const { return m_folder.Path("small.txt"); }
    std::string Target() const { return m_folder.Path("target.txt"); }
    std::size_t LargeSize() const { return m_largeSize; }

private:
    BenchFolder m_folder;
    std::size_t m_largeSize = 0;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// The whole file into a new buffer: what any reader of it must at least do.
std::unique_ptr<char[]> PlainRead(const std::string& path, std::size_t& size) {
    DiskFile file(path, FileMode::Read);
    size = static_cast<std::size_t>(file.Length());
    auto bytes = std::make_unique_for_overwrite<char[]>(size);
    std::size_t got = 0;
    while (got < size) {
        const std::size_t n = file.Read(std::span<char>(bytes.get() + got, size - got));
        if (n == 0) {
            break;
        }
        got += n;
    }
    size = got;
    return bytes;
}

// Resident and peak resident bytes of the process, from /proc; the peak is reset by ResetPeak.
std::size_t StatusField(const char* name) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(name)) {
            return static_cast<std::size_t>(std::stoull(line.substr(std::string(name).size()))) * 1024;
        }
    }
    return 0;
}
bool ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return static_cast<bool>(out.flush());
}

std::unique_ptr<CZOLTDoc> Open(const std::string& path) {
    auto doc = std::make_unique<CZOLTDoc>();
    if (!doc->OnOpenDocument(path)) {
        return nullptr;
    }
    return doc;
}

void BM_OpenAgainstPlainRead(benchmark::State& state) {
    Files();
    double open = 0;
    double read = 0;
    double resident = 0;
    double peak = 0;
    for (auto _ : state) {
        std::size_t size = 0;
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(PlainRead(Files().Large(), size));
        read += SecondsSince(start);

        const bool peakReset = ResetPeak();
        const std::size_t before = StatusField("VmRSS:");
        start = Clock::now();
        std::unique_ptr<CZOLTDoc> doc = Open(Files().Large());
        const double seconds = SecondsSince(start);
        open += seconds;
        if (!doc) {
            state.SkipWithError("open failed");
            break;
        }
        state.SetIterationTime(seconds);
        resident += static_cast<double>(StatusField("VmRSS:") - before) / static_cast<double>(size);
        peak +=
            peakReset ? static_cast<double>(StatusField("VmHWM:") - before) / static_cast<double>(size) : 0;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_vs_read"] = open / read;
    state.counters["read_ms"] = read / n * 1000;
    state.counters["resident_vs_file"] = resident / n;
    state.counters["peak_vs_file"] = peak / n;
}
BENCHMARK(BM_OpenAgainstPlainRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One step of editing, repeated in both documents; the large document's time is the one reported.
template <typename Step>
void CompareEdits(benchmark::State& state, const Step& step, int repeats = 2000) {
    static std::unique_ptr<CZOLTDoc> large = Open(Files().Large());
    static std::unique_ptr<CZOLTDoc> small = Open(Files().Small());
    if (!large || !small) {
        state.SkipWithError("open failed");
        return;
    }
    const int kRepeats = repeats;
    // Once before timing: the first edit in the middle brings the index's gap there.
    step(*large);
    step(*small);
    double inLarge = 0;
    double inSmall = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            step(*large);
        }
        const double seconds = SecondsSince(start);
        inLarge += seconds;
        state.SetIterationTime(seconds);
        start = Clock::now();
        for (int i = 0; i < kRepeats; ++i) {
            step(*small);
        }
        inSmall += SecondsSince(start);
    }
    state.counters["large_vs_small"] = inLarge / inSmall;
    state.counters["large_us_per_step"] = inLarge / static_cast<double>(state.iterations() * kRepeats) * 1e6;
    state.counters["lines_large"] = large->Lines().GetSize();
    state.counters["lines_small"] = small->Lines().GetSize();
}

void BM_InsertAndRemoveLineInTheMiddle(benchmark::State& state) {
    CompareEdits(state, [](CZOLTDoc& doc) {
        const int middle = doc.Lines().GetSize() / 2;
        doc.InsertEmptyLines(middle);
        doc.DeleteLine(middle, false);
    });
}
BENCHMARK(BM_InsertAndRemoveLineInTheMiddle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_MoveLine1000LinesOn(benchmark::State& state) {
    CompareEdits(state, [](CZOLTDoc& doc) {
        // From the same distance before the middle in both documents, so the line goes as far in each.
        const int from = (doc.Lines().GetSize() - 1000) / 2;
        doc.MoveLine(from, from + 1000);
    });
}
BENCHMARK(BM_MoveLine1000LinesOn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A line inserted and removed 1,000 lines away from the last edit, then again back where that was, with the
// marked-line counts of the calculation-marker search in use: each step moves the index's gap twice, by the
// same number of lines in both documents.
void BM_InsertLine1000LinesFromLastEdit(benchmark::State& state) {
    CompareEdits(state, [](CZOLTDoc& doc) {
        doc.Lines().FindCaretAtLine(0, 0);
        const int middle = doc.Lines().GetSize() / 2;
        doc.InsertEmptyLines(middle + 1000);
        doc.DeleteLine(middle + 1000, false);
        doc.InsertEmptyLines(middle);
        doc.DeleteLine(middle, false);
    });
}
BENCHMARK(BM_InsertLine1000LinesFromLastEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same between a quarter and three quarters of the text: the gap moves half the lines each time, which
// costs moving their index entries in any case; the figure shows what the counts add to that.
void BM_InsertLineHalfTheTextFromLastEdit(benchmark::State& state) {
    CompareEdits(
        state,
        [](CZOLTDoc& doc) {
            doc.Lines().FindCaretAtLine(0, 0);
            const int quarter = doc.Lines().GetSize() / 4;
            doc.InsertEmptyLines(3 * quarter);
            doc.DeleteLine(3 * quarter, false);
            doc.InsertEmptyLines(quarter);
            doc.DeleteLine(quarter, false);
        },
        20);
}
BENCHMARK(BM_InsertLineHalfTheTextFromLastEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_SaveAgainstPlainWrite(benchmark::State& state) {
    const std::unique_ptr<CZOLTDoc> doc = Open(Files().Large());
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = PlainRead(Files().Large(), size);
    if (!doc) {
        state.SkipWithError("open failed");
        return;
    }
    double save = 0;
    double write = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            DiskFile file(Files().Target(), FileMode::Create);
            file.Write(std::string_view(bytes.get(), size));
            file.Close();
        }
        write += SecondsSince(start);
        start = Clock::now();
        {
            DiskFile file(Files().Target(), FileMode::Create);
            WriteTextBody(file, doc->Lines());
            file.Close();
        }
        const double seconds = SecondsSince(start);
        save += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["save_vs_write"] = save / write;
}
BENCHMARK(BM_SaveAgainstPlainWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
