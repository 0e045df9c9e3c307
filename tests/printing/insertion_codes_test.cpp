// Date (AC), time (8C) and Insert-Symbol (1H) end to end in both editing windows through the printing
// services: the chosen text typed at the caret as one undo group, a temporary block replaced, the symbol
// dialog's choice inserted as Last-QSymbol inserts it; with the services empty each code beeps and changes
// nothing.

#include <gtest/gtest.h>

#include "platform/api/graphics.h"
#include "platform/api/system_clock.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_services.h"
#include "printing/date_time_dlg.h"
#include "printing/install_printing_services.h"
#include "printing/symbol_dlg.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/text_window_fixture.h"
#include "views/child_frame.h"
#include "textlib/chinese_words.h"
#include "views/printing_services.h"

namespace {

// The tests queue a script for each dialog, run a two-character command code and compare the line
// that results. PrintingScope sets up the global state they share: the services, the clock, the
// graphics, the settings and the last symbol tab. The expected date and time come from the
// program's own formatters, given the same moment as this clock, so the tests check the insertion
// and not the wording. Steps within a test build on each other, with code 66 undoing an insertion
// where the next step needs the old text.
const LocalDateTime kNow{2026, 12, 16, 21, 5, 30, 3};
const std::string kComma = "\xA3\xAC";  // ，

// The printing services installed, a fixed clock and fake graphics while a test runs.
struct PrintingScope {
    PrintingScope() {
        InstallPrintingServices();
        SetLocalDateTimeForTests(kNow);
        SetGraphics(&graphics);
        theSystemSettings().ResetQuickSymbols();
        theLastSymbolTab() = 0;
    }
    // The settings go back to their saved copy, while the services, clock, graphics and symbol tab
    // are set to fixed empty values whatever they were before.
    ~PrintingScope() {
        thePrintingServices() = PrintingServices{};
        SetLocalDateTimeForTests(std::nullopt);
        SetGraphics(nullptr);
        theSystemSettings() = saved;
        theLastSymbolTab() = 0;
    }
    // Member initialisers run before the constructor body, so this copy is taken before
    // ResetQuickSymbols changes the settings.
    CSystemSettings saved = theSystemSettings();
    // Outlives the destructor body, which clears the global graphics pointer before this object
    // goes.
    RecordingGraphics graphics;
    FakeDialogDriver driver;
};

// Repeats the date of kNow, so both must be changed together.
std::string DateText(int style) {
    return FormatDays(DateToDays(2026, 12, 16), style);
}

std::string TimeText(int style) {
    // Seconds since midnight for the time in kNow: 75600 + 300 + 30 = 75930.
    return FormatTimeWords(21 * 3600 + 5 * 60 + 30, style);
}

// Only queues the choice, so it must be called before the code that opens the dialog. The style is
// captured by value because the script runs after this function has returned.
void Choose(FakeDialogDriver& driver, int style) {
    driver.Queue([style](FakeDialogView& view) {
        view.Select(IDC_STYLE_LIST, style);
        view.Click(IDOK);
    });
}

class TextWindowInsertion : public TextWindowFixture {
protected:
    // Built after the window fixture's base part and destroyed before it.
    PrintingScope m_printing;
};

TEST_F(TextWindowInsertion, DateTimeAndSymbolAreTypedAtTheCaretInOneUndoGroup) {
    SetText({"ab"});
    Open();
    // The first argument is the column: 1 puts the caret between "a" and "b".
    View()->GotoTextPosition(1, 0);
    Choose(m_printing.driver, 1);
    Run("AC");
    EXPECT_EQ(Line(0), "a" + DateText(1) + "b");
    Run("66");
    EXPECT_EQ(Line(0), "ab") << "one undo takes the whole text back";

    // A temporary block is replaced.
    m_doc.TakeBlockOwnership();
    // The block covers all of "ab", so the time text alone is left on the line.
    m_doc.SetBlock(BlockState{BLOCK_TEMP, 2, 1, 0, 0});
    View()->GotoTextPosition(0, 0);
    Choose(m_printing.driver, 3);
    Run("8C");
    EXPECT_EQ(Line(0), TimeText(3));
    Run("66");
    EXPECT_EQ(Line(0), "ab");

    // Key 3 in the symbol dialog inserts "，"; Last-QSymbol inserts it again (the undo gave the block back).
    m_doc.SetBlock(BlockState{});
    View()->GotoTextPosition(2, 0);
    m_printing.driver.Queue([](FakeDialogView& view) { view.Key('3'); });
    Run("1H");
    EXPECT_EQ(Line(0), "ab" + kComma);
    Run("5I");
    EXPECT_EQ(Line(0), "ab" + kComma + kComma);
    // Cancel and an empty choice insert nothing.
    m_printing.driver.Queue([](FakeDialogView& view) { view.Key(VK_ESCAPE); });
    Run("AC");
    m_printing.driver.Queue([](FakeDialogView& view) {
        // Clears the selection, so OK is pressed with no style chosen.
        view.GetDialog().SetCurSel(IDC_STYLE_LIST, -1);
        view.Click(IDOK);
    });
    Run("8C");
    m_printing.driver.Queue([](FakeDialogView& view) { view.Click(IDOK); });
    Run("1H");
    EXPECT_EQ(Line(0), "ab" + kComma + kComma);
    // The dialogs in the order they ran. Undo and Last-QSymbol open none, so they leave no entry.
    EXPECT_EQ(m_printing.driver.Shown(), (std::vector<int>{IDD_DATE, IDD_TIME, IDD_SYMBOL, IDD_DATE, IDD_TIME,
                                                           IDD_SYMBOL}));
    EXPECT_EQ(m_printing.driver.Unexpected(), 0);
}

TEST_F(TextWindowInsertion, AWesternSymbolGetsItsFontAsLastQSymbolGivesIt) {
    SetText({""});
    Open();
    m_printing.driver.Queue([](FakeDialogView& view) {
        view.Select(IDC_SYMBOL_TABS, 4);
        view.Click(kSymbolInsert);
    });
    Run("1H");
    const std::string fromDialog = Line(0);
    // The choice made on tab index 4 is recorded as kind 5 in the first quick symbol, the slot
    // Last-QSymbol reads.
    EXPECT_EQ(theSystemSettings().m_QuickSymbols[0].kind, 5);
    // Empties the line again, so what 5I inserts can be compared whole with what the dialog
    // inserted.
    Run("66");
    EXPECT_EQ(Line(0), "");
    Run("5I");
    EXPECT_EQ(Line(0), fromDialog);
    EXPECT_NE(fromDialog, "!") << "the symbol carries its Western font";
    EXPECT_NE(fromDialog.find('!'), std::string::npos);
}

TEST_F(TextWindowInsertion, WithTheServicesEmptyEachCodeBeeps) {
    // Undoes the installation made by m_printing, which ran before the test body.
    thePrintingServices() = PrintingServices{};
    SetText({"ab"});
    Open();
    RecordingBeeps beeps;
    for (const char* code : {"AC", "8C", "1H"}) {
        Run(code);
    }
    EXPECT_EQ(beeps.Beeps().size(), 3u);
    EXPECT_EQ(Line(0), "ab");
    EXPECT_TRUE(m_printing.driver.Shown().empty());
}

// A damaged quick symbol inserts nothing with Last-QSymbol.
TEST_F(TextWindowInsertion, ADamagedLastSymbolInsertsNothing) {
    SetText({"ab"});
    Open();
    // Three kinds of damage: a zero second byte, the comma's own bytes under kind 9, and a
    // two-byte character under kind 5, the kind the Western symbol above was given.
    for (const QuickSymbol damaged : {QuickSymbol{1, {0xA3, 0x00}}, QuickSymbol{9, {0xA3, 0xAC}},
                                      QuickSymbol{5, {0xB0, 0xA1}}}) {
        theSystemSettings().m_QuickSymbols[0] = damaged;
        Run("5I");
        EXPECT_EQ(Line(0), "ab");
    }
}

// The order matters: settings is built first, so PrintingScope copies the settings as that scope
// left them and puts them back before it ends.
struct PageScopes {
    PageWindowSettingsScope settings;
    PrintingScope printing;
};

TEST(PageWindowInsertion, DateTimeAndSymbolGoInAtTheCaret) {
    PageWindowFixture<PageScopes> w({"ab"});
    w.view->MoveCaretToFileTop();
    Choose(w.printing.driver, 2);
    w.view->ExecuteCommandCode(MakeCommandCode('A', 'C'));
    // A stored line starts with one byte that is not part of its text, so substr(1) skips it.
    EXPECT_EQ(w.Doc().Lines().GetAt(0).substr(1), DateText(2) + "ab");
    w.view->ExecuteCommandCode(MakeCommandCode('6', '6'));
    EXPECT_EQ(w.Doc().Lines().GetAt(0).substr(1), "ab");

    w.Doc().TakeBlockOwnership();
    w.Doc().SetBlock(BlockState{BLOCK_TEMP, 2, 1, 0, 0});
    Choose(w.printing.driver, 0);
    w.view->ExecuteCommandCode(MakeCommandCode('8', 'C'));
    // No undo follows this time, so the time text stays and the symbols below are added after it.
    EXPECT_EQ(w.Doc().Lines().GetAt(0).substr(1), TimeText(0));

    w.printing.driver.Queue([](FakeDialogView& view) { view.Key('3'); });
    w.view->ExecuteCommandCode(MakeCommandCode('1', 'H'));
    EXPECT_EQ(w.Doc().Lines().GetAt(0).substr(1), TimeText(0) + kComma);
    w.view->ExecuteCommandCode(MakeCommandCode('5', 'I'));
    EXPECT_EQ(w.Doc().Lines().GetAt(0).substr(1), TimeText(0) + kComma + kComma);

    // Emptied in the middle of the test, so the same window that has just inserted text must now
    // beep and keep its line.
    thePrintingServices() = PrintingServices{};
    RecordingBeeps beeps;
    for (const char* code : {"AC", "8C", "1H"}) {
        w.view->ExecuteCommandCode(MakeCommandCode(code[0], code[1]));
    }
    EXPECT_EQ(beeps.Beeps().size(), 3u);
    EXPECT_EQ(w.Doc().Lines().GetAt(0).substr(1), TimeText(0) + kComma + kComma);
    EXPECT_EQ(w.printing.driver.Unexpected(), 0);
}

TEST(ChildFrameInsertion, TheInsertSymbolCommandRunsTheSymbolDialogInTheActiveWindow) {
    FixedSystemMetrics metrics;
    ManualEventLoop loop;
    // Set before the inner block and cleared after it, so the window, the document and the scopes
    // all live and end while the loop is current.
    SetCurrentEventLoop(&loop);
    {
        FakeWindowFactory factory;
        PrintingScope printing;
        CZOLTDoc doc;
        doc.RemoveAllLines();
        // The literal is split because "\x0A" followed directly by "ab" would be read as one
        // longer hex escape.
        doc.AppendLine(
            "\x0A"
            "ab");
        CChildFrame::PageAlone() = 0;
        auto frame = std::make_unique<CChildFrame>(doc);
        ASSERT_TRUE(frame->Create(nullptr, {0, 0, 600, 400}, 0));
        printing.driver.Queue([](FakeDialogView& view) { view.Key('3'); });
        frame->OnCommand(ID_INSERT_SYMBOL);
        EXPECT_EQ(printing.driver.Shown(), std::vector<int>{IDD_SYMBOL});
        // The caret of the new window is at the start of the text, so the symbol goes in front of
        // "ab".
        EXPECT_EQ(doc.Lines().GetAt(0).substr(1), kComma + "ab");
        // The frame was built on doc, so it is destroyed while doc and the window factory still
        // exist.
        frame.reset();
    }
    SetCurrentEventLoop(nullptr);
}

}  // namespace
