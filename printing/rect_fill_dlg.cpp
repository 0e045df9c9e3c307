/*
 * Lets the user set a frame and a fill colour for a rectangle and turns them into a parameter
 * text. Both choices pass through RefreshSwatch, which copies them into the swatch control and has
 * it repainted. The colour is held either as a row index in m_colorIndex or as a free colour in
 * m_other, and setting one resets the other. OnOK builds the text last, so it is valid only after
 * the dialog ended with IDOK.
 */
#include "printing/rect_fill_dlg.h"

#include "printing/code_color_dlg.h"
#include "printing/code_text_table.h"
#include "platform/api/system_colors.h"
#include "textlib/units.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
// Colour index 0 is this row of the code text colours; indices 0 to 30 therefore reach rows 32 to
// 62.
constexpr int kBackgroundColorRow = 32;
constexpr int kColorRows = 31;
constexpr int kSwatchInset = 8;  // pixels between the swatch's edge and its rectangle

DialogDesc RectFillLayout() {
    DialogDesc d;
    d.resourceId = IDD_RECT_FILL;
    d.caption = "\xBE\xD8\xD0\xCE\xCC\xEE\xB3\xE4\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";  // 矩形填充设置对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {200, 130};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    d.controls.push_back(MakeControl(K::CheckBox, IDC_RECT_FILL_FRAME, "\xCA\xC7\xB7\xF1\xBC\xD3\xBF\xF2",  // 是否加框
                                     8, 10, 80, 10, stop));
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xBF\xF2\xC4\xDA\xD1\xD5\xC9\xAB:", 8, 30, 50, 10));  // 框内颜色:
    d.controls.push_back(MakeControl(K::PushButton, IDC_RECT_FILL_COLOR, "\xC9\xE8\xB6\xA8(&D)", 60, 27, 50, 14, stop));  // 设定(&D)
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0", 6, 48, 130, 76));  // 预览
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_RECT_FILL_SWATCH, "", 12, 60, 118, 58, kStyleBorder));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O)", 142, 8, 50, 14, stop | kStyleDefault));  // 确定(&O)
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 142, 26, 50, 14, stop));  // 取消(&C)
    return d;
}

}  // namespace

void CFillSwatchStatic::OnPaint(DeviceContext& dc) {
    const Rect r = GetClientRect();
    // Until RefreshSwatch has set the flag to 0 or 1, the control blends in with the dialog's
    // face.
    if (m_frame < 0) {
        dc.FillRect(r, Brush::MakeSolid(GetSysColor(SystemColor::kButtonFace)));
        return;
    }
    dc.FillRect(r, Brush::MakeSolid(MakeRgb(255, 255, 255)));
    // Rectangle draws outline and interior in one call, so a null pen leaves out the frame and a
    // null brush the fill. The former pen and brush are kept and selected back at the end.
    const Pen pen = m_frame == 1 ? dc.SelectPen(Pen{PenStyle::Solid, 0, MakeRgb(0, 0, 0)})
                                 : dc.SelectPen(Pen{PenStyle::Null, 0, 0});
    const Brush brush = dc.SelectBrush(m_color == kNoColor ? Brush::MakeNull() : Brush::MakeSolid(m_color));
    dc.Rectangle(r.Inflated(-kSwatchInset, -kSwatchInset));
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

// A row index takes precedence over the other colour. A frame with index 5 gives "1,5", no frame
// with pure red "0,(255,0,0)", and a frame without any colour just "1".
std::string RectFillParameter(bool frame, int colorIndex, ColorRef other) {
    std::string text = frame ? "1" : "0";
    if (colorIndex >= 0) {
        text += ',';
        text += std::to_string(colorIndex);
    } else if (other != kNoColor) {
        text += ",";
        FormatColorTriple(other, text);
    }
    return text;
}

CRectFillDlg::CRectFillDlg(MessageTarget* parent) : Dialog(RectFillLayout(), parent) {
    OnCommand(IDC_RECT_FILL_FRAME, Notify::Clicked, [this] { RefreshSwatch(); });
    OnCommand(IDC_RECT_FILL_COLOR, Notify::Clicked, [this] { OnChooseColor(); });
}

bool CRectFillDlg::OnInitDialog() {
    SubclassDlgItem(IDC_RECT_FILL_SWATCH, m_swatch);
    RefreshSwatch();
    return Dialog::OnInitDialog();
}

void CRectFillDlg::OnOK() {
    const bool frame = IsDlgButtonChecked(IDC_RECT_FILL_FRAME) != 0;
    // Neither frame nor colour would have no effect, so OK then counts as a cancel and m_text
    // stays untouched.
    if (!frame && m_colorIndex < 0 && m_other == kNoColor) {
        EndDialog(IDCANCEL);
        return;
    }
    m_text = RectFillParameter(frame, m_colorIndex, m_other);
    EndDialog(IDOK);
}

void CRectFillDlg::RefreshSwatch() {
    m_swatch.m_frame = IsDlgButtonChecked(IDC_RECT_FILL_FRAME) != 0 ? 1 : 0;
    // A row without a colour shows as unfilled.
    m_swatch.m_color = m_colorIndex < 0 ? m_other : CodeTextColor(kBackgroundColorRow + m_colorIndex).value_or(kNoColor);
    InvalidateItem(IDC_RECT_FILL_SWATCH);
}

void CRectFillDlg::OnChooseColor() {
    CCodeColorDlg colors(kColorUseRectFill, this);
    if (colors.DoModal() != IDOK) {
        return;
    }
    // A choice of -1 means a colour outside the rows. Any other value outside 0 to 30 leaves the
    // current colour as it is.
    if (colors.m_nChoice >= 0 && colors.m_nChoice < kColorRows) {
        m_colorIndex = colors.m_nChoice;
        m_other = kNoColor;
    } else if (colors.m_nChoice == -1) {
        m_colorIndex = -1;
        m_other = colors.m_clrOther;
    }
    RefreshSwatch();
}
