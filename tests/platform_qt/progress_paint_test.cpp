// The status bar's progress during a pagination in the foreground, on real widgets: the bar and its progress
// control reach the screen while the pagination runs, with no turn of the event loop.
#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>

#include <chrono>
#include <memory>
#include <string>

#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "shell/main_frame_bars.h"
#include "shell/main_status_bar.h"
#include "tests/document/generated_document.h"
#include "tests/document/scripted_line_measurer.h"
#include "tests/platform_qt/paint_counter.h"

namespace {

// A clock that moves on 5 ms each time it is read, as time passes while a long pagination runs.
class RunningClock : public ManualEventLoop {
public:
    std::chrono::milliseconds Now() const override {
        m_time += std::chrono::milliseconds(5);
        return m_time;
    }

private:
    mutable std::chrono::milliseconds m_time{0};
};

class ProgressPaint : public ::testing::Test {
protected:
    ProgressPaint() {
        SetWindowFactory(&m_factory);
        SetCurrentEventLoop(&m_loop);
        SetGraphics(m_graphics.get());
    }
    ~ProgressPaint() override {
        SetGraphics(nullptr);
        SetCurrentEventLoop(nullptr);
        SetWindowFactory(nullptr);
    }
    static QWidget* W(const Window& w) { return QtWindowFactory::WidgetOf(w); }

    FixedSystemMetrics m_metrics;
    RunningClock m_loop;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};

TEST_F(ProgressPaint, AForegroundPaginationShowsItsProgressWhileItRuns) {
    QtMainWindow window;
    MainFrameBars bars;
    ASSERT_TRUE(bars.Create(window, false));
    window.resize(800, 500);
    window.show();
    QApplication::processEvents();
    CMainStatusBar& status = bars.StatusBar();
    PaintCounter barPaints(W(status));
    PaintCounter progressPaints(W(status.Progress()));

    CZOLTDoc doc;
    doc.RemoveAllLines();
    generated::Random random(7);
    for (int i = 0; i < 6000; ++i) {
        std::string line(1, '\x0A');
        generated::AppendText(line, random, 40);
        doc.AppendLine(line + (i % 40 == 39 ? "{^}" : ""));
    }
    doc.ResetChangeRange();
    doc.SetLoading(0);
    doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
    // The whole document in the foreground, as the jump to its end lays it out: the bar switches to its
    // progress after 500 ms and the control moves on, each painted at once; the bar comes back at the end.
    doc.Paginate(doc.Lines().GetUpperBound());
    EXPECT_GE(barPaints.paints, 2) << "the progress display and the return to the texts";
    EXPECT_GE(progressPaints.paints, 10) << "the progress control as it moves";
    EXPECT_LE(progressPaints.paints, 110) << "painted only when its position changes";
    EXPECT_FALSE(W(status.Progress())->isVisible());
}

}  // namespace
