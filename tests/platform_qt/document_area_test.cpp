// The main window's document area on real widgets: the document windows cascaded.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

#include "platform/qt/qt_main_window.h"

namespace {

class QtDocumentArea : public ::testing::Test {
protected:
    QtDocumentArea() {
        m_window.SetMenuBar({{MenuEntry::Kind::kPopup, "\xB4\xB0\xBF\xDA(&W)", -1, {}}});  // 窗口(&W)
        m_window.resize(900, 700);
        m_window.show();
        QApplication::processEvents();
    }
    // A document window whose frame, like the program's, has no layout and so no size of its own to offer.
    QMdiSubWindow* AddDocument(const char* title) {
        auto* frame = new QWidget;
        frame->setWindowTitle(QString::fromUtf8(title));
        auto* view = new QWidget(frame);
        view->setGeometry(0, 0, 200, 100);
        QMdiSubWindow* window = m_window.AddDocumentWindow(frame);
        QApplication::processEvents();
        return window;
    }
    void Shot(const char* name) {
        QApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(m_window.grab().save(folder + "/" + name));
    }

    QtMainWindow m_window;
};

// Cascaded windows stand a step apart from the top left, the active one in front and furthest down, each
// large enough to work in; maximized ones are restored first, minimized ones stay as they are.
TEST_F(QtDocumentArea, CascadedWindowsAreLargeEnoughToWorkInAndStepDownToTheActiveOne) {
    QMdiArea* area = m_window.MdiArea();
    for (const int count : {1, 3, 6, 40}) {
        std::vector<QMdiSubWindow*> windows;
        for (int i = 0; i < count; ++i) {
            windows.push_back(AddDocument(i % 2 == 0 ? "a.zlt" : "b.txt"));
        }
        // Document windows open maximized; with several, one of them minimized.
        QMdiSubWindow* minimized = nullptr;
        if (count > 2) {
            minimized = windows[1];
            for (QMdiSubWindow* window : windows) {
                window->showNormal();
            }
            minimized->showMinimized();
        }
        area->setActiveSubWindow(windows[0]);
        QApplication::processEvents();
        ASSERT_TRUE(minimized == nullptr || minimized->isMinimized());
        ASSERT_TRUE(count > 2 || windows[0]->isMaximized());
        m_window.CascadeChildren();
        QApplication::processEvents();
        const QRect room = area->viewport()->rect();
        const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
        QPoint last(-1, -1);
        int shown = 0;
        for (QMdiSubWindow* window : stacked) {
            if (window == minimized) {
                EXPECT_TRUE(window->isMinimized());
                continue;
            }
            ++shown;
            EXPECT_FALSE(window->isMaximized());
            const QRect at = window->geometry();
            EXPECT_GE(at.width(), room.width() * 2 / 3) << count;
            EXPECT_GE(at.height(), room.height() * 2 / 3) << count;
            EXPECT_TRUE(room.contains(at)) << count;
            if (count <= 6) {
                EXPECT_GT(at.left(), last.x()) << count;
                EXPECT_GT(at.top(), last.y()) << count;
            }
            last = at.topLeft();
        }
        EXPECT_EQ(shown, count - (minimized != nullptr ? 1 : 0));
        EXPECT_EQ(stacked.last(), windows[0]);
        EXPECT_EQ(area->activeSubWindow(), windows[0]);
        if (count == 3) {
            Shot("document_area_cascaded.png");
        }
        for (QMdiSubWindow* window : windows) {
            area->removeSubWindow(window);
            delete window;
        }
        QApplication::processEvents();
    }
}

// Document windows share the maximized state: when the maximized one goes, the one that comes to the front
// is maximized in its place (it had never been shown at a size of its own); windows shown at their normal
// size stay so.
TEST_F(QtDocumentArea, TheWindowThatComesToTheFrontAfterAMaximizedOneClosesIsMaximized) {
    QMdiArea* area = m_window.MdiArea();
    QMdiSubWindow* first = AddDocument("a.zlt");
    QMdiSubWindow* second = AddDocument("b.zlt");
    ASSERT_EQ(area->activeSubWindow(), second);
    ASSERT_TRUE(second->isMaximized());
    m_window.RemoveDocumentWindow(second);
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), first);
    EXPECT_TRUE(first->isMaximized());
    EXPECT_GE(first->width(), area->viewport()->width());
    Shot("document_area_after_close.png");

    QMdiSubWindow* third = AddDocument("c.zlt");
    for (QMdiSubWindow* window : {first, third}) {
        window->showNormal();
        window->resize(300, 200);
    }
    area->setActiveSubWindow(third);
    QApplication::processEvents();
    m_window.RemoveDocumentWindow(third);
    QApplication::processEvents();
    EXPECT_FALSE(first->isMaximized());
    EXPECT_EQ(first->size(), QSize(300, 200));
    m_window.RemoveDocumentWindow(first);
}

}  // namespace
