/*
 * Connects the editing windows and the document to the printing dialogs and jobs by filling their
 * tables of callbacks. Nothing is shown or printed at installation; each dialog is created when
 * its callback runs. The adapters turn dialog results into the plain text or bool that the callers
 * expect.
 */
#include "printing/install_printing_services.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "document/document_hooks.h"
#include "printing/date_time_dlg.h"
#include "printing/edit_picture_box.h"
#include "printing/manuscript_paper.h"
#include "printing/page_setup_dlg.h"
#include "printing/print_code_dialogs.h"
#include "printing/print_code_dlg.h"
#include "printing/print_font_dlg.h"
#include "printing/print_job.h"
#include "printing/print_preview.h"
#include "printing/print_properties_dlg.h"
#include "printing/symbol_dlg.h"
#include "views/printing_services.h"

namespace {

// Runs a date or time dialog: the text it chose, empty when it was cancelled or chose none.
template <typename DialogType>
std::string ChosenStyleText(CZOLTDoc& doc) {
    DialogType dialog(doc);
    if (dialog.DoModal() != IDOK) {
        return {};
    }
    const PrintCodeResult& result = dialog.BuiltCode();
    if (result.length <= 0) {
        return {};
    }
    // The result belongs to the local dialog, so its bytes are copied into the string before the
    // dialog goes. The length is held to the buffer size, and zero bytes within it would be kept.
    return std::string(result.bytes.data(),
                       std::min(static_cast<std::size_t>(result.length), result.bytes.size()));
}

}  // namespace

void InstallPrintingServices() {
    PrintingServices& services = thePrintingServices();
    services.insertDate = [](CZOLTDoc& doc) { return ChosenStyleText<CDateDlg>(doc); };
    services.insertTime = [](CZOLTDoc& doc) { return ChosenStyleText<CTimeDlg>(doc); };
    services.insertSymbol = [] {
        CSymbolDlg dialog;
        // True for the insert result alone; any other way of closing the dialog gives false.
        return dialog.DoModal() == kSymbolInsert;
    };
    services.printProperties = [](CZOLTDoc& doc, int mode) { return RunPrintProperties(doc, mode); };
    services.printDocument = [](CZOLTDoc& doc, int caretLine, bool direct) {
        PrintRequest request;
        request.caretLine = caretLine;
        // Direct starts the job as PrintStart::Direct; otherwise the request asks for a prompt.
        request.start = direct ? PrintStart::Direct : PrintStart::Prompt;
        DocumentPrinting::PrintDocument(doc, request);
    };
    services.pageSetup = [](CZOLTDoc& doc) {
        CPageSetupDlg dialog(doc);
        dialog.DoModal();
    };
    services.manuscriptPaper = [](CZOLTDoc& doc) { return MakeManuscriptPaper(doc) != 0; };
    services.editPictureBox = EditPictureBox;
    services.printPreview = [](CZOLTDoc& doc, int caretLine) { PrintPreview(doc, caretLine); };
    theDocumentHooks().printCodePicker = RunPrintCodeDialog;
    InstallPrintCodeDialogs();
    InstallPrintFontDialogs();
}
