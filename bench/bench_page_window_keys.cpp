// One key press in the page window through the whole path, from the key number to the paint of what it
// invalidated, in a generated document of 100 KB against one of 100 MB in the same run: the key number is
// looked up in the bindings of the shipped data/ZOLT98.PRO (or, unbound, types its bytes as the window host
// does), the bound codes run in the executor, the changed lines are laid out again and the page frame's
// windows paint into their Qt back buffers. The keys: a letter, a hanzi from the input method, Enter, Down
// and PgDn; the typed ones are taken back with Undo outside the timing. Each pair should stay within a
// ratio of 1.5 (compare the medians).
//
// The 100 MB document is the 100 KB one over and over, and both windows show the same lines at the same
// place, so that only the document's size differs: how much text a window shows and whether a header band
// is in view cost more than the rest of a press. Unless the command line says otherwise every run is
// repeated five times, the repetitions of all runs interleaved at random, so that the shared machine's
// changes of pace reach both sizes alike; the BothSizes rows time each key in both documents press by press
// in turn and give the ratio of the two means, the figure to read where the machine's pace changes often.
//
// The two page frames are made in main and destroyed there, before the process-wide stores their
// documents use.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/key_numbers.h"
#include "platform/qt/qt_dialog_shot.h"
#include "platform/qt/qt_windows.h"
#include "platform/testing/recording_services.h"
#include "shell/definition_errors.h"
#include "shell/definition_loader.h"
#include "textlib/settings_records.h"
#include "views/main_view_frame.h"
#include "generated_print_document.h"

namespace {

// Key numbers as the window host builds them (scan code with the extended bit, virtual key).
constexpr KeyNumber kLetterA = 0x1E41;
constexpr KeyNumber kEnterKey = 0x1C0D;
constexpr KeyNumber kDownKey = 0x15028;
constexpr KeyNumber kUpKey = 0x14826;
constexpr KeyNumber kPageDownKey = 0x15122;
constexpr KeyNumber kPageUpKey = 0x14921;

constexpr std::size_t kSmall = 100 * 1024;
// The 100 MB document is the 100 KB one this many times over.
constexpr int kLargeCopies = 1024;
// The caret's line on its page (about the middle of a page of the generated document).
constexpr int kLineOfPage = 30;

// A page frame of 800 x 600 on a generated document laid out to the caret, with the caret on a line in the
// middle.
class PageKeys {
public:
    // The generated document of 100 KB, copies times in a row. Both windows show the same text at the same
    // place: the caret stands in the middle copy on the line it has in the first one, and a copy's page
    // breaks (one every 300 lines) start the same pages in every copy. Its line is line kLineOfPage of the
    // page holding the copy's middle line, or the next prose line (typing into a table cell keeps the
    // line's length).
    explicit PageKeys(int copies) {
        benchdoc::FillDocument(m_doc, kSmall);
        const int lines = m_doc.Lines().GetSize();
        m_doc.ReserveLines(lines * copies);
        for (int copy = 1; copy < copies; ++copy) {
            for (int i = 0; i < lines; ++i) {
                m_doc.AppendLine(m_doc.Lines().GetAt(i));
            }
        }
        m_doc.ResetChangeRange();
        int first = 0;
        int last = 0;
        m_doc.GetPageLineRange(lines / 2, first, last);
        int line = first + kLineOfPage;
        while (static_cast<unsigned char>(m_doc.Lines().GetAt(line)[1]) == 0xA9) {
            ++line;
        }
        m_middle = copies / 2 * lines + line;
        m_doc.Paginate(m_middle);
        m_frame = std::make_unique<CMainViewFrame>(m_doc);
        m_frame->Create(nullptr, {0, 0, 800, 600}, 0);
        View().OnInitialUpdate();
        View().SetFocus();
        View().PlaceCaret(m_middle, 6);
        // A line without height passes the caret on to the next line.
        m_line = View().m_nCaretLine;
        m_scrollPos = View().GetScrollPos(ScrollBarOrientation::kVertical);
        Paint();
    }
    ~PageKeys() { m_frame.reset(); }
    PageKeys(const PageKeys&) = delete;
    PageKeys& operator=(const PageKeys&) = delete;

    CMainView& View() { return m_frame->View(); }
    // Whether the keys do what they are bound to: Down moves a line, a letter types (Undo takes it back).
    bool KeysWork() {
        Home();
        const std::string before(m_doc.Lines().GetAt(m_line));
        Press(kDownKey);
        const bool moved = View().m_nCaretLine > m_line;
        Press(kUpKey);
        Press(kLetterA, "a");
        const bool typed = m_doc.Lines().GetAt(m_line) != before;
        TakeBack();
        // An edit drops the line's trailing blanks; Undo gives back the rest.
        const bool back = m_doc.Lines().GetAt(m_line) == before.substr(0, before.find_last_not_of(' ') + 1);
        return moved && typed && back;
    }
    int LineCount() const { return m_doc.Lines().GetSize(); }
    // The window scrolled back to where it started and the caret back on its line, the window painted: a
    // run of PgDn leaves the window a page further on.
    void Home() {
        View().OnScroll(0xFF | (SB_THUMBPOSITION << 8), m_scrollPos, true);
        View().PlaceCaret(m_line, 6);
        Paint();
    }
    // A key as the window host hands it on: the key number first, the typed bytes when it was not taken.
    void Press(KeyNumber key, std::string_view utf8 = {}) {
        if (View().OnKeyDown(key)) {
            return;
        }
        for (const char byte : EncodeTypedText(utf8).bytes) {
            View().OnChar(static_cast<unsigned char>(byte));
        }
    }
    // Input-method text: its GBK bytes without a key number.
    void Commit(std::string_view utf8) {
        for (const char byte : EncodeTypedText(utf8).bytes) {
            View().OnChar(static_cast<unsigned char>(byte));
        }
    }
    // Undo of the last typing, the window painted: the line gets its bytes back exactly.
    void TakeBack() {
        View().ExecuteCommandCode(MakeCommandCode('6', '6'));
        Paint();
    }
    void Paint() {
        View().UpdateWindow();
        m_frame->Ruler(false).UpdateWindow();
        m_frame->Ruler(true).UpdateWindow();
        m_frame->Corner().UpdateWindow();
        m_frame->UpdateWindow();
    }

private:
    CZOLTDoc m_doc;
    std::unique_ptr<CMainViewFrame> m_frame;
    int m_middle = 0;
    int m_line = 0;
    int m_scrollPos = 0;
};

// A typing key and its take-back with Undo outside the timing.
void TypeAndTakeBack(benchmark::State& state, PageKeys& keys, const std::function<void()>& type) {
    keys.Home();
    for (auto _ : state) {
        type();
        keys.Paint();
        state.PauseTiming();
        keys.TakeBack();
        state.ResumeTiming();
    }
    state.counters["lines"] = keys.LineCount();
}

// Two keys that undo each other's move, one timed press per iteration.
void KeyPair(benchmark::State& state, PageKeys& keys, KeyNumber forward, KeyNumber back) {
    keys.Home();
    bool ahead = true;
    for (auto _ : state) {
        keys.Press(ahead ? forward : back);
        keys.Paint();
        ahead = !ahead;
    }
    state.counters["lines"] = keys.LineCount();
}

// A press timed in both documents: the press with its paint, then untimed what brings the document back.
struct TimedPress {
    std::function<void(PageKeys&)> press;
    std::function<void(PageKeys&)> back;
};

// The press in both documents in turn, the order swapped each time, so that both meet the shared machine
// at the same pace: the counters give each document's mean press (microseconds) and their ratio.
void BothSizes(benchmark::State& state, PageKeys& small, PageKeys& large, const TimedPress& timed) {
    using Clock = std::chrono::steady_clock;
    small.Home();
    large.Home();
    Clock::duration spent[2] = {};
    bool smallFirst = true;
    for (auto _ : state) {
        for (const int which : {smallFirst ? 0 : 1, smallFirst ? 1 : 0}) {
            PageKeys& keys = which == 0 ? small : large;
            const Clock::time_point start = Clock::now();
            timed.press(keys);
            spent[which] += Clock::now() - start;
            state.PauseTiming();
            timed.back(keys);
            state.ResumeTiming();
        }
        smallFirst = !smallFirst;
    }
    const auto micros = [&state](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["100KB_us"] = micros(spent[0]);
    state.counters["100MB_us"] = micros(spent[1]);
    state.counters["ratio"] = micros(spent[1]) / std::max(micros(spent[0]), 1e-9);
}

void LoadBindings(CMenuItemArray& items) {
    const std::string definition = std::string(ZOLT_SOURCE_DIR) + "/data/ZOLT98.PRO";
    DefinitionErrorFile errors(definition, std::filesystem::temp_directory_path().string(),
                               [](const std::string&) {});
    LoadMenuDefinition(definition, {items, theCodeSequences(), theKeyBindings()}, errors);
}

void Register(const std::string& name, PageKeys& keys,
              const std::function<void(benchmark::State&, PageKeys&)>& run) {
    benchmark::RegisterBenchmark(name.c_str(), [&keys, run](benchmark::State& state) { run(state, keys); })
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    // The defaults go first: a flag given on the command line follows them and wins.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {repetitions.data(), interleaving.data()});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    EnsureQtWidgetApplication();
    FixedSystemMetrics metrics;
    const std::unique_ptr<WindowFactory> factory = CreateQtWindowFactory();
    SetWindowFactory(factory.get());
    CSystemSettings& settings = theSystemSettings();
    settings.m_nScrollUnit = 20;
    settings.m_nZoomX = 1000;
    settings.m_nZoomY = 1000;
    settings.m_nFitMode = 0;
    CMenuItemArray items;
    LoadBindings(items);
    {
        PageKeys small(1);
        PageKeys large(kLargeCopies);
        const bool smallWorks = small.KeysWork();
        if (!large.KeysWork() || !smallWorks) {
            std::fprintf(stderr, "the keys of data/ZOLT98.PRO do not reach the page window\n");
            return 1;
        }
        for (auto [size, keys] : {std::pair<const char*, PageKeys*>{"100KB", &small}, {"100MB", &large}}) {
            const std::string suffix = std::string("/") + size;
            Register("Letter" + suffix, *keys, [](benchmark::State& s, PageKeys& k) {
                TypeAndTakeBack(s, k, [&k] { k.Press(kLetterA, "a"); });
            });
            Register("InputMethodHanzi" + suffix, *keys, [](benchmark::State& s, PageKeys& k) {
                TypeAndTakeBack(s, k, [&k] { k.Commit("\xE4\xB8\xAD"); });  // 中
            });
            Register("Enter" + suffix, *keys, [](benchmark::State& s, PageKeys& k) {
                TypeAndTakeBack(s, k, [&k] { k.Press(kEnterKey); });
            });
            Register("Down" + suffix, *keys,
                     [](benchmark::State& s, PageKeys& k) { KeyPair(s, k, kDownKey, kUpKey); });
            Register("PageDown" + suffix, *keys,
                     [](benchmark::State& s, PageKeys& k) { KeyPair(s, k, kPageDownKey, kPageUpKey); });
        }
        const auto typed = [](const std::function<void(PageKeys&)>& type) {
            return TimedPress{[type](PageKeys& k) {
                                  type(k);
                                  k.Paint();
                              },
                              [](PageKeys& k) { k.TakeBack(); }};
        };
        const auto moved = [](KeyNumber forward, KeyNumber back) {
            return TimedPress{[forward](PageKeys& k) {
                                  k.Press(forward);
                                  k.Paint();
                              },
                              [back](PageKeys& k) {
                                  k.Press(back);
                                  k.Paint();
                              }};
        };
        const std::pair<const char*, TimedPress> paired[] = {
            {"Letter", typed([](PageKeys& k) { k.Press(kLetterA, "a"); })},
            {"InputMethodHanzi", typed([](PageKeys& k) { k.Commit("\xE4\xB8\xAD"); })},
            {"Enter", typed([](PageKeys& k) { k.Press(kEnterKey); })},
            {"Down", moved(kDownKey, kUpKey)},
            {"PageDown", moved(kPageDownKey, kPageUpKey)},
        };
        for (const auto& [name, timed] : paired) {
            benchmark::RegisterBenchmark((std::string(name) + "/BothSizes").c_str(),
                                         [&small, &large, timed = timed](benchmark::State& state) {
                                             BothSizes(state, small, large, timed);
                                         })
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RunSpecifiedBenchmarks();
    }
    theKeyBindings().RemoveAll();
    SetWindowFactory(nullptr);
    benchmark::Shutdown();
    return 0;
}
