#pragma once
// The services a benchmarked page window runs on, picked by what lays its lines out: with the line
// formatter, Qt's measuring graphics and real windows that paint into their back buffers; otherwise recording
// windows, whose paints the benchmark runs through the window's host. Fixed system metrics either way.

#include <memory>

#include "generated_print_document.h"
#include "platform/qt/qt_dialog_shot.h"
#include "platform/qt/qt_windows.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/recording_services.h"
#include "views/main_view.h"

class PageWindowServices {
public:
    explicit PageWindowServices(bool formatter) : m_formatter(formatter) {
        if (m_formatter) {
            // The widgets need a widget application before the graphics make a plain one.
            EnsureQtWidgetApplication();
            SetGraphics(&benchdoc::QtGraphics());
            m_qtFactory = CreateQtWindowFactory();
            SetWindowFactory(m_qtFactory.get());
        } else {
            m_fakeFactory = std::make_unique<FakeWindowFactory>();
        }
    }
    PageWindowServices(const PageWindowServices&) = delete;
    PageWindowServices& operator=(const PageWindowServices&) = delete;

    bool Formatter() const { return m_formatter; }
    // Makes these the process-wide services again, before a window made on them is measured.
    void Enter() const {
        SetGraphics(m_formatter ? &benchdoc::QtGraphics() : nullptr);
        SetWindowFactory(m_formatter ? m_qtFactory.get() : static_cast<WindowFactory*>(m_fakeFactory.get()));
    }
    // Called once for the window made on these services, right after it was created.
    void Made(CMainView& view) {
        if (!m_formatter) {
            m_host = FakeWindowFactory::HostOf(view);
        }
    }
    // Paints what is invalid in the window, as the event loop would.
    void Paint(CMainView& view) {
        if (m_host != nullptr) {
            m_host->ProcessPaint();
            m_host->ClearDrawing();
        } else {
            view.UpdateWindow();
        }
    }

private:
    bool m_formatter = false;
    FixedSystemMetrics m_metrics;
    std::unique_ptr<FakeWindowFactory> m_fakeFactory;
    std::unique_ptr<WindowFactory> m_qtFactory;
    FakeWindowHost* m_host = nullptr;
};
