// The text window's keys and mouse end to end on real widgets: Qt key, input-method and mouse events reach
// the window through its Qt host, the bindings of the shipped data/ZOLT98.PRO run, and the document bytes,
// caret and block are checked; a screenshot of the dragged block goes to
// <build>/tests/screenshots/text_window_keys_drag.png; the table rule keys and Correct-BG through the shipped
// bindings, with text_window_block_rule.png, text_window_wrapped_table.png and text_window_correct_bg.png;
// the tab stop item of the shipped menus with text_window_tab_stop.png.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <thread>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "shell/definition_errors.h"
#include "printing/install_printing_services.h"
#include "printing/print_code_builders.h"
#include "printing/print_code_buttons.h"
#include "printing/print_code_dlg.h"
#include "printing/print_font_dlg.h"
#include "shell/definition_loader.h"
#include "tests/platform_qt/editing_window_host.h"
#include "tests/platform_qt/key_events.h"
#include "tests/platform_qt/system_mouse.h"
#include "tests/document/table_test_support.h"
#include "tests/platform_qt/table_tools_scope.h"
#include "tests/platform_qt/two_key_bindings.h"
#include "tests/platform_qt/typed_status_keys.h"
#include "tests/platform_qt/uninstalled_layer_keys.h"
#include "views/printing_services.h"
#include "views/text_input_state.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

namespace {

class QtTextWindowKeys : public ::testing::Test, protected QtEditingHost<> {
protected:
    QtTextWindowKeys() : QtEditingHost("zolt_keys_test") { theTextInput() = TextInputState{}; }
    ~QtTextWindowKeys() override {
        m_splitter.reset();
        theBlockOwner = nullptr;
        theTextInput() = TextInputState{};
    }

    void Open(const std::vector<std::string>& lines) {
        m_doc.RemoveAllLines();
        for (const std::string& text : lines) {
            m_doc.AppendLine("\x0A" + text);
        }
        m_doc.SetMaxLineLength(40);
        ShowWindow();
    }
    // The file read as the program opens it, shown in the window.
    void OpenFile(const std::string& path) {
        ASSERT_TRUE(m_doc.OnOpenDocument(path));
        ShowWindow();
    }
    void ShowWindow() {
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        ASSERT_TRUE(m_splitter->Create(nullptr, {0, 0, 640, 400}, 0));
        Splitter()->show();
        Splitter()->activateWindow();
        Widget()->setFocus();
        QApplication::processEvents();
        View()->RepaintPanes(kRepaintRebuild);
    }
    QWidget* Splitter() const { return QtWindowFactory::WidgetOf(*m_splitter); }
    CZOLTView* View() const { return dynamic_cast<CZOLTView*>(m_splitter->GetPane(0, 0)); }
    QWidget* Widget() const { return QtWindowFactory::WidgetOf(*View()); }
    std::string Line(int line) const { return std::string(m_doc.Lines().GetAt(line).substr(1)); }

    void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        SendKey(Widget(), key, modifiers, text);
    }
    void ShiftRelease() {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(Widget(), &release);
    }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, QPointF(p), QPointF(Widget()->mapToGlobal(p)), Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(Widget(), &event);
    }
    // The pixel at the middle of a cell of the text area (0-based row and column of the window).
    QPoint Cell(int row, int column) const {
        const TextScreen& s = View()->Screen();
        return {s.m_nLeftMargin + column * s.m_nCellWidth + s.m_nCellWidth / 2,
                s.m_nTopMargin + row * s.m_nCellHeight + s.m_nCellHeight / 2};
    }

    CZOLTDoc m_doc;
    TextWindowSettings m_settings;
    std::unique_ptr<CMySplitterWnd> m_splitter;
};

TEST_F(QtTextWindowKeys, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    Open({"abcdef", "ghijkl"});
    Key(Qt::Key_Right, Qt::NoModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(m_doc.Block().startColumn, 1);
    EXPECT_EQ(m_doc.Block().endColumn, 3);
    ShiftRelease();
    EXPECT_EQ(View()->GetCaretByteColumn(), 1);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(Line(0), "axdef");
    EXPECT_FALSE(m_doc.Block().HasBlock());
    Key(Qt::Key_Down, Qt::NoModifier);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Line(1), "gh");
    EXPECT_EQ(Line(2), "ijkl");
    EXPECT_EQ(View()->CaretLine(), 2);
}

// Shift+movement keys pressed one after another, Shift released between them as a user's fingers do: each
// extends the block from the same anchor, and the caret ends at the block's start once Shift is let go.
TEST_F(QtTextWindowKeys, ShiftMovementKeysPressedAgainAndAgainExtendTheBlockFromItsAnchor) {
    const struct {
        int key;
        int presses;
        int startLine;
        int lineCount;
        int startColumn;
        int endColumn;
    } cases[] = {
        {Qt::Key_Down, 3, 0, 4, 2, 2},
        {Qt::Key_Right, 3, 0, 1, 2, 5},
        {Qt::Key_Up, 2, 0, 3, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m_doc.SetBlock(BlockState{});
        Open({"abcdef", "ghijkl", "mnopqr", "stuvwx", "yz"});
        Key(Qt::Key_Right, Qt::NoModifier);
        Key(Qt::Key_Right, Qt::NoModifier);
        if (c.key == Qt::Key_Up) {
            Key(Qt::Key_Down, Qt::NoModifier);
            Key(Qt::Key_Down, Qt::NoModifier);
        }
        for (int i = 0; i < c.presses; ++i) {
            QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            QApplication::sendEvent(Widget(), &shift);
            Key(c.key, Qt::ShiftModifier);
            ShiftRelease();
        }
        const BlockState& b = m_doc.Block();
        EXPECT_EQ(b.type, BLOCK_TEMP);
        EXPECT_EQ(b.startLine, c.startLine);
        EXPECT_EQ(b.lineCount, c.lineCount);
        EXPECT_EQ(b.startColumn, c.startColumn);
        EXPECT_EQ(b.endColumn, c.endColumn);
        EXPECT_EQ(View()->CaretLine(), c.startLine);
        m_splitter.reset();
    }
}

TEST_F(QtTextWindowKeys, EnterOnTheOnlyLineOfAnEmptyDocumentMakesASecondLine) {
    Open({""});
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(m_doc.Lines().GetSize(), 2);
    EXPECT_EQ(View()->CaretLine(), 1);
}

// The keys of commands whose layers this fixture does not install beep and change nothing.
TEST_F(QtTextWindowKeys, KeysOfCommandsStillWaitingForTheirLayerBeepAndChangeNothing) {
    Open({"12", "34"});
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers) { Key(key, modifiers); };
    ExpectUninstalledLayerKeysToBeep(press, [this](int line) { return Line(line); });
}

TEST_F(QtTextWindowKeys, ACtrlKChordShowsItsPendingKeysAndThenRuns) {
    Open({"abcdef"});
    Key(Qt::Key_K, Qt::ControlModifier);
    // "还需继续敲键[可选数=" with the number of bindings that begin with Ctrl+K.
    const std::string status = m_app.GetStatusText();
    EXPECT_NE(status.find("\xBB\xB9\xD0\xE8\xBC\xCC\xD0\xF8\xC7\xC3\xBC\xFC[\xBF\xC9\xD1\xA1\xCA\xFD="),
              std::string::npos)
        << status;
    EXPECT_FALSE(m_doc.Block().HasBlock());
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(m_doc.Block().type, BLOCK_LINE);
    EXPECT_EQ(m_app.GetStatusText(), kReadyText);
}

// Every two-key binding of the shipped definition file completes whether the modifier is held, let go and
// pressed again, or let go before the second key.
TEST_F(QtTextWindowKeys, EveryTwoKeyBindingRunsHoweverCtrlGoesBetweenItsKeys) {
    Open({""});
    ExpectEveryTwoKeyBindingToRunHoweverItsModifiersGoBetweenItsKeys(
        [this] { return Widget(); }, [this] { return Line(0); },
        [this] {
            m_splitter.reset();
            Open({""});
        });
}

TEST_F(QtTextWindowKeys, ATypedCharacterShowsTheReadyTextAndNotTheMessageOfTheKeyBefore) {
    Open({"abc"});
    ExpectATypedCharacterToShowTheReadyText(
        [this](int key, Qt::KeyboardModifiers modifiers, const QString& text) { Key(key, modifiers, text); },
        [this](int line) { return Line(line); });
}

TEST_F(QtTextWindowKeys, ChineseTextThroughTheInputMethodIsTypedAsGbk) {
    Open({"ab"});
    Key(Qt::Key_Right, Qt::NoModifier);
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(Widget(), &event);
    EXPECT_EQ(Line(0), "a" + Utf8ToGbk("中文") + "b");
    EXPECT_EQ(View()->GetCaretByteColumn(), 5);
}

TEST_F(QtTextWindowKeys, AMouseDragBeyondTheWindowScrollsWhileTheButtonIsHeld) {
    std::vector<std::string> lines;
    for (int i = 0; i < 80; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    Open(lines);
    Mouse(QEvent::MouseButtonPress, Cell(1, 2), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Cell(4, 3), Qt::LeftButton);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(m_doc.Block().startLine, 1);
    EXPECT_EQ(m_doc.Block().lineCount, 4);
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(Widget()->grab().save(folder + "/text_window_keys_drag.png"));
    // Below the window the drag timer keeps scrolling.
    Mouse(QEvent::MouseMove, QPoint(Cell(0, 3).x(), Widget()->height() + 30), Qt::LeftButton);
    const int first = View()->Screen().m_nFirstLine;
    // The timer ticks every 10 ms; a busy machine may deliver fewer ticks, so wait for four of them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (View()->Screen().m_nFirstLine <= first + 3 && std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_GT(View()->Screen().m_nFirstLine, first + 3);
    Mouse(QEvent::MouseButtonRelease, QPoint(Cell(0, 3).x(), Widget()->height() + 30), Qt::NoButton);
    EXPECT_GT(m_doc.Block().lineCount, 10);
    EXPECT_EQ(View()->CaretLine(), 1);
    const int scrolled = View()->Screen().m_nFirstLine;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(View()->Screen().m_nFirstLine, scrolled);
}

using tabletest::GbkLines;

void SaveWidget(QWidget* widget, const char* name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().save(folder + "/" + name));
}

// Ctrl+T Ctrl+T (Short-|) three times in a cell: thin, thick, erased.
TEST_F(QtTextWindowKeys, ShortVerticalPressedThreeTimesDrawsThinThenThickThenErases) {
    TableToolsScope tools;
    const std::vector<std::string> cell = {"┌────┐", "│        │", "└────┘"};
    Open(GbkLines(cell));
    // Down, then past the rule and two blanks: display column 4.
    Key(Qt::Key_Down, Qt::NoModifier);
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Right, Qt::NoModifier);
    }
    for (const char* row : {"│  │    │", "│  ┃    │", "│        │"}) {
        Key(Qt::Key_T, Qt::ControlModifier);
        Key(Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(GbkToUtf8(Line(1)), row);
    }
}

// An Alt-drag marks a rectangle over the row's inside; Ctrl+T Ctrl+B (Blk-Draw) draws a rule there.
TEST_F(QtTextWindowKeys, BlockDrawOnAnAltDraggedRectangleDrawsARule) {
    TableToolsScope tools;
    Open(GbkLines({"┌────┐", "│        │", "│        │", "└────┘"}));
    Mouse(QEvent::MouseButtonPress, Cell(1, 2), Qt::LeftButton, Qt::AltModifier);
    Mouse(QEvent::MouseMove, Cell(1, 9), Qt::LeftButton, Qt::AltModifier);
    Mouse(QEvent::MouseButtonRelease, Cell(1, 9), Qt::NoButton, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_EQ(m_doc.Block().type, BLOCK_RECT);
    Key(Qt::Key_T, Qt::ControlModifier);
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(GbkToUtf8(Line(1)), "│────│");
    EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
    QApplication::processEvents();
    SaveWidget(Widget(), "text_window_block_rule.png");
}

// Ctrl+T Ctrl+C (Correct-BG) on a table wrapped at 14 columns: the table whole again.
TEST_F(QtTextWindowKeys, CorrectBgJoinsAWrappedTableBack) {
    TableToolsScope tools;
    Open(GbkLines(tabletest::kTableWrappedAt14));
    SaveWidget(Widget(), "text_window_wrapped_table.png");
    Key(Qt::Key_T, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(m_doc.Lines().GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GbkToUtf8(Line(i)), tabletest::kRepairedTable[static_cast<std::size_t>(i)]);
    }
    QApplication::processEvents();
    SaveWidget(Widget(), "text_window_correct_bg.png");
}

// A file of another program whose wrapped table has lines with damaged ends (a lead byte before a blank that
// cannot follow it, behind text and behind a box character), opened, repaired with Ctrl+T Ctrl+C and undone
// with Ctrl+Z: every line comes back byte for byte.
TEST_F(QtTextWindowKeys, UndoingCorrectBgGivesADamagedFileBackByteForByte) {
    TableToolsScope tools;
    std::vector<std::string> lines = GbkLines(tabletest::kTableWrappedAt14);
    lines[2] += "\xEA ";
    lines[6] += "\xA9\xEA\xEA ";
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zolt_damaged_table.txt";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    OpenFile(path.string());
    std::filesystem::remove(path);
    const std::vector<std::string> opened = tabletest::Lines(m_doc);
    ASSERT_EQ(opened.size(), lines.size());
    ASSERT_EQ(opened[6], "\x0A" + lines[6]);
    Key(Qt::Key_T, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(tabletest::Lines(m_doc), opened);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tabletest::Lines(m_doc), opened);
}

// F4 (Ctl-code), A (选字体) and 楷体 chosen in the font dialog by its letter, by the arrows and Enter, and by a
// click on its row and on the default button: the code goes in at the caret with the caret behind it, so that
// the text typed next follows the code, on the first use with the codes hidden.
TEST_F(QtTextWindowKeys, AFontCodeFromF4StandsBeforeTheTextTypedNext) {
    TableToolsScope tools;
    const PrintingServices printing = thePrintingServices();
    ClearPrintCodeButtons();
    InstallPrintingServices();
    QtDialogService dialogs;
    SetDialogService(&dialogs);
    const auto kaiRow = [](QtDialogWindow& window) {
        auto* list = qobject_cast<QListWidget*>(window.Widget(IDC_FONT_MAP_LIST));
        const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("K:"), Qt::MatchStartsWith);
        return found.isEmpty() ? -1 : list->row(found.front());
    };
    const std::vector<std::pair<const char*, std::function<void(QtDialogWindow&)>>> ways = {
        {"its letter",
         [](QtDialogWindow& window) { SystemKey(window.Widget(IDC_FONT_MAP_LIST), Qt::Key_K, Qt::NoModifier, "k"); }},
        {"the arrows and Enter",
         [&](QtDialogWindow& window) {
             QWidget* list = window.Widget(IDC_FONT_MAP_LIST);
             for (int i = 0, row = kaiRow(window); i < row; ++i) {
                 SystemKey(list, Qt::Key_Down, Qt::NoModifier);
             }
             SystemKey(list, Qt::Key_Return, Qt::NoModifier, "\r");
         }},
        {"a click on the row and the default button",
         [&](QtDialogWindow& window) {
             auto* list = qobject_cast<QListWidget*>(window.Widget(IDC_FONT_MAP_LIST));
             SystemClick(list->viewport(), list->visualItemRect(list->item(kaiRow(window))).center());
             QApplication::processEvents();
             QWidget* insert = window.Widget(IDOK);
             SystemClick(insert, insert->rect().center());
         }},
    };
    for (const auto& entry : ways) {
        const auto& way = entry.first;
        const auto& choose = entry.second;
        SCOPED_TRACE(way);
        Open({"abcdef"});
        m_doc.SetShowCodes(0);
        for (int i = 0; i < 3; ++i) {
            Key(Qt::Key_Right, Qt::NoModifier);
        }
        int shown = 0;
        dialogs.SetTestHook([&](QtDialogWindow& window) {
            ++shown;
            QApplication::processEvents();
            if (window.GetDialog()->Desc().resourceId == IDD_PRINT_CODE) {
                SystemKey(window.Widget(IDC_PRINT_CODE_FONT), Qt::Key_A, Qt::NoModifier, "a");
            } else {
                ASSERT_GE(kaiRow(window), 0);
                choose(window);
            }
            QApplication::processEvents();
        });
        Key(Qt::Key_F4, Qt::NoModifier);
        dialogs.SetTestHook({});
        QApplication::processEvents();
        EXPECT_EQ(shown, 2);
        Key(Qt::Key_X, Qt::NoModifier, "x");
        EXPECT_EQ(Line(0), "abc" + CodeInTextOrder({0x91, 0x82}) + "xdef");
    }
    SetDialogService(nullptr);
    ClearPrintCodeButtons();
    thePrintingServices() = printing;
}

TEST_F(QtTextWindowKeys, TheRightBoundFollowsARulerDragToEvenColumns) {
    Open({"abc"});
    m_doc.SetTypesetMode(1);
    m_doc.SetRightBound(20);
    View()->RepaintPanes(kRepaintRebuild | kRepaintKeepRuler);
    const TextScreen& s = View()->Screen();
    const QPoint handle(s.m_nLeftMargin + 20 * s.m_nCellWidth, s.m_nTopMargin / 2);
    Mouse(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    Mouse(QEvent::MouseMove, handle + QPoint(7 * s.m_nCellWidth, 0), Qt::LeftButton);
    EXPECT_EQ(m_doc.RightBound(), 28);
    Mouse(QEvent::MouseButtonRelease, handle + QPoint(10 * s.m_nCellWidth, 0), Qt::NoButton);
    EXPECT_EQ(m_doc.RightBound(), 30);
    EXPECT_FALSE(View()->HasCapture());
}

// 排版 > 设定制表位 runs the item's command in the text window: a stop at the caret's display column where
// none stands near it, removed where one does; the first stop stays; the ruler shows the stops
// (<build>/tests/screenshots/text_window_tab_stop.png).
TEST_F(QtTextWindowKeys, TheTabStopItemSetsAndClearsTheStopAtTheCaret) {
    const MenuItem* tabStop = nullptr;
    for (int i = 0; i < m_menuItems.GetCount(); ++i) {
        const MenuItem& item = *m_menuItems.GetAt(i);
        if (item.text && GbkToUtf8(*item.text).starts_with("设定制表位") && item.codes != nullptr) {
            tabStop = &item;
        }
    }
    ASSERT_NE(tabStop, nullptr);
    EXPECT_EQ(GbkToUtf8(*tabStop->text), "设定制表位(&P)");
    Open({"0123456789012345678901234567890"});
    const auto stops = [this] {
        std::string dump;
        for (int i = 0; i < 5; ++i) {
            dump += std::to_string(m_doc.TabStops()[static_cast<std::size_t>(i)]) + " ";
        }
        return dump;
    };
    struct Case {
        int column;
        const char* after;
    };
    for (const Case& c : {Case{15, "0 10 15 20 30 "}, Case{16, "0 10 20 30 40 "}, Case{0, "0 10 20 30 40 "},
                          Case{11, "0 20 30 40 50 "}}) {
        SCOPED_TRACE(c.column);
        View()->GotoTextPosition(c.column, 0);
        View()->RunKeySequence(*tabStop->codes);
        EXPECT_EQ(stops(), c.after);
    }
    EXPECT_EQ(m_doc.TabStops()[29], 300);
    View()->GotoTextPosition(15, 0);
    View()->RunKeySequence(*tabStop->codes);
    QApplication::processEvents();
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(Splitter()->grab().save(folder + "/text_window_tab_stop.png"));
}

}  // namespace
