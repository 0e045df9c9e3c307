// The page window's keystroke path in a generated document of 100 KB against one of 100 MB, laid out up to
// its middle: a one-character insertion (undo group, InsertBytes, RefreshLinesAndFollow) with the paint of
// what it invalidated; one screen painted in the middle; one Down; one PgDn; and a keystroke while the
// large document still paginates at idle. Each pair should stay within a ratio of 1.5.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "../tests/document/generated_document.h"
#include "../tests/document/scripted_line_measurer.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_windows.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

std::unique_ptr<LineMeasurer> MakeMeasurer() {
    return std::make_unique<ScriptedLineMeasurer>();
}

// Generated prose lines up to the size, a page break every 60 lines.
void FillDocument(CZOLTDoc& doc, std::size_t bytes) {
    generated::Random random(3105);
    std::size_t total = 0;
    int line = 0;
    doc.m_lines.RemoveAll();
    while (total < bytes) {
        std::string text;
        text.push_back(random.Next(5) == 0 ? '\x0A' : '\x0D');
        text += "{h 100}";
        generated::AppendText(text, random, 30 + random.Next(16));
        if (line % 60 == 59) {
            text += "{^}";
        }
        total += text.size() + 1;
        doc.m_lines.Add(std::move(text));
        ++line;
    }
    doc.m_lines.ResetChangeRange();
    doc.m_bLoading = 0;
    doc.SetLineMeasurerFactory(MakeMeasurer);
}

// A page window on a document of kb KB laid out to its middle, scrolled there with the caret on it.
struct Window {
    explicit Window(long kb) {
        theSystemSettings().m_nScrollUnit = 20;
        FillDocument(doc, static_cast<std::size_t>(kb) * 1024);
        middle = doc.m_lines.GetSize() / 2;
        doc.Paginate(middle);
        view = std::make_unique<CMainView>(doc);
        view->Create(nullptr, {0, 0, 800, 600}, 1);
        host = FakeWindowFactory::HostOf(*view);
        view->OnInitialUpdate();
        view->PlaceCaret(middle, 4);
        host->ProcessPaint();
        host->ClearDrawing();
    }
    FakeWindowFactory factory;
    CZOLTDoc doc;
    std::unique_ptr<CMainView> view;
    FakeWindowHost* host = nullptr;
    int middle = 0;
};

Window& WindowOf(long kb) {
    static std::map<long, std::unique_ptr<Window>> windows;
    std::unique_ptr<Window>& w = windows[kb];
    if (!w) {
        w = std::make_unique<Window>(kb);
    }
    return *w;
}

void TypeAndPaint(Window& w, int line, std::string_view bytes) {
    w.doc.BeginUndoGroup(line, 4);
    w.doc.InsertBytes(line, 4, bytes);
    w.doc.EndUndoGroup(line, 5);
    w.view->RefreshLinesAndFollow(line, 5);
    w.host->ProcessPaint();
}

void Untype(Window& w, int line) {
    w.doc.BeginUndoGroup(line, 5);
    w.doc.DeleteBytes(line, 4, 1);
    w.doc.EndUndoGroup(line, 4);
    w.view->RefreshLinesAndFollow(line, 4);
    w.host->ProcessPaint();
    w.host->ClearDrawing();
}

void BM_TypeCharacter(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    for (auto _ : state) {
        TypeAndPaint(w, w.middle, "a");
        state.PauseTiming();
        Untype(w, w.middle);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeCharacter)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void BM_PaintScreen(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    for (auto _ : state) {
        w.view->Invalidate(false);
        w.host->ProcessPaint();
        state.PauseTiming();
        w.host->ClearDrawing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintScreen)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void BM_Down(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    int direction = 1;
    for (auto _ : state) {
        w.view->MoveCaretLine(direction);
        w.view->UpdateCaret();
        direction = -direction;
    }
}
BENCHMARK(BM_Down)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    for (auto _ : state) {
        w.view->OnScroll(0xFFu | (SB_PAGEDOWN << 8), 0, true);
        w.host->ProcessPaint();
        state.PauseTiming();
        w.view->OnScroll(0xFFu | (SB_PAGEUP << 8), 0, true);
        w.host->ProcessPaint();
        w.host->ClearDrawing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageDown)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

// The large document lays out behind the middle at idle meanwhile: one background run per keystroke.
void BM_TypeWhilePaginating(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    for (auto _ : state) {
        TypeAndPaint(w, w.middle, "a");
        w.view->OnIdleUpdate();
        state.PauseTiming();
        Untype(w, w.middle);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeWhilePaginating)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
