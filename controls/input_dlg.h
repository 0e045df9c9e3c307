// The one-line input dialog (passwords, go to line, go to page, label search): a prompt and one edit, plain
// or with hidden characters; Enter confirms and Esc cancels.
#pragma once

#include <string>

#include "platform/api/dialog.h"

class CInputDlg : public Dialog {
public:
    explicit CInputDlg(MessageTarget* parent = nullptr);

    // Asks for a text: `prompt` (GBK, null: "请输入:"), `text` in and out, mode 1 hides the typed characters.
    // True when the dialog ended with OK; on Cancel the text is left as it was.
    bool Ask(const char* prompt, std::string* text, int mode);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    int UsedEdit() const;

    const char* m_prompt = nullptr;
    std::string* m_text = nullptr;
    int m_mode = 0;
};
