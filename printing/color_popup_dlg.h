#pragma once
// The colour popup (178): the 32 named colours as flat buttons filled with their colour, in rows of six, and
// "其它颜色..." under a separator line, which asks the system colour dialog for any colour (an owner may
// disable it). A choice sends "ColorChanged" with the colour and the request code, then the popup closes; it
// stays open while its colour dialog holds the activation, and when that dialog is cancelled.

#include <array>

#include "controls/flat_button.h"
#include "controls/named_colors.h"
#include "controls/separator_line.h"
#include "printing/popup_grid_dlg.h"

inline constexpr int IDD_COLOR_POPUP = 178;
inline constexpr int IDC_COLOR_POPUP_FIRST = 1108;  // the named colours on 1108-1139
inline constexpr int IDC_COLOR_POPUP_OTHER = 1140;
inline constexpr int IDC_COLOR_POPUP_SEPARATOR = 1149;
inline constexpr int kColorPopupColors = static_cast<int>(theNamedColors.size());

DialogDesc ColorPopupLayout();

class CColorPopupDlg : public CPopupGridDlg {
public:
    explicit CColorPopupDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Marks exactly the colour buttons whose named colour is the value (none when no named colour is).
    void MarkCurrent(ColorRef color);

private:
    void Choose(int id);
    std::intptr_t DrawFace(const Message& message);

    std::array<CFlatTextButton, kColorPopupColors + 1> m_buttons;
    CSeparatorLine m_separator;
};
