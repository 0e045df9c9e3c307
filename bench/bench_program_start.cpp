// The start of the ZOLT98 program against the bare main window listing the same file's lines, on the sample and
// on a 20 KB realistic GBK text, to two ends: the first window on the screen (goal: at most 1.2 times the bare
// window's) and the first paint of the document window (goal: at most 1.5 times). Both run offscreen.
// ZOLT_BENCH_OTHER_PROGRAM may name another build of the program (an earlier one), timed in the same rounds.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/realistic_gbk_text.h"
#include "generated_text_file.h"
#include "program_environment.h"

namespace {

// Runs the program to its end; `processorMs` receives its processor time (user and system).
bool RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& settings, double* processorMs = nullptr) {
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
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return false;
    }
    if (processorMs != nullptr) {
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
        *processorMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// Where a measured start ends: at the first paint of the document window, or when the first window is on the
// screen.
enum class StartEnd { kDocumentPainted = 0, kWindowShown = 1 };

std::vector<std::string> EndSettings(StartEnd end) {
    if (end == StartEnd::kWindowShown) {
        return {"ZOLT98_TEST_QUIT_AFTER_SHOW=1"};
    }
    return {};
}

// The settings of a program run in a private folder.
class ProgramSettings {
public:
    ProgramSettings() {
        std::filesystem::create_directories(m_folder.Path("runtime"));
        std::filesystem::permissions(m_folder.Path("runtime"), std::filesystem::perms::owner_all);
    }
    std::vector<std::string> Settings(StartEnd end = StartEnd::kDocumentPainted) const {
        std::vector<std::string> settings = {
            "QT_QPA_PLATFORM=offscreen",
            "ZOLT98_TEST_QUIT_AFTER_PAINT=1",
            "ZOLT98_CONFIG_HOME=" + m_folder.Path("config"),
            "XDG_STATE_HOME=" + m_folder.Path("state"),
            "XDG_RUNTIME_DIR=" + m_folder.Path("runtime"),
        };
        for (std::string& setting : EndSettings(end)) {
            settings.push_back(std::move(setting));
        }
        return settings;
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

// Milliseconds of one run to its end (its processor time to `processorMs`); negative when it did not end well.
double TimedRun(const std::string& program, const std::string& file, const std::vector<std::string>& settings,
                double& processorMs) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunToEnd(program, {file}, settings, &processorMs)) {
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
// medians, which a round slowed by the machine moves less; *_cpu_median_* of the processor time, which a
// loaded machine moves least). First argument 0 the sample, 1 the GBK text; second the end (StartEnd): 0 the
// document window's first paint, 1 the first window on the screen.
void BM_StartRoundsAgainstTheBareWindow(benchmark::State& state) {
    const ProgramSettings settings;
    const std::string& file = StartFile(static_cast<int>(state.range(0)));
    const auto end = static_cast<StartEnd>(state.range(1));
    std::vector<std::string> bareSettings = {"QT_QPA_PLATFORM=offscreen"};
    for (std::string& setting : EndSettings(end)) {
        bareSettings.push_back(std::move(setting));
    }
    const char* named = std::getenv("ZOLT_BENCH_OTHER_PROGRAM");
    const std::string other = named != nullptr ? named : "";
    double program = 0;
    double earlier = 0;
    double bare = 0;
    std::vector<double> programRounds;
    std::vector<double> earlierRounds;
    std::vector<double> bareRounds;
    // Processor milliseconds, which a loaded machine moves less than the wall's.
    std::vector<double> programProcessor;
    std::vector<double> earlierProcessor;
    std::vector<double> bareProcessor;
    for (auto _ : state) {
        double pc = 0;
        double oc = 0;
        double bc = 0;
        const double p = TimedRun(ZOLT98_PROGRAM, file, settings.Settings(end), pc);
        const double o = other.empty() ? 0 : TimedRun(other, file, settings.Settings(end), oc);
        const double b = TimedRun(ZOLT_BARE_WINDOW, file, bareSettings, bc);
        programProcessor.push_back(pc);
        earlierProcessor.push_back(oc);
        bareProcessor.push_back(bc);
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
    state.counters["program_cpu_median_ms"] = Median(programProcessor);
    state.counters["bare_cpu_median_ms"] = Median(bareProcessor);
    state.counters["cpu_median_ratio"] = Median(programProcessor) / Median(bareProcessor);
    if (!other.empty()) {
        state.counters["other_ms"] = earlier / n;
        state.counters["other_ratio"] = earlier / bare;
        state.counters["other_median_ms"] = Median(earlierRounds);
        state.counters["other_median_ratio"] = Median(earlierRounds) / bareMedian;
        state.counters["other_cpu_median_ms"] = Median(earlierProcessor);
        state.counters["other_cpu_median_ratio"] = Median(earlierProcessor) / Median(bareProcessor);
    }
}
BENCHMARK(BM_StartRoundsAgainstTheBareWindow)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
