#pragma once
// The decoration (145) and underline (146) pickers: flat text buttons, each storing one code character in
// the document's print-code result, and a sample that shows the hot button's code at work. A click, or Enter
// on the focused button, chooses; "取消(ESC)" cancels. The decoration picker's hollow-inside row asks for
// the hollow colour instead and stores that colour's code.

#include <array>
#include <vector>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"
#include "document/print_code_result.h"
#include "printing/code_sample_static.h"
#include "printing/decoration_table.h"
#include "printing/print_code_sample.h"

class CZOLTDoc;

inline constexpr int IDD_DECORATION = 145;
inline constexpr int IDD_UNDERLINE = 146;

DialogDesc DecorationLayout();
DialogDesc UnderlineLayout();

class CDecorationDlg : public CButtonGridDlg {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    explicit CDecorationDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    CCodeSampleStatic m_sample;

private:
    void Choose(int row);
    void ShowSample(std::uintptr_t sender, bool hot);

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    std::array<CFlatTextButton, kDecorationRows> m_buttons;
};

class CUnderlineDlg : public CButtonGridDlg {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    explicit CUnderlineDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    CCodeSampleStatic m_sample;

private:
    void Choose(int row);
    void ShowSample(std::uintptr_t sender, bool hot);

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    std::array<CFlatTextButton, kUnderlineRows> m_buttons;
};
