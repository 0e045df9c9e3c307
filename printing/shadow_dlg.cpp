/*
 * Offers ready-made shadow codes, presets and a custom shadow, and passes the chosen code on as
 * the dialog's result. CShadowDlg opens the preset or custom dialog on top of itself; when that
 * ends with IDOK, it takes over the built code and ends too. CCustomShadowDlg derives its command
 * from the controls each time through BuildCommand, used by both the sample and OnOK, so the
 * preview and the stored code agree. Only the colour is held outside the controls, in m_color.
 */
#include "printing/shadow_dlg.h"

#include <algorithm>

#include "controls/value_edit.h"
#include "document/zolt_doc.h"
#include "platform/api/dialog_color.h"
#include "platform/api/spin_step.h"
#include "printing/preset_list_dlg.h"
#include "printing/print_code_store.h"
#include "textlib/units.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
// The size code of the shadow samples ("2号").
constexpr std::array<std::uint8_t, 2> kSampleSize{0x92, 0x84};
constexpr ColorRef kSilverGrey = MakeRgb(192, 192, 192);
// Index 3 is sent as direction 4, since the command counts from 1.
constexpr int kLowerRight = 3;  // the list position of "右下"
constexpr int kMinThickness = 1;
constexpr int kMaxThickness = 7;

std::vector<CodeButton> ShadowButtons() {
    // The literals are split before the digit because a hex escape takes in all hex digits that
    // follow: "\xB0" and "1" written together would be read as one oversized escape. The second
    // code bytes rise by one from 0x88 to 0x8F in button order, while the ids do not; 3 and 7
    // belong to the two action buttons.
    return {
        {4, "&A:\xD2\xF5\xD3\xB0" "1^11", {0x95, 0x88}},   // 阴影1
        {10, "&B:\xD2\xF5\xD3\xB0" "2^12", {0x95, 0x89}},
        {16, "&C:\xD2\xF5\xD3\xB0" "3^13", {0x95, 0x8A}},
        {17, "&D:\xD2\xF5\xD3\xB0" "4^14", {0x95, 0x8B}},
        {5, "&E:\xD2\xF5\xD3\xB0" "5^21", {0x95, 0x8C}},
        {11, "&F:\xD2\xF5\xD3\xB0" "6^22", {0x95, 0x8D}},
        {18, "&G:\xD2\xF5\xD3\xB0" "7^23", {0x95, 0x8E}},
        {19, "&H:\xC8\xA1\xCF\xFB\xD2\xF5\xD3\xB0^24", {0x95, 0x8F}},  // 取消阴影
    };
}

DialogDesc ShadowLayout() {
    return CodeGridDialogLayout({IDD_SHADOW, "\xD2\xF5\xD3\xB0\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2", 56},  // 阴影设置对话框
                                ShadowButtons(),
                                {{IDC_SHADOW_CUSTOM, "\xD7\xD4\xB6\xA8\xD2\xE5(&U)..."},   // 自定义(&U)...
                                 {IDC_SHADOW_PRESETS, "\xB3\xA3\xD3\xC3(&S)..."}});        // 常用(&S)...
}

DialogDesc CustomShadowLayout() {
    DialogDesc d;
    d.resourceId = IDD_CUSTOM_SHADOW;
    d.caption = "\xD7\xD4\xB6\xA8\xD2\xE5\xD2\xF5\xD3\xB0\xB6\xD4\xBB\xB0\xBF\xF2";  // 自定义阴影对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {220, 150};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xD2\xF5\xD3\xB0\xB7\xBD\xCF\xF2:", 8, 10, 60, 10));  // 阴影方向:
    ControlDesc list = MakeControl(K::ComboBox, IDC_SHADOW_DIRECTION, "", 70, 8, 60, 80, stop | kStyleDropList);
    d.controls.push_back(list);
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xD2\xF5\xD3\xB0\xBA\xF1\xB6\xC8(1-7):", 8, 28, 60, 10));  // 阴影厚度(1-7):
    ControlDesc edit = MakeControl(K::Edit, IDC_SHADOW_THICKNESS, "", 70, 26, 30, 12, stop | kStyleBorder | kStyleAutoHScroll);
    edit.limit = 2;
    d.controls.push_back(edit);
    d.controls.push_back(MakeControl(K::Spin, IDC_SHADOW_THICKNESS_SPIN, "", 100, 26, 10, 12));
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xD2\xF5\xD3\xB0\xD1\xD5\xC9\xAB:", 8, 46, 60, 10));  // 阴影颜色:
    d.controls.push_back(MakeControl(K::PushButton, IDC_SHADOW_COLOR, "\xB6\xA8\xD2\xE5(&D)", 70, 44, 50, 14, stop));  // 定义(&D)
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0", 6, 64, 208, 80));  // 预览
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_CODE_SAMPLE, "", 12, 76, 196, 62, kStyleBorder));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O)", 160, 8, 54, 14, stop | kStyleDefault));  // 确定(&O)
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 160, 26, 54, 14, stop));  // 取消(&C)
    return d;
}

// The order is part of the command's meaning: index + 1 is the direction number, 1 upper left, 2
// lower left, 3 upper right, 4 lower right.
constexpr const char* kDirections[] = {
    "\xD7\xF3\xC9\xCF",  // 左上
    "\xD7\xF3\xCF\xC2",  // 左下
    "\xD3\xD2\xC9\xCF",  // 右上
    "\xD3\xD2\xCF\xC2",  // 右下
};

}  // namespace

// Direction 4, thickness 2 and silver grey give "^#FS(4,2,(192,192,192))". The direction is
// written as passed, without a range check; a thickness of 0 becomes 1 and one of 99 becomes 7.
std::string CustomShadowCommand(int direction, int thickness, ColorRef colour) {
    std::string text = "^#FS(" + std::to_string(direction) + "," +
                       std::to_string(std::clamp(thickness, kMinThickness, kMaxThickness)) + ",";
    FormatColorTriple(colour, text);
    return text + ")";
}

// Layout and code table both come from ShadowButtons, so a button's id cannot drift from its code.
CShadowDlg::CShadowDlg(CZOLTDoc& doc, MessageTarget* parent)
    : CCodeGridDlg(ShadowLayout(), doc, ShadowButtons(), parent) {}

// The shadow code goes before the size code and the text, so that it applies to the whole sample.
std::string CShadowDlg::SampleFor(std::array<std::uint8_t, 2> code) const {
    return CodeInTextOrder(code) + CodeInTextOrder(kSampleSize) + std::string(kPrintCodeSampleText);
}

// Both sub-dialogs count as handled even when cancelled; this dialog then stays open with m_result
// unchanged. Other ids return false.
bool CShadowDlg::OnAction(int id) {
    if (id == IDC_SHADOW_PRESETS) {
        CPresetListDlg presets(m_doc, kPresetShadow, this);
        if (presets.DoModal() == IDOK) {
            m_result = presets.BuiltCode();
            EndDialog(IDOK);
        }
        return true;
    }
    if (id == IDC_SHADOW_CUSTOM) {
        CCustomShadowDlg custom(m_doc, this);
        if (custom.DoModal() == IDOK) {
            // BuiltCode refers into the local dialog, so the code is assigned before custom goes
            // out of scope.
            m_result = custom.BuiltCode();
            EndDialog(IDOK);
        }
        return true;
    }
    return false;
}

CCustomShadowDlg::CCustomShadowDlg(CZOLTDoc& doc, MessageTarget* parent)
    : Dialog(CustomShadowLayout(), parent), m_doc(doc), m_color(kSilverGrey) {
    OnCommand(IDC_SHADOW_DIRECTION, Notify::SelChange, [this] { RefreshSample(); });
    OnCommand(IDC_SHADOW_THICKNESS, Notify::Changed, [this] { RefreshSample(); });
    OnCommand(IDC_SHADOW_THICKNESS_SPIN, Notify::DeltaPos, [this] {
        // The edit box holds the value, not the spin control, so the spin's own change is refused
        // and the step is added to the typed number. At 7 a step up stays at 7; a typed 50 comes
        // back to 7 on the next step.
        RejectSpinDelta();
        const int thickness = AtoI(GetDlgItemText(IDC_SHADOW_THICKNESS)) + SpinStep(*this);
        SetDlgItemInt(IDC_SHADOW_THICKNESS, std::clamp(thickness, kMinThickness, kMaxThickness));
        GotoDlgCtrl(IDC_SHADOW_THICKNESS);
    });
    OnCommand(IDC_SHADOW_COLOR, Notify::Clicked, [this] {
        // When no colour is picked, the earlier one stays in force.
        if (const std::optional<ColorRef> picked = ShowColorDialog({MakeRgb(0, 0, 0), CC_ANYCOLOR})) {
            m_color = *picked;
            RefreshSample();
        }
    });
}

// The sample is attached first and refreshed only after direction and thickness have their
// starting values, because BuildCommand reads both from the controls. The first preview is thus
// direction 4, thickness 2, silver grey.
bool CCustomShadowDlg::OnInitDialog() {
    AttachPrintCodeSample(*this, m_sample);
    for (const char* name : kDirections) {
        AddString(IDC_SHADOW_DIRECTION, name);
    }
    SetCurSel(IDC_SHADOW_DIRECTION, kLowerRight);
    SetDlgItemText(IDC_SHADOW_THICKNESS, "2");
    RefreshSample();
    return Dialog::OnInitDialog();
}

void CCustomShadowDlg::OnOK() {
    // If the text cannot be stored, the dialog stays open with the choices intact.
    if (StorePrintCodeText(m_result, BuildCommand())) {
        EndDialog(IDOK);
    }
}

std::string CCustomShadowDlg::BuildCommand() const {
    const int selected = GetCurSel(IDC_SHADOW_DIRECTION);
    // No selection counts as 4, the same lower right that the dialog starts with. The thickness is
    // passed on as typed; CustomShadowCommand limits it.
    return CustomShadowCommand(selected < 0 ? 4 : selected + 1, AtoI(GetDlgItemText(IDC_SHADOW_THICKNESS)), m_color);
}

void CCustomShadowDlg::RefreshSample() {
    SetSampleLine(m_sample, CodeInTextOrder(kSampleSize) + BuildCommand() + std::string(kPrintCodeSampleText));
}
