/*
 * Lists one group of rows from the code text table and turns the chosen row, or a command built in
 * a gradient or picture dialog, into the dialog's result. Each list item carries its table row as
 * item data, which both the sample and OnOK read back, so list positions need not match table
 * rows. Rectangle gradients leave their result in m_text, while the other kinds leave a print code
 * in m_result.
 */
#include "printing/preset_list_dlg.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "document/zolt_doc.h"
#include "printing/code_text_table.h"
#include "printing/gradient_dlgs.h"
#include "printing/picture_dlg.h"
#include "printing/print_code_sample.h"
#include "printing/print_code_store.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体

struct Kind {
    const char* title;
    int firstRow;
};
// Indexed by PresetKind, so the entries must keep the order of that enum. Background gradients and
// rectangle gradient fills list the same rows, from 96, and differ in what OnOK makes of the
// choice.
constexpr Kind kKinds[kPresetKindCount] = {
    {"\xB3\xA3\xD3\xC3\xD2\xF5\xD3\xB0\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 128},              // 常用阴影选择对话框
    {"\xB3\xA3\xD3\xC3\xC7\xB0\xBE\xB0\xBD\xA5\xB1\xE4\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 64},   // 常用前景渐变选择对话框
    {"\xB3\xA3\xD3\xC3\xB1\xB3\xBE\xB0\xBD\xA5\xB1\xE4\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 96},   // 常用背景渐变选择对话框
    {"\xB3\xA3\xD3\xC3\xC7\xB0\xBE\xB0\xCD\xBC\xCF\xF1\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 160},  // 常用前景图像选择对话框
    {"\xB3\xA3\xD3\xC3\xB1\xB3\xBE\xB0\xCD\xBC\xCF\xF1\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 192},  // 常用背景图像选择对话框
    {"\xB3\xA3\xD3\xC3\xBD\xA5\xB1\xE4\xCC\xEE\xB3\xE4\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 96},   // 常用渐变填充选择对话框
};
// The groups start 32 rows apart and the last row of each is not listed: the group at 96 shows
// rows 96 to 126, not 127.
constexpr int kPresetRows = 31;
// Must equal the first row of the rectangle gradient kind, so that preset numbers count from 0:
// row 100 becomes "4".
constexpr int kRectGradientBase = 96;
// The size code the sample is drawn in ("0号").
constexpr std::array<std::uint8_t, 2> kSampleSize{0x92, 0x80};

// Indexes kKinds without a check, so the caller must pass a kind already clamped to 0-5.
DialogDesc PresetListLayout(int kind) {
    DialogDesc d;
    d.resourceId = IDD_PRESET_LIST;
    d.caption = kKinds[kind].title;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {260, 150};
    using K = ControlKind;
    d.controls.push_back(MakeControl(K::ListBox, IDC_PRESET_LIST, "", 8, 8, 90, 134,
                                     kStyleTabStop | kStyleBorder | kStyleVScroll));
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0", 104, 4, 148, 104));  // 预览
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_CODE_SAMPLE, "", 110, 16, 136, 86, kStyleBorder));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8", 104, 122, 44, 14,  // 确定
                                     kStyleTabStop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB", 156, 122, 44, 14,  // 取消
                                     kStyleTabStop));
    d.controls.push_back(MakeControl(K::PushButton, IDC_CUSTOM, "\xD7\xD4\xB6\xA8\xD2\xE5...", 208, 122, 44, 14,  // 自定义...
                                     kStyleTabStop));
    return d;
}

}  // namespace

int PresetFirstRow(int kind) {
    return kKinds[std::clamp(kind, 0, kPresetKindCount - 1)].firstRow;
}

// The kind is clamped twice because the base class is constructed before m_kind and needs the
// layout first.
CPresetListDlg::CPresetListDlg(CZOLTDoc& doc, int kind, MessageTarget* parent)
    : Dialog(PresetListLayout(std::clamp(kind, 0, kPresetKindCount - 1)), parent),
      m_doc(doc),
      m_kind(std::clamp(kind, 0, kPresetKindCount - 1)) {
    OnCommand(IDC_PRESET_LIST, Notify::SelChange, [this] { RefreshSample(); });
    OnCommand(IDC_PRESET_LIST, Notify::DoubleClicked, [this] { OnOK(); });
    OnCommand(IDC_CUSTOM, Notify::Clicked, [this] { OnCustom(); });
    // OnOK takes the current selection, so the list must have moved it to the wanted item before
    // this message arrives.
    OnMessage(CharChangeSelMessage(), [this](const Message&) {
        OnOK();
        return 1;
    });
}

bool CPresetListDlg::OnInitDialog() {
    AttachPrintCodeSample(*this, m_sample);
    SubclassDlgItem(IDC_PRESET_LIST, m_list);
    const int first = PresetFirstRow(m_kind);
    for (int position = 0; position < kPresetRows; ++position) {
        // A row without a label is skipped, yet the item text is still built from the row's
        // position in the group, so the items after a gap keep their own lettering.
        const std::string_view label = CodeTextLabel(first + position);
        if (!label.empty()) {
            const int index = AddString(IDC_PRESET_LIST, PresetItemText(position, label));
            SetItemData(IDC_PRESET_LIST, index, first + position);
        }
    }
    ShowItem(IDC_CUSTOM, m_kind != kPresetShadow);
    SetCurSel(IDC_PRESET_LIST, 0);
    RefreshSample();
    return Dialog::OnInitDialog();
}

void CPresetListDlg::OnOK() {
    const int selected = GetCurSel(IDC_PRESET_LIST);
    // With nothing selected there is no row to read, so OK ends the dialog as a cancel and the
    // caller finds no result.
    if (selected < 0) {
        EndDialog(IDCANCEL);
        return;
    }
    const int row = static_cast<int>(GetItemData(IDC_PRESET_LIST, selected));
    if (m_kind == kPresetRectGradient) {
        m_text = std::to_string(row - kRectGradientBase);
    } else {
        StorePrintCodeChar(m_result, CodeTextCode(row));
    }
    EndDialog(IDOK);
}

void CPresetListDlg::RefreshSample() {
    const int selected = GetCurSel(IDC_PRESET_LIST);
    if (selected < 0) {
        SetSampleLine(m_sample, {});
    } else {
        const int row = static_cast<int>(GetItemData(IDC_PRESET_LIST, selected));
        // The sample line is the preset's code, then the size code, then the label, with both
        // codes put into text order first.
        SetSampleLine(m_sample, CodeInTextOrder(CodeTextCode(row)) + CodeInTextOrder(kSampleSize) + std::string(CodeTextLabel(row)));
    }
}

// Cancelling the inner dialog, or a text that StorePrintCodeText refuses, returns here with the
// preset list still open; only a stored result ends it with IDOK. For rectangle gradients m_text
// then holds parameter text instead of a preset number.
void CPresetListDlg::OnCustom() {
    std::string text;
    if (m_kind == kPresetForegroundPicture || m_kind == kPresetBackgroundPicture) {
        CPictureDlg dialog(m_kind == kPresetForegroundPicture ? kPictureForeground : kPictureBackground, this);
        if (dialog.DoModal() != IDOK) {
            return;
        }
        text = dialog.GetText();
    } else if (m_kind != kPresetShadow) {
        const int use = m_kind == kPresetForegroundGradient   ? kGradientForeground
                        : m_kind == kPresetBackgroundGradient ? kGradientBackground
                                                              : kGradientRectFill;
        CGradientFillDlg dialog(use, this);
        if (dialog.DoModal() != IDOK) {
            return;
        }
        text = dialog.GetText();
    } else {
        return;
    }
    if (m_kind == kPresetRectGradient) {
        m_text = std::move(text);
    } else if (!StorePrintCodeText(m_result, text)) {
        return;
    }
    EndDialog(IDOK);
}
