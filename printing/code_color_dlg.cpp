/*
 * Shows 31 colour swatches for one use and turns the pick into a print code or caret text. The use
 * selects the title and the text of button 4 from kUses, and a base row in the code text table;
 * swatch i then stands for row base + i, for its tip and its face alike. Each pick passes through
 * Choose, which records it and ends the dialog. BuildColorCommand runs the picker and hands the
 * recorded choice to ColorCommandResult.
 */
#include "printing/code_color_dlg.h"

#include "controls/control_messages.h"
#include "printing/numbered_grid.h"
#include "document/zolt_doc.h"
#include "platform/api/dialog_color.h"
#include "printing/code_text_table.h"
#include "printing/print_code_builders.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
// "其它颜色(&O)"
constexpr char kOther[] = "\xC6\xE4\xCB\xFC\xD1\xD5\xC9\xAB(&O)";
// "取消(ESC)"
constexpr char kCancel[] = "\xC8\xA1\xCF\xFB(ESC)";

// One entry for each CodeColorUse value, looked up by that value, so the order of kUses must
// follow the enum.
struct UseText {
    const char* title;
    const char* none;  // button 4; null: hidden
};

constexpr std::array<UseText, 5> kUses = {{
    // "字前景颜色设置对话框", "取消前景色"
    {"\xD7\xD6\xC7\xB0\xBE\xB0\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xC9\xAB"},
    // "字背景颜色设置对话框", "取消背景色"
    {"\xD7\xD6\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0\xC9\xAB"},
    // "空心内颜色设置对话框"
    {"\xBF\xD5\xD0\xC4\xC4\xDA\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2", nullptr},
    // "表格线前景颜色设置对话框", "取消前景色"
    {"\xB1\xED\xB8\xF1\xCF\xDF\xC7\xB0\xBE\xB0\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",
     "\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xC9\xAB"},
    // "矩形填充颜色设置对话框"
    {"\xBE\xD8\xD0\xCE\xCC\xEE\xB3\xE4\xD1\xD5\xC9\xAB\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2", nullptr},
}};

constexpr int kColumns = 8;
constexpr int kSwatchWidth = 16;
constexpr int kSwatchHeight = 12;
constexpr int kPitchX = 18;
constexpr int kPitchY = 14;
constexpr int kMargin = 7;

// A use outside 0-4 falls back to the foreground texts, matching the default row base of
// CodeColorTableBase.
const UseText& TextOf(int use) {
    return kUses[static_cast<std::size_t>(use >= 0 && use < static_cast<int>(kUses.size()) ? use : 0)];
}

}  // namespace

// A group takes 31 rows from its base: the foreground has rows 0-30 and the background 32-62. The
// rectangle fill shares the background rows, so a change to those shows in both uses.
int CodeColorTableBase(int use) {
    switch (use) {
        case kColorUseBackground:
        case kColorUseRectFill:
            return 32;
        case kColorUseHollowInside:
            return 384;
        case kColorUseTableLine:
            return 416;
        default:
            return 0;
    }
}

DialogDesc CodeColorLayout(int use) {
    const UseText& text = TextOf(use);
    DialogDesc d;
    d.resourceId = IDD_CODE_COLOR;
    d.caption = text.title;
    d.fontFace = kSong;
    d.fontPoints = 9;
    // Eight columns less the last gap: 8 * 18 - 2 = 142 units. The 31 swatches fill four rows,
    // which is where the 4 in the heights below comes from.
    const int gridWidth = kColumns * kPitchX - (kPitchX - kSwatchWidth);
    d.size = {gridWidth + 2 * kMargin, kMargin + 4 * kPitchY + 26};
    AddNumberedGrid(d, IDC_CODE_COLOR_FIRST, kCodeColorButtons, kColumns, {kMargin, kMargin},
                    {kSwatchWidth, kSwatchHeight}, {kPitchX, kPitchY});
    const int buttonsTop = kMargin + 4 * kPitchY + 6;
    // Three buttons and two gaps of 6 share the grid width: (142 - 12) / 3 = 43, with the odd unit
    // left over at the right.
    const int buttonWidth = (gridWidth - 2 * 6) / 3;
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDC_CODE_COLOR_OTHER, kOther, kMargin, buttonsTop,
                                     buttonWidth, 14, kStyleTabStop));
    // The button is created even when the use has no text for it, but hidden and with an empty
    // caption, so its id exists for every use.
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDC_CODE_COLOR_NONE, text.none ? text.none : "",
                                     kMargin + buttonWidth + 6, buttonsTop, buttonWidth, 14,
                                     kStyleTabStop | (text.none ? 0u : kStyleHidden)));
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancel, kMargin + 2 * (buttonWidth + 6),
                                     buttonsTop, buttonWidth, 14, kStyleTabStop));
    return d;
}

CCodeColorDlg::CCodeColorDlg(int use, MessageTarget* parent)
    : CButtonGridDlg(CodeColorLayout(use), GridButtonPointers(m_buttons), parent), m_nUse(use) {
    const int base = CodeColorTableBase(use);
    for (int i = 0; i < kCodeColorButtons; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        // Leaves the face to this dialog, which paints it in DrawFace.
        button.m_ownerFace = 1;
        // The tip outlives nothing it points into: the dialog keeps the text.
        m_tips[static_cast<std::size_t>(i)] = std::string(CodeTextLabel(base + i));
        // This borrows the string's buffer, so m_tips[i] must be filled first and must not be
        // assigned again while the button may show its tip.
        button.m_tipText = m_tips[static_cast<std::size_t>(i)].c_str();
        OnCommand(IDC_CODE_COLOR_FIRST + i, Notify::Clicked, [this, i] { Choose(i); });
    }
    OnCommand(IDC_CODE_COLOR_OTHER, Notify::Clicked, [this] { ChooseOther(); });
    OnCommand(IDC_CODE_COLOR_NONE, Notify::Clicked, [this] {
        // A command that arrives for the hidden button is ignored, so a use without button 4 can't
        // end with "no colour".
        if (IsItemVisible(IDC_CODE_COLOR_NONE)) {
            Choose(kColorNone);
        }
    });
    OnMessage(DrawButtonMessage(), [this](const Message& m) { return DrawFace(m); });
}

bool CCodeColorDlg::OnInitDialog() {
    for (int i = 0; i < kCodeColorButtons; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        SubclassDlgItem(IDC_CODE_COLOR_FIRST + i, button);
        button.FindTagPosition();
    }
    return CButtonGridDlg::OnInitDialog();
}

// Enter picks the focused swatch; id 1110, for instance, is index 2. The ids of the buttons below
// the grid are smaller than the first swatch id, so they give a negative index and nothing
// happens.
void CCodeColorDlg::OnOK() {
    const int index = GetFocusId() - IDC_CODE_COLOR_FIRST;
    if (index >= 0 && index < kCodeColorButtons) {
        Choose(index);
    }
}

void CCodeColorDlg::Choose(int choice) {
    m_nChoice = choice;
    EndDialog(IDOK);
}

void CCodeColorDlg::ChooseOther() {
    // Cancelling the system dialog returns no colour, and the picker stays open with its earlier
    // state.
    if (const std::optional<ColorRef> color = ShowColorDialog({MakeRgb(0, 0, 0), CC_ANYCOLOR})) {
        // Must be stored before Choose ends the dialog, since kColorByComponents only tells the
        // caller to look here.
        m_clrOther = *color;
        Choose(kColorByComponents);
    }
}

// Returns 1 when the face was painted and 0 when the message is not for one of the swatches or
// lacks a context or rectangle.
std::intptr_t CCodeColorDlg::DrawFace(const Message& message) const {
    const auto* face = reinterpret_cast<const FlatButtonFace*>(message.wParam);
    if (face == nullptr || face->dc == nullptr || face->rect == nullptr) {
        return 0;
    }
    const int index = face->ctlId - IDC_CODE_COLOR_FIRST;
    if (index < 0 || index >= kCodeColorButtons) {
        return 0;
    }
    DeviceContext& dc = *face->dc;
    const std::optional<ColorRef> color = CodeTextColor(CodeColorTableBase(m_nUse) + index);
    // A row without a colour gets a null brush, which leaves just the outline. The previous brush
    // is put back afterwards because the context belongs to the sender.
    const Brush previous = dc.SelectBrush(color ? Brush::MakeSolid(*color) : Brush::MakeNull());
    dc.Rectangle(*face->rect);
    dc.SelectBrush(previous);
    return 1;
}

PrintCodeChoice BuildColorCommand(int kind) {
    CCodeColorDlg dialog(kind);
    // The result has to be checked before the choice is read: m_nChoice starts at 0, which is also
    // the first swatch, so a cancelled picker would otherwise pass for a pick.
    if (dialog.DoModal() != IDOK) {
        return {};
    }
    return {true, ColorCommandResult(kind, dialog.m_nChoice, dialog.m_clrOther)};
}
