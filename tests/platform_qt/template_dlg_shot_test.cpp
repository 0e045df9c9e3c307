// The template dialog as real widgets: the manager with a template's first page on the preview tab, fitted
// and at full size after clicks on the preview, a label renamed through the tree's own editor, and the
// new-file dialog; screenshots of each.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>

#include "controls/application_services.h"
#include "document/template_file.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_graphics.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/scratch_folder.h"
#include "textlib/settings_records.h"
#include "views/template_dlg.h"

namespace {

// Stores one template file in a scratch folder and opens the template dialog on that folder, as
// manager or for a new file. The tests pick the template in the tree, switch tabs, click the
// preview and rename the label, then compare the Qt widgets, the dialog's state and the file on
// disk. Events are sent straight to the widgets and are not spontaneous, so a click does not move
// the focus and the tests set it themselves where keys need it. The system settings are global and
// are restored after each test.
class QtTemplateDialog : public QtDialogShots {
protected:
    void SetUp() override {
        QtDialogShots::SetUp();
        // Copied before the next line changes the default template, so that TearDown puts back the
        // earlier value.
        m_saved = theSystemSettings();
        theSystemSettings().m_nDefaultTemplate = 0;
        MakeTemplate();
    }
    void TearDown() override {
        theSystemSettings() = m_saved;
        QtDialogShots::TearDown();
    }
    // Ends with a slash because callers append the bare file name to it.
    std::string Lib() const { return m_folder.string() + "/"; }

    // A letter: a centred heading, a ruled table and body text on an A4 page.
    void MakeTemplate() {
        CZOLTDoc doc;
        doc.OnNewDocument();
        doc.SetLine(0,
                    "\x0A"
                    "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xC9\xCC\xCE\xF1\xD0\xC5\xBA\xAF");
        doc.AppendLine("\x0A");
        doc.AppendLine(
            "\x0A"
            "\xD7\xF0\xBE\xB4\xB5\xC4\xBF\xCD\xBB\xA7:");
        for (int i = 0; i < 6; ++i) {
            doc.AppendLine(
                "\x0A"
                "\xA1\xA1\xA1\xA1\xD5\xE2\xCA\xC7\xD2\xBB\xB7\xE2\xD0\xC5\xB5\xC4\xD5\xFD\xCE\xC4"
                "\xA3\xAC\xC7\xEB\xD4\xDA\xB4\xCB\xCC\xEE\xD0\xB4\xC4\xDA\xC8\xDD\xA1\xA3");
        }
        doc.AppendLine(
            "\x0A"
            "\xA9\xB0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xB4");
        doc.AppendLine(
            "\x0A"
            "\xA9\xA6\xC8\xD5\xC6\xDA\xA1\xA1\xA1\xA1\xA9\xA6\xCA\xC2\xCF\xEE\xA1\xA1\xA1\xA1\xA9\xA6");
        doc.AppendLine(
            "\x0A"
            "\xA9\xB8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xBC");
        doc.SetTemplateName("\xC9\xCC\xCE\xF1\xD0\xC5\xBA\xAF");
        doc.SetTemplateNote("\xD2\xBB\xB7\xE2\xC9\xCC\xCE\xF1\xD0\xC5\xBA\xAF\xB5\xC4\xC4\xA3\xB0\xE5.");
        // The tests find this file again in the tree under key 30000. A failed ASSERT leaves only
        // this function, not the test that is being set up.
        ASSERT_TRUE(StoreDocumentAsTemplate(doc, Lib() + "00000001.ZTP", 2));
    }
    // The point is in the widget's own coordinates. The last button argument is the state after
    // the event: left held for the press, none for the release. With twice set, the order is
    // press, release, double click, release, as a real double click arrives.
    static void ClickAt(QWidget* w, QPoint at, bool twice = false) {
        const QPointF local(at);
        const QPointF global = w->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        if (twice) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(w, &dbl);
            QApplication::sendEvent(w, &release);
        }
    }
    // The events go directly to the widget, without the shortcut step that comes first for a
    // user's key.
    static void Key(QWidget* w, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }
    // Clicks the tree's item of the key.
    static void ClickItem(QtDialogWindow& window, CTemplateDlg& dlg, int key) {
        auto* tree = qobject_cast<QTreeWidget*>(window.Widget(IDC_TEMPLATE_TREE));
        ASSERT_NE(tree, nullptr);
        // The dialog numbers its items by index, and each tree node carries that index in its
        // UserRole data; the key is turned into an index first, then the node with that index is
        // looked for.
        const int index = dlg.ItemOfKey(key);
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == index) {
                node = *it;
            }
        }
        ASSERT_NE(node, nullptr);
        // visualItemRect gives viewport coordinates, so the viewport gets the click.
        ClickAt(tree->viewport(), tree->visualItemRect(node).center());
    }

    ScratchFolder m_scratch{"zolt-templateshot"};
    // Initialised from m_scratch, so it must stay declared after it: members are built in the
    // order of declaration.
    const std::filesystem::path m_folder = m_scratch.Path();
    CSystemSettings m_saved = theSystemSettings();
};

}  // namespace

TEST_F(QtTemplateDialog, TheManagerPreviewsATemplateFittedAndAtFullSizeAndRenamesItInTheTree) {
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    QtDialogWindow window(dlg);
    window.OpenDialog();
    window.show();
    ClickItem(window, dlg, 30000);
    EXPECT_EQ(dlg.KeyOfItem(dlg.GetCurSel(IDC_TEMPLATE_TREE)), 30000);
    Shoot(window, "template_manager.png");

    auto* tabs = qobject_cast<QTabWidget*>(window.Widget(IDC_TEMPLATE_TABS));
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    // Tab 1 holds the preview; its rectangle is in the tab bar's coordinates, so the click goes to
    // the bar and not to the tab widget.
    ClickAt(bar, bar->tabRect(1).center());
    EXPECT_EQ(dlg.GetCurSel(IDC_TEMPLATE_TABS), 1);
    QWidget* preview = window.Widget(IDC_TEMPLATE_PREVIEW);
    ASSERT_NE(preview, nullptr);
    // isVisibleTo asks whether the widget would show if the window did, so the answer depends on
    // the chosen tab and not on the window's own state.
    EXPECT_TRUE(preview->isVisibleTo(&window));
    EXPECT_FALSE(window.Widget(IDC_TEMPLATE_TEXT)->isVisibleTo(&window));
    // grab makes the preview paint, and that first paint loads the document; the check on Document
    // below relies on this having run.
    const QImage fitted = preview->grab().toImage();
    ASSERT_NE(dlg.Preview().Document(), nullptr) << "loaded on the first paint";
    Shoot(window, "template_preview_fitted.png");
    // The fitted sheet: white paper in the middle of the preview, button face at its left edge.
    EXPECT_EQ(fitted.pixelColor(fitted.width() / 2, fitted.height() / 2), QColor(Qt::white));
    EXPECT_NE(fitted.pixelColor(2, fitted.height() / 2), QColor(Qt::white));
    EXPECT_EQ(preview->cursor().shape(), Qt::BitmapCursor);

    // Across the middle and a sixth of the way down. The same point is clicked three times and the
    // zoom step goes round: 0 (fitted), 50, 100, then 0 again.
    const QPoint top(preview->width() / 2, preview->height() / 6);
    ClickAt(preview, top);
    EXPECT_EQ(dlg.Preview().ZoomStep(), 50);
    ClickAt(preview, top);
    EXPECT_EQ(dlg.Preview().ZoomStep(), 100);
    // At full size the page is wider than the widget, so it no longer fits as it did at step 0.
    EXPECT_GT(dlg.Preview().ViewRect().Width(), preview->width());
    Shoot(window, "template_preview_100.png");
    ClickAt(preview, top);
    EXPECT_EQ(dlg.Preview().ZoomStep(), 0);

    // F2 opens the tree's editor; the typed name goes to the file when Enter ends the edit.
    ClickAt(bar, bar->tabRect(0).center());
    auto* tree = qobject_cast<QTreeWidget*>(window.Widget(IDC_TEMPLATE_TREE));
    tree->setFocus();
    Key(tree, Qt::Key_F2);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), dlg.ItemOfKey(30000));
    editor->setText("Memo");
    Key(editor, Qt::Key_Return);
    // Lets queued events run before the result of the edit is checked.
    QCoreApplication::processEvents();
    // -1 means that no label is being edited. Enter ended the edit only: the dialog must still be
    // open on the next line.
    EXPECT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), -1);
    EXPECT_FALSE(dlg.HasEnded());
    // Read back from disk, so this proves that the new name was stored and not merely shown in the
    // tree.
    EXPECT_EQ(ReadTemplateFile(Lib() + "00000001.ZTP")->name, "Memo");
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TREE, dlg.ItemOfKey(30000)), "Memo");
    Key(&window, Qt::Key_Escape);
    EXPECT_TRUE(dlg.HasEnded());
}

// With the dialog the active window, as on a desktop: F2 opens exactly one editor, which has the focus and
// keeps the edit going; Enter in it renames the template and leaves the manager open.
TEST_F(QtTemplateDialog, EnterInTheFocusedLabelEditorRenamesAndKeepsTheManagerOpen) {
    CTemplateDlg dlg(nullptr, TemplateDlgMode::Manager, nullptr, Lib());
    QtDialogWindow window(dlg);
    window.OpenDialog();
    window.show();
    window.activateWindow();
    // Makes the window the active one for Qt, so that setFocus below gives the tree the real
    // keyboard focus and focusWidget can find the editor later.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    ClickItem(window, dlg, 30000);
    auto* tree = qobject_cast<QTreeWidget*>(window.Widget(IDC_TEMPLATE_TREE));
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    QCoreApplication::processEvents();
    Key(tree, Qt::Key_F2);
    QCoreApplication::processEvents();
    // Objects given to deleteLater wait for a DeferredDelete event, which processEvents does not
    // deliver here. Sending these events now removes an editor that is already closed, so the
    // count below sees only live ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tree->findChildren<QLineEdit*>().size(), 1u);
    EXPECT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), dlg.ItemOfKey(30000));
    // Taken from the focus and not searched for under the tree, so the test fails if the editor
    // opened without getting the focus.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("Memo");
    Key(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Enter was meant for the editor; had it also reached the dialog as its default key, the
    // manager would have ended here.
    EXPECT_FALSE(dlg.HasEnded());
    EXPECT_EQ(dlg.EditedLabelItem(IDC_TEMPLATE_TREE), -1);
    EXPECT_EQ(ReadTemplateFile(Lib() + "00000001.ZTP")->name, "Memo");
    EXPECT_EQ(dlg.GetItemString(IDC_TEMPLATE_TREE, dlg.ItemOfKey(30000)), "Memo");
    // With the edit over, Escape at the window ends the dialog itself.
    Key(&window, Qt::Key_Escape);
    EXPECT_TRUE(dlg.HasEnded());
}

TEST_F(QtTemplateDialog, TheNewFileDialogShowsOnlyItsTwoButtons) {
    CTemplateDlg dlg(nullptr, TemplateDlgMode::NewFile, nullptr, Lib());
    QtDialogWindow window(dlg);
    window.OpenDialog();
    window.show();
    ClickItem(window, dlg, 30000);
    EXPECT_FALSE(window.Widget(IDC_TEMPLATE_INSERT)->isVisibleTo(&window));
    // Compares the button's place on screen with the rectangle the dialog holds for it, so the
    // widget must follow the dialog's layout in this mode.
    EXPECT_EQ(window.Widget(IDOK)->geometry().left(), dlg.GetItemRect(IDOK).left);
    Shoot(window, "template_new_file.png");
    auto* tabs = qobject_cast<QTabWidget*>(window.Widget(IDC_TEMPLATE_TABS));
    // The preview tab works in this mode too; the second screenshot shows it with the same
    // template chosen.
    ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
    Shoot(window, "template_new_file_preview.png");
    Key(&window, Qt::Key_Escape);
    EXPECT_TRUE(dlg.HasEnded());
}
