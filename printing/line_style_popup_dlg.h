#pragma once
// The rule-style popup (182): the 14 header and footer rule kinds as flat buttons whose faces show the rule,
// in two columns of seven, and a "none" button under a separator line whose caption the owner sets. A choice
// sends "LineChanged" with the kind (0 for none) and the request code, then the popup closes.

#include <array>
#include <string_view>

#include "controls/flat_button.h"
#include "controls/separator_line.h"
#include "printing/popup_grid_dlg.h"

inline constexpr int IDD_LINE_STYLE_POPUP = 182;
inline constexpr int IDC_LINE_STYLE_FIRST = 1108;  // kinds 1-14 on 1108-1121
inline constexpr int IDC_LINE_STYLE_NONE = 1122;
inline constexpr int IDC_LINE_STYLE_SEPARATOR = 1198;
inline constexpr int kLineStyleKinds = 14;

DialogDesc LineStylePopupLayout();

class CLineStylePopupDlg : public CPopupGridDlg {
public:
    explicit CLineStylePopupDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Marks the button of the kind as the current choice (0 the "none" button); other values mark none.
    void MarkCurrent(int kind);
    // The owner's name for "no rule" on the none button (its grid tag is kept).
    void SetNoneCaption(std::string_view text);

private:
    void Choose(int id);
    std::intptr_t DrawFace(const Message& message);

    std::array<CFlatTextButton, kLineStyleKinds + 1> m_buttons;
    CSeparatorLine m_separator;
};
