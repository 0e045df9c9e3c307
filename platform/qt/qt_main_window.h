// The main window on Qt: a QMainWindow with a menu bar built from the application's tree, a movable toolbar
// whose images the program draws, a status line, and an MDI area for the document windows.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <vector>

#include "platform/api/main_window.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class QtMainWindow : public QMainWindow, public MainWindow {
    Q_OBJECT

public:
    QtMainWindow();
    ~QtMainWindow() override;

    void SetHandler(MainWindowHandler* handler) override { m_handler = handler; }
    void SetTitle(std::string_view title) override;
    void SetMenuBar(const std::vector<MenuEntry>& bar) override;
    void SetRecentFiles(const std::vector<std::string>& paths) override;
    void SetToolbar(const std::vector<ToolbarButton>& buttons) override;
    void SetToolbarVisible(bool visible) override;
    bool IsToolbarVisible() const override;
    void SetStatusBarVisible(bool visible) override;
    bool IsStatusBarVisible() const override;
    std::vector<std::uint8_t> SaveBarState() const override;
    void RestoreBarState(const std::vector<std::uint8_t>& state) override;
    void SetStatusBarWindow(Window* bar) override;
    void AddBarWindow(Window& bar, std::string_view caption) override;
    void SetBarWindowVisible(Window& bar, bool visible) override;
    bool IsBarWindowVisible(const Window& bar) const override;
    void SetWorkspacePainter(WorkspacePainter painter) override;
    void SetWorkspaceColour(ColorRef colour) override;
    void ShowInPlaceOfDocuments(Window* window) override;
    void SetStatusText(std::string_view text) override;
    std::string GetStatusText() const override;
    void OpenMenu(int index) override;
    void ActivateNextChild() override;
    void CascadeChildren() override;
    void TileChildren() override;
    void ArrangeIcons() override;
    WindowPlacement GetPlacement() const override;
    void SetPlacement(const WindowPlacement& placement) override;
    void ShowMaximized() override;
    void ShowNormal() override;
    void WaitUntilOnScreen() override;
    void RequestClose() override;
    void SetContextHelpMode(bool on) override;
    bool InContextHelpMode() const { return m_contextHelp; }

    // The document windows' area: the program adds each document frame as a sub-window.
    QMdiArea* MdiArea() const { return m_mdi; }
    QMdiSubWindow* AddDocumentWindow(QWidget* frame);
    // Takes a document window away (its widget, when the caller keeps it, already taken out). When it was
    // maximized, the window that comes to the front is maximized in its place, as document windows share
    // that state.
    void RemoveDocumentWindow(QMdiSubWindow* window);
    // The titles of the menu bar's popups, as shown (for tests).
    QStringList MenuTitles() const;
    // The entries of the recent-file list as its menus show them (for tests).
    QStringList RecentFileTexts() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The program's popups already shown (the start-up splash) stay above the window once it shows.
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries);
    void UpdateMenu(QMenu* menu);
    void FillRecentFiles();
    // The menu text of the recent file at the index: its number as the access key, then its path.
    QString RecentFileText(std::size_t index) const;
    void MenuShown(QMenu* menu);
    void MenuHidden();
    void UpdateToolbar();
    // The movable bar that holds a window given to AddBarWindow; null when none does.
    QToolBar* BarOf(const Window& bar) const;
    // Makes the workspace picture at the workspace's size and sets it as the background.
    void PaintWorkspace();
    // The context help mode's handling of an input event; true when it took the event.
    bool ContextHelpEvent(QObject* watched, QEvent* event);
    // F1 on a highlighted item of an open menu: the menus close and the item's help is asked for.
    bool MenuHelpKey(QEvent* event);

    MainWindowHandler* m_handler = nullptr;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPointer<QWidget> m_statusWindow;
    std::vector<QPointer<QToolBar>> m_barWindows;
    // The window shown in the document area's place, the bars it hid, and the document window that was active
    // before it with the widget that had the focus there (the area loses its active window while it is out of
    // the main window).
    QPointer<QWidget> m_inPlaceWindow;
    std::vector<QPointer<QWidget>> m_hiddenBars;
    QPointer<QMdiSubWindow> m_activeBeforeInPlace;
    QPointer<QWidget> m_focusBeforeInPlace;
    // The widget of this window that had the focus when the menu bar or a menu took it.
    QPointer<QWidget> m_focusBeforeMenu;
    WorkspacePainter m_workspacePainter;
    std::string m_statusText;
    std::vector<QPointer<QMenu>> m_topMenus;
    std::vector<QPointer<QMenu>> m_recentMenus;
    std::vector<std::string> m_recentFiles;
    bool m_inMenuLoop = false;
    // The workspace picture is to be made again (painter or size changed) before the workspace next paints.
    bool m_bWorkspaceStale = false;
    bool m_altAlone = false;
    bool m_contextHelp = false;
};
