/*
 * Lets the user pick a font kind and a size and packs both into m_wFont, kind in the high byte and
 * size in the low one. OnInitDialog unpacks the starting value into the controls, then Arrange
 * shows the size controls of the checked kind and resets m_wFont to that kind with size 0. OnOK
 * reads the size from the visible controls and adds it. The caller must test m_bChanged, since OK
 * can also close the dialog without a size.
 */
#include "views/text_font_dlg.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "controls/value_edit.h"
#include "platform/api/message_box.h"
#include "platform/api/spin_step.h"

namespace {

// "字符窗口字体大小设置对话框"
constexpr char kCaption[] =
    "\xD7\xD6\xB7\xFB\xB4\xB0\xBF\xDA\xD7\xD6\xCC\xE5\xB4\xF3\xD0\xA1\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF"
    "\xF2";
// "字体尺寸必须在12到48之间"
constexpr char kSizeRange[] =
    "\xD7\xD6\xCC\xE5\xB3\xDF\xB4\xE7\xB1\xD8\xD0\xEB\xD4\xDA"
    "12\xB5\xBD"
    "48\xD6\xAE\xBC\xE4";
constexpr char kSong[] = "\xCB\xCE\xCC\xE5";             // 宋体
constexpr char kHei[] = "\xBA\xDA\xCC\xE5";              // 黑体
constexpr char kDefault[] = "\xC4\xAC\xC8\xCF\xD6\xB5";  // 默认值
constexpr char kFontGroup[] = "\xD7\xD6\xCC\xE5";        // 字体
constexpr char kSizeGroup[] = "\xB4\xF3\xD0\xA1";        // 大小
constexpr char kOk[] = "\xC8\xB7\xB6\xA8";               // 确定
constexpr char kCancel[] = "\xC8\xA1\xCF\xFB";           // 取消

// Point sizes; FontSizeList turns each into twips at 20 to the point, so 72 becomes 1440.
constexpr std::array<int, 17> kScalableSizes = {8,  9,  10, 11, 12, 14, 16, 18, 20,
                                                22, 24, 26, 28, 36, 48, 72, 96};

// The stock radios for stock sizes 1-4.
constexpr std::array<int, 4> kStockRadios = {IDC_FONT_STOCK_1, IDC_FONT_STOCK_2, IDC_FONT_STOCK_3,
                                             IDC_FONT_STOCK_4};

// "值n"
std::string StockText(int n) {
    // Builds one digit, so n must lie in 0 to 9.
    return std::string("\xD6\xB5") + static_cast<char>('0' + n);
}

int ClampSize(int size) {
    return std::clamp(size, kTextFontMinSize, kTextFontMaxSize);
}

}  // namespace

std::vector<FontSizeEntry> FontSizeList(std::span<const FontFaceInfo> faces, int pixelsPerInch) {
    std::vector<FontSizeEntry> list;
    for (const FontFaceInfo& face : faces) {
        if (face.type != FontFaceInfo::Type::Raster) {
            // One scalable face replaces whatever raster sizes were gathered before it, and the
            // faces after it are not looked at.
            list.clear();
            for (const int size : kScalableSizes) {
                list.push_back({std::to_string(size), size * 20});
            }
            return list;
        }
        // Guards the division below; a scalable face later in the span can still fill the list.
        if (pixelsPerInch <= 0) {
            continue;
        }
        // A cell 16 high with a leading of 3 at 96 pixels per inch gives 13 x 1440 / 96 = 195
        // twips, and (195 + 5) / 20 makes the text "10".
        const int twips = (face.cellHeight - face.internalLeading) * 1440 / pixelsPerInch;
        const std::string text = std::to_string((twips + 5) / 20);
        if (std::any_of(list.begin(), list.end(), [&](const FontSizeEntry& e) { return e.text == text; })) {
            continue;
        }
        // Inserting before the first larger entry keeps the list sorted without a later sort; with
        // no larger one the entry goes to the end.
        auto larger =
            std::find_if(list.begin(), list.end(), [&](const FontSizeEntry& e) { return e.twips > twips; });
        list.insert(larger, {text, twips});
    }
    return list;
}

DialogDesc TextFontLayout() {
    DialogDesc d;
    d.resourceId = IDD_TEXT_FONT;
    d.caption = kCaption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {210, 112};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    // The stock radios, the Courier list and the two edits lie over one another in the size box,
    // and Arrange shows one set at a time. The group style on the first stock radio starts a
    // second radio group, so that choosing a stock size does not clear the chosen kind.
    d.controls = {
        MakeControl(K::GroupBox, IDC_STATIC, kFontGroup, 8, 6, 84, 74),
        MakeControl(K::RadioButton, IDC_FONT_STOCK, kDefault, 16, 20, 70, 10, stop | kStyleGroup),
        MakeControl(K::RadioButton, IDC_FONT_COURIER, "Courier", 16, 34, 70, 10),
        MakeControl(K::RadioButton, IDC_FONT_SONG, kSong, 16, 48, 70, 10),
        MakeControl(K::RadioButton, IDC_FONT_HEI, kHei, 16, 62, 70, 10),
        MakeControl(K::GroupBox, IDC_STATIC, kSizeGroup, 100, 6, 102, 74),
        MakeControl(K::RadioButton, IDC_FONT_STOCK_1, StockText(1), 110, 20, 80, 10, stop | kStyleGroup),
        MakeControl(K::RadioButton, IDC_FONT_STOCK_2, StockText(2), 110, 34, 80, 10),
        MakeControl(K::RadioButton, IDC_FONT_STOCK_3, StockText(3), 110, 48, 80, 10),
        MakeControl(K::RadioButton, IDC_FONT_STOCK_4, StockText(4), 110, 62, 80, 10),
        MakeControl(K::ListBox, IDC_FONT_COURIER_SIZES, "", 110, 18, 84, 56,
                    stop | kStyleBorder | kStyleVScroll | kStyleGroup),
        MakeControl(K::Edit, IDC_FONT_SONG_SIZE, "", 110, 20, 50, 12, edit | kStyleGroup),
        MakeControl(K::Spin, IDC_FONT_SONG_SPIN, "", 160, 20, 10, 12),
        MakeControl(K::Edit, IDC_FONT_HEI_SIZE, "", 110, 20, 50, 12, edit | kStyleGroup),
        MakeControl(K::Spin, IDC_FONT_HEI_SPIN, "", 160, 20, 10, 12),
        MakeControl(K::PushButton, IDOK, kOk, 40, 90, 54, 14, stop | kStyleDefault | kStyleGroup),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 116, 90, 54, 14, stop),
    };
    return d;
}

CTextFontDlg::CTextFontDlg(std::uint16_t font, std::vector<FontFaceInfo> courierFaces, int pixelsPerInch,
                           MessageTarget* parent)
    : Dialog(TextFontLayout(), parent),
      m_wFont(font),
      m_courierFaces(std::move(courierFaces)),
      m_nPixelsPerInch(pixelsPerInch) {
    for (const int radio : {IDC_FONT_STOCK, IDC_FONT_COURIER, IDC_FONT_SONG, IDC_FONT_HEI}) {
        OnCommand(radio, Notify::Clicked, [this] { Arrange(); });
    }
    // Each spin works on the edit of its own face, and the range is checked when that edit loses
    // the focus, not at each key.
    OnCommand(IDC_FONT_SONG_SPIN, Notify::DeltaPos, [this] { Step(IDC_FONT_SONG_SIZE); });
    OnCommand(IDC_FONT_HEI_SPIN, Notify::DeltaPos, [this] { Step(IDC_FONT_HEI_SIZE); });
    OnCommand(IDC_FONT_SONG_SIZE, Notify::KillFocus, [this] { CheckRange(IDC_FONT_SONG_SIZE); });
    OnCommand(IDC_FONT_HEI_SIZE, Notify::KillFocus, [this] { CheckRange(IDC_FONT_HEI_SIZE); });
    OnCommand(IDC_FONT_COURIER_SIZES, Notify::DoubleClicked, [this] { OnOK(); });
}

bool CTextFontDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ResetContent(IDC_FONT_COURIER_SIZES);
    for (const FontSizeEntry& entry : FontSizeList(m_courierFaces, m_nPixelsPerInch)) {
        const int index = AddString(IDC_FONT_COURIER_SIZES, entry.text);
        SetItemData(IDC_FONT_COURIER_SIZES, index, entry.twips);
    }
    // Defaults for all kinds come first, so that switching to a kind other than the starting one
    // finds a size ready there.
    CheckRadioButton(IDC_FONT_STOCK_1, IDC_FONT_STOCK_4, IDC_FONT_STOCK_1);
    SetCurSel(IDC_FONT_COURIER_SIZES, 0);
    SetDlgItemText(IDC_FONT_SONG_SIZE, "16");
    SetDlgItemText(IDC_FONT_HEI_SIZE, "16");
    // Both parts must be taken before Arrange, which overwrites m_wFont. A value of 0x0310 gives
    // kind 3 and size 16.
    const int kind = m_wFont >> 8;
    const int size = m_wFont & 0xFF;
    switch (kind) {
        case 1:
            CheckDlgButton(IDC_FONT_STOCK, 1);
            if (size >= 1 && size <= 4) {
                // The table is needed because the ids do not follow the sizes: size 2 is 1052 and
                // size 3 is 1051. All four still lie between the first and the last id given as
                // the range.
                CheckRadioButton(IDC_FONT_STOCK_1, IDC_FONT_STOCK_4,
                                 kStockRadios[static_cast<std::size_t>(size - 1)]);
            }
            break;
        case 2:
            CheckDlgButton(IDC_FONT_COURIER, 1);
            for (int i = 0; i < GetCount(IDC_FONT_COURIER_SIZES); ++i) {
                // Entries are compared as numbers; when none equals the size, the first entry
                // stays selected.
                if (AtoI(GetItemString(IDC_FONT_COURIER_SIZES, i)) == size) {
                    SetCurSel(IDC_FONT_COURIER_SIZES, i);
                    break;
                }
            }
            break;
        case 3:
            CheckDlgButton(IDC_FONT_SONG, 1);
            // A stored size outside the limits is pulled to the nearest one, so 60 shows as 48.
            SetDlgItemInt(IDC_FONT_SONG_SIZE, ClampSize(size));
            break;
        case 4:
            CheckDlgButton(IDC_FONT_HEI, 1);
            SetDlgItemInt(IDC_FONT_HEI_SIZE, ClampSize(size));
            break;
        default:
            break;
    }
    Arrange();
    // False tells the dialog code that the focus is already placed, which Arrange has just done.
    return false;
}

void CTextFontDlg::Arrange() {
    // Tests the radios in order; kind 4 is what remains when the first three are not checked.
    const int kind = IsDlgButtonChecked(IDC_FONT_STOCK)     ? 1
                     : IsDlgButtonChecked(IDC_FONT_COURIER) ? 2
                     : IsDlgButtonChecked(IDC_FONT_SONG)    ? 3
                                                            : 4;
    // Drops the size on purpose: it belonged to the former kind, and OnOK puts in the new one.
    m_wFont = static_cast<std::uint16_t>(kind << 8);
    for (const int radio : kStockRadios) {
        ShowItem(radio, kind == 1);
    }
    ShowItem(IDC_FONT_COURIER_SIZES, kind == 2);
    ShowItem(IDC_FONT_SONG_SIZE, kind == 3);
    ShowItem(IDC_FONT_SONG_SPIN, kind == 3);
    ShowItem(IDC_FONT_HEI_SIZE, kind == 4);
    ShowItem(IDC_FONT_HEI_SPIN, kind == 4);
    switch (kind) {
        case 1:
            GotoDlgCtrl(IDC_FONT_STOCK_1);
            break;
        case 2:
            GotoDlgCtrl(IDC_FONT_COURIER_SIZES);
            break;
        default: {
            const int edit = kind == 3 ? IDC_FONT_SONG_SIZE : IDC_FONT_HEI_SIZE;
            // Selects the whole number, so that typing replaces it.
            SetSel(edit, 0, -1);
            GotoDlgCtrl(edit);
            break;
        }
    }
}

void CTextFontDlg::Step(int edit) {
    // The edit's text is the value stepped, so a number typed just before counts. At 48 a step up
    // stays at 48.
    const int value = AtoI(GetDlgItemText(edit)) + SpinStep(*this);
    SetDlgItemInt(edit, ClampSize(value));
    // The new number is already in the edit, so the spin's own move is turned down.
    RejectSpinDelta();
    GotoDlgCtrl(edit);
}

void CTextFontDlg::CheckRange(int edit) {
    const int value = AtoI(GetDlgItemText(edit));
    if (value >= kTextFontMinSize && value <= kTextFontMaxSize) {
        return;
    }
    // The message comes before the correction, so the user still sees the number refused; 60 then
    // turns into 48 and 5 into 12.
    ShowMessageBox(kSizeRange, MessageBoxIcon::kStop);
    SetDlgItemInt(edit, ClampSize(value));
}

void CTextFontDlg::OnOK() {
    int size = 0;
    if (IsDlgButtonChecked(IDC_FONT_STOCK)) {
        size = IsDlgButtonChecked(IDC_FONT_STOCK_4)   ? 4
               : IsDlgButtonChecked(IDC_FONT_STOCK_3) ? 3
               : IsDlgButtonChecked(IDC_FONT_STOCK_2) ? 2
               : IsDlgButtonChecked(IDC_FONT_STOCK_1) ? 1
                                                      : 0;
    } else if (IsDlgButtonChecked(IDC_FONT_COURIER)) {
        // With nothing selected the size stays 0 and the font counts as unchanged.
        const int selected = GetCurSel(IDC_FONT_COURIER_SIZES);
        if (selected >= 0) {
            size = AtoI(GetItemString(IDC_FONT_COURIER_SIZES, selected));
        }
    } else {
        const int edit = IsDlgButtonChecked(IDC_FONT_SONG)  ? IDC_FONT_SONG_SIZE
                         : IsDlgButtonChecked(IDC_FONT_HEI) ? IDC_FONT_HEI_SIZE
                                                            : 0;
        if (edit != 0) {
            const int value = AtoI(GetDlgItemText(edit));
            // Tested again here instead of relying on CheckRange; a number out of range leaves
            // size at 0, so the dialog closes with m_bChanged still as it was.
            if (value >= kTextFontMinSize && value <= kTextFontMaxSize) {
                size = value;
            }
        }
    }
    if (size > 0) {
        m_bChanged = 1;
        // Joins the kind left by Arrange with the size: 0x0300 and 24 give 0x0318.
        m_wFont = static_cast<std::uint16_t>((m_wFont & 0xFF00) | (size & 0xFF));
    }
    EndDialog(IDOK);
}
