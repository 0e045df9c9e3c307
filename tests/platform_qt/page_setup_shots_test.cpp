// Page setup, the header and footer text dialog and manuscript paper as real widgets: the page setup's four
// tabs chosen with the mouse on its tab bar (the preview mirrored and folded), a spin arrow and typed lengths,
// the rule popups dropped from the rule buttons, typed header text, the manuscript dialog's custom size and
// its colour popup, and the first manuscript page in a page window; a screenshot of each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/memory_file.h"
#include "controls/named_colors.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "printing/header_footer_text_dlg.h"
#include "printing/manuscript_dlg.h"
#include "printing/manuscript_paper.h"
#include "printing/page_setup_dlg.h"
#include "tests/platform_qt/page_window_host.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/spin_arrows.h"
#include "tests/platform_qt/system_mouse.h"
#include "textlib/grid_generator.h"

namespace {

// A left click at a point in the widget's own coordinates, sent as a press and a release directly
// to that widget. Both are handled before the function returns, so the dialog's state can be
// checked on the next line.
void Click(QWidget* w, QPoint at) {
    const QPointF local(at);
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void Click(QWidget* w) {
    Click(w, w->rect().center());
}

// Types the text into a line edit as keys, after selecting what it holds.
void TypeInto(QWidget* w, const QString& text) {
    w->setFocus();
    // Ctrl+A selects the old text, so the first character typed replaces it. With an empty text
    // nothing is typed and the old contents stay, merely selected.
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(w, &all);
    for (const QChar c : text) {
        // The key code is 0 because a line edit inserts the event's text, which is how Chinese
        // characters can be typed here without a key of their own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Gives the dialogs the Qt graphics for the length of a test. The remembered tab is shared by all
// page setup dialogs, so it is set back to the first tab before and after; otherwise one test
// would decide which tab the next one opens on.
class QtPageSetupShots : public ::testing::Test {
protected:
    QtPageSetupShots() {
        SetGraphics(m_graphics.get());
        theLastPageSetupTab() = 0;
    }
    ~QtPageSetupShots() override {
        theLastPageSetupTab() = 0;
        // Cleared in the destructor's body, while m_graphics still exists; the member is destroyed
        // only after it.
        SetGraphics(nullptr);
    }
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};

TEST_F(QtPageSetupShots, TheFourTabsWithAMirroredAndFoldedPreview) {
    CZOLTDoc doc;
    // The settings are changed in the document before the dialog is built on it, so that the
    // preview shows them from the start.
    PageSettings s = doc.GetPageSettings();
    s.mirrorMargins = 1;
    s.folding = 1;
    s.foldKind = FOLD_SPLIT;
    s.margins = {150, 200, 300, 200};
    s.gutterWidth = 60;
    s.headerRule.kind = 2;
    s.headerRule.width = 0.5;
    s.footerRule.kind = 13;
    s.footerRule.width = 1.5;
    doc.SetPageSettings(s);
    CPageSetupDlg dialog(doc);
    QtDialogWindow window(dialog);
    // The dialog is opened before any control is looked up by its id.
    window.OpenDialog();
    window.show();
    QApplication::processEvents();
    auto* tabs = qobject_cast<QTabWidget*>(window.Widget(IDC_PS_TABS));
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 4);
    // The paper tab: the up arrow of the height adds a millimetre.
    ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_PS_HEIGHT_SPIN), SpinArrow::kUp));
    // In tenths of a millimetre: one step of the arrow adds 10, so the height was 2969. The
    // dialog's model has the new value before OK is pressed.
    EXPECT_EQ(dialog.Model().Settings().height, 2979);
    ShootWidget(window, "page_setup_0.png");
    const char* names[] = {"page_setup_1.png", "page_setup_2.png", "page_setup_3.png"};
    // The first tab has been shot above, so the loop starts at 1 and takes its file name from tab
    // - 1.
    for (int tab = 1; tab < 4; ++tab) {
        // The tab bar is one widget for all tabs, so the click has to aim at the rectangle of the
        // wanted tab and not at the bar's centre.
        Click(bar, bar->tabRect(tab).center());
        QApplication::processEvents();
        EXPECT_EQ(dialog.GetCurSel(IDC_PS_TABS), tab);
        if (tab == 1) {
            // Typed in millimetres and kept in tenths: "18" becomes 180. It replaces the 150 set
            // at the start, and margins[0] is the left one.
            TypeInto(window.Widget(IDC_PS_LEFT), "18");
            Click(window.Widget(IDC_PS_TOP));  // the left margin is checked as it loses the focus
            EXPECT_EQ(dialog.Model().Settings().margins[0], 180);
        }
        ShootWidget(window, names[tab - 1]);
    }
    // The tab is remembered as soon as it is shown, before the dialog is closed.
    EXPECT_EQ(theLastPageSetupTab(), 3);
    Click(window.Widget(IDOK));
    EXPECT_TRUE(window.DialogEnded());
    EXPECT_EQ(doc.GetPageSettings().margins[0], 180);
    EXPECT_EQ(doc.GetPageSettings().height, 2979);
}

// The popups are windows of their own: the dialog service makes them.
class QtPageSetupPopups : public QtPageSetupShots {
protected:
    // The base class has already set the graphics. The loop is set before the service, and the
    // destructor clears them in the opposite order while both members still exist.
    QtPageSetupPopups() {
        SetCurrentEventLoop(&m_loop);
        SetDialogService(&m_service);
    }
    ~QtPageSetupPopups() override {
        SetDialogService(nullptr);
        SetCurrentEventLoop(nullptr);
    }
    // Clicks and then lets the events settle, so that a popup that the click opens or closes is in
    // its final state when the test looks at it.
    static void Press(QWidget* w) {
        SystemClick(w, w->rect().center());
        SettleEvents();
    }
    QtEventLoop m_loop;
    QtDialogService m_service;
};

TEST_F(QtPageSetupPopups, TheRuleButtonsDropTheirPopupsUnderThem) {
    CZOLTDoc doc;
    // Set before the dialog is built, so that it opens on the tab with the rule buttons and they
    // can be clicked without changing tabs.
    theLastPageSetupTab() = 2;
    CPageSetupDlg dialog(doc);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    SettleEvents();
    QWidget* style = window.Widget(IDC_PS_FOOTER_STYLE);
    Press(style);
    // The popup has a window of its own, so its controls are looked up there and not in the page
    // setup's window. Null would mean that the button has not opened it.
    QtDialogWindow* popup = QtDialogWindow::WindowOf(&dialog.LinePopup());
    ASSERT_NE(popup, nullptr);
    ShootWidget(*popup, "page_setup_rule_popup.png");
    // Kinds count from 1 and the buttons from 0: the button at offset 8 sets kind 9. Choosing also
    // closes the popup.
    Press(popup->Widget(IDC_LINE_STYLE_FIRST + 8));
    EXPECT_FALSE(dialog.LinePopup().IsOpen());
    EXPECT_EQ(dialog.Model().Settings().footerRule.kind, 9);

    Press(window.Widget(IDC_PS_FOOTER_COLOR));
    popup = QtDialogWindow::WindowOf(&dialog.ColorPopup());
    ASSERT_NE(popup, nullptr);
    // Colours count from 0 on both sides: offset 1 is theNamedColors[1]. The rule stores the
    // colour itself and not its index.
    Press(popup->Widget(IDC_COLOR_POPUP_FIRST + 1));
    EXPECT_FALSE(dialog.ColorPopup().IsOpen());
    EXPECT_EQ(dialog.Model().Settings().footerRule.color, theNamedColors[1].color);
    ShootWidget(window, "page_setup_rules.png");
    Click(window.Widget(IDOK));
    EXPECT_TRUE(window.DialogEnded());
    // After OK the document has both choices, which until now were checked in the dialog's model.
    EXPECT_EQ(doc.GetPageSettings().footerRule.kind, 9);
    EXPECT_EQ(doc.GetPageSettings().footerRule.color, theNamedColors[1].color);
}

TEST_F(QtPageSetupPopups, TheManuscriptColourButtonDropsTheNamedColours) {
    CManuscriptDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    SettleEvents();
    Press(window.Widget(IDC_MS_COLOR));
    QtDialogWindow* popup = QtDialogWindow::WindowOf(&dialog.ColorPopup());
    ASSERT_NE(popup, nullptr);
    // This dialog takes named colours only, so the button for another colour is disabled in its
    // popup.
    EXPECT_FALSE(popup->Widget(IDC_COLOR_POPUP_OTHER)->isEnabled());
    ShootWidget(*popup, "manuscript_color_popup.png");
    Press(popup->Widget(IDC_COLOR_POPUP_FIRST + 4));
    EXPECT_FALSE(dialog.ColorPopup().IsOpen());
    Click(window.Widget(IDOK));
    EXPECT_TRUE(window.DialogEnded());
    // The index of the colour is kept here, 4 for the button at offset 4, unlike the page setup's
    // rules, which keep the colour.
    EXPECT_EQ(dialog.m_nGridColor, 4);
}

TEST_F(QtPageSetupShots, TheHeaderFooterTextDialogTakesTypedText) {
    CZOLTDoc doc;
    CHeaderFooterTextDlg dialog(doc);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    QApplication::processEvents();
    // Choosing the footer disables the header's text field, so the text typed below goes into the
    // footer's.
    Click(window.Widget(IDC_HF_FOOTER));
    EXPECT_FALSE(window.Widget(IDC_HF_HEADER_TEXT)->isEnabled());
    Click(window.Widget(IDC_HF_FOOTER_RIGHT));
    TypeInto(window.Widget(IDC_HF_FOOTER_TEXT), QString::fromUtf8("第一章 稿纸"));
    ShootWidget(window, "header_footer_dialog.png");
    Click(window.Widget(IDOK));
    EXPECT_TRUE(window.DialogEnded());
    // The built code is read by its length and not up to a terminator: four characters of code,
    // then the text in GBK, five Chinese characters and a space in 11 bytes, 15 in all.
    EXPECT_EQ(
        std::string(dialog.BuiltCode().bytes.data(), static_cast<std::size_t>(dialog.BuiltCode().length)),
        "^@$>" + Utf8ToGbk("第一章 稿纸"));
}

TEST_F(QtPageSetupShots, TheManuscriptDialogTakesACustomSize) {
    CManuscriptDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    QApplication::processEvents();
    // The custom choice comes first, because it is what enables the fields for rows and
    // characters.
    Click(window.Widget(IDC_MS_CUSTOM));
    EXPECT_TRUE(window.Widget(IDC_MS_ROWS)->isEnabled());
    TypeInto(window.Widget(IDC_MS_ROWS), "15");
    TypeInto(window.Widget(IDC_MS_CHARS), "16");
    Click(window.Widget(IDC_MS_TOTAL));
    ShootWidget(window, "manuscript_dialog.png");
    Click(window.Widget(IDOK));
    EXPECT_TRUE(window.DialogEnded());
    // The numbers typed are read from the dialog's members after OK has closed it.
    EXPECT_EQ(dialog.m_nRows, 15);
    EXPECT_EQ(dialog.m_nChars, 16);
    EXPECT_EQ(dialog.m_bTotal, 1);
}

class QtManuscriptPage : public ::testing::Test, public QtPageWindowHost {
protected:
    // The host is given Qt graphics explicitly, so that the page is drawn with real fonts and
    // lines.
    QtManuscriptPage() : QtPageWindowHost(CreateQtGraphics()) {}
};

TEST_F(QtManuscriptPage, TheFirstPageOfTheOutputInAPageWindow) {
    CZOLTDoc source;
    // The source starts without lines, so that it holds just the four below, each beginning with
    // its kind byte.
    source.RemoveAllLines();
    source.AppendLine("\x0A" + Utf8ToGbk("^@%稿纸页眉"));
    source.AppendLine("\x0D" + Utf8ToGbk("  稿纸是一种印有方格的纸，每个方格写一个字，"));
    source.AppendLine("\x0A" + Utf8ToGbk("标点符号也占一格。Latin text and 2026."));
    source.AppendLine("\x0A" + Utf8ToGbk("  新的段落从新的一行开始。"));
    GridSpec grid;
    grid.m_rows = 10;
    grid.m_cols = 16;
    grid.m_ruleColour = 10;
    // The text passes through a file in memory: the layout is written into it from the source
    // document and then read back to build the pages in m_doc.
    MemoryFile file;
    TextFileStream writer(4, file);
    // The last index is included: with four lines the layout covers 0 to 3.
    ASSERT_EQ(WriteManuscriptLayout(source, grid, 0, source.Lines().GetUpperBound(), writer), 1);
    // Writing has left the position at the end, so without this the reader would find nothing.
    file.SeekToBegin();
    TextFileStream reader(TextFileStream::kWholeFileBuffer, file, LineEndRule::CrTable);
    m_doc.RemoveAllLines();
    m_doc.AppendLine("\x0A");
    m_doc.SetDocFlags(DOCFLAG_TEMPORARY);
    m_doc.SetLoading(0);
    // The build and the deletion of the last line lie in one undo group, closed below with the
    // same arguments.
    m_doc.BeginUndoGroup(0, 0);
    int line = 0;
    BuildManuscriptPages(grid, reader, m_doc, line);
    m_doc.DeleteLine(m_doc.Lines().GetUpperBound(), false);
    m_doc.EndUndoGroup(0, 0);
    m_doc.ResetChangeRange();
    // Moves the margins before the window is opened, so that the page is shown centred from its
    // first paint.
    CManuscriptDlg::CenterOnPage(m_doc);
    OpenFrame(m_doc);
    QApplication::processEvents();
    ASSERT_FALSE(m_doc.Pages().empty());
    EXPECT_GT(m_doc.GetPageSettings().margins[0], 230) << "centred on the paper";
    SaveFrameShot("manuscript_page.png");
}

}  // namespace
