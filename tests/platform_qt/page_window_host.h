#pragma once
// What the page window's real-widget mouse and drawing tests share: the Qt window host and its event loop
// installed for the fixture's life with the page window's test settings, a document and a page frame of
// 640 x 480 pixels opened on it, and a three-page document of eight lines a page on A5 landscape paper with
// 15 mm margins. A fixture derives from it so that its tests reach the members by their names.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>

#include <memory>
#include <string>
#include <string_view>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "tests/views/page_window_settings.h"
#include "views/main_view_frame.h"

class QtPageWindowHost {
protected:
    // graphics: installed as the process's graphics for the fixture's life when given; else none is.
    explicit QtPageWindowHost(std::unique_ptr<Graphics> graphics = nullptr)
        : m_graphics(std::move(graphics)) {
        SetWindowFactory(&m_factory);
        SetCurrentEventLoop(&m_loop);
        if (m_graphics) {
            SetGraphics(m_graphics.get());
        }
    }
    ~QtPageWindowHost() {
        m_frame.reset();
        SetCurrentEventLoop(nullptr);
        SetWindowFactory(nullptr);
        if (m_graphics) {
            SetGraphics(nullptr);
        }
    }
    QtPageWindowHost(const QtPageWindowHost&) = delete;
    QtPageWindowHost& operator=(const QtPageWindowHost&) = delete;

    // Adds three pages of eight lines "第P页 第L行 中文排版 page text", each behind a hard return and
    // `prefix`, the last line of the first two pages ending with `pageBreak`, and puts the A5 landscape
    // paper in place; the document is neither loading nor changed afterwards, and not yet paginated.
    void AddThreePages(std::string_view prefix, std::string_view pageBreak) {
        for (int page = 0; page < 3; ++page) {
            for (int i = 0; i < 8; ++i) {
                std::string text = "\x0A" + std::string(prefix) + Utf8ToGbk("第") + std::to_string(page + 1) +
                                   Utf8ToGbk("页 第") + std::to_string(i + 1) +
                                   Utf8ToGbk("行 中文排版 page text");
                if (i == 7 && page < 2) {
                    text += pageBreak;
                }
                m_doc.AppendLine(text);
            }
        }
        m_doc.ResetChangeRange();
        m_doc.SetLoading(0);
        PageSettings p = m_doc.GetPageSettings();
        p.width = 1480;
        p.height = 1050;
        p.margins = {150, 150, 150, 150};
        m_doc.SetPageSettings(p);
    }
    // Opens the page frame on the document and shows it.
    CMainViewFrame& OpenFrame(CZOLTDoc& doc) {
        m_frame = std::make_unique<CMainViewFrame>(doc);
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 640, 480}, 0));
        QtWindowFactory::WidgetOf(*m_frame)->show();
        QApplication::processEvents();
        return *m_frame;
    }
    // Saves the page frame as it is on the screen as <build>/tests/screenshots/<name>.
    void SaveFrameShot(const char* name) {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(QtWindowFactory::WidgetOf(*m_frame)->grab().save(folder + "/" + name));
    }

    PageWindowSettingsScope m_settings;
    std::unique_ptr<Graphics> m_graphics;
    FixedSystemMetrics m_metrics;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    QtEventLoop m_loop;
    CZOLTDoc m_doc;
    std::unique_ptr<CMainViewFrame> m_frame;
};
