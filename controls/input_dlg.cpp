/*
 * Runs a modal prompt with two edits, one of them hidden. Ask keeps the caller's pointers, so
 * prompt and text must stay valid until it returns; OnInitDialog fills the edit in use, and OnOK
 * writes it back before ending the dialog.
 */
#include "controls/input_dlg.h"

#include "controls/small_dialog_layouts.h"

CInputDlg::CInputDlg(MessageTarget* parent) : Dialog(InputDialogLayout(), parent) {}

bool CInputDlg::Ask(const char* prompt, std::string* text, int mode) {
    m_prompt = prompt;
    m_text = text;
    m_mode = mode;
    return DoModal() == IDOK;
}

int CInputDlg::UsedEdit() const {
    return m_mode == 1 ? IDC_INPUT_PASSWORD : IDC_INPUT_PLAIN;
}

bool CInputDlg::OnInitDialog() {
    SetDlgItemText(IDC_INPUT_PROMPT, m_prompt ? m_prompt : "\xc7\xeb\xca\xe4\xc8\xeb:");  // 请输入:
    ShowItem(m_mode == 1 ? IDC_INPUT_PLAIN : IDC_INPUT_PASSWORD, false);
    int used = UsedEdit();
    SetDlgItemText(used, m_text ? *m_text : std::string());
    // 0 to -1 selects the whole text, so typing replaces it.
    SetSel(used, 0, -1);
    GotoDlgCtrl(used);
    return false;  // the focus is set
}

void CInputDlg::OnOK() {
    if (m_text) {
        *m_text = GetDlgItemText(UsedEdit());
    }
    EndDialog(IDOK);
}
