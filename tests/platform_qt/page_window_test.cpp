// The page window on real widgets: a generated three-page document with headers, footers and page numbers
// in its page frame, screenshots at three zooms and in the whole-paper, body-only and folded modes in
// <build>/tests/screenshots/page_window_*.png, and a mouse drag selection that runs below the window and
// scrolls it.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <memory>
#include <string>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "tests/document/scripted_line_measurer.h"
#include "textlib/settings_records.h"
#include "views/main_view_frame.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class QtPageWindow : public ::testing::Test {
protected:
    QtPageWindow() : m_saved(theSystemSettings()) {
        SetWindowFactory(&m_factory);
        SetCurrentEventLoop(&m_loop);
        CSystemSettings& s = theSystemSettings();
        s.m_nZoomX = 1000;
        s.m_nZoomY = 1000;
        s.m_nFitMode = 0;
        s.m_nScrollUnit = 20;
        s.m_nPageMargin = 10;
        s.m_nPageGap = 5;
        for (int page = 0; page < 3; ++page) {
            for (int i = 0; i < 8; ++i) {
                std::string text = "\x0A{h 170}{w 170}";
                if (page == 0 && i == 0) {
                    text += "{P1 " + Utf8ToGbk("偶数页眉") + "}{P2 " + Utf8ToGbk("奇数页眉 ZOLT98") +
                            "}{P3 " + Utf8ToGbk("偶数页脚") + "}{P4 " + Utf8ToGbk("奇数页脚") + "}";
                }
                text += Utf8ToGbk("第") + std::to_string(page + 1) + Utf8ToGbk("页 第") +
                        std::to_string(i + 1) + Utf8ToGbk("行 中文排版 page text");
                if (i == 7 && page < 2) {
                    text += "{^}";
                }
                m_doc.m_lines.Add(text);
            }
        }
        m_doc.m_lines.ResetChangeRange();
        m_doc.m_bLoading = 0;
        PageSettings& p = m_doc.m_pageSettings;
        p.width = 1480;
        p.height = 1050;
        p.margins = {150, 150, 150, 150};
        p.headerDistance = 30;
        p.headerHeight = 100;
        p.footerDistance = 30;
        p.footerHeight = 100;
        p.pageNumberPos = 5;
        m_doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
        m_doc.Paginate(INT_MAX);
    }
    ~QtPageWindow() override {
        m_frame.reset();
        SetCurrentEventLoop(nullptr);
        SetWindowFactory(nullptr);
        theSystemSettings() = m_saved;
    }
    CMainViewFrame& Open() {
        m_frame = std::make_unique<CMainViewFrame>(m_doc);
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 640, 480}, 0));
        QtWindowFactory::WidgetOf(*m_frame)->show();
        QApplication::processEvents();
        return *m_frame;
    }
    void Shot(const char* name) {
        m_frame->View().Invalidate(false);
        m_frame->View().UpdateWindow();
        QApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(QtWindowFactory::WidgetOf(*m_frame)->grab().save(folder + "/" + name));
    }

    CSystemSettings m_saved;
    FixedSystemMetrics m_metrics;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    QtEventLoop m_loop;
    CZOLTDoc m_doc;
    std::unique_ptr<CMainViewFrame> m_frame;
};

TEST_F(QtPageWindow, ScreenshotsAtThreeZoomsAndInTheThreeModes) {
    CMainViewFrame& f = Open();
    EXPECT_EQ(m_doc.m_nPageCount, 3);
    for (const int zoom : {500, 1000, 2000}) {
        f.View().SetZoom(zoom, zoom);
        const std::string name = "page_window_" +
                                 std::string(zoom == 500    ? "050"
                                             : zoom == 1000 ? "100"
                                                            : "200") +
                                 ".png";
        Shot(name.c_str());
    }
    f.View().SetZoom(500, 500);
    m_doc.m_nViewMode = 1;
    f.RecalcLayout();
    Shot("page_window_body_only.png");
    m_doc.m_nViewMode = 0;
    m_doc.m_pageSettings.width = 2960;
    m_doc.m_pageSettings.folding = 1;
    m_doc.RelayoutPageViews(0);
    m_doc.Paginate(INT_MAX);
    f.RecalcLayout();
    f.UpdateScrollRanges(true);
    Shot("page_window_folded.png");
}

TEST_F(QtPageWindow, ADragBelowTheWindowSelectsAndScrolls) {
    CMainViewFrame& f = Open();
    CMainView& view = f.View();
    QWidget* widget = QtWindowFactory::WidgetOf(view);
    ASSERT_NE(widget, nullptr);
    const int height = view.GetClientRect().Height();
    Mouse(widget, QEvent::MouseButtonPress, QPoint(120, 80), Qt::LeftButton);
    EXPECT_EQ(view.m_bMouseSelecting, 1);
    Mouse(widget, QEvent::MouseMove, QPoint(200, 120), Qt::LeftButton);
    const int before = view.GetScrollPos(ScrollBarOrientation::kVertical);
    Mouse(widget, QEvent::MouseMove, QPoint(200, height + 30), Qt::LeftButton);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 600) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    Mouse(widget, QEvent::MouseButtonRelease, QPoint(200, height + 30), Qt::NoButton);
    EXPECT_GT(view.GetScrollPos(ScrollBarOrientation::kVertical), before);
    EXPECT_EQ(m_doc.m_block.type, BLOCK_TEMP);
    EXPECT_GT(m_doc.m_block.lineCount, 2);
    EXPECT_EQ(view.m_bMouseSelecting, 0);
    Shot("page_window_selection.png");
}

}  // namespace
