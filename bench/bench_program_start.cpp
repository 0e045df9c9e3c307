// The start of the ZOLT98 program to the first paint of its document window, against the bare main window
// listing the same file's lines (goal: at most 1.5 times the bare window), on the sample and on a 20 KB
// realistic GBK text. Both run offscreen and end at the first paint. ZOLT_BENCH_OTHER_PROGRAM may name
// another build of the program (an earlier one), timed in the same rounds.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/realistic_gbk_text.h"
#include "generated_text_file.h"
#include "program_environment.h"

namespace {

bool RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& settings) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ProgramEnvironment environment(settings);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environment.Pointers()) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The files started on: the sample, and a 20 KB realistic GBK text (written once).
const std::string& StartFile(int index) {
    static BenchFolder folder("zolt-start-text");
    static const std::string text = [] {
        const std::string path = folder.Path("text20k.txt");
        realistic::WriteDocumentFile(path, 20 * 1024, realistic::Characters::Extended);
        return path;
    }();
    static const std::string sample = ZOLT_SOURCE_DIR "/data/samples/sample.zlt";
    return index == 0 ? sample : text;
}

// The settings of a program run in a private folder.
class ProgramSettings {
public:
    ProgramSettings() {
        std::filesystem::create_directories(m_folder.Path("runtime"));
        std::filesystem::permissions(m_folder.Path("runtime"), std::filesystem::perms::owner_all);
    }
    std::vector<std::string> Settings() const {
        return {
            "QT_QPA_PLATFORM=offscreen",
            "ZOLT98_TEST_QUIT_AFTER_PAINT=1",
            "ZOLT98_CONFIG_HOME=" + m_folder.Path("config"),
            "XDG_STATE_HOME=" + m_folder.Path("state"),
            "XDG_RUNTIME_DIR=" + m_folder.Path("runtime"),
        };
    }

private:
    BenchFolder m_folder{"zolt-start-bench"};
};

void BM_ProgramStartToFirstPaint(benchmark::State& state) {
    const ProgramSettings settings;
    const std::string& file = StartFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!RunToEnd(ZOLT98_PROGRAM, {file}, settings.Settings())) {
            state.SkipWithError("the program did not end well");
        }
    }
}
BENCHMARK(BM_ProgramStartToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareWindowStartToFirstPaint(benchmark::State& state) {
    const std::string& file = StartFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!RunToEnd(ZOLT_BARE_WINDOW, {file}, {"QT_QPA_PLATFORM=offscreen"})) {
            state.SkipWithError("the bare window did not end well");
        }
    }
}
BENCHMARK(BM_BareWindowStartToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Milliseconds of one run to its end; negative when it did not end well.
double TimedRun(const std::string& program, const std::string& file,
                const std::vector<std::string>& settings) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunToEnd(program, {file}, settings)) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of the milliseconds of the rounds.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Rounds of the program, the other build ZOLT_BENCH_OTHER_PROGRAM names (when it names one) and the bare
// window in turn, so that a change in the machine's load reaches them alike: the counters give each one's
// mean and median milliseconds and the ratios to the bare window's (of the means; *_median_ratio of the
// medians, which a round slowed by the machine moves less). Argument 0 the sample, 1 the GBK text.
void BM_StartRoundsAgainstTheBareWindow(benchmark::State& state) {
    const ProgramSettings settings;
    const std::string& file = StartFile(static_cast<int>(state.range(0)));
    const char* named = std::getenv("ZOLT_BENCH_OTHER_PROGRAM");
    const std::string other = named != nullptr ? named : "";
    double program = 0;
    double earlier = 0;
    double bare = 0;
    std::vector<double> programRounds;
    std::vector<double> earlierRounds;
    std::vector<double> bareRounds;
    for (auto _ : state) {
        const double p = TimedRun(ZOLT98_PROGRAM, file, settings.Settings());
        const double o = other.empty() ? 0 : TimedRun(other, file, settings.Settings());
        const double b = TimedRun(ZOLT_BARE_WINDOW, file, {"QT_QPA_PLATFORM=offscreen"});
        if (p < 0 || o < 0 || b < 0) {
            state.SkipWithError("a start did not end well");
            return;
        }
        program += p;
        earlier += o;
        bare += b;
        programRounds.push_back(p);
        earlierRounds.push_back(o);
        bareRounds.push_back(b);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = program / bare;
    const double bareMedian = Median(bareRounds);
    state.counters["program_median_ms"] = Median(programRounds);
    state.counters["bare_median_ms"] = bareMedian;
    state.counters["median_ratio"] = Median(programRounds) / bareMedian;
    if (!other.empty()) {
        state.counters["other_ms"] = earlier / n;
        state.counters["other_ratio"] = earlier / bare;
        state.counters["other_median_ms"] = Median(earlierRounds);
        state.counters["other_median_ratio"] = Median(earlierRounds) / bareMedian;
    }
}
BENCHMARK(BM_StartRoundsAgainstTheBareWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
