// The text window's block and clipboard commands and its two dialogs on real widgets: the font and colour
// dialogs rendered offscreen into <build>/tests/screenshots/text_font_dialog.png and text_color_dialog.png;
// the keys of the shipped data/ZOLT98.PRO copying, moving, overlaying and deleting blocks between two
// documents' text windows, and pasting text that another program put on the clipboard.

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "document/block_buffer.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "shell/definition_errors.h"
#include "shell/definition_loader.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/editing_window_host.h"
#include "tests/platform_qt/key_events.h"
#include "views/text_color_dlg.h"
#include "views/text_font_dlg.h"
#include "views/text_input_state.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

namespace {

class QtTextDialogs : public QtDialogShots {
protected:
    void SetUp() override {
        QtDialogShots::SetUp();
        SetCurrentEventLoop(&m_loop);
    }
    void TearDown() override {
        SetCurrentEventLoop(nullptr);
        QtDialogShots::TearDown();
    }
    QtEventLoop m_loop;
};

TEST_F(QtTextDialogs, TheFontDialogShowsTheSongSizeAndTakesTheCourierList) {
    CTextFontDlg dialog(0x0314, {FontFaceInfo{FontFaceInfo::Type::TrueType, 0, 0}}, 96);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    auto* edit = qobject_cast<QLineEdit*>(window.Widget(IDC_FONT_SONG_SIZE));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "20");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(window.Widget(IDC_FONT_COURIER_SIZES)->isVisible());
    Shoot(window, "text_font_dialog.png");
    dialog.UserClick(IDC_FONT_COURIER);
    EXPECT_TRUE(window.Widget(IDC_FONT_COURIER_SIZES)->isVisible());
    EXPECT_FALSE(edit->isVisible());
    dialog.UserSelect(IDC_FONT_COURIER_SIZES, 6);  // "16"
    dialog.UserClick(IDOK);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_wFont, 0x0210);
}

TEST_F(QtTextDialogs, TheColourDialogPaintsItsButtonsInTheSchemesBackgrounds) {
    TextScreen screen;
    screen.SetColorScheme(nullptr, 7);
    const std::array<ColorRef, kTextColorButtons> colors = {screen.m_bgPalette[9],
                                                            screen.m_bgPalette[1],
                                                            screen.m_bgPalette[2],
                                                            screen.m_bgPalette[3],
                                                            screen.m_bgPalette[4],
                                                            screen.m_bgPalette[5],
                                                            screen.m_bgPalette[6],
                                                            0xC0C0C0,
                                                            0xFFFFFF};
    CTextColorDlg dialog(colors);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    Shoot(window, "text_color_dialog.png");
    for (int i = 0; i < kTextColorButtons; ++i) {
        QWidget* button = window.Widget(IDC_TEXT_COLOR_FIRST + i);
        ASSERT_NE(button, nullptr);
        const QPoint centre = button->mapTo(&window, button->rect().center());
        const QColor pixel = image.pixelColor(centre);
        const ColorRef c = colors[static_cast<std::size_t>(i)];
        EXPECT_EQ(pixel, QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                static_cast<int>(c >> 16)))
            << i;
    }
    dialog.UserClick(IDC_TEXT_COLOR_FIRST + 8);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_nChosen, 8);
}

// Two documents, each in a text window, with the key bindings of the shipped definition file.
class QtTextBlocks : public ::testing::Test, protected QtEditingHost<> {
protected:
    QtTextBlocks() : QtEditingHost("zolt_blocks_test") {
        SetCurrentClipboard(&m_clipboard);
        theTextInput() = TextInputState{};
    }
    ~QtTextBlocks() override {
        m_first.splitter.reset();
        m_second.splitter.reset();
        theBlockOwner = nullptr;
        theBlockBuffer.clear();
        theBlockBufferType = kBufferEmpty;
        theTextInput() = TextInputState{};
        SetCurrentClipboard(nullptr);
    }

    struct Pane {
        CZOLTDoc doc;
        TextWindowSettings settings;
        std::unique_ptr<CMySplitterWnd> splitter;
        CZOLTView* View() const { return dynamic_cast<CZOLTView*>(splitter->GetPane(0, 0)); }
        QWidget* Widget() const { return QtWindowFactory::WidgetOf(*View()); }
        std::string Text() const {
            std::string text;
            for (int i = 0; i <= doc.Lines().GetUpperBound(); ++i) {
                text += (i ? "|" : "") + std::string(doc.Lines().GetAt(i).substr(1));
            }
            return text;
        }
    };

    void Open(Pane& pane, const std::vector<std::string>& lines, int left) {
        pane.doc.RemoveAllLines();
        for (const std::string& text : lines) {
            pane.doc.AppendLine("\x0A" + text);
        }
        pane.doc.SetMaxLineLength(40);
        pane.splitter = std::make_unique<CMySplitterWnd>(pane.settings, [&pane](CMySplitterWnd&, int, int) {
            return std::make_unique<CZOLTView>(pane.doc);
        });
        ASSERT_TRUE(pane.splitter->Create(nullptr, {left, 0, left + 420, 300}, 0));
        QtWindowFactory::WidgetOf(*pane.splitter)->show();
        QApplication::processEvents();
        pane.View()->RepaintPanes(kRepaintRebuild);
    }
    void Focus(Pane& pane) {
        QtWindowFactory::WidgetOf(*pane.splitter)->activateWindow();
        pane.Widget()->setFocus();
        QApplication::processEvents();
    }
    void Key(Pane& pane, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        SendKey(pane.Widget(), key, modifiers, text);
    }
    // Ctrl+K and then Ctrl with the letter.
    void CtrlK(Pane& pane, int letter) {
        Key(pane, Qt::Key_K, Qt::ControlModifier);
        Key(pane, letter, Qt::ControlModifier);
    }

    QtClipboard m_clipboard;
    Pane m_first;
    Pane m_second;
};

TEST_F(QtTextBlocks, KeysCopyMoveOverlayAndDeleteBlocksBetweenTwoDocumentsAndPasteOtherProgramsText) {
    Open(m_first, {"abcdef", "ghijkl", "mnopqr"}, 0);
    Open(m_second, {"123456", "789012"}, 440);
    Focus(m_first);
    // Ctrl+K B at (0, 1) and again at (1, 3) marks lines 0 and 1.
    Key(m_first, Qt::Key_Right, Qt::NoModifier);
    CtrlK(m_first, Qt::Key_B);
    Key(m_first, Qt::Key_Down, Qt::NoModifier);
    Key(m_first, Qt::Key_Right, Qt::NoModifier);
    Key(m_first, Qt::Key_Right, Qt::NoModifier);
    CtrlK(m_first, Qt::Key_B);
    ASSERT_EQ(m_first.doc.Block().type, BLOCK_LINE);
    ASSERT_EQ(m_first.doc.Block().lineCount, 2);

    // The second document has no block: Ctrl+K C copies the first one's lines after its caret line, and the
    // first document keeps its block as it was.
    Focus(m_second);
    Key(m_second, Qt::Key_Down, Qt::NoModifier);
    CtrlK(m_second, Qt::Key_C);
    EXPECT_EQ(m_second.Text(), "123456|789012|abcdef|ghijkl");
    EXPECT_EQ(m_first.doc.Block().type, BLOCK_LINE);
    EXPECT_EQ(theBlockOwner, &m_first.doc);
    // Ctrl+K V never takes another document's block.
    CtrlK(m_second, Qt::Key_V);
    EXPECT_EQ(m_second.Text(), "123456|789012|abcdef|ghijkl");
    EXPECT_EQ(m_app.GetStatusText(), Utf8ToGbk("当前文档中没有可移动的文字块"));

    // In the first document Ctrl+K T twice makes the block a rectangle (columns 1 and 2); the second overlays
    // it at its first line's start.
    Focus(m_first);
    CtrlK(m_first, Qt::Key_T);
    CtrlK(m_first, Qt::Key_T);
    ASSERT_EQ(m_first.doc.Block().type, BLOCK_RECT);
    Focus(m_second);
    Key(m_second, Qt::Key_Home, Qt::NoModifier);
    Key(m_second, Qt::Key_Up, Qt::NoModifier);
    CtrlK(m_second, Qt::Key_O);
    EXPECT_EQ(m_second.Text(), "bc3456|hi9012|abcdef|ghijkl");
    EXPECT_EQ(m_first.doc.Block().type, BLOCK_RECT);

    // Ctrl+K Y deletes the rectangle in the first document; Undo gives it back.
    Focus(m_first);
    CtrlK(m_first, Qt::Key_Y);
    EXPECT_EQ(m_first.Text(), "adef|gjkl|mnopqr");
    Key(m_first, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_first.Text(), "abcdef|ghijkl|mnopqr");

    // Text another program put on the clipboard is pasted with Ctrl+V.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("外来\tok"));
    Focus(m_second);
    Key(m_second, Qt::Key_Home, Qt::NoModifier);
    Key(m_second, Qt::Key_V, Qt::ControlModifier);
    // The TAB became blanks up to the next multiple of 8 columns.
    EXPECT_EQ(m_second.Text(), Utf8ToGbk("外来") + "    okbc3456|hi9012|abcdef|ghijkl");
}

}  // namespace
