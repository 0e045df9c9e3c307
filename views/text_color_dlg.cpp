/*
 * Shows nine colours as a 3 x 3 grid of buttons and reports the index picked. The constructor ties
 * each button's click to Choose and answers the draw message with that button's colour;
 * OnInitDialog attaches the button objects to their controls. Mouse and Enter both end in Choose,
 * and the caller reads m_nChosen after DoModal.
 */
#include "views/text_color_dlg.h"

#include <string>

#include "controls/control_messages.h"

namespace {

// "字符窗口背景颜色"
constexpr char kCaption[] = "\xD7\xD6\xB7\xFB\xB4\xB0\xBF\xDA\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB";
// "取消"
constexpr char kCancel[] = "\xC8\xA1\xCF\xFB";
constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体

constexpr ColorRef kColorFrame = 0x808080;
constexpr int kButtonWidth = 36;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 4;
constexpr int kMargin = 8;

}  // namespace

DialogDesc TextColorLayout() {
    DialogDesc d;
    d.resourceId = IDD_TEXT_COLOR;
    d.caption = kCaption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    const int gridWidth = 3 * kButtonWidth + 2 * kButtonGap;
    d.size = {gridWidth + 2 * kMargin, 3 * (kButtonHeight + kButtonGap) + kMargin + 24};
    for (int i = 0; i < kTextColorButtons; ++i) {
        // Button 5 falls in row 1, column 2: its tag is built from 2 and 3, and it stands at x 8 +
        // 2 x 40 = 88, y 8 + 26 = 34.
        const int row = i / 3;
        const int column = i % 3;
        // The grid tag ("^" row column) lets the arrow keys walk the buttons.
        std::string caption = GridTagCaption(row + 1, column + 1);
        d.controls.push_back(MakeControl(ControlKind::OwnerButton, IDC_TEXT_COLOR_FIRST + i, caption,
                                         kMargin + column * (kButtonWidth + kButtonGap),
                                         kMargin + row * (kButtonHeight + kButtonGap), kButtonWidth,
                                         kButtonHeight, kStyleTabStop));
    }
    const int buttonsBottom = kMargin + 3 * (kButtonHeight + kButtonGap);
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancel, (d.size.cx - 50) / 2,
                                     buttonsBottom + 2, 50, 14, kStyleTabStop));
    return d;
}

CTextColorDlg::CTextColorDlg(const std::array<ColorRef, kTextColorButtons>& colors, MessageTarget* parent)
    : CButtonGridDlg(TextColorLayout(), GridButtonPointers(m_buttons), parent), m_colors(colors) {
    for (int i = 0; i < kTextColorButtons; ++i) {
        OnCommand(IDC_TEXT_COLOR_FIRST + i, Notify::Clicked, [this, i] { Choose(i); });
    }
    OnMessage(DrawButtonMessage(), [this](const Message& m) -> std::intptr_t {
        const auto* face = reinterpret_cast<const FlatButtonFace*>(m.wParam);
        const int index = face ? face->ctlId - IDC_TEXT_COLOR_FIRST : -1;
        // Returns 0, leaving the message unhandled, for a null face, a control outside the nine,
        // or a missing context or rectangle; the index is checked before it reaches m_colors.
        if (index < 0 || index >= kTextColorButtons || face->dc == nullptr || face->rect == nullptr) {
            return 0;
        }
        face->dc->FillRect(*face->rect, Brush::MakeSolid(m_colors[static_cast<std::size_t>(index)]));
        // A thin frame, so that a colour like the dialog's own face still shows as a button.
        DrawEdgePair(*face->dc, *face->rect, kColorFrame, kColorFrame);
        return 1;
    });
}

bool CTextColorDlg::OnInitDialog() {
    for (int i = 0; i < kTextColorButtons; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        button.m_ownerFace = 1;
        SubclassDlgItem(IDC_TEXT_COLOR_FIRST + i, button);
        button.FindTagPosition();
    }
    return Dialog::OnInitDialog();
}

void CTextColorDlg::OnOK() {
    // The focus id less the first id is the index, so 1110 gives 2. Any other focus leaves the
    // dialog open.
    const int index = GetFocusId() - IDC_TEXT_COLOR_FIRST;
    if (index >= 0 && index < kTextColorButtons) {
        Choose(index);
    }
}

void CTextColorDlg::Choose(int index) {
    // Stored before the dialog ends, since the caller reads it as soon as DoModal returns.
    m_nChosen = index;
    EndDialog(IDOK);
}
