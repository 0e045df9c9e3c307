// The page window's mouse in a generated document of 100 KB against one of 100 MB, scrolled to its middle: a
// click that places the caret (press and release through the mouse-down dispatch) and one move step of an
// Alt-drag rectangle (the corner follows the mouse and only the difference is inverted). Each pair should
// stay within a ratio of 1.5.

#include <benchmark/benchmark.h>

#include "page_window_fixture.h"

namespace {

using pagebench::Window;
using pagebench::WindowOf;

// A point on the caret's line, half way across the window.
Point CaretPoint(Window& w) {
    Rect caret;
    w.view->GetCaretViewRect(caret);
    return {w.view->GetClientRect().Width() / 3, caret.top + 2};
}

void BM_ClickPlacesCaret(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    const Point p = CaretPoint(w);
    const Point other{p.x + 40, p.y};
    bool flip = false;
    for (auto _ : state) {
        const Point at = flip ? other : p;
        flip = !flip;
        w.view->OnLButtonDown(MK_LBUTTON, at);
        w.view->OnLButtonUp(0, at);
        state.PauseTiming();
        w.host->ProcessPaint();
        w.host->ClearDrawing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClickPlacesCaret)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void BM_AltDragStep(benchmark::State& state) {
    Window& w = WindowOf(state.range(0));
    const Point p = CaretPoint(w);
    w.view->OnLButtonDown(MK_LBUTTON | MK_ALT, p);
    bool flip = false;
    for (auto _ : state) {
        w.view->OnMouseMove(MK_LBUTTON | MK_ALT,
                            flip ? Point{p.x + 200, p.y + 120} : Point{p.x + 160, p.y + 90});
        flip = !flip;
        state.PauseTiming();
        w.host->ClearDrawing();
        state.ResumeTiming();
    }
    w.view->OnKeyDown(0x1B);
}
BENCHMARK(BM_AltDragStep)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
