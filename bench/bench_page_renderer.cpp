// Page renderer speed. The generated 2 MB document with a writer's print codes paginated and every sheet
// rendered into a PDF (goal: under 2.6 s), beside pagination alone, the same characters written into a PDF
// with one text call per line, and the first 100 sheets of the same text under random code characters;
// and one sheet in the middle of a 100 MB document against one of a 100 KB document, both paginated first,
// with inline graphics and page objects throughout, drawn on one image device (goal: ratio at most 1.5).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "document/graph_com.h"
#include "document/render_scope.h"
#include "document/text_box.h"
#include "generated_print_document.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"

namespace {

using benchdoc::FillDocument;
using benchdoc::Measurer;
using benchdoc::OpenPdf;
using benchdoc::PaginateAndRenderToPdf;
using benchdoc::PdfFile;
using benchdoc::PrintCodes;
using benchdoc::QtGraphics;

constexpr std::size_t kMB = 1024 * 1024;

// Pagination of the whole document and, up to limit, every sheet rendered for the printer into a PDF file.
void PaginateAndPrint(benchmark::State& state, PrintCodes codes, int limit) {
    SetGraphics(&QtGraphics());
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, codes);
    const PdfFile file("zolt-bench-");
    int printed = 0;
    for (auto _ : state) {
        printed = PaginateAndRenderToPdf(doc, file, limit);
        state.PauseTiming();
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    state.counters["sheets"] = static_cast<double>(doc.SheetPages().size());
    state.counters["printed"] = printed;
    SetGraphics(nullptr);
}

// The whole document with a writer's print codes: the goal.
void BM_PaginateAndPrintToPdf(benchmark::State& state) {
    PaginateAndPrint(state, PrintCodes::Typical, INT_MAX);
}
BENCHMARK(BM_PaginateAndPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same text with code characters of every kind scattered through it (most characters large and drawn
// with effects, each one a mask at the printer's resolution): the first 100 sheets.
void BM_RandomCodesFirst100SheetsToPdf(benchmark::State& state) {
    PaginateAndPrint(state, PrintCodes::Random, 100);
}
BENCHMARK(BM_RandomCodesFirst100SheetsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pagination alone, as the PDF run does it.
void BM_PaginateOnly(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, PrintCodes::Typical);
    for (auto _ : state) {
        doc.BuildPrintSheets();
        state.PauseTiming();
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    SetGraphics(nullptr);
}
BENCHMARK(BM_PaginateOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// The document's plain characters (GB2312 pairs and printable ASCII), one text call per line at the lines'
// places, the pages of the same count and length.
void BM_PlainTextToPdf(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, PrintCodes::Typical);
    std::vector<std::string> lines;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        const std::string_view line = doc.Lines().GetAt(i);
        std::string plain;
        for (std::size_t k = 1; k < line.size(); ++k) {
            const auto c = static_cast<unsigned char>(line[k]);
            if (c >= 0xA1 && k + 1 < line.size() && static_cast<unsigned char>(line[k + 1]) >= 0xA1) {
                plain.append(line.substr(k, 2));
                ++k;
            } else if (c >= 0x20 && c < 0x7F) {
                plain.push_back(static_cast<char>(c));
            }
        }
        lines.push_back(std::move(plain));
    }
    doc.Paginate(INT_MAX);
    const int pages = doc.PageCount();
    const int perPage = (static_cast<int>(lines.size()) + pages - 1) / std::max(pages, 1);
    const PdfFile dir("zolt-bench-");
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = 33;
    desc.width = 16;
    const Font font = QtGraphics().Fonts().CreateFont(desc);
    for (auto _ : state) {
        const std::unique_ptr<PrintDocument> pdf = OpenPdf(dir, doc);
        DeviceContext* dc = nullptr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int row = static_cast<int>(i) % perPage;
            if (row == 0) {
                if (dc != nullptr) {
                    pdf->EndPage();
                }
                dc = pdf->BeginPage();
                SetMetricMapping(dc);
                dc->SelectFont(font);
            }
            dc->TextOut(250, 250 + row * 42, lines[i]);
        }
        pdf->EndPage();
        pdf->Finish();
    }
    state.counters["pages"] = pages;
    SetGraphics(nullptr);
}
BENCHMARK(BM_PlainTextToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The middle sheet of a range(0) KB document with inline graphics and, on every page, a shape beneath the
// text and a text box, drawn for the printer on one 150 dpi A4 image.
void BM_MiddleSheet(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    CZOLTDoc doc;
    FillDocument(doc, static_cast<std::size_t>(state.range(0)) * 1024, Measurer::Formatter, true);
    doc.BuildPrintSheets();
    for (int page = 0; page < doc.PageCount(); ++page) {
        auto shape = std::make_unique<CGraphCom>(SHAPE_ELLIPSE);
        shape->m_nPage = page;
        shape->m_rect = Rect{300, 1500, 900, 2000};
        shape->m_dwFlags |= COMFLAG_BENEATH_TEXT;
        doc.AddObject(std::move(shape));
        auto box = std::make_unique<CTextBox>();
        box->m_nPage = page;
        box->m_rect = Rect{1000, 1500, 1800, 1800};
        box->m_lines.Add("\x0A\xCE\xC4\xB1\xBE\xBF\xF2");
        doc.LayoutTextBox(*box);
        doc.AddObject(std::move(box));
    }
    const int sheet = static_cast<int>(doc.SheetPages().size()) / 2;
    auto image = QtGraphics().CreateImageDC(MulDiv(doc.GetPageSettings().width, 150, 254),
                                            MulDiv(doc.GetPageSettings().height, 150, 254), 150);
    SetMetricMapping(image.get());
    const RenderScope scope(doc, RENDER_PRINTER);
    thePrinterDpi = 150;
    for (auto _ : state) {
        doc.RenderPrintSheet(*image, 0, 0, sheet, nullptr);
    }
    state.counters["sheets"] = static_cast<double>(doc.SheetPages().size());
    SetGraphics(nullptr);
}
BENCHMARK(BM_MiddleSheet)->Arg(100)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
