/*
 * Builds the page setup dialog and carries values between its controls, a working copy of the page
 * settings and the document. A control's handler changes m_model first; most then call
 * UpdateControls or UpdatePreview to show the result, so the model and not the window holds the
 * truth. Typed lengths reach the model only through Validate, which runs when a field loses the
 * focus, before a tab switch and on OK. The shared ValidationSwitch turns that check off while a
 * message box is up or the dialog is cancelled. The document stays untouched until OnOK writes the
 * copy back.
 */
#include "printing/page_setup_dlg.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "platform/api/spin_step.h"
#include "platform/api/system_colors.h"
#include "printing/picture_dlg.h"
#include "textlib/units.h"

namespace {

// The Chinese texts are spelled as GB2312 byte escapes, so their bytes do not depend on the
// encoding of this source file.
constexpr const char* kSong = "\xCB\xCE\xCC\xE5";        // 宋体
constexpr const char* kOk = "\xC8\xB7\xB6\xA8(&O)";      // 确定(&O)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";  // 取消(&C)
constexpr const char* kLeftLabel = "\xD7\xF3(&L):";      // 左(&L):
constexpr const char* kRightLabel = "\xD3\xD2(&R):";     // 右(&R):
constexpr const char* kInnerLabel = "\xC4\xDA(&L):";     // 内(&L):
constexpr const char* kOuterLabel = "\xCD\xE2(&R):";     // 外(&R):
constexpr const char* kNone = "\xCE\xDE";                // 无
constexpr const char* kNoHeaderRule = "\xCE\xDE\xD2\xB3\xC3\xBC\xCF\xDF";  // 无页眉线
constexpr const char* kNoFooterRule = "\xCE\xDE\xD2\xB3\xBD\xC5\xCF\xDF";  // 无页脚线
constexpr const char* kBadPaper = "\xCE\xDE\xD0\xA7\xB5\xC4\xD6\xBD\xD5\xC5\xB3\xDF\xB4\xE7.";  // 无效的纸张尺寸.

// The position in this array is the tab number: SetTabPage, ShowTab and theLastPageSetupTab count
// the tabs the same way, so reordering the texts means reordering those too.
constexpr std::array<const char*, 4> kTabTexts = {
    "\xD6\xBD\xD5\xC5",          // 纸张
    "\xD2\xB3\xB1\xDF\xBE\xE0",  // 页边距
    "\xD2\xB3\xC3\xBC\xD2\xB3\xBD\xC5",  // 页眉页脚
    "\xB0\xE6\xC3\xE6",          // 版面
};

// The labels, group frames and headings of the tabs have ids of their own so that the tabs can hide them.
enum : int {
    IDC_PS_PAPER_LABEL = 1114,
    IDC_PS_WIDTH_LABEL = 1115,
    IDC_PS_HEIGHT_LABEL = 1118,
    IDC_PS_TOP_LABEL = 1119,
    IDC_PS_BOTTOM_LABEL = 1120,
    IDC_PS_GUTTER_LABEL = 1137,
    IDC_PS_HEADER_HEIGHT_LABEL = 1138,
    IDC_PS_HEADER_DISTANCE_LABEL = 1139,
    IDC_PS_FOOTER_HEIGHT_LABEL = 1142,
    IDC_PS_FOOTER_DISTANCE_LABEL = 1143,
    IDC_PS_GAP_LABEL = 1144,
    IDC_PS_PAGE_NUMBER_LABEL = 1145,
    // From here the ids count up by one, from 1300 to 1308 for the fold group; inserting a name
    // shifts the ones after it.
    IDC_PS_BACK_GROUP = 1300,
    IDC_PS_ORIENTATION_GROUP,
    IDC_PS_GUTTER_GROUP,
    IDC_PS_STYLE_HEADING,
    IDC_PS_WIDTH_HEADING,
    IDC_PS_COLOR_HEADING,
    IDC_PS_HEADER_RULE_LABEL,
    IDC_PS_FOOTER_RULE_LABEL,
    IDC_PS_FOLD_GROUP,
};

// The length fields: edit, spin and what they edit.
struct LengthField {
    int edit;
    int spin;
    PageField field;
};
// The row number is also the index into m_edits: OnInitDialog attaches edit i to row i, and
// UpdateControls and Validate rely on that pairing. Rows may be reordered freely, but each edit
// must appear once.
constexpr std::array<LengthField, kPageFieldCount> kLengthFields = {{
    {IDC_PS_TOP, IDC_PS_TOP_SPIN, PageField::TopMargin},
    {IDC_PS_BOTTOM, IDC_PS_BOTTOM_SPIN, PageField::BottomMargin},
    {IDC_PS_LEFT, IDC_PS_LEFT_SPIN, PageField::LeftMargin},
    {IDC_PS_RIGHT, IDC_PS_RIGHT_SPIN, PageField::RightMargin},
    {IDC_PS_GUTTER, IDC_PS_GUTTER_SPIN, PageField::Gutter},
    {IDC_PS_WIDTH, IDC_PS_WIDTH_SPIN, PageField::PaperWidth},
    {IDC_PS_HEIGHT, IDC_PS_HEIGHT_SPIN, PageField::PaperHeight},
    {IDC_PS_HEADER_HEIGHT, IDC_PS_HEADER_HEIGHT_SPIN, PageField::HeaderHeight},
    {IDC_PS_HEADER_DISTANCE, IDC_PS_HEADER_DISTANCE_SPIN, PageField::HeaderDistance},
    {IDC_PS_FOOTER_HEIGHT, IDC_PS_FOOTER_HEIGHT_SPIN, PageField::FooterHeight},
    {IDC_PS_FOOTER_DISTANCE, IDC_PS_FOOTER_DISTANCE_SPIN, PageField::FooterDistance},
    {IDC_PS_GAP, IDC_PS_GAP_SPIN, PageField::MiddleGap},
}};

// Returns a pointer into kLengthFields itself, not to a copy, because Validate subtracts the
// table's start from it to get the index of the edit. Null means that the id is no length field.
const LengthField* FieldOfEdit(int id) {
    for (const LengthField& f : kLengthFields) {
        if (f.edit == id) {
            return &f;
        }
    }
    return nullptr;
}

// The rule buttons and combos by request code (1 header, 2 footer).
int StyleButton(int request) {
    // Anything but the footer code yields the header's control, here and in the two functions
    // below. Callers that get a request from outside must therefore check it first, as
    // OnLineChanged and OnColorChanged do.
    return request == kFooterRuleRequest ? IDC_PS_FOOTER_STYLE : IDC_PS_HEADER_STYLE;
}
int ColorButton(int request) {
    return request == kFooterRuleRequest ? IDC_PS_FOOTER_COLOR : IDC_PS_HEADER_COLOR;
}
int WidthCombo(int request) {
    return request == kFooterRuleRequest ? IDC_PS_FOOTER_WIDTH : IDC_PS_HEADER_WIDTH;
}

// These four lists go to SetTabPage in OnInitDialog as the controls of tabs 0 to 3. The tabs share
// one area of the dialog, so a control added to a tab in PageSetupLayout belongs in its list here
// as well.
const std::vector<int> kPaperTab = {
    IDC_PS_PAPER_LABEL, IDC_PS_PAPER,      IDC_PS_WIDTH_LABEL,   IDC_PS_WIDTH,           IDC_PS_WIDTH_SPIN,
    IDC_PS_HEIGHT_LABEL, IDC_PS_HEIGHT,    IDC_PS_HEIGHT_SPIN,   IDC_PS_BACK_GROUP,      IDC_PS_BACK_COLOR,
    IDC_PS_COLOR,       IDC_PS_BACK_PICTURE, IDC_PS_PICTURE,     IDC_PS_ORIENTATION_GROUP, IDC_PS_PORTRAIT,
    IDC_PS_LANDSCAPE};
const std::vector<int> kMarginTab = {
    IDC_PS_TOP_LABEL,   IDC_PS_TOP,        IDC_PS_TOP_SPIN,      IDC_PS_BOTTOM_LABEL, IDC_PS_BOTTOM,
    IDC_PS_BOTTOM_SPIN, IDC_PS_LEFT_LABEL, IDC_PS_LEFT,          IDC_PS_LEFT_SPIN,    IDC_PS_RIGHT_LABEL,
    IDC_PS_RIGHT,       IDC_PS_RIGHT_SPIN, IDC_PS_GUTTER_LABEL,  IDC_PS_GUTTER,       IDC_PS_GUTTER_SPIN,
    IDC_PS_MIRROR,      IDC_PS_GUTTER_GROUP, IDC_PS_GUTTER_SIDE, IDC_PS_GUTTER_TOP};
const std::vector<int> kHeaderTab = {
    IDC_PS_HEADER_HEIGHT_LABEL, IDC_PS_HEADER_HEIGHT,   IDC_PS_HEADER_HEIGHT_SPIN, IDC_PS_HEADER_DISTANCE_LABEL,
    IDC_PS_HEADER_DISTANCE,     IDC_PS_HEADER_DISTANCE_SPIN, IDC_PS_FOOTER_HEIGHT_LABEL, IDC_PS_FOOTER_HEIGHT,
    IDC_PS_FOOTER_HEIGHT_SPIN,  IDC_PS_FOOTER_DISTANCE_LABEL, IDC_PS_FOOTER_DISTANCE, IDC_PS_FOOTER_DISTANCE_SPIN,
    IDC_PS_STYLE_HEADING,       IDC_PS_WIDTH_HEADING,   IDC_PS_COLOR_HEADING,      IDC_PS_HEADER_RULE_LABEL,
    IDC_PS_HEADER_STYLE,        IDC_PS_HEADER_WIDTH,    IDC_PS_HEADER_COLOR,       IDC_PS_FOOTER_RULE_LABEL,
    IDC_PS_FOOTER_STYLE,        IDC_PS_FOOTER_WIDTH,    IDC_PS_FOOTER_COLOR,       IDC_PS_SEPARATOR};
const std::vector<int> kLayoutTab = {IDC_PS_FOLD_GROUP, IDC_PS_NO_FOLD,  IDC_PS_AUTO_FOLD, IDC_PS_SPAN_FOLD,
                                     IDC_PS_SPLIT_FOLD, IDC_PS_GAP_LABEL, IDC_PS_GAP,      IDC_PS_GAP_SPIN,
                                     IDC_PS_PAGE_NUMBER_LABEL, IDC_PS_PAGE_NUMBER};

}  // namespace

// The static local lives as long as the program, so the tab number outlasts each dialog object.
// The caller gets a reference and can store any value in it, which is why OnInitDialog clamps it.
int& theLastPageSetupTab() {
    static int tab = 0;
    return tab;
}

// Describes the window by appending controls in order, with coordinates in dialog units. The
// controls of the four tabs overlap on purpose, as one tab shows at a time; the preview and the
// two buttons lie outside the tab area and belong to none. In each set of radio buttons the first
// carries kStyleGroup, which by the Windows convention starts a new group.
DialogDesc PageSetupLayout() {
    DialogDesc d;
    d.resourceId = IDD_PAGE_SETUP;
    d.caption = "\xD2\xB3\xC3\xE6\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";  // 页面设置对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {330, 176};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    auto add = [&](ControlDesc control) { d.controls.push_back(std::move(control)); };
    // A label, a length edit and its spin on one row of a tab.
    auto length = [&](int labelId, const char* label, int x, int y, int labelWidth, int editId, int spinId) {
        // The label sits 2 units lower than the edit to line up with its text. With x = 14 and
        // labelWidth = 40 the edit starts at 54 and, being 52 wide, meets the spin at 106.
        add(MakeControl(K::Static, labelId, label, x, y + 2, labelWidth, 10));
        add(MakeControl(K::Edit, editId, "", x + labelWidth, y, 52, 12, edit));
        add(MakeControl(K::Spin, spinId, "", x + labelWidth + 52, y, 10, 12));
    };
    add(MakeControl(K::Tab, IDC_PS_TABS, "", 6, 6, 196, 142, stop));
    // 纸张
    add(MakeControl(K::Static, IDC_PS_PAPER_LABEL, "\xD6\xBD\xD5\xC5(&P):", 14, 28, 40, 10));
    add(MakeControl(K::ComboBox, IDC_PS_PAPER, "", 54, 26, 140, 120, stop | kStyleDropList | kStyleVScroll));
    length(IDC_PS_WIDTH_LABEL, "\xBF\xED\xB6\xC8(&W):", 14, 44, 40, IDC_PS_WIDTH, IDC_PS_WIDTH_SPIN);
    length(IDC_PS_HEIGHT_LABEL, "\xB8\xDF\xB6\xC8(&H):", 14, 60, 40, IDC_PS_HEIGHT, IDC_PS_HEIGHT_SPIN);
    add(MakeControl(K::GroupBox, IDC_PS_BACK_GROUP, "\xD6\xBD\xD5\xC5\xB1\xB3\xBE\xB0(&K)", 12, 78, 116, 62));
    add(MakeControl(K::RadioButton, IDC_PS_BACK_COLOR, "\xD1\xD5\xC9\xAB:", 18, 92, 34, 10, stop | kStyleGroup));
    add(MakeControl(K::RadioButton, IDC_PS_BACK_PICTURE, "\xCD\xBC\xCF\xF1:", 18, 112, 34, 10));
    // The group style here ends the group of the two background radio buttons before it, so that
    // the combo does not count as part of their set.
    add(MakeControl(K::ComboBox, IDC_PS_COLOR, "", 54, 90, 68, 120,
                    stop | kStyleDropList | kStyleOwnerDrawItems | kStyleVScroll | kStyleGroup));
    add(MakeControl(K::PushButton, IDC_PS_PICTURE, "\xC9\xE8\xB6\xA8", 54, 110, 40, 14, stop | kStyleGroup));  // 设定
    add(MakeControl(K::GroupBox, IDC_PS_ORIENTATION_GROUP, "\xD6\xBD\xD5\xC5\xB7\xBD\xCF\xF2", 134, 78, 60, 62));
    add(MakeControl(K::RadioButton, IDC_PS_PORTRAIT, "\xD7\xDD\xCF\xF2", 142, 94, 44, 10, stop | kStyleGroup));
    add(MakeControl(K::RadioButton, IDC_PS_LANDSCAPE, "\xBA\xE1\xCF\xF2", 142, 114, 44, 10));
    // 页边距
    length(IDC_PS_TOP_LABEL, "\xC9\xCF(&T):", 14, 28, 44, IDC_PS_TOP, IDC_PS_TOP_SPIN);
    length(IDC_PS_BOTTOM_LABEL, "\xCF\xC2(&B):", 14, 44, 44, IDC_PS_BOTTOM, IDC_PS_BOTTOM_SPIN);
    length(IDC_PS_LEFT_LABEL, kLeftLabel, 14, 60, 44, IDC_PS_LEFT, IDC_PS_LEFT_SPIN);
    length(IDC_PS_RIGHT_LABEL, kRightLabel, 14, 76, 44, IDC_PS_RIGHT, IDC_PS_RIGHT_SPIN);
    length(IDC_PS_GUTTER_LABEL, "\xD7\xB0\xB6\xA9\xCF\xDF(&U):", 14, 92, 44, IDC_PS_GUTTER, IDC_PS_GUTTER_SPIN);
    add(MakeControl(K::CheckBox, IDC_PS_MIRROR, "\xB6\xD4\xB3\xC6\xD2\xB3\xB1\xDF\xBE\xE0", 14, 112, 70, 10, stop));
    add(MakeControl(K::GroupBox, IDC_PS_GUTTER_GROUP, "\xD7\xB0\xB6\xA9\xCE\xBB\xD6\xC3", 128, 28, 66, 48));
    add(MakeControl(K::RadioButton, IDC_PS_GUTTER_SIDE, "\xB1\xDF", 136, 42, 40, 10, stop | kStyleGroup));  // 边
    add(MakeControl(K::RadioButton, IDC_PS_GUTTER_TOP, "\xB6\xA5", 136, 58, 40, 10));                      // 顶
    // 页眉页脚
    length(IDC_PS_HEADER_HEIGHT_LABEL, "\xD2\xB3\xC3\xBC\xB8\xDF\xB6\xC8(&E):", 14, 28, 66, IDC_PS_HEADER_HEIGHT,
           IDC_PS_HEADER_HEIGHT_SPIN);
    length(IDC_PS_HEADER_DISTANCE_LABEL, "\xD2\xB3\xC3\xBC\xBE\xE0\xB6\xA5\xB1\xDF(&I):", 14, 44, 66,
           IDC_PS_HEADER_DISTANCE, IDC_PS_HEADER_DISTANCE_SPIN);
    length(IDC_PS_FOOTER_HEIGHT_LABEL, "\xD2\xB3\xBD\xC5\xB8\xDF\xB6\xC8(&Y):", 14, 60, 66, IDC_PS_FOOTER_HEIGHT,
           IDC_PS_FOOTER_HEIGHT_SPIN);
    length(IDC_PS_FOOTER_DISTANCE_LABEL, "\xD2\xB3\xBD\xC5\xBE\xE0\xB5\xD7\xB1\xDF(&Z):", 14, 76, 66,
           IDC_PS_FOOTER_DISTANCE, IDC_PS_FOOTER_DISTANCE_SPIN);
    add(MakeControl(K::OwnerStatic, IDC_PS_SEPARATOR, "", 12, 94, 184, 2));
    add(MakeControl(K::Static, IDC_PS_STYLE_HEADING, "\xCF\xDF\xD0\xCD", 54, 100, 40, 10));   // 线型
    add(MakeControl(K::Static, IDC_PS_WIDTH_HEADING, "\xCF\xDF\xBF\xED", 104, 100, 40, 10));  // 线宽
    add(MakeControl(K::Static, IDC_PS_COLOR_HEADING, "\xD1\xD5\xC9\xAB", 160, 100, 30, 10));  // 颜色
    add(MakeControl(K::Static, IDC_PS_HEADER_RULE_LABEL, "\xD2\xB3\xC3\xBC\xCF\xDF:", 14, 114, 36, 10));  // 页眉线:
    add(MakeControl(K::OwnerButton, IDC_PS_HEADER_STYLE, "", 52, 112, 46, 12, stop));
    add(MakeControl(K::ComboBox, IDC_PS_HEADER_WIDTH, "", 102, 112, 52, 100, stop | kStyleDropList | kStyleVScroll));
    add(MakeControl(K::OwnerButton, IDC_PS_HEADER_COLOR, "", 158, 112, 30, 12, stop));
    add(MakeControl(K::Static, IDC_PS_FOOTER_RULE_LABEL, "\xD2\xB3\xBD\xC5\xCF\xDF:", 14, 130, 36, 10));  // 页脚线:
    add(MakeControl(K::OwnerButton, IDC_PS_FOOTER_STYLE, "", 52, 128, 46, 12, stop));
    add(MakeControl(K::ComboBox, IDC_PS_FOOTER_WIDTH, "", 102, 128, 52, 100, stop | kStyleDropList | kStyleVScroll));
    add(MakeControl(K::OwnerButton, IDC_PS_FOOTER_COLOR, "", 158, 128, 30, 12, stop));
    // 版面
    add(MakeControl(K::GroupBox, IDC_PS_FOLD_GROUP, "\xD5\xDB\xD2\xB3\xB7\xBD\xCA\xBD", 12, 26, 182, 44));  // 折页方式
    add(MakeControl(K::RadioButton, IDC_PS_NO_FOLD, "\xB2\xBB\xD5\xDB\xD2\xB3", 20, 40, 50, 10, stop | kStyleGroup));
    add(MakeControl(K::RadioButton, IDC_PS_AUTO_FOLD, "\xD7\xD4\xB6\xAF\xD5\xDB\xD2\xB3", 20, 54, 50, 10));
    add(MakeControl(K::RadioButton, IDC_PS_SPAN_FOLD, "\xCD\xA8\xC0\xB8", 100, 40, 50, 10));        // 通栏
    add(MakeControl(K::RadioButton, IDC_PS_SPLIT_FOLD, "\xB2\xBB\xCD\xA8\xC0\xB8", 100, 54, 50, 10));  // 不通栏
    length(IDC_PS_GAP_LABEL, "\xCD\xA8\xC0\xB8\xCA\xB1\xD6\xD0\xB7\xEC\xBF\xED(&S):", 14, 80, 76, IDC_PS_GAP,
           IDC_PS_GAP_SPIN);
    add(MakeControl(K::Static, IDC_PS_PAGE_NUMBER_LABEL, "\xD2\xB3\xBA\xC5\xCE\xBB\xD6\xC3(&N):", 14, 100, 50, 10));
    add(MakeControl(K::ComboBox, IDC_PS_PAGE_NUMBER, "", 66, 98, 90, 120, stop | kStyleDropList | kStyleVScroll));
    // Always shown.
    add(MakeControl(K::GroupBox, IDC_PS_PREVIEW_GROUP, "\xD4\xA4\xC0\xC0", 208, 6, 116, 142));  // 预览
    add(MakeControl(K::OwnerStatic, IDC_PS_PREVIEW, "", 214, 18, 104, 124));
    add(MakeControl(K::PushButton, IDOK, kOk, 198, 154, 60, 16, stop | kStyleDefault));
    add(MakeControl(K::PushButton, IDCANCEL, kCancel, 264, 154, 60, 16, stop));
    return d;
}

// Paints in two coordinate systems: the background in pixels, then the sheets in metric units
// scaled down to fit. LayoutPagePreview works out the scale and every rectangle; this method only
// draws them.
void CPagePreviewStatic::OnPaint(DeviceContext& dc) {
    if (!m_ready) {
        return;
    }
    const Rect client = GetClientRect();
    dc.IntersectClipRect(client);
    // This has to come before the mapping changes, because the client rectangle is in pixels.
    dc.FillSolidRect(client, GetSysColor(SystemColor::kButtonFace));
    const int shadowPixels = 5;
    const PreviewLayout layout = LayoutPagePreview(m_settings, Size{client.Width(), client.Height()}, shadowPixels);
    SetMetricMapping(&dc);
    // The scale is in thousandths: 1000 would leave the metric mapping at full size and 250 draws
    // at a quarter. It multiplies the extents already set, so SetMetricMapping must run first.
    dc.ScaleViewportExt(layout.scale, 1000, layout.scale, 1000);
    const Pen black{PenStyle::Solid, 0, 0};
    dc.SelectPen(black);
    for (const PreviewSheet& sheet : layout.sheets) {
        const Rect& p = sheet.paper;
        // The shadow is two black strips, each moved along by the shadow's width so that the paper
        // seems to float. For paper from (0, 0) to (2100, 2970) and a shadow of 50, the right
        // strip spans x 2100 to 2150 and y 50 to 3020, the lower one x 50 to 2150 and y 2970 to
        // 3020.
        dc.FillSolidRect(Rect{p.right, p.top + layout.shadow, p.right + layout.shadow, p.bottom + layout.shadow}, 0);
        dc.FillSolidRect(Rect{p.left + layout.shadow, p.bottom, p.right + layout.shadow, p.bottom + layout.shadow}, 0);
        dc.SelectBrush(Brush::MakeSolid(MakeRgb(255, 255, 255)));
        dc.Rectangle(p);
        // With the null brush the rectangles below are outlines only; the white brush would let a
        // later one cover what was drawn before it.
        dc.SelectBrush(Brush::MakeNull());
        for (const PreviewPage& page : sheet.pages) {
            if (page.gutterLine) {
                dc.SelectPen(Pen{PenStyle::Dot, 0, 0});
                dc.MoveTo((*page.gutterLine)[0].x, (*page.gutterLine)[0].y);
                dc.LineTo((*page.gutterLine)[1].x, (*page.gutterLine)[1].y);
                // The solid pen goes back in at once, since the columns, header and footer that
                // follow use whatever pen is selected.
                dc.SelectPen(black);
            }
            for (const Rect& column : page.columns) {
                dc.Rectangle(column);
            }
            if (page.header) {
                dc.Rectangle(*page.header);
            }
            if (page.footer) {
                dc.Rectangle(*page.footer);
            }
        }
    }
}

// Connects every control to its handler. The model is filled here already so that Model() has a
// value before the window exists, and OnInitDialog fills it again.
CPageSetupDlg::CPageSetupDlg(CZOLTDoc& doc, MessageTarget* parent)
    : Dialog(PageSetupLayout(), parent),
      m_doc(doc),
      m_model(doc.GetPageSettings()),
      m_linePopup(this),
      m_colorPopup(this) {
    for (CFlatTextButton& button : m_ruleButtons) {
        button.m_ownerFace = 1;
    }
    for (const LengthField& f : kLengthFields) {
        OnCommand(f.spin, Notify::DeltaPos, [this, f] { StepField(f.edit, f.field); });
        // Leaving a field checks it, but only while the switch is 1. Without that condition the
        // message box of a failed check, by taking the focus, would start another check.
        OnCommand(f.edit, Notify::KillFocus, [this, id = f.edit] {
            if (ValidationSwitch() == 1) {
                Validate(id);
            }
        });
    }
    // This notice comes before the tab changes. Rejecting it keeps the failing field's tab in
    // front, where the focus has just been put back.
    OnCommand(IDC_PS_TABS, Notify::SelChanging, [this] {
        m_lastPassed = true;
        if (!ValidateFocused()) {
            RejectSelChange();
        }
    });
    OnCommand(IDC_PS_TABS, Notify::SelChange, [this] {
        // The tab is stored at each switch and not on OK, so it is remembered even when the dialog
        // is cancelled.
        theLastPageSetupTab() = GetCurSel(IDC_PS_TABS);
        ShowTab(theLastPageSetupTab());
    });
    OnCommand(IDC_PS_PAPER, Notify::SelChange, [this] {
        // The row of the combo is passed on as it is, which works because OnInitDialog adds the
        // papers in table order. UpdateControls then shows whatever lengths the model now holds.
        m_model.ChoosePaper(GetCurSel(IDC_PS_PAPER));
        UpdateControls();
    });
    OnCommand(IDC_PS_PORTRAIT, Notify::Clicked, [this] {
        m_model.SetOrientation(0);
        UpdateControls();
    });
    OnCommand(IDC_PS_LANDSCAPE, Notify::Clicked, [this] {
        m_model.SetOrientation(1);
        UpdateControls();
    });
    OnCommand(IDC_PS_GUTTER_SIDE, Notify::Clicked, [this] {
        m_model.SetGutterSide(0);
        UpdateControls();
    });
    OnCommand(IDC_PS_GUTTER_TOP, Notify::Clicked, [this] {
        m_model.SetGutterSide(1);
        UpdateControls();
    });
    OnCommand(IDC_PS_MIRROR, Notify::Clicked, [this] {
        // The state is read from the box after the click and not toggled from the model. Only the
        // two labels and the preview are refreshed here.
        const bool mirrored = IsDlgButtonChecked(IDC_PS_MIRROR) != 0;
        SetMirroredLabels(mirrored);
        m_model.SetMirrored(mirrored);
        UpdatePreview();
    });
    OnCommand(IDC_PS_BACK_COLOR, Notify::Clicked, [this] { ChooseBackground(0); });
    OnCommand(IDC_PS_BACK_PICTURE, Notify::Clicked, [this] { ChooseBackground(1); });
    OnCommand(IDC_PS_NO_FOLD, Notify::Clicked, [this] { ChooseFold(FoldChoice::None); });
    OnCommand(IDC_PS_AUTO_FOLD, Notify::Clicked, [this] { ChooseFold(FoldChoice::Auto); });
    OnCommand(IDC_PS_SPAN_FOLD, Notify::Clicked, [this] { ChooseFold(FoldChoice::Span); });
    OnCommand(IDC_PS_SPLIT_FOLD, Notify::Clicked, [this] { ChooseFold(FoldChoice::Split); });
    OnCommand(IDC_PS_PAGE_NUMBER, Notify::SelChange,
              [this] { m_model.Settings().pageNumberPos = std::max(0, GetCurSel(IDC_PS_PAGE_NUMBER)); });
    for (const int request : {kHeaderRuleRequest, kFooterRuleRequest}) {
        OnCommand(WidthCombo(request), Notify::SelChange, [this, request] {
            const int index = GetCurSel(WidthCombo(request));
            if (index >= 0) {
                // The item data holds the width as FillRuleWidths stored it, in hundredths of the
                // unit of rule.width, so the caption never has to be parsed.
                m_model.ChooseRuleWidth(request, static_cast<int>(GetItemData(WidthCombo(request), index)));
                InvalidateItem(StyleButton(request));
            }
        });
    }
    for (const int request : {kHeaderRuleRequest, kFooterRuleRequest}) {
        OnCommand(StyleButton(request), Notify::Clicked, [this, request] { DropLinePopup(request); });
        OnCommand(ColorButton(request), Notify::Clicked, [this, request] { DropColorPopup(request); });
    }
    // The popup sends the chosen kind in wParam and, in lParam, the request code that it was given
    // before opening. The colour message below is laid out the same way.
    OnMessage(LineChangedMessage(), [this](const Message& m) {
        OnLineChanged(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
        return 1;
    });
    OnMessage(ColorChangedMessage(), [this](const Message& m) {
        OnColorChanged(static_cast<ColorRef>(m.wParam), static_cast<int>(m.lParam));
        return 1;
    });
    OnCommand(IDC_PS_PICTURE, Notify::Clicked, [this] { ChoosePicture(); });
    OnMessage(DrawButtonMessage(), [this](const Message& m) { return DrawFace(m); });
}

CPageSetupDlg::~CPageSetupDlg() = default;

// Attaches the control objects to their windows, then fills the lists, then selects values in
// them. The order matters: UpdateControls writes through m_edits and selects rows in combos, so
// both must be ready when it runs.
bool CPageSetupDlg::OnInitDialog() {
    for (std::size_t i = 0; i < kLengthFields.size(); ++i) {
        SubclassDlgItem(kLengthFields[i].edit, m_edits[i]);
    }
    SubclassDlgItem(IDC_PS_COLOR, m_colorCombo);
    SubclassDlgItem(IDCANCEL, m_cancel);
    SubclassDlgItem(IDC_PS_SEPARATOR, m_separator);
    SubclassDlgItem(IDC_PS_PREVIEW, m_preview);
    // The order matches nothing but m_ruleButtons; the handlers and DrawFace go by control id.
    const std::array<int, 4> ruleIds = {IDC_PS_HEADER_STYLE, IDC_PS_HEADER_COLOR, IDC_PS_FOOTER_STYLE,
                                        IDC_PS_FOOTER_COLOR};
    for (std::size_t i = 0; i < ruleIds.size(); ++i) {
        SubclassDlgItem(ruleIds[i], m_ruleButtons[i]);
    }
    Dialog::OnInitDialog();
    m_linePopup.m_pOwner = this;
    m_colorPopup.m_pOwner = this;
    // The copy is taken anew, so changes made to the document between construction and opening are
    // picked up.
    m_model = PageSetupModel(m_doc.GetPageSettings());
    for (const char* text : kTabTexts) {
        AddString(IDC_PS_TABS, text);
    }
    SetTabPage(IDC_PS_TABS, 0, kPaperTab);
    SetTabPage(IDC_PS_TABS, 1, kMarginTab);
    SetTabPage(IDC_PS_TABS, 2, kHeaderTab);
    SetTabPage(IDC_PS_TABS, 3, kLayoutTab);
    for (const std::string_view name : thePageNumberPositionNames) {
        AddString(IDC_PS_PAGE_NUMBER, name);
    }
    for (const PaperSize& paper : thePaperSizes) {
        // The first empty name ends the list, so unused entries at the end of the table do not
        // show up as blank rows.
        if (paper.name.empty()) {
            break;
        }
        AddString(IDC_PS_PAPER, paper.name);
    }
    m_colorCombo.FillColors(m_model.Settings().backgroundColor);
    // Without reset the width stored in the document is kept and merely selected; passing true
    // would overwrite it with the default of the kind.
    FillRuleWidths(kHeaderRuleRequest, false);
    FillRuleWidths(kFooterRuleRequest, false);
    // Brings any stored number into the range of the four tabs; -1, for instance, becomes 0.
    const int tab = std::clamp(theLastPageSetupTab(), 0, 3);
    SetCurSel(IDC_PS_TABS, tab);
    ShowTab(tab);
    SetMirroredLabels(m_model.Settings().mirrorMargins != 0);
    UpdateControls();
    // By the Windows convention false leaves the focus where ShowTab put it, instead of moving it
    // to the first control.
    return false;
}

// Both pairs of labels keep the same access keys, L and R, so the keyboard reaches the same fields
// whether or not the margins are mirrored.
void CPageSetupDlg::SetMirroredLabels(bool mirrored) {
    SetDlgItemText(IDC_PS_LEFT_LABEL, mirrored ? kInnerLabel : kLeftLabel);
    SetDlgItemText(IDC_PS_RIGHT_LABEL, mirrored ? kOuterLabel : kRightLabel);
}

// Copies the whole model into the controls, never the other way. A typed length that has not
// passed Validate yet is overwritten by the model's value.
void CPageSetupDlg::UpdateControls() {
    const PageSettings& s = m_model.Settings();
    for (std::size_t i = 0; i < kLengthFields.size(); ++i) {
        m_edits[i].SetTenthMM(m_model.Get(kLengthFields[i].field));
    }
    CheckDlgButton(IDC_PS_MIRROR, s.mirrorMargins != 0 ? 1 : 0);
    CheckRadioButton(IDC_PS_GUTTER_SIDE, IDC_PS_GUTTER_TOP, s.gutterSide == 1 ? IDC_PS_GUTTER_TOP : IDC_PS_GUTTER_SIDE);
    CheckRadioButton(IDC_PS_PORTRAIT, IDC_PS_LANDSCAPE, s.orientation == 1 ? IDC_PS_LANDSCAPE : IDC_PS_PORTRAIT);
    CheckRadioButton(IDC_PS_BACK_COLOR, IDC_PS_BACK_PICTURE,
                     s.backgroundKind == 1 ? IDC_PS_BACK_PICTURE : IDC_PS_BACK_COLOR);
    // Indexed by the value of FoldChoice, so None, Auto, Span and Split must keep the values 0 to
    // 3 in that order. The four ids must also stay consecutive, since CheckRadioButton takes a
    // range and clears the others in it.
    constexpr std::array<int, 4> foldRadios = {IDC_PS_NO_FOLD, IDC_PS_AUTO_FOLD, IDC_PS_SPAN_FOLD, IDC_PS_SPLIT_FOLD};
    CheckRadioButton(IDC_PS_NO_FOLD, IDC_PS_SPLIT_FOLD,
                     foldRadios[static_cast<std::size_t>(m_model.Fold())]);
    EnableItem(IDC_PS_COLOR, s.backgroundKind != 1);
    EnableItem(IDC_PS_PICTURE, s.backgroundKind == 1);
    SetCurSel(IDC_PS_PAPER, m_model.PaperRow());
    EnableItem(IDC_PS_GAP, s.folding != 0);
    EnableItem(IDC_PS_GAP_SPIN, s.folding != 0);
    SetCurSel(IDC_PS_PAGE_NUMBER, s.pageNumberPos);
    UpdatePreview();
}

// The preview holds its own copy of the settings, so a change to the model shows only after this
// is called again. Setting m_ready is what lets OnPaint draw at all.
void CPageSetupDlg::UpdatePreview() {
    m_preview.m_settings = m_model.Settings();
    m_preview.m_ready = true;
    InvalidateItem(IDC_PS_PREVIEW);
}

// Moves the focus to the first field of the tab. The 0 for the layout tab means that the focus
// stays where it is, and the clamp keeps a negative selection inside the array.
void CPageSetupDlg::ShowTab(int tab) {
    static constexpr std::array<int, 4> kFirstField = {IDC_PS_PAPER, IDC_PS_TOP, IDC_PS_HEADER_HEIGHT, 0};
    const int first = kFirstField[static_cast<std::size_t>(std::clamp(tab, 0, 3))];
    if (first != 0) {
        GotoDlgCtrl(first);
    }
}

void CPageSetupDlg::FillRuleWidths(int request, bool reset) {
    const int combo = WidthCombo(request);
    RuleStyle& rule = m_model.Rule(request);
    ResetContent(combo);
    int defaultWidth = 0;
    // The empty list asks for the default width alone; the widths themselves come from
    // AllowedRuleWidths below.
    rule.GetAllowedWidths(&defaultWidth, {});
    if (reset) {
        rule.width = defaultWidth / 100.0;
    }
    // Widths are compared as whole hundredths. Adding 0.5 rounds to the nearest, so that a stored
    // 0.35 gives 35 even if the product comes out slightly below it. A width that is not in the
    // list leaves the combo without a selection.
    const int wanted = reset ? defaultWidth : static_cast<int>(rule.width * 100 + 0.5);
    for (const int width : AllowedRuleWidths(rule)) {
        const int index = AddString(combo, RuleWidthText(width));
        SetItemData(combo, index, width);
        if (width == wanted) {
            SetCurSel(combo, index);
        }
    }
}

// The allowed widths depend on the kind, so a new kind refills the combo and takes that kind's
// default. Kind 0 is no rule and leaves the combo empty. When the model reports no change, the
// chosen width is left alone.
void CPageSetupDlg::OnLineChanged(int kind, int request) {
    if (request != kHeaderRuleRequest && request != kFooterRuleRequest) {
        return;
    }
    if (!m_model.ChooseRuleKind(request, kind)) {
        return;
    }
    if (kind == 0) {
        ResetContent(WidthCombo(request));
    } else {
        FillRuleWidths(request, true);
    }
    InvalidateItem(StyleButton(request));
    UpdatePreview();
}

void CPageSetupDlg::OnColorChanged(ColorRef color, int request) {
    if (request != kHeaderRuleRequest && request != kFooterRuleRequest) {
        return;
    }
    m_model.ChooseRuleColor(request, color);
    InvalidateItem(ColorButton(request));
    // The style button shows the rule itself, so it is redrawn along with the colour button.
    InvalidateItem(StyleButton(request));
}

// The mark and the request are set before opening, while the caption waits until OpenUnder
// succeeds, because the popup has a window only while it is shown.
void CPageSetupDlg::DropLinePopup(int request) {
    m_linePopup.MarkCurrent(m_model.Rule(request).kind);
    m_linePopup.SetRequest(request);
    if (m_linePopup.OpenUnder(*this, StyleButton(request))) {
        m_linePopup.SetNoneCaption(request == kFooterRuleRequest ? kNoFooterRule : kNoHeaderRule);
    }
}

void CPageSetupDlg::DropColorPopup(int request) {
    m_colorPopup.MarkCurrent(m_model.Rule(request).color);
    // The popup returns this code with the chosen colour; it is how OnColorChanged tells the
    // header from the footer.
    m_colorPopup.SetRequest(request);
    m_colorPopup.OpenUnder(*this, ColorButton(request));
}

void CPageSetupDlg::ChoosePicture() {
    CPictureDlg dialog(kPicturePaper, this);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // Only the working copy changes here. The document loads the picture when OnOK calls
    // LoadBackgroundPicture, so cancelling the page setup drops the choice.
    PageSettings& s = m_model.Settings();
    s.SetPictureFile(dialog.GetText());
    s.pictureMode = dialog.GetMode();
}

// Draws the face of a rule button: a filled rectangle for colour, or the rule or the word for none
// for style. It returns 1 when it has drawn and 0 for incomplete data or another button.
std::intptr_t CPageSetupDlg::DrawFace(const Message& message) {
    const auto* face = reinterpret_cast<const FlatButtonFace*>(message.wParam);
    if (face == nullptr || face->dc == nullptr || face->rect == nullptr) {
        return 0;
    }
    // Other ids fall to the header for now; the test further down turns them away before anything
    // is drawn.
    const int request = face->ctlId == IDC_PS_FOOTER_STYLE || face->ctlId == IDC_PS_FOOTER_COLOR
                            ? kFooterRuleRequest
                            : kHeaderRuleRequest;
    const RuleStyle& rule = m_model.Rule(request);
    DeviceContext& dc = *face->dc;
    if (face->ctlId == IDC_PS_HEADER_COLOR || face->ctlId == IDC_PS_FOOTER_COLOR) {
        dc.FillRect(*face->rect, Brush::MakeSolid(rule.color));
        return 1;
    }
    if (face->ctlId != IDC_PS_HEADER_STYLE && face->ctlId != IDC_PS_FOOTER_STYLE) {
        return 0;
    }
    if (rule.kind == 0) {
        const Size extent = dc.GetTextExtent(kNone);
        dc.SetBkMode(BkMode::Transparent);
        // Centres the text: in a face 46 wide a text 12 wide starts 17 from the left.
        dc.TextOut(face->rect->left + (face->rect->Width() - extent.cx) / 2,
                   face->rect->top + (face->rect->Height() - extent.cy) / 2, kNone);
        return 1;
    }
    // The mapping mode is changed only between SaveDC and RestoreDC, so the caller gets its device
    // context back as it was.
    const int saved = dc.SaveDC();
    SetMetricMapping(&dc);
    Rect r = dc.DPtoLP(*face->rect);
    // A metric mapping can run upwards, which makes the converted top larger than the bottom, so
    // the two are sorted first. With -300 and -100 and a thickness of 40, the rule is drawn at
    // -300 + (200 - 40) / 2 = -220.
    const int top = std::min(r.top, r.bottom);
    const int bottom = std::max(r.top, r.bottom);
    const int thickness = rule.GetThickness();
    rule.Draw(&dc, r.left, top + (bottom - top - thickness) / 2, r.right, 0);
    dc.RestoreDC(saved);
    return 1;
}

// Asks the model whether the typed value is allowed and stores it only if so. An id that is no
// length field passes, since ValidateFocused hands over whichever control has the focus.
bool CPageSetupDlg::Validate(int id) {
    const LengthField* f = FieldOfEdit(id);
    if (f == nullptr) {
        return true;
    }
    const auto index = static_cast<std::size_t>(f - kLengthFields.data());
    const int value = m_edits[index].GetTenths();
    if (const std::optional<std::string> message = m_model.Check(f->field, value)) {
        // The switch is off while the box opens and the focus moves back, as both make fields lose
        // the focus and would start the check again. It goes on again only after GotoDlgCtrl.
        ValidationSwitch() = 0;
        ShowMessageBox(*message, MessageBoxIcon::kStop);
        GotoDlgCtrl(id);
        m_lastPassed = false;
        ValidationSwitch() = 1;
        return false;
    }
    // An unchanged value skips the refresh, so merely tabbing through the fields does not redraw
    // the preview.
    if (value != m_model.Get(f->field)) {
        m_model.Set(f->field, value);
        UpdateControls();
    }
    return true;
}

// When the switch is not 1 the answer is true without any check.
bool CPageSetupDlg::ValidateFocused() {
    return ValidationSwitch() != 1 || Validate(GetFocusId());
}

void CPageSetupDlg::StepField(int edit, PageField field) {
    // The spin's own position is never used: its step is refused and only its sign is passed on,
    // so the model alone decides how far the length moves.
    RejectSpinDelta();
    if (m_model.Spin(field, SpinStep(*this) > 0)) {
        UpdateControls();
    }
    static_cast<void>(edit);
}

// Kind 0 is a colour and 1 a picture. The matching control is enabled before it gets the focus, as
// a disabled one cannot take it.
void CPageSetupDlg::ChooseBackground(int kind) {
    m_model.Settings().backgroundKind = kind;
    EnableItem(IDC_PS_PICTURE, kind == 1);
    EnableItem(IDC_PS_COLOR, kind == 0);
    GotoDlgCtrl(kind == 1 ? IDC_PS_PICTURE : IDC_PS_COLOR);
}

void CPageSetupDlg::ChooseFold(FoldChoice choice) {
    m_model.SetFold(choice);
    // The gap can be edited for Auto and Span only. It is enabled before the Span case moves the
    // focus into it.
    const bool gap = choice == FoldChoice::Auto || choice == FoldChoice::Span;
    EnableItem(IDC_PS_GAP, gap);
    EnableItem(IDC_PS_GAP_SPIN, gap);
    if (choice == FoldChoice::Span) {
        GotoDlgCtrl(IDC_PS_GAP);
    }
    UpdatePreview();
}

// Checks first, then writes the copy into the document, then refreshes the views as far as the
// change requires. Each early return leaves both the dialog and the document as they were.
void CPageSetupDlg::OnOK() {
    m_lastPassed = true;
    // Pressing Enter can reach this point with the focus still in a field, so its typed value is
    // checked and stored here before the settings are used.
    if (!ValidateFocused() || !m_lastPassed) {
        return;
    }
    PageSettings& working = m_model.Settings();
    // Lengths are in tenths of a millimetre, so 500 means 50 mm: 499 is refused and 500 accepted.
    // Both sides share the same limits, whatever the orientation.
    if (working.width < 500 || working.width > kMaxPaperLength || working.height < 500 ||
        working.height > kMaxPaperLength) {
        // The dialog stays open on the width, so that no edit is lost.
        ShowMessageBox(kBadPaper, MessageBoxIcon::kStop);
        GotoDlgCtrl(IDC_PS_WIDTH);
        return;
    }
    // The colour combo has no handler that feeds the model, so its choice is collected here;
    // kNotSet keeps the colour already in the copy.
    if (const ColorRef color = m_colorCombo.GetColor(); color != CColorComboBox::kNotSet) {
        working.backgroundColor = color;
    }
    // The old settings are copied before SetPageSettings replaces them, because both the modified
    // mark and ClassifyPageSetupChange compare old with new.
    const PageSettings before = m_doc.GetPageSettings();
    if (!before.SameBytes(working)) {
        m_doc.SetModifiedNoUndo();
    }
    m_doc.SetPageSettings(working);
    m_doc.LoadBackgroundPicture();
    const PageSetupChange change = ClassifyPageSetupChange(before, working);
    if (change.relayout) {
        CDocPrintInfo info = m_doc.PrintInfo();
        // A DEVMODE carries the printer's own paper size and orientation, so the stored one is
        // dropped when the page has to be laid out anew. This happens before the relayout.
        info.ClearDevMode();
        m_doc.SetPrintInfo(info);
        m_doc.RelayoutPageViews(1);
    }
    if (change.recalc) {
        m_doc.RecalcPageViews();
    }
    // The views are redrawn in every case, which covers changes that need neither a new layout nor
    // a recalculation.
    m_doc.InvalidatePageViews();
    EndDialog(IDOK);
}

void CPageSetupDlg::OnCancel() {
    // Turned off first, so that a field losing its focus as the window closes does not complain
    // about a value that is being thrown away.
    ValidationSwitch() = 0;
    EndDialog(IDCANCEL);
}
