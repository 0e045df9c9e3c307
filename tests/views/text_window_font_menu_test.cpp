// The text window's font steps and dialog, colour schemes with their dialog, the strip's tooltip, the view
// toggles, the menu commands and their updates, the line jump and the place the window stores into the
// document.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "controls/small_dialog_layouts.h"
#include "document/block_buffer.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/in_memory_clipboard.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/scratch_folder.h"
#include "tests/views/text_window_fixture.h"
#include "textlib/settings_records.h"
#include "views/text_color_dlg.h"
#include "views/text_font_dlg.h"

namespace {

// The font, colour and view commands write into the program-wide view settings, so the fixture
// copies them before each test and puts them back afterwards. Without this a test would pass its
// font or scheme on to the next.
class TextWindowMenus : public TextWindowFixture {
protected:
    TextWindowMenus() : m_savedView(theViewSettings()) {}
    ~TextWindowMenus() override { theViewSettings() = m_savedView; }
    void OpenLines(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back("line " + std::to_string(i));
        }
        SetText(lines);
        Open();
    }
    ViewSettings m_savedView;
};

// The high byte of a font word is the face and the low byte the size. The cases show sizes running
// from 12 (0x0C) to 48 (0x30) with a wrap at both ends: DB steps up, EB steps down. Faces 1 and 2
// do not step; either code turns them into 0x0319, face 3 with size 25.
TEST_F(TextWindowMenus, FontStepsWrapTheSizeSwitchToSong25AndSwapWithThePreviousFont) {
    OpenLines(5);
    struct Case {
        std::uint16_t from;
        const char* code;
        std::uint16_t to;
    };
    const std::vector<Case> cases = {
        {0x030C, "EB", 0x0330}, {0x030C, "DB", 0x030D}, {0x0330, "DB", 0x030C}, {0x0330, "EB", 0x032F},
        {0x0414, "DB", 0x0415}, {0x040C, "EB", 0x0430}, {0x0101, "DB", 0x0319}, {0x020A, "EB", 0x0319},
    };
    for (const Case& c : cases) {
        m_settings.font = c.from;
        // A value that none of the cases produces. It must still be there after the command, which
        // shows that stepping the size does not count as a change of the previous font.
        theViewSettings().m_wPrevTextFont = 0x0222;
        Run(c.code);
        EXPECT_EQ(m_settings.font, c.to) << std::hex << c.from << " " << c.code;
        EXPECT_EQ(theViewSettings().m_wTextFont, c.to);
        EXPECT_EQ(theViewSettings().m_wPrevTextFont, 0x0222);
    }
    // Switch-F-Size swaps the font with the previous one; twice gives the first font back.
    m_settings.font = 0x0310;
    theViewSettings().m_wPrevTextFont = 0x0420;
    Run("CB");
    EXPECT_EQ(m_settings.font, 0x0420);
    EXPECT_EQ(theViewSettings().m_wTextFont, 0x0420);
    EXPECT_EQ(theViewSettings().m_wPrevTextFont, 0x0310);
    Run("CB");
    EXPECT_EQ(m_settings.font, 0x0310);
    EXPECT_EQ(theViewSettings().m_wPrevTextFont, 0x0420);
    // The screen took the new font: 16-pixel faces give cells half as wide as their height.
    EXPECT_EQ(m_settings.minPaneHeight, View()->Screen().m_nRulerSize + 2 * View()->Screen().m_nCellHeight);
}

// With a second pane in the splitter, none of the four font codes may change the font that the
// panes share through m_settings.
TEST_F(TextWindowMenus, ASplitNeighbourStopsBothFontCommands) {
    OpenLines(5);
    ASSERT_TRUE(m_splitter->SplitRow(120));
    m_settings.font = 0x0310;
    // Nothing is queued, so any dialog that opened would be counted by Unexpected.
    FakeDialogDriver driver;
    for (const char* code : {"CB", "DB", "EB", "DE"}) {
        Run(code);
        EXPECT_EQ(m_settings.font, 0x0310) << code;
    }
    // The dialog command turns into the split command; no dialog ran.
    EXPECT_EQ(m_app.commands, (std::vector<std::uint32_t>{57653}));
    EXPECT_EQ(driver.Unexpected(), 0);
}

// Follows a choice from the dialog into the settings: face 4 with size 20 (0x14) gives 0x0414, and
// the font used until then, 0x0310, becomes the previous one.
TEST_F(TextWindowMenus, TheFontDialogsChoiceBecomesTheFontAndThePreviousOneIsKept) {
    OpenLines(5);
    m_settings.font = 0x0310;
    theViewSettings().m_wTextFont = 0x0310;
    FakeDialogDriver driver;
    driver.Queue([](FakeDialogView& view) {
        // The dialog opens with the current font filled in: the low byte 0x10 of 0x0310 is shown
        // as "16".
        EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_FONT_SONG_SIZE), "16");
        view.Click(IDC_FONT_HEI);
        view.Type(IDC_FONT_HEI_SIZE, "20");
        view.Click(IDOK);
    });
    Run("DE");
    EXPECT_EQ(m_settings.font, 0x0414);
    EXPECT_EQ(theViewSettings().m_wTextFont, 0x0414);
    EXPECT_EQ(theViewSettings().m_wPrevTextFont, 0x0310);
    // Cancel changes nothing.
    driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    Run("DE");
    EXPECT_EQ(m_settings.font, 0x0414);
}

// First steps through the schemes by code, then picks them in the dialog. Each change has to reach
// both the window's settings and the saved view settings.
TEST_F(TextWindowMenus, ColourSchemesStepByCodesAndComeFromTheDialog) {
    OpenLines(5);
    struct Case {
        int from;
        const char* code;
        int to;
    };
    // 3C steps up and 4C down through a ring in which 15 follows 9 and 1 follows 15, so the values
    // between 9 and 15 are skipped. From 0 or 12, which are not part of the ring, both codes go to
    // 7.
    const std::vector<Case> cases = {
        {1, "3C", 2},  {1, "4C", 15}, {9, "3C", 15}, {9, "4C", 8}, {15, "3C", 1},
        {15, "4C", 9}, {12, "3C", 7}, {12, "4C", 7}, {0, "3C", 7}, {0, "4C", 7},
    };
    for (const Case& c : cases) {
        m_settings.colorScheme = static_cast<std::int8_t>(c.from);
        Run(c.code);
        EXPECT_EQ(m_settings.colorScheme, c.to) << c.from << " " << c.code;
        EXPECT_EQ(theViewSettings().m_nColorScheme, c.to);
    }
    FakeDialogDriver driver;
    const TextScreen& screen = View()->Screen();
    struct Pick {
        int button;
        int scheme;
    };
    // A button's number is not always its scheme: button 0 picks scheme 9 and button 8 picks 15,
    // while the others tried here pick the scheme of their own number.
    for (const Pick& pick : {Pick{0, 9}, Pick{1, 1}, Pick{5, 5}, Pick{6, 6}, Pick{7, 7}, Pick{8, 15}}) {
        // The handler refers to the loop's pick, which works because Run opens the dialog and the
        // handler finishes before the loop moves on.
        driver.Queue([&](FakeDialogView& view) {
            // The cast to a reference throws if another kind of dialog was opened, so the colours
            // are not read from the wrong object.
            auto& dialog = dynamic_cast<CTextColorDlg&>(view.GetDialog());
            // Swatch 0 shows palette entry 9, in line with button 0 giving scheme 9. Swatches 7
            // and 8 are compared with fixed values and not with the palette.
            EXPECT_EQ(dialog.m_colors[0], screen.m_bgPalette[9]);
            EXPECT_EQ(dialog.m_colors[3], screen.m_bgPalette[3]);
            EXPECT_EQ(dialog.m_colors[7], 0xC0C0C0u);
            EXPECT_EQ(dialog.m_colors[8], 0xFFFFFFu);
            view.Click(IDC_TEXT_COLOR_FIRST + pick.button);
        });
        Run("2C");
        EXPECT_EQ(m_settings.colorScheme, pick.scheme) << pick.button;
        EXPECT_EQ(theViewSettings().m_nColorScheme, pick.scheme);
    }
    driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    Run("2C");
    // Cancel leaves the scheme of the last pick, 15 from button 8.
    EXPECT_EQ(m_settings.colorScheme, 15);
    EXPECT_EQ(driver.Unexpected(), 0);
}

// The 248 pixels are split into eighths of 31, counted from y 12. So 42 is still the first eighth
// (30 / 31 = 0) and 43 the second. At 260 the division would give 8, one past the last eighth, and
// the tooltip still has to name the eighth.
TEST_F(TextWindowMenus, TheStripsTooltipNamesTheSchemeOfItsEighthUpToTheBottomEdge) {
    OpenLines(5);
    // The strip is 14 pixels wide with the inset, below the 12-pixel ruler, 248 pixels high.
    const std::vector<std::pair<int, std::string>> cases = {
        {12, "深蓝色背景"},          {42, "深蓝色背景"},          {43, "绿色背景"},
        {12 + 31 * 4, "绛红色背景"}, {12 + 31 * 6, "灰白色背景"}, {12 + 31 * 7, "浅蓝色背景"},
        {259, "浅蓝色背景"},         {260, "浅蓝色背景"},
    };
    for (const auto& [y, name] : cases) {
        // The names are written in UTF-8 in this source while the window answers in GBK, so they
        // are converted before the comparison.
        EXPECT_EQ(View()->GetTipText({5, y}), Utf8ToGbk(name)) << y;
    }
    EXPECT_EQ(View()->GetTipText({5, 11}), "");   // the ruler
    EXPECT_EQ(View()->GetTipText({14, 40}), "");  // the text
    Run("2F");                                    // rulers and strip off
    EXPECT_EQ(View()->GetTipText({5, 40}), "");
}

// Runs each toggle once by its code and once by its menu command. The second run undoes the first,
// so every row leaves the settings as it found them and no row depends on another.
TEST_F(TextWindowMenus, TogglesFlipTheFrameAndTheSavedViewSettings) {
    OpenLines(5);
    struct Case {
        const char* code;
        // Pointers to members let one loop handle four pairs of fields, the window's own flag and
        // its saved counterpart.
        int TextWindowSettings::*flag;
        std::int32_t ViewSettings::*saved;
        int commandId;
    };
    const std::vector<Case> cases = {
        {"4F", &TextWindowSettings::showGrid, &ViewSettings::m_bShowGrid, 32771},
        {"2F", &TextWindowSettings::showRulers, &ViewSettings::m_bShowRuler, 32773},
        {"5F", &TextWindowSettings::showStatusColumn, &ViewSettings::m_bShowStatusColumn, 32774},
        {"3F", &TextWindowSettings::showScrollBars, &ViewSettings::m_bShowScrollBars, 32776},
    };
    for (const Case& c : cases) {
        const int before = m_settings.*c.flag;
        Run(c.code);
        EXPECT_EQ(m_settings.*c.flag, 1 - before) << c.code;
        EXPECT_EQ(theViewSettings().*c.saved, 1 - before);
        CommandUpdate update;
        ASSERT_TRUE(View()->OnUpdateCommand(c.commandId, update));
        // Asked after the flip, so the menu entry must be checked exactly when the flag was 0
        // before.
        EXPECT_EQ(update.checked, before == 0);
        ASSERT_TRUE(View()->OnCommand(c.commandId));
        EXPECT_EQ(m_settings.*c.flag, before);
    }
    // Without the rulers the text starts at the top and at the inset.
    Run("2F");
    EXPECT_EQ(View()->Screen().m_nTopMargin, 0);
    // Of the usual 14 pixels on the left, 12 belong to the strip and disappear with the rulers;
    // the inset of 2 remains.
    EXPECT_EQ(View()->Screen().m_nLeftMargin, 2);
    CommandUpdate codes;
    // The entry for the codes reflects the document's setting and not a flag of m_settings, so it
    // is tested apart from the table.
    ASSERT_TRUE(View()->OnUpdateCommand(32772, codes));
    EXPECT_FALSE(codes.checked);
    View()->OnCommand(32772);
    EXPECT_EQ(m_doc.ShowCodes(), 1);
}

TEST_F(TextWindowMenus, EditMenuCommandsRunTheirCodesAndAreEnabledByTheBlockAndTheClipboard) {
    // The first text is split into two literals because a hex escape takes in every hex digit that
    // follows: without the break, "bc" would be read as part of \xD0. The line is five bytes long,
    // with the two-byte character at columns 1 and 2.
    SetText(
        {"a\xD6\xD0"
         "bc",
         "def"});
    Open();
    InMemoryClipboard clipboard;
    auto enabled = [&](int id) {
        CommandUpdate update;
        EXPECT_TRUE(View()->OnUpdateCommand(id, update)) << id;
        return update.enabled;
    };
    // With neither a block nor anything to paste, all five entries are disabled. The block enables
    // the first four; 57637, paste, waits until something has been copied.
    for (const int id : {57632, 57634, 57635, 32835, 57637}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    m_doc.TakeBlockOwnership();
    m_doc.SetBlock({BLOCK_CHAR, 3, 1, 0, 1});  // the hanzi
    for (const int id : {57632, 57634, 57635, 32835}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    ASSERT_TRUE(View()->OnCommand(57634));  // copy
    EXPECT_TRUE(enabled(57637));
    View()->GotoTextPosition(3, 1);
    ASSERT_TRUE(View()->OnCommand(57637));  // paste
    EXPECT_EQ(Line(1), "def\xD6\xD0");
    // Text another program copied can be pasted too.
    clipboard.OtherProgramCopies("xyz");
    // Marks the program's own buffer as empty, so both the enabled state and the text of the next
    // paste have to come from the clipboard.
    theBlockBufferType = kBufferEmpty;
    EXPECT_TRUE(enabled(57637));
    ASSERT_TRUE(View()->OnCommand(57637));
    EXPECT_EQ(Line(1), "def\xD6\xD0xyz");
    theBlockBuffer.clear();
    theBlockBufferType = kBufferEmpty;

    // The indicators: the caret line, and the column of the start of the character under the caret.
    View()->PlaceCaret(2, 0);  // the right half of the hanzi
    CommandUpdate line;
    CommandUpdate column;
    ASSERT_TRUE(View()->OnUpdateCommand(193, line));
    ASSERT_TRUE(View()->OnUpdateCommand(194, column));
    EXPECT_EQ(line.text, "1\xD0\xD0");
    EXPECT_EQ(column.text, "2\xC1\xD0");
    EXPECT_FALSE(column.enabled);
}

// The typed number is held to 1 through 20 and then lowered by one to give the line index: 12
// gives 11, 21 is held to 20 and gives 19, and 0 and -4 are raised to 1 and give 0. Text that is
// not a number ends on the first line too.
TEST_F(TextWindowMenus, GotoLineHoldsTheNumberToTheTextAndKeepsTheByteColumn) {
    OpenLines(20);
    FakeDialogDriver driver;
    View()->GotoTextPosition(3, 5);
    struct Case {
        const char* typed;
        int line;
    };
    for (const Case& c : {Case{"12", 11}, Case{"0", 0}, Case{"-4", 0}, Case{"21", 19}, Case{"x", 0}}) {
        driver.Queue([&](FakeDialogView& view) {
            EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_INPUT_PROMPT),
                      Utf8ToGbk("请输入欲跳到行号(1-20):"));
            view.Type(IDC_INPUT_PLAIN, c.typed);
            view.Key(VK_RETURN);
        });
        Run("DG");
        EXPECT_EQ(View()->CaretLine(), c.line) << c.typed;
        // Column 3 exists in each of the lines, so the caret keeps it through every jump,
        // including those where the number was held.
        EXPECT_EQ(View()->GetCaretByteColumn(), 3);
    }
    driver.Queue([](FakeDialogView& view) { view.Key(VK_ESCAPE); });
    View()->OnCommand(193);
    EXPECT_EQ(View()->CaretLine(), 0);
    EXPECT_TRUE(View()->HasFocus());
    EXPECT_EQ(driver.Unexpected(), 0);
}

// Follows the caret and scroll position on their whole way: from the window into the settings
// bytes, through a saved file into a second document, and from there into a new window at its
// first paint.
TEST_F(TextWindowMenus, TheStoredPlaceIsWrittenWithTheDocumentAndTakenByTheFirstPaint) {
    ScriptedMessageBoxes boxes;
    const ScratchFolder folder("zolt-textplace");
    const std::string path = folder.PathOf("place.zlt");
    const int windowKind = theSystemSettings().m_nWindowKind;
    // The window kind is a program-wide setting, so it is fixed for this test and its former value
    // is put back at the end.
    theSystemSettings().m_nWindowKind = 0;
    OpenLines(60);
    View()->GotoTextPosition(4, 40);
    const int firstLine = View()->Screen().m_nFirstLine;
    ASSERT_GT(firstLine, 0);
    EditorSettings stored;
    View()->StoreViewSettings(stored);
    const EditorSettings::Bytes bytes = stored.ToBytes();
    // Puts four bytes together with the lowest first, so the offsets are checked in the form in
    // which the record is laid out in bytes.
    auto dword = [&](int offset) {
        return static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                bytes[offset + 3] << 24);
    };
    EXPECT_EQ(dword(24), 4);
    EXPECT_EQ(dword(28), 40);
    EXPECT_EQ(dword(32), 0);
    EXPECT_EQ(dword(36), firstLine);
    // The object filled above is not handed to the document. The place found in the saved file
    // therefore has to come from the document's own saving.
    ASSERT_TRUE(m_doc.DoSave(&path, true));

    // Declared before the splitter, so it outlives the view that refers to it.
    CZOLTDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.Settings().textCaretColumn, 4);
    EXPECT_EQ(back.Settings().textCaretLine, 40);
    EXPECT_EQ(back.Settings().textFirstLine, firstLine);
    TextWindowSettings settings;
    CMySplitterWnd splitter(settings,
                            [&](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(back); });
    ASSERT_TRUE(splitter.Create(nullptr, {0, 0, 440, 260}, 0));
    auto* view = dynamic_cast<CZOLTView*>(splitter.GetPane(0, 0));
    m_factory.SetFocus(view);
    // The stored place is applied by this paint and not when the window is created, so caret line
    // and column are read after it.
    view->OnPaint();
    EXPECT_EQ(view->CaretLine(), 40);
    EXPECT_EQ(view->GetCaretByteColumn(), 4);
    // The first paint uses the stored place up: -1 in the settings means there is none left, so a
    // later paint does not pull the caret back to it.
    EXPECT_EQ(back.Settings().textCaretColumn, -1);
    theSystemSettings().m_nWindowKind = windowKind;
}

}  // namespace
