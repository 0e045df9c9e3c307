// The page window's keystroke path in a generated document of 100 KB against one of 100 MB, laid out up to
// its middle: a one-character insertion (undo group, InsertBytes, RefreshLinesAndFollow) with the paint of
// what it invalidated; one screen painted in the middle; one Down; one PgDn; and a keystroke while the
// large document still paginates at idle. Each pair should stay within a ratio of 1.5. The large document
// repeats the small one, and the window stands on the same text in both, so that the screens compared show
// the same lines.
//
// range(1) picks what lays the lines out and where they are painted: 0 the scripted measurer on a recording
// window (the window's own cost), 1 what the program does: the line formatter on the Qt measuring device,
// painting into a real window's back buffer.
//
// Ctrl+End (the jump to the document's end) in the 100 MB document from line 301 (laid out to there, as after
// a run of PgDn) and from line 1, in one run: both should cost alike (at most 1.5x).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "generated_print_document.h"
#include "page_window_services.h"
#include "textlib/char_class.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

using benchdoc::Measurer;

constexpr std::size_t kPatternBytes = 100 * 1024;

// A page window on a document of kb KB laid out to its middle, scrolled there with the caret on it.
class Window {
public:
    // With a caret line, laid out to that line with the caret at its start instead.
    Window(long kb, Measurer measurer, int caretLine = -1) : m_services(measurer == Measurer::Formatter) {
        theSystemSettings().m_nScrollUnit = 20;
        benchdoc::FillDocument(doc, kPatternBytes, measurer);
        const int patternLines = doc.Lines().GetSize();
        const int patternMiddle = MiddleTextLine();
        const auto bytes = static_cast<std::size_t>(kb) * 1024;
        std::size_t total = 0;
        for (int i = 0; i < patternLines; ++i) {
            total += doc.Lines().GetAt(i).size() + 1;
        }
        int copies = 1;
        while (total < bytes) {
            for (int i = 0; i < patternLines && total < bytes; ++i) {
                std::string line(doc.Lines().GetAt(i));
                total += line.size() + 1;
                doc.AppendLine(std::move(line));
            }
            ++copies;
        }
        doc.ResetChangeRange();
        middle = caretLine >= 0 ? caretLine : copies / 2 * patternLines + patternMiddle;
        column = caretLine >= 0 ? 0 : CharStartFrom(middle, 4);
        doc.Paginate(middle);
        view = std::make_unique<CMainView>(doc);
        view->Create(nullptr, {0, 0, 800, 600}, 1);
        m_services.Made(*view);
        view->OnInitialUpdate();
        view->PlaceCaret(middle, column);
        Paint();
    }
    // The process-wide services the window works with while it is measured.
    void Enter() const { m_services.Enter(); }
    // Paints what is invalid, as the event loop would.
    void Paint() { m_services.Paint(*view); }

    CZOLTDoc doc;
    std::unique_ptr<CMainView> view;
    int middle = 0;
    int column = 0;

private:
    // A line inside a paragraph near the middle (soft line ends before and after it, running text): typing
    // there keeps the line's layout, as it does in most of a text. A paragraph's first line carries its width
    // to the lines after it, so an edit there is laid out again from its page's start.
    int MiddleTextLine() const {
        const auto soft = [&](int line) {
            return static_cast<unsigned char>(doc.Lines().GetAt(line)[0]) == LINE_SOFT;
        };
        int line = doc.Lines().GetSize() / 2;
        while (line + 1 < doc.Lines().GetSize() &&
               (doc.Lines().GetAt(line).size() < 20 || !soft(line) || !soft(line - 1))) {
            ++line;
        }
        return line;
    }
    // The first character start at or after the byte column.
    int CharStartFrom(int line, int from) const {
        const std::string_view text = doc.Lines().GetAt(line).substr(1);
        int at = 0;
        while (at < from && at < static_cast<int>(text.size())) {
            at += IsLeadByte(static_cast<unsigned char>(text[static_cast<std::size_t>(at)])) ? 2 : 1;
        }
        return at;
    }

    PageWindowServices m_services;
};

// The windows live until the process ends, past the process-wide stores their documents use.
Window& WindowOf(const benchmark::State& state) {
    static auto* windows = new std::map<std::pair<long, long>, std::unique_ptr<Window>>;
    std::unique_ptr<Window>& w = (*windows)[{state.range(0), state.range(1)}];
    if (!w) {
        w = std::make_unique<Window>(state.range(0),
                                     state.range(1) == 0 ? Measurer::Scripted : Measurer::Formatter);
    }
    w->Enter();
    return *w;
}

void TypeAndPaint(Window& w, std::string_view bytes) {
    w.doc.BeginUndoGroup(w.middle, w.column);
    w.doc.InsertBytes(w.middle, w.column, bytes);
    w.doc.EndUndoGroup(w.middle, w.column + 1);
    w.view->RefreshLinesAndFollow(w.middle, w.column + 1);
    w.Paint();
}

void Untype(Window& w) {
    w.doc.BeginUndoGroup(w.middle, w.column + 1);
    w.doc.DeleteBytes(w.middle, w.column, 1);
    w.doc.EndUndoGroup(w.middle, w.column);
    w.view->RefreshLinesAndFollow(w.middle, w.column);
    w.Paint();
}

void Finish(benchmark::State& state, Window& w) {
    state.counters["lines"] = w.doc.Lines().GetSize();
    state.counters["in_place"] = w.view->m_nInPlaceLines;
}

void BM_TypeCharacter(benchmark::State& state) {
    Window& w = WindowOf(state);
    for (auto _ : state) {
        TypeAndPaint(w, "a");
        state.PauseTiming();
        Untype(w);
        state.ResumeTiming();
    }
    Finish(state, w);
}

void BM_PaintScreen(benchmark::State& state) {
    Window& w = WindowOf(state);
    for (auto _ : state) {
        w.view->Invalidate(false);
        w.Paint();
    }
    Finish(state, w);
}

void BM_Down(benchmark::State& state) {
    Window& w = WindowOf(state);
    int direction = 1;
    for (auto _ : state) {
        w.view->MoveCaretLine(direction);
        w.view->UpdateCaret();
        direction = -direction;
    }
    Finish(state, w);
}

void BM_PageDown(benchmark::State& state) {
    Window& w = WindowOf(state);
    for (auto _ : state) {
        w.view->OnScroll(0xFFu | (SB_PAGEDOWN << 8), 0, true);
        w.Paint();
        state.PauseTiming();
        w.view->OnScroll(0xFFu | (SB_PAGEUP << 8), 0, true);
        w.Paint();
        state.ResumeTiming();
    }
    Finish(state, w);
}

// The large document lays out behind the middle at idle between the keystrokes, one background run after
// each: the keystroke never waits on the pagination still to come.
void BM_TypeWhilePaginating(benchmark::State& state) {
    Window& w = WindowOf(state);
    for (auto _ : state) {
        TypeAndPaint(w, "a");
        state.PauseTiming();
        w.view->OnIdleUpdate();
        Untype(w);
        state.ResumeTiming();
    }
    state.counters["laid_out"] = w.doc.Layout().Size();
    Finish(state, w);
}

// Ctrl+End in the 100 MB document from the line range(0) (0-based) with the lines laid out to it; range(1)
// picks the measurer as above. A fresh window each time: the jump lays the document out.
void BM_CtrlEndFrom(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Window>(100L * 1024, state.range(1) == 0 ? Measurer::Scripted : Measurer::Formatter,
                                          static_cast<int>(state.range(0)));
        w->Enter();
        state.ResumeTiming();
        w->view->ExecuteCommandCode(MakeCommandCode('4', '1'));
        w->Paint();
        state.PauseTiming();
        state.counters["caret_line"] = w->view->m_nCaretLine;
        state.counters["lines"] = w->doc.Lines().GetSize();
        w.reset();
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const long measurer : {0, 1}) {
        for (const long kb : {100L, 100L * 1024}) {
            b->Args({kb, measurer});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_TypeCharacter)->Apply(Sizes);
BENCHMARK(BM_PaintScreen)->Apply(Sizes);
BENCHMARK(BM_Down)->Apply(Sizes);
BENCHMARK(BM_PageDown)->Apply(Sizes);
BENCHMARK(BM_TypeWhilePaginating)->Apply(Sizes);
BENCHMARK(BM_CtrlEndFrom)
    ->Args({300, 0})
    ->Args({0, 0})
    ->Args({300, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
