#pragma once
// The text window's background colour dialog (155): nine flat buttons 1108-1116 in a 3 x 3 grid, each filled
// with the colour the caller gives for it. A click on button 1108 + i, or Enter while it has the focus,
// chooses i and closes the dialog with OK; Enter with the focus elsewhere does nothing.

#include <array>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"
#include "platform/api/device_context.h"

inline constexpr int IDD_TEXT_COLOR = 155;
inline constexpr int IDC_TEXT_COLOR_FIRST = 1108;
inline constexpr int kTextColorButtons = 9;

// The layout of dialog 155.
DialogDesc TextColorLayout();

class CTextColorDlg : public CButtonGridDlg {
public:
    explicit CTextColorDlg(const std::array<ColorRef, kTextColorButtons>& colors,
                           MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    std::array<ColorRef, kTextColorButtons> m_colors;
    // The chosen button's index; -1 until one is chosen.
    int m_nChosen = -1;

private:
    void Choose(int index);

    std::array<CFlatButton, kTextColorButtons> m_buttons;
};
