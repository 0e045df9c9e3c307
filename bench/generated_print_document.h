// The generated document of the pagination and page renderer benchmarks: Chinese prose and box-drawn tables
// (wrapped paragraphs, print codes, headers, page breaks), optionally with inline graphics, and the Qt
// drawing services the formatter-backed runs draw and measure with.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "../tests/document/generated_document.h"
#include "../tests/document/scripted_line_measurer.h"
#include "document/render_scope.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "platform/qt/qt_graphics.h"
#include "textlib/units.h"

namespace benchdoc {

enum class Measurer { Scripted, Formatter };

// Random: code characters of every kind and parameter scattered through the text (one text unit in twenty),
// whose sizes and effects then hold for the rest of the line and beyond: most characters come out large,
// shadowed, hatched or hollow. Typical: the codes a writer puts into such a text: every 25th line a heading
// one size up in bold, now and then a quotation in another Chinese font, every 300th line a large hollow
// section title, each set back at the end of its line.
enum class PrintCodes { Random, Typical };

// Lines of a generated text until it holds bytes bytes: paragraphs of soft-wrapped prose lines ending in a
// hard line, small box-drawn tables, a font code now and then, a header command every 40 lines and a page
// break every 300 (in the scripted measurer's notation or as the formatter's caret commands); with graphics
// a shade and a filled rectangle every 10 lines.
inline void FillDocument(CZOLTDoc& doc, std::size_t bytes, Measurer measurer = Measurer::Scripted,
                         bool graphics = false, PrintCodes codes = PrintCodes::Random) {
    const bool scripted = measurer == Measurer::Scripted;
    const bool typical = codes == PrintCodes::Typical;
    // Code characters in text order: size 120 and 160 (1/600 inch), the body's 80; bold on and off; the
    // hollow effect on and off; Chinese fonts 2 and 0.
    constexpr std::string_view kHeading = "\x87\x32\xFE\x28";
    constexpr std::string_view kHeadingEnd = "\xFF\x28\x8A\x32";
    constexpr std::string_view kTitle = "\x84\x32\x80\x34";
    constexpr std::string_view kTitleEnd = "\x81\x34\x8A\x32";
    constexpr std::string_view kQuote = "\x82\x31";
    constexpr std::string_view kQuoteEnd = "\x80\x31";
    generated::Random random(2106);
    std::size_t total = 0;
    int line = 0;
    doc.RemoveAllLines();
    while (total < bytes) {
        std::string text;
        const bool heading = typical && (line % 25 == 0 || line % 300 == 150);
        const bool table = !heading && random.Next(12) == 0;
        const bool last = table || heading || random.Next(5) == 0;
        text.push_back(last ? '\x0A' : '\x0D');
        if (table) {
            generated::AppendTableLine(text, random, 1 + static_cast<int>(random.Next(6)));
        } else if (heading) {
            const bool title = line % 300 == 150;
            text += title ? kTitle : kHeading;
            generated::AppendText(text, random, 12 + random.Next(16), false);
            text += title ? kTitleEnd : kHeadingEnd;
        } else {
            if (random.Next(10) == 0) {
                text += random.Next(2) == 0 ? "\x83\x36" : "\x80\x36";
            }
            if (line % 40 == 0 && scripted) {
                text += "{P1 \xD2\xB3\xC3\xBC}";
            }
            if (graphics && line % 10 == 5) {
                text += line % 20 == 5 ? "^*(1,3,2)" : "^#RT(1,2,1,(255,220,200))";
            }
            std::size_t length = 60 + random.Next(16);
            if (typical && random.Next(15) == 0) {
                // The quotation takes its place in the line's length.
                const std::size_t quoted = 10 + random.Next(20);
                text += kQuote;
                generated::AppendText(text, random, quoted, false);
                text += kQuoteEnd;
                length -= quoted;
            }
            generated::AppendText(text, random, length, !typical);
            if (line % 300 == 299) {
                text += scripted ? "{^}" : "^^";
            }
            if (line % 40 == 0 && !scripted) {
                text += "^@%\xD2\xB3\xC3\xBC";
            }
        }
        total += text.size() + 1;
        doc.AppendLine(std::move(text));
        ++line;
    }
    doc.ResetChangeRange();
    doc.SetLoading(0);
    if (scripted) {
        doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
    }
}

// The program's graphics for the formatter-backed runs.
inline Graphics& QtGraphics() {
    static const std::unique_ptr<Graphics> graphics = [] {
        EnsureQtGuiApplication();
        return CreateQtGraphics();
    }();
    return *graphics;
}

// A PDF file in the temporary folder for a run to print into, removed at the end.
struct PdfFile {
    explicit PdfFile(std::string_view prefix)
        : path(std::filesystem::temp_directory_path() /
               (std::string(prefix) + std::to_string(::getpid()) + ".pdf")) {}
    ~PdfFile() { std::filesystem::remove(path); }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    std::filesystem::path path;
};

// A PDF document on the file with the document's paper size.
inline std::unique_ptr<PrintDocument> OpenPdf(const PdfFile& file, const CZOLTDoc& doc) {
    PrintTarget target;
    target.name = file.path.string();
    target.title = "bench";
    target.paperSize = Size{doc.GetPageSettings().width, doc.GetPageSettings().height};
    return QtGraphics().CreatePrintDocument(target);
}

// The sheets straight into the PDF file, without the print path: pagination of the whole document and, up
// to limit, every sheet rendered for a 600 dpi printer at the page's corner. Returns the sheets rendered.
inline int PaginateAndRenderToPdf(CZOLTDoc& doc, const PdfFile& file, int limit) {
    doc.BuildPrintSheets();
    const std::unique_ptr<PrintDocument> pdf = OpenPdf(file, doc);
    const int count = std::min(limit, static_cast<int>(doc.SheetPages().size()));
    {
        const RenderScope scope(doc, RENDER_PRINTER);
        thePrinterDpi = 600;
        for (int sheet = 0; sheet < count; ++sheet) {
            DeviceContext* dc = pdf->BeginPage();
            SetMetricMapping(dc);
            doc.RenderPrintSheet(*dc, 0, 0, sheet, nullptr);
            pdf->EndPage();
        }
    }
    pdf->Finish();
    return count;
}

}  // namespace benchdoc
