#pragma once
// The header, footer and page-number text dialog of the print-code picker: one page-level command (a header
// or footer on all, left or right pages, or the text on the left or right of the page number) followed by
// the text typed for it, left in the document's print-code result as a command that goes on a line of its
// own outside any table.

#include "document/print_code_result.h"
#include "platform/api/dialog.h"

class CZOLTDoc;

inline constexpr int IDD_HEADER_FOOTER_TEXT = 177;
inline constexpr int IDC_HF_FOOTER_ALL = 21;
inline constexpr int IDC_HF_FOOTER_TEXT = 1038;
inline constexpr int IDC_HF_NUMBER_TEXT = 1039;
inline constexpr int IDC_HF_HEADER_LEFT = 1118;
inline constexpr int IDC_HF_HEADER_RIGHT = 1119;
inline constexpr int IDC_HF_FOOTER = 1120;
inline constexpr int IDC_HF_HEADER = 1121;
inline constexpr int IDC_HF_FOOTER_LEFT = 1122;
inline constexpr int IDC_HF_FOOTER_RIGHT = 1123;
inline constexpr int IDC_HF_NUMBER = 1124;
inline constexpr int IDC_HF_NUMBER_LEFT = 1126;
inline constexpr int IDC_HF_NUMBER_RIGHT = 1127;
inline constexpr int IDC_HF_HEADER_ALL = 1128;
inline constexpr int IDC_HF_HEADER_TEXT = 1129;

// The most bytes each text edit holds.
inline constexpr int kHeaderFooterTextLimit = 390;

DialogDesc HeaderFooterTextLayout();

class CHeaderFooterTextDlg : public Dialog {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    explicit CHeaderFooterTextDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Builds the command of the chosen section into the print-code result (flag 8 added, the length set)
    // and ends with OK; no section chosen ends as cancelled.
    void OnOK() override;

private:
    void UpdateEnabled();

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
};
