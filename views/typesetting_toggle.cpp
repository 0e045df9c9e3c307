/*
 * Gets the typesetting values from an installed function or, when none is set, from the
 * typesetting parameters dialog.
 */
#include "views/typesetting_toggle.h"

#include "document/typeset_params_dlg.h"
#include "platform/api/dialog_desc.h"

namespace {
TypesettingDialog& TheDialog() {
    // Built at first use, so it can be set whatever the order in which files initialise.
    static TypesettingDialog dialog;
    return dialog;
}
}  // namespace

void SetTypesettingDialog(TypesettingDialog dialog) {
    TheDialog() = std::move(dialog);
}

bool RunTypesettingDialog(CZOLTDoc& doc, TypesettingChoice& choice) {
    if (TheDialog()) {
        return TheDialog()(doc, choice);
    }
    CTypesetParamsDlg dialog(choice.leftBound, choice.rightBound, choice.autoReform);
    if (dialog.DoModal() != IDOK) {
        // After a cancel the caller's choice stays unchanged.
        return false;
    }
    choice.mode = dialog.m_nMode;
    choice.leftBound = dialog.m_nLeftBound;
    choice.rightBound = dialog.m_nRightBound;
    choice.autoReform = dialog.m_bAutoReform;
    return true;
}
