// Opening and saving a 100 MB GBK text that another program wrote (LF ends, no header line, no end mark),
// against the plain jobs on the same bytes in the same iteration:
// - the open and the save together against `cat` of the file into another file (neither forced to the disk),
//   and the same for the text with an end mark behind it, which this system's own rules read and save;
// - the save alone, split into its parts: the lines walked (the save's bytes gathered for a writer that keeps
//   nothing), the save into a file, its flush to the disk, against a plain write of the saved bytes from
//   memory and its flush; unchanged, and with every hundredth line edited (those lines encoded anew);
// - the unchanged save of the same text in UTF-8 against the unchanged save of it in GBK;
// - the open of the same text in UTF-8 against the open of it in GBK, in turn (goal: at most 2).
// The text is made once from the realistic GBK document (bench/realistic_gbk_text.h) into a private
// temporary folder (warm in the file cache) and removed at exit.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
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

namespace {

using benchfile::CatInto;
using benchfile::Document;
using benchfile::SecondsSince;

constexpr std::size_t kFileBytes = 100u * 1024 * 1024;

class BenchFiles {
public:
    BenchFiles() : m_folder("zolt-otherbench") {
        // The realistic document as another program keeps it: its soft ends as line ends, LF alone, no end
        // mark.
        realistic::WriteDocumentFile(m_folder.Path("own.txt"), kFileBytes, realistic::Characters::Gb2312, 5);
        std::ifstream in(m_folder.Path("own.txt"), std::ios::binary);
        const std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        text.reserve(own.size());
        for (std::size_t i = 0; i < own.size(); ++i) {
            const char c = own[i];
            if (c == '\x1A') {
                break;
            }
            if (c == '\r') {
                text += '\n';
                if (i + 1 < own.size() && own[i + 1] == '\n') {
                    ++i;
                }
                continue;
            }
            text += c;
        }
        std::ofstream(Text(), std::ios::binary | std::ios::trunc) << text;
        std::ofstream(Marked(), std::ios::binary | std::ios::trunc) << text << '\x1A';
        // Its lines whose every character has the same form in UTF-8 and GBK, in both.
        std::string same;
        std::string utf8;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line(text.data() + at, end - at);
            const std::string converted = GbkToUtf8(line);
            std::string back;
            if (Utf8ToGbkExact(converted, back) && back == line) {
                (same += line) += '\n';
                (utf8 += converted) += '\n';
            }
            at = end + 1;
        }
        std::ofstream(Same(), std::ios::binary | std::ios::trunc) << same;
        std::ofstream(Utf8(), std::ios::binary | std::ios::trunc) << utf8;
        m_size = text.size();
    }

    std::string Text() const { return m_folder.Path("other.txt"); }
    // The same text with the end mark behind it: read by this system's own rules (as every text without the
    // header line was before), saved by them.
    std::string Marked() const { return m_folder.Path("marked.txt"); }
    // The lines of the text that UTF-8 holds alike, in GBK and in UTF-8.
    std::string Same() const { return m_folder.Path("same.txt"); }
    std::string Utf8() const { return m_folder.Path("utf8.txt"); }
    std::string Target() const { return m_folder.Path("target.txt"); }
    std::string Plain() const { return m_folder.Path("plain.txt"); }
    std::size_t Size() const { return m_size; }

private:
    BenchFolder m_folder;
    std::size_t m_size = 0;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

std::unique_ptr<Document> Open(const std::string& path, bool own = false) {
    auto document = benchfile::OpenDocument(path);
    if (document->modes.plainText.KeepsForm() == own) {
        std::abort();  // the text must read in the form asked for
    }
    return document;
}

// The save of a plain text in the form it was read in.
void SavePlainText(File& file, const Document& document) {
    if (document.modes.plainText.KeepsForm()) {
        WriteForeignText(file, document.lines, document.modes.plainText);
    } else {
        WriteTextBody(file, document.lines);
    }
}

// A file that keeps nothing of what is written: the save's walk over the lines alone.
class DiscardFile final : public File {
public:
    std::uint64_t Seek(std::int64_t offset, SeekOrigin) override { return m_length = static_cast<std::uint64_t>(offset); }
    std::uint64_t Position() const override { return m_length; }
    std::uint64_t Length() const override { return m_length; }
    void SetLength(std::uint64_t length) override { m_length = length; }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() const override { return true; }

private:
    std::size_t DoRead(std::span<std::uint8_t>) override { return 0; }
    void DoWrite(std::span<const std::uint8_t> bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        m_length += bytes.size();
    }
    std::uint64_t m_length = 0;
};

// Open and save of the text against `cat` of it into a file; marked 1: the text with the end mark, read and
// saved by this system's own rules.
void BM_OpenAndSaveAgainstCat(benchmark::State& state) {
    const bool own = state.range(0) != 0;
    const std::string path = own ? Files().Marked() : Files().Text();
    CatInto(path, Files().Plain());  // the file in the cache
    double open = 0;
    double save = 0;
    double cat = 0;
    for (auto _ : state) {
        cat += CatInto(path, Files().Plain());
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Document> document = Open(path, own);
        open += SecondsSince(start);
        const auto saveStart = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Target(), FileMode::Create);
            SavePlainText(file, *document);
            file.Close();
        }
        save += SecondsSince(saveStart);
        state.SetIterationTime(SecondsSince(start));
        state.PauseTiming();
        if (const auto& foreign = document->modes.plainText.foreign) {
            // Lines not shown as the file's own bytes, and the bytes shown elsewhere.
            state.counters["origins"] = static_cast<double>(foreign->origins.Size());
        }
        state.counters["buffer_mb"] = static_cast<double>(document->lines.TextBufferSize()) / (1 << 20);
        document.reset();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open * 1000 / n;
    state.counters["save_ms"] = save * 1000 / n;
    state.counters["cat_ms"] = cat * 1000 / n;
    state.counters["ratio"] = cat > 0 ? (open + save) / cat : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_OpenAndSaveAgainstCat)
    ->ArgName("marked")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The save alone and its parts; edited 1: every hundredth line edited.
void BM_SaveSplitAgainstPlainWrite(benchmark::State& state) {
    const std::unique_ptr<Document> document = Open(Files().Text());
    int edited = 0;
    if (state.range(0) != 0) {
        for (int i = 0; i < document->lines.GetSize(); i += 100) {
            document->lines.SetAt(i, std::string(document->lines[i]) + "x");
            ++edited;
        }
    }
    const PlainTextForm& form = document->modes.plainText;
    std::string bytes;
    {
        DiskFile file(Files().Target(), FileMode::Create);
        WriteForeignText(file, document->lines, form);
        bytes.resize(file.Length());
        file.SeekToBegin();
        file.Read(std::span<char>(bytes.data(), bytes.size()));
    }
    double walk = 0;
    double save = 0;
    double sync = 0;
    double plain = 0;
    double plainSync = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            DiscardFile discard;
            WriteForeignText(discard, document->lines, form);
        }
        walk += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Plain(), FileMode::Create);
            file.Write(bytes);
            plain += SecondsSince(start);
            start = std::chrono::steady_clock::now();
            file.Flush();
            plainSync += SecondsSince(start);
            file.Close();
        }
        start = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Target(), FileMode::Create);
            WriteForeignText(file, document->lines, form);
            const double seconds = SecondsSince(start);
            save += seconds;
            state.SetIterationTime(seconds);
            start = std::chrono::steady_clock::now();
            file.Flush();
            sync += SecondsSince(start);
            file.Close();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["walk_ms"] = walk * 1000 / n;
    state.counters["save_ms"] = save * 1000 / n;
    state.counters["sync_ms"] = sync * 1000 / n;
    state.counters["plain_ms"] = plain * 1000 / n;
    state.counters["plain_sync_ms"] = plainSync * 1000 / n;
    state.counters["ratio"] = plain > 0 ? save / plain : 0;
    state.counters["edited_lines"] = edited;
    state.counters["lines"] = document->lines.GetSize();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveSplitAgainstPlainWrite)
    ->ArgName("edited")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The unchanged save of the text in UTF-8 against the unchanged save of it in GBK, both opened once before.
void BM_Utf8SaveAgainstGbkSave(benchmark::State& state) {
    const std::unique_ptr<Document> gbk = Open(Files().Same());
    CatInto(Files().Utf8(), Files().Plain());  // the file in the cache
    const auto openStart = std::chrono::steady_clock::now();
    const std::unique_ptr<Document> utf8 = Open(Files().Utf8());
    const double utf8Open = SecondsSince(openStart);
    double gbkSave = 0;
    double utf8Save = 0;
    double utf8Walk = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            DiscardFile discard;
            SavePlainText(discard, *utf8);
        }
        utf8Walk += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Target(), FileMode::Create);
            SavePlainText(file, *gbk);
            file.Close();
        }
        gbkSave += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        {
            DiskFile file(Files().Plain(), FileMode::Create);
            SavePlainText(file, *utf8);
            file.Close();
        }
        const double seconds = SecondsSince(start);
        utf8Save += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["gbk_save_ms"] = gbkSave * 1000 / n;
    state.counters["utf8_save_ms"] = utf8Save * 1000 / n;
    state.counters["utf8_walk_ms"] = utf8Walk * 1000 / n;
    state.counters["utf8_open_ms"] = utf8Open * 1000;
    // 1: read as UTF-8 (characters converted to GBK), 2: as its bytes.
    state.counters["utf8_form"] = static_cast<double>(utf8->modes.plainText.encoding);
    state.counters["ratio"] = gbkSave > 0 ? utf8Save / gbkSave : 0;
    state.counters["utf8_mb"] = static_cast<double>(DiskFile(Files().Utf8(), FileMode::Read).Length()) / (1 << 20);
}
BENCHMARK(BM_Utf8SaveAgainstGbkSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The open of the text in UTF-8 against the open of the same text in GBK, taking turns in each iteration: the
// medians of both times, of the pairs' ratios, and of the processor time of all the threads of each open.
void BM_Utf8OpenAgainstGbkOpen(benchmark::State& state) {
    CatInto(Files().Same(), Files().Plain());  // both files in the cache
    CatInto(Files().Utf8(), Files().Plain());
    std::vector<double> gbk;
    std::vector<double> utf8;
    std::vector<double> ratios;
    std::vector<double> gbkProcessor;
    std::vector<double> utf8Processor;
    bool converted = true;
    int lines = 0;
    for (auto _ : state) {
        const auto timed = [](const std::string& path, std::vector<double>& seconds,
                              std::vector<double>& processor) {
            const double processorStart = ProcessSeconds();
            const auto start = std::chrono::steady_clock::now();
            std::unique_ptr<Document> document = Open(path);
            seconds.push_back(SecondsSince(start));
            processor.push_back(ProcessSeconds() - processorStart);
            return document;
        };
        timed(Files().Same(), gbk, gbkProcessor).reset();
        std::unique_ptr<Document> document = timed(Files().Utf8(), utf8, utf8Processor);
        converted = converted && document->modes.plainText.encoding == PlainTextEncoding::Utf8;
        lines = document->lines.GetSize();
        ratios.push_back(utf8.back() / gbk.back());
        state.SetIterationTime(utf8.back());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    if (!converted) {
        state.SkipWithError("the UTF-8 text did not open converted");
        return;
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["gbk_ms"] = median(gbk) * 1000;
    state.counters["utf8_ms"] = median(utf8) * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["gbk_cpu_ms"] = median(gbkProcessor) * 1000;
    state.counters["utf8_cpu_ms"] = median(utf8Processor) * 1000;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_Utf8OpenAgainstGbkOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
