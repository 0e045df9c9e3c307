#pragma once
// The slash style dialog (167): five line styles for the strengthened slash of a rectangle block, drawn on
// their buttons; a click or Enter on a style button chooses style id - 1107 and ends with OK.

#include <array>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"

inline constexpr int IDD_SLASH_STYLE = 167;
inline constexpr int IDC_SLASH_FIRST = 1108;
inline constexpr int kSlashStyleCount = 5;

class CSlashStyleDlg : public CButtonGridDlg {
public:
    explicit CSlashStyleDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // 1 solid, 2 dashed, 3 dotted, 4 dash-dot, 5 dash-dot-dot.
    int GetStyle() const { return m_style; }

private:
    void Choose(int id);

    int m_style = 1;
    std::array<CFlatButton, kSlashStyleCount> m_buttons;
};
