// Reading a 100 MB generated GBK document text into a line array and writing it back, against a plain read of
// the same file (read() into a buffer, counting LF bytes). The file is generated once into a private
// temporary folder and removed at exit.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/generated_text_file.h"
#include "document/line_array.h"
#include "platform/api/file.h"
#include "tests/document/generated_document.h"
#include "textlib/char_class.h"
#include "textlib/text_file_stream.h"

namespace {

constexpr std::size_t kFileBytes = 100u * 1024 * 1024;
constexpr std::size_t kBlockBytes = 4u * 1024 * 1024;

class BenchFiles {
public:
    BenchFiles() : m_folder("zolt-bench") {
        // Freed memory stays with the process, so that the warm-heap read below reuses its pages.
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        std::string block = generated::DocumentText(kBlockBytes, 11);
        block.pop_back();  // the end mark goes after the last block only
        m_size = WriteRepeatedText(Source(), block, kFileBytes);
    }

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

// The lines read by the cold read, kept for the write.
std::unique_ptr<CLineArray>& SharedLines() {
    static std::unique_ptr<CLineArray> lines;
    return lines;
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void ReadLines(const std::string& path, CLineArray& lines) {
    DiskFile file(path, FileMode::Read);
    TextFileStream stream(4096, file);
    std::string text;
    for (;;) {
        const LineEnd end = stream.ReadLine(text, DoubleByteRule::On);
        if (end == LineEnd::EndOfText) {
            break;
        }
        std::string line;
        line.reserve(text.size() + 1);
        line.push_back(static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD));
        line += text;
        lines.Add(std::move(line));
    }
}

void BM_PlainRead(benchmark::State& state) {
    const std::string path = Files().Source();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t lineFeeds = 0;
        ssize_t got;
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
            for (ssize_t i = 0; i < got; ++i) {
                lineFeeds += buffer[static_cast<std::size_t>(i)] == '\n';
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lineFeeds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stream alone: every line read into one reused buffer, nothing kept.
void BM_ReadLinesOnly(benchmark::State& state) {
    const std::string path = Files().Source();
    for (auto _ : state) {
        DiskFile file(path, FileMode::Read);
        TextFileStream stream(4096, file);
        std::string text;
        std::size_t lineCount = 0;
        while (stream.ReadLine(text, DoubleByteRule::On) != LineEnd::EndOfText) {
            ++lineCount;
        }
        benchmark::DoNotOptimize(lineCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadIntoLineArray(benchmark::State& state) {
    const std::string path = Files().Source();
    double memoryRatio = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto lines = std::make_unique<CLineArray>();
        ReadLines(path, *lines);
        memoryRatio = static_cast<double>(HeapInUse() - before) / static_cast<double>(Files().Size());
        state.PauseTiming();
        SharedLines() = std::move(lines);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
    state.counters["memory_x_file"] = memoryRatio;
}
BENCHMARK(BM_ReadIntoLineArray)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteLineArray(benchmark::State& state) {
    if (!SharedLines()) {
        SharedLines() = std::make_unique<CLineArray>();
        ReadLines(Files().Source(), *SharedLines());
    }
    const CLineArray& lines = *SharedLines();
    for (auto _ : state) {
        DiskFile file(Files().Target(), FileMode::Replace);  // as documents are saved
        TextFileStream stream(4, file);
        for (int i = 0; i < lines.GetSize(); ++i) {
            stream.WriteLine(lines[i], WriteKind::FromKindByte);
        }
        stream.WriteEndMark();
        file.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_WriteLineArray)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// The same read into a heap that already holds the pages (freed memory kept, as in an editor that has had
// documents open): what the line array itself costs, without the first touch of fresh memory, which is
// expensive on virtual machines.
void BM_ReadIntoLineArrayWarmHeap(benchmark::State& state) {
    const std::string path = Files().Source();
    if (SharedLines()) {
        SharedLines().reset();
    } else {
        CLineArray warmUp;
        ReadLines(path, warmUp);
    }
    for (auto _ : state) {
        auto lines = std::make_unique<CLineArray>();
        ReadLines(path, *lines);
        state.PauseTiming();
        lines.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size()));
}
BENCHMARK(BM_ReadIntoLineArrayWarmHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
