// Installing a 50 MB package (one file of 30 MB, twenty of 1 MB, 400 small ones in two sub-folders) against
// copying the same files with cp -r and flushing the copies to disk, one run each. The installer writes
// every file under a temporary name, flushes it and renames it into place, so the two do the same disk work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/testing/recording_program_manager.h"
#include "setup/install.h"
#include "tests/setup/zlp_writer_fixture.h"

namespace {

namespace fs = std::filesystem;
using zlp_test::ZlpEntry;

// Everything the benchmark writes lies under root: folder holds the loose files that cp copies,
// package the archive built from those same files.
struct Sources {
    std::string root;
    std::string folder;
    std::string package;
};

// Repeatable pseudo-random bytes: the same size and seed give the same data in every run. The top
// byte of the state is taken because the low bits of such a generator repeat after short cycles.
std::string Data(std::size_t size, unsigned seed) {
    std::string data(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : data) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return data;
}

// The process id keeps two runs at the same time out of each other's files. MakeSources and main
// both call this and must get the same path, or the clean-up misses the files.
std::string RootFolder() {
    return (fs::temp_directory_path() / ("zolt-bench-install-" + std::to_string(::getpid()))).string();
}

// Built on the first call and kept for the process. The seeds 1, 10-29 and 100-499 never overlap,
// so no two files start from the same state.
const Sources& MakeSources() {
    static const Sources sources = [] {
        Sources s;
        s.root = RootFolder();
        fs::remove_all(s.root);
        s.folder = s.root + "/source";
        fs::create_directories(s.folder + "/PIC");
        fs::create_directories(s.folder + "/TEMPLATE");
        zlp_test::WriteBytes(s.folder + "/BIG.DAT", Data(30u << 20, 1));
        for (int i = 0; i < 20; ++i) {
            zlp_test::WriteBytes(s.folder + "/PART" + std::to_string(i) + ".DAT", Data(1u << 20, 10 + i));
        }
        for (int i = 0; i < 400; ++i) {
            const std::string sub = i % 2 == 0 ? "/PIC/" : "/TEMPLATE/";
            // Sizes run from 2,048 to 8,432 bytes, about 2 MB in all, with 200 files in each
            // sub-folder.
            zlp_test::WriteBytes(s.folder + sub + std::to_string(i) + ".SML", Data(2048 + 16 * i, 100 + i));
        }
        s.package = s.root + "/bench.zlp";
        zlp_test::WriteBytes(s.package, zlp_test::PackageBytes("Bench", zlp_test::EntriesFromFolder(s.folder)));
        return s;
    }();
    return sources;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_InstallAgainstCopy(benchmark::State& state) {
    const Sources& s = MakeSources();
    double install = 0;
    double copy = 0;
    for (auto _ : state) {
        const std::string target = s.root + "/installed";
        const std::string copied = s.root + "/copied";
        // Both targets must be gone first: cp -r into an existing folder would put the source
        // inside it instead of copying to that name.
        fs::remove_all(target);
        fs::remove_all(copied);
        ::sync();
        auto start = std::chrono::steady_clock::now();
        RecordingProgramManager programs;
        zsetup::InstallRequest request;
        request.packagePath = s.package;
        request.target = target;
        request.programs = &programs;
        const zsetup::InstallOutcome outcome = zsetup::InstallPackage(request);
        install = Seconds(start);
        if (outcome.result != zsetup::InstallResult::kDone) {
            state.SkipWithError("the install failed");
            break;
        }
        ::sync();
        start = std::chrono::steady_clock::now();
        const std::string command = "cp -r '" + s.folder + "' '" + copied + "' && find '" + copied +
                                    "' -type f -print0 | xargs -0 sync";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp -r failed");
            break;
        }
        copy = Seconds(start);
        // Only the install is reported as the benchmark's time; the copy shows up in the counters
        // alone.
        state.SetIterationTime(install);
    }
    state.counters["install_s"] = install;
    state.counters["copy_s"] = copy;
    // copy is still 0 if the install or cp failed, hence the guard.
    state.counters["ratio"] = copy > 0 ? install / copy : 0;
    fs::remove_all(s.root + "/installed");
    fs::remove_all(s.root + "/copied");
}
BENCHMARK(BM_InstallAgainstCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// An own main, so that the source files can be deleted once all benchmarks are done. If a filter
// left the benchmark out, the folder doesn't exist and remove_all does nothing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(RootFolder());
    return 0;
}
