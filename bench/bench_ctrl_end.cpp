// Ctrl+End right after a text is opened: realistic GBK documents of 100 MB and 400 MB (bench/realistic_gbk_text.h,
// this system's own documents) opened from their files, a page window made on each as the program makes it
// (its first screen laid out and painted), then the jump to the document's end with the paint of the screen
// there, which lays the whole document out. Goal: linear in the size (the BothSizes row gives the 400 MB
// run's time per MB over the 100 MB run's as "per_mb_ratio", at most 1.1) and at most 1 s at 100 MB.
//
// range(1) picks what lays the lines out: 0 the scripted measurer on a recording window (the layout's and the
// window's own cost), 1 what the program does: the line formatter on the Qt measuring device, painting into a
// real window's back buffer. The files are generated once into a private temporary folder (warm in the file
// cache) and removed at exit; the opening and the window are outside the timing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/document/scripted_line_measurer.h"
#include "bench/generated_text_file.h"
#include "bench/realistic_gbk_text.h"
#include "bench/thread_seconds.h"
#include "controls/command_table.h"
#include "document/zolt_doc.h"
#include "generated_print_document.h"
#include "platform/qt/qt_dialog_shot.h"
#include "platform/qt/qt_windows.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/recording_services.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

constexpr CommandCode kCtrlEnd = MakeCommandCode('4', '1');

class Files {
public:
    Files() : m_folder("zolt-ctrlend") {}
    // The document file of mb MB, written the first time it is asked for.
    const std::string& Of(long mb) {
        std::string& path = mb == 100 ? m_small : m_large;
        if (path.empty()) {
            path = m_folder.Path(std::to_string(mb) + "mb.txt");
            realistic::WriteDocumentFile(path, static_cast<std::size_t>(mb) << 20, realistic::Characters::Gb2312,
                                         mb == 100 ? 11 : 12);
        }
        return path;
    }

private:
    BenchFolder m_folder;
    std::string m_small;
    std::string m_large;
};

Files& TheFiles() {
    static auto* files = new Files;
    return *files;
}

// The document opened from its file with a page window on it, its first screen painted.
class OpenedWindow {
public:
    OpenedWindow(long mb, bool formatter) : m_formatter(formatter) {
        theSystemSettings().m_nScrollUnit = 20;
        if (m_formatter) {
            EnsureQtWidgetApplication();
            SetGraphics(&benchdoc::QtGraphics());
            m_qtFactory = CreateQtWindowFactory();
            SetWindowFactory(m_qtFactory.get());
        } else {
            SetGraphics(nullptr);
            m_fakeFactory = std::make_unique<FakeWindowFactory>();
        }
        if (!doc.OnOpenDocument(TheFiles().Of(mb))) {
            std::abort();
        }
        if (!m_formatter) {
            doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
        }
        view = std::make_unique<CMainView>(doc);
        view->Create(nullptr, {0, 0, 800, 600}, 1);
        if (!m_formatter) {
            m_host = FakeWindowFactory::HostOf(*view);
        }
        view->OnInitialUpdate();
        Paint();
    }
    void Paint() {
        if (m_host != nullptr) {
            m_host->ProcessPaint();
            m_host->ClearDrawing();
        } else {
            view->UpdateWindow();
        }
    }

    CZOLTDoc doc;
    std::unique_ptr<CMainView> view;

private:
    bool m_formatter;
    FixedSystemMetrics m_metrics;
    std::unique_ptr<FakeWindowFactory> m_fakeFactory;
    std::unique_ptr<WindowFactory> m_qtFactory;
    FakeWindowHost* m_host = nullptr;
};

// The processor seconds of one Ctrl+End on a freshly opened document of mb MB (opened and closed outside).
double TimedCtrlEnd(benchmark::State& state, long mb, bool formatter) {
    state.PauseTiming();
    auto w = std::make_unique<OpenedWindow>(mb, formatter);
    state.ResumeTiming();
    const double start = ThreadSeconds();
    w->view->ExecuteCommandCode(kCtrlEnd);
    w->Paint();
    const double spent = ThreadSeconds() - start;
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

// range(0) MB, range(1) the measurer.
void BM_CtrlEndAfterOpen(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += TimedCtrlEnd(state, state.range(0), state.range(1) != 0);
    }
    state.counters["cpu_ms"] = 1e3 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CtrlEndAfterOpen)
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({100, 1})
    ->Args({400, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Both sizes in turn, run by run: "per_mb_ratio" is the 400 MB run's processor time per MB over the 100 MB
// run's (goal: at most 1.1, linear in the size).
void BM_CtrlEndAfterOpenBothSizes(benchmark::State& state) {
    double small = 0.0;
    double large = 0.0;
    for (auto _ : state) {
        small += TimedCtrlEnd(state, 100, state.range(0) != 0);
        large += TimedCtrlEnd(state, 400, state.range(0) != 0);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms_100"] = 1e3 * small / runs;
    state.counters["ms_400"] = 1e3 * large / runs;
    state.counters["per_mb_ratio"] = small > 0.0 ? large / 4.0 / small : 0.0;
}
BENCHMARK(BM_CtrlEndAfterOpenBothSizes)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
