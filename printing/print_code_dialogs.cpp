/*
 * Fills the hub's button table with lambdas that run a dialog when the button is clicked. Dialogs
 * that build a complete code return it with their OK state; block dialogs hand back just a
 * parameter text, which the hub completes with the range. No dialog object exists until its
 * handler runs, and each run starts with a new one.
 */
#include "printing/print_code_dialogs.h"

#include <string>

#include "printing/char_pattern_dlgs.h"
#include "printing/code_choice_dlg.h"
#include "printing/code_color_dlg.h"
#include "printing/gradient_dlgs.h"
#include "printing/grey_fill_dlg.h"
#include "printing/header_footer_text_dlg.h"
#include "printing/picture_dlg.h"
#include "printing/preset_list_dlg.h"
#include "printing/print_code_buttons.h"
#include "printing/rect_fill_dlg.h"
#include "printing/shadow_dlg.h"
#include "printing/slash_style_dlg.h"

namespace {

// A dialog that stores its own result, built on the document.
template <typename DialogType>
void ConnectDialog(int buttonId) {
    // The built code is returned after a cancel too, because the hub still reads the font-change
    // flag from it.
    SetPrintCodeDialog(buttonId, [](CZOLTDoc& doc) {
        DialogType dialog(doc);
        const bool ok = dialog.DoModal() == IDOK;
        return PrintCodeChoice{ok, dialog.BuiltCode()};
    });
}

// The kind is captured by value, since the handler outlives this call.
void ConnectColor(int buttonId, int kind) {
    SetPrintCodeDialog(buttonId, [kind](CZOLTDoc&) { return BuildColorCommand(kind); });
}

// A block command's dialog whose parameter text is read after OK.
template <typename DialogType, typename Read>
void ConnectParameter(int buttonId, Read read) {
    // On cancel the parameter stays untouched and false tells the hub to build no command.
    SetPrintCodeBlockParameter(buttonId, [read](CZOLTDoc&, std::string& parameter) {
        DialogType dialog;
        if (dialog.DoModal() != IDOK) {
            return false;
        }
        parameter = read(dialog);
        return true;
    });
}

}  // namespace

void InstallPrintCodeDialogs() {
    ConnectDialog<CUnderlineDlg>(IDC_PRINT_CODE_UNDERLINE);
    ConnectDialog<CDecorationDlg>(IDC_PRINT_CODE_DECORATION);
    ConnectDialog<CBackgroundDlg>(IDC_PRINT_CODE_BACKGROUND);
    ConnectDialog<CForegroundDlg>(IDC_PRINT_CODE_FOREGROUND);
    ConnectDialog<CShadowDlg>(IDC_PRINT_CODE_SHADOW);
    ConnectDialog<CHeaderFooterTextDlg>(IDC_PRINT_CODE_HEADER_FOOTER);
    ConnectColor(IDC_PRINT_CODE_FORE_COLOR, kColorUseForeground);
    ConnectColor(IDC_PRINT_CODE_BACK_COLOR, kColorUseBackground);
    ConnectColor(IDC_PRINT_CODE_LINE_COLOR, kColorUseTableLine);

    // Written out because ConnectParameter default-constructs its dialog, while this one needs a
    // mode.
    SetPrintCodeBlockParameter(IDC_PRINT_CODE_PICTURE_FILL, [](CZOLTDoc&, std::string& parameter) {
        CPictureDlg dialog(kPictureFill);
        if (dialog.DoModal() != IDOK) {
            return false;
        }
        parameter = dialog.GetText();
        return true;
    });
    // This dialog needs the document, which ConnectParameter does not pass on.
    SetPrintCodeBlockParameter(IDC_PRINT_CODE_GRADIENT_FILL, [](CZOLTDoc& doc, std::string& parameter) {
        CPresetListDlg dialog(doc, kPresetRectGradient);
        if (dialog.DoModal() != IDOK) {
            return false;
        }
        parameter = dialog.GetText();
        return true;
    });
    ConnectParameter<CRectFillDlg>(IDC_PRINT_CODE_RECT_FILL,
                                   [](const CRectFillDlg& d) { return d.GetText(); });
    ConnectParameter<CBorderPresetDlg>(IDC_PRINT_CODE_GRADIENT_BORDER,
                                       [](const CBorderPresetDlg& d) { return d.GetText(); });
    ConnectParameter<CSlashStyleDlg>(IDC_PRINT_CODE_SLASH_STYLE,
                                     [](const CSlashStyleDlg& d) { return std::to_string(d.GetStyle()); });
    // The pattern index counts from 0 and the command from 1: index 0 is written as "1".
    ConnectParameter<CGreyFillDlg>(IDC_PRINT_CODE_GREY_FILL,
                                   [](const CGreyFillDlg& d) { return std::to_string(d.m_nPattern + 1); });
}
