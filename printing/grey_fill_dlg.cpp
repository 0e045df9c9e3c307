/*
 * Shows seven fill patterns as a grid of buttons and hands the picked one back as an index. One
 * numbering holds it together: control id minus IDC_GREY_FILL_FIRST indexes the tips, the buttons,
 * the brushes and m_nPattern alike. A click or Enter leads to Choose, which stores the index and
 * closes the dialog, while draw requests from the buttons lead to DrawFace, which paints with
 * GreyFillBrush.
 */
#include "printing/grey_fill_dlg.h"

#include <string>

#include "controls/control_messages.h"
#include "printing/numbered_grid.h"

namespace {

// "灰度设置对话框"
constexpr char kCaption[] = "\xBB\xD2\xB6\xC8\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";
constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
// "取消(ESC)"
constexpr char kCancel[] = "\xC8\xA1\xCF\xFB(ESC)";

// The tips of the patterns, and their grid tags: a row of four, then a row of three.
constexpr std::array<const char*, kGreyFillPatterns> kTips = {
    "1/4\xBB\xD2\xB6\xC8",                 // 1/4灰度
    "1/8\xBB\xD2\xB6\xC8",                 // 1/8灰度
    "1/16\xBB\xD2\xB6\xC8",                // 1/16灰度
    "1/32\xBB\xD2\xB6\xC8",                // 1/32灰度
    "1/64\xBB\xD2\xB6\xC8",                // 1/64灰度
    "1/16\xD7\xF3\xD0\xB1\xCF\xDF",        // 1/16左斜线
    "1/16\xD3\xD2\xD0\xB1\xCF\xDF",        // 1/16右斜线
};
constexpr int kColumns = 4;
constexpr ColorRef kHatchColor = MakeRgb(192, 192, 192);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);

constexpr int kSwatchWidth = 30;
constexpr int kSwatchHeight = 20;
constexpr int kPitchX = 34;
constexpr int kPitchY = 24;
constexpr int kMargin = 8;

}  // namespace

Brush GreyFillBrush(int index) {
    if (index == 5) {
        return Brush::MakeHatch(HatchStyle::FDiagonal, kHatchColor);
    }
    if (index == 6) {
        return Brush::MakeHatch(HatchStyle::BDiagonal, kHatchColor);
    }
    const int k = index + 1;
    // The divisor doubles from one index to the next, so the greys get lighter: index 0 gives 255
    // - 255 / 4 = 192, index 1 gives 255 - 255 / 8 = 224 and index 4 gives 255 - 255 / 64 = 252.
    const int grey = 255 - 255 / (1 << (k + 1));
    return Brush::MakeSolid(MakeRgb(grey, grey, grey));
}

DialogDesc GreyFillLayout() {
    DialogDesc d;
    d.resourceId = IDD_GREY_FILL;
    d.caption = kCaption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    // No gap follows the last column, so one is taken off: 4 * 34 - 4 + 16 = 148 wide and 8 + 48 +
    // 24 = 80 high.
    d.size = {kColumns * kPitchX - (kPitchX - kSwatchWidth) + 2 * kMargin, kMargin + 2 * kPitchY + 24};
    AddNumberedGrid(d, IDC_GREY_FILL_FIRST, kGreyFillPatterns, kColumns, {kMargin, kMargin},
                    {kSwatchWidth, kSwatchHeight}, {kPitchX, kPitchY});
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancel, (d.size.cx - 50) / 2,
                                     kMargin + 2 * kPitchY + 4, 50, 14, kStyleTabStop));
    return d;
}

// The base constructor runs before m_buttons is built, so it may keep the pointers but must not
// use the buttons yet.
CGreyFillDlg::CGreyFillDlg(MessageTarget* parent) : CButtonGridDlg(GreyFillLayout(), GridButtonPointers(m_buttons), parent) {
    for (int i = 0; i < kGreyFillPatterns; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        button.m_ownerFace = 1;
        button.m_tipText = kTips[static_cast<std::size_t>(i)];
        OnCommand(IDC_GREY_FILL_FIRST + i, Notify::Clicked, [this, i] { Choose(i); });
    }
    OnMessage(DrawButtonMessage(), [this](const Message& m) { return DrawFace(m); });
}

bool CGreyFillDlg::OnInitDialog() {
    for (int i = 0; i < kGreyFillPatterns; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        SubclassDlgItem(IDC_GREY_FILL_FIRST + i, button);
        button.FindTagPosition();
    }
    return CButtonGridDlg::OnInitDialog();
}

// With the focus outside the pattern buttons the index is out of range and the dialog stays open.
void CGreyFillDlg::OnOK() {
    const int index = GetFocusId() - IDC_GREY_FILL_FIRST;
    if (index >= 0 && index < kGreyFillPatterns) {
        Choose(index);
    }
}

void CGreyFillDlg::Choose(int index) {
    m_nPattern = index;
    EndDialog(IDOK);
}

// Returns 1 when the face was painted, 0 for a request that lacks its data or comes from another
// control.
std::intptr_t CGreyFillDlg::DrawFace(const Message& message) const {
    const auto* face = reinterpret_cast<const FlatButtonFace*>(message.wParam);
    if (face == nullptr || face->dc == nullptr || face->rect == nullptr) {
        return 0;
    }
    const int index = face->ctlId - IDC_GREY_FILL_FIRST;
    if (index < 0 || index >= kGreyFillPatterns) {
        return 0;
    }
    DeviceContext& dc = *face->dc;
    const int saved = dc.SaveDC();
    // An opaque white background fills the gaps between the hatch lines; the solid greys are not
    // affected by it.
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(kWhite);
    dc.SelectBrush(GreyFillBrush(index));
    dc.Rectangle(*face->rect);
    dc.RestoreDC(saved);
    return 1;
}
