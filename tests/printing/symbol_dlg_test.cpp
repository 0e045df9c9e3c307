// The symbol dialog through the fake dialog driver: the grids' lines and cells, presses and keys selecting
// whole characters, a second press on a cell inserting it, the quick-symbol keys and buttons on a working copy, restoring the defaults, and entries
// of a damaged settings record counting as empty.

#include "printing/symbol_dlg.h"

#include <gtest/gtest.h>

#include "platform/api/graphics.h"
#include "platform/api/key_state.h"
#include "platform/testing/fake_dialog_driver.h"
#include "textlib/settings_records.h"
#include "textlib/symbol_tabs.h"

namespace {

// The comma is entry 3 of the default quick symbols, and the star is the character that a later
// test assigns over it.
constexpr std::uint8_t kComma[2] = {0xA3, 0xAC};  // ，
constexpr std::uint8_t kStar[2] = {0xA1, 0xEF};   // ★

// The dialog works on state shared by the whole program: the quick symbols in the system settings,
// the last shown tab and the graphics backend. The fixture sets all three to known values before a
// test and puts the settings back afterwards.
class SymbolDlgTest : public ::testing::Test {
protected:
    SymbolDlgTest() {
        SetGraphics(&m_graphics);
        theLastSymbolTab() = 0;
        // m_saved was already filled by its member initializer, which runs before this body, so
        // the reset doesn't touch the saved copy.
        theSystemSettings().ResetQuickSymbols();
    }
    ~SymbolDlgTest() override {
        theSystemSettings() = m_saved;
        theLastSymbolTab() = 0;
        SetGraphics(nullptr);
    }
    // Runs a dialog with the script; answers its result.
    int Run(const std::function<void(FakeDialogView&, CSymbolDlg&)>& script) {
        CSymbolDlg dialog;
        // The script refers to the local dialog, which is fine because DoModal runs it to its end
        // before Run returns.
        m_driver.Queue([&](FakeDialogView& view) { script(view, dialog); });
        return dialog.DoModal();
    }
    // A kind above kChineseSymbolTabs marks a Western symbol of one byte; the others use both
    // bytes.
    static std::string Bytes(const QuickSymbol& s) {
        return s.kind > kChineseSymbolTabs ? std::string(1, static_cast<char>(s.bytes[0]))
                                           : std::string{static_cast<char>(s.bytes[0]), static_cast<char>(s.bytes[1])};
    }
    // Finds a point to press for the cell at a byte offset. Line feeds before the offset give its
    // line, and the top line is taken off so that a scrolled grid works too. Three pixels from the
    // left edge stays in the cell's left half.
    static Point CellCentre(const CSymbolGridEdit& grid, int offset) {
        int line = 0;
        for (int i = 0; i < offset; ++i) {
            line += grid.Text()[static_cast<std::size_t>(i)] == '\n' ? 1 : 0;
        }
        return {grid.CharX(offset) + 3, (line - grid.TopLine()) * grid.LineHeight() + grid.LineHeight() / 2};
    }

    CSystemSettings m_saved = theSystemSettings();
    RecordingGraphics m_graphics;
    FakeDialogDriver m_driver;
};

// Checks the first and the last double-byte tab. A line holds n + 1 characters, where n is how
// many 21-pixel cells fit the usable width, and the last cell still has to end left of the scroll
// bar, or the grid would wrap.
TEST_F(SymbolDlgTest, ChineseLinesHoldOneCharacterMoreThanFitTheirWidthAndNeverWrap) {
    Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
        const int n = dialog.CharsPerLine();
        // Fake fonts: "一" is one em, 21 pixels, wide.
        EXPECT_EQ(n, dialog.UsableWidth() / 21);
        for (const int tab : {0, 3}) {
            view.Select(IDC_SYMBOL_TABS, tab);
            const CSymbolGridEdit& grid = dialog.Grid(tab);
            ASSERT_TRUE(grid.IsBuilt());
            std::string joined;
            std::size_t start = 0;
            const std::string& text = grid.Text();
            while (start < text.size()) {
                const std::size_t end = text.find("\r\n", start);
                ASSERT_NE(end, std::string::npos) << "CR LF ends every line";
                // Two bytes make a character here, so the byte count of the line is halved.
                const std::size_t chars = (end - start) / 2;
                // The last line takes whatever is left over and may be shorter, so its count isn't
                // checked.
                if (end + 2 < text.size()) {
                    EXPECT_EQ(chars, static_cast<std::size_t>(n + 1));
                }
                // The last cell ends inside the text area, left of the scroll bar.
                EXPECT_LE(grid.CharX(static_cast<int>(end - 2)) + (grid.CharX(static_cast<int>(end - 2)) -
                                                                   grid.CharX(static_cast<int>(end - 4))),
                          grid.GetClientRect().Width() - kSymbolGridScrollWidth);
                joined.append(text, start, end - start);
                start = end + 2;
            }
            // Joined without their line ends, the lines have to give back the tab's characters in
            // order, with none lost or repeated.
            EXPECT_EQ(joined, SymbolTabCharacters(tab));
        }
        view.Key(VK_ESCAPE);
    });
}

TEST_F(SymbolDlgTest, WesternLinesBreakByRunningWidth) {
    Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
        view.Select(IDC_SYMBOL_TABS, 5);
        const CSymbolGridEdit& grid = dialog.Grid(5);
        EXPECT_FALSE(grid.IsDoubleByte());
        // Selecting tab 5 builds that grid alone, so the neighbouring one, which hasn't been
        // shown, must still be unbuilt.
        EXPECT_FALSE(dialog.Grid(4).IsBuilt()) << "built when shown";
        std::string joined;
        const std::string& text = grid.Text();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            // Fake fonts: height 26 gives bytes half an em, 13 pixels. Every line stays inside the usable
            // width, the one that broke it included, and every line but the last is full.
            const int width = static_cast<int>(end - start) * 13;
            EXPECT_LT(width, dialog.UsableWidth()) << "line at " << start;
            if (end + 2 < text.size()) {
                // One more byte of 13 pixels would reach the usable width, so the break didn't
                // come too early.
                EXPECT_GE(width + 13, dialog.UsableWidth()) << "line at " << start;
            }
            joined.append(text, start, end - start);
            start = end + 2;
        }
        EXPECT_EQ(joined, SymbolTabCharacters(5));
        EXPECT_EQ(grid.SelectedSymbol(), "!");
        view.Key(VK_ESCAPE);
    });
}

// Offsets count bytes of the grid's text, line ends included. The selection therefore moves in
// steps of two and has to skip the CR LF between lines.
TEST_F(SymbolDlgTest, PressesAndKeysSelectWholeCharacters) {
    Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
        CSymbolGridEdit& grid = dialog.Grid(0);
        const int id = kSymbolGridIds[0];
        const int perLine = dialog.CharsPerLine() + 1;
        // A full line is two bytes for each character plus two for CR LF; with 20 characters the
        // second line would start at 42. As full lines are equally long, the third starts at twice
        // this value.
        const int line1 = perLine * 2 + 2;  // the second line's first byte
        EXPECT_EQ(grid.SelStart(), 0) << "the first cell is selected on showing";
        EXPECT_EQ(grid.SelectedSymbol(), "\xA1\xA2");
        struct Case {
            const char* what;
            Point at;
            int selected;
        };
        const int cell = grid.CharX(2) - grid.CharX(0);
        // Three pixels into the second row, with the grid not yet scrolled.
        const int y1 = grid.LineHeight() + 3;
        // A press in either half of a cell selects that cell, and one beside the text goes to the
        // nearest character of the same line. A plain edit field would put the caret at the nearer
        // gap between characters instead.
        const Case cases[] = {
            {"left of a line's first character", {1, y1}, line1},
            {"the left half of a cell", {grid.CharX(line1 + 4) + 2, y1}, line1 + 4},
            {"right of the line's last character", {grid.GetClientRect().Width() - kSymbolGridScrollWidth - 1, y1},
             line1 + 2 * (perLine - 1)},
            {"the right half of a cell", {grid.CharX(line1 + 4) + cell - 3, y1}, line1 + 4},
        };
        for (const Case& c : cases) {
            view.GetDialog().UserLButtonDown(id, c.at);
            view.GetDialog().UserLButtonUp(id, {0, 0});  // ignored
            EXPECT_EQ(grid.SelStart(), c.selected) << c.what;
            EXPECT_EQ(grid.SelEnd(), c.selected + 2) << c.what;
        }
        // The previous press was on line1 + 4, so this one hits another cell and must not count as
        // the second press that inserts.
        view.GetDialog().UserLButtonDown(id, CellCentre(grid, line1 + 6));
        EXPECT_FALSE(view.HasEnded()) << "presses on different cells make no double click";
        view.Key(VK_RIGHT);
        EXPECT_EQ(grid.SelStart(), line1 + 8);
        view.Key(VK_LEFT);
        view.Key(VK_LEFT);
        EXPECT_EQ(grid.SelStart(), line1 + 4);
        view.Key(VK_UP);
        // Up keeps the column: line1 + 4 becomes 4.
        EXPECT_EQ(grid.SelStart(), 4);
        // From offset 4, two steps reach 0 and the third has nowhere to go.
        view.Key(VK_LEFT);
        view.Key(VK_LEFT);
        view.Key(VK_LEFT);
        EXPECT_EQ(grid.SelStart(), 0) << "held at the first character";
        view.Key(VK_END);
        EXPECT_EQ(grid.SelStart(), 2 * (perLine - 1));
        view.Key(VK_RIGHT);
        // End stopped on the last character of the first line, so one step right has to pass the
        // two line-end bytes as well.
        EXPECT_EQ(grid.SelStart(), line1) << "over the line break";
        view.Key(VK_HOME);
        view.Key(VK_DOWN);
        EXPECT_EQ(grid.SelStart(), 2 * line1);
        view.Key(VK_NEXT);
        EXPECT_GT(grid.TopLine(), 0);
        // The first press may already reach the top; the second makes sure of it and must not
        // scroll past it.
        view.Key(VK_PRIOR);
        view.Key(VK_PRIOR);
        EXPECT_EQ(grid.TopLine(), 0);
        view.Key(VK_ESCAPE);
    });
}

// Ctrl+End reaches the last symbol of a grid, scrolled into view, and Ctrl+Home the first one again.
TEST_F(SymbolDlgTest, CtrlEndAndCtrlHomeGoToTheLastAndTheFirstSymbol) {
    struct Case {
        int tab;
        std::string last;
    };
    const Case cases[] = {{0, "\xA8\xE9"}, {2, "\xF7\xFE"}, {3, "\xFE\xA1"}, {4, "~"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The dialog opens on the remembered tab, so the grid is shown and focused without a
        // selection of the tab in the script.
        theLastSymbolTab() = c.tab;
        Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
            CSymbolGridEdit& grid = dialog.Grid(c.tab);
            {
                // Holds Ctrl down for as long as the object lives. The braces release it before
                // the checks.
                KeyEventModifiers ctrl(false, true, false);
                view.Key(VK_END);
            }
            EXPECT_EQ(grid.SelectedSymbol(), c.last);
            // The text ends with CR LF even after its last line, so two bytes remain behind the
            // last cell.
            EXPECT_EQ(grid.SelEnd() + 2, static_cast<int>(grid.Text().size())) << "the cell before the last line end";
            // Tab 4 is left out because its last symbol need not lie below the first page.
            if (c.tab != 4) {
                EXPECT_GT(grid.TopLine(), 0);
            }
            {
                KeyEventModifiers ctrl(false, true, false);
                view.Key(VK_HOME);
            }
            EXPECT_EQ(grid.SelStart(), 0);
            EXPECT_EQ(grid.TopLine(), 0);
            view.Key(VK_ESCAPE);
        });
    }
}

// A key from 1 to 9 or from A on stands for a quick symbol. Pressing it ends the dialog with
// kSymbolInsert and leaves the symbol in entry 0 of the settings, where the caller finds it; an
// empty or damaged entry leaves the dialog open.
TEST_F(SymbolDlgTest, QuickKeysInsertAtOnceAndEmptyEntriesLetTheKeyGoOn) {
    EXPECT_EQ(Run([](FakeDialogView& view, CSymbolDlg&) { view.Key('3'); }), kSymbolInsert);
    const QuickSymbol& inserted = theSystemSettings().m_QuickSymbols[0];
    // The kind is the tab index plus one, so 1 means the first tab and 0 is free to mean empty.
    EXPECT_EQ(inserted.kind, 1);
    EXPECT_EQ(inserted.bytes[0], kComma[0]);
    EXPECT_EQ(inserted.bytes[1], kComma[1]);
    EXPECT_EQ(Run([](FakeDialogView& view, CSymbolDlg&) { view.Key('I'); }), kSymbolInsert);
    EXPECT_EQ(Bytes(theSystemSettings().m_QuickSymbols[0]), "\xA3\xA4");  // ￥

    QuickSymbols& symbols = theSystemSettings().m_QuickSymbols;
    // Written straight into the settings, so the next dialogs start with entries that are invalid
    // in different ways. Entries 5 to 10 belong to the keys 5 to 9 and A in the loop below.
    symbols[5] = QuickSymbol{0, {0xA3, 0xA5}};   // empty
    symbols[6] = QuickSymbol{9, {0xA3, 0xA5}};   // no such tab
    symbols[7] = QuickSymbol{1, {0xA3, 0x00}};   // a lone lead byte
    symbols[8] = QuickSymbol{1, {0x0D, 0x0A}};   // control bytes
    symbols[9] = QuickSymbol{5, {0x80, 0x00}};   // no Western symbol
    symbols[10] = QuickSymbol{1, {0xB0, 0xA1}};  // a hanzi is no character of the first tab
    for (const int key : {'5', '6', '7', '8', '9', 'A'}) {
        EXPECT_EQ(Run([key](FakeDialogView& view, CSymbolDlg& dialog) {
                      view.Key(key);
                      EXPECT_FALSE(view.HasEnded()) << char(key);
                      // Buttons count from 0 and entries from 1, so key 5 is button 4 and key A
                      // button 9. An entry that can't be used shows dashes on its button.
                      const std::string face = view.Paint(IDC_SYMBOL_FIRST_BUTTON + (key <= '9' ? key - '1' : key - 'A' + 9));
                      EXPECT_NE(face.find("\"--\""), std::string::npos) << face;
                      // Entries 5 and 6 do hold the bytes of the percent sign, but their kind is
                      // wrong, so the sign must not appear.
                      EXPECT_EQ(face.find("\"\xEF\xBC\x85\""), std::string::npos);  // no ％
                      static_cast<void>(dialog);
                      view.Key(VK_ESCAPE);
                  }),
                  IDCANCEL);
    }
}

// Edits go to the dialog's own copy of the quick symbols. OK writes the copy to the settings, and
// Cancel leaves the settings as they were.
TEST_F(SymbolDlgTest, QuickButtonsAssignOnTheWorkingCopyKeptByOkAndDroppedByCancel) {
    const QuickSymbols before = theSystemSettings().m_QuickSymbols;
    // Selects the star in the first grid and presses the third button, which puts the selected
    // symbol into entry 3. Shared by the Cancel and the OK run, so both start from the same edit.
    auto assignStar = [&](FakeDialogView& view, CSymbolDlg& dialog) {
        const std::string& text = dialog.Grid(0).Text();
        const std::size_t at = text.find(std::string(reinterpret_cast<const char*>(kStar), 2));
        ASSERT_NE(at, std::string::npos);
        // Characters and line ends are both two bytes long, so a character starts at an even
        // offset. An odd one would mean that the search matched the halves of two neighbours.
        ASSERT_EQ(at % 2, 0u);
        view.GetDialog().UserLButtonDown(kSymbolGridIds[0], CellCentre(dialog.Grid(0), static_cast<int>(at)));
        view.Click(IDC_SYMBOL_FIRST_BUTTON + 2);
        EXPECT_EQ(Bytes(dialog.WorkingCopy()[3]), "\xA1\xEF");
        // The focus goes back to the grid after the assignment, so the keys keep moving the
        // selection.
        EXPECT_EQ(view.GetDialog().GetFocusId(), kSymbolGridIds[0]);
        // The face is painted as UTF-8 text, while the entry itself keeps the two-byte code A1 EF.
        EXPECT_NE(view.Paint(IDC_SYMBOL_FIRST_BUTTON + 2).find("\"\xE2\x98\x85\""), std::string::npos);
    };
    EXPECT_EQ(Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
                  assignStar(view, dialog);
                  view.Click(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(Bytes(theSystemSettings().m_QuickSymbols[3]), "\xA3\xAC") << "dropped";
    EXPECT_EQ(Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
                  assignStar(view, dialog);
                  view.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Bytes(theSystemSettings().m_QuickSymbols[3]), "\xA1\xEF") << "kept";
    // Entry 0 receives an inserted symbol. OK keeps the assignments but inserts nothing, so it has
    // to stay as it was.
    EXPECT_EQ(theSystemSettings().m_QuickSymbols[0].kind, before[0].kind) << "nothing inserted";

    // Restoring the defaults goes to the working copy too.
    EXPECT_EQ(Run([&](FakeDialogView& view, CSymbolDlg& dialog) {
                  view.Click(IDC_SYMBOL_DEFAULTS);
                  // The working copy has its comma back before OK is pressed, and OK then replaces
                  // the star that the run before had stored.
                  EXPECT_EQ(Bytes(dialog.WorkingCopy()[3]), "\xA3\xAC");
                  view.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Bytes(theSystemSettings().m_QuickSymbols[3]), "\xA3\xAC");
}

// An insertion stores the selected cell in entry 0 along with the number of its tab, and the tab
// becomes the one shown at the next opening. The later steps rely on this: each run starts on the
// tab that the run before left.
TEST_F(SymbolDlgTest, InsertTakesTheSelectedCellWithItsTabAndTheTabIsRemembered) {
    // A Western cell: one byte, tab number 5-8.
    EXPECT_EQ(Run([](FakeDialogView& view, CSymbolDlg&) {
                  view.Select(IDC_SYMBOL_TABS, 6);
                  view.Key(VK_RIGHT);
                  view.Click(kSymbolInsert);
              }),
              kSymbolInsert);
    QuickSymbol symbol = theSystemSettings().m_QuickSymbols[0];
    // Tab index 6 plus one. The step to the right moved from the first symbol, the exclamation
    // mark, to the quotation mark, and the unused second byte is zero.
    EXPECT_EQ(symbol.kind, 7);
    EXPECT_EQ(symbol.bytes[0], '"');
    EXPECT_EQ(symbol.bytes[1], 0);
    EXPECT_EQ(theLastSymbolTab(), 6);
    // The next opening shows tab 6 again; a double click inserts the cell under it; Enter inserts too.
    EXPECT_EQ(Run([](FakeDialogView& view, CSymbolDlg& dialog) {
                  EXPECT_EQ(view.GetDialog().GetCurSel(IDC_SYMBOL_TABS), 6);
                  view.Select(IDC_SYMBOL_TABS, 2);
                  // Two presses on one cell.
                  view.GetDialog().UserLButtonDown(kSymbolGridIds[2], CellCentre(dialog.Grid(2), 4));
                  EXPECT_FALSE(view.HasEnded());
                  view.GetDialog().UserLButtonDown(kSymbolGridIds[2], CellCentre(dialog.Grid(2), 4));
              }),
              kSymbolInsert);
    EXPECT_EQ(Bytes(theSystemSettings().m_QuickSymbols[0]), "\xB0\xA3");  // 埃
    // Opens on tab 2 again with its first cell selected, so Enter inserts B0 A1 and not the
    // character chosen last time.
    EXPECT_EQ(Run([](FakeDialogView& view, CSymbolDlg&) { view.Key(VK_RETURN); }), kSymbolInsert);
    EXPECT_EQ(Bytes(theSystemSettings().m_QuickSymbols[0]), "\xB0\xA1");  // 啊
}

}  // namespace
