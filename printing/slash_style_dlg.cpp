/*
 * Shows a grid of line styles and returns the one picked. The kStyles table supplies each button's
 * caption, tip and pen, and its index links everything: button id, drawn line and resulting style
 * number. The buttons ask the dialog to draw their faces through DrawButtonMessage, while clicks
 * and Enter both end in Choose.
 */
#include "printing/slash_style_dlg.h"

#include <string>

#include "controls/control_messages.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体

struct SlashStyle {
    const char* caption;
    const char* tip;
    PenStyle pen;
};
// Keep the order: row index + 1 is the number GetStyle returns.
constexpr SlashStyle kStyles[kSlashStyleCount] = {
    {"^11", "\xCA\xB5\xCF\xDF", PenStyle::Solid},                  // 实线
    {"^12", "\xBB\xAE\xCF\xDF", PenStyle::Dash},                   // 划线
    {"^13", "\xD0\xE9\xB5\xE3\xCF\xDF", PenStyle::Dot},            // 虚点线
    {"^21", "\xB5\xE3\xBB\xAE\xCF\xDF", PenStyle::DashDot},        // 点划线
    {"^22", "\xCB\xAB\xB5\xE3\xBB\xAE\xCF\xDF", PenStyle::DashDotDot},  // 双点划线
};

DialogDesc SlashStyleLayout() {
    DialogDesc d;
    d.resourceId = IDD_SLASH_STYLE;
    d.caption = "\xD4\xF6\xC7\xBF\xD0\xB1\xCF\xDF\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";  // 增强斜线设置对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {180, 92};
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC,
                                     "\xCF\xDF\xCC\xF5\xD1\xF9\xCA\xBD\xD1\xA1\xD4\xF1\xC7\xF8",  // 线条样式选择区
                                     6, 4, 168, 62));
    std::array<GridButtonSpec, kSlashStyleCount> buttons{};
    for (int i = 0; i < kSlashStyleCount; ++i) {
        buttons[static_cast<std::size_t>(i)] = {IDC_SLASH_FIRST + i, kStyles[i].caption};
    }
    AddGridButtons(d, buttons, {14, 18}, {48, 16}, 4);
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(ESC)",  // 取消(ESC)
                                     118, 72, 56, 14, kStyleTabStop));
    return d;
}

}  // namespace

// The base is constructed before m_buttons, so at this point it can be handed the buttons'
// addresses but must not use the buttons themselves.
CSlashStyleDlg::CSlashStyleDlg(MessageTarget* parent) : CButtonGridDlg(SlashStyleLayout(), GridButtonPointers(m_buttons), parent) {
    for (int i = 0; i < kSlashStyleCount; ++i) {
        const int id = IDC_SLASH_FIRST + i;
        OnCommand(id, Notify::Clicked, [this, id] { Choose(id); });
    }
    // Returns 1 when the line was drawn and 0 when the message carries no face, no device context
    // or rectangle, or a control outside the five styles.
    OnMessage(DrawButtonMessage(), [](const Message& m) -> std::intptr_t {
        const auto* face = reinterpret_cast<const FlatButtonFace*>(m.wParam);
        const int index = face ? face->ctlId - IDC_SLASH_FIRST : -1;
        if (index < 0 || index >= kSlashStyleCount || face->dc == nullptr || face->rect == nullptr) {
            return 0;
        }
        DeviceContext& dc = *face->dc;
        const Rect& r = *face->rect;
        // A transparent background lets the button's face show through the gaps of the broken
        // lines; pen and mode are put back afterwards.
        const BkMode mode = dc.SetBkMode(BkMode::Transparent);
        const Pen pen = dc.SelectPen(Pen{kStyles[index].pen, 0, MakeRgb(0, 0, 0)});
        const int y = (r.top + r.bottom) / 2;
        dc.MoveTo(r.left, y);
        dc.LineTo(r.right, y);
        dc.SelectPen(pen);
        dc.SetBkMode(mode);
        return 1;
    });
}

bool CSlashStyleDlg::OnInitDialog() {
    for (int i = 0; i < kSlashStyleCount; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        // Face flag and tip are set before the button is attached to its control.
        button.m_ownerFace = 1;
        button.m_tipText = kStyles[i].tip;
        SubclassDlgItem(IDC_SLASH_FIRST + i, button);
        button.FindTagPosition();
    }
    return Dialog::OnInitDialog();
}

// With the focus outside the style buttons nothing is chosen and the dialog stays open.
void CSlashStyleDlg::OnOK() {
    const int focus = GetFocusId();
    if (focus >= IDC_SLASH_FIRST && focus < IDC_SLASH_FIRST + kSlashStyleCount) {
        Choose(focus);
    }
}

void CSlashStyleDlg::Choose(int id) {
    // Id 1110, the third button, gives 3, dotted.
    m_style = id - (IDC_SLASH_FIRST - 1);
    EndDialog(IDOK);
}
