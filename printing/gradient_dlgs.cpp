/*
 * Builds the parameter texts for colour gradients and gradient borders from dialog input and
 * previews them. The two custom dialogs share a base that owns eight colour slots; a click on a
 * slot changes its colour and calls the derived Refresh, which updates the preview. The two border
 * dialogs share their width and flag controls through BorderOptions. On OK, BuildText turns the
 * current controls into m_text, and the dialog ends with IDOK only if that worked, so the text is
 * meant to be read after IDOK.
 */
#include "printing/gradient_dlgs.h"

#include <algorithm>
#include <span>

#include "controls/button_grid_dlg.h"
#include "controls/control_messages.h"
#include "controls/value_edit.h"
#include "platform/api/dialog_color.h"
#include "platform/api/spin_step.h"
#include "platform/api/system_colors.h"
#include "printing/code_text_table.h"
#include "printing/print_code_sample.h"
#include "textlib/units.h"

namespace {

constexpr char kSong[] = "\xCB\xCE\xCC\xE5";                     // 宋体
constexpr char kOk[] = "\xC8\xB7\xB6\xA8(&O)";                    // 确定(&O)
constexpr char kCancel[] = "\xC8\xA1\xCF\xFB(&C)";                // 取消(&C)
constexpr char kCustom[] = "\xD7\xD4\xB6\xA8\xD2\xE5...";         // 自定义...
constexpr char kPreview[] = "\xD4\xA4\xC0\xC0";                   // 预览

// Indexed by the use of the fill dialog, so the order must follow GradientUse.
constexpr const char* kFillTitles[] = {
    "\xD7\xD6\xC7\xB0\xBE\xB0\xBD\xA5\xB1\xE4\xD7\xD4\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",  // 字前景渐变自定义对话框
    "\xD7\xD6\xB1\xB3\xBE\xB0\xBD\xA5\xB1\xE4\xD7\xD4\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",  // 字背景渐变自定义对话框
    "\xBD\xA5\xB1\xE4\xCC\xEE\xB3\xE4\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2",                  // 渐变填充设置对话框
};

// The value goes into the parameter text and to the swatch. A negative value runs the same line
// backwards: 1 is top to bottom, -1 bottom to top.
struct Direction {
    const char* name;
    int value;
};
// The gradient directions in list order.
constexpr Direction kDirections[] = {
    {"\xC9\xCF\xB5\xBD\xCF\xC2", 1},                  // 上到下
    {"\xD7\xF3\xB5\xBD\xD3\xD2", 2},                  // 左到右
    {"\xD7\xF3\xC9\xCF\xB5\xBD\xD3\xD2\xCF\xC2", 3},  // 左上到右下
    {"\xD3\xD2\xC9\xCF\xB5\xBD\xD7\xF3\xCF\xC2", 4},  // 右上到左下
    {"\xCF\xC2\xB5\xBD\xC9\xCF", -1},                 // 下到上
    {"\xD3\xD2\xB5\xBD\xD7\xF3", -2},                 // 右到左
    {"\xD3\xD2\xCF\xC2\xB5\xBD\xD7\xF3\xC9\xCF", -3}, // 右下到左上
    {"\xD7\xF3\xCF\xC2\xB5\xBD\xD3\xD2\xC9\xCF", -4}, // 左下到右上
};
// An index into kDirections, not a direction value: the entry at position 1 carries the value 2.
constexpr int kLeftToRight = 1;  // the list position of "左到右"

// The size code the character gradients are sampled in ("1号").
constexpr std::array<std::uint8_t, 2> kFillSampleSize{0x92, 0x82};

// The presets take rows 96 to 126 of the code text table; a preset's position is its row minus 96.
constexpr int kBackgroundPresetRow = 96;
constexpr int kPresetRows = 31;
constexpr int kMinBorderWidth = 1;
constexpr int kMaxBorderWidth = 100;
constexpr char kDefaultBorderWidth[] = "3";

constexpr int kSlotWidth = 30;
constexpr int kSlotHeight = 14;

// The eight slot buttons three to a row, "1:" to "8:" before them, from (x, y).
void AddSlotButtons(DialogDesc& d, int x, int y) {
    // Slot 5 (i = 4) lands in row 1, column 1, so its label starts at x + 52, y + 23 and its
    // button at x + 62, y + 20. The tag caption counts rows and columns from 1, here (2, 2).
    for (int i = 0; i < kGradientSlots; ++i) {
        const int row = i / 3;
        const int column = i % 3;
        const int left = x + column * (kSlotWidth + 22);
        const int top = y + row * (kSlotHeight + 6);
        d.controls.push_back(MakeControl(ControlKind::Static, IDC_STATIC, std::to_string(i + 1) + ":", left,
                                         top + 3, 10, 10));
        d.controls.push_back(MakeControl(ControlKind::OwnerButton, IDC_SLOT_FIRST + i,
                                         GridTagCaption(row + 1, column + 1), left + 10,
                                         top, kSlotWidth, kSlotHeight, kStyleTabStop));
    }
}

void AddOkCancel(DialogDesc& d, int x, int y) {
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDOK, kOk, x, y, 50, 14, kStyleTabStop | kStyleDefault));
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, kCancel, x, y + 18, 50, 14, kStyleTabStop));
}

DialogDesc GradientFillLayout(int use) {
    DialogDesc d;
    d.resourceId = IDD_GRADIENT_FILL;
    // The constructor clamps m_use in the same way, so the title and the behaviour agree for a use
    // outside 0 to 2.
    d.caption = kFillTitles[std::clamp(use, 0, 2)];
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {226, 164};
    d.controls.push_back(MakeControl(ControlKind::Static, IDC_STATIC, "\xB7\xBD\xCF\xF2:", 8, 10, 24, 10));  // 方向:
    d.controls.push_back(MakeControl(ControlKind::ComboBox, IDC_GRADIENT_DIRECTION, "", 34, 8, 90, 120,
                                     kStyleTabStop | kStyleDropList | kStyleVScroll));
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, "\xD1\xD5\xC9\xAB", 6, 26, 162, 70));  // 颜色
    AddSlotButtons(d, 12, 38);
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, kPreview, 6, 100, 162, 58));
    // Both previews take the same rectangle. OnInitDialog shows the code sample for the character
    // uses and the swatch for the rectangle fill, and hides the other.
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_CODE_SAMPLE, "", 12, 112, 150, 40, kStyleBorder));
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_GRADIENT_SWATCH, "", 12, 112, 150, 40, kStyleBorder));
    AddOkCancel(d, 172, 8);
    return d;
}

DialogDesc GradientBorderLayout() {
    DialogDesc d;
    d.resourceId = IDD_GRADIENT_BORDER;
    d.caption = "\xBD\xA5\xB1\xE4\xB1\xDF\xBF\xF2\xD7\xD4\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2";  // 渐变边框自定义对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {226, 214};
    BorderOptions::Add(d, 8, 8);
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, "\xD1\xD5\xC9\xAB", 6, 76, 162, 70));  // 颜色
    AddSlotButtons(d, 12, 88);
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, kPreview, 6, 150, 162, 58));
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_COLOR_TABLE, "", 12, 162, 150, 40, kStyleBorder));
    AddOkCancel(d, 172, 8);
    return d;
}

DialogDesc BorderPresetLayout() {
    DialogDesc d;
    d.resourceId = IDD_BORDER_PRESET;
    d.caption = "\xB3\xA3\xD3\xC3\xBD\xA5\xB1\xE4\xB1\xDF\xBF\xF2\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";  // 常用渐变边框设置对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {226, 200};
    BorderOptions::Add(d, 8, 8);
    d.controls.push_back(MakeControl(ControlKind::ListBox, IDC_PRESET_LIST, "", 8, 76, 80, 116,
                                     kStyleTabStop | kStyleBorder | kStyleVScroll));
    d.controls.push_back(MakeControl(ControlKind::GroupBox, IDC_STATIC, kPreview, 94, 76, 74, 116));
    d.controls.push_back(MakeControl(ControlKind::OwnerStatic, IDC_COLOR_TABLE, "", 100, 88, 62, 98, kStyleBorder));
    AddOkCancel(d, 172, 8);
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDC_CUSTOM, kCustom, 172, 44, 50, 14, kStyleTabStop));
    return d;
}

// The filled slots' colours and their count, for the swatches.
int CopyFilled(const GradientSlots& slots, std::array<ColorRef, kGradientSlots>& colors) {
    // Closes the gaps: slots red, empty, blue give red, blue and a count of 2. Entries from the
    // count on keep what they held before, so a reader must stop at the count.
    int count = 0;
    for (const ColorRef c : slots) {
        if (c != kNoColor) {
            colors[static_cast<std::size_t>(count++)] = c;
        }
    }
    return count;
}

}  // namespace

// Adds to the end of the text, and each colour brings its own leading comma, so the caller must
// already have written the field before it. The text has grown even when the count turns out too
// small, which is why the BuildText methods work on a local string.
int AppendSlotColors(const GradientSlots& slots, std::string& text) {
    int count = 0;
    for (const ColorRef c : slots) {
        if (c != kNoColor) {
            text += ",";
            FormatColorTriple(c, text);
            ++count;
        }
    }
    return count;
}

// Each flag is its own decimal digit: vertical reversed with same direction gives 1001, all four
// give 1111.
int BorderFlags(bool sameDirection, bool verticalReversed, bool reversed, bool mirrored) {
    return (verticalReversed ? 1000 : 0) + (mirrored ? 100 : 0) + (reversed ? 10 : 0) + (sameDirection ? 1 : 0);
}

// Position 0 gets "A:" and position 25 "Z:"; from 26 on the letters are used up.
std::string PresetItemText(int position, std::string_view label) {
    if (position >= 0 && position < 26) {
        return std::string(1, static_cast<char>('A' + position)) + ":" + std::string(label);
    }
    return std::string(label);
}

void CGradientSwatchStatic::OnPaint(DeviceContext& dc) {
    const Rect r = GetClientRect();
    // A gradient needs two ends, so with fewer colours the control shows the plain button face.
    if (m_count < 2) {
        dc.FillRect(r, Brush::MakeSolid(GetSysColor(SystemColor::kButtonFace)));
        return;
    }
    m_picture.DrawClipped(dc, r, nullptr, m_direction,
                          std::span<const ColorRef>(m_colors.data(), static_cast<std::size_t>(m_count)), SRCCOPY);
}

void CColorTableStatic::OnPaint(DeviceContext& dc) {
    const Rect r = GetClientRect();
    // Painted before the count is tested: it is the background inside the border and also the
    // whole picture when there are too few colours.
    dc.FillRect(r, Brush::MakeSolid(GetSysColor(SystemColor::kButtonFace)));
    if (m_count < 2) {
        return;
    }
    // The band: the width in 0.01 mm turned into the device's pixels.
    const int himetric = m_width * 100;
    // At 96 dots per inch a width of 3 mm is 300 and gives 300 * 96 / 2540, rounded to 11 pixels.
    // The two axes are converted apart because a device may differ in its horizontal and vertical
    // resolution.
    const Size band{MulDiv(himetric, dc.GetDeviceCaps(DeviceCap::LogPixelsX), 2540),
                    MulDiv(himetric, dc.GetDeviceCaps(DeviceCap::LogPixelsY), 2540)};
    m_picture.DrawInRegion(dc, r, nullptr, band, m_flags, 0,
                           std::span<const ColorRef>(m_colors.data(), static_cast<std::size_t>(m_count)), SRCCOPY);
}

CGradientSlotsDlg::CGradientSlotsDlg(DialogDesc desc, GradientSlots slots, MessageTarget* parent)
    : CButtonGridDlg(std::move(desc), GridButtonPointers(m_buttons), parent), m_slots(slots) {
    for (int i = 0; i < kGradientSlots; ++i) {
        // The index is captured by value, so each handler keeps its own slot after the loop has
        // moved on.
        OnCommand(IDC_SLOT_FIRST + i, Notify::Clicked, [this, i] { OnSlot(i); });
    }
    OnMessage(DrawButtonMessage(), [this](const Message& m) -> std::intptr_t {
        const auto* face = reinterpret_cast<const FlatButtonFace*>(m.wParam);
        // A missing face becomes slot -1 and is turned away by the range test below, before
        // anything else of it is read.
        const int slot = face ? face->ctlId - IDC_SLOT_FIRST : -1;
        if (slot < 0 || slot >= kGradientSlots || face->dc == nullptr || face->rect == nullptr) {
            return 0;
        }
        DeviceContext& dc = *face->dc;
        const Rect& r = *face->rect;
        const ColorRef colour = m_slots[static_cast<std::size_t>(slot)];
        // The pen and brush selected before are kept and put back after drawing, since the device
        // context belongs to the sender of the message.
        const Pen pen = dc.SelectPen(Pen{PenStyle::Solid, 0, MakeRgb(0, 0, 0)});
        // The null brush leaves the inside of an empty slot unpainted, so the square looks hollow.
        const Brush brush = dc.SelectBrush(colour == kNoColor ? Brush::MakeNull() : Brush::MakeSolid(colour));
        dc.Rectangle(r);
        if (colour == kNoColor) {
            dc.MoveTo(r.left, r.top);
            // The right and bottom edges lie just outside the rectangle, so the diagonals use the
            // last pixel inside it.
            dc.LineTo(r.right - 1, r.bottom - 1);
            dc.MoveTo(r.right - 1, r.top);
            dc.LineTo(r.left, r.bottom - 1);
        }
        dc.SelectBrush(brush);
        dc.SelectPen(pen);
        return 1;
    });
}

bool CGradientSlotsDlg::OnInitDialog() {
    for (int i = 0; i < kGradientSlots; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        // Each button is marked as drawn by its owner before it is attached, and its tag position
        // is looked up once it is attached to its control.
        button.m_ownerFace = 1;
        SubclassDlgItem(IDC_SLOT_FIRST + i, button);
        button.FindTagPosition();
    }
    // Names Dialog directly, so an OnInitDialog of CButtonGridDlg would not run here; the loop
    // above does the button setup.
    return Dialog::OnInitDialog();
}

void CGradientSlotsDlg::OnSlot(int slot) {
    const std::optional<ColorRef> picked = ShowColorDialog({MakeRgb(0, 0, 0), CC_ANYCOLOR});
    ColorRef& colour = m_slots[static_cast<std::size_t>(slot)];
    if (picked) {
        colour = *picked;
    } else if (slot >= 2) {
        colour = kNoColor;
    }
    InvalidateItem(IDC_SLOT_FIRST + slot);
    // Runs after a cancel too, because a cancel may have emptied the slot.
    Refresh();
}

CGradientFillDlg::CGradientFillDlg(int use, MessageTarget* parent)
    : CGradientSlotsDlg(GradientFillLayout(use),
                        {MakeRgb(255, 255, 255), MakeRgb(0, 0, 0), kNoColor, kNoColor, kNoColor, kNoColor, kNoColor,
                         kNoColor},
                        parent),
      m_use(std::clamp(use, 0, 2)) {
    OnCommand(IDC_GRADIENT_DIRECTION, Notify::SelChange, [this] { Refresh(); });
}

// The list must be filled and a direction selected before the closing Refresh, which reads the
// selection to make the first preview.
bool CGradientFillDlg::OnInitDialog() {
    const bool result = CGradientSlotsDlg::OnInitDialog();
    SubclassDlgItem(IDC_GRADIENT_SWATCH, m_swatch);
    AttachPrintCodeSample(*this, m_sample);
    for (const Direction& direction : kDirections) {
        const int index = AddString(IDC_GRADIENT_DIRECTION, direction.name);
        // The direction travels as item data under the index AddString returned, so the readers do
        // not depend on the list position.
        SetItemData(IDC_GRADIENT_DIRECTION, index, direction.value);
    }
    SetCurSel(IDC_GRADIENT_DIRECTION, kLeftToRight);
    ShowItem(IDC_CODE_SAMPLE, m_use != kGradientRectFill);
    ShowItem(IDC_GRADIENT_SWATCH, m_use == kGradientRectFill);
    Refresh();
    return result;
}

void CGradientFillDlg::OnOK() {
    // When no text can be built the dialog closes as cancelled, so the caller does not take a
    // stale text for a result.
    EndDialog(BuildText() ? IDOK : IDCANCEL);
}

// With the opening colours and direction the foreground use gives
// "^#fcc(2,(255,255,255),(0,0,0))". The rectangle fill gives the same without the command and the
// brackets around it: "2,(255,255,255),(0,0,0)". m_text is replaced only on success.
bool CGradientFillDlg::BuildText() {
    const int selected = GetCurSel(IDC_GRADIENT_DIRECTION);
    if (selected < 0) {
        return false;
    }
    std::string text = m_use == kGradientForeground ? "^#fcc(" : m_use == kGradientBackground ? "^#bcc(" : "";
    text += std::to_string(GetItemData(IDC_GRADIENT_DIRECTION, selected));
    if (AppendSlotColors(m_slots, text) < 2) {
        return false;
    }
    if (m_use != kGradientRectFill) {
        text += ")";
    }
    m_text = std::move(text);
    return true;
}

void CGradientFillDlg::Refresh() {
    if (m_use == kGradientRectFill) {
        const int selected = GetCurSel(IDC_GRADIENT_DIRECTION);
        // Without a selection the swatch gets direction 0, which is none of the list's values.
        m_swatch.m_direction = selected < 0 ? 0 : static_cast<int>(GetItemData(IDC_GRADIENT_DIRECTION, selected));
        m_swatch.m_count = CopyFilled(m_slots, m_swatch.m_colors);
        InvalidateItem(IDC_GRADIENT_SWATCH);
        return;
    }
    // BuildText runs first and renews m_text, which is then set between the size code and the
    // sample characters. So for the character uses m_text follows each change, not just OK. A
    // failed build clears the sample line.
    SetSampleLine(m_sample, BuildText() ? CodeInTextOrder(kFillSampleSize) + m_text + std::string(kPrintCodeSampleText)
                                        : std::string());
}

void BorderOptions::Add(DialogDesc& d, int x, int y) {
    using K = ControlKind;
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xB1\xDF\xBF\xF2\xBF\xED\xB6\xC8(\xBA\xC1\xC3\xD7):",  // 边框宽度(毫米):
                                     x, y + 2, 64, 10));
    ControlDesc edit = MakeControl(K::Edit, IDC_BORDER_WIDTH, "", x + 66, y, 30, 12,
                                   kStyleTabStop | kStyleBorder | kStyleAutoHScroll);
    // Three characters are enough for the largest width, 100. Larger numbers such as 999 can still
    // be typed, so Width clamps as well.
    edit.limit = 3;
    d.controls.push_back(edit);
    d.controls.push_back(MakeControl(K::Spin, IDC_BORDER_WIDTH_SPIN, "", x + 96, y, 10, 12));
    const std::pair<int, const char*> checks[] = {
        {IDC_BORDER_SAME_DIRECTION, "\xB6\xD4\xB1\xDF\xB5\xC4\xBD\xA5\xB1\xE4\xB7\xBD\xCF\xF2\xCA\xC7\xB7\xF1\xD2\xBB\xD6\xC2"},  // 对边的渐变方向是否一致
        {IDC_BORDER_VERTICAL_REVERSED, "\xCA\xFA\xB1\xDF\xBD\xA5\xB1\xE4\xB7\xBD\xCF\xF2\xC4\xE6\xCF\xF2"},  // 竖边渐变方向逆向
        {IDC_BORDER_REVERSED, "\xB7\xB4\xD7\xAA"},  // 反转
        {IDC_BORDER_MIRRORED, "\xBE\xB5\xCF\xF1"},  // 镜像
    };
    // The four boxes stand 12 units apart and end at y + 64. Both layouts pass y = 8 and put their
    // next control at 76, so another box needs that control moved down.
    int top = y + 18;
    for (const auto& [id, caption] : checks) {
        d.controls.push_back(MakeControl(K::CheckBox, id, caption, x, top, 150, 10, kStyleTabStop));
        top += 12;
    }
}

int BorderOptions::Width(const Dialog& dialog) {
    // An empty edit reads as 0 and counts as 1; "250" counts as 100. The typed text itself stays
    // as it is.
    return std::clamp(AtoI(dialog.GetDlgItemText(IDC_BORDER_WIDTH)), kMinBorderWidth, kMaxBorderWidth);
}

int BorderOptions::Flags(const Dialog& dialog) {
    return BorderFlags(dialog.IsDlgButtonChecked(IDC_BORDER_SAME_DIRECTION) != 0,
                       dialog.IsDlgButtonChecked(IDC_BORDER_VERTICAL_REVERSED) != 0,
                       dialog.IsDlgButtonChecked(IDC_BORDER_REVERSED) != 0,
                       dialog.IsDlgButtonChecked(IDC_BORDER_MIRRORED) != 0);
}

void BorderOptions::Step(Dialog& dialog) {
    // The spin's own change is refused because the edit holds the value: the step is added to the
    // number read from there. The clamp comes after the step, so 100 stays 100 on the up arrow,
    // and a typed 250 becomes 100 on either arrow.
    dialog.RejectSpinDelta();
    const int width = AtoI(dialog.GetDlgItemText(IDC_BORDER_WIDTH)) + SpinStep(dialog);
    dialog.SetDlgItemInt(IDC_BORDER_WIDTH, std::clamp(width, kMinBorderWidth, kMaxBorderWidth));
}

CGradientBorderDlg::CGradientBorderDlg(MessageTarget* parent)
    : CGradientSlotsDlg(GradientBorderLayout(),
                        {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255), MakeRgb(0, 0, 0), kNoColor, kNoColor, kNoColor,
                         kNoColor, kNoColor},
                        parent) {
    OnCommand(IDC_BORDER_WIDTH_SPIN, Notify::DeltaPos, [this] { BorderOptions::Step(*this); });
    // Step does not call Refresh itself; the preview follows the width through this notification.
    OnCommand(IDC_BORDER_WIDTH, Notify::Changed, [this] { Refresh(); });
    for (const int id : {IDC_BORDER_SAME_DIRECTION, IDC_BORDER_VERTICAL_REVERSED, IDC_BORDER_REVERSED,
                         IDC_BORDER_MIRRORED}) {
        OnCommand(id, Notify::Clicked, [this] { Refresh(); });
    }
}

bool CGradientBorderDlg::OnInitDialog() {
    const bool result = CGradientSlotsDlg::OnInitDialog();
    SubclassDlgItem(IDC_COLOR_TABLE, m_table);
    CheckDlgButton(IDC_BORDER_SAME_DIRECTION, 0);
    SetDlgItemText(IDC_BORDER_WIDTH, kDefaultBorderWidth);
    // Set once the controls have their starting values; until then Refresh does nothing, so a
    // change notification from the lines above cannot draw a half-prepared preview.
    m_opened = true;
    Refresh();
    return result;
}

void CGradientBorderDlg::OnOK() {
    EndDialog(BuildText() ? IDOK : IDCANCEL);
}

// With the opening values the text is "0,3,(0,0,0),(255,255,255),(0,0,0)".
bool CGradientBorderDlg::BuildText() {
    std::string text = std::to_string(BorderOptions::Flags(*this)) + "," + std::to_string(BorderOptions::Width(*this));
    if (AppendSlotColors(m_slots, text) < 2) {
        return false;
    }
    m_text = std::move(text);
    return true;
}

void CGradientBorderDlg::Refresh() {
    if (!m_opened) {
        return;
    }
    // Takes the values straight from the slots and controls; m_text is not built until OK.
    m_table.m_count = CopyFilled(m_slots, m_table.m_colors);
    m_table.m_width = BorderOptions::Width(*this);
    m_table.m_flags = BorderOptions::Flags(*this);
    InvalidateItem(IDC_COLOR_TABLE);
}

CBorderPresetDlg::CBorderPresetDlg(MessageTarget* parent) : Dialog(BorderPresetLayout(), parent) {
    OnCommand(IDC_BORDER_WIDTH_SPIN, Notify::DeltaPos, [this] { BorderOptions::Step(*this); });
    OnCommand(IDC_BORDER_WIDTH, Notify::Changed, [this] { Refresh(); });
    OnCommand(IDC_PRESET_LIST, Notify::SelChange, [this] { Refresh(); });
    for (const int id : {IDC_BORDER_SAME_DIRECTION, IDC_BORDER_VERTICAL_REVERSED, IDC_BORDER_REVERSED,
                         IDC_BORDER_MIRRORED}) {
        OnCommand(id, Notify::Clicked, [this] { Refresh(); });
    }
    // The custom dialog runs on top of this one. Its OK hands over its text and closes both; its
    // cancel leaves this dialog open.
    OnCommand(IDC_CUSTOM, Notify::Clicked, [this] {
        CGradientBorderDlg custom(this);
        if (custom.DoModal() == IDOK) {
            m_text = custom.GetText();
            // Ends the dialog directly: going through OnOK would rebuild m_text from the preset
            // list and lose the custom text. The caller then gets colour triples where a preset
            // would give one number.
            EndDialog(IDOK);
        }
    });
}

bool CBorderPresetDlg::OnInitDialog() {
    SubclassDlgItem(IDC_COLOR_TABLE, m_table);
    for (int position = 0; position < kPresetRows; ++position) {
        const std::string_view label = CodeTextLabel(kBackgroundPresetRow + position);
        // Rows without a label are left out, so a list index can be smaller than the preset's
        // position. The position is therefore kept as item data, and the letter is taken from it
        // too.
        if (!label.empty()) {
            const int index = AddString(IDC_PRESET_LIST, PresetItemText(position, label));
            SetItemData(IDC_PRESET_LIST, index, position);
        }
    }
    SetCurSel(IDC_PRESET_LIST, 0);
    SetDlgItemText(IDC_BORDER_WIDTH, kDefaultBorderWidth);
    m_opened = true;
    Refresh();
    Dialog::OnInitDialog();
    // The focus is set by hand, and returning false keeps the dialog from moving it to its default
    // control.
    GotoDlgCtrl(IDC_PRESET_LIST);
    return false;
}

void CBorderPresetDlg::OnOK() {
    EndDialog(BuildText() ? IDOK : IDCANCEL);
}

bool CBorderPresetDlg::BuildText() {
    const int selected = GetCurSel(IDC_PRESET_LIST);
    if (selected < 0) {
        return false;
    }
    // Preset position 5 with the opening width and no box checked gives "0,3,5".
    m_text = std::to_string(BorderOptions::Flags(*this)) + "," + std::to_string(BorderOptions::Width(*this)) + "," +
             std::to_string(GetItemData(IDC_PRESET_LIST, selected));
    return true;
}

void CBorderPresetDlg::Refresh() {
    const int selected = GetCurSel(IDC_PRESET_LIST);
    if (!m_opened || selected < 0) {
        return;
    }
    // The preset's text "BCC(d,(r,g,b),...)": past "BCC(", a "-", the one-digit direction and its comma.
    std::string_view text = CodeTextCommand(kBackgroundPresetRow + static_cast<int>(GetItemData(IDC_PRESET_LIST, selected)));
    if (text.size() < 4) {
        return;
    }
    // "BCC(-1,(255,0,0),(0,0,255))" becomes "-1,(255,0,0),...", then "1,(255,0,0),..." without the
    // sign, and "(255,0,0),..." once the digit and its comma are gone. The direction is dropped
    // because the preview takes its course from the check boxes.
    text.remove_prefix(4);
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    // The limit matters for a short text: removing more characters than a string_view holds is
    // undefined.
    text.remove_prefix(std::min<std::size_t>(2, text.size()));
    std::array<ColorRef, kGradientSlots> colors{};
    int count = 0;
    std::optional<std::string_view> rest = text;
    while (count < kGradientSlots) {
        ColorRef colour = 0;
        // Each call reads one colour and returns the text still to be read, or nothing when no
        // further colour can be read. Reading also stops after eight colours, the size of the
        // array.
        rest = ParseColorTriple(rest, colour);
        if (!rest) {
            break;
        }
        colors[static_cast<std::size_t>(count++)] = colour;
    }
    // The table is changed only after the colours are read, so a preset with fewer than two leaves
    // the previous preview standing.
    if (count < 2) {
        return;
    }
    m_table.m_colors = colors;
    m_table.m_count = count;
    m_table.m_width = BorderOptions::Width(*this);
    m_table.m_flags = BorderOptions::Flags(*this);
    InvalidateItem(IDC_COLOR_TABLE);
}
