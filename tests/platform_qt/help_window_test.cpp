// The help on real widgets: F1 in three dialogs opens each dialog's page, F1 on a highlighted menu item of
// the shipped definition's menus opens that command's entry, Shift+F1 enters the context help (the help
// cursor; a toolbar button or a menu command then shows its entry instead of running; Esc leaves), and the
// help window's index and links work from the keyboard. Screenshots in <build>/tests/screenshots/help_*.png.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/command_ids.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "formatter/picture_folder.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_help_window.h"
#include "platform/qt/qt_main_window.h"
#include "platform/testing/memory_settings_store.h"
#include "printing/page_setup_dlg.h"
#include "printing/picture_dlg.h"
#include "shell/help_viewer.h"
#include "shell/main_frame.h"
#include "shell/zolt_app.h"
#include "shell/zolt_doc_template.h"
#include "tables/table_dialogs.h"
#include "views/printing_services.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

class QtHelp : public QtDialogFixture {
protected:
    void SetUp() override {
        QtDialogFixture::SetUp();
        SetHelpWindowMaker([] { return std::make_unique<QtHelpWindow>(); });
    }
    void TearDown() override {
        SetDialogHelpHandler(nullptr);
        SetHelpWindowMaker(nullptr);
        QtDialogFixture::TearDown();
    }
};

// A page window that is active and records the sequences it is asked to run.
class ActivePage : public ViewHost {
public:
    ViewKind ActiveViewKind() const override { return ViewKind::kPage; }
    CZOLTDoc* ActiveDocument() const override { return const_cast<CZOLTDoc*>(&m_doc); }
    void RunKeySequence(const CodeSequence&) override { ++ran; }
    int ran = 0;

private:
    CZOLTDoc m_doc;
};

// The start-up of the built editor as far as its folders, definition and settings (no main window), and then
// its main frame on a real main window with the definition's menu bar over an active page window.
struct StartedFrame {
    StartedFrame() {
        StartupEnvironment environment;
        environment.executablePath = ZOLT98_PROGRAM;
        environment.installFolder = "/nonexistent/share/zolt98";
        environment.settings = std::make_unique<MemorySettingsStore>();
        EXPECT_FALSE(app.InitInstance(std::move(environment)));
        frame = &app.CreateMainFrame(window);
        frame->SetViewHost(&page);
        window.SetMenuBar(app.Template().MenuBar());
        window.resize(800, 500);
        window.show();
        window.activateWindow();
        SettleEvents();
    }
    ~StartedFrame() {
        if (QtHelpWindow* help = HelpWindow()) {
            help->close();
        }
        window.SetContextHelpMode(false);
        SetPictureFolder({});
        SetUserPictureFolder({});
        thePrintingServices() = PrintingServices{};
    }
    QtHelpWindow* HelpWindow() { return static_cast<QtHelpWindow*>(frame->Help().Window()); }
    // The menu-bar popup with the title and its action whose text begins with the item text (UTF-8).
    std::pair<QMenu*, QAction*> Item(const char* title, const char* item) {
        for (QAction* top : window.menuBar()->actions()) {
            if (top->menu() != nullptr && top->text().startsWith(QString::fromUtf8(title))) {
                window.menuBar()->setActiveAction(top);
                SettleEvents();
                for (QAction* action : top->menu()->actions()) {
                    if (action->text().startsWith(QString::fromUtf8(item))) {
                        return {top->menu(), action};
                    }
                }
            }
        }
        return {nullptr, nullptr};
    }

    QtMainWindow window;
    ActivePage page;
    CZOLTApp app;
    CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(QtHelp, FOneInADialogOpensThatDialogsPage) {
    const std::string folder = std::filesystem::path(ZOLT98_PROGRAM).parent_path().string() + "/HELP";
    CMenuItemArray items;
    KeyBindingTable bindings;
    HelpViewer viewer(folder, items, bindings);
    SetDialogHelpHandler([&viewer](int resourceId) { viewer.ShowDialogHelp(resourceId); });
    CZOLTDoc doc;
    CPageSetupDlg pageSetup(doc);
    CPictureDlg picture(kPicturePaper);
    CTableCreateDlg table;
    struct Case {
        Dialog* dialog;
        const char* target;
        const char* title;
        const char* shot;
    };
    const Case cases[] = {
        {&pageSetup, "codes#pagesetup", "打印控制码与页面设置", "help_f1_page_setup.png"},
        {&picture, "codes#picture", "打印控制码与页面设置", "help_f1_picture.png"},
        {&table, "tables#make", "表格与表格工具", "help_f1_table.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        QtDialogWindow window(*c.dialog);
        window.OpenDialog();
        window.show();
        window.activateWindow();
        Settle();
        QWidget* focus = window.focusWidget() != nullptr ? window.focusWidget() : &window;
        SystemKey(focus, Qt::Key_F1, Qt::NoModifier);
        Settle();
        auto* help = static_cast<QtHelpWindow*>(viewer.Window());
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(viewer.CurrentTarget(), c.target);
        EXPECT_EQ(help->PageTitle(), QString::fromUtf8(c.title));
        EXPECT_FALSE(window.DialogEnded()) << "F1 leaves the dialog open";
        Shoot(*help, c.shot);
        help->close();
        SystemKey(&window, Qt::Key_Escape, Qt::NoModifier);
        Settle();
    }
}

TEST_F(QtHelp, FOneOnAHighlightedMenuItemOpensItsEntryAndTheIndexSearchesFromTheKeyboard) {
    StartedFrame started;
    auto [menu, action] = started.Item("计算", "计算所有自动公式");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(action, nullptr);
    menu->setActiveAction(action);
    Settle();
    Shoot(*menu, "help_menu_highlighted.png");
    SystemKey(menu, Qt::Key_F1, Qt::NoModifier);
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menus close";
    QtHelpWindow* help = started.HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(started.frame->Help().CurrentTarget(), started.frame->Help().Book().CommandTarget("Cacu-All"));
    EXPECT_EQ(help->PageTitle(), QString::fromUtf8("计算菜单"));
    EXPECT_TRUE(help->PageView()->toPlainText().contains(QStringLiteral("[Cacu-All]")));
    Shoot(*help, "help_menu_entry.png");

    // The index: typed words narrow the topics, Down and Enter open one.
    started.frame->OnCommand(ID_HELP_FINDER);
    Settle();
    ASSERT_TRUE(help->IsIndexPaneShown());
    QLineEdit* search = help->SearchField();
    search->setFocus();
    for (const QChar ch : QString::fromUtf8("后备")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(search, &press);
    }
    Settle();
    ASSERT_GT(help->TopicList()->count(), 0);
    Shoot(*help, "help_index_search.png");
    SystemKey(search, Qt::Key_Return, Qt::NoModifier);
    Settle();
    EXPECT_EQ(started.frame->Help().CurrentTarget().substr(0, 6), "backup");
    // Back with Alt+Left.
    SystemKey(search, Qt::Key_Left, Qt::AltModifier);
    Settle();
    EXPECT_EQ(started.frame->Help().CurrentTarget(), "contents");
}

TEST_F(QtHelp, ShiftFOneShowsTheHelpCursorAndTheNextChoiceOpensItsEntryInsteadOfRunning) {
    StartedFrame started;
    // F1 without a dialog or a menu: the page of the window that has the focus.
    SystemKey(started.window.menuBar(), Qt::Key_F1, Qt::NoModifier);
    Settle();
    EXPECT_EQ(started.frame->Help().CurrentTarget(), "windows#page");
    started.HelpWindow()->close();
    SystemKey(started.window.menuBar(), Qt::Key_F1, Qt::ShiftModifier);
    Settle();
    ASSERT_TRUE(started.window.InContextHelpMode());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    // A toolbar button: its command's entry; the mode ends.
    QToolBar* toolbar = started.window.findChild<QToolBar*>(QStringLiteral("MainToolbar"));
    ASSERT_NE(toolbar, nullptr);
    QToolButton* print = nullptr;
    for (QAction* action : toolbar->actions()) {
        if (action->data().toInt() == ID_FILE_PRINT) {
            print = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        }
    }
    ASSERT_NE(print, nullptr);
    SystemClick(print, Centre(print));
    Settle();
    EXPECT_FALSE(started.window.InContextHelpMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(started.frame->Help().CurrentTarget(), started.frame->Help().Book().CommandTarget("Print"));
    started.HelpWindow()->close();
    // A menu command chosen in the mode shows its entry and does not run.
    started.frame->OnCommand(ID_CONTEXT_HELP);
    ASSERT_TRUE(started.window.InContextHelpMode());
    auto [menu, recalculate] = started.Item("计算", "计算所有自动公式");
    ASSERT_NE(recalculate, nullptr);
    ASSERT_TRUE(recalculate->isEnabled());
    recalculate->trigger();
    Settle();
    EXPECT_FALSE(started.window.InContextHelpMode());
    EXPECT_EQ(started.page.ran, 0);
    EXPECT_EQ(started.frame->Help().CurrentTarget(), started.frame->Help().Book().CommandTarget("Cacu-All"));
    Shoot(*started.HelpWindow(), "help_context.png");
    started.HelpWindow()->close();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    // Esc leaves the mode.
    started.frame->OnCommand(ID_CONTEXT_HELP);
    ASSERT_TRUE(started.window.InContextHelpMode());
    SystemKey(started.window.menuBar(), Qt::Key_Escape, Qt::NoModifier);
    Settle();
    EXPECT_FALSE(started.window.InContextHelpMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// F1 on a menu item that Alt and the menu's letter opened, then Esc in the help: the keys that follow go to
// the window that had the focus before the menu, not to the menu bar.
TEST_F(QtHelp, TheKeysAfterTheHelpOfAMenuItemGoToTheWindowThatHadTheFocus) {
    StartedFrame started;
    auto* area = started.window.findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    auto* edit = new QLineEdit;
    area->addSubWindow(edit)->show();
    edit->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    SystemKey(edit, Qt::Key_C, Qt::AltModifier, "c");
    Settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 5; ++i) {
        SystemKey(menu, Qt::Key_Down, Qt::NoModifier);
    }
    Settle();
    ASSERT_NE(menu->activeAction(), nullptr);
    SystemKey(menu, Qt::Key_F1, Qt::NoModifier);
    Settle();
    QtHelpWindow* help = started.HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_EQ(started.frame->Help().CurrentTarget(), started.frame->Help().Book().CommandTarget("Same-Data"));
    SystemKey(help->focusWidget() != nullptr ? help->focusWidget() : help, Qt::Key_Escape, Qt::NoModifier);
    Settle();
    EXPECT_FALSE(help->isVisible());
    // The desktop gives the main window its activation back.
    started.window.activateWindow();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    SystemKey(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &started.window,
              Qt::Key_X, Qt::NoModifier, "x");
    Settle();
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
