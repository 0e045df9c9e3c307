#pragma once
// The code button grids of the print-code pickers (shadows, character foregrounds and backgrounds): flat text
// buttons laid out by their grid tags, each storing its code character in the document's print-code result
// and ending the dialog with OK, or handed to the dialog as an action. A button that becomes hot shows its
// code in the sample; Enter acts on the focused button.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"
#include "document/print_code_result.h"
#include "printing/print_code_sample.h"

class CZOLTDoc;

inline constexpr std::size_t kMaxCodeButtons = 32;

// One button (at most kMaxCodeButtons a dialog): its id, caption (with key letter and grid tag) and catalogue-order code; {0, 0} for a button
// that opens something (the dialog's OnAction).
struct CodeButton {
    int id;
    const char* caption;
    std::array<std::uint8_t, 2> code;
};

struct CodeGridLayout {
    int resourceId;
    const char* caption;
    int buttonWidth;  // dialog units
    bool sample = true;  // the sample (1075) in "预览" below the buttons
};

// A grid dialog's layout: the buttons placed by their tags, the sample (1075) in "预览" below them unless the
// layout has none, and
// "取消(ESC)" (2); `extra` further push buttons in a row beside the cancel button.
DialogDesc CodeGridDialogLayout(const CodeGridLayout& layout, const std::vector<CodeButton>& buttons,
                                const std::vector<std::pair<int, const char*>>& extra);

class CCodeGridDlg : public CButtonGridDlg {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    CCodeGridDlg(DialogDesc desc, CZOLTDoc& doc, std::vector<CodeButton> buttons, MessageTarget* parent);

    bool OnInitDialog() override;
    // Enter: the focused control acts as if clicked; nothing when no control has the focus.
    void OnOK() override;

    const std::string& SampleLine() const { return m_sample.m_sample[0]; }

protected:
    // The sample's first line for a hot button's code.
    virtual std::string SampleFor(std::array<std::uint8_t, 2> code) const = 0;
    // A button or push button without a code; true when the id was the dialog's.
    virtual bool OnAction(int id) = 0;

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;

private:
    void Activate(int id);
    void OnHot(std::uintptr_t window, bool hot);

    std::vector<CodeButton> m_codes;
    std::array<CFlatTextButton, kMaxCodeButtons> m_buttons;
    CCodeSampleStatic m_sample;
};
