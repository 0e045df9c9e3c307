// Another program's text in UTF-8 against the same text in GBK, opened and saved through the document file
// code in the same run: a 100 MB GBK text of realistic characters (bench/realistic_gbk_text.h, every line
// ended LF, no header line, no end mark) and its UTF-8 form, generated once into a private temporary folder
// (warm in the file cache) and removed at exit. The opens take turns, GBK then UTF-8, in each of 7 iterations;
// so do the unchanged saves, each into a new file without forcing it to the disk. The counters give the
// medians of both times and of the pairs' ratios (goal: at most 2), and for the opens the peak of the memory
// each open takes, against the UTF-8 file (goal: at most 1.3), and the processor time of all the threads of
// each open (which the machine's load changes much less than the wall clock).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/document_file_timing.h"
#include "bench/generated_text_file.h"
#include "bench/realistic_gbk_text.h"
#include "bench/thread_seconds.h"
#include "document/document_file.h"
#include "document/text_body.h"
#include "document/utf8_text_file.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/utf8_text.h"

namespace {

using benchfile::Document;
using benchfile::SecondsSince;

constexpr std::size_t kFileBytes = 100u * 1024 * 1024;

class BenchFiles {
public:
    BenchFiles() : m_folder("zolt-utf8bench") {
        const auto sizes = realistic::WriteOtherProgramsText(Gbk(), Utf8(), kFileBytes, 11);
        m_gbkSize = sizes.first;
        m_utf8Size = sizes.second;
    }

    std::string Gbk() const { return m_folder.Path("gbk.txt"); }
    std::string Utf8() const { return m_folder.Path("utf8.txt"); }
    std::string Target() const { return m_folder.Path("target.txt"); }
    std::size_t GbkSize() const { return m_gbkSize; }
    std::size_t Utf8Size() const { return m_utf8Size; }

private:
    BenchFolder m_folder;
    std::size_t m_gbkSize = 0;
    std::size_t m_utf8Size = 0;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The medians of the pairs' times and ratios.
void SetPairCounters(benchmark::State& state, const std::vector<double>& gbk, const std::vector<double>& utf8) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        ratios.push_back(utf8[i] / gbk[i]);
    }
    state.counters["gbk_ms"] = Median(gbk) * 1000;
    state.counters["utf8_ms"] = Median(utf8) * 1000;
    state.counters["ratio"] = Median(ratios);
}

// The file read once, so that it is in the file cache.
void Warm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    }
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A field of this process's status in MiB ("VmRSS", "VmHWM").
double StatusMib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::stod(line.substr(field.size() + 1)) / 1024;
        }
    }
    return 0;
}

// Sets the peak resident memory (VmHWM) back to what the process holds now.
void ResetPeak() {
    const int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, "5", 1);
        close(fd);
    }
}

struct Opened {
    std::unique_ptr<Document> document;
    double seconds = 0;
    double processorSeconds = 0;  // of all the threads
    double peakMib = 0;  // above what the process held before
};

Opened Open(const std::string& path) {
    Opened opened;
    opened.document = std::make_unique<Document>();
    ResetPeak();
    const double before = StatusMib("VmRSS");
    const double processorStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    {
        DiskFile file(path, FileMode::Read);
        LoadDocumentFile(file, {}, opened.document->Parts());
    }
    opened.seconds = SecondsSince(start);
    opened.processorSeconds = ProcessSeconds() - processorStart;
    opened.peakMib = StatusMib("VmHWM") - before;
    return opened;
}

// The document's plain-text save as the document makes it: another program's text, GBK or UTF-8, checked for
// edited lines that its form cannot hold and written back in its form.
void SavePlainText(const Document& document, const std::string& path) {
    DiskFile file(path, FileMode::Create);
    const PlainTextForm& form = document.modes.plainText;
    if (!form.KeepsForm() || FirstLineTheFormCannotHold(document.lines, form) >= 0) {
        std::abort();  // an unchanged text of another program always keeps its form
    }
    WriteForeignText(file, document.lines, form);
    file.Close();
}

void BM_Utf8OpenAgainstGbkOpen(benchmark::State& state) {
    const double utf8Mib = static_cast<double>(Files().Utf8Size()) / (1024.0 * 1024.0);
    Warm(Files().Gbk());
    Warm(Files().Utf8());
    std::vector<double> gbk;
    std::vector<double> utf8;
    std::vector<double> gbkProcessor;
    std::vector<double> utf8Processor;
    double gbkPeak = 0;
    double utf8Peak = 0;
    int lines = 0;
    bool converted = true;
    for (auto _ : state) {
        Opened g = Open(Files().Gbk());
        gbk.push_back(g.seconds);
        gbkProcessor.push_back(g.processorSeconds);
        gbkPeak = std::max(gbkPeak, g.peakMib);
        g.document.reset();
        Opened u = Open(Files().Utf8());
        utf8.push_back(u.seconds);
        utf8Processor.push_back(u.processorSeconds);
        utf8Peak = std::max(utf8Peak, u.peakMib);
        lines = u.document->lines.GetSize();
        converted = converted && u.document->modes.plainText.encoding == PlainTextEncoding::Utf8;
        state.SetIterationTime(u.seconds);
        u.document.reset();
    }
    if (!converted) {
        state.SkipWithError("the UTF-8 text did not open converted");
        return;
    }
    SetPairCounters(state, gbk, utf8);
    state.counters["gbk_cpu_ms"] = Median(gbkProcessor) * 1000;
    state.counters["utf8_cpu_ms"] = Median(utf8Processor) * 1000;
    state.counters["utf8_file_MiB"] = utf8Mib;
    state.counters["gbk_peak_MiB"] = gbkPeak;
    state.counters["utf8_peak_MiB"] = utf8Peak;
    state.counters["utf8_peak_ratio"] = utf8Peak / utf8Mib;
    state.counters["lines"] = lines;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Utf8Size()));
}
BENCHMARK(BM_Utf8OpenAgainstGbkOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_Utf8SaveAgainstGbkSave(benchmark::State& state) {
    const Opened g = Open(Files().Gbk());
    const Opened u = Open(Files().Utf8());
    // The saves give the files' own bytes.
    for (const auto& [document, path, size] : {std::tuple(g.document.get(), Files().Gbk(), Files().GbkSize()),
                                               std::tuple(u.document.get(), Files().Utf8(), Files().Utf8Size())}) {
        SavePlainText(*document, Files().Target());
        if (std::filesystem::file_size(Files().Target()) != size || ReadWhole(Files().Target()) != ReadWhole(path)) {
            state.SkipWithError(("the save of " + path + " changed it").c_str());
            return;
        }
    }
    std::vector<double> gbk;
    std::vector<double> utf8;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SavePlainText(*g.document, Files().Target());
        gbk.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        SavePlainText(*u.document, Files().Target());
        const double seconds = SecondsSince(start);
        utf8.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    SetPairCounters(state, gbk, utf8);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Utf8Size()));
}
BENCHMARK(BM_Utf8SaveAgainstGbkSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The conversions alone over the whole text, each against a copy of the same bytes: UTF-8 to GBK with the
// count of characters without a form, and back with the round-trip check.
void BM_ConversionAgainstCopy(benchmark::State& state) {
    const bool toUtf8 = state.range(0) != 0;
    std::string utf8;
    std::string gbk;
    {
        DiskFile file(Files().Utf8(), FileMode::Read);
        utf8.resize(file.Length());
        utf8.resize(file.Read(std::span<char>(utf8.data(), utf8.size())));
        Utf8ToGbkConverter().Append(utf8, gbk);
    }
    const std::string& from = toUtf8 ? gbk : utf8;
    std::string out;
    std::string copy(from.size(), '\0');
    double convert = 0;
    double plain = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        copy.assign(from);
        plain += SecondsSince(start);
        benchmark::DoNotOptimize(copy.data());
        start = std::chrono::steady_clock::now();
        if (toUtf8) {
            std::size_t at = 0;
            benchmark::DoNotOptimize(GbkToUtf8Exact(gbk, out, at));
        } else {
            out.clear();
            benchmark::DoNotOptimize(Utf8ToGbkConverter().Append(utf8, out));
        }
        const double seconds = SecondsSince(start);
        convert += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ms"] = convert * 1000 / static_cast<double>(state.iterations());
    state.counters["copy_ms"] = plain * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = convert / plain;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * from.size()));
}
BENCHMARK(BM_ConversionAgainstCopy)
    ->ArgName("to_utf8")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
