// The memory the ZOLT98 program holds on a 100 MB realistic GBK document (bench/realistic_gbk_text.h, saved
// behind the special-text header), from the program's /proc status, against the file's size:
// - the peak resident memory of the open (VmHWM when the open is reported; goal: at most 1.3 times the file);
// - the resident memory after Ctrl+End in the page window and 20 seconds of idling, while and after the
//   document is laid out whole (goal: at most 1.7 times the file), and what the document adds to the program
//   started on a one-line text in the same run (goal: at most 1.2 times the file), and to the program on a
//   100 KB document of the same text.
// - the same on another program's text of 100 MB in GBK and the same text in UTF-8 (every line ended LF, no
//   header line, no end mark): the UTF-8 open's peak against the UTF-8 file (goal: at most 1.3), and what
//   the program holds after Ctrl+End and the idling on the UTF-8 text against the GBK one (goal: at most
//   1.2).
// The program runs offscreen on its input script; the benchmark reads its status when the script reports
// each step, and the counters give the figures in MiB and as ratios.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/generated_text_file.h"
#include "bench/program_environment.h"
#include "bench/realistic_gbk_text.h"

namespace {

constexpr std::size_t kFileBytes = 100u * 1024 * 1024;
constexpr std::size_t kSmallFileBytes = 100u * 1024;
// The idling after Ctrl+End: background layout runs to the document's end meanwhile.
constexpr int kIdleMs = 20000;

// A field of the process's status in KiB ("VmRSS", "RssAnon", "RssFile"), -1 when there is none.
double StatusKib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::stod(line.substr(field.size() + 1));
        }
    }
    return -1;
}

bool WaitForFile(const std::string& path, pid_t pid) {
    for (;;) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Resident memory, in MiB, of the program at the script's two reports: after the open with the peak so far,
// and at the end with its anonymous and file-backed parts.
struct ProgramMemory {
    double afterOpen = 0;
    double openPeak = 0;
    double atEnd = 0;
    double anon = 0;
    double fileBacked = 0;
};

// Runs the program on a text through the input script; an empty result's message says why it failed.
std::string MeasureProgram(BenchFolder& folder, const std::string& text, ProgramMemory& memory) {
    std::filesystem::create_directories(folder.Path("runtime"));
    std::filesystem::permissions(folder.Path("runtime"), std::filesystem::perms::owner_all);
    const std::string opened = folder.Path("opened");
    const std::string atEnd = folder.Path("at-end");
    const std::string quit = folder.Path("quit");
    std::ofstream(folder.Path("input.txt"))
        << "windows 1\nwait 500\nmark " << opened << "\nkey Ctrl+End\nwait " << kIdleMs << "\nmark " << atEnd
        << "\n";
    ProgramEnvironment environment({
        "QT_QPA_PLATFORM=offscreen",
        "ZOLT98_CONFIG_HOME=" + folder.Path("config"),
        "XDG_STATE_HOME=" + folder.Path("state"),
        "XDG_RUNTIME_DIR=" + folder.Path("runtime"),
        "ZOLT98_TEST_INPUT=" + folder.Path("input.txt"),
        "ZOLT98_TEST_QUIT_WHEN_EXISTS=" + quit,
    });
    std::filesystem::remove(opened);
    std::filesystem::remove(atEnd);
    std::filesystem::remove(quit);
    std::vector<char*> argv = {const_cast<char*>(ZOLT98_PROGRAM), const_cast<char*>(text.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, ZOLT98_PROGRAM, nullptr, nullptr, argv.data(), environment.Pointers()) != 0) {
        return "the program did not start";
    }
    if (!WaitForFile(opened, pid)) {
        return "the program ended before the open was reported";
    }
    memory.afterOpen = StatusKib(pid, "VmRSS") / 1024;
    memory.openPeak = StatusKib(pid, "VmHWM") / 1024;
    if (!WaitForFile(atEnd, pid)) {
        return "the program ended before Ctrl+End was reported";
    }
    memory.atEnd = StatusKib(pid, "VmRSS") / 1024;
    memory.anon = StatusKib(pid, "RssAnon") / 1024;
    memory.fileBacked = StatusKib(pid, "RssFile") / 1024;
    std::ofstream(quit) << "";
    int status = 0;
    waitpid(pid, &status, 0);
    return {};
}

// The 100 MB document against its file, and the same run in the same run on a one-line text, what the program
// holds with no document to speak of (its libraries, fonts and windows), so that `growth_ratio` gives what the
// document adds, against the file; and on a 100 KB document of the same text, whose screens draw the same
// characters (the font files' pages that drawing them maps in), so that `growth_vs_small_ratio` gives what
// the document's size adds, against the difference of the two files.
void BM_ProgramMemoryOn100MB(benchmark::State& state) {
    BenchFolder folder("zolt-memory-bench");
    const std::string text = folder.Path("poems.txt");
    const double fileMib = static_cast<double>(realistic::WriteDocumentFile(
                               text, kFileBytes, realistic::Characters::Extended, 7)) /
                           (1024.0 * 1024.0);
    const std::string smallText = folder.Path("small.txt");
    const double smallMib = static_cast<double>(realistic::WriteDocumentFile(
                                smallText, kSmallFileBytes, realistic::Characters::Extended, 7)) /
                            (1024.0 * 1024.0);
    const std::string line = folder.Path("line.txt");
    std::ofstream(line) << "one line\r\n";
    for (auto _ : state) {
        ProgramMemory empty;
        ProgramMemory small;
        ProgramMemory full;
        std::string failure = MeasureProgram(folder, line, empty);
        if (failure.empty()) {
            failure = MeasureProgram(folder, smallText, small);
        }
        if (failure.empty()) {
            failure = MeasureProgram(folder, text, full);
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.counters["file_MiB"] = fileMib;
        state.counters["open_MiB"] = full.afterOpen;
        state.counters["open_peak_MiB"] = full.openPeak;
        state.counters["end_MiB"] = full.atEnd;
        state.counters["end_anon_MiB"] = full.anon;
        state.counters["end_file_MiB"] = full.fileBacked;
        state.counters["one_line_MiB"] = empty.atEnd;
        state.counters["small_MiB"] = small.atEnd;
        state.counters["open_ratio"] = full.afterOpen / fileMib;
        state.counters["open_peak_ratio"] = full.openPeak / fileMib;
        state.counters["open_peak_growth_ratio"] = (full.openPeak - empty.openPeak) / fileMib;
        state.counters["end_ratio"] = full.atEnd / fileMib;
        state.counters["growth_ratio"] = (full.atEnd - empty.atEnd) / fileMib;
        state.counters["growth_vs_small_ratio"] = (full.atEnd - small.atEnd) / (fileMib - smallMib);
    }
}
BENCHMARK(BM_ProgramMemoryOn100MB)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ProgramMemoryOnUtf8AgainstGbk(benchmark::State& state) {
    BenchFolder folder("zolt-memory-bench");
    const std::string gbkText = folder.Path("gbk.txt");
    const std::string utf8Text = folder.Path("utf8.txt");
    const auto sizes = realistic::WriteOtherProgramsText(gbkText, utf8Text, kFileBytes, 11);
    const double gbkMib = static_cast<double>(sizes.first) / (1024.0 * 1024.0);
    const double utf8Mib = static_cast<double>(sizes.second) / (1024.0 * 1024.0);
    for (auto _ : state) {
        ProgramMemory gbk;
        ProgramMemory utf8;
        std::string failure = MeasureProgram(folder, gbkText, gbk);
        if (failure.empty()) {
            failure = MeasureProgram(folder, utf8Text, utf8);
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.counters["gbk_file_MiB"] = gbkMib;
        state.counters["utf8_file_MiB"] = utf8Mib;
        state.counters["gbk_open_peak_MiB"] = gbk.openPeak;
        state.counters["utf8_open_peak_MiB"] = utf8.openPeak;
        state.counters["utf8_open_peak_ratio"] = utf8.openPeak / utf8Mib;
        state.counters["gbk_end_MiB"] = gbk.atEnd;
        state.counters["gbk_end_anon_MiB"] = gbk.anon;
        state.counters["gbk_end_file_MiB"] = gbk.fileBacked;
        state.counters["utf8_end_file_MiB"] = utf8.fileBacked;
        state.counters["utf8_end_MiB"] = utf8.atEnd;
        state.counters["utf8_end_anon_MiB"] = utf8.anon;
        state.counters["end_vs_gbk_ratio"] = utf8.atEnd / gbk.atEnd;
    }
}
BENCHMARK(BM_ProgramMemoryOnUtf8AgainstGbk)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
