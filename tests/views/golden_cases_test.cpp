// Golden cases of the editing windows: each folder of data/golden/text_window and data/golden/page_window
// holds a document (document.txt, one line per line, \xNN escapes), a script of keys, typed bytes, mouse events
// and command codes (script.txt), and the expected lines, window, caret, block and status text (expected.txt).
// The text-window cases drive the text window in its splitter; the page-window cases drive a page window on
// the scripted measurer (single bytes 40 units of 1/600 inch wide, lines 100 high, a body of 2100 x 3000
// 0.1 mm), and its dump also shows the caret's character index and page, the document's modes and what the
// window asked of the main frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/code_sequence.h"
#include "document/search_state.h"
#include "platform/testing/in_memory_clipboard.h"
#include "tests/document/scripted_line_measurer.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/golden_text.h"
#include "tests/views/text_window_fixture.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

using goldentext::ReadLines;
using goldentext::Unescape;

const std::filesystem::path kGoldenFolder = std::filesystem::path(ZOLT_SOURCE_DIR) / "data/golden";
// These names are also the prefixes of the case names: PageCase looks for "page_window/" to choose
// the window, so a folder renamed here must be renamed there.
constexpr const char* kWindowFolders[] = {"text_window", "page_window"};

// Writes bytes outside printable ASCII, quotes and backslashes as \xNN: a quote becomes \x22 and
// the byte 0xB0 becomes \xB0. Since the backslash itself is written as \x5C, Unescape gives back
// exactly the bytes that went in.
std::string Escape(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Without the cast a byte above 0x7F could be negative as a char, and %X would print it as
        // FFFFFFB0, cut off by the small buffer.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits at white space only; quotes do not hold words together. A quoted text on a "code" line
// therefore has to write a space as \x20.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The rest of the line after the first word.
std::string Rest(const std::string& line) {
    // Only the first space is dropped, so further spaces belong to the text: "chars" followed by
    // two spaces and an a gives a space and an a. A line of one word gives an empty text.
    const std::size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

// Runs one case folder, named by the test parameter. m_page is set only for page-window cases, and
// the other methods look at it to decide which window receives the input and what the dump prints.
class GoldenCase : public TextWindowFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // The quick symbols are process-wide and the "symbol" verb changes them, so each case starts
    // from a reset table.
    GoldenCase() { theSystemSettings().ResetQuickSymbols(); }
    // The page window goes first, while the clipboard and the base fixture's document it was built
    // on still exist.
    ~GoldenCase() override {
        m_page.reset();
        m_clipboard.reset();
    }
    bool PageCase() const { return GetParam().rfind("page_window/", 0) == 0; }
    void OpenPage();
    // The window the keys, typed bytes and codes go to.
    Window& Target() { return m_page ? static_cast<Window&>(*m_page) : *View(); }
    void Replay(const std::vector<std::string>& script);
    std::string Dump() const;
    void RunSequence(const CodeSequenceBuilder& builder) {
        const CodeSequence sequence(builder.Bytes());
        if (m_page) {
            m_page->RunKeySequence(sequence);
        } else {
            View()->RunKeySequence(sequence);
        }
    }

    PageWindowSettingsScope m_settingsScope;
    std::unique_ptr<InMemoryClipboard> m_clipboard;
    std::unique_ptr<CMainView> m_page;
};

// Builds the page window over the text that SetText has already put into the document. The page
// settings and the measurer come before the first pagination, which depends on both, and the
// window is created on a finished layout.
void GoldenCase::OpenPage() {
    // The page window pastes what its document put on the clipboard, as the program's does.
    m_clipboard = std::make_unique<InMemoryClipboard>();
    m_doc.SetLoading(0);
    PageSettings page = m_doc.GetPageSettings();
    page.width = 2100;
    page.height = 3000;
    page.margins = {0, 0, 0, 0};
    m_doc.SetPageSettings(page);
    m_doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
    m_doc.Paginate(INT_MAX);
    m_page = std::make_unique<CMainView>(m_doc);
    ASSERT_TRUE(m_page->Create(nullptr, {0, 0, 600, 400}, 1));
    m_factory.SetFocus(m_page.get());
    m_page->OnInitialUpdate();
    // Laid out to the end once more after the initial update, so that the caret move starts from a
    // complete layout.
    m_doc.Paginate(INT_MAX);
    m_page->MoveCaretToFileTop();
}

// Carries out one verb per line, in order, on the open window. Blank lines and lines that begin
// with '#' are skipped, and an unknown verb ends the replay with a failure, so a misspelt script
// line cannot pass unnoticed.
void GoldenCase::Replay(const std::vector<std::string>& script) {
    for (const std::string& line : script) {
        const std::vector<std::string> w = Words(line);
        if (w.empty() || w[0][0] == '#') {
            continue;
        }
        const std::string& verb = w[0];
        // Base 0 accepts 0x4277 as well as decimal numbers, but a leading zero means octal: 010 is
        // 8. A missing word makes at() throw instead of reading past the end.
        auto number = [&](std::size_t i) { return static_cast<int>(std::stol(w.at(i), nullptr, 0)); };
        // The modifiers start at the fourth word, after the verb and the point: "down 20 5 shift"
        // gives MK_LBUTTON | MK_SHIFT. Words it does not know add no key.
        auto mouseKeys = [&] {
            unsigned keys = MK_LBUTTON;
            for (std::size_t i = 3; i < w.size(); ++i) {
                keys |= w[i] == "shift" ? MK_SHIFT : w[i] == "ctrl" ? MK_CONTROL : w[i] == "alt" ? MK_ALT : 0;
            }
            return keys;
        };
        const bool mouse = verb == "down" || verb == "move" || verb == "up" || verb == "dblclk";
        // The mouse verbs below go straight to View(), the text window, which a page-window case
        // never opens.
        if (m_page && mouse) {
            FAIL() << "the page window's cases have no mouse events: " << line;
        }
        if (verb == "code" || verb == "sequence") {
            // Each word a code, or a text to type between quotes.
            CodeSequenceBuilder builder;
            // The words of the line are gathered into one sequence and run together. For a quoted
            // word the first and last characters are cut off, so "ab" in quotes types ab.
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i].front() == '"') {
                    builder.AppendText(Unescape(w[i].substr(1, w[i].size() - 2)), '\0');
                } else {
                    builder.AppendCommand(ParseCommandCode(w[i]));
                }
            }
            RunSequence(builder);
        } else if (verb == "symbol") {
            // A script can set only the first entry of the table.
            theSystemSettings().m_QuickSymbols[0] = {
                static_cast<std::uint16_t>(number(1)),
                {static_cast<std::uint8_t>(number(2)), static_cast<std::uint8_t>(number(3))}};
        } else if (verb == "search") {
            // The last search as the find dialog leaves it: the pattern, down, with wrap.
            theSearchState() = SearchState{};
            theSearchState().pattern = Unescape(Rest(line));
            theSearchState().ignoreCase = 0;
            theSearchState().wrap = 1;
        } else if (verb == "string") {
            // Takes the rest of the line as it stands, spaces included, and runs it as one key
            // sequence. The "chars" verb below sends the same kind of text byte by byte through
            // OnChar instead.
            CodeSequenceBuilder builder;
            builder.AppendText(Unescape(Rest(line)), '\0');
            RunSequence(builder);
        } else if (verb == "key") {
            Target().OnKeyDown(static_cast<KeyNumber>(number(1)));
        } else if (verb == "keyup") {
            Target().OnKeyUp(static_cast<KeyNumber>(number(1)));
        } else if (verb == "char") {
            Target().OnChar(static_cast<unsigned char>(number(1)));
        } else if (verb == "chars") {
            for (const char c : Unescape(Rest(line))) {
                // A double-byte character arrives as two calls. The cast keeps bytes above 0x7F in
                // the range 128 to 255 instead of passing negative values.
                Target().OnChar(static_cast<unsigned char>(c));
            }
        } else if (verb == "down") {
            View()->OnLButtonDown(mouseKeys(), {number(1), number(2)});
        } else if (verb == "move") {
            // A move always has the left button held, so it is a drag; the release below passes no
            // keys, since the button is already up.
            View()->OnMouseMove(MK_LBUTTON, {number(1), number(2)});
        } else if (verb == "up") {
            View()->OnLButtonUp(0, {number(1), number(2)});
        } else if (verb == "dblclk") {
            View()->OnLButtonDblClk(MK_LBUTTON, {number(1), number(2)});
        } else if (verb == "timer") {
            // Moves the manual clock forward, so a case with timers does not really wait.
            m_loop.AdvanceTime(std::chrono::milliseconds(number(1)));
        } else if (verb == "caret") {
            if (m_page) {
                // The script gives line, then column. The text window's call takes them the other
                // way round: "caret 3 10" becomes PlaceCaret(3, 10) or GotoTextPosition(10, 3).
                m_page->PlaceCaret(number(1), number(2));
            } else {
                View()->GotoTextPosition(number(2), number(1));
            }
        } else if (verb == "block") {
            // A block as another window (or a command of this one) leaves it.
            m_doc.TakeBlockOwnership();
            // The script names type, start line, start column, line count and end column, the
            // order in which Dump prints a block. BlockState stores end column, line count, start
            // line and start column after the type, hence the shuffled indices.
            m_doc.SetBlock({static_cast<std::int8_t>(number(1)), number(5), number(4), number(2), number(3)});
            if (m_page) {
                m_page->RedrawBlockLines();
            } else {
                View()->RepaintPanes(kRepaintRebuild);
            }
        } else if (verb == "drag") {
            // The page window's Alt-drag rectangle: left top right bottom in stacked body coordinates (0.1 mm).
            ASSERT_TRUE(m_page) << line;
            // Set directly, because a page-window script cannot send the mouse events of a drag.
            m_page->m_rcDrag = {number(1), number(2), number(3), number(4)};
        } else if (verb == "set") {
            const std::string& what = w.at(1);
            const int value = number(2);
            if (what == "insert") {
                m_doc.SetInsertMode(value);
            } else if (what == "codes") {
                m_doc.SetShowCodes(value);
            } else if (what == "rule") {
                m_doc.SetRuleStyle(static_cast<std::uint8_t>(value));
            } else if (what == "typeset") {
                m_doc.SetTypesetMode(static_cast<std::uint8_t>(value));
            } else if (what == "left") {
                m_doc.SetLeftBound(value);
            } else if (what == "right") {
                m_doc.SetRightBound(value);
            } else if (what == "protect") {
                // The two settings after this one exist only in the page window; in a text-window
                // case they fall through to the unknown-setting failure.
                m_doc.SetRuleProtect(value);
            } else if (what == "lineselect" && m_page) {
                // The temporary block came from a mouse selection begun with Shift.
                m_page->m_bLineSelect = value;
            } else if (what == "char" && m_page) {
                // The caret's character index, as a caret far right on a long line has it.
                m_page->m_nCaretChar = value;
            } else {
                FAIL() << "unknown setting " << what;
            }
            // The setters went to the document, past the window, so the text window is rebuilt to
            // show the new state.
            if (!m_page) {
                View()->RepaintPanes(kRepaintRebuild);
            }
        } else {
            FAIL() << "unknown script line: " << line;
        }
    }
}

// Prints the state in the exact form kept in expected.txt, every line closed by a newline. Any
// change of wording or order here makes the recorded cases differ.
std::string GoldenCase::Dump() const {
    std::ostringstream out;
    for (int i = 0; i <= m_doc.Lines().GetUpperBound(); ++i) {
        const std::string_view whole = m_doc.Lines().GetAt(i);
        // The first byte of a stored line is not text: its low four bits tell the kind of line,
        // and the text starts at the second byte.
        const char* kind = !whole.empty() && (whole[0] & 0x0F) == LINE_SOFT ? "soft" : "hard";
        out << "line " << i << " " << kind << " \"" << Escape(whole.substr(1)) << "\"\n";
    }
    if (m_page) {
        out << "window " << m_page->GetScrollPos(ScrollBarOrientation::kHorizontal) << " "
            << m_page->GetScrollPos(ScrollBarOrientation::kVertical) << "\n";
        out << "caret " << m_page->m_nCaretLine << " " << m_page->m_nCaretColumn << "\n";
        out << "caret-index " << m_page->m_nCaretChar << " page " << m_page->m_nCaretPage << "\n";
    } else {
        const CZOLTView* view = View();
        out << "window " << view->Screen().m_nFirstLine << " " << view->Screen().m_nFirstColumn << "\n";
        out << "caret " << view->CaretLine() << " " << view->GetCaretByteColumn() << "\n";
    }
    const BlockState& b = m_doc.Block();
    if (b.HasBlock()) {
        // The type is a one-byte integer, which a stream would print as a character; the
        // conversion to int prints its number.
        out << "block " << int{b.type} << " " << b.startLine << " " << b.startColumn << " " << b.lineCount
            << " " << b.endColumn << "\n";
    } else {
        out << "block none\n";
    }
    // The tab stops only when they differ from a new document's (every tenth column).
    bool defaultStops = true;
    for (std::size_t i = 0; i < m_doc.TabStops().size(); ++i) {
        // Stop i is expected at i * 10: 0, 10, 20 and so on. One differing stop makes the whole
        // list appear.
        defaultStops = defaultStops && m_doc.TabStops()[i] == static_cast<std::int16_t>(i * 10);
    }
    if (!defaultStops) {
        out << "tabs";
        for (const std::int16_t stop : m_doc.TabStops()) {
            out << " " << stop;
        }
        out << "\n";
    }
    if (m_doc.TypesetMode() != 0) {
        out << "bounds " << m_doc.LeftBound() << " " << m_doc.RightBound() << "\n";
    }
    if (m_page) {
        out << "modes insert " << m_doc.InsertMode() << " protect " << m_doc.RuleProtect() << " widen "
            << m_doc.AutoWidenTable() << " codes " << m_doc.ShowCodes() << " tool " << m_doc.TableTool()
            << "\n";
        for (const CommandCode code : m_app.frameCodes) {
            // A command code holds its first character in the low byte: 0x4336 prints as 6C.
            out << "frame-code " << static_cast<char>(code & 0xFF) << static_cast<char>(code >> 8) << "\n";
        }
        for (const std::uint32_t id : m_app.commands) {
            out << "command " << id << "\n";
        }
    }
    out << "status \"" << Escape(theApplication().GetStatusText()) << "\"\n";
    return out.str();
}

TEST_P(GoldenCase, GivesTheExpectedTextCaretBlockAndStatus) {
    const std::filesystem::path folder = kGoldenFolder / GetParam();
    std::vector<std::string> document;
    for (const std::string& line : ReadLines(folder / "document.txt")) {
        document.push_back(Unescape(line));
    }
    SetText(document);
    // The search state is process-wide, so the last search of an earlier case is cleared before
    // this one starts.
    theSearchState() = SearchState{};
    if (PageCase()) {
        OpenPage();
    } else {
        Open();
    }
    Replay(ReadLines(folder / "script.txt"));
    // With this variable set the run records instead of testing: it overwrites expected.txt with
    // the present output and returns before any comparison.
    if (std::getenv("ZOLT_GOLDEN_RECORD") != nullptr) {
        std::ofstream(folder / "expected.txt", std::ios::binary) << Dump();
        return;
    }
    // ReadLines takes the newlines off and each line gets one back, as Dump writes them. A missing
    // newline at the very end of the file therefore makes no difference.
    std::string expected;
    for (const std::string& line : ReadLines(folder / "expected.txt")) {
        expected += line + "\n";
    }
    EXPECT_EQ(Dump(), expected);
}

// "text_window/<case>" and "page_window/<case>", sorted.
std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const char* window : kWindowFolders) {
        const std::filesystem::path folder = kGoldenFolder / window;
        // A window without a case folder simply adds no cases; iterating over a missing folder
        // would throw.
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_directory()) {
                names.push_back(std::string(window) + "/" + entry.path().filename().string());
            }
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the order of the tests the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Windows, GoldenCase, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores:
                             // "page_window/alt-drag" becomes page_window_alt_drag. Two folders
                             // that differ only in '-' and '_' would get the same name.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

}  // namespace
