#include "platform/qt/qt_main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QCursor>
#include <QKeyEvent>
#include <QToolButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/api/application.h"
#include "platform/api/floating_bars.h"
#include "platform/api/graphics.h"
#include "platform/api/surface.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_key_numbers.h"
#include "platform/qt/qt_toolbar_images.h"
#include "platform/qt/qt_window_host.h"

namespace {

// How long the start waits for the desktop to show the main window.
constexpr qint64 kOnScreenWaitMs = 1000;

// The text after a leading "^" and digit, which choose the status icon.
QString StatusDisplayText(std::string_view text) {
    if (text.size() >= 2 && text[0] == '^' && text[1] >= '1' && text[1] <= '8') {
        text.remove_prefix(2);
    }
    return GbkToQString(text);
}

int CommandOf(const QAction* action) {
    const QVariant id = action->data();
    return id.isValid() ? id.toInt() : -1;
}

}  // namespace

QtMainWindow::QtMainWindow() {
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_toolbar = addToolBar(QStringLiteral("ZOLTTB"));
    m_toolbar->setObjectName(QStringLiteral("MainToolbar"));
    m_toolbar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
    m_toolbar->setMovable(true);
    m_toolbar->setFloatable(true);
    m_statusLabel = new QLabel(this);
    statusBar()->addWidget(m_statusLabel, 1);
    setAcceptDrops(true);
    qApp->installEventFilter(this);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { UpdateToolbar(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto isMenu = [](QWidget* w) {
            return qobject_cast<QMenuBar*>(w) != nullptr || qobject_cast<QMenu*>(w) != nullptr;
        };
        if (old != nullptr && now != nullptr && old->window() == this && !isMenu(old) && isMenu(now)) {
            m_focusBeforeMenu = old;
        }
    });
}

QtMainWindow::~QtMainWindow() {
    qApp->removeEventFilter(this);
    // Document windows still standing go with the area after this object is gone: their activations must not
    // reach it.
    disconnect(m_mdi, nullptr, this, nullptr);
}

void QtMainWindow::SetTitle(std::string_view title) {
    setWindowTitle(GbkToQString(title));
}

void QtMainWindow::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
            case MenuEntry::Kind::kSeparator:
                menu->addSeparator();
                break;
            case MenuEntry::Kind::kPopup: {
                QMenu* sub = menu->addMenu(GbkToQString(entry.text));
                FillMenu(sub, entry.children);
                connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(sub); });
                break;
            }
            case MenuEntry::Kind::kRecentFiles: {
                QAction* placeholder = menu->addAction(GbkToQString(entry.text));
                placeholder->setData(entry.commandId);
                placeholder->setObjectName(QStringLiteral("RecentFiles"));
                placeholder->setEnabled(false);
                m_recentMenus.push_back(menu);
                break;
            }
            case MenuEntry::Kind::kItem: {
                QAction* action = menu->addAction(GbkToQString(entry.text));
                action->setData(entry.commandId);
                const int id = entry.commandId;
                connect(action, &QAction::triggered, this, [this, id] {
                    if (m_handler != nullptr) {
                        m_handler->OnCommand(id);
                    }
                });
                connect(action, &QAction::hovered, this, [this, id] {
                    if (m_handler != nullptr) {
                        const std::string prompt = m_handler->GetMessageString(id);
                        if (!prompt.empty() && !m_handler->ShowPrompt(prompt)) {
                            SetStatusText(prompt);
                        }
                    }
                });
                break;
            }
        }
    }
}

void QtMainWindow::SetMenuBar(const std::vector<MenuEntry>& bar) {
    menuBar()->clear();
    m_topMenus.clear();
    m_recentMenus.clear();
    for (const MenuEntry& entry : bar) {
        QMenu* menu = menuBar()->addMenu(GbkToQString(entry.text));
        const int index = static_cast<int>(m_topMenus.size());
        m_topMenus.push_back(menu);
        // A menu's items are made when it first opens, which the start then does not wait for.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, index, items = entry.children]() mutable {
            if (!items.empty()) {
                FillMenu(menu, std::exchange(items, {}));
                FillRecentFiles();
            }
            MenuShown(menu);
            if (m_handler != nullptr) {
                m_handler->OnInitMenuPopup(index);
            }
            UpdateMenu(menu);
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { MenuHidden(); });
    }
    FillRecentFiles();
}

void QtMainWindow::MenuShown(QMenu* menu) {
    static_cast<void>(menu);
    if (!m_inMenuLoop) {
        m_inMenuLoop = true;
        if (m_handler != nullptr) {
            m_handler->OnEnterMenuLoop();
        }
    }
}

void QtMainWindow::MenuHidden() {
    QTimer::singleShot(0, this, [this] {
        if (!m_inMenuLoop || QApplication::activePopupWidget() != nullptr) {
            return;
        }
        // A menu closed with Escape leaves the bar highlighting its title and holding the keys; the bar lets
        // go of them too, so that the next key reaches the window that had the focus.
        if (menuBar()->activeAction() != nullptr) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(menuBar(), &escape);
        }
        if (menuBar()->activeAction() == nullptr) {
            m_inMenuLoop = false;
            if (m_handler != nullptr) {
                m_handler->OnExitMenuLoop();
            }
        }
    });
}

void QtMainWindow::UpdateMenu(QMenu* menu) {
    if (m_handler == nullptr) {
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu() != nullptr || action->objectName() == "RecentFiles") {
            continue;
        }
        const int id = CommandOf(action);
        if (id < 0) {
            continue;
        }
        const CommandState state = m_handler->OnUpdateCommand(id);
        action->setEnabled(state.enabled);
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
}

void QtMainWindow::SetRecentFiles(const std::vector<std::string>& paths) {
    m_recentFiles = paths;
    FillRecentFiles();
}

void QtMainWindow::FillRecentFiles() {
    for (const QPointer<QMenu>& menu : m_recentMenus) {
        if (menu.isNull()) {
            continue;
        }
        QAction* placeholder = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == "RecentFiles") {
                placeholder = action;
            }
            if (action->objectName() == "RecentFile") {
                menu->removeAction(action);
                action->deleteLater();
            }
        }
        if (placeholder == nullptr) {
            continue;
        }
        placeholder->setVisible(m_recentFiles.empty());
        for (std::size_t i = 0; i < m_recentFiles.size() && i < static_cast<std::size_t>(kMaxRecentFiles);
             ++i) {
            auto* action = new QAction(RecentFileText(i), menu);
            action->setObjectName(QStringLiteral("RecentFile"));
            const int id = kFirstRecentFileCommand + static_cast<int>(i);
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] {
                if (m_handler != nullptr) {
                    m_handler->OnCommand(id);
                }
            });
            menu->insertAction(placeholder, action);
        }
    }
}

void QtMainWindow::SetToolbar(const std::vector<ToolbarButton>& buttons) {
    m_toolbar->clear();
    QStringList tips;
    for (const ToolbarButton& button : buttons) {
        if (button.commandId != 0) {
            tips.push_back(GbkToQString(button.tip));
        }
    }
    const std::vector<QPixmap> images = DrawToolbarImages(tips);
    std::size_t index = 0;
    for (const ToolbarButton& button : buttons) {
        if (button.commandId == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString& tip = tips[static_cast<qsizetype>(index)];
        QAction* action = m_toolbar->addAction(QIcon(images[index]), tip);
        ++index;
        action->setData(button.commandId);
        const int id = button.commandId;
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_handler != nullptr) {
                m_handler->OnCommand(id);
            }
        });
    }
    UpdateToolbar();
}

void QtMainWindow::UpdateToolbar() {
    if (m_handler == nullptr) {
        return;
    }
    for (QAction* action : m_toolbar->actions()) {
        const int id = CommandOf(action);
        if (id > 0) {
            action->setEnabled(m_handler->OnUpdateCommand(id).enabled);
        }
    }
}

void QtMainWindow::SetToolbarVisible(bool visible) {
    m_toolbar->setVisible(visible);
}

bool QtMainWindow::IsToolbarVisible() const {
    return m_toolbar->isVisible();
}

void QtMainWindow::SetStatusBarVisible(bool visible) {
    statusBar()->setVisible(visible);
}

bool QtMainWindow::IsStatusBarVisible() const {
    return statusBar()->isVisible();
}

namespace {

// The saved state: this mark, the status line's visibility (one byte), then the toolbars' state as Qt keeps
// it. A state without the mark is the toolbars' alone, as earlier versions saved it.
constexpr std::string_view kBarStateMark = "ZSB1";

}  // namespace

std::vector<std::uint8_t> QtMainWindow::SaveBarState() const {
    const QByteArray state = saveState();
    std::vector<std::uint8_t> bytes(kBarStateMark.begin(), kBarStateMark.end());
    bytes.push_back(statusBar()->isHidden() ? 0 : 1);
    bytes.insert(bytes.end(), state.begin(), state.end());
    return bytes;
}

void QtMainWindow::RestoreBarState(const std::vector<std::uint8_t>& state) {
    std::span<const std::uint8_t> toolbars(state);
    if (state.size() > kBarStateMark.size() &&
        std::equal(kBarStateMark.begin(), kBarStateMark.end(), state.begin())) {
        statusBar()->setVisible(state[kBarStateMark.size()] != 0);
        toolbars = toolbars.subspan(kBarStateMark.size() + 1);
    }
    restoreState(QByteArray(reinterpret_cast<const char*>(toolbars.data()),
                            static_cast<qsizetype>(toolbars.size())));
}

void QtMainWindow::SetStatusBarWindow(Window* bar) {
    if (!m_statusWindow.isNull()) {
        statusBar()->removeWidget(m_statusWindow);
        m_statusWindow->setParent(nullptr);
        m_statusWindow = nullptr;
    }
    QWidget* widget = bar != nullptr ? QtWindowFactory::WidgetOf(*bar) : nullptr;
    m_statusLabel->setVisible(widget == nullptr);
    if (widget == nullptr) {
        return;
    }
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setContentsMargins(0, 0, 0, 0);
    widget->setMinimumHeight(std::max(1, bar->GetWindowRect().Height()));
    statusBar()->addWidget(widget, 1);
    widget->show();
    m_statusWindow = widget;
}

void QtMainWindow::AddBarWindow(Window& bar, std::string_view caption) {
    QWidget* widget = QtWindowFactory::WidgetOf(bar);
    if (widget == nullptr) {
        return;
    }
    auto* toolbar = new QToolBar(GbkToQString(caption), this);
    toolbar->setObjectName(QStringLiteral("Bar%1").arg(bar.GetDlgCtrlID()));
    toolbar->setMovable(true);
    toolbar->setFloatable(true);
    const Rect r = bar.GetWindowRect();
    widget->setFixedSize(std::max(1, r.Width()), std::max(1, r.Height()));
    widget->setParent(toolbar);
    widget->show();
    toolbar->addWidget(widget)->setVisible(true);
    addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar->installEventFilter(this);
    m_barWindows.push_back(toolbar);
}

QToolBar* QtMainWindow::BarOf(const Window& bar) const {
    QWidget* widget = QtWindowFactory::WidgetOf(bar);
    for (const QPointer<QToolBar>& toolbar : m_barWindows) {
        if (widget != nullptr && !toolbar.isNull() && widget->parentWidget() == toolbar.data()) {
            return toolbar.data();
        }
    }
    return nullptr;
}

void QtMainWindow::SetBarWindowVisible(Window& bar, bool visible) {
    if (QToolBar* toolbar = BarOf(bar)) {
        toolbar->setVisible(visible);
    }
}

bool QtMainWindow::IsBarWindowVisible(const Window& bar) const {
    const QToolBar* toolbar = BarOf(bar);
    return toolbar != nullptr && toolbar->isVisible();
}

void QtMainWindow::ShowInPlaceOfDocuments(Window* window) {
    QWidget* widget = window != nullptr ? QtWindowFactory::WidgetOf(*window) : nullptr;
    if (!m_inPlaceWindow.isNull()) {
        QWidget* shown = takeCentralWidget();
        if (shown != nullptr) {
            shown->hide();
        }
        m_inPlaceWindow = nullptr;
    } else if (widget != nullptr) {
        // The document area stays the window's own, hidden, with its document windows in it.
        m_hiddenBars.clear();
        const auto hide = [this](QWidget* bar) {
            if (bar != nullptr && bar->isVisible()) {
                m_hiddenBars.push_back(bar);
                bar->hide();
            }
        };
        hide(menuBar());
        for (QToolBar* bar : findChildren<QToolBar*>()) {
            hide(bar);
        }
        hide(statusBar());
        m_activeBeforeInPlace = m_mdi->activeSubWindow();
        m_focusBeforeInPlace = QApplication::focusWidget();
        takeCentralWidget();
        m_mdi->setParent(this);
        m_mdi->hide();
    }
    if (widget != nullptr) {
        setCentralWidget(widget);
        widget->show();
        widget->setFocus(Qt::OtherFocusReason);
        m_inPlaceWindow = widget;
        return;
    }
    if (centralWidget() == m_mdi) {
        return;
    }
    setCentralWidget(m_mdi);
    m_mdi->show();
    for (const QPointer<QWidget>& bar : m_hiddenBars) {
        if (!bar.isNull()) {
            bar->show();
        }
    }
    m_hiddenBars.clear();
    if (!m_activeBeforeInPlace.isNull()) {
        // Activated afresh, so that it puts its title and its maximized buttons back into the main window.
        m_mdi->setActiveSubWindow(nullptr);
        m_mdi->setActiveSubWindow(m_activeBeforeInPlace);
    }
    const QPointer<QWidget> focus = m_focusBeforeInPlace;
    m_activeBeforeInPlace = nullptr;
    m_focusBeforeInPlace = nullptr;
    if (QMdiSubWindow* active = m_mdi->activeSubWindow()) {
        if (!focus.isNull() && active->isAncestorOf(focus)) {
            focus->setFocus(Qt::OtherFocusReason);
        } else if (active->widget() != nullptr) {
            active->widget()->setFocus(Qt::OtherFocusReason);
        }
    }
    UpdateToolbar();
}

void QtMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != this && top->isVisible() && top->windowType() == Qt::ToolTip &&
            top->parentWidget() == nullptr) {
            if (QWindow* popup = top->windowHandle()) {
                popup->setTransientParent(windowHandle());
            }
            top->raise();
        }
    }
}

void QtMainWindow::SetWorkspacePainter(WorkspacePainter painter) {
    m_workspacePainter = std::move(painter);
    m_bWorkspaceStale = true;
    m_mdi->viewport()->update();
}

void QtMainWindow::SetWorkspaceColour(ColorRef colour) {
    m_workspacePainter = nullptr;
    m_bWorkspaceStale = false;
    m_mdi->setBackground(QBrush(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour))));
}

void QtMainWindow::PaintWorkspace() {
    if (!m_workspacePainter) {
        return;
    }
    const QSize size = m_mdi->viewport()->size();
    if (size.isEmpty()) {
        return;
    }
    m_bWorkspaceStale = false;
    std::unique_ptr<DeviceContext> dc = GetGraphics().CreateImageDC(size.width(), size.height(), 96);
    if (!dc) {
        return;
    }
    m_workspacePainter(*dc, {size.width(), size.height()});
    const Bitmap* pixels = dc->GetSurface().Pixels();
    if (pixels == nullptr) {
        return;
    }
    // A pixmap made from a wrapping image keeps pointing at the device's pixels, so it gets its own copy.
    m_mdi->setBackground(QBrush(QPixmap::fromImage(WrapBitmap(const_cast<Bitmap&>(*pixels)).copy())));
}

void QtMainWindow::SetStatusText(std::string_view text) {
    m_statusText.assign(text);
    m_statusLabel->setText(StatusDisplayText(text));
    // Painted at once: a long command (a sort's progress) shows its texts while it runs, before the loop
    // turns. The program's own status bar window, when it has one, shows the text in place of the label.
    if (m_statusLabel->isVisible()) {
        m_statusLabel->repaint();
    }
    if (!m_statusWindow.isNull() && m_statusWindow->isVisible()) {
        m_statusWindow->repaint();
    }
    UpdateToolbar();
}

std::string QtMainWindow::GetStatusText() const {
    return m_statusText;
}

void QtMainWindow::OpenMenu(int index) {
    const QList<QAction*> actions = menuBar()->actions();
    if (QApplication::mouseButtons() != Qt::NoButton || actions.isEmpty()) {
        return;
    }
    const int at = index >= 0 && index < actions.size() ? index : 0;
    menuBar()->setActiveAction(actions[at]);
}

void QtMainWindow::ActivateNextChild() {
    m_mdi->activateNextSubWindow();
}

// The document windows that are not minimized, restored, one size for all, each a title bar's height right of
// and below the one behind it, the active one in front: the area less the steps of the windows in front of
// the first, but at least two thirds of it; a cascade that would run out of the area starts again at its top
// left.
void QtMainWindow::CascadeChildren() {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (!window->isMinimized() && !window->isHidden()) {
            windows.push_back(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    const QSize room = m_mdi->viewport()->size();
    const int step =
        std::max(1, m_mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
    const int behind = static_cast<int>(windows.size()) - 1;
    const int width = std::max(room.width() - step * behind, room.width() * 2 / 3);
    const int height = std::max(room.height() - step * behind, room.height() * 2 / 3);
    const int places = std::min(room.width() - width, room.height() - height) / step + 1;
    for (int i = 0; i <= behind; ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized()) {
            window->showNormal();
        }
        const int at = (i % places) * step;
        window->setGeometry(at, at, width, height);
        window->raise();
    }
    if (active != nullptr && windows.contains(active)) {
        m_mdi->setActiveSubWindow(active);
    }
}

void QtMainWindow::TileChildren() {
    m_mdi->tileSubWindows();
}

void QtMainWindow::ArrangeIcons() {
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        if (window->isMinimized()) {
            window->showMinimized();
        }
    }
}

WindowPlacement QtMainWindow::GetPlacement() const {
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    return WindowPlacement{Rect{normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1},
                           isMaximized()};
}

void QtMainWindow::SetPlacement(const WindowPlacement& placement) {
    const Rect& r = placement.rect;
    if (r.Width() > 0 && r.Height() > 0) {
        setGeometry(r.left, r.top, r.Width(), r.Height());
    }
}

void QtMainWindow::ShowMaximized() {
    showMaximized();
}

void QtMainWindow::ShowNormal() {
    showNormal();
}

// The window system's own events (the map, the exposure and the focus the desktop gives, the paints) are
// handled; its input events stay in its queue, and input posted by code is held by the poll scope and posted
// again after it, each in its order.
void QtMainWindow::WaitUntilOnScreen() {
    std::optional<InputPollScope> hold;
    if (EventLoop* loop = CurrentEventLoop()) {
        hold.emplace(*loop);
    }
    constexpr QEventLoop::ProcessEventsFlags kNoInput = QEventLoop::ExcludeUserInputEvents;
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        QCoreApplication::processEvents(kNoInput);
        const QWindow* window = windowHandle();
        const qint64 left = kOnScreenWaitMs - clock.elapsed();
        if (!isVisible() || window == nullptr || window->isExposed() || left <= 0) {
            break;
        }
        wake.start(static_cast<int>(left));
        QCoreApplication::processEvents(kNoInput | QEventLoop::WaitForMoreEvents);
    }
    // The paints the exposure asked for.
    QCoreApplication::processEvents(kNoInput);
}

void QtMainWindow::RequestClose() {
    QTimer::singleShot(0, this, [this] { close(); });
}

QMdiSubWindow* QtMainWindow::AddDocumentWindow(QWidget* frame) {
    QMdiSubWindow* window = m_mdi->addSubWindow(frame);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    if (!m_inPlaceWindow.isNull()) {
        // Opened while another window stands in the document area's place: it is the one to come back.
        m_activeBeforeInPlace = window;
        m_focusBeforeInPlace = nullptr;
    }
    UpdateToolbar();
    return window;
}

void QtMainWindow::RemoveDocumentWindow(QMdiSubWindow* window) {
    if (window == nullptr) {
        return;
    }
    const bool wasMaximized = window->isMaximized();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    delete window;
    if (!wasMaximized) {
        return;
    }
    // The area activates the next window itself, but with the maximized one gone it shows the next at its
    // normal size, which a window opened maximized never had.
    QMdiSubWindow* next = m_mdi->activeSubWindow();
    if (next == nullptr) {
        const QList<QMdiSubWindow*> stacked = m_mdi->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stacked.rbegin(); it != stacked.rend() && next == nullptr; ++it) {
            if (!(*it)->isMinimized()) {
                next = *it;
            }
        }
        if (next != nullptr) {
            m_mdi->setActiveSubWindow(next);
        }
    }
    if (next != nullptr && !next->isMaximized() && !next->isMinimized()) {
        next->showMaximized();
    }
    UpdateToolbar();
}

QStringList QtMainWindow::MenuTitles() const {
    QStringList titles;
    for (QAction* action : menuBar()->actions()) {
        titles << action->text();
    }
    return titles;
}

QStringList QtMainWindow::RecentFileTexts() const {
    QStringList texts;
    for (std::size_t i = 0; i < m_recentFiles.size() && i < static_cast<std::size_t>(kMaxRecentFiles); ++i) {
        texts << RecentFileText(i);
    }
    return texts;
}

QString QtMainWindow::RecentFileText(std::size_t index) const {
    return QStringLiteral("&%1 %2").arg(index + 1).arg(FileNameToQString(m_recentFiles[index]));
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    const bool shift = (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    if (m_handler == nullptr || m_handler->OnClose(shift)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void QtMainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths.push_back(QStringToPath(url.toLocalFile()));
        }
    }
    if (!paths.empty() && m_handler != nullptr) {
        event->acceptProposedAction();
        m_handler->OnDropFiles(paths);
    }
}

void QtMainWindow::SetContextHelpMode(bool on) {
    if (on == m_contextHelp) {
        return;
    }
    m_contextHelp = on;
    if (on) {
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool QtMainWindow::MenuHelpKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier) {
        return false;
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || m_handler == nullptr) {
        return false;
    }
    QAction* action = menu->activeAction();
    if (action == nullptr || action->menu() != nullptr || action->isSeparator() || !action->data().isValid()) {
        return false;
    }
    const int id = action->data().toInt();
    // The menus close first, so that the help window comes up over the main window and takes the keys.
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
         popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    // A menu that Alt and its letter opened leaves the menu bar holding the keys when it closes from here
    // (an Esc or a choice would give them back): they go back to the window that had them before the menu,
    // so that they go there again once the help window closes.
    if (qobject_cast<QMenuBar*>(focusWidget()) != nullptr && m_focusBeforeMenu &&
        m_focusBeforeMenu->window() == this && m_focusBeforeMenu->isVisible()) {
        m_focusBeforeMenu->setFocus(Qt::MenuBarFocusReason);
    }
    m_handler->OnCommandHelp(id);
    return true;
}

bool QtMainWindow::ContextHelpEvent(QObject* watched, QEvent* event) {
    if (!m_contextHelp || m_handler == nullptr) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Menus and the menu bar work as ever: the command chosen reaches the application, which shows its help.
    if (widget == nullptr || qobject_cast<QMenu*>(widget) != nullptr || qobject_cast<QMenuBar*>(widget) != nullptr ||
        widget->window() != this) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            QApplication::activePopupWidget() == nullptr && widget != nullptr && widget->window() == this) {
            m_handler->OnContextHelpEnded();
            return true;
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            int id = 0;
            if (auto* button = qobject_cast<QToolButton*>(widget)) {
                if (QAction* action = button->defaultAction(); action != nullptr && action->data().isValid()) {
                    id = action->data().toInt();
                }
            } else if ((widget->focusPolicy() & Qt::ClickFocus) != 0) {
                // The window clicked becomes the one whose page shows.
                widget->setFocus(Qt::MouseFocusReason);
            }
            m_handler->OnCommandHelp(id);
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_handler->OnContextHelpEnded();
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (MenuHelpKey(event) || ContextHelpEvent(watched, event)) {
        return true;
    }
    if (watched == m_mdi->viewport()) {
        // The workspace picture is made when the workspace paints, at the size it paints at: the start does
        // not wait for a picture that a maximised document window hides (the workspace then does not paint),
        // and a layout settling in several resizes makes it once.
        if (event->type() == QEvent::Resize) {
            m_bWorkspaceStale = true;
        } else if (event->type() == QEvent::Paint && m_bWorkspaceStale) {
            PaintWorkspace();
        }
    }
    if (event->type() == QEvent::Move) {
        // A floating bar is kept on its screen by the installed clamp.
        auto* toolbar = qobject_cast<QToolBar*>(watched);
        const FloatingBarClamp clamp = CurrentFloatingBarClamp();
        if (toolbar != nullptr && toolbar->isFloating() && clamp != nullptr) {
            const QRect g = toolbar->frameGeometry();
            if (const std::optional<Point> to = clamp(FromQRect(g))) {
                toolbar->move(to->x, to->y);
            }
        }
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const QWidget* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr || target->window() != this || QApplication::activePopupWidget() != nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    // A lone Alt never takes the focus to the menu bar. The bar arms itself on the offer of the Alt press to
    // the shortcuts, which comes before the press, and takes the keys at the release, so the offer is kept
    // from it too.
    if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr) {
        return true;
    }
    if (event->type() == QEvent::KeyPress && m_handler != nullptr) {
        if (const std::optional<KeyNumber> number = KeyNumberFromEvent(*key)) {
            if (m_handler->PreTranslateKey(*number)) {
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
