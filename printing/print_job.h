#pragma once
// Printing a document: the preparation of a job (the print properties, the printer, how logical sheets go
// onto printer pages, the page range), and the job itself, page by page with its progress window. The
// document's print and preview commands of both windows come here through the printing services.

#include <optional>
#include <string>

#include "printing/print_plan.h"
#include "printing/print_properties_dlg.h"

class CZOLTDoc;
class DeviceContext;

enum class PrintStart {
    Prompt,   // the print dialog first (mode 2)
    Direct,   // no dialog, every page: the default or the given printer
    Preview,  // no dialog, for the preview
};

// A job ready to print.
struct PreparedPrint {
    PrinterDC printer;
    PrintLayout layout;
    Size logical;
    SheetRange sheets;
    PrinterPageRange pages;
    int lastSheet = 0;
    bool toFile = false;  // the print dialog's "print to file"
};

// Prepares a job on the document: asks the print properties (Prompt), takes the printer (the given
// destination, else the stored or default one), measures its paper, narrows the join margin and, for a
// direct job, sets the range to all pages (both stored in the document), builds the sheets and finds the
// printer pages. Nothing when the job ends; the reason has been shown.
std::optional<PreparedPrint> PreparePrinting(CZOLTDoc& doc, PrintStart start,
                                             const PrinterDestination* given = nullptr);

struct PrintResult {
    bool complete = false;  // every page printed and the job finished
    bool cancelled = false;
    int pagesPrinted = 0;
};

// Prints the job's printer pages, each range once per copy (the document's copies are left as they are):
// to the printer, or into the PDF file at pdfPath when the job prints to a file or on the PDF printer. A
// cancelled or failed job leaves no file and withdraws the printer job.
PrintResult RunPrintJob(CZOLTDoc& doc, const PreparedPrint& job, const std::string& pdfPath);

// Draws printer page `page` (from 1) of the job on a device whose origin is the paper's corner and whose
// mapping is 0.1 mm: each sheet in its own render scope (renderMode, with the printer's resolution), drawn at
// the render zoom (per mille; the preview's scale).
void RenderPrinterPage(CZOLTDoc& doc, DeviceContext& dc, const PreparedPrint& job, int page, int renderMode,
                       int zoom = 1000);

// What starts a print: the caret line (the range from the caret counts from its page), how, and for a
// direct job the printer and the PDF file of the PDF printer (empty: the document's path as .pdf).
struct PrintRequest {
    int caretLine = 0;
    PrintStart start = PrintStart::Prompt;
    std::optional<PrinterDestination> printer;
    std::string pdfPath;
};

// The document's print commands (the platform's PrintDocument is the page sink, so these live in a class).
struct DocumentPrinting {
    // CZOLTDoc::PrintDocument: the caret line clamped into the document, the document paginated, the job
    // prepared, a file chosen where it prints into one (a save dialog for a prompted job), and printed.
    static PrintResult PrintDocument(CZOLTDoc& doc, const PrintRequest& request);
};

// The PDF file a job on the PDF printer or to a file writes when nobody chooses one: the document's path with
// its extension replaced by .pdf ("untitled.pdf" in the current folder for a document without a path).
std::string DefaultPdfPath(const CZOLTDoc& doc);
