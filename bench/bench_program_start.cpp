// The start of the ZOLT98 program on the sample to the first paint of its document window, against the bare
// main window listing the same file's lines (goal: at most 1.5 times the bare window). Both run offscreen and
// end at the first paint.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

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

void BM_ProgramStartToFirstPaint(benchmark::State& state) {
    BenchFolder folder("zolt-start-bench");
    std::filesystem::create_directories(folder.Path("runtime"));
    std::filesystem::permissions(folder.Path("runtime"), std::filesystem::perms::owner_all);
    const std::vector<std::string> settings = {
        "QT_QPA_PLATFORM=offscreen",
        "ZOLT98_TEST_QUIT_AFTER_PAINT=1",
        "ZOLT98_CONFIG_HOME=" + folder.Path("config"),
        "XDG_STATE_HOME=" + folder.Path("state"),
        "XDG_RUNTIME_DIR=" + folder.Path("runtime"),
    };
    for (auto _ : state) {
        if (!RunToEnd(ZOLT98_PROGRAM, {ZOLT_SOURCE_DIR "/data/samples/sample.zlt"}, settings)) {
            state.SkipWithError("the program did not end well");
        }
    }
}
BENCHMARK(BM_ProgramStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareWindowStartToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunToEnd(ZOLT_BARE_WINDOW, {ZOLT_SOURCE_DIR "/data/samples/sample.zlt"},
                      {"QT_QPA_PLATFORM=offscreen"})) {
            state.SkipWithError("the bare window did not end well");
        }
    }
}
BENCHMARK(BM_BareWindowStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
