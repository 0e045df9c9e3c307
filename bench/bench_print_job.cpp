// Printing speed. The generated 2 MB document with a writer's print codes printed on the PDF printer through
// the whole print path (the printer chosen and measured, the plan, every printer page rendered into the PDF
// file, the file put in place; goal: at most 1.2 times the sheets rendered straight into a PDF, and under
// 2.6 s), beside the sheets rendered straight into a PDF as the page renderer's benchmark does it.

#include <benchmark/benchmark.h>

#include <climits>
#include <string>

#include "generated_print_document.h"
#include "printing/print_job.h"

namespace {

using benchdoc::FillDocument;
using benchdoc::Measurer;
using benchdoc::PaginateAndRenderToPdf;
using benchdoc::PdfFile;
using benchdoc::PrintCodes;
using benchdoc::QtGraphics;

constexpr std::size_t kMB = 1024 * 1024;

// Once per run, before the first timed job: a few sheets straight into a PDF, so that the fonts and the
// graphics' caches are warm for whichever of the two runs comes first.
void WarmUp() {
    static const bool warm = [] {
        CZOLTDoc doc;
        FillDocument(doc, 64 * 1024, Measurer::Formatter, false, PrintCodes::Typical);
        const PdfFile file("zolt-bench-print-warm-");
        PaginateAndRenderToPdf(doc, file, INT_MAX);
        return true;
    }();
    benchmark::DoNotOptimize(warm);
}

// Pagination and every sheet rendered for the printer into a PDF file, without the print path.
void BM_SheetsStraightToPdf(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    WarmUp();
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, PrintCodes::Typical);
    const PdfFile file("zolt-bench-print-");
    for (auto _ : state) {
        PaginateAndRenderToPdf(doc, file, INT_MAX);
        state.PauseTiming();
        doc.CutBackLayout(0);
        state.ResumeTiming();
    }
    state.counters["sheets"] = static_cast<double>(doc.SheetPages().size());
    SetGraphics(nullptr);
}
BENCHMARK(BM_SheetsStraightToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same document printed on the PDF printer as -pt does it: every page, through the print plan.
void BM_PrintJobToPdfPrinter(benchmark::State& state) {
    SetGraphics(&QtGraphics());
    WarmUp();
    CZOLTDoc doc;
    FillDocument(doc, 2 * kMB, Measurer::Formatter, false, PrintCodes::Typical);
    const PdfFile file("zolt-bench-print-");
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
