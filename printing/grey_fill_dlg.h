#pragma once
// The grey-fill picker (136 "灰度设置对话框"): five solid greys and two diagonal hatches as flat buttons whose
// faces show the pattern. A click, or Enter on a focused pattern button, chooses the pattern and ends the
// dialog with OK; the caller writes the rectangle grey-fill command with pattern number index + 1.

#include <array>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"

inline constexpr int IDD_GREY_FILL = 136;
inline constexpr int IDC_GREY_FILL_FIRST = 1108;  // the patterns on 1108-1114
inline constexpr int kGreyFillPatterns = 7;

DialogDesc GreyFillLayout();

// The brush of pattern 0-6: the greys 255 - 255 / 2^(k + 1) for k = 1-5, then the falling and the rising
// diagonal hatch in RGB(192, 192, 192) (drawn on white).
Brush GreyFillBrush(int index);

class CGreyFillDlg : public CButtonGridDlg {
public:
    explicit CGreyFillDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The chosen pattern 0-6; -1 until one is chosen.
    int m_nPattern = -1;

private:
    void Choose(int index);
    std::intptr_t DrawFace(const Message& message) const;

    std::array<CFlatButton, kGreyFillPatterns> m_buttons;
};
