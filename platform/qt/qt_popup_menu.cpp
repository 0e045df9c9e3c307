/*
 * Builds a QMenu from the entries, runs it or passes it to the test hook, and returns the chosen
 * command id, with 0 for no choice.
 */
#include "platform/qt/qt_popup_menu.h"

#include <QPoint>

#include "platform/qt/qt_gbk_text.h"

std::unique_ptr<QMenu> QtPopupMenuService::Build(const std::vector<PopupMenuEntry>& entries) {
    auto menu = std::make_unique<QMenu>();
    for (const PopupMenuEntry& entry : entries) {
        if (entry.commandId == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(GbkToQString(entry.text));
        action->setData(entry.commandId);
        action->setEnabled(entry.enabled);
    }
    return menu;
}

int QtPopupMenuService::Track(const std::vector<PopupMenuEntry>& entries, Point screen) {
    std::unique_ptr<QMenu> menu = Build(entries);
    QAction* chosen = m_hook ? m_hook(*menu) : menu->exec(QPoint(screen.x, screen.y));
    // A hook may return a disabled action, which counts as no choice. The id is read while the
    // menu, which owns the action, is alive.
    return chosen != nullptr && chosen->isEnabled() && !chosen->isSeparator() ? chosen->data().toInt() : 0;
}
