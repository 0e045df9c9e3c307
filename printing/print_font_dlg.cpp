/*
 * Runs the font picker for the Chinese or the Western table and turns the chosen row into a font
 * code. The list shows the mapping from print names to system faces, and typing or picking a face
 * writes straight into the system settings' table. Choosing a row refreshes the edit fields and
 * the sample; m_updating keeps that refresh from being taken for a user's edit. OK stores a code,
 * confirm just closes, and all ways out report a changed mapping through kPrintCodeFontsChanged.
 */
#include "printing/print_font_dlg.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "document/zolt_doc.h"
#include "platform/api/font_substitution.h"
#include "platform/api/graphics.h"
#include "printing/print_code_buttons.h"
#include "printing/print_code_builders.h"
#include "printing/print_code_sample.h"
#include "printing/print_code_store.h"
#include "textlib/line_break.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr const char* kChineseTitle = "\xD6\xD0\xCE\xC4\xD7\xD6\xCC\xE5\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2";  // 中文字体选择对话框
constexpr const char* kWesternTitle = "\xCE\xF7\xCE\xC4\xD7\xD6\xCC\xE5\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2";  // 西文字体选择对话框
constexpr const char* kEmptyFace = "\xBF\xD5";  // 空
constexpr std::string_view kWesternSample = "ZOLT98 for Win";
constexpr std::string_view kSymbolSample = "ABCD";
// The character size the sample is drawn in ("04: 字型字号命令" kind).
constexpr std::array<std::uint8_t, 2> kSampleSize{0x92, 0x84};
// Western entries 21 to 24 have a locked face and show their own sample text.
constexpr int kFirstSymbolEntry = 21;
constexpr int kLastSymbolEntry = 24;
constexpr int kStandardWesternEntry = 10;
// The longest face the fields and OnFaceEdited accept, one byte less than a slot.
constexpr int kFaceLimit = static_cast<int>(FONT_NAME_SLOT - 1);
constexpr int kMapItemHeight = 17;  // pixels

DialogDesc PrintFontLayout(bool western) {
    DialogDesc d;
    d.resourceId = IDD_PRINT_FONT;
    d.caption = western ? kWesternTitle : kChineseTitle;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {320, 178};
    using K = ControlKind;
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC,
                                     "\xCF\xB5\xCD\xB3\xD7\xD6\xCC\xE5\xD3\xB3\xC9\xE4\xB1\xED",  // 系统字体映射表
                                     8, 6, 140, 10));
    d.controls.push_back(MakeControl(K::ListBox, IDC_FONT_MAP_LIST, "", 8, 18, 140, 152,
                                     kStyleTabStop | kStyleBorder | kStyleVScroll));
    d.controls.back().itemHeight = kMapItemHeight;
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC,
                                     "\xD0\xDE\xB8\xC4\xD7\xD6\xCC\xE5\xD3\xB3\xC9\xE4",  // 修改字体映射
                                     156, 4, 156, 66));
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xD7\xD6\xCC\xE5\xC3\xFB:", 164, 18, 36, 10));  // 字体名:
    d.controls.push_back(MakeControl(K::Edit, IDC_FONT_PRINT_NAME, "", 202, 16, 102, 12, kStyleBorder));
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC,
                                     "\xB6\xD4\xD3\xA6Windows\xCF\xB5\xCD\xB3\xD7\xD6\xCC\xE5:",  // 对应Windows系统字体:
                                     164, 34, 140, 10));
    d.controls.push_back(MakeControl(K::ComboBox, IDC_FONT_FACE, "", 164, 46, 140, 110,
                                     kStyleTabStop | kStyleAutoHScroll | kStyleSort | kStyleVScroll));
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xD4\xA4\xC0\xC0", 156, 74, 156, 56));  // 预览
    d.controls.push_back(MakeControl(K::OwnerStatic, IDC_FONT_SAMPLE, "", 164, 86, 140, 38, kStyleBorder));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xB2\xE5\xC8\xEB(\xBB\xD8\xB3\xB5)",  // 插入(回车)
                                     156, 136, 74, 14, kStyleTabStop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(ESC)",  // 取消(ESC)
                                     238, 136, 74, 14, kStyleTabStop));
    d.controls.push_back(MakeControl(K::PushButton, IDC_FONT_CONFIRM,
                                     "\xC8\xB7\xB6\xA8\xB6\xD4\xD3\xA6(&M)",  // 确定对应(&M)
                                     156, 154, 74, 14, kStyleTabStop));
    d.controls.push_back(MakeControl(K::PushButton, IDC_FONT_RESTORE,
                                     "\xBB\xD6\xB8\xB4\xB5\xBD\xC4\xAC\xC8\xCF\xD6\xB5",  // 恢复到默认值
                                     238, 154, 74, 14, kStyleTabStop));
    return d;
}

// True when the face is one the fonts can be drawn with: the combo lists it, or the font substitution table
// maps it to an installed family.
bool FaceFound(const CFontNameComboBox& combo, std::string_view face) {
    // A prefix match is enough, so a face that is just the start of a listed name counts as found.
    if (combo.FindPrefix(face) >= 0) {
        return true;
    }
    // Without a substitute, or without graphics to try it on, the face counts as missing.
    if (SubstituteFaceName(face).empty() || !HasGraphics()) {
        return false;
    }
    // The font is created just to see whether it is valid; nothing is drawn with it.
    FontDesc desc;
    desc.faceName = std::string(face);
    return GetGraphics().Fonts().CreateFont(desc).IsValid();
}

}  // namespace

// Entries whose face the user may not change. Entry 0 is fixed in both tables; entry 10 is fixed
// in the Western table but open to edits in the Chinese one.
bool IsFixedFontEntry(bool western, int entry) {
    return entry == 0 ||
           (western && (entry == kStandardWesternEntry || (entry >= kFirstSymbolEntry && entry <= kLastSymbolEntry)));
}

// The first byte names the table, the second the entry: Western entry 21 gives 0x96, 0x95 and
// Chinese entry 0 gives 0x91, 0x80. The entry must stay below 128, or the second byte wraps round.
std::array<std::uint8_t, 2> PrintFontCode(bool western, int entry) {
    return {static_cast<std::uint8_t>(western ? 0x96 : 0x91), static_cast<std::uint8_t>(0x80 + entry)};
}

// Gives "label (face)"; an empty face is shown by the placeholder word, so the brackets are not
// left blank.
std::string FontMapItemText(const FontNamePair& pair) {
    const std::string_view face = SlotText(pair.face);
    return std::string(SlotText(pair.label)) + " (" + std::string(face.empty() ? kEmptyFace : face) + ")";
}

CPrintFontDlg::CPrintFontDlg(CZOLTDoc& doc, bool western, MessageTarget* parent)
    : Dialog(PrintFontLayout(western), parent), m_doc(doc), m_western(western) {
    OnCommand(IDC_FONT_MAP_LIST, Notify::SelChange, [this] { OnSelectionChanged(); });
    OnCommand(IDC_FONT_MAP_LIST, Notify::DoubleClicked, [this] { OnOK(); });
    OnCommand(IDC_FONT_FACE, Notify::Changed, [this] { OnFaceEdited(GetDlgItemText(IDC_FONT_FACE)); });
    // A pick from the drop-down takes the string of the selected item, while typing takes the text
    // of the field; both end in OnFaceEdited.
    OnCommand(IDC_FONT_FACE, Notify::SelChange, [this] {
        OnFaceEdited(GetItemString(IDC_FONT_FACE, GetCurSel(IDC_FONT_FACE)));
    });
    OnCommand(IDC_FONT_CONFIRM, Notify::Clicked, [this] { OnConfirm(); });
    OnCommand(IDC_FONT_RESTORE, Notify::Clicked, [this] { OnRestore(); });
    // This message inserts the code just like a double click on the list.
    OnMessage(CharChangeSelMessage(), [this](const Message&) {
        OnOK();
        return 1;
    });
}

// Gives access to the settings' own entries, so what is written through it lasts beyond the
// dialog, and cancelling does not undo it. Both branches are converted to FontNameTable to give
// the conditional one type.
FontNameTable CPrintFontDlg::Table() const {
    CSystemSettings& settings = theSystemSettings();
    return m_western ? FontNameTable(settings.m_WesternFonts) : FontNameTable(settings.m_ChineseFonts);
}

bool CPrintFontDlg::OnInitDialog() {
    SubclassDlgItem(IDC_FONT_FACE, m_combo);
    SubclassDlgItem(IDC_FONT_SAMPLE, m_sample);
    SubclassDlgItem(IDC_FONT_MAP_LIST, m_list);
    SetWindowText(m_western ? kWesternTitle : kChineseTitle);
    if (m_western) {
        m_combo.Fill(FontListMode::kAll);
    } else {
        m_combo.Fill(FontListMode::kChinese);
        // Chinese faces that cannot be drawn are replaced in the settings themselves. This has to
        // come after the combo is filled, because FaceFound searches it, and before FillList, so
        // that the rows show the replaced faces.
        for (FontNamePair& pair : Table()) {
            if (!FaceFound(m_combo, SlotText(pair.face))) {
                SetSlotText(pair.face, kFallbackPrintFace);
            }
        }
    }
    FillList();
    LimitText(IDC_FONT_PRINT_NAME, kFaceLimit);
    LimitText(IDC_FONT_FACE, kFaceLimit);
    // The print name is for display; just the face it maps to can be edited.
    EnableItem(IDC_FONT_PRINT_NAME, false);
    Dialog::OnInitDialog();
    GotoDlgCtrl(IDC_FONT_MAP_LIST);
    return false;
}

void CPrintFontDlg::FillList() {
    const FontNameTable table = Table();
    for (std::size_t entry = 0; entry < table.size(); ++entry) {
        const int index = AddString(IDC_FONT_MAP_LIST, FontMapItemText(table[entry]));
        if (index < 0) {
            break;
        }
        // The entry number travels with the row as item data. The other methods read it from there
        // and do not take the row's position for the entry.
        SetItemData(IDC_FONT_MAP_LIST, index, static_cast<std::intptr_t>(entry));
    }
    if (GetCount(IDC_FONT_MAP_LIST) > 0) {
        SetCurSel(IDC_FONT_MAP_LIST, 0);
        // Called directly so that the fields and the sample match the first row from the start.
        OnSelectionChanged();
    }
}

void CPrintFontDlg::OnSelectionChanged() {
    SetSampleLine(m_sample, {});
    // Setting the face field below can raise the same notifications as a user's edit. Without this
    // flag OnFaceEdited would write the face back and mark the mapping as changed after a mere
    // click on a row.
    m_updating = true;
    const int selected = GetCurSel(IDC_FONT_MAP_LIST);
    std::string sample;
    // With no row selected the fields are emptied and the face is locked, since there is no entry
    // to edit.
    if (selected < 0) {
        SetDlgItemText(IDC_FONT_PRINT_NAME, "");
        SetCurSel(IDC_FONT_FACE, -1);
        SetDlgItemText(IDC_FONT_FACE, "");
        EnableItem(IDC_FONT_FACE, false);
    } else {
        const int entry = static_cast<int>(GetItemData(IDC_FONT_MAP_LIST, selected));
        const FontNamePair& pair = Table()[static_cast<std::size_t>(entry)];
        SetDlgItemText(IDC_FONT_PRINT_NAME, SlotText(pair.label));
        SetCurSel(IDC_FONT_FACE, -1);
        SetDlgItemText(IDC_FONT_FACE, SlotText(pair.face));
        EnableItem(IDC_FONT_FACE, !IsFixedFontEntry(m_western, entry));
        const std::string_view text = !m_western ? kPrintCodeSampleText
                                      : entry >= kFirstSymbolEntry && entry <= kLastSymbolEntry ? kSymbolSample
                                                                                                : kWesternSample;
        // The sample line opens with the font code of this entry and a size code, followed by the
        // text, so it is drawn through the same mapping the user is editing.
        sample = CodeInTextOrder(PrintFontCode(m_western, entry)) + CodeInTextOrder(kSampleSize) + std::string(text);
    }
    m_updating = false;
    SetSampleLine(m_sample, std::move(sample));
}

// Applies each edit to the table at once, without waiting for a button. An empty text is accepted:
// the entry's face becomes empty and its row shows the placeholder.
void CPrintFontDlg::OnFaceEdited(std::string text) {
    if (m_updating) {
        return;
    }
    const int selected = GetCurSel(IDC_FONT_MAP_LIST);
    // What TrimBlanks returns is the number of bytes cut from the front; the length is tested
    // after that.
    text.erase(0, TrimBlanks(text));
    if (selected < 0 || text.size() > static_cast<std::size_t>(kFaceLimit)) {
        return;
    }
    const auto entry = static_cast<std::intptr_t>(GetItemData(IDC_FONT_MAP_LIST, selected));
    FontNamePair& pair = Table()[static_cast<std::size_t>(entry)];
    SetSlotText(pair.face, text);
    m_mappingChanged = true;
    // The row's text is renewed by deleting and inserting it at the same position. Its item data
    // and the selection go with the old row, so both must be set again, or the next edit would
    // reach the wrong entry.
    DeleteString(IDC_FONT_MAP_LIST, selected);
    InsertString(IDC_FONT_MAP_LIST, selected, FontMapItemText(pair));
    SetItemData(IDC_FONT_MAP_LIST, selected, entry);
    SetCurSel(IDC_FONT_MAP_LIST, selected);
    // The sample's text is still right, as its code names the entry and not the face; it just
    // needs redrawing in the new face.
    InvalidateItem(IDC_FONT_SAMPLE);
}

void CPrintFontDlg::OnRestore() {
    // The second argument picks the defaults: 1 for the Western table, 0 for the Chinese.
    GetDefaultFontNames(Table(), m_western ? 1 : 0);
    m_mappingChanged = true;
    // FillList appends, so the old rows must go first; it then selects the first row, and the
    // user's earlier selection is lost.
    ResetContent(IDC_FONT_MAP_LIST);
    FillList();
}

// Stores the code of the selected row and closes through OnConfirm. With no row selected the
// dialog still ends with IDOK, but no code is stored.
void CPrintFontDlg::OnOK() {
    const int selected = GetCurSel(IDC_FONT_MAP_LIST);
    if (selected >= 0) {
        const int entry = static_cast<int>(GetItemData(IDC_FONT_MAP_LIST, selected));
        StorePrintCodeChar(m_result, PrintFontCode(m_western, entry));
    }
    OnConfirm();
}

// Closes with IDOK without storing a code. From the confirm button the hub therefore closes too,
// with at most the font-change flag to report.
void CPrintFontDlg::OnConfirm() {
    if (m_mappingChanged) {
        m_result.flags |= kPrintCodeFontsChanged;
    }
    EndDialog(IDOK);
}

void CPrintFontDlg::OnCancel() {
    // The table keeps its edits, so the documents laid out with the old faces must be laid out again.
    if (m_mappingChanged) {
        m_result.flags |= kPrintCodeFontsChanged;
    }
    // The hub stays open after this, but it has already taken over the flag.
    EndDialog(IDCANCEL);
}

void InstallPrintFontDialogs() {
    for (const bool western : {false, true}) {
        // The flag is captured by value, so each of the two buttons keeps its own table. The code
        // is read after a cancel as well, which is how the font-change flag reaches the hub.
        SetPrintCodeDialog(western ? IDC_PRINT_CODE_WESTERN_FONT : IDC_PRINT_CODE_FONT, [western](CZOLTDoc& doc) {
            CPrintFontDlg dialog(doc, western);
            const bool ok = dialog.DoModal() == IDOK;
            return PrintCodeChoice{ok, dialog.BuiltCode()};
        });
    }
}
