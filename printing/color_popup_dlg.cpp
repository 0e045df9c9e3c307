/*
 * Lays out a grid of colour buttons and turns a click, or OK with a button focused, into a colour
 * report to the owner. The control ids run without a gap from the first colour to the button for
 * other colours, so an id less the first id indexes both m_buttons and theNamedColors. Choose is
 * the one place that reports a colour and closes the popup afterwards.
 */
#include "printing/color_popup_dlg.h"

#include <string>

#include "controls/control_messages.h"
#include "printing/numbered_grid.h"
#include "platform/api/dialog_color.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
// "其它颜色...^72"
constexpr char kOtherColor[] = "\xC6\xE4\xCB\xFC\xD1\xD5\xC9\xAB...^72";

constexpr int kMargin = 2;
constexpr int kSwatch = 10;
constexpr int kPitch = 11;
constexpr int kColumns = 6;
constexpr int kRows = 6;

}  // namespace

DialogDesc ColorPopupLayout() {
    DialogDesc d;
    d.resourceId = IDD_COLOR_POPUP;
    d.hasCaption = false;
    d.centred = false;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {70, 93};
    AddNumberedGrid(d, IDC_COLOR_POPUP_FIRST, kColorPopupColors, kColumns, {kMargin + 1, kMargin}, {kSwatch, kSwatch},
                    {kPitch, kPitch});
    // With these constants the separator sits at 2 + 6 * 11 + 2 = 70 and the button below it
    // covers 75 to 89, inside the height of 93. Adding a colour row means raising the dialog
    // height too.
    const int separatorTop = kMargin + kRows * kPitch + 2;
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_COLOR_POPUP_SEPARATOR, "", kMargin,
                                     separatorTop, d.size.cx - 2 * kMargin, 2));
    d.controls.push_back(MakeControl(ControlKind::OwnerButton, IDC_COLOR_POPUP_OTHER, kOtherColor, kMargin,
                                     separatorTop + 5, d.size.cx - 2 * kMargin, 14, kStyleTabStop));
    return d;
}

CColorPopupDlg::CColorPopupDlg(MessageTarget* parent)
    : CPopupGridDlg(ColorPopupLayout(), GridButtonPointers(m_buttons), parent) {
    // The bound is inclusive: the index after the last colour is the button for other colours,
    // which has no entry in theNamedColors.
    for (int i = 0; i <= kColorPopupColors; ++i) {
        CFlatTextButton& button = m_buttons[static_cast<std::size_t>(i)];
        if (i < kColorPopupColors) {
            button.m_thinEdge = 1;
            button.m_ownerFace = 1;
            button.m_tipText = theNamedColors[static_cast<std::size_t>(i)].name;
        } else {
            button.SetColorScheme(1);
        }
        const int id = IDC_COLOR_POPUP_FIRST + i;
        // The id is captured by value because the handler runs long after this loop has ended.
        OnCommand(id, Notify::Clicked, [this, id] { Choose(id); });
    }
    OnMessage(DrawButtonMessage(), [this](const Message& m) { return DrawFace(m); });
}

bool CColorPopupDlg::OnInitDialog() {
    SubclassDlgItem(IDC_COLOR_POPUP_SEPARATOR, m_separator);
    for (int i = 0; i <= kColorPopupColors; ++i) {
        CFlatTextButton& button = m_buttons[static_cast<std::size_t>(i)];
        // The id order must match the array order, since Choose and DrawFace work back from the id
        // to the colour.
        SubclassDlgItem(IDC_COLOR_POPUP_FIRST + i, button);
        button.FindTagPosition();
    }
    return CPopupGridDlg::OnInitDialog();
}

void CColorPopupDlg::OnOK() {
    const int focus = GetFocusId();
    // The range takes in the button for other colours, so OK on it opens the colour dialog; with
    // the focus anywhere else the popup closes without a report.
    if (focus >= IDC_COLOR_POPUP_FIRST && focus <= IDC_COLOR_POPUP_OTHER) {
        Choose(focus);
    } else {
        DestroyWindow();
    }
}

void CColorPopupDlg::MarkCurrent(ColorRef color) {
    for (int i = 0; i < kColorPopupColors; ++i) {
        // Each colour button is set on every call, to 1 or 0, so a mark from an earlier colour is
        // cleared.
        m_buttons[static_cast<std::size_t>(i)].SetCurrent(
            theNamedColors[static_cast<std::size_t>(i)].color == color ? 1 : 0);
    }
}

void CColorPopupDlg::Choose(int id) {
    // Set before the colour dialog opens, because that dialog takes the activation and the popup
    // has to stay open meanwhile.
    m_bBusy = true;
    if (id == IDC_COLOR_POPUP_OTHER) {
        // The system colour dialog is modal over the owner while it is up.
        if (const std::optional<ColorRef> color = ShowColorDialog({MakeRgb(0, 0, 0), CC_ANYCOLOR})) {
            // Reached only when a colour was picked; a cancelled dialog reports nothing and leaves
            // the popup up for another choice.
            Report(ColorChangedMessage(), *color);
            DestroyWindow();
        }
    } else {
        Report(ColorChangedMessage(), theNamedColors[static_cast<std::size_t>(id - IDC_COLOR_POPUP_FIRST)].color);
        DestroyWindow();
    }
    m_bBusy = false;
}

std::intptr_t CColorPopupDlg::DrawFace(const Message& message) {
    const auto* face = reinterpret_cast<const FlatButtonFace*>(message.wParam);
    // Returning 0 tells the sender that nothing was drawn here, and 1 that the face is done.
    if (face == nullptr || face->dc == nullptr || face->rect == nullptr) {
        return 0;
    }
    const int index = face->ctlId - IDC_COLOR_POPUP_FIRST;
    // The button for other colours falls outside this range and has no named colour to fill with.
    if (index < 0 || index >= kColorPopupColors) {
        return 0;
    }
    DeviceContext& dc = *face->dc;
    const Brush previous = dc.SelectBrush(Brush::MakeSolid(theNamedColors[static_cast<std::size_t>(index)].color));
    dc.Rectangle(*face->rect);
    // Puts the earlier brush back so that later drawing on this device context does not use the
    // swatch colour.
    dc.SelectBrush(previous);
    return 1;
}
