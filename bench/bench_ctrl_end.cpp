// Ctrl+End right after a text is opened: realistic GBK documents of 100 MB and 400 MB
// (bench/realistic_gbk_text.h: this system's own documents, and texts from elsewhere) opened from their
// files, a page window made on each as the program makes it (its first screen laid out and painted), then the
// jump to the document's end with the paint of the screen there, which lays the whole document out. Goal:
// linear in the size (the BothSizes row gives the 400 MB run's time per MB over the 100 MB run's as
// "per_mb_ratio", at most 1.1) and at most 1 s at 100 MB.
//
// range(1) picks what lays the lines out: 0 the scripted measurer on a recording window (the layout's and the
// window's own cost), 1 what the program does: the line formatter on the Qt measuring device, painting into a
// real window's back buffer. The files are generated once into a private temporary folder (warm in the file
// cache) and removed at exit; the opening and the window are outside the timing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "../tests/document/scripted_line_measurer.h"
#include "bench/generated_text_file.h"
#include "bench/realistic_gbk_text.h"
#include "bench/thread_seconds.h"
#include "controls/command_table.h"
#include "document/zolt_doc.h"
#include "generated_print_document.h"
#include "page_window_services.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

constexpr CommandCode kCtrlEnd = MakeCommandCode('4', '1');

class Files {
public:
    Files() : m_folder("zolt-ctrlend") {}
    // The document file of mb MB (this system's own document, or with extended a text from elsewhere: GBK
    // characters of every lead byte, hard lines ended CR LF), written the first time it is asked for.
    const std::string& Of(long mb, bool extended) {
        std::string& path = m_paths[{mb, extended}];
        if (path.empty()) {
            path = m_folder.Path(std::to_string(mb) + (extended ? "mb-extended.txt" : "mb.txt"));
            realistic::WriteDocumentFile(
                path, static_cast<std::size_t>(mb) << 20,
                extended ? realistic::Characters::Extended : realistic::Characters::Gb2312,
                static_cast<std::uint64_t>(mb) + (extended ? 1 : 0));
        }
        return path;
    }

private:
    BenchFolder m_folder;
    std::map<std::pair<long, bool>, std::string> m_paths;
};

// Made once for the whole run and destroyed at its end, which removes the files (up to a gigabyte).
Files& TheFiles() {
    static Files files;
    return files;
}

// The document opened from its file with a page window on it, its first screen painted.
class OpenedWindow {
public:
    OpenedWindow(long mb, bool formatter, bool extended) : m_services(formatter) {
        theSystemSettings().m_nScrollUnit = 20;
        m_services.Enter();
        if (!doc.OnOpenDocument(TheFiles().Of(mb, extended))) {
            std::abort();
        }
        if (!m_services.Formatter()) {
            doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
        }
        view = std::make_unique<CMainView>(doc);
        view->Create(nullptr, {0, 0, 800, 600}, 1);
        m_services.Made(*view);
        view->OnInitialUpdate();
        Paint();
    }
    void Paint() { m_services.Paint(*view); }

    CZOLTDoc doc;
    std::unique_ptr<CMainView> view;

private:
    PageWindowServices m_services;
};

struct Spent {
    double processor = 0.0;
    double wall = 0.0;
};

// The processor and wall seconds of one Ctrl+End on a freshly opened document of mb MB (opened and closed
// outside).
Spent TimedCtrlEnd(benchmark::State& state, long mb, bool formatter, bool extended) {
    state.PauseTiming();
    auto w = std::make_unique<OpenedWindow>(mb, formatter, extended);
    state.ResumeTiming();
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = ThreadSeconds();
    w->view->ExecuteCommandCode(kCtrlEnd);
    w->Paint();
    const Spent spent{ThreadSeconds() - start,
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()};
    state.PauseTiming();
    if (w->view->m_nCaretLine != w->doc.Lines().GetUpperBound()) {
        state.SkipWithError("the caret is not on the last line");
    }
    state.counters["pages"] = w->doc.PageCount();
    state.counters["combinations"] = w->doc.Layout().CombinationCount();
    w.reset();
    state.ResumeTiming();
    return spent;
}

// range(0) MB, range(1) the measurer, range(2) 1 for the text from elsewhere.
void BM_CtrlEndAfterOpen(benchmark::State& state) {
    Spent total;
    for (auto _ : state) {
        const Spent spent = TimedCtrlEnd(state, state.range(0), state.range(1) != 0, state.range(2) != 0);
        total.processor += spent.processor;
        total.wall += spent.wall;
    }
    state.counters["cpu_ms"] = 1e3 * total.processor / static_cast<double>(state.iterations());
    state.counters["wall_ms"] = 1e3 * total.wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CtrlEndAfterOpen)
    ->Args({100, 0, 0})
    ->Args({400, 0, 0})
    ->Args({100, 1, 0})
    ->Args({400, 1, 0})
    ->Args({100, 1, 1})
    ->Args({400, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Both sizes in turn, run by run: "per_mb_ratio" is the 400 MB run's processor time per MB over the 100 MB
// run's (goal: at most 1.1, linear in the size), "per_mb_ratio_wall" the same in wall time. range(0) the
// measurer, range(1) the kind of text, as above.
void BM_CtrlEndAfterOpenBothSizes(benchmark::State& state) {
    Spent small;
    Spent large;
    for (auto _ : state) {
        const Spent s = TimedCtrlEnd(state, 100, state.range(0) != 0, state.range(1) != 0);
        const Spent l = TimedCtrlEnd(state, 400, state.range(0) != 0, state.range(1) != 0);
        small.processor += s.processor;
        small.wall += s.wall;
        large.processor += l.processor;
        large.wall += l.wall;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms_100"] = 1e3 * small.processor / runs;
    state.counters["ms_400"] = 1e3 * large.processor / runs;
    state.counters["per_mb_ratio"] = small.processor > 0.0 ? large.processor / 4.0 / small.processor : 0.0;
    state.counters["wall_ms_100"] = 1e3 * small.wall / runs;
    state.counters["wall_ms_400"] = 1e3 * large.wall / runs;
    state.counters["per_mb_ratio_wall"] = small.wall > 0.0 ? large.wall / 4.0 / small.wall : 0.0;
}
BENCHMARK(BM_CtrlEndAfterOpenBothSizes)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
