// Context menus on Qt: the menu built from the entries (texts decoded, separators, disabled entries), the
// entry a test hook picks, and a real menu run at a point and chosen with the keys.
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_popup_menu.h"

namespace {

std::vector<PopupMenuEntry> Entries() {
    return {{Utf8ToGbk("剪切(&t)"), 57635, true},
            {"", 0, true},
            {Utf8ToGbk("属性..."), 57860, false},
            {Utf8ToGbk("拷贝(&C)"), 57634, true}};
}

TEST(QtPopupMenu, BuiltFromTheEntries) {
    const auto menu = QtPopupMenuService::Build(Entries());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("剪切(&t)"));
    EXPECT_EQ(actions[0]->data().toInt(), 57635);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QString::fromUtf8("属性..."));
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[3]->isEnabled());
}

TEST(QtPopupMenu, TheChosenEntryAnswersItsCommandAndADisabledOneNothing) {
    QtPopupMenuService service;
    for (const auto& [chosen, expected] :
         std::vector<std::pair<int, int>>{{0, 57635}, {2, 0}, {3, 57634}, {-1, 0}}) {
        const int index = chosen;
        service.SetTestHook([index](QMenu& menu) { return index < 0 ? nullptr : menu.actions()[index]; });
        EXPECT_EQ(service.Track(Entries(), {10, 10}), expected) << index;
    }
}

TEST(QtPopupMenu, ARealMenuIsChosenWithTheKeysAndEscDismissesIt) {
    QtPopupMenuService service;
    // Down twice skips the separator and the disabled entry onto the copy entry.
    for (const bool choose : {true, false}) {
        QTimer::singleShot(0, [choose] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            const std::vector<int> keys = choose
                                              ? std::vector<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                              : std::vector<int>{Qt::Key_Escape};
            for (const int key : keys) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(popup, &press);
            }
        });
        EXPECT_EQ(service.Track(Entries(), {40, 30}), choose ? 57634 : 0);
    }
}

}  // namespace
