/*
 * Offers the rule kinds and a "none" choice in a popup without a caption, with each kind's face
 * drawn by the rule code itself. The button ids run on without a gap from IDC_LINE_STYLE_FIRST to
 * IDC_LINE_STYLE_NONE, so one loop serves all the buttons and the last element of m_buttons is
 * "none". The owner marks the current kind with MarkCurrent, and a click or Enter goes through
 * Choose, which reports the kind and destroys the window.
 */
#include "printing/line_style_popup_dlg.h"

#include <string>

#include "controls/control_messages.h"
#include "printing/numbered_grid.h"
#include "document/page_settings.h"
#include "textlib/units.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体

constexpr int kMargin = 3;
constexpr int kButtonWidth = 38;
constexpr int kButtonHeight = 11;
constexpr int kRowPitch = 12;
constexpr int kRows = 7;

}  // namespace

DialogDesc LineStylePopupLayout() {
    DialogDesc d;
    d.resourceId = IDD_LINE_STYLE_POPUP;
    d.hasCaption = false;
    d.centred = false;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {84, 107};
    AddNumberedGrid(d, IDC_LINE_STYLE_FIRST, kLineStyleKinds, 2, {kMargin, kMargin}, {kButtonWidth, kButtonHeight},
                    {kButtonWidth + 2, kRowPitch});
    // Seven rows end at 3 + 7 * 12 = 87, so the separator sits at 88 and the none button at 92.
    // That button ends at 104, which leaves the margin of 3 within the height of 107.
    const int separatorTop = kMargin + kRows * kRowPitch + 1;
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_LINE_STYLE_SEPARATOR, "", kMargin, separatorTop,
                                     d.size.cx - 2 * kMargin, 2));
    d.controls.push_back(MakeControl(ControlKind::OwnerButton, IDC_LINE_STYLE_NONE, "^81", kMargin,
                                     separatorTop + 4, d.size.cx - 2 * kMargin, 12, kStyleTabStop));
    return d;
}

CLineStylePopupDlg::CLineStylePopupDlg(MessageTarget* parent)
    : CPopupGridDlg(LineStylePopupLayout(), GridButtonPointers(m_buttons), parent) {
    // The bound is inclusive: index 14 is the none button, which shows its caption instead of an
    // owner-drawn face.
    for (int i = 0; i <= kLineStyleKinds; ++i) {
        CFlatTextButton& button = m_buttons[static_cast<std::size_t>(i)];
        if (i < kLineStyleKinds) {
            button.m_thinEdge = 1;
            button.m_ownerFace = 1;
        } else {
            button.SetColorScheme(1);
        }
        const int id = IDC_LINE_STYLE_FIRST + i;
        OnCommand(id, Notify::Clicked, [this, id] { Choose(id); });
    }
    OnMessage(DrawButtonMessage(), [this](const Message& m) { return DrawFace(m); });
}

bool CLineStylePopupDlg::OnInitDialog() {
    SubclassDlgItem(IDC_LINE_STYLE_SEPARATOR, m_separator);
    for (int i = 0; i <= kLineStyleKinds; ++i) {
        CFlatTextButton& button = m_buttons[static_cast<std::size_t>(i)];
        SubclassDlgItem(IDC_LINE_STYLE_FIRST + i, button);
        button.FindTagPosition();
    }
    return CPopupGridDlg::OnInitDialog();
}

// Enter with the focus on none of the choices closes the popup without reporting anything.
void CLineStylePopupDlg::OnOK() {
    const int focus = GetFocusId();
    if (focus >= IDC_LINE_STYLE_FIRST && focus <= IDC_LINE_STYLE_NONE) {
        Choose(focus);
    } else {
        DestroyWindow();
    }
}

// All marks are cleared first, so at most one button is current. Kind 14 is at index 13 and kind 0
// at index 14.
void CLineStylePopupDlg::MarkCurrent(int kind) {
    for (CFlatTextButton& button : m_buttons) {
        button.SetCurrent(0);
    }
    if (kind == 0) {
        m_buttons[kLineStyleKinds].SetCurrent(1);
    } else if (kind >= 1 && kind <= kLineStyleKinds) {
        m_buttons[static_cast<std::size_t>(kind - 1)].SetCurrent(1);
    }
}

void CLineStylePopupDlg::SetNoneCaption(std::string_view text) {
    SetDlgItemText(IDC_LINE_STYLE_NONE, std::string(text) + "^81");
    // The caption's tag was looked up for the old text.
    CFlatTextButton& button = m_buttons[kLineStyleKinds];
    // The reset also matters before the button is attached: OnInitDialog then looks up the tag in
    // the new text.
    button.m_tagPos = -2;
    if (button.IsAttached()) {
        button.FindTagPosition();
        InvalidateItem(IDC_LINE_STYLE_NONE);
    }
}

void CLineStylePopupDlg::Choose(int id) {
    // Ids map to kinds from 1: 1108 gives 1 and 1121 gives 14. The report goes out before the
    // window is destroyed.
    Report(LineChangedMessage(), id == IDC_LINE_STYLE_NONE ? 0u : static_cast<std::uintptr_t>(id - 1107));
    DestroyWindow();
}

std::intptr_t CLineStylePopupDlg::DrawFace(const Message& message) {
    const auto* face = reinterpret_cast<const FlatButtonFace*>(message.wParam);
    if (face == nullptr || face->dc == nullptr || face->rect == nullptr) {
        return 0;
    }
    const int index = face->ctlId - IDC_LINE_STYLE_FIRST;
    if (index < 0 || index >= kLineStyleKinds) {
        return 0;
    }
    DeviceContext& dc = *face->dc;
    const int saved = dc.SaveDC();
    SetMetricMapping(&dc);
    // The face rectangle comes in device units, so it is converted after the metric mapping is
    // set; before that the conversion would use the wrong mapping.
    const Rect r = dc.DPtoLP(*face->rect);
    RuleStyle rule;
    rule.kind = index + 1;
    int defaultWidth = 0;
    if (rule.GetAllowedWidths(&defaultWidth, {}) > 0) {
        // Widths are listed in hundredths, so a default of 50 becomes 0.5. A kind without a list
        // keeps the width RuleStyle starts with.
        rule.width = defaultWidth / 100.0;
    }
    const int thickness = rule.GetThickness();
    if (thickness > 0) {
        // Centres the rule in the face: with edges at 0 and 100 and a thickness of 20 it is drawn
        // from 40.
        rule.Draw(&dc, r.left, (r.top + r.bottom - thickness) / 2, r.right, 0);
    }
    dc.RestoreDC(saved);
    return 1;
}
