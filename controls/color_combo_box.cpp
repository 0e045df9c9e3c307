/*
 * Keeps one colour in step with a combo box list whose row numbers carry the meaning: the named
 * colours first, then automatic, then define. FillColors builds the rows and SetColor maps a
 * colour to its row, while OnReflectedNotify maps the chosen row back to a colour. Measuring and
 * drawing look up the row's text in the parent dialog, so without a parent they do nothing.
 */
#include "controls/color_combo_box.h"

#include "platform/api/dialog_color.h"
#include "controls/named_colors.h"

namespace {

constexpr const char* kAutomaticName = "\xd7\xd4\xb6\xaf";  // 自动
constexpr const char* kDefineName = "\xb6\xa8\xd2\xe5";     // 定义

}  // namespace

int CColorComboBox::AutomaticIndex() const {
    return static_cast<int>(theNamedColors.size());
}

int CColorComboBox::DefineIndex() const {
    return static_cast<int>(theNamedColors.size()) + 1;
}

void CColorComboBox::FillColors(ColorRef color) {
    Dialog* parent = GetParent();
    if (!parent) {
        return;
    }
    int id = GetDlgCtrlID();
    parent->ResetContent(id);
    for (const NamedColor& named : theNamedColors) {
        parent->AddString(id, named.name);
    }
    // These two must follow the named colours in this order, because AutomaticIndex and
    // DefineIndex are computed from the table's size: with 32 names they are 32 and 33.
    parent->AddString(id, kAutomaticName);
    parent->AddString(id, kDefineName);
    SetColor(color);
}

void CColorComboBox::SetColor(ColorRef color) {
    if (color == kNotSet) {
        return;
    }
    // Stored before the parent is checked, so the colour is kept even when there is no list to
    // select in.
    m_color = color;
    Dialog* parent = GetParent();
    if (!parent) {
        return;
    }
    // Define is the fallback for a colour that matches no table entry.
    int index = DefineIndex();
    if (color == kAutomatic) {
        index = AutomaticIndex();
    } else {
        for (std::size_t i = 0; i < theNamedColors.size(); ++i) {
            if (theNamedColors[i].color == color) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    parent->SetCurSel(GetDlgCtrlID(), index);
    Invalidate();
}

void CColorComboBox::MeasureItem(MeasureItemInfo& info) {
    if (m_color == kNotSet || !info.dc || !GetParent()) {
        return;
    }
    Size extent = info.dc->GetTextExtent(GetParent()->GetItemString(GetDlgCtrlID(), info.itemId));
    // The 50 matches the text offset in DrawItem, which leaves room for the swatch: a text 64 wide
    // gives an item 114 wide.
    info.itemWidth = extent.cx + 50;
    info.itemHeight = extent.cy;
}

void CColorComboBox::DrawItem(const DrawItemInfo& info) {
    if (m_color == kNotSet || info.itemId < 0 || !GetParent()) {
        return;
    }
    DeviceContext& dc = *info.dc;
    const Rect& r = info.rcItem;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    ColorRef background = selected ? GetSysColor(SystemColor::kHighlight) : dc.GetBkColor();
    dc.FillSolidRect(r, background);
    ColorRef textBefore =
        dc.SetTextColor(selected ? GetSysColor(SystemColor::kHighlightText) : dc.GetTextColor());
    BkMode modeBefore = dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(r.left + 50, r.top + 2, GetParent()->GetItemString(GetDlgCtrlID(), info.itemId));
    dc.SetTextColor(textBefore);
    dc.SetBkMode(modeBefore);

    std::optional<ColorRef> swatch;
    if (info.itemId < static_cast<int>(theNamedColors.size())) {
        swatch = theNamedColors[info.itemId].color;
    } else if (info.itemId == DefineIndex() && m_color != kAutomatic) {
        swatch = m_color;
    }
    if (swatch) {
        Brush before = dc.SelectBrush(Brush::MakeSolid(*swatch));
        dc.Rectangle(r.left + 5, r.top + 2, r.left + 45, r.bottom - 2);
        dc.SelectBrush(before);
    }
    if (info.itemState & ODS_FOCUS) {
        Pen pen = dc.SelectPen(Pen{PenStyle::Dot, 0, 0});
        // The null brush limits the focus rectangle to its dotted outline; a filled one would
        // cover the text and swatch.
        Brush brush = dc.SelectBrush(Brush::MakeNull());
        dc.Rectangle(r);
        dc.SelectBrush(brush);
        dc.SelectPen(pen);
    }
}

bool CColorComboBox::OnReflectedNotify(Notify code) {
    if (code != Notify::SelEndOk || !GetParent()) {
        return false;
    }
    int index = GetParent()->GetCurSel(GetDlgCtrlID());
    if (index == DefineIndex()) {
        std::optional<ColorRef> picked = ShowColorDialog(ColorDialogRequest{0, CC_ANYCOLOR | CC_FULLOPEN});
        if (picked) {
            // Assigned directly, so the selection stays on the define row even if the picked
            // colour equals a named one.
            m_color = *picked;
            Invalidate();
        } else {
            // The dialog was cancelled, so the selection goes back to the row of the colour still
            // held.
            SetColor(m_color);
        }
    } else if (index == AutomaticIndex()) {
        m_color = kAutomatic;
    } else if (index >= 0 && index < static_cast<int>(theNamedColors.size())) {
        m_color = theNamedColors[index].color;
    }
    return false;
}
