// The template preview's thumbnail: the first sheet of a 2-page and of a 2,000-page document drawn into a
// preview-sized image through the line formatter on the Qt devices, pagination done before timing. Only
// sheet 0's lines are formatted, so the large document's thumbnail costs what the small one's does.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/template_preview.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"

namespace {

Graphics& QtGraphics() {
    static const std::unique_ptr<Graphics> graphics = [] {
        EnsureQtGuiApplication();
        return CreateQtGraphics();
    }();
    return *graphics;
}

// The lines that fill one page of the document below.
constexpr int kLinesPerPage = 38;

// pages pages of prose lines on a small page, paginated with the line formatter.
std::unique_ptr<CZOLTDoc> MakeDocument(int pages) {
    auto doc = std::make_unique<CZOLTDoc>();
    doc->OnNewDocument();
    doc->RemoveAllLines();
    PageSettings s = doc->GetPageSettings();
    s.width = 1480;
    s.height = 2100;
    doc->SetPageSettings(s);
    const std::string line =
        "\x0A\xD5\xE2\xCA\xC7\xD2\xBB\xD0\xD0\xD3\xC3\xC0\xB4\xB2\xE2\xCA\xD4\xCB\xF5\xC2\xD4\xCD\xBC\xB5\xC4"
        "\xCE\xC4\xD7\xD6 text 123";
    for (int i = 0; i < pages * kLinesPerPage; ++i) {
        doc->AppendLine(line);
    }
    doc->ResetChangeRange();
    doc->SetLoading(0);
    doc->BuildPrintSheets();
    return doc;
}

// range(0): the document's pages (as laid out: at least that many).
void BM_DrawThumbnail(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    std::unique_ptr<CZOLTDoc> doc = MakeDocument(static_cast<int>(state.range(0)));
    std::unique_ptr<DeviceContext> dc = QtGraphics().CreateImageDC(400, 300, 96);
    for (auto _ : state) {
        DrawDocumentThumbnail(*doc, *dc, Rect{0, 0, 400, 300}, ThumbnailShadow::Shadow);
    }
    state.counters["pages"] = doc->PageCount();
    SetGraphics(nullptr);
}
BENCHMARK(BM_DrawThumbnail)->Arg(2)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
