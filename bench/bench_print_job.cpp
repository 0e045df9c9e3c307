// Printing speed. The generated 2 MB document with a writer's print codes printed on the PDF printer through
// the whole print path (the printer chosen and measured, the plan, every printer page rendered into the PDF
// file, the file put in place; goal: at most 1.2 times the sheets rendered straight into a PDF, and under
// 2.6 s), beside the sheets rendered straight into a PDF as the page renderer's benchmark does it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "document/render_scope.h"
#include "generated_print_document.h"
#include "platform/api/render_mode.h"
#include "printing/print_job.h"
#include "textlib/units.h"

namespace {

using benchdoc::FillDocument;
using benchdoc::Measurer;
using benchdoc::PrintCodes;
using benchdoc::QtGraphics;

constexpr std::size_t kMB = 1024 * 1024;

struct PdfFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("zolt-bench-print-" + std::to_string(::getpid()) + ".pdf");
    ~PdfFile() { std::filesystem::remove(path); }
};

// Pagination and every sheet rendered for the printer into a PDF file, without the print path.
void BM_SheetsStraightToPdf(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, PrintCodes::Typical);
    const PdfFile file;
    for (auto _ : state) {
        doc.BuildPrintSheets();
        PrintTarget target;
        target.name = file.path.string();
        target.title = "bench";
        target.paperSize = Size{doc.m_pageSettings.width, doc.m_pageSettings.height};
        const std::unique_ptr<PrintDocument> pdf = QtGraphics().CreatePrintDocument(target);
        {
            const RenderScope scope(doc, RENDER_PRINTER);
            thePrinterDpi = 600;
            for (int sheet = 0; sheet < static_cast<int>(doc.m_sheetPages.size()); ++sheet) {
                DeviceContext* dc = pdf->BeginPage();
                SetMetricMapping(dc);
                doc.RenderPrintSheet(*dc, 0, 0, sheet, nullptr);
                pdf->EndPage();
            }
        }
        pdf->Finish();
        state.PauseTiming();
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    state.counters["sheets"] = static_cast<double>(doc.m_sheetPages.size());
    SetGraphics(nullptr);
}
BENCHMARK(BM_SheetsStraightToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same document printed on the PDF printer as -pt does it: every page, through the print plan.
void BM_PrintJobToPdfPrinter(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, PrintCodes::Typical);
    const PdfFile file;
    int pages = 0;
    for (auto _ : state) {
        PrintRequest request;
        request.start = PrintStart::Direct;
        request.printer = PdfPrinterDestination();
        request.pdfPath = file.path.string();
        const PrintResult result = DocumentPrinting::PrintDocument(doc, request);
        if (!result.complete) {
            state.SkipWithError("the job did not complete");
            break;
        }
        pages = result.pagesPrinted;
        state.PauseTiming();
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    SetGraphics(nullptr);
}
BENCHMARK(BM_PrintJobToPdfPrinter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
