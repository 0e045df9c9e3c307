/*
 * Builds the typesetting parameters dialog and carries its answer into the document. The values
 * given to the constructor wait in the members until OnInitDialog writes them to the controls;
 * from then on the controls hold the working state, and OnOK copies them back in one go once the
 * bounds pass its check. TakeTypesetParams is meant for after that, since until OK the members
 * still hold the proposals. Its limits on the bounds are tighter than the dialog's, so bounds that
 * OnOK accepts can still leave the document's bounds as they were.
 */
#include "document/typeset_params_dlg.h"

#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "platform/api/spin_step.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体
// 排版左右界差值必须大于等于1.
constexpr const char* kBoundsTooClose =
    "\xC5\xC5\xB0\xE6\xD7\xF3\xD3\xD2\xBD\xE7\xB2\xEE\xD6\xB5\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA"
    "1.";

}  // namespace

DialogDesc TypesetParamsLayout() {
    DialogDesc d;
    d.resourceId = IDD_TYPESET_PARAMS;
    d.caption = "\xC5\xC5\xB0\xE6\xB2\xCE\xCA\xFD\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";  // 排版参数设置对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {200, 112};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    // kStyleGroup on the first radio button opens the group and on the check box ends it, so the
    // two radio buttons between them exclude each other. Keep this order when adding controls.
    d.controls = {
        MakeControl(K::Static, IDC_STATIC, "\xC5\xC5\xB0\xE6\xD3\xD2\xBD\xE7:", 10, 10, 40, 10),  // 排版右界:
        MakeControl(K::Edit, IDC_TYPESET_RIGHT, "", 52, 8, 36, 12, edit),
        MakeControl(K::Spin, IDC_TYPESET_RIGHT_SPIN, "", 88, 8, 10, 12),
        MakeControl(K::Static, IDC_STATIC, "\xC5\xC5\xB0\xE6\xD7\xF3\xBD\xE7:", 106, 10, 40, 10),  // 排版左界:
        MakeControl(K::Edit, IDC_TYPESET_LEFT, "", 148, 8, 36, 12, edit),
        MakeControl(K::Spin, IDC_TYPESET_LEFT_SPIN, "", 184, 8, 10, 12),
        MakeControl(K::GroupBox, IDC_STATIC, "\xC5\xC5\xB0\xE6\xB7\xBD\xCA\xBD", 8, 26, 184, 40),  // 排版方式
        // 仅依软回车软空格排版
        MakeControl(K::RadioButton, IDC_TYPESET_BY_SOFT_RETURNS,
                    "\xBD\xF6\xD2\xC0\xC8\xED\xBB\xD8\xB3\xB5\xC8\xED\xBF\xD5\xB8\xF1\xC5\xC5\xB0\xE6", 16, 38, 170, 10,
                    stop | kStyleGroup),
        // 依段首缩格,可排硬回车行
        MakeControl(K::RadioButton, IDC_TYPESET_BY_INDENT,
                    "\xD2\xC0\xB6\xCE\xCA\xD7\xCB\xF5\xB8\xF1,\xBF\xC9\xC5\xC5\xD3\xB2\xBB\xD8\xB3\xB5\xD0\xD0", 16, 51, 170,
                    10),
        // 是否允许自动段重组
        MakeControl(K::CheckBox, IDC_TYPESET_AUTO_REFORM,
                    "\xCA\xC7\xB7\xF1\xD4\xCA\xD0\xED\xD7\xD4\xB6\xAF\xB6\xCE\xD6\xD8\xD7\xE9", 10, 72, 120, 10,
                    stop | kStyleGroup),
        MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O)", 36, 90, 54, 14, stop | kStyleDefault),  // 确定(&O)
        MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 110, 90, 54, 14, stop),           // 取消(&C)
    };
    return d;
}

CTypesetParamsDlg::CTypesetParamsDlg(int leftBound, int rightBound, int autoReform, MessageTarget* parent)
    : Dialog(TypesetParamsLayout(), parent),
      m_nLeftBound(leftBound),
      m_nRightBound(rightBound),
      m_bAutoReform(autoReform) {
    OnCommand(IDC_TYPESET_LEFT_SPIN, Notify::DeltaPos, [this] { Step(m_leftEdit); });
    OnCommand(IDC_TYPESET_RIGHT_SPIN, Notify::DeltaPos, [this] { Step(m_rightEdit); });
}

bool CTypesetParamsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SubclassDlgItem(IDC_TYPESET_LEFT, m_leftEdit);
    SubclassDlgItem(IDC_TYPESET_RIGHT, m_rightEdit);
    m_leftEdit.SetInt(m_nLeftBound);
    m_rightEdit.SetInt(m_nRightBound);
    // The first two arguments are the lowest and highest id of the group, so the indent button
    // (1116) comes before the soft-return one (1117). The choice starts at soft returns, matching
    // the initial m_nMode of 1.
    CheckRadioButton(IDC_TYPESET_BY_INDENT, IDC_TYPESET_BY_SOFT_RETURNS, IDC_TYPESET_BY_SOFT_RETURNS);
    CheckDlgButton(IDC_TYPESET_AUTO_REFORM, m_bAutoReform != 0 ? 1 : 0);
    return true;
}

void CTypesetParamsDlg::Step(CValueEdit& edit) {
    const int value = edit.GetInt() + SpinStep(*this);
    if (value > 0) {
        edit.SetInt(value);
    }
    // The step has already been applied to the edit's own number, so the spin control's pending
    // change is turned down, whether or not the new value was shown.
    RejectSpinDelta();
}

void CTypesetParamsDlg::OnOK() {
    const int left = m_leftEdit.GetInt();
    const int right = m_rightEdit.GetInt();
    const int reform = IsDlgButtonChecked(IDC_TYPESET_AUTO_REFORM) != 0 ? 1 : 0;
    const int mode = IsDlgButtonChecked(IDC_TYPESET_BY_SOFT_RETURNS) != 0 ? 1 : 2;
    // The members are still untouched here, so a refused answer leaves the proposed values in
    // place and the dialog open.
    if (right - left <= 0) {
        ShowMessageBox(kBoundsTooClose, MessageBoxIcon::kStop);
        GotoDlgCtrl(IDC_TYPESET_LEFT);
        return;
    }
    m_nLeftBound = left;
    m_nRightBound = right;
    m_bAutoReform = reform;
    m_nMode = mode;
    EndDialog(IDOK);
}

void TakeTypesetParams(CZOLTDoc& document, const CTypesetParamsDlg& dialog) {
    TakeTypesetParams(document, dialog.m_nMode, dialog.m_nLeftBound, dialog.m_nRightBound, dialog.m_bAutoReform);
}

// The rounding makes a non-zero left bound odd and the right bound even, and the limits test the
// rounded values: 10 and 17 become 9 and 18, whose difference of 9 is just enough. A left bound of
// 0 is not rounded and fails the test, so neither bound is stored.
void TakeTypesetParams(CZOLTDoc& document, int mode, int leftBound, int rightBound, int autoReform) {
    int left = leftBound;
    int right = rightBound;
    if (left != 0 && left % 2 == 0) {
        --left;
    }
    if (right % 2 != 0) {
        ++right;
    }
    if (left > 0 && left < 120 && right - left > 8 && right - left <= 180) {
        document.SetLeftBound(left);
        document.SetRightBound(right);
    }
    document.SetTypesetMode(static_cast<std::uint8_t>(mode));
    document.SetAutoReformMode(autoReform);
}
