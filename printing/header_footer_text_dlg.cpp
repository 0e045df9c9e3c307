/*
 * Builds one page-level print command from a chosen section, a kind within it and a typed text.
 * The table kSections drives all of it: the layout, the enabling of controls and the command
 * prefix come from the same rows, so a change to a row reaches each of them. The section radios
 * decide which kinds and which edit are enabled. OnOK turns the checked section into bytes in
 * m_result, which the caller reads through BuiltCode after the dialog ends with OK.
 */
#include "printing/header_footer_text_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "document/zolt_doc.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";        // 宋体
constexpr const char* kOk = "\xC8\xB7\xB6\xA8(&O)";      // 确定(&O)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";  // 取消(&C)

// A section: its radio, its kind radios with the command each gives, and its edit.
struct Kind {
    int radio;
    const char* label;
    const char* command;
};
// The first kind is the default of its section: OnInitDialog checks it, and OnOK falls back on its
// command, so kinds[0] must be a real entry.
struct Section {
    int radio;
    const char* label;
    std::array<Kind, 3> kinds;  // a radio of 0 ends the list
    int edit;
};
const std::array<Section, 3> kSections = {{
    {IDC_HF_HEADER,
     "\xD2\xB3\xC3\xBC",  // 页眉
     {{{IDC_HF_HEADER_ALL, "\xD2\xB3\xC3\xBC", "^@%"},
       {IDC_HF_HEADER_LEFT, "\xD7\xF3\xD2\xB3\xC3\xBC", "^@%<"},    // 左页眉
       {IDC_HF_HEADER_RIGHT, "\xD3\xD2\xD2\xB3\xC3\xBC", "^@%>"}}},  // 右页眉
     IDC_HF_HEADER_TEXT},
    {IDC_HF_FOOTER,
     "\xD2\xB3\xBD\xC5",  // 页脚
     {{{IDC_HF_FOOTER_ALL, "\xD2\xB3\xBD\xC5", "^@$"},
       {IDC_HF_FOOTER_LEFT, "\xD7\xF3\xD2\xB3\xBD\xC5", "^@$<"},    // 左页脚
       {IDC_HF_FOOTER_RIGHT, "\xD3\xD2\xD2\xB3\xBD\xC5", "^@$>"}}},  // 右页脚
     IDC_HF_FOOTER_TEXT},
    {IDC_HF_NUMBER,
     "\xD2\xB3\xBA\xC5\xCE\xC4\xB1\xBE",  // 页号文本
     {{{IDC_HF_NUMBER_LEFT, "\xD2\xB3\xBA\xC5\xD7\xF3\xCE\xC4\xB1\xBE", "^@<"},   // 页号左文本
       {IDC_HF_NUMBER_RIGHT, "\xD2\xB3\xBA\xC5\xD3\xD2\xCE\xC4\xB1\xBE", "^@>"},  // 页号右文本
       {0, nullptr, nullptr}}},
     IDC_HF_NUMBER_TEXT},
}};

}  // namespace

DialogDesc HeaderFooterTextLayout() {
    DialogDesc d;
    d.resourceId = IDD_HEADER_FOOTER_TEXT;
    // 页眉页脚与页号文本设置对话框
    d.caption = "\xD2\xB3\xC3\xBC\xD2\xB3\xBD\xC5\xD3\xEB\xD2\xB3\xBA\xC5\xCE\xC4\xB1\xBE\xC9\xE8\xD6\xC3\xB6\xD4\xBB"
                "\xB0\xBF\xF2";
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {260, 176};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    // The three section radios form one group; each section's kinds another.
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        // The sections repeat every 48 units, at 6, 54 and 102. The loop below uses the same
        // formula, so both must change together.
        const int top = 6 + static_cast<int>(i) * 48;
        // The section radios are added in one run before any kind radio. Radio groups follow the
        // order of the controls, so mixing the two loops would split this group.
        d.controls.push_back(MakeControl(K::RadioButton, kSections[i].radio, kSections[i].label, 12, top, 50, 10,
                                         i == 0 ? stop | kStyleGroup : stop));
    }
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const Section& section = kSections[i];
        const int top = 6 + static_cast<int>(i) * 48;
        d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "", 6, top + 4, 248, 42));
        for (std::size_t k = 0; k < section.kinds.size() && section.kinds[k].radio != 0; ++k) {
            d.controls.push_back(MakeControl(K::RadioButton, section.kinds[k].radio, section.kinds[k].label,
                                             16 + static_cast<int>(k) * 64, top + 14, 60, 10,
                                             k == 0 ? stop | kStyleGroup : 0));
        }
        // The group style on the edit ends the radio group of the kinds before it.
        ControlDesc edit = MakeControl(K::Edit, section.edit, "", 16, top + 28, 230, 12,
                                       stop | kStyleBorder | kStyleAutoHScroll | kStyleGroup);
        edit.limit = kHeaderFooterTextLimit;
        d.controls.push_back(edit);
    }
    // 注明: 如欲作详细的格式控制,请直接编辑插入后的命令串.
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC,
                                     "\xD7\xA2\xC3\xF7: \xC8\xE7\xD3\xFB\xD7\xF7\xCF\xEA\xCF\xB8\xB5\xC4\xB8\xF1"
                                     "\xCA\xBD\xBF\xD8\xD6\xC6,\xC7\xEB\xD6\xB1\xBD\xD3\xB1\xE0\xBC\xAD\xB2\xE5\xC8"
                                     "\xEB\xBA\xF3\xB5\xC4\xC3\xFC\xC1\xEE\xB4\xAE.",
                                     8, 152, 136, 20));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, kOk, 150, 154, 48, 14, stop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, kCancel, 204, 154, 48, 14, stop));
    return d;
}

CHeaderFooterTextDlg::CHeaderFooterTextDlg(CZOLTDoc& doc, MessageTarget* parent)
    : Dialog(HeaderFooterTextLayout(), parent), m_doc(doc) {
    for (const Section& section : kSections) {
        OnCommand(section.radio, Notify::Clicked, [this] { UpdateEnabled(); });
    }
}

bool CHeaderFooterTextDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The header radio is set alone and the other two are cleared one by one, because the ids
    // between them are not all section radios: a range from IDC_HF_FOOTER (1120) to IDC_HF_NUMBER
    // (1124) would also take in the footer kinds 1122 and 1123.
    CheckRadioButton(IDC_HF_HEADER, IDC_HF_HEADER, IDC_HF_HEADER);
    CheckDlgButton(IDC_HF_FOOTER, 0);
    CheckDlgButton(IDC_HF_NUMBER, 0);
    for (const Section& section : kSections) {
        CheckDlgButton(section.kinds[0].radio, 1);
        LimitText(section.edit, kHeaderFooterTextLimit);
    }
    UpdateEnabled();
    // This comes after UpdateEnabled, when the header edit is enabled and can take the focus.
    // Returning false tells the dialog code that the focus has been set here.
    GotoDlgCtrl(IDC_HF_HEADER_TEXT);
    return false;
}

// Enables the kinds and the edit of the checked section and disables those of the others. The
// section radios themselves stay enabled, so the user can switch back; what was typed in a
// disabled edit is kept.
void CHeaderFooterTextDlg::UpdateEnabled() {
    for (const Section& section : kSections) {
        const bool chosen = IsDlgButtonChecked(section.radio) != 0;
        for (const Kind& kind : section.kinds) {
            if (kind.radio != 0) {
                EnableItem(kind.radio, chosen);
            }
        }
        EnableItem(section.edit, chosen);
    }
}

// The first checked section in table order is used and the texts of the others are ignored. A
// footer on right pages with the text "abc" becomes "^@$>abc", 7 bytes.
void CHeaderFooterTextDlg::OnOK() {
    for (const Section& section : kSections) {
        if (IsDlgButtonChecked(section.radio) == 0) {
            continue;
        }
        std::string command = section.kinds[0].command;
        for (const Kind& kind : section.kinds) {
            if (kind.radio != 0 && IsDlgButtonChecked(kind.radio) != 0) {
                command = kind.command;
            }
        }
        // The edit holds at most its limit; every text it holds goes in whole.
        command += GetDlgItemText(section.edit).substr(0, kHeaderFooterTextLimit);
        PrintCodeResult& result = m_result;
        // The copy is cut to the result buffer. No terminating zero is written, so readers must go
        // by the length.
        const std::size_t length = std::min(command.size(), result.bytes.size());
        std::memcpy(result.bytes.data(), command.data(), length);
        result.length = static_cast<std::int32_t>(length);
        // Added with OR so that flags already in the result survive.
        result.flags |= kPrintCodePageLevel;
        EndDialog(IDOK);
        return;
    }
    EndDialog(IDCANCEL);
}
