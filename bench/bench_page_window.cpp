// The page window's keystroke path in a generated document of 100 KB against one of 100 MB, laid out up to
// its middle: a one-character insertion (undo group, InsertBytes, RefreshLinesAndFollow) with the paint of
// what it invalidated; one screen painted in the middle; one Down; one PgDn; and a keystroke while the
// large document still paginates at idle. Each pair should stay within a ratio of 1.5.

#include <benchmark/benchmark.h>

#include <string>

#include "page_window_fixture.h"

namespace {

using pagebench::Window;
using pagebench::WindowOf;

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
