// Find and replace in a 100 MB GBK text of prose and verse with the density of a real Chinese text: lines of
// 20-60 characters (one in ten blank), the character replaced (的) about 6,000 times a MB. The text is a file
// of hard lines opened as a document, as a user opens a text. Quick replace-all of that character by another,
// character-correct, against a plain byte-wise memmem-and-replace pass over the same lines; and a find of a
// word that is not there against memmem over the same lines (goal: at most 2x each).
// The AgainstCountingPass row holds the quick replace-all to a plain memmem counting pass over the file's
// bytes in one buffer ("ratio", goal: at most 1.5x) and over the lines one by one ("ratio_lines"); the
// InOwnText row does the same with the text read by this system's own rules (the end mark behind it).
// The text also holds the character's two bytes across character boundaries: the replace benchmark checks
// that only whole characters changed (the byte-wise pass changes those too, which is why it is only a
// yardstick). A search upward from the end for a word 20 lines above it, in the 100 MB document and in a 100
// KB one of the same lines (goal: at most 1.5x).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/generated_text_file.h"
#include "bench/thread_seconds.h"
#include "document/search_dlg.h"
#include "document/search_state.h"
#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "textlib/byte_walk.h"

namespace {

constexpr std::int64_t kDocumentBytes = 100 << 20;
const std::string kTarget = "\xB5\xC4";       // the character replaced
const std::string kReplacement = "\xD6\xAE";  // and its replacement
const std::string kMissing = "\xF7\xA1\xF7\xA2\xF7\xA3";  // characters the generator never writes

class Random {
public:
    std::uint32_t Next(std::uint32_t bound) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    std::uint32_t m_state = 12345;
};

// One character of running text: the target one time in 78 (about 6,000 a MB), the rest GB2312 level-1
// characters, the first rows more often.
void AppendCharacter(std::string& line, Random& random) {
    if (random.Next(78) == 0) {
        line += kTarget;
        return;
    }
    std::uint32_t lead = 0xB0 + (random.Next(4) == 0 ? random.Next(0x28) : random.Next(8));
    std::uint32_t second = 0xA1 + random.Next(0x5E);
    if (lead == 0xB5 && second == 0xC4) {
        ++second;
    }
    line.push_back(static_cast<char>(lead));
    line.push_back(static_cast<char>(second));
}

// Hard lines of 20-60 characters: one in ten blank, one in five verse (four halves of five or seven
// characters, each behind a comma or full stop), the rest prose: runs of 3-14 characters between
// punctuation, a number now and then, and in one line of fifty the target's bytes across a character
// boundary.
std::vector<std::string> GenerateLines(std::int64_t bytes = kDocumentBytes) {
    static const char* const kPunctuation[] = {"\xA3\xAC", "\xA3\xAC", "\xA1\xA3", "\xA1\xA2",
                                               "\xA3\xBA", "\xA3\xBB", "\xA3\xBF", "\xA3\xA1"};
    Random random;
    std::vector<std::string> lines;
    std::int64_t total = 0;
    while (total < bytes) {
        std::string line(1, '\x0A');
        const std::uint32_t what = random.Next(10);
        if (what == 1 || what == 2) {
            const std::uint32_t per = random.Next(2) == 0 ? 5 : 7;
            for (int half = 0; half < 4; ++half) {
                for (std::uint32_t i = 0; i < per; ++i) {
                    AppendCharacter(line, random);
                }
                line += half % 2 == 0 ? "\xA3\xAC" : "\xA1\xA3";  // ， 。
            }
        } else if (what != 0) {
            const std::size_t characters = 20 + random.Next(41);
            std::size_t run = 3 + random.Next(12);
            while ((line.size() - 1) / 2 < characters) {
                if (run-- == 0) {
                    line += kPunctuation[random.Next(8)];
                    run = 3 + random.Next(12);
                } else if (random.Next(150) == 0) {
                    line += std::to_string(random.Next(3000));
                } else {
                    AppendCharacter(line, random);
                }
            }
            if (random.Next(50) == 0) {
                line += "\xB0\xB5\xC4\xA1";  // B5 C4 across two characters
            }
        }
        total += static_cast<std::int64_t>(line.size()) + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

const std::vector<std::string>& TheLines() {
    static const std::vector<std::string> lines = GenerateLines();
    return lines;
}

void Load(CZOLTDoc& doc, const std::vector<std::string>& lines = TheLines()) {
    doc.RemoveAllLines();
    for (const std::string& line : lines) {
        doc.AppendLine(line);
    }
    doc.ResetChangeRange();
    doc.SetDocFlags(doc.DocFlags() | DOCFLAG_TEMPORARY);
}

// The lines as a text file of hard lines (CR LF), written once into a private folder, and its bytes; and the
// same bytes with the end mark behind them, a file read by this system's own rules.
struct TextFile {
    TextFile()
        : folder("zolt-replacebench"), path(folder.Path("prose.txt")), ownPath(folder.Path("own.txt")) {
        for (const std::string& line : TheLines()) {
            bytes.append(line, 1);
            bytes += "\r\n";
        }
        DiskFile file(path, FileMode::Create);
        file.Write(bytes);
        file.Close();
        DiskFile own(ownPath, FileMode::Create);
        own.Write(bytes);
        own.Write("\x1A");
        own.Close();
    }
    BenchFolder folder;
    std::string path;
    std::string ownPath;
    std::string bytes;
};

const TextFile& TheFile() {
    static const auto* file = new TextFile;
    return *file;
}

// The document opened from the text file (or the one with the end mark), as a user opens it.
std::unique_ptr<CZOLTDoc> OpenText(bool own = false) {
    auto doc = std::make_unique<CZOLTDoc>();
    if (!doc->OnOpenDocument(own ? TheFile().ownPath : TheFile().path)) {
        std::abort();
    }
    doc->SetDocFlags(doc->DocFlags() | DOCFLAG_TEMPORARY);
    return doc;
}

// The lines with every whole target character replaced, walked character by character.
std::string ExpectedLine(const std::string& line) {
    std::string out(1, line[0]);
    const std::string_view text = std::string_view(line).substr(1);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t unit = ByteAt(text, i) >= 0x80 ? 2 : 1;
        const std::string_view piece = text.substr(i, unit);
        out += piece == kTarget ? std::string_view(kReplacement) : piece;
        i += unit;
    }
    return out;
}

// The quick replace-all of the target by the replacement, downward without wrapping, as the search dialog
// (which must outlive the request) asks for it, the search state started afresh.
SearchRequest QuickReplaceRequest(CSearchDlg& dialog) {
    theSearchState() = SearchState{};
    dialog.SetDlgItemText(IDC_FIND_LIST, kTarget);
    dialog.SetDlgItemText(IDC_REPLACE_LIST, kReplacement);
    dialog.CheckRadioButton(IDC_SEARCH_UP, IDC_SEARCH_DOWN, IDC_SEARCH_DOWN);
    dialog.CheckDlgButton(IDC_SEARCH_WRAP, 0);
    return dialog.MakeRequest(kSearchQuickReplace);
}

void BM_QuickReplaceAllOfACharacter(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CZOLTDoc> doc = OpenText();
        CSearchDlg dialog(0, 0, nullptr);
        SearchRequest request = QuickReplaceRequest(dialog);
        state.ResumeTiming();
        doc->OnSearchRequest(request);
        state.PauseTiming();
        const std::vector<std::string>& lines = TheLines();
        if (doc->Lines().GetSize() != static_cast<int>(lines.size())) {
            state.SkipWithError("the document holds another number of lines");
        }
        for (std::size_t i = 0; i < lines.size() && doc->Lines().GetSize() == static_cast<int>(lines.size());
             ++i) {
            if (doc->Lines().GetAt(static_cast<int>(i)).substr(1) !=
                std::string_view(ExpectedLine(lines[i])).substr(1)) {
                state.SkipWithError(("line " + std::to_string(i) + " differs").c_str());
                break;
            }
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}

void BM_BytewiseReplaceWithMemmem(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> lines = TheLines();
        state.ResumeTiming();
        for (std::string& line : lines) {
            char* at = line.data();
            char* end = line.data() + line.size();
            while (void* hit = memmem(at, static_cast<std::size_t>(end - at), kTarget.data(), kTarget.size())) {
                std::memcpy(hit, kReplacement.data(), kReplacement.size());
                at = static_cast<char*>(hit) + kTarget.size();
            }
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}

void BM_FindAMissingWord(benchmark::State& state) {
    CZOLTDoc doc;
    Load(doc);
    for (auto _ : state) {
        int line = 0;
        int column = 0;
        int endLine = 0;
        int endColumn = 0;
        const int found = doc.FindString(line, column, endLine, endColumn, kMissing, CaseSensitivity::IgnoreAsciiCase,
                                         MatchAtStart::Included);
        benchmark::DoNotOptimize(found);
        if (found != 0) {
            state.SkipWithError("the missing word was found");
        }
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}

void BM_MemmemOverTheLines(benchmark::State& state) {
    const std::vector<std::string>& lines = TheLines();
    for (auto _ : state) {
        int hits = 0;
        for (const std::string& line : lines) {
            hits += memmem(line.data() + 1, line.size() - 1, kMissing.data(), kMissing.size()) != nullptr;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}

// The search upward from the last line for a word 20 lines above it; the argument is the document's size.
void BM_SearchUpNearTheEnd(benchmark::State& state) {
    static const std::vector<std::string> small = GenerateLines(100 << 10);
    CZOLTDoc doc;
    Load(doc, state.range(0) == kDocumentBytes ? TheLines() : small);
    const int last = doc.Lines().GetUpperBound();
    doc.SetLine(last - 20,
                "\x0A"
                "needle " +
                    std::string(doc.Lines().GetAt(last - 20).substr(1)));
    SearchState search;
    search.pattern = "needle";
    search.forward = 0;
    for (auto _ : state) {
        const int found = search.Find(doc, last, 0, MatchAtStart::Excluded);
        benchmark::DoNotOptimize(found);
        if (found == 0 || search.foundLine != last - 20) {
            state.SkipWithError("the word was not found where it is");
        }
    }
}

// The memmem counting pass over the same lines: the yardstick the quick replace-all is held to.
int CountWithMemmem(const std::vector<std::string>& lines) {
    int hits = 0;
    for (const std::string& line : lines) {
        const char* at = line.data() + 1;
        const char* end = line.data() + line.size();
        while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), kTarget.data(), kTarget.size())) {
            ++hits;
            at = static_cast<const char*>(hit) + kTarget.size();
        }
    }
    return hits;
}

// The memmem counting pass over the file's bytes in one buffer: the yardstick the quick replace-all is held
// to.
int CountInOneBuffer(std::string_view bytes) {
    int hits = 0;
    const char* at = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), kTarget.data(), kTarget.size())) {
        ++hits;
        at = static_cast<const char*>(hit) + kTarget.size();
    }
    return hits;
}

// The quick replace-all and the counting passes run by run in turn; "ratio" is the replace-all's processor
// time over the one-buffer pass's (goal: at most 1.5), "ratio_lines" over the line-by-line pass's,
// "targets_per_MB" what the one-buffer pass counted per MB of the text. The text as another program's, or
// (own) with the end mark, read by this system's own rules.
void QuickReplaceAgainstCountingPass(benchmark::State& state, bool own) {
    double replaceSeconds = 0.0;
    double countSeconds = 0.0;
    double lineSeconds = 0.0;
    int hits = 0;
    const std::string_view bytes = TheFile().bytes;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CZOLTDoc> doc = OpenText(own);
        CSearchDlg dialog(0, 0, nullptr);
        SearchRequest request = QuickReplaceRequest(dialog);
        state.ResumeTiming();
        double start = ThreadSeconds();
        doc->OnSearchRequest(request);
        replaceSeconds += ThreadSeconds() - start;
        start = ThreadSeconds();
        hits = CountInOneBuffer(bytes);
        countSeconds += ThreadSeconds() - start;
        start = ThreadSeconds();
        benchmark::DoNotOptimize(CountWithMemmem(TheLines()));
        lineSeconds += ThreadSeconds() - start;
        benchmark::DoNotOptimize(hits);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["ratio"] = countSeconds > 0.0 ? replaceSeconds / countSeconds : 0.0;
    state.counters["ratio_lines"] = lineSeconds > 0.0 ? replaceSeconds / lineSeconds : 0.0;
    state.counters["replace_ms"] = 1e3 * replaceSeconds / static_cast<double>(state.iterations());
    state.counters["count_ms"] = 1e3 * countSeconds / static_cast<double>(state.iterations());
    state.counters["targets_per_MB"] =
        static_cast<double>(hits) / (static_cast<double>(bytes.size()) / (1 << 20));
}

void BM_QuickReplaceAgainstCountingPass(benchmark::State& state) {
    QuickReplaceAgainstCountingPass(state, false);
}

void BM_QuickReplaceInOwnTextAgainstCountingPass(benchmark::State& state) {
    QuickReplaceAgainstCountingPass(state, true);
}

}  // namespace

BENCHMARK(BM_QuickReplaceAgainstCountingPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickReplaceInOwnTextAgainstCountingPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickReplaceAllOfACharacter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BytewiseReplaceWithMemmem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindAMissingWord)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemmemOverTheLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchUpNearTheEnd)->Arg(100 << 10)->Arg(kDocumentBytes)->Unit(benchmark::kMicrosecond);
