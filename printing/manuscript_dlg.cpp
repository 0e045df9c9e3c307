/*
 * Collects the settings of a manuscript grid, passes them to the grid generator's specification
 * and centres the finished page. The members hold the settings between steps: OnInitDialog shows
 * them, OnOK reads the controls back, and FillGrid copies them into a GridSpec, so FillGrid
 * belongs after the dialog has ended with OK. The colour is the exception, as it is stored the
 * moment the popup reports it. CenterOnPage works on the generated document and uses none of the
 * dialog's settings.
 */
#include "printing/manuscript_dlg.h"

#include <algorithm>
#include <climits>

#include "controls/control_messages.h"
#include "controls/named_colors.h"
#include "document/zolt_doc.h"
#include "formatter/line_request.h"
#include "platform/api/spin_step.h"
#include "textlib/grid_generator.h"
#include "textlib/units.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";        // 宋体
constexpr const char* kOk = "\xC8\xB7\xB6\xA8(&O)";      // 确定(&O)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";  // 取消(&C)
constexpr ColorRef kFaceFrame = 0x000000;

struct Preset {
    int id;
    int rows;
    int chars;
};
constexpr std::array<Preset, 3> kPresets = {{{IDC_MS_PRESET_20X20, 20, 20},
                                             {IDC_MS_PRESET_25X24, 25, 24},
                                             {IDC_MS_PRESET_20X25, 20, 25}}};
// The order is that of m_edits: 0 rows, 1 characters, 2 first page, 3 correction column. The code
// below uses these indexes directly, so a reordering here must be carried through all of it.
constexpr std::array<int, 4> kEditIds = {IDC_MS_ROWS, IDC_MS_CHARS, IDC_MS_FIRST_PAGE, IDC_MS_CORRECTION};

}  // namespace

DialogDesc ManuscriptLayout() {
    DialogDesc d;
    d.resourceId = IDD_MANUSCRIPT;
    d.caption = "\xB8\xE5\xD6\xBD\xC9\xFA\xB3\xC9\xB6\xD4\xBB\xB0\xBF\xF2";  // 稿纸生成对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {250, 142};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    // Adds a label, its edit and its spin side by side. For the rows field the label starts at 22,
    // the edit at 22 + 44 = 66 and the spin at 66 + 26 = 92. The edit takes three characters, so
    // up to 999 can be typed.
    auto field = [&](const char* label, int x, int y, int labelWidth, int editId, int spinId) {
        d.controls.push_back(MakeControl(K::Static, IDC_STATIC, label, x, y + 2, labelWidth, 10));
        ControlDesc box = MakeControl(K::Edit, editId, "", x + labelWidth, y, 26, 12, edit);
        box.limit = 3;
        d.controls.push_back(box);
        d.controls.push_back(MakeControl(K::Spin, spinId, "", x + labelWidth + 26, y, 10, 12));
    };
    d.controls.push_back(MakeControl(K::GroupBox, IDC_STATIC, "\xB3\xDF\xB4\xE7", 6, 4, 106, 112));  // 尺寸
    d.controls.push_back(
        MakeControl(K::RadioButton, IDC_MS_PRESET_20X20, "20 x 20", 14, 16, 60, 10, stop | kStyleGroup));
    d.controls.push_back(MakeControl(K::RadioButton, IDC_MS_PRESET_25X24, "25 x 24", 14, 29, 60, 10));
    d.controls.push_back(MakeControl(K::RadioButton, IDC_MS_PRESET_20X25, "20 x 25", 14, 42, 60, 10));
    d.controls.push_back(MakeControl(K::RadioButton, IDC_MS_CUSTOM, "\xD7\xD4\xB6\xA8\xD2\xE5:", 14, 55, 60, 10));
    field("\xC3\xBF\xD2\xB3\xD0\xD0\xCA\xFD:", 22, 72, 44, IDC_MS_ROWS, IDC_MS_ROWS_SPIN);             // 每页行数:
    field("\xC3\xBF\xD0\xD0\xBA\xBA\xD7\xD6\xCA\xFD:", 22, 90, 44, IDC_MS_CHARS, IDC_MS_CHARS_SPIN);  // 每行汉字数:
    d.controls.push_back(
        MakeControl(K::GroupBox, IDC_STATIC, "\xC6\xE4\xCB\xFC\xB2\xCE\xCA\xFD", 118, 4, 126, 112));  // 其它参数
    field("\xCE\xC4\xCA\xD7\xD2\xB3\xBA\xC5:", 126, 16, 72, IDC_MS_FIRST_PAGE, IDC_MS_FIRST_PAGE_SPIN);  // 文首页号:
    // 批改栏列宽汉字数:
    field("\xC5\xFA\xB8\xC4\xC0\xB8\xC1\xD0\xBF\xED\xBA\xBA\xD7\xD6\xCA\xFD:", 126, 32, 72, IDC_MS_CORRECTION,
          IDC_MS_CORRECTION_SPIN);
    d.controls.push_back(
        MakeControl(K::CheckBox, IDC_MS_LEFT_RIGHT, "\xD2\xAA\xD7\xF3\xD3\xD2\xB1\xDF", 126, 50, 54, 10, stop));  // 要左右边
    d.controls.push_back(
        MakeControl(K::CheckBox, IDC_MS_TOP_BOTTOM, "\xD2\xAA\xC9\xCF\xCF\xC2\xB1\xDF", 184, 50, 54, 10, stop));  // 要上下边
    d.controls.push_back(MakeControl(K::CheckBox, IDC_MS_BLANK, "\xC9\xFA\xB3\xC9\xBF\xD5\xB8\xE5\xD6\xBD", 126, 64,
                                     56, 10, stop));  // 生成空稿纸
    d.controls.push_back(MakeControl(K::CheckBox, IDC_MS_TOTAL, "\xB4\xF2\xD3\xA1\xD7\xDC\xD2\xB3\xCA\xFD", 184, 64,
                                     56, 10, stop));  // 打印总页数
    // 表格线颜色:
    d.controls.push_back(
        MakeControl(K::Static, IDC_STATIC, "\xB1\xED\xB8\xF1\xCF\xDF\xD1\xD5\xC9\xAB:", 126, 84, 50, 10));
    d.controls.push_back(MakeControl(K::OwnerButton, IDC_MS_COLOR, "", 178, 81, 40, 14, stop));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, kOk, 60, 122, 56, 14, stop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, kCancel, 134, 122, 56, 14, stop));
    return d;
}

CManuscriptDlg::CManuscriptDlg(MessageTarget* parent) : Dialog(ManuscriptLayout(), parent), m_colorPopup(this) {
    m_colorButton.m_ownerFace = 1;
    for (const Preset& preset : kPresets) {
        OnCommand(preset.id, Notify::Clicked, [this, id = preset.id] { ChoosePreset(id); });
    }
    OnCommand(IDC_MS_CUSTOM, Notify::Clicked, [this] { ChoosePreset(IDC_MS_CUSTOM); });
    OnCommand(IDC_MS_ROWS_SPIN, Notify::DeltaPos, [this] { Step(IDC_MS_ROWS, 1); });
    OnCommand(IDC_MS_CHARS_SPIN, Notify::DeltaPos, [this] { Step(IDC_MS_CHARS, 1); });
    // Stepping the number does not move the focus out of the edit, so the total-pages box is
    // updated here as well as on KillFocus.
    OnCommand(IDC_MS_FIRST_PAGE_SPIN, Notify::DeltaPos, [this] {
        Step(IDC_MS_FIRST_PAGE, 1);
        UpdateEnabled();
    });
    OnCommand(IDC_MS_CORRECTION_SPIN, Notify::DeltaPos, [this] { Step(IDC_MS_CORRECTION, 0); });
    OnCommand(IDC_MS_FIRST_PAGE, Notify::KillFocus, [this] { UpdateEnabled(); });
    OnCommand(IDC_MS_COLOR, Notify::Clicked, [this] { DropColorPopup(); });
    // The popup reports a colour value, but the grid needs its position in theNamedColors. A
    // colour that is not in the table leaves the current choice as it was.
    OnMessage(ColorChangedMessage(), [this](const Message& m) {
        const auto named = std::find_if(theNamedColors.begin(), theNamedColors.end(), [&m](const NamedColor& c) {
            return c.color == static_cast<ColorRef>(m.wParam);
        });
        if (named != theNamedColors.end()) {
            m_nGridColor = static_cast<int>(named - theNamedColors.begin());
            InvalidateItem(IDC_MS_COLOR);
        }
        return 1;
    });
    OnMessage(DrawButtonMessage(), [this](const Message& m) -> std::intptr_t {
        const auto* face = reinterpret_cast<const FlatButtonFace*>(m.wParam);
        if (face == nullptr || face->ctlId != IDC_MS_COLOR || face->dc == nullptr || face->rect == nullptr) {
            return 0;
        }
        // The clamp keeps the table lookup in range whatever m_nGridColor was set to; -1 is
        // painted as entry 0 and 40 as entry 31.
        const std::size_t index = static_cast<std::size_t>(std::clamp(m_nGridColor, 0, 31));
        face->dc->FillRect(*face->rect, Brush::MakeSolid(theNamedColors[index].color));
        DrawEdgePair(*face->dc, *face->rect, kFaceFrame, kFaceFrame);
        return 1;
    });
}

CManuscriptDlg::~CManuscriptDlg() = default;

bool CManuscriptDlg::OnInitDialog() {
    // The edits must be attached before SetInt and GetInt are used on them further down.
    for (std::size_t i = 0; i < kEditIds.size(); ++i) {
        SubclassDlgItem(kEditIds[i], m_edits[i]);
    }
    SubclassDlgItem(IDC_MS_COLOR, m_colorButton);
    Dialog::OnInitDialog();
    m_colorPopup.m_pOwner = this;
    // The preset is found from the numbers, not stored: 25 rows of 24 characters check that
    // preset, while 20 rows of 24 match none and check the custom radio.
    int chosen = IDC_MS_CUSTOM;
    for (const Preset& preset : kPresets) {
        if (preset.rows == m_nRows && preset.chars == m_nChars) {
            chosen = preset.id;
        }
    }
    // The range form clears the other radios, so the ids from the first preset to the custom one
    // must hold these four radios and no other button.
    CheckRadioButton(IDC_MS_PRESET_20X20, IDC_MS_CUSTOM, chosen);
    m_edits[0].SetInt(m_nRows);
    m_edits[1].SetInt(m_nChars);
    m_edits[2].SetInt(m_nFirstPage);
    m_edits[3].SetInt(m_nCorrection);
    CheckDlgButton(IDC_MS_LEFT_RIGHT, m_bLeftRight);
    CheckDlgButton(IDC_MS_TOP_BOTTOM, m_bTopBottom);
    CheckDlgButton(IDC_MS_BLANK, m_bBlank);
    CheckDlgButton(IDC_MS_TOTAL, m_bTotal);
    // Comes after the radios and edits are filled, because it reads both the custom radio and the
    // first page number.
    UpdateEnabled();
    return true;
}

// Rows and characters can be edited for a custom size only, and the total-pages box is available
// only when numbering starts at page 1.
void CManuscriptDlg::UpdateEnabled() {
    const bool custom = IsDlgButtonChecked(IDC_MS_CUSTOM) != 0;
    for (const int id : {IDC_MS_ROWS, IDC_MS_ROWS_SPIN, IDC_MS_CHARS, IDC_MS_CHARS_SPIN}) {
        EnableItem(id, custom);
    }
    EnableItem(IDC_MS_TOTAL, m_edits[2].GetInt() == 1);
}

// A preset writes its numbers into the edits, where they stay as the starting point if the user
// then picks custom. The custom id matches no preset, so the numbers are left alone.
void CManuscriptDlg::ChoosePreset(int id) {
    for (const Preset& preset : kPresets) {
        if (preset.id == id) {
            m_edits[0].SetInt(preset.rows);
            m_edits[1].SetInt(preset.chars);
        }
    }
    UpdateEnabled();
    if (id == IDC_MS_CUSTOM) {
        // The rows edit was disabled under a preset, so the focus can go there only after
        // UpdateEnabled.
        GotoDlgCtrl(IDC_MS_ROWS);
    }
}

// Steps the number in the edit by the amount of the current spin message. The edit id must be in
// kEditIds, since an unknown id would give index 4, one past the table.
void CManuscriptDlg::Step(int edit, int lowest) {
    // The number is kept in the edit, so the spin's own change of position is refused.
    RejectSpinDelta();
    const auto index = static_cast<std::size_t>(std::find(kEditIds.begin(), kEditIds.end(), edit) - kEditIds.begin());
    CValueEdit& field = m_edits[index];
    const int value = field.GetInt() + SpinStep(*this);
    // A step below the lowest value is dropped: with 1 row, a step of -1 gives 0 and the edit
    // keeps 1. The correction column may go down to 0.
    if (value >= lowest) {
        field.SetInt(value);
    }
}

void CManuscriptDlg::DropColorPopup() {
    // Marks the current colour before the popup opens. The choice comes back later through
    // ColorChangedMessage, not from this call.
    m_colorPopup.MarkCurrent(theNamedColors[static_cast<std::size_t>(std::clamp(m_nGridColor, 0, 31))].color);
    m_colorPopup.SetRequest(1);
    if (m_colorPopup.OpenUnder(*this, IDC_MS_COLOR)) {
        // Only the named colours have a grid colour code.
        m_colorPopup.EnableItem(IDC_COLOR_POPUP_OTHER, false);
    }
}

void CManuscriptDlg::OnOK() {
    const int chosen = GetCheckedRadioButton(IDC_MS_PRESET_20X20, IDC_MS_CUSTOM);
    m_nRows = m_edits[0].GetInt();
    m_nChars = m_edits[1].GetInt();
    // A checked preset overrides whatever the edits hold; with the custom radio checked no id
    // matches and the typed numbers stand.
    for (const Preset& preset : kPresets) {
        if (preset.id == chosen) {
            m_nRows = preset.rows;
            m_nChars = preset.chars;
        }
    }
    m_nFirstPage = m_edits[2].GetInt();
    m_bLeftRight = IsDlgButtonChecked(IDC_MS_LEFT_RIGHT);
    m_bTopBottom = IsDlgButtonChecked(IDC_MS_TOP_BOTTOM);
    m_nCorrection = m_edits[3].GetInt();
    m_bBlank = IsDlgButtonChecked(IDC_MS_BLANK);
    m_bTotal = IsDlgButtonChecked(IDC_MS_TOTAL);
    EndDialog(IDOK);
}

// Colour and correction width are brought into range here, so a typed correction of 120 becomes
// 99. Rows and characters are only narrowed to 16 bits.
void CManuscriptDlg::FillGrid(GridSpec& grid) const {
    grid.m_rows = static_cast<std::uint16_t>(m_nRows);
    grid.m_cols = static_cast<std::uint16_t>(m_nChars);
    grid.m_ruleColour = static_cast<std::int8_t>(std::clamp(m_nGridColor, 0, 31));
    grid.m_firstPage = m_nFirstPage;
    grid.m_sideMargins = m_bLeftRight != 0;
    grid.m_topBottomMargins = m_bTopBottom != 0;
    grid.m_commentWidth = static_cast<std::uint16_t>(std::clamp(m_nCorrection, 0, 99));
    grid.m_blankPaper = m_bBlank != 0;
    grid.m_totalPages = m_bTotal != 0;
}

// Measures the first page of the document and widens its margins so that the content sits in the
// middle.
void CManuscriptDlg::CenterOnPage(CZOLTDoc& output) {
    // The page list and line heights are read below, so the document is paginated first.
    output.Paginate(0);
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!output.Pages().empty()) {
        const int last = output.GetPageLastLine(0);
        // The end is checked against the layout size too, so a last line beyond the layout is not
        // read.
        for (int line = output.Pages().front().firstLine; line <= last && line < output.Layout().Size();
             ++line) {
            if (output.Layout().Height(line) == 0) {
                continue;
            }
            // The widest line sets the width, while the heights and spacings add up in height.
            // Lines of zero height count for neither.
            width = std::max(width, output.Layout().LineValue(line));
            AddLineAdvance(height, output.Layout().Height(line), output.Layout().Spacing(line));
        }
    }
    const int contentWidth = Inch600ToTenthMM(width);
    // Layout sizes are in 1/600 inch and page settings in tenths of a millimetre, so 600 becomes
    // 254. The extra 20 adds 2 mm to the height.
    const int contentHeight = Inch600ToTenthMM(height) + 20;
    const Size printable = output.GetPrintableSize();
    // Half the free space goes to each side: 2100 printable and 1700 of content give 200. Content
    // larger than the page gives 0, so margins are never reduced.
    const int dx = std::max(0, (printable.cx - contentWidth) / 2);
    const int dy = std::max(0, (printable.cy - contentHeight) / 2);
    PageSettings page = output.GetPageSettings();
    page.margins[0] += dx;
    page.margins[2] += dx;
    page.margins[1] += dy;
    page.margins[3] += dy;
    // Header and footer move in by the same amount as the margins, which keeps their distance from
    // the content.
    page.headerDistance += dy;
    page.footerDistance += dy;
    page.pageNumberPos = PAGENUM_NONE;
    output.SetPageSettings(page);
    // The page views are laid out again once the new settings are in place.
    output.RelayoutPageViews(1);
}
