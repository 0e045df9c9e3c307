// The text window's find codes, Read-Text and Autp-tog end to end: the find dialog run by the Search code
// moves the window's caret to each match and shows it as the temporary block, Go-Search goes on from the
// caret, the hooks switch codes visible for a match on a code, Read-Text walks the window's caret, and the
// typesetting toggle takes its bounds from the typesetting parameters dialog.

#include <gtest/gtest.h>

#include "document/document_hooks.h"
#include "document/search_dlg.h"
#include "document/search_state.h"
#include "document/typeset_params_dlg.h"
#include "platform/api/dialog_desc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "tests/views/text_window_fixture.h"
#include "views/typesetting_toggle.h"

namespace {

class TextWindowFindTest : public TextWindowFixture {
protected:
    TextWindowFindTest() { theSearchState() = SearchState{}; }
    ~TextWindowFindTest() override { theSearchState() = SearchState{}; }

    std::string Caret() const {
        return std::to_string(View()->CaretLine()) + "," + std::to_string(View()->GetCaretByteColumn());
    }
    std::string Block() const {
        const BlockState& b = m_doc.Block();
        if (!b.HasBlock()) {
            return "none";
        }
        return std::to_string(int{b.type}) + " " + std::to_string(b.startLine) + "," + std::to_string(b.startColumn) +
               " lines " + std::to_string(b.lineCount) + " to " + std::to_string(b.endColumn);
    }

    FakeDialogDriver m_driver;
};

TEST_F(TextWindowFindTest, SearchMovesTheCaretToEachMatchAndKeepsItShown) {
    SetText({"alpha", "beta gamma", "delta gamma"});
    Open();
    m_driver.Queue([&](FakeDialogView& dialog) {
        dialog.Type(IDC_FIND_LIST, "gamma");
        dialog.Click(IDOK);
        EXPECT_EQ(Caret(), "1,5");  // the window follows while the dialog is open
        EXPECT_EQ(Block(), "4 1,5 lines 1 to 10");
        dialog.Click(IDOK);
        EXPECT_EQ(Caret(), "2,6");
        dialog.Click(IDCANCEL);
    });
    Run("4D");
    EXPECT_EQ(m_driver.Unexpected(), 0);
    EXPECT_EQ(Caret(), "2,6");
    EXPECT_EQ(Block(), "4 2,6 lines 1 to 11");  // the search keeps its temporary block
    Run("30");
    EXPECT_EQ(Block(), "none");  // a caret move drops it
}

// A page window of the document as the find command sees it: what the command tells it once it ends.
class PageWindowStandIn : public CDocumentView, public PageViewListener {
public:
    bool IsShownWithArea() const override { return true; }
    void OnPaginationProgress() override {}
    void TakeTextChanges(int line, int column) override {
        taken.push_back(std::to_string(line) + "," + std::to_string(column));
    }
    std::vector<std::string> taken;
};

// Replace all runs while the dialog holds the focus, so the page window hears of nothing through the text
// window's caret; the find command hands it the changes when the dialog closes.
TEST_F(TextWindowFindTest, ThePageWindowTakesWhatReplaceAllChangedWhenTheCommandEnds) {
    SetText({"50% off", "a", "100%", "%%"});
    Open();
    PageWindowStandIn page;
    m_doc.AddView(page);
    m_driver.Queue([&](FakeDialogView& dialog) {
        dialog.Type(IDC_FIND_LIST, "%");
        dialog.Type(IDC_REPLACE_LIST, "#");
        dialog.Click(IDC_REPLACE_ALL);
        EXPECT_TRUE(page.taken.empty());
        dialog.Click(IDCANCEL);
    });
    Run("4D");
    m_doc.RemoveView(page);
    EXPECT_EQ(m_driver.Unexpected(), 0);
    EXPECT_EQ(m_doc.Lines().GetAt(3).substr(1), "##");
    EXPECT_EQ(page.taken, std::vector<std::string>{Caret()});
}

// Up: each Find goes to the match before the last one, starting from the caret.
TEST_F(TextWindowFindTest, SearchingUpGoesBackFromTheCaret) {
    SetText({"ab x", "x ab", "abab", "z"});
    Open();
    Run("10");
    Run("10");
    Run("10");
    Run("40");
    ASSERT_EQ(Caret(), "3,1");
    m_driver.Queue([&](FakeDialogView& dialog) {
        dialog.Type(IDC_FIND_LIST, "ab");
        dialog.Click(IDC_SEARCH_UP);
        dialog.Click(IDOK);
        EXPECT_EQ(Caret(), "2,2");
        dialog.Click(IDOK);
        EXPECT_EQ(Caret(), "2,0");
        dialog.Click(IDOK);
        EXPECT_EQ(Caret(), "1,2");
        dialog.Click(IDOK);
        EXPECT_EQ(Caret(), "0,0");
        dialog.Click(IDCANCEL);
    });
    Run("4D");
    EXPECT_EQ(m_driver.Unexpected(), 0);
    EXPECT_EQ(Caret(), "0,0");
}

TEST_F(TextWindowFindTest, GoSearchContinuesFromTheCaretAndWrapsOnce) {
    SetText({"x ab", "ab y", "z"});
    Open();
    m_driver.Queue([&](FakeDialogView& dialog) {
        dialog.Type(IDC_FIND_LIST, "ab");
        dialog.Click(IDOK);
        dialog.Click(IDCANCEL);
    });
    Run("4D");
    EXPECT_EQ(Caret(), "0,2");
    Run("5D");
    EXPECT_EQ(Caret(), "1,0");
    EXPECT_EQ(Block(), "4 1,0 lines 1 to 2");
    Run("5D");  // past the last match the search starts again at the top
    EXPECT_EQ(Caret(), "0,2");
    EXPECT_EQ(Block(), "4 0,2 lines 1 to 4");
}

TEST_F(TextWindowFindTest, AMatchOnACodeShowsTheCodesAndTheRowIsGivenInScreenPixels) {
    SetText({"ab", "c\x81\x21" "d"});
    Open();
    m_doc.SetShowCodes(0);
    int rowTop = -1;
    const int rowHeight = theDocumentHooks().matchInTextView(m_doc, 0, 1, rowTop);
    EXPECT_EQ(rowHeight, 20);
    EXPECT_EQ(rowTop, View()->ClientToScreen(Point{0, 12}).y);
    EXPECT_EQ(m_doc.ShowCodes(), 0);  // not on a code
    EXPECT_EQ(Caret(), "0,1");
    theDocumentHooks().matchInTextView(m_doc, 1, 1, rowTop);
    EXPECT_EQ(m_doc.ShowCodes(), 1);
    EXPECT_EQ(rowTop, View()->ClientToScreen(Point{0, 32}).y);
    EXPECT_EQ(Caret(), "1,1");
    m_doc.SetShowCodes(0);
    theDocumentHooks().revealCode(m_doc, 1, 1);
    EXPECT_EQ(m_doc.ShowCodes(), 1);
}

TEST_F(TextWindowFindTest, WithoutAVisibleWindowTheHooksAnswerNoRow) {
    SetText({"ab"});
    Open();
    View()->ShowWindow(false);
    int rowTop = -1;
    EXPECT_EQ(theDocumentHooks().matchInTextView(m_doc, 0, 1, rowTop), 0);
    EXPECT_EQ(rowTop, 0);
}

TEST_F(TextWindowFindTest, ReadTextWalksTheWindowsCaretWithCodesHidden) {
    SetText({"ab", "cd"});
    Open();
    m_doc.SetShowCodes(1);
    Run("7C");
    EXPECT_EQ(m_doc.ShowCodes(), 0);
    EXPECT_FALSE(m_loop.Pauses().empty());
    EXPECT_EQ(Caret(), "1,1");  // on the last character
    // A key stops the walk where it is.
    View()->GotoTextPosition(0, 0);
    m_loop.ScriptInput(std::chrono::milliseconds(150), WaitingInput{WaitingInputKind::KeyPress, 0x011B, Point{}});
    Run("7C");
    EXPECT_EQ(Caret(), "0,1");
}

TEST_F(TextWindowFindTest, TypesettingTakesItsBoundsFromTheDialog) {
    SetText({"abc"});
    Open();
    m_driver.Queue([&](FakeDialogView& dialog) {
        dialog.Type(IDC_TYPESET_LEFT, "4");
        dialog.Type(IDC_TYPESET_RIGHT, "61");
        dialog.Click(IDOK);
    });
    Run("45");
    EXPECT_EQ(m_driver.Unexpected(), 0);
    EXPECT_EQ(m_doc.TypesetMode(), 1);
    EXPECT_EQ(m_doc.LeftBound(), 3);
    EXPECT_EQ(m_doc.RightBound(), 62);
    m_driver.Queue([&](FakeDialogView& dialog) { dialog.Click(IDCANCEL); });
    Run("45");  // typesetting off at once, no dialog
    EXPECT_EQ(m_doc.TypesetMode(), 0);
    Run("45");  // on again, cancelled: stays off
    EXPECT_EQ(m_doc.TypesetMode(), 0);
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

}  // namespace
