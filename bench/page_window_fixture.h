#pragma once
// The page window benchmarks' document and window: generated prose of a size in KB with a page break every
// 60 lines, laid out to its middle, in a fake window scrolled there with the caret on the middle line.

#include <map>
#include <memory>
#include <string>

#include "../tests/document/generated_document.h"
#include "../tests/document/scripted_line_measurer.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_windows.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace pagebench {

inline std::unique_ptr<LineMeasurer> MakeMeasurer() {
    return std::make_unique<ScriptedLineMeasurer>();
}

// Generated prose lines up to the size, a page break every 60 lines.
inline void FillDocument(CZOLTDoc& doc, std::size_t bytes) {
    generated::Random random(3105);
    std::size_t total = 0;
    int line = 0;
    doc.RemoveAllLines();
    while (total < bytes) {
        std::string text;
        text.push_back(random.Next(5) == 0 ? '\x0A' : '\x0D');
        text += "{h 100}";
        generated::AppendText(text, random, 30 + random.Next(16));
        if (line % 60 == 59) {
            text += "{^}";
        }
        total += text.size() + 1;
        doc.AppendLine(std::move(text));
        ++line;
    }
    doc.ResetChangeRange();
    doc.SetLoading(0);
    doc.SetLineMeasurerFactory(MakeMeasurer);
}

// A page window on a document of kb KB laid out to its middle, scrolled there with the caret on it.
struct Window {
    explicit Window(long kb) {
        theSystemSettings().m_nScrollUnit = 20;
        FillDocument(doc, static_cast<std::size_t>(kb) * 1024);
        middle = doc.Lines().GetSize() / 2;
        doc.Paginate(middle);
        view = std::make_unique<CMainView>(doc);
        view->Create(nullptr, {0, 0, 800, 600}, 1);
        host = FakeWindowFactory::HostOf(*view);
        view->OnInitialUpdate();
        view->PlaceCaret(middle, 4);
        host->ProcessPaint();
        host->ClearDrawing();
    }
    FakeWindowFactory factory;
    CZOLTDoc doc;
    std::unique_ptr<CMainView> view;
    FakeWindowHost* host = nullptr;
    int middle = 0;
};

// The windows live to the program's end and are never destroyed: the window list they would leave at exit may
// already be gone then.
inline Window& WindowOf(long kb) {
    static auto* windows = new std::map<long, std::unique_ptr<Window>>;
    std::unique_ptr<Window>& w = (*windows)[kb];
    if (!w) {
        w = std::make_unique<Window>(kb);
    }
    return *w;
}

}  // namespace pagebench
