#pragma once
// The colour picker of the print codes (154): 31 colour buttons whose faces show the colours of the use's
// group of the code text table, "其它颜色(&O)" for any colour from the system colour dialog, and button 4
// for no colour (hidden where no colour cannot be chosen). A choice ends the dialog with OK; the caller reads
// the choice and turns it into a code or a parameter.

#include <array>
#include <string>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"
#include "document/print_code_result.h"

class CZOLTDoc;

inline constexpr int IDD_CODE_COLOR = 154;
inline constexpr int IDC_CODE_COLOR_FIRST = 1108;  // the colours on 1108-1138
inline constexpr int kCodeColorButtons = 31;
inline constexpr int IDC_CODE_COLOR_OTHER = 3;
inline constexpr int IDC_CODE_COLOR_NONE = 4;

// What the colour picker is for; each use takes its title, its group of the code text table and button 4.
enum CodeColorUse {
    kColorUseForeground = 0,
    kColorUseBackground = 1,
    kColorUseHollowInside = 2,
    kColorUseTableLine = 3,
    kColorUseRectFill = 4,
};

DialogDesc CodeColorLayout(int use);
// The first row of the use's group of the code text table (the background rows serve the rectangle fill).
int CodeColorTableBase(int use);

class CCodeColorDlg : public CButtonGridDlg {
public:
    explicit CCodeColorDlg(int use, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    int m_nUse;
    // 0-30 a colour button, -1 a colour from the system colour dialog (m_clrOther), -2 no colour.
    int m_nChoice = 0;
    ColorRef m_clrOther = 0;

private:
    void Choose(int choice);
    void ChooseOther();
    std::intptr_t DrawFace(const Message& message) const;

    std::array<CFlatButton, kCodeColorButtons> m_buttons;
    std::array<std::string, kCodeColorButtons> m_tips;
};

// Runs the colour picker for the colour builder's kind (0 text, 1 background, 2 hollow inside, 3 table
// lines) and returns the code or caret text of the choice; not ok (and no code) when the picker was
// cancelled.
PrintCodeChoice BuildColorCommand(int kind);
