// The text window on the real back buffer, with a document of 100 KB and one of 100 MB in one run: one-line
// scrolls, page scrolls, thumb jumps to the middle and full repaints with the whole text as a temporary block
// cost the same at both sizes, and so do keys through the key path with the repaint they cause (a letter, a
// hanzi, Enter, Dn and PgDn), and so do block commands in the middle of the text (a 3 x 20 rectangle copied
// and pasted, a 3-line block deleted, each taken back with Undo). A full repaint of 44 rows of 128 cells is
// compared with a baseline that draws the same rows with one ExtTextOut each.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/key_bindings.h"
#include "document/block_buffer.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_dialog_shot.h"
#include "platform/qt/qt_windows.h"
#include "platform/testing/recording_services.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

namespace {

// One line of about 70 bytes: text, hanzi and a table rule.
std::string MakeLine(std::size_t n) {
    static const std::string hanzi = Utf8ToGbk("文本窗口的字符屏幕");
    static const std::string rule = Utf8ToGbk("│");
    std::string line(1, '\x0A');
    line += "Line " + std::to_string(n) + " ";
    line += hanzi;
    line += rule;
    line += "abcdefghijklmnopqrstuvwxyz 0123456789";
    line += rule;
    return line;
}

// A text window of 44 rows and 128 columns on a document of about `bytes` bytes.
class Fixture {
public:
    explicit Fixture(std::size_t bytes) {
        EnsureQtWidgetApplication();
        m_factory = CreateQtWindowFactory();
        SetWindowFactory(m_factory.get());
        std::size_t total = 0;
        m_doc.RemoveAllLines();
        for (std::size_t n = 0; total < bytes; ++n) {
            std::string line = MakeLine(n);
            total += line.size() + 1;
            m_doc.AppendLine(std::move(line));
        }
        // Longer than the pane: both scroll bars show, as they do in a document with wide tables.
        m_doc.SetMaxLineLength(300);
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        m_splitter->Create(nullptr, {0, 0, 1200, 1000}, 0);
        View().OnPaint();
        // Size the splitter so that the pane holds 44 rows of at least 128 columns.
        const TextScreen& s = View().Screen();
        const int bar = m_factory->ScrollBarThickness();
        m_splitter->MoveWindow({0, 0, s.m_nLeftMargin + 130 * s.m_nCellWidth + bar,
                                s.m_nTopMargin + 44 * s.m_nCellHeight + bar});
        View().RepaintPanes(kRepaintRebuild);
    }
    ~Fixture() {
        m_splitter.reset();
        SetWindowFactory(nullptr);
    }
    CZOLTView& View() { return *dynamic_cast<CZOLTView*>(m_splitter->GetPane(0, 0)); }
    CZOLTDoc& Doc() { return m_doc; }
    int LineCount() const { return m_doc.Lines().GetSize(); }

private:
    FixedSystemMetrics m_metrics;
    std::unique_ptr<WindowFactory> m_factory;
    CZOLTDoc m_doc;
    TextWindowSettings m_settings;
    std::unique_ptr<CMySplitterWnd> m_splitter;
};

// The fixtures live until the process ends, past the process-wide stores their documents use.
Fixture& FixtureOf(std::size_t bytes) {
    static auto* fixtures = new std::map<std::size_t, std::unique_ptr<Fixture>>;
    std::unique_ptr<Fixture>& f = (*fixtures)[bytes];
    if (!f) {
        f = std::make_unique<Fixture>(bytes);
    }
    return *f;
}

constexpr std::size_t kSmall = 100 * 1024;
constexpr std::size_t kLarge = 100 * 1024 * 1024;

void ScrollOneLine(benchmark::State& state) {
    Fixture& f = FixtureOf(static_cast<std::size_t>(state.range(0)));
    f.Doc().SetBlock(BlockState{});
    bool down = true;
    for (auto _ : state) {
        f.View().OnVScroll(down ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
        down = !down;
    }
    state.counters["lines"] = f.LineCount();
}

void PageDown(benchmark::State& state) {
    Fixture& f = FixtureOf(static_cast<std::size_t>(state.range(0)));
    f.Doc().SetBlock(BlockState{});
    bool down = true;
    for (auto _ : state) {
        f.View().OnVScroll(down ? SB_PAGEDOWN : SB_PAGEUP, 0, nullptr);
        down = !down;
    }
}

void ThumbToTheMiddle(benchmark::State& state) {
    Fixture& f = FixtureOf(static_cast<std::size_t>(state.range(0)));
    f.Doc().SetBlock(BlockState{});
    const int middle = f.LineCount() / 2;
    bool there = false;
    for (auto _ : state) {
        f.View().OnVScroll(SB_THUMBTRACK, there ? 0 : middle, nullptr);
        there = !there;
    }
}

void FullRepaintWithTemporaryBlock(benchmark::State& state) {
    Fixture& f = FixtureOf(static_cast<std::size_t>(state.range(0)));
    BlockState block = f.Doc().Block();
    block.type = BLOCK_TEMP;
    block.startLine = 0;
    block.startColumn = 0;
    block.endColumn = 0;
    block.lineCount = f.LineCount() + 1;
    f.Doc().SetBlock(block);
    f.View().ScrollTo(-1, f.LineCount() / 2, false);
    for (auto _ : state) {
        f.View().RepaintPanes(kRepaintRebuild);
    }
    block = BlockState{};
}

void FullRepaint(benchmark::State& state) {
    Fixture& f = FixtureOf(kSmall);
    f.Doc().SetBlock(BlockState{});
    for (auto _ : state) {
        f.View().RepaintPanes(kRepaintRebuild);
    }
    state.counters["rows"] = f.View().Screen().m_nVisibleRows;
    state.counters["columns"] = f.View().Screen().m_nVisibleCols;
}

// The same rows drawn with one ExtTextOut each (the background filled once), in the same font and buffer.
void BaselineOneTextOutPerRow(benchmark::State& state) {
    Fixture& f = FixtureOf(kSmall);
    CZOLTView& view = f.View();
    const TextScreen& s = view.Screen();
    std::vector<std::string> rows;
    for (int r = 0; r < s.m_nVisibleRows; ++r) {
        std::string text(f.Doc().Lines().GetAt(s.m_nFirstLine + r).substr(1));
        text.resize(128, ' ');
        rows.push_back(std::move(text));
    }
    const std::vector<int> advances(128, s.m_nCellWidth);
    for (auto _ : state) {
        std::unique_ptr<DeviceContext> dc = view.GetDC();
        dc->SelectFont(s.m_hFont);
        dc->SetBkMode(BkMode::Transparent);
        dc->FillSolidRect(view.GetClientRect(), s.m_crWindowBack);
        for (int r = 0; r < s.m_nVisibleRows; ++r) {
            dc->ExtTextOut(s.m_nLeftMargin, s.m_nTopMargin + r * s.m_nCellHeight + s.m_nGap / 2, 0, nullptr,
                           rows[static_cast<std::size_t>(r)], advances);
        }
    }
}

// Key numbers of Down, Up, PgDn and PgUp (extended keys) bound as in the shipped definition file.
constexpr KeyNumber kDownKey = 0x15028;
constexpr KeyNumber kUpKey = 0x14826;
constexpr KeyNumber kPageDownKey = 0x15122;
constexpr KeyNumber kPageUpKey = 0x14921;

void BindCaretKeys() {
    static const bool bound = [] {
        const auto bind = [](KeyNumber key, char a, char b) {
            CodeSequenceBuilder builder;
            builder.AppendCommand(MakeCommandCode(a, b));
            theKeyBindings().Insert({key, 0, 0, 0}, theCodeSequences().AddCopy(builder.Bytes()));
        };
        bind(kDownKey, '1', '0');
        bind(kUpKey, '2', '0');
        bind(kPageDownKey, '6', '0');
        bind(kPageUpKey, '5', '0');
        return true;
    }();
    static_cast<void>(bound);
}

// The window at the middle of the document with the caret on a line's text.
CZOLTView& KeysAtTheMiddle(benchmark::State& state) {
    Fixture& f = FixtureOf(static_cast<std::size_t>(state.range(0)));
    f.Doc().SetBlock(BlockState{});
    BindCaretKeys();
    f.View().ScrollTo(0, f.LineCount() / 2, false);
    f.View().GotoTextPosition(8, f.LineCount() / 2 + 5);
    return f.View();
}

// Each iteration types the bytes and takes them back with Backspace.
void TypeAndDelete(benchmark::State& state, std::string_view bytes) {
    CZOLTView& view = KeysAtTheMiddle(state);
    const CommandCode backspace = MakeCommandCode('6', '5');
    for (auto _ : state) {
        for (const char b : bytes) {
            view.OnChar(static_cast<unsigned char>(b));
        }
        view.ExecuteCommandCode(backspace);
    }
}

void TypeLetter(benchmark::State& state) {
    TypeAndDelete(state, "a");
}

void TypeHanzi(benchmark::State& state) {
    TypeAndDelete(state, "\xB0\xA1");
}

void EnterKey(benchmark::State& state) {
    TypeAndDelete(state, "\r");
}

void KeyPair(benchmark::State& state, KeyNumber forward, KeyNumber back) {
    CZOLTView& view = KeysAtTheMiddle(state);
    bool ahead = true;
    for (auto _ : state) {
        view.OnKeyDown(ahead ? forward : back);
        ahead = !ahead;
    }
}

void DownKey(benchmark::State& state) {
    KeyPair(state, kDownKey, kUpKey);
}

void PageDownKey(benchmark::State& state) {
    KeyPair(state, kPageDownKey, kPageUpKey);
}

// The block commands through the executor in the middle of the document, each iteration taken back with
// Undo: Copy-To-Clip and Ins-Clip of a rectangle of 3 lines and 20 columns, and Kill-L-blk of 3 lines.
CZOLTView& BlockAtTheMiddle(benchmark::State& state, BlockState block) {
    Fixture& f = FixtureOf(static_cast<std::size_t>(state.range(0)));
    const int middle = f.LineCount() / 2;
    f.View().ScrollTo(0, middle - 5, false);
    block.startLine = middle;
    f.Doc().TakeBlockOwnership();
    f.Doc().SetBlock(block);
    f.View().GotoTextPosition(8, middle + 6);
    return f.View();
}

void CopyAndPasteRectangle(benchmark::State& state) {
    CZOLTView& view = BlockAtTheMiddle(state, BlockState{BLOCK_RECT, 24, 3, 0, 5});
    const CommandCode copy = MakeCommandCode('0', '7');
    const CommandCode paste = MakeCommandCode('2', '7');
    const CommandCode undo = MakeCommandCode('6', '6');
    for (auto _ : state) {
        view.ExecuteCommandCode(copy);
        view.ExecuteCommandCode(paste);
        view.ExecuteCommandCode(undo);
    }
    state.counters["rows"] = static_cast<double>(theBlockBuffer.size());
}

void KillThreeLines(benchmark::State& state) {
    CZOLTView& view = BlockAtTheMiddle(state, BlockState{BLOCK_LINE, 0, 3, 0, 0});
    CZOLTDoc& doc = view.Doc();
    const BlockState block = doc.Block();
    const CommandCode kill = MakeCommandCode('3', '9');
    const CommandCode undo = MakeCommandCode('6', '6');
    for (auto _ : state) {
        if (!(doc.Block() == block)) {
            doc.SetBlock(block);
            view.RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
        }
        view.ExecuteCommandCode(kill);
        view.ExecuteCommandCode(undo);
    }
    doc.SetBlock(BlockState{});
}

BENCHMARK(ScrollOneLine)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDown)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThumbToTheMiddle)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRepaintWithTemporaryBlock)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeLetter)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeHanzi)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnterKey)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(DownKey)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDownKey)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyAndPasteRectangle)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(KillThreeLines)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineOneTextOutPerRow)->Unit(benchmark::kMicrosecond);

}  // namespace
