// Find and replace: the search loop, repeat-search, replacing and replace all on fixtures, with the find
// dialog driven through the fake dialog driver, a fake text window behind the hooks and scripted input.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "doc_test_support.h"
#include "generated_document.h"
#include "document/document_hooks.h"
#include "document/search_dlg.h"
#include "document/search_state.h"
#include "document/status_message.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "table_test_support.h"
#include "textlib/code_catalogue.h"

namespace {

using std::chrono::milliseconds;

const std::string kWrapped = "\xCB\xD1\xCB\xF7\xD6\xC1\xCE\xC4\xBC\xFE\xCE\xB2\xBA\xF3\xD3\xD6\xBB\xD8\xC8\xC6";
const std::string kNotFoundDown = "\xCF\xF2\xCF\xC2\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";
const std::string kNotFoundUp = "\xCF\xF2\xC9\xCF\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";
const std::string kTooMany =
    "\xD4\xDA\xB1\xBE\xD0\xD0\xC9\xCF\xCC\xE6\xBB\xBB\xB4\xCE\xCA\xFD\xCC\xAB\xB6\xE0,\xBB\xB3\xD2\xC9\xD3\xD0\xCE"
    "\xCA\xCC\xE2\xB6\xF8\xD6\xD0\xD6\xB9!";
const std::string kUpwardDone = "\xCF\xF2\xC9\xCF\xCC\xE6\xBB\xBB\xCD\xEA\xB1\xCF";

// A fresh search state, no pending message, a manual event loop and a text window that is visible (row
// height 16 at the screen row 40 + 16 x line) unless a test hides it.
class FindReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        theSearchState() = SearchState{};
        theStatusMessage.clear();
        SetCurrentEventLoop(&loop);
        theDocumentHooks().matchInTextView = [this](CZOLTDoc&, int line, int column, int& rowTop) {
            shown.push_back(std::to_string(line) + "," + std::to_string(column));
            rowTop = 40 + 16 * line;
            return windowVisible ? 16 : 0;
        };
    }
    void TearDown() override {
        theDocumentHooks().matchInTextView = nullptr;
        SetCurrentEventLoop(nullptr);
        EXPECT_EQ(driver.Unexpected(), 0);
    }
    // Opens the find dialog on the caret; the script drives it. Gives the dialog's position afterwards.
    std::string RunDialog(int line, int column, const FakeDialogDriver::Script& script) {
        driver.Queue(script);
        doc.SetMessagePending(0);
        doc.FindReplace(&line, &column);
        return std::to_string(line) + "," + std::to_string(column);
    }
    std::string Match() const {
        const SearchState& s = theSearchState();
        if (s.found == 0) {
            return "none";
        }
        return std::to_string(s.foundLine) + "," + std::to_string(s.foundColumn) + "-" + std::to_string(s.endLine) +
               "," + std::to_string(s.endColumn);
    }
    // One operation sent the way the dialog's buttons send it, with the dialog at (line, column).
    // The operation as one undo group of its own: undo gives the lines before it, redo those after.
    int Undoable(CSearchDlg& dialog, int operation) {
        const std::vector<std::string> before = tabletest::Lines(doc);
        const int groups = doc.GetUndoableGroupCount();
        const int answer = Operation(dialog, operation);
        const std::vector<std::string> after = tabletest::Lines(doc);
        if (before != after) {
            EXPECT_EQ(doc.GetUndoableGroupCount(), groups + 1);
            int line = 0;
            int column = 0;
            doc.Undo(line, column);
            EXPECT_EQ(tabletest::Lines(doc), before) << "undo";
            doc.Redo(line, column);
            EXPECT_EQ(tabletest::Lines(doc), after) << "redo";
        }
        return answer;
    }
    // Defined with the generated replace-all tests below.
    void ExpectQuickReplaceAllAsOneByOne(const std::vector<std::string>& lines, const std::string& find,
                                         const std::string& replace, bool wrap, int caretLine,
                                         std::optional<bool> ignoreCase, int round);
    int Operation(CSearchDlg& dialog, int operation) {
        doc.SetMessagePending(0);
        SearchRequest request = dialog.MakeRequest(operation);
        return doc.OnSearchRequest(request);
    }

    FakeDialogDriver driver;
    ManualEventLoop loop;
    CZOLTDoc doc;
    bool windowVisible = true;
    std::vector<std::string> shown;
};

// A dialog opened on no window, for calling the operations one by one.
struct OpenDialog {
    OpenDialog(CZOLTDoc& doc, int line, int column)
        : dialog(line, column, [&doc](SearchRequest& r) { return doc.OnSearchRequest(r); }), view(dialog) {
        view.Open();
    }
    void Settings(const std::string& find, const std::string& replace, bool up, bool wrap) {
        dialog.SetDlgItemText(IDC_FIND_LIST, find);
        dialog.SetDlgItemText(IDC_REPLACE_LIST, replace);
        dialog.CheckRadioButton(IDC_SEARCH_UP, IDC_SEARCH_DOWN, up ? IDC_SEARCH_UP : IDC_SEARCH_DOWN);
        dialog.CheckDlgButton(IDC_SEARCH_WRAP, wrap ? 1 : 0);
        dialog.CheckDlgButton(IDC_SEARCH_IGNORE_CASE, 1);
        theSearchState().wordPicked = 0;  // typed, not picked
    }
    std::string Position() const { return std::to_string(dialog.m_nLine) + "," + std::to_string(dialog.m_nColumn); }
    CSearchDlg dialog;
    FakeDialogView view;
};

}  // namespace

TEST_F(FindReplaceTest, SearchingDownWrapsOnceAndUpGivesTheLastMatchBeforeTheCaret) {
    doctest::SetLines(doc, {"ab x ab", "y ab", "z"});
    struct Case {
        const char* name;
        int line;
        int column;
        bool up;
        bool wrap;
        std::string match;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"down from the caret", 0, 1, false, false, "0,5-0,7", ""},
        {"down past the last match wraps", 1, 3, false, true, "0,0-0,2", kWrapped},
        {"down past the last match without wrap", 1, 3, false, false, "none", kNotFoundDown},
        {"up: the last match before the caret", 1, 2, true, false, "0,5-0,7", ""},
        {"up never gives a match at the caret", 0, 5, true, false, "0,0-0,2", ""},
        {"up from the first match", 0, 0, true, true, "none", kNotFoundUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theSearchState() = SearchState{};
        theStatusMessage.clear();
        OpenDialog open(doc, c.line, c.column);
        open.Settings("ab", "", c.up, c.wrap);
        Operation(open.dialog, kSearchFind);
        EXPECT_EQ(Match(), c.match);
        EXPECT_EQ(theStatusMessage, c.status);
    }
}

TEST_F(FindReplaceTest, TheSamePatternAgainStartsBehindTheMatchAChangedOneIncludesIt) {
    doctest::SetLines(doc, {"abab"});
    OpenDialog open(doc, 0, 0);
    open.Settings("ab", "", false, false);
    Operation(open.dialog, kSearchFind);
    EXPECT_EQ(Match(), "0,0-0,2");
    Operation(open.dialog, kSearchFind);
    EXPECT_EQ(Match(), "0,2-0,4");
    open.dialog.SetDlgItemText(IDC_FIND_LIST, "aba");
    Operation(open.dialog, kSearchFind);
    EXPECT_EQ(Match(), "none");  // from 0,2 included: "ab" is all that is left
    EXPECT_EQ(doc.Block().type, BLOCK_TEMP);
}

TEST_F(FindReplaceTest, WithoutAVisibleTextWindowAFindShowsTheMatchAndStops) {
    windowVisible = false;
    doctest::SetLines(doc, {"ab", "ab"});
    OpenDialog open(doc, 0, 1);
    open.Settings("ab", "", false, true);
    EXPECT_EQ(Operation(open.dialog, kSearchFind), 1);
    EXPECT_EQ(Match(), "1,0-1,2");
    EXPECT_EQ(open.Position(), "1,0");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 4 lines 1+1 cols 0..2");
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(FindReplaceTest, TheDialogMovesClearOfTheFoundRow) {
    doctest::SetLines(doc, std::vector<std::string>(20, "x"));
    doc.SetLine(12,
                "\x0A"
                "ab");
    OpenDialog open(doc, 0, 0);
    open.view.PlaceOnScreen(Rect{100, 200, 500, 400}, Rect{0, 0, 1024, 768});
    open.Settings("ab", "", false, false);
    Operation(open.dialog, kSearchFind);
    // The row at 40 + 16 x 12 = 232 lies under the dialog, more than its height below the work area's top.
    EXPECT_EQ(open.dialog.GetWindowRect().top, 1);
}

TEST_F(FindReplaceTest, OpeningProposesTheCodeNameTheWordOrTheLastPattern) {
    // 0x80 0x31 is a code character of kind 1, shown by its name.
    doctest::SetLines(doc, {"\x80\x31 hello world", "\xA9\xA7 x"});
    char name[kCodeNameMax + 1];
    ASSERT_GT(GetCodeName(name, 0x80, 0x31), 1);
    struct Case {
        const char* name;
        int line;
        int column;
        std::string find;
        int complement;
        int ignoreCase;
    };
    const std::vector<Case> cases = {
        {"a code character: its name, complement and ignore case", 0, 0, name, 1, 1},
        {"the word at the caret", 0, 5, "hello", 0, 0},
        {"a blank: the last pattern", 0, 2, "prev", 0, 1},
        {"a rule: the last pattern", 1, 0, "prev", 0, 1},
        {"past the end: the last pattern", 1, 9, "prev", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theSearchState().pattern = "prev";
        theSearchState().ignoreCase = 1;
        OpenDialog open(doc, c.line, c.column);
        EXPECT_EQ(open.dialog.GetDlgItemText(IDC_FIND_LIST), c.find);
        EXPECT_EQ(open.dialog.IsDlgButtonChecked(IDC_SEARCH_COMPLEMENT), c.complement);
        EXPECT_EQ(open.dialog.IsDlgButtonChecked(IDC_SEARCH_IGNORE_CASE), c.ignoreCase);
        EXPECT_EQ(open.dialog.IsDlgButtonChecked(IDC_SEARCH_WRAP), 1);
        EXPECT_EQ(open.dialog.GetCount(IDC_ITEM_LIST), 12);
        EXPECT_EQ(open.dialog.GetCount(IDC_KIND_LIST), 43);
    }
}

TEST_F(FindReplaceTest, APickedWordIsSearchedFromItsStartAndTheHistoryKeepsPrefixes) {
    doctest::SetLines(doc, {"say hello"});
    const std::string position = RunDialog(0, 7, [&](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_FIND_LIST), "hello");
        view.Click(IDOK);  // the picked word is searched from its start
        EXPECT_EQ(Match(), "0,4-0,9");
        view.Type(IDC_FIND_LIST, "ab");
        view.Click(IDOK);
        view.Type(IDC_FIND_LIST, "abc");
        view.Click(IDOK);
        view.Type(IDC_FIND_LIST, "ab");
        view.Click(IDOK);
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(position, "0,4");
    EXPECT_EQ(theSearchState().findHistory, (std::vector<std::string>{"ab", "abc", "hello"}));
}

TEST_F(FindReplaceTest, RepeatSearchContinuesTheLastKind) {
    doctest::SetLines(doc, {"ab \x81\x21", "S:ab"});
    int line = 0;
    int column = 0;
    EXPECT_EQ(doc.RepeatSearch(&line, &column), 0);  // nothing to repeat
    theSearchState().pattern = "ab";
    EXPECT_EQ(doc.RepeatSearch(&line, &column), 1);
    EXPECT_EQ(std::to_string(line) + "," + std::to_string(column), "1,0");
    theSearchState().specialItem = 3;  // soft returns
    line = 0;
    column = 0;
    EXPECT_EQ(doc.RepeatSearch(&line, &column), 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(doc.RepeatSearch(&line, &column), 0);
    EXPECT_EQ(theStatusMessage, kNotFoundDown);
}

TEST_F(FindReplaceTest, ReplacingInATableCellKeepsItsRightBorder) {
    struct Case {
        const char* name;
        std::string row;
        std::string find;
        std::string replace;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"shorter: blanks before the border", "┃ 12 │abc ┃", "12", "1", "┃ 1  │abc ┃"},
        {"longer: blanks of the cell go", "┃ 12 │abc ┃", "12", "1234", "┃1234│abc ┃"},
        {"longer: behind the text first", "┃ 12   │abc ┃", "12", "123", "┃ 123  │abc ┃"},
        {"no blanks to remove: the border moves", "┃12│abc┃", "12", "123", "┃123│abc┃"},
        {"same length: written over", "┃ 12 │abc ┃", "12", "34", "┃ 34 │abc ┃"},
        {"in the second cell", "┃ 12 │abc ┃", "abc", "x", "┃ 12 │x   ┃"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theSearchState() = SearchState{};
        tabletest::SetTable(doc, {c.row});
        OpenDialog open(doc, 0, 0);
        open.Settings(Utf8ToGbk(c.find), Utf8ToGbk(c.replace), false, false);
        Operation(open.dialog, kSearchFind);
        ASSERT_EQ(theSearchState().found, 1);
        Undoable(open.dialog, kSearchReplace);
        EXPECT_EQ(tabletest::Table(doc), c.after + "\n");
    }
}

TEST_F(FindReplaceTest, ReplacingOverASoftLineEndKeepsTheContinuationIndent) {
    doctest::SetLines(doc, {"S:x ab", "  cd y"});
    OpenDialog open(doc, 0, 0);
    open.Settings("ab cd", "Q", false, false);
    Operation(open.dialog, kSearchFind);
    EXPECT_EQ(Match(), "0,2-1,4");
    Undoable(open.dialog, kSearchReplace);
    EXPECT_EQ(doctest::Dump(doc), "S:x Q|   y");
}

TEST_F(FindReplaceTest, ReplaceAllIsOneGroupAndStopsAtTheRunawayLimit) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int operation;
        bool up;
        int caretLine;
        int caretColumn;
        int left;  // matches left afterwards
        std::string status;
    };
    const std::string many(600, 'a');  // 300 matches of "aa"
    const std::string hundred(200, 'a');
    const std::vector<Case> cases = {
        {"down on a line of 300 matches", {many}, kSearchQuickReplace, false, 0, 0, 98, kTooMany},
        {"down with display", {many}, kSearchReplaceAll, false, 0, 0, 98, kTooMany},
        {"up with display counts per line", {hundred, hundred, hundred}, kSearchReplaceAll, true, 2, 200, 0, kNotFoundUp},
        {"quick up completes from the top", {hundred, "x", hundred}, kSearchQuickReplace, true, 2, 20, 89,
         kUpwardDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theSearchState() = SearchState{};
        theStatusMessage.clear();
        doctest::SetLines(doc, c.lines);
        OpenDialog open(doc, c.caretLine, c.caretColumn);
        open.Settings("aa", "b", c.up, false);
        const int groups = doc.GetUndoableGroupCount();
        const std::vector<std::string> before = tabletest::Lines(doc);
        Operation(open.dialog, c.operation);
        const std::vector<std::string> after = tabletest::Lines(doc);
        EXPECT_EQ(doc.GetUndoableGroupCount(), groups + 1);
        int l = 0;
        int col = 0;
        doc.Undo(l, col);
        EXPECT_EQ(tabletest::Lines(doc), before);
        doc.Redo(l, col);
        EXPECT_EQ(tabletest::Lines(doc), after);
        int left = 0;
        for (int i = 0; i < doc.Lines().GetSize(); ++i) {
            const std::string line(doc.Lines().GetAt(i).substr(1));
            for (std::size_t p = line.find("aa"); p != std::string::npos; p = line.find("aa", p + 2)) {
                ++left;
            }
        }
        EXPECT_EQ(left, c.left) << doctest::Dump(doc);
        EXPECT_EQ(theStatusMessage, c.status);
    }
}

TEST_F(FindReplaceTest, ReplaceAllWithDisplayKeepsItsPaceAndAKeyStopsIt) {
    doctest::SetLines(doc, {"aa aa aa aa aa aa aa aa"});
    const WaitingInput key{WaitingInputKind::KeyPress, 0x011B, Point{}};
    // Right twice (300 -> 262 -> 229), a turn (300), left (344), then the key during the fourth pause.
    loop.ScriptInput(milliseconds(10), WaitingInput{WaitingInputKind::MouseMove, 0, Point{10, 0}});
    loop.ScriptInput(milliseconds(20), WaitingInput{WaitingInputKind::MouseMove, 0, Point{20, 0}});
    loop.ScriptInput(milliseconds(20), WaitingInput{WaitingInputKind::MouseMove, 0, Point{30, 0}});
    loop.ScriptInput(milliseconds(320), WaitingInput{WaitingInputKind::MouseMove, 0, Point{20, 0}});
    loop.ScriptInput(milliseconds(560), WaitingInput{WaitingInputKind::MouseMove, 0, Point{10, 0}});
    loop.ScriptInput(milliseconds(1000), key);
    OpenDialog open(doc, 0, 0);
    open.Settings("aa", "b", false, false);
    EXPECT_EQ(Operation(open.dialog, kSearchReplaceAll), 1);  // stopped: the dialog stays
    std::vector<int> delays;
    for (const auto& pause : loop.Pauses()) {
        delays.push_back(static_cast<int>(pause.delay.count()));
    }
    EXPECT_EQ(delays, (std::vector<int>{300, 229, 300, 344}));
    EXPECT_TRUE(loop.Pauses().back().endedByInput);
    EXPECT_EQ(doctest::Dump(doc), "b b b aa aa aa aa aa");
    EXPECT_TRUE(loop.TakeArrivedInput().empty());  // the key that stopped it was taken
}

TEST_F(FindReplaceTest, ComplementFindsEachOccurrenceOnceAndReplacesItWhereItStands) {
    doctest::SetLines(doc, {"x abc \xA3\xC1\xA3\xC2\xA3\xC3 Abc y"});  // x abc ＡＢＣ Abc y
    OpenDialog open(doc, 0, 0);
    open.Settings("abc", "XY", false, false);
    open.dialog.CheckDlgButton(IDC_SEARCH_COMPLEMENT, 1);
    std::string found;
    for (int i = 0; i < 4; ++i) {
        Operation(open.dialog, kSearchFindComplement);
        found += Match() + ";";
    }
    EXPECT_EQ(found, "0,2-0,5;0,6-0,12;0,13-0,16;none;");
    open.dialog.m_nLine = 0;
    open.dialog.m_nColumn = 0;
    Undoable(open.dialog, kSearchQuickReplace);
    EXPECT_EQ(doctest::Dump(doc), "x XY XY XY y");
}

TEST_F(FindReplaceTest, ReplaceRefusedWithoutAMatch) {
    doctest::SetLines(doc, {"ab"});
    int line = 0;
    int start = 0;
    int end = 0;
    EXPECT_EQ(doc.ReplaceMatch(line, start, end), -1);
    theSearchState().found = 1;
    theSearchState().specialItem = 2;
    EXPECT_EQ(doc.ReplaceMatch(line, start, end), -1);
    theSearchState().specialItem = -1;
    theSearchState().foundLine = 5;
    EXPECT_EQ(doc.ReplaceMatch(line, start, end), -1);
}

TEST_F(FindReplaceTest, QuickReplaceUpwardInTableRowsKeepsEachCellsBorder) {
    tabletest::SetTable(doc, {"┃ 12 │abc ┃", "┃ 12 │12  ┃", "┃ 12 │abc ┃"});
    OpenDialog open(doc, 2, 4);
    open.Settings(Utf8ToGbk("12"), Utf8ToGbk("1234"), true, false);
    Undoable(open.dialog, kSearchQuickReplace);
    // Up from the caret, then the completion from the top down to the last match found.
    EXPECT_EQ(tabletest::Table(doc), "┃1234│abc ┃\n┃1234│1234┃\n┃1234│abc ┃\n");
    EXPECT_EQ(theStatusMessage, kUpwardDone);
}

// Replace all one by one and quick replace all, from the same lines, caret and settings (the ignore-case box
// as the dialog opens it unless given), leave the same lines and status, and Undo and Redo give the lines
// before and after each.
void FindReplaceTest::ExpectQuickReplaceAllAsOneByOne(const std::vector<std::string>& lines,
                                                      const std::string& find, const std::string& replace,
                                                      bool wrap, int caretLine, std::optional<bool> ignoreCase,
                                                      int round) {
    std::vector<std::string> results;
    std::vector<std::string> statuses;
    for (const int operation : {kSearchReplaceAll, kSearchQuickReplace}) {
        theSearchState() = SearchState{};
        theStatusMessage.clear();
        doctest::SetLines(doc, lines);
        OpenDialog open(doc, caretLine, 0);
        open.Settings(find, replace, false, wrap);
        if (ignoreCase) {
            open.dialog.CheckDlgButton(IDC_SEARCH_IGNORE_CASE, *ignoreCase ? 1 : 0);
        }
        const std::vector<std::string> before = tabletest::Lines(doc);
        Operation(open.dialog, operation);
        const std::vector<std::string> after = tabletest::Lines(doc);
        results.push_back(doctest::Dump(doc));
        statuses.push_back(theStatusMessage);
        if (before != after) {
            int line = 0;
            int column = 0;
            doc.Undo(line, column);
            ASSERT_EQ(tabletest::Lines(doc), before) << "undo, round " << round;
            doc.Redo(line, column);
            ASSERT_EQ(tabletest::Lines(doc), after) << "redo, round " << round;
        }
    }
    ASSERT_EQ(results[1], results[0]) << "round " << round << " lines " << ::testing::PrintToString(lines)
                                      << " find " << find << " replace " << replace << " ignore case "
                                      << (ignoreCase ? (*ignoreCase ? "yes" : "no") : "as opened");
    ASSERT_EQ(statuses[1], statuses[0]) << "round " << round;
}

// Quick replace all takes the matches of a line together; replace all with display takes them one by one.
// On generated lines (codes, fillers, blanks, box rules, soft ends, the pattern's bytes across characters)
// both leave the same lines and status, and undo and redo are exact.
TEST_F(FindReplaceTest, QuickReplaceAllLeavesWhatReplacingOneByOneLeaves) {
    windowVisible = false;
    generated::Random random(4242);
    const std::vector<std::string> units = {"\xB5\xC4", "\xB5\xC4", "a", "b", "A", " ", "\x7F", "\x81\x21",
                                            "\xB0\xB5", "\xC4\xA1", "\xA9\xA7", "\xD6\xAE"};
    struct Pair {
        std::string find;
        std::string replace;
    };
    const std::vector<Pair> pairs = {{"\xB5\xC4", "\xD6\xAE"}, {"\xB5\xC4", "xy"},  {"a\xB5\xC4", "\xD6\xAE" "b"},
                                     {"ab", "ba"},             {"\xB5\xC4", "z"},   {"b", "b "},
                                     {"\xB5\xC4 ", "a\xD6\xAE"}, {"a", "\xB5\xC4"},
                                     // Over soft line ends: a first byte lines end in, a case
                                     // ignored, a pattern beginning with a blank.
                                     {"\xC4\xA1\xB5\xC4", "ab\xD6\xAE"}, {"ba", "AB"},
                                     {" \xB5\xC4", "b\xD6\xAE"}};
    for (int round = 0; round < 240; ++round) {
        std::vector<std::string> lines;
        const int count = 1 + static_cast<int>(random.Next(5));
        for (int k = 0; k < count; ++k) {
            std::string line = random.Next(3) == 0 ? "S:" : "";
            const int n = static_cast<int>(random.Next(24));
            for (int u = 0; u < n; ++u) {
                line += units[random.Next(static_cast<std::uint32_t>(units.size()))];
            }
            while (!line.empty() && (line.back() == ' ' || line.back() == '\x7F')) {
                line.pop_back();  // stored lines end without a blank
            }
            lines.push_back(line);
        }
        const Pair& pair = pairs[random.Next(static_cast<std::uint32_t>(pairs.size()))];
        const bool wrap = random.Next(2) == 0;
        const int caretLine = static_cast<int>(random.Next(static_cast<std::uint32_t>(count)));
        ASSERT_NO_FATAL_FAILURE(ExpectQuickReplaceAllAsOneByOne(lines, pair.find, pair.replace, wrap,
                                                                 caretLine, std::nullopt, round));
    }
}

// Quick replace all passes over the lines that cannot hold a match without searching them (a line must hold
// the pattern's first byte, or the whole character when the pattern is one character compared exactly). On
// longer generated texts, most lines without the pattern, some with its first byte alone, its bytes across
// characters, soft ends, blank lines, codes, with case ignored and compared exactly, it leaves what replacing
// one by one leaves.
TEST_F(FindReplaceTest, QuickReplaceAllOverManyLinesLeavesWhatReplacingOneByOneLeaves) {
    windowVisible = false;
    generated::Random random(8686);
    const std::vector<std::string> units = {"\xC1\xA2", "\xB0\xA1", "x",        "A",
                                            " ",        "\xB5\xA1", "\xB0\xB5", "\xC4\xA1",
                                            "\x81\x21", "\x81\x61", "\x81\x41", "\xA9\xA7"};
    const std::vector<std::string> rare = {"\xB5\xC4", "a", "\x81\x41", "\xB5"};
    struct Pair {
        std::string find;
        std::string replace;
    };
    const std::vector<Pair> pairs = {
        {"\xB5\xC4", "\xD6\xAE"}, {"\x81\x41", "\x81\x42"},   {"\xB5\xC4x", "\xD6\xAEy"},        {"a", "b"},
        {"\xB5\xC4", "zz"},       {"A\xB5\xC4", "b\xD6\xAE"}, {"\xC4\xA1\xB5\xC4", "ab\xD6\xAE"}};
    for (int round = 0; round < 120; ++round) {
        const Pair& pair = pairs[random.Next(static_cast<std::uint32_t>(pairs.size()))];
        std::vector<std::string> lines;
        const int count = 20 + static_cast<int>(random.Next(40));
        std::string carried;  // the rest of a match begun at the end of the soft line before
        for (int k = 0; k < count; ++k) {
            std::string line = random.Next(4) == 0 ? "S:" : "";
            line += carried;
            carried.clear();
            const int n = random.Next(8) == 0 ? 0 : static_cast<int>(random.Next(30));
            for (int u = 0; u < n; ++u) {
                line += random.Next(12) == 0 ? rare[random.Next(static_cast<std::uint32_t>(rare.size()))]
                                             : units[random.Next(static_cast<std::uint32_t>(units.size()))];
            }
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();  // stored lines end without a blank
            }
            const std::size_t first = static_cast<unsigned char>(pair.find[0]) >= 0x80 ? 2 : 1;
            if (line.starts_with("S:") && pair.find.size() > first && random.Next(3) == 0) {
                line += pair.find.substr(0, first);
                carried = pair.find.substr(first);
            }
            lines.push_back(line);
        }
        const bool ignoreCase = random.Next(2) == 0;
        const bool wrap = random.Next(2) == 0;
        const int caretLine = static_cast<int>(random.Next(static_cast<std::uint32_t>(count)));
        ASSERT_NO_FATAL_FAILURE(ExpectQuickReplaceAllAsOneByOne(lines, pair.find, pair.replace, wrap,
                                                                 caretLine, ignoreCase, round));
    }
}

// Quick replace all goes on behind a soft line end without searching there only where no match can run
// over it; the lines are those that replacing one by one leaves (its search joins the lines, and a match
// over the end is replaced where it begins).
TEST_F(FindReplaceTest, QuickReplaceAllFindsTheMatchesThatRunOverASoftLineEnd) {
    windowVisible = false;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string find;
        std::string replace;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"two characters across the end", {"S:\xC4\xA1\xB5\xC4 \xC4\xA1", "\xB5\xC4z\xC4\xA1\xB5\xC4"},
         "\xC4\xA1\xB5\xC4", "ab\xD6\xAE", "S:ab\xD6\xAE ab\xD6\xAE|zab\xD6\xAE"},
        {"a first letter of the other case", {"S:a\xB5\xC4 a", "\xB5\xC4-a\xB5\xC4"}, "A\xB5\xC4", "b\xD6\xAE",
         "S:b\xD6\xAE b\xD6\xAE|-b\xD6\xAE"},
        {"a blank first: the next line's blanks are skipped", {"S:\xB5\xC4 \xB5\xC4x", "  \xB5\xC4"}, " \xB5\xC4",
         "b\xD6\xAE", "S:\xB5\xC4" "b\xD6\xAEx|  \xB5\xC4"},
        {"one character never runs over", {"S:\xB5\xC4", "S:\xB5\xC4\xB5\xC4", "\xB5\xC4"}, "\xB5\xC4", "\xD6\xAE",
         "S:\xD6\xAE|S:\xD6\xAE\xD6\xAE|\xD6\xAE"},
        {"no first byte in the rest of the line", {"S:-\xB5\xC4 x", "-\xB5\xC4"}, "-\xB5\xC4", "+\xD6\xAE",
         "S:+\xD6\xAE x|+\xD6\xAE"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> results;
        for (const int operation : {kSearchReplaceAll, kSearchQuickReplace}) {
            theSearchState() = SearchState{};
            doctest::SetLines(doc, c.lines);
            OpenDialog open(doc, 0, 0);
            open.Settings(c.find, c.replace, false, false);
            Operation(open.dialog, operation);
            results.push_back(doctest::Dump(doc));
        }
        EXPECT_EQ(results[0], c.expected) << c.name << ", one by one";
        EXPECT_EQ(results[1], c.expected) << c.name << ", quick";
    }
}
