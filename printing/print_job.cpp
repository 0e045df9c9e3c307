/*
 * Carries a print request from the document to the device. PrintDocument sets the caret line,
 * paginates, has PreparePrinting build a PreparedPrint, settles the PDF path and hands both to
 * RunPrintJob. PreparePrinting goes through the print properties dialog object even when no dialog
 * is shown, and stores its changes to the print settings in the document, where the later steps
 * read them. RunPrintJob then draws one printer page after another through RenderPrinterPage. The
 * geometry and the range arithmetic come from the print plan functions.
 */
#include "printing/print_job.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#include "document/render_scope.h"
#include "document/zolt_doc.h"
#include "platform/api/error_text.h"
#include "platform/api/file_dialog.h"
#include "platform/api/file_name_text.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/message_box.h"
#include "platform/api/print_progress.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"

namespace {

// Folds A to Z and leaves other bytes as they are, so non-ASCII characters in a queue name have to
// match byte for byte. The sizes are compared first because std::equal is given no end for the
// second range.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A printer page narrower or lower than 1 mm cannot hold anything (and would divide by zero when joining).
constexpr int kMinimumPrintable = 10;

// Leaves the dialog holding the printer that PreparePrinting will open; false ends the job. toFile
// is written on the Prompt path alone, so direct and preview jobs keep the caller's value.
bool PrinterAndDialog(CZOLTDoc& doc, PrintStart start, const PrinterDestination* given, CPrintPropertiesDlg& dialog,
                      bool& toFile) {
    if (start == PrintStart::Prompt) {
        const int result = dialog.DoModal();
        if (result != IDOK && result != IDC_PRINT_TO_FILE) {
            return false;
        }
        // Both accepted answers go on with the job; they differ in whether RunPrintJob opens a PDF
        // file or the printer.
        toFile = result == IDC_PRINT_TO_FILE;
        return true;
    }
    static_cast<void>(doc);
    if (!dialog.LoadPrinters()) {
        return false;
    }
    // The preview shows the job on the stored printer, as the print dialog would offer it (and says which
    // printer it takes when that one is gone).
    if (start == PrintStart::Preview) {
        dialog.TellMissingPrinter();
        return true;
    }
    // A direct job prints on the named printer, or on the default one. The print system takes queue names in
    // any case: a name of the list spelt exactly is taken first, else the one that differs only in case.
    const std::string wanted = given != nullptr ? given->device : DefaultPrinterDevice();
    // An inexact match is remembered while the search goes on, and an exact one replaces it and
    // stops. With "office" at 0 and "Office" at 1, a wanted "Office" first gives 0, then 1.
    int found = -1;
    for (std::size_t i = 0; i < dialog.m_devices.size(); ++i) {
        if (dialog.m_devices[i] == wanted) {
            found = static_cast<int>(i);
            break;
        }
        if (found < 0 && SameIgnoringAsciiCase(dialog.m_devices[i], wanted)) {
            found = static_cast<int>(i);
        }
    }
    if (found >= 0) {
        if (found != dialog.m_nPrinter) {
            dialog.SelectPrinter(found);
        }
        return true;
    }
    // A printer named by the caller must exist, or the job would come out somewhere else. A
    // missing default printer is no error here: the dialog's own selection stands, and
    // PreparePrinting checks whether it can be opened.
    if (given != nullptr) {
        ShowMessageBox(kNoPrinterDeviceMessage, MessageBoxIcon::kStop);
        return false;
    }
    return true;
}

// The job's title (UTF-8): the document's file name as the file system spells it, every character of it
// (its title in GBK shows "?" for those GBK lacks), else the document's title.
std::string JobTitle(const CZOLTDoc& doc) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    const std::string& path = doc.GetPathName();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The file name replaces the title only if its GBK form equals it; a document whose title
    // differs from its file name is therefore printed under its title.
    if (!name.empty() && FileNameToGbk(name) == doc.GetTitle()) {
        return FileNameToUtf8(name);
    }
    return GbkToUtf8(doc.GetTitle());
}

// Converts device pixels to tenths of a millimetre, 254 to the inch: 4960 pixels at 600 dpi give
// 2100, that is 210 mm. The dpi is raised to at least 1 to keep the divisor from being zero.
Size PaperTenths(const PrinterGeometry& g) {
    return {MulDiv(g.physicalWidth, 254, std::max(1, g.dpiX)), MulDiv(g.physicalHeight, 254, std::max(1, g.dpiY))};
}

}  // namespace

// The order of steps matters: the printer's geometry limits the join margin, the margin shapes the
// layout, the built sheets are needed for the sheet range, and layout and sheet range together
// give the printer pages.
std::optional<PreparedPrint> PreparePrinting(CZOLTDoc& doc, PrintStart start, const PrinterDestination* given) {
    PreparedPrint job;
    CPrintPropertiesDlg dialog(doc, PRINTPROP_PRINT);
    if (!PrinterAndDialog(doc, start, given, dialog, job.toFile)) {
        return std::nullopt;
    }
    std::optional<PrinterDC> dc = dialog.CreatePrinterDC(0);
    if (!dc && dialog.m_nPrinter >= 0 && !dialog.SelectedPrinterListed()) {
        // The printer went away (a queue removed meanwhile): no other paper or configuration helps.
        ShowMessageBox(PrinterGoneMessage(dialog.m_devices[static_cast<std::size_t>(dialog.m_nPrinter)]),
                       MessageBoxIcon::kStop);
        return std::nullopt;
    }
    // The first attempt asked for the stored paper. After a Yes the second attempt, with argument
    // 1, falls back to the printer's default configuration, as the message offers.
    if (!dc) {
        if (ShowMessageBox(kPaperNotSupportedMessage, MessageBoxIcon::kExclamation, MessageBoxButtons::kYesNo) !=
            DialogAnswer::kYes) {
            return std::nullopt;
        }
        dc = dialog.CreatePrinterDC(1);
    }
    // Without a device the geometry is only a placeholder; the test for a missing dc comes first
    // in the condition below, so both failures end in the same message.
    const PrinterPageGeometry geometry = dc ? GetPrinterPageGeometry(dc->geometry) : PrinterPageGeometry{};
    if (!dc || geometry.printableWidth < kMinimumPrintable || geometry.printableHeight < kMinimumPrintable) {
        ShowMessageBox(kNoPrinterDeviceMessage, MessageBoxIcon::kStop);
        return std::nullopt;
    }
    job.printer = *dc;
    // The settings are changed in a copy and stored back in one call once the flags and the join
    // margin are final.
    CDocPrintInfo edited = doc.PrintInfo();
    // A direct job prints everything, so the range kinds and the odd and even filters left from an
    // earlier print are cleared before PIF_RANGE_ALL is set. The other flags, such as tiling or
    // joining, stay in force.
    if (start == PrintStart::Direct) {
        doc.SetPrintCaretLine(0);
        edited.m_dwFlags = (edited.m_dwFlags & ~(PIF_RANGE_FROM_CARET | PIF_RANGE_BLOCK | PIF_RANGE_CUSTOM |
                                                 PIF_ODD_ONLY | PIF_EVEN_ONLY)) |
                           PIF_RANGE_ALL;
    }
    // Has to come before MakePrintLayout, which adds the margin to the unprintable borders and
    // would otherwise leave too little paper for the joined pieces.
    edited.m_nJoinMargin = NarrowJoinMargin(geometry, edited.m_nJoinMargin);
    doc.SetPrintInfo(edited);
    const CDocPrintInfo& info = doc.PrintInfo();
    job.logical = {doc.GetPageSettings().width, doc.GetPageSettings().height};
    job.layout = MakePrintLayout(geometry, job.logical, info.m_dwFlags, info.m_nJoinMargin);
    if (!doc.BuildPrintSheets()) {
        ShowMessageBox(kNoSheetMessage, MessageBoxIcon::kStop);
        return std::nullopt;
    }
    // Gathers what MakePageRange needs as plain numbers, so that the range logic itself does not
    // touch the document.
    RangeInput range;
    range.flags = info.m_dwFlags;
    range.rangeFirst = info.m_nRangeFirst;
    range.rangeLast = info.m_nRangeLast;
    range.firstPageNumber = info.m_nFirstPageNumber;
    range.pageCount = doc.PageCount();
    const PageSettings& page = doc.GetPageSettings();
    range.spanningFold = page.folding != 0 && IsSpanFold({page.folding, page.foldKind, page.width, page.height});
    range.caretPage = doc.FindPageOfLine(doc.PrintCaretLine());
    range.hasBlock = doc.Block().HasBlock();
    if (range.hasBlock) {
        range.blockFirstPage = doc.FindPageOfLine(doc.Block().startLine);
        range.blockEndPage = doc.FindPageOfLine(doc.Block().startLine + doc.Block().lineCount);
    }
    const std::optional<PageRange> pages = MakePageRange(range);
    if (!pages) {
        ShowMessageBox(kRangeWrongMessage, MessageBoxIcon::kStop);
        return std::nullopt;
    }
    job.sheets = FindSheetRange(doc.SheetPages(), *pages);
    // Index of the document's last sheet, not of the range's: tiling stops there, and an
    // open-ended range of printer page numbers runs up to it.
    job.lastSheet = static_cast<int>(doc.SheetPages().size()) - 1;
    job.pages = MakePrinterPageRange(job.layout, job.sheets, info.m_dwFlags, info.m_nRangeFirst, info.m_nRangeLast,
                                     job.lastSheet);
    return job;
}

// A tiled page gives several placements, the other fit modes give one.
void RenderPrinterPage(CZOLTDoc& doc, DeviceContext& dc, const PreparedPrint& job, int page, int renderMode,
                       int zoom) {
    // The plan places sheets from the printable area's corner; the device starts at the paper's.
    const int shiftX = job.layout.printer.offsetLeft;
    const int shiftY = job.layout.printer.offsetTop;
    // The finer of the two resolutions is used where a printer's horizontal and vertical dpi
    // differ.
    const int dpi = std::max(job.printer.geometry.dpiX, job.printer.geometry.dpiY);
    for (const SheetPlacement& placement : PlacePrinterPage(job.layout, job.logical, page, job.lastSheet)) {
        const RenderScope scope(doc, renderMode);
        doc.SetRenderZoomX(zoom);
        doc.SetRenderZoomY(zoom);
        // thePrinterDpi is a global shared with other rendering, so its value is put back after
        // the sheet is drawn; otherwise later screen drawing would see the printer's resolution.
        const int savedDpi = thePrinterDpi;
        thePrinterDpi = dpi;
        // An empty part means the whole sheet and is passed as null; a joined page passes the
        // rectangle it shows.
        doc.RenderPrintSheet(dc, placement.x + shiftX, placement.y + shiftY, placement.sheet,
                             placement.part.IsEmpty() ? nullptr : &placement.part);
        thePrinterDpi = savedDpi;
    }
}

// Both flags of the result stay false when the job fails, and pagesPrinted then tells how many
// pages were ended successfully. Every early return after the job is open calls Abort first.
PrintResult RunPrintJob(CZOLTDoc& doc, const PreparedPrint& job, const std::string& pdfPath) {
    PrintResult result;
    PrintTarget target;
    const bool pdf = job.toFile || IsPdfPrinter(job.printer.destination.device);
    target.kind = pdf ? PrintTarget::Pdf : PrintTarget::Printer;
    target.name = pdf ? pdfPath : job.printer.destination.device;
    target.driver = job.printer.destination.driver;
    target.port = job.printer.destination.port;
    target.settings = job.printer.settings;
    target.paperSize = PaperTenths(job.printer.geometry);
    target.dpi = std::max(1, job.printer.geometry.dpiX);
    target.title = JobTitle(doc);
    // Cleared so that an error left by some earlier call is not reported as the reason the file
    // could not be made.
    errno = 0;
    std::unique_ptr<PrintDocument> output = OpenPrintJob(target);
    if (!output) {
        std::string text = kNoPrinterDeviceMessage;
        if (pdf) {
            // The file could not be made: which one, and why.
            const int error = errno;
            text += '\n';
            text += FileNameToGbk(pdfPath);
            if (error != 0) {
                text += ": ";
                text += SystemReason(error);
            }
        }
        ShowMessageBox(text, MessageBoxIcon::kStop);
        return result;
    }
    // Progress is optional: without a service the pointer stays null and the job runs without a
    // window or a way to cancel.
    std::unique_ptr<PrintProgress> progress;
    if (PrintProgressService* service = CurrentPrintProgressService()) {
        progress = service->Open(doc.GetTitle(), Utf8ToGbk(job.printer.destination.device));
    }
    // Copies are written out as repeated pages, so the progress count includes them: three pages
    // in two copies count to 6.
    const std::vector<int> sequence = JobPageSequence(job.pages, doc.PrintInfo().m_nCopies);
    const int count = static_cast<int>(sequence.size());
    for (int i = 0; i < count; ++i) {
        if (progress) {
            progress->SetPage(i + 1, count);
            if (progress->Cancelled()) {
                output->Abort();
                result.cancelled = true;
                return result;
            }
        }
        DeviceContext* dc = output->BeginPage();
        if (dc == nullptr) {
            output->Abort();
            return result;
        }
        SetMetricMapping(dc);
        RenderPrinterPage(doc, *dc, job, sequence[static_cast<std::size_t>(i)], RENDER_PRINTER);
        if (!output->EndPage()) {
            output->Abort();
            return result;
        }
        ++result.pagesPrinted;
    }
    // The loop asks before a page starts, so a cancel during the last page is caught here, before
    // Finish commits the job.
    if (progress && progress->Cancelled()) {
        output->Abort();
        result.cancelled = true;
        return result;
    }
    result.complete = output->Finish();
    if (!result.complete) {
        // The job did not reach the printer whole: the user learns why.
        std::string text = kJobFailedMessage;
        if (const std::string reason = output->FailureReason(); !reason.empty()) {
            text += '\n';
            text += Utf8ToGbk(reason);
        }
        ShowMessageBox(text, MessageBoxIcon::kStop);
    }
    return result;
}

// Only the last extension is replaced: "a.b.txt" becomes "a.b.pdf".
std::string DefaultPdfPath(const CZOLTDoc& doc) {
    std::filesystem::path path(doc.GetPathName().empty() ? std::string("untitled") : doc.GetPathName());
    path.replace_extension(".pdf");
    return path.string();
}

PrintResult DocumentPrinting::PrintDocument(CZOLTDoc& doc, const PrintRequest& request) {
    // The inner max keeps the upper bound at 0 for a document without lines, since std::clamp
    // needs bounds in order. With 50 lines, a caret line of 80 becomes 49.
    doc.SetPrintCaretLine(std::clamp(request.caretLine, 0, std::max(0, doc.Lines().GetSize() - 1)));
    // Pagination runs to the end before preparation, which looks up the pages of the caret and the
    // block and the page count.
    doc.Paginate(INT_MAX);
    const PrinterDestination* given = request.printer ? &*request.printer : nullptr;
    const std::optional<PreparedPrint> job = PreparePrinting(doc, request.start, given);
    if (!job) {
        return {};
    }
    std::string pdfPath = request.pdfPath.empty() ? DefaultPdfPath(doc) : request.pdfPath;
    // Only a prompted job asks for a file. A direct one writes to the requested path, or to the
    // default path, without a question.
    if (request.start == PrintStart::Prompt && (job->toFile || IsPdfPrinter(job->printer.destination.device))) {
        FileDialogRequest ask;
        ask.mode = FileDialogMode::kSave;
        ask.title = "\xB4\xF2\xD3\xA1\xB5\xBD\xCE\xC4\xBC\xFE";  // 打印到文件
        ask.filters = {{"PDF \xCE\xC4\xBC\xFE (*.pdf)", "*.pdf"}};  // PDF 文件 (*.pdf)
        ask.defaultExtension = "pdf";
        ask.initialPath = pdfPath;
        ask.flags = kFileDialogOverwritePrompt | kFileDialogHideReadOnly | kFileDialogNoReadOnlyReturn;
        const FileDialogResult chosen = ShowFileDialog(ask);
        // Backing out of the save dialog returns an empty result, in which cancelled is false:
        // that flag is set by the progress window alone.
        if (!chosen.accepted || chosen.paths.empty()) {
            return {};
        }
        pdfPath = chosen.paths.front();
    }
    return RunPrintJob(doc, *job, pdfPath);
}
