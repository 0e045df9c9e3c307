/*
 * Runs the tabbed dialog that edits a document's print settings, and holds the printer lookup that
 * printing code can use without showing it. The constructor ties each control to a handler that
 * changes m_info, a working copy of the document's settings. ApplyToDocument hands that copy back
 * once the focused field and the chosen printer have passed their checks. LoadPrinters has to run
 * before anything that needs a printer, because the selection, the paper list and the device
 * record all hang on m_nPrinter, an index into three parallel lists. Number fields are read when
 * they lose the focus, so each way of accepting the dialog first takes the focus away and looks at
 * m_bValid.
 */
#include "printing/print_properties_dlg.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "document/page_settings.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/message_box.h"
#include "printing/dev_mode_record.h"
#include "printing/printer_options_dlg.h"
#include "textlib/units.h"

namespace {

// Dialog text is kept as GBK bytes in hex escapes, with the readable form beside it. Names that
// come from the system are UTF-8 and go through Utf8ToGbk before they are joined to these pieces.
constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr const char* kNoDefaultPrinter = "\xC3\xBB\xD3\xD0\xB0\xB2\xD7\xB0\xC4\xAC\xC8\xCF\xB4\xF2\xD3\xA1\xBB\xFA!";  // 没有安装默认打印机!
constexpr const char* kNoPrinters = "\xB5\xB1\xC7\xB0\xB4\xF2\xD3\xA1\xBB\xFA\xC9\xE8\xB1\xB8\xB6\xA8\xD2\xE5\xB4\xED\xCE\xF3,\xC7\xEB\xBC\xEC\xB2\xE9WIN.INI\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4[devices]\xB6\xCE.";  // 当前打印机设备定义错误,请检查WIN.INI文件中的[devices]段.
constexpr const char* kPaperListFailed = "\xD1\xB0\xD5\xD2\xB5\xB1\xC7\xB0\xB4\xF2\xD3\xA1\xBB\xFA\xB5\xC4\xD6\xBD\xD5\xC5\xB3\xF6\xB4\xED!";  // 寻找当前打印机的纸张出错!
constexpr const char* kCannotOpenPrinter = "\xB2\xBB\xC4\xDC\xB4\xF2\xBF\xAA\xB4\xF2\xD3\xA1\xBB\xFA\xC9\xE8\xB1\xB8.";  // 不能打开打印机设备.
// The literal is split before the digit because a hex escape takes in every hex digit that
// follows: \xDA directly followed by 0 would be read as one escape, not as a byte and a character.
constexpr const char* kFirstNumberMessage = "\xBF\xAA\xCA\xBC\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA" "0";  // 开始打印页号必须大于0
constexpr const char* kRangeFirstMessage = "\xCA\xD7\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA%d.";  // 首打印页号必须大于等于%d.
constexpr const char* kRangeLastMessage = "\xC4\xA9\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA%d.";  // 末打印页号必须大于等于%d.
constexpr const char* kCopiesMessage = "\xB4\xF2\xD3\xA1\xB7\xDD\xCA\xFD\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA" "0";  // 打印份数必须大于0
constexpr const char* kJoinMarginMessage = "\xC6\xB4\xD2\xB3\xB8\xBD\xBC\xD3\xB1\xDF\xBF\xD5\xBF\xED\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "500\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4.";  // 拼页附加边空宽必须在0到500毫米之间.
constexpr const char* kBookletMessage = "\xB5\xA5\xB2\xE1\xD6\xBD\xD5\xC5\xCA\xFD\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA" "0.";  // 单册纸张数必须大于等于0.
constexpr const char* kPrinterGoneBefore = "\xB4\xF2\xD3\xA1\xBB\xFA\"";  // 打印机"
constexpr const char* kPrinterGoneAfter = "\"\xD2\xD1\xB2\xBB\xD4\xDA\xCF\xB5\xCD\xB3\xD6\xD0,\xC7\xEB\xC1\xED\xD1\xA1\xB4\xF2\xD3\xA1\xBB\xFA.";  // "已不在系统中,请另选打印机.
constexpr const char* kStoredGoneBefore = "\xCE\xC4\xB5\xB5\xCB\xF9\xD3\xC3\xB5\xC4\xB4\xF2\xD3\xA1\xBB\xFA\"";  // 文档所用的打印机"
constexpr const char* kStoredGoneMiddle = "\"\xD2\xD1\xB2\xBB\xD4\xDA\xCF\xB5\xCD\xB3\xD6\xD0,\xCF\xD6\xB8\xC4\xD3\xC3\"";  // "已不在系统中,现改用"
constexpr const char* kStoredGoneAfter = "\".";  // ".
constexpr const char* kOnPort = "\xC9\xCF\xB5\xC4";  // 上的
constexpr const char* kMillimetres = "\xBA\xC1\xC3\xD7";  // 毫米
constexpr const char* kLandscape = " (\xBA\xE1\xB7\xC5)";  //  (横放)

// The four range choices exclude each other, so code that sets one clears this whole mask first.
constexpr std::uint32_t kRangeFlags = PIF_RANGE_FROM_CARET | PIF_RANGE_ALL | PIF_RANGE_BLOCK | PIF_RANGE_CUSTOM;

// A value moved by `step` (a spin's step, a range shifted with the first page number) within the int's
// range, never up past `high` (a value already there stays), before any check looks at it.
int Stepped(int value, int step, int high = INT_MAX) {
    // The sum is made in 64 bits, so a value near the ends of int cannot overflow before it is
    // limited.
    const long long moved = static_cast<long long>(value) + step;
    // Only upward steps look at `high`. With high 10, 9 moved by 5 gives 10, and 12 moved by 1
    // stays 12 instead of being pulled down; 12 moved by -1 gives 11 as usual.
    if (step > 0 && moved > high) {
        return std::max(value, high);
    }
    return static_cast<int>(std::clamp<long long>(moved, INT_MIN, INT_MAX));
}

// The controls of each tab page, in tab order.
const std::vector<int> kTabControls[4] = {
    {IDC_PP_PRINTER_LABEL, IDC_PP_PRINTERS, IDC_PRINTER_PROPERTIES, IDC_PP_PAPER_LABEL, IDC_PP_PAPER_NAME,
     IDC_PP_WIDTH_LABEL, IDC_PP_WIDTH, IDC_PP_HEIGHT_LABEL, IDC_PP_HEIGHT, IDC_PP_CENTRE, IDC_PP_TOPLEFT,
     IDC_PP_TILE, IDC_PP_JOIN, IDC_PP_JOIN_MARGIN_LABEL, IDC_PP_JOIN_MARGIN, IDC_PP_JOIN_MARGIN_SPIN},
    {IDC_PP_RANGE_CARET, IDC_PP_RANGE_ALL, IDC_PP_RANGE_BLOCK, IDC_PP_RANGE_CUSTOM, IDC_PP_FIRST_LABEL,
     IDC_PP_RANGE_FIRST, IDC_PP_RANGE_FIRST_SPIN, IDC_PP_LAST_LABEL, IDC_PP_RANGE_LAST, IDC_PP_RANGE_LAST_SPIN,
     IDC_PP_TO_END, IDC_PP_PRINTER_NUMBERS, IDC_PP_PAGE_GROUP, IDC_PP_ALL_PAGES, IDC_PP_ODD_PAGES,
     IDC_PP_EVEN_PAGES},
    {IDC_PP_FIRST_NUMBER_LABEL, IDC_PP_FIRST_NUMBER, IDC_PP_FIRST_NUMBER_SPIN, IDC_PP_COPIES_LABEL, IDC_PP_COPIES,
     IDC_PP_COPIES_SPIN},
    {IDC_PP_BACKGROUND, IDC_PP_BINDING_LINE, IDC_PP_OUTLINE, IDC_PP_BOOKLET, IDC_PP_BOOKLET_LABEL,
     IDC_PP_BOOKLET_SHEETS, IDC_PP_BOOKLET_SPIN, IDC_PP_GREY_TEXT, IDC_PP_OWN_GLYPHS},
};
// Where the focus lands when a tab page is shown, by the same index as kTabControls.
// UpdateEnabling disables none of these four, so the focus has an enabled target.
constexpr int kTabFocus[4] = {IDC_PP_PRINTERS, IDC_PP_RANGE_CARET, IDC_PP_FIRST_NUMBER, IDC_PP_BACKGROUND};

// The check box controls and the flag each one sets.
struct FlagCheck {
    // Must be a check box whose state affects nothing but its flag. The join and booklet boxes
    // also enable other controls and so have handlers of their own.
    int id;
    std::uint32_t flag;
};
constexpr FlagCheck kFlagChecks[] = {
    {IDC_PP_BACKGROUND, PIF_BACKGROUND}, {IDC_PP_BINDING_LINE, PIF_BINDING_LINE}, {IDC_PP_OUTLINE, PIF_OUTLINE},
    {IDC_PP_GREY_TEXT, PIF_GREY_TEXT},   {IDC_PP_OWN_GLYPHS, PIF_OWN_GLYPHS},
};

// `format` must hold exactly one %d. Text longer than 127 bytes would be cut, not written past the
// buffer.
std::string Format(const char* format, int value) {
    char out[128];
    std::snprintf(out, sizeof(out), format, value);
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal cannot run past the end of `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: bytes of GBK or UTF-8 text can be negative as plain char, and
               // tolower is undefined for such values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Turns printer dots into tenths of a millimetre. Dots over dots per inch gives inches, and the
// cast keeps the fraction that an integer division would drop. `roundUp` chooses the rounding: the
// unprintable margins use it, the paper size is rounded half up.
int Tenths(int dots, int dpi, bool roundUp) {
    const double tenths = ConvertLength(static_cast<double>(dots) / dpi, 3, 5);
    return roundUp ? RoundUpFromTenth(tenths) : RoundHalfUp(tenths);
}

}  // namespace

// Builds the dialog for either mode. The mode changes the caption, the text of the OK button and
// whether the print-to-file button starts hidden; the rest is shared. The controls of the four tab
// pages lie over one another in the same area, and ShowTabPage leaves one page visible.
DialogDesc PrintPropertiesLayout(int mode) {
    DialogDesc d;
    d.resourceId = IDD_PRINT_PROPERTIES;
    d.caption = mode == PRINTPROP_PRINT ? "\xB4\xF2\xD3\xA1\xB6\xD4\xBB\xB0\xBF\xF2" : "\xB4\xF2\xD3\xA1\xCA\xF4\xD0\xD4\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2";  // 打印对话框 打印属性设置对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {280, 190};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    // The group style goes on the first radio button of a set and on the control after it that
    // ends the set, as the join check box does after the three placement buttons.
    const std::uint32_t group = kStyleTabStop | kStyleGroup;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    // The tab control covers y 6 to 160 (6 + 154). The page controls sit inside it, and the three
    // buttons shared by the pages start below it at y 168.
    d.controls = {
        MakeControl(K::Tab, IDC_PP_TAB, "", 6, 6, 268, 154, stop),
        // Tab 0.
        MakeControl(K::Static, IDC_PP_PRINTER_LABEL, "\xB5\xB1\xC7\xB0\xB4\xF2\xD3\xA1\xBB\xFA:", 14, 28, 50, 10),  // 当前打印机:
        MakeControl(K::ComboBox, IDC_PP_PRINTERS, "", 66, 26, 200, 100, stop | kStyleDropList | kStyleVScroll),
        MakeControl(K::PushButton, IDC_PRINTER_PROPERTIES, "\xB4\xF2\xD3\xA1\xBB\xFA\xCA\xF4\xD0\xD4\xBC\xB0\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5\xC9\xE8\xD6\xC3(&V)", 66, 44, 140, 14,  // 打印机属性及打印机纸张设置(&V)
                    stop),
        MakeControl(K::Static, IDC_PP_PAPER_LABEL, "\xB5\xB1\xC7\xB0\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5:", 14, 66, 54, 10),  // 当前逻辑纸张:
        MakeControl(K::Static, IDC_PP_PAPER_NAME, "", 70, 66, 190, 10),
        MakeControl(K::Static, IDC_PP_WIDTH_LABEL, "\xBF\xED\xB6\xC8:", 14, 80, 24, 10),  // 宽度:
        MakeControl(K::Static, IDC_PP_WIDTH, "", 40, 80, 60, 10),
        MakeControl(K::Static, IDC_PP_HEIGHT_LABEL, "\xB8\xDF\xB6\xC8:", 110, 80, 24, 10),  // 高度:
        MakeControl(K::Static, IDC_PP_HEIGHT, "", 136, 80, 60, 10),
        MakeControl(K::RadioButton, IDC_PP_CENTRE, "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xBE\xD3\xD6\xD0", 14, 98, 100, 10, group),  // 逻辑纸张居中
        MakeControl(K::RadioButton, IDC_PP_TOPLEFT, "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xBE\xD3\xD7\xF3\xC9\xCF", 14, 112, 100, 10),  // 逻辑纸张居左上
        MakeControl(K::RadioButton, IDC_PP_TILE, "\xC6\xBD\xC6\xCC\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5", 14, 126, 100, 10),  // 平铺逻辑纸张
        MakeControl(K::CheckBox, IDC_PP_JOIN, "\xC6\xB4\xD2\xB3", 130, 98, 60, 10, group),  // 拼页
        MakeControl(K::Static, IDC_PP_JOIN_MARGIN_LABEL, "\xC6\xB4\xD2\xB3\xCA\xB1\xB8\xBD\xBC\xD3\xB1\xDF\xBF\xD5\xBF\xED:", 130, 114, 76, 10),  // 拼页时附加边空宽:
        MakeControl(K::Edit, IDC_PP_JOIN_MARGIN, "", 206, 112, 48, 12, edit),
        MakeControl(K::Spin, IDC_PP_JOIN_MARGIN_SPIN, "", 254, 112, 10, 12),
        // Tab 1.
        MakeControl(K::RadioButton, IDC_PP_RANGE_CARET, "\xB5\xB1\xC7\xB0\xB9\xE2\xB1\xEA\xCB\xF9\xB4\xA6\xD2\xB3\xCF\xF2\xBA\xF3\xCB\xF9\xD3\xD0\xD2\xB3", 14, 28, 200, 10, group),  // 当前光标所处页向后所有页
        MakeControl(K::RadioButton, IDC_PP_RANGE_ALL, "\xC8\xAB\xB2\xBF", 14, 40, 200, 10),  // 全部
        MakeControl(K::RadioButton, IDC_PP_RANGE_BLOCK, "\xB5\xB1\xC7\xB0\xCB\xF9\xB6\xA8\xD2\xE5\xBF\xE9\xC9\xE6\xBC\xB0\xD2\xB3", 14, 52, 200, 10),  // 当前所定义块涉及页
        MakeControl(K::RadioButton, IDC_PP_RANGE_CUSTOM, "\xD7\xD4\xB6\xA8\xD2\xE5(\xD2\xB3\xBA\xC5\xCF\xE0\xB6\xD4\xD3\xDA\xCA\xD7\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5):", 14, 64, 200, 10),  // 自定义(页号相对于首打印页号):
        MakeControl(K::Static, IDC_PP_FIRST_LABEL, "\xCA\xD7\xD2\xB3\xD2\xB3\xBA\xC5:", 26, 80, 40, 10),  // 首页页号:
        MakeControl(K::Edit, IDC_PP_RANGE_FIRST, "", 66, 78, 40, 12, edit),
        MakeControl(K::Spin, IDC_PP_RANGE_FIRST_SPIN, "", 106, 78, 10, 12),
        MakeControl(K::Static, IDC_PP_LAST_LABEL, "\xC4\xA9\xD2\xB3\xD2\xB3\xBA\xC5:", 124, 80, 40, 10),  // 末页页号:
        MakeControl(K::Edit, IDC_PP_RANGE_LAST, "", 164, 78, 40, 12, edit),
        MakeControl(K::Spin, IDC_PP_RANGE_LAST_SPIN, "", 204, 78, 10, 12),
        MakeControl(K::CheckBox, IDC_PP_TO_END, "\xCF\xF2\xBA\xF3\xCB\xF9\xD3\xD0\xD2\xB3", 218, 80, 52, 10, stop),  // 向后所有页
        MakeControl(K::CheckBox, IDC_PP_PRINTER_NUMBERS,
                    "\xD7\xD4\xB6\xA8\xD2\xE5\xD2\xB3\xBA\xC5\xCE\xAA\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5(\xD4\xDA\xB4\xF2\xD3\xA1\xD4\xA4\xC0\xC0\xCA\xB1\xCF\xD4\xCA\xBE\xB5\xC4\xD2\xB3\xBA\xC5\xBC\xB4\xCE\xAA\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5)", 26, 96, 240, 10, stop),  // 自定义页号为打印页号(在打印预览时显示的页号即为打印页号)
        MakeControl(K::GroupBox, IDC_PP_PAGE_GROUP, "\xD2\xB3\xD1\xA1\xD4\xF1", 14, 112, 252, 34),  // 页选择
        MakeControl(K::RadioButton, IDC_PP_ALL_PAGES, "\xCB\xF9\xD3\xD0\xD2\xB3", 24, 126, 60, 10, group),  // 所有页
        MakeControl(K::RadioButton, IDC_PP_ODD_PAGES, "\xC6\xE6\xCA\xFD\xD2\xB3", 96, 126, 60, 10),  // 奇数页
        MakeControl(K::RadioButton, IDC_PP_EVEN_PAGES, "\xC5\xBC\xCA\xFD\xD2\xB3", 168, 126, 60, 10),  // 偶数页
        // Tab 2.
        MakeControl(K::Static, IDC_PP_FIRST_NUMBER_LABEL, "\xCA\xD7\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5:", 14, 32, 50, 10),  // 首打印页号:
        MakeControl(K::Edit, IDC_PP_FIRST_NUMBER, "", 66, 30, 40, 12, edit),
        MakeControl(K::Spin, IDC_PP_FIRST_NUMBER_SPIN, "", 106, 30, 10, 12),
        MakeControl(K::Static, IDC_PP_COPIES_LABEL, "\xB4\xF2\xD3\xA1\xB7\xDD\xCA\xFD:", 14, 50, 50, 10),  // 打印份数:
        MakeControl(K::Edit, IDC_PP_COPIES, "", 66, 48, 40, 12, edit),
        MakeControl(K::Spin, IDC_PP_COPIES_SPIN, "", 106, 48, 10, 12),
        // Tab 3.
        MakeControl(K::CheckBox, IDC_PP_BACKGROUND, "\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5\xB1\xB3\xBE\xB0", 14, 28, 160, 10, stop),  // 打印纸张背景
        MakeControl(K::CheckBox, IDC_PP_BINDING_LINE, "\xB4\xF2\xD3\xA1\xD7\xB0\xB6\xA9\xCF\xDF", 14, 42, 160, 10, stop),  // 打印装订线
        MakeControl(K::CheckBox, IDC_PP_OUTLINE, "\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5\xC2\xD6\xC0\xAA\xCF\xDF", 14, 56, 160, 10, stop),  // 打印纸张轮廓线
        MakeControl(K::CheckBox, IDC_PP_BOOKLET, "\xB7\xC7\xCD\xA8\xC0\xB8\xD5\xDB\xD2\xB3\xCA\xB1\xD2\xD4\xD0\xA1\xB2\xE1\xB7\xBD\xCA\xBD\xB4\xF2\xD3\xA1", 14, 70, 160, 10, stop),  // 非通栏折页时以小册方式打印
        MakeControl(K::Static, IDC_PP_BOOKLET_LABEL, "\xB5\xA5\xB1\xBE\xD6\xBD\xD5\xC5\xCA\xFD:", 28, 86, 48, 10),  // 单本纸张数:
        MakeControl(K::Edit, IDC_PP_BOOKLET_SHEETS, "", 78, 84, 40, 12, edit),
        MakeControl(K::Spin, IDC_PP_BOOKLET_SPIN, "", 118, 84, 10, 12),
        MakeControl(K::CheckBox, IDC_PP_GREY_TEXT, "\xB2\xCA\xC9\xAB\xCE\xC4\xD7\xD6\xD7\xD4\xB6\xAF\xD7\xAA\xBB\xBB\xB3\xC9\xBB\xD2\xB6\xC8", 14, 102, 160, 10, stop),  // 彩色文字自动转换成灰度
        MakeControl(K::CheckBox, IDC_PP_OWN_GLYPHS, "\xB2\xBB\xCA\xB9\xD3\xC3\xB4\xF2\xD3\xA1\xBB\xFA\xB5\xC4\xD3\xB2\xD7\xD6\xBF\xE2", 14, 116, 160, 10, stop),  // 不使用打印机的硬字库
        // All tabs.
        MakeControl(K::PushButton, IDC_PRINT_TO_FILE, "\xB4\xF2\xD3\xA1\xB5\xBD\xCE\xC4\xBC\xFE(&F)", 8, 168, 70, 14,  // 打印到文件(&F)
                    stop | (mode == PRINTPROP_PRINT ? 0u : kStyleHidden)),
        MakeControl(K::PushButton, IDOK, mode == PRINTPROP_PRINT ? "\xBF\xAA\xCA\xBC\xB4\xF2\xD3\xA1(&P)" : "\xC8\xB7\xB6\xA8(&O)", 150, 168, 56,  // 开始打印(&P) 确定(&O)
                    14, stop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 214, 168, 56, 14, stop),  // 取消(&C)
    };
    return d;
}

// Converts a printer's geometry from dots to tenths of a millimetre: the paper, the unprintable
// strip on each side, and the area left between them.
PrinterPageGeometry GetPrinterPageGeometry(const PrinterGeometry& dc) {
    PrinterPageGeometry g;
    // A resolution reported as 0 would make the conversion divide by zero, so 1 is the least used.
    const int dpiX = std::max(1, dc.dpiX);
    const int dpiY = std::max(1, dc.dpiY);
    g.paperWidth = Tenths(dc.physicalWidth, dpiX, false);
    g.paperHeight = Tenths(dc.physicalHeight, dpiY, false);
    g.offsetLeft = Tenths(dc.offsetX, dpiX, true);
    g.offsetTop = Tenths(dc.offsetY, dpiY, true);
    // The printer gives the left and top offsets alone; the right and bottom strips are what
    // remains. With a width of 4960 dots, 4760 printable and an offset of 100, the right strip is
    // 4960 - 4760 - 100 = 100 dots.
    g.offsetRight = Tenths(dc.physicalWidth - dc.printableWidth - dc.offsetX, dpiX, true);
    g.offsetBottom = Tenths(dc.physicalHeight - dc.printableHeight - dc.offsetY, dpiY, true);
    // Taken from the rounded figures, not converted from the printable dots, so that the two
    // strips and the printable part add up exactly to the paper.
    g.printableWidth = g.paperWidth - g.offsetLeft - g.offsetRight;
    g.printableHeight = g.paperHeight - g.offsetTop - g.offsetBottom;
    return g;
}

// The device name is UTF-8 while the text around it is GBK; joining them unconverted would mix two
// encodings in one message.
std::string PrinterGoneMessage(const std::string& device) {
    return kPrinterGoneBefore + Utf8ToGbk(device) + kPrinterGoneAfter;
}

// Only registers handlers and takes the first copy of the document's settings. The handlers write
// to m_info, so what the user clicks does not reach the document until it is applied.
CPrintPropertiesDlg::CPrintPropertiesDlg(CZOLTDoc& doc, int mode, MessageTarget* parent)
    : Dialog(PrintPropertiesLayout(mode), parent), m_doc(doc), m_nMode(mode), m_info(doc.PrintInfo()) {
    // Before the tab page changes, the field with the focus is checked. If it fails, the change is
    // refused, so the faulty field stays in view.
    OnCommand(IDC_PP_TAB, Notify::SelChanging, [this] {
        if (!TakeFocusChecked()) {
            RejectSelChange();
        }
    });
    OnCommand(IDC_PP_TAB, Notify::SelChange, [this] {
        // theLastPrintTab outlives the dialog, so the next one opens on the same page.
        theLastPrintTab = GetCurSel(IDC_PP_TAB);
        ShowTabPage();
    });
    // Centred placement has no flag of its own: it is the state with neither PIF_TOPLEFT nor
    // PIF_TILE, hence the 0 passed for it below.
    const auto placement = [this](std::uint32_t flag) {
        m_info.m_dwFlags = (m_info.m_dwFlags & ~(PIF_TOPLEFT | PIF_TILE)) | flag;
    };
    OnCommand(IDC_PP_CENTRE, Notify::Clicked, [placement] { placement(0); });
    OnCommand(IDC_PP_TOPLEFT, Notify::Clicked, [placement] { placement(PIF_TOPLEFT); });
    OnCommand(IDC_PP_TILE, Notify::Clicked, [placement] { placement(PIF_TILE); });
    OnCommand(IDC_PP_JOIN, Notify::Clicked, [this] {
        m_info.m_dwFlags = IsDlgButtonChecked(IDC_PP_JOIN) ? m_info.m_dwFlags | PIF_JOIN : m_info.m_dwFlags & ~PIF_JOIN;
        UpdateEnabling();
    });
    OnCommand(IDC_PP_RANGE_CARET, Notify::Clicked, [this] { SetRangeFlag(PIF_RANGE_FROM_CARET); });
    OnCommand(IDC_PP_RANGE_ALL, Notify::Clicked, [this] { SetRangeFlag(PIF_RANGE_ALL); });
    OnCommand(IDC_PP_RANGE_BLOCK, Notify::Clicked, [this] { SetRangeFlag(PIF_RANGE_BLOCK); });
    OnCommand(IDC_PP_RANGE_CUSTOM, Notify::Clicked, [this] {
        // SetRangeFlag comes first because it enables the first-page field, which then takes the
        // focus.
        SetRangeFlag(PIF_RANGE_CUSTOM);
        GotoDlgCtrl(IDC_PP_RANGE_FIRST);
    });
    OnCommand(IDC_PP_TO_END, Notify::Clicked, [this] {
        const bool toEnd = IsDlgButtonChecked(IDC_PP_TO_END) != 0;
        if (toEnd) {
            // -1 stands for an open end, printing through to the last page. Code that moves or
            // compares m_nRangeLast has to leave this value out.
            m_info.m_nRangeLast = -1;
        } else {
            // The field was blank while the end was open and reads as 0, so the larger value wins:
            // with a first page of 5 the range becomes 5 to 5.
            m_info.m_nRangeLast = std::max(m_rangeLast.GetInt(), m_info.m_nRangeFirst);
        }
        ShowRange();
        // Enabling is settled before the focus moves, since the last-page field is enabled only
        // while the end is not open.
        UpdateEnabling();
        GotoDlgCtrl(toEnd ? IDC_PP_RANGE_FIRST : IDC_PP_RANGE_LAST);
    });
    OnCommand(IDC_PP_PRINTER_NUMBERS, Notify::Clicked, [this] {
        const bool on = IsDlgButtonChecked(IDC_PP_PRINTER_NUMBERS) != 0;
        const bool was = (m_info.m_dwFlags & PIF_PRINTER_NUMBERS) != 0;
        // Without this test, a click notice that brings no change of state would shift the range a
        // second time.
        if (on == was) {
            return;
        }
        // Printer numbers count from 1; printed numbers from the first page number.
        const int shift = on ? 1 - m_info.m_nFirstPageNumber : m_info.m_nFirstPageNumber - 1;
        m_info.m_dwFlags = on ? m_info.m_dwFlags | PIF_PRINTER_NUMBERS : m_info.m_dwFlags & ~PIF_PRINTER_NUMBERS;
        // The range keeps naming the same pages in the other numbering. With a first page number
        // of 5, the printed pages 7 to 9 shift by 1 - 5 = -4 to printer pages 3 to 5, and
        // switching back adds 4 again.
        m_info.m_nRangeFirst = Stepped(m_info.m_nRangeFirst, shift);
        if (m_info.m_nRangeLast != -1) {
            m_info.m_nRangeLast = Stepped(m_info.m_nRangeLast, shift);
        }
        ShowRange();
    });
    // All pages is the state with neither the odd nor the even flag, so clearing both and adding 0
    // selects it.
    const auto pages = [this](std::uint32_t flag) {
        m_info.m_dwFlags = (m_info.m_dwFlags & ~(PIF_ODD_ONLY | PIF_EVEN_ONLY)) | flag;
    };
    OnCommand(IDC_PP_ALL_PAGES, Notify::Clicked, [pages] { pages(0); });
    OnCommand(IDC_PP_ODD_PAGES, Notify::Clicked, [pages] { pages(PIF_ODD_ONLY); });
    OnCommand(IDC_PP_EVEN_PAGES, Notify::Clicked, [pages] { pages(PIF_EVEN_ONLY); });
    // Each handler keeps its own copy of the table entry, so one lambda serves all the plain check
    // boxes.
    for (const FlagCheck& check : kFlagChecks) {
        OnCommand(check.id, Notify::Clicked, [this, check] {
            m_info.m_dwFlags =
                IsDlgButtonChecked(check.id) ? m_info.m_dwFlags | check.flag : m_info.m_dwFlags & ~check.flag;
        });
    }
    OnCommand(IDC_PP_BOOKLET, Notify::Clicked, [this] {
        const bool on = IsDlgButtonChecked(IDC_PP_BOOKLET) != 0;
        m_info.m_dwFlags = on ? m_info.m_dwFlags | PIF_BOOKLET : m_info.m_dwFlags & ~PIF_BOOKLET;
        // The sheet count has to be enabled before it can be given the focus below.
        UpdateEnabling();
        if (on) {
            GotoDlgCtrl(IDC_PP_BOOKLET_SHEETS);
        }
    });
    OnCommand(IDC_PP_PRINTERS, Notify::SelEndOk, [this] {
        const int index = GetCurSel(IDC_PP_PRINTERS);
        // Choosing the printer that is already selected must do nothing, because SelectPrinter
        // throws away the device record and with it the options set for that printer.
        if (index >= 0 && index != m_nPrinter) {
            SelectPrinter(index);
        }
    });
    OnCommand(IDC_PRINTER_PROPERTIES, Notify::Clicked, [this] { OnPrinterProperties(); });
    OnCommand(IDC_PRINT_TO_FILE, Notify::Clicked, [this] {
        // The order counts: the first call reads the focused field into m_info, the second makes
        // sure the printer is still there, and only then is the document changed. The result code
        // tells the caller that a file was asked for.
        if (TakeFocusChecked() && CheckPrinterPresent() && ApplyToDocument()) {
            EndDialog(IDC_PRINT_TO_FILE);
        }
    });
    for (const int id : {IDC_PP_FIRST_NUMBER, IDC_PP_RANGE_FIRST, IDC_PP_RANGE_LAST, IDC_PP_COPIES,
                         IDC_PP_JOIN_MARGIN, IDC_PP_BOOKLET_SHEETS}) {
        // Leaving a field is what moves its text into m_info; nothing reads it while the user
        // types.
        OnCommand(id, Notify::KillFocus, [this, id] { CheckField(id); });
    }
    for (const int spin : {IDC_PP_FIRST_NUMBER_SPIN, IDC_PP_RANGE_FIRST_SPIN, IDC_PP_RANGE_LAST_SPIN,
                           IDC_PP_COPIES_SPIN, IDC_PP_BOOKLET_SPIN, IDC_PP_JOIN_MARGIN_SPIN}) {
        OnCommand(spin, Notify::DeltaPos, [this, spin] { StepSpin(spin); });
    }
}

// Fills the device, driver and port lists and picks a printer: the document's own if it is
// installed, else the default, else the first usable one. It returns false, after a message, when
// there is no default printer or no usable one. It may run before the dialog is shown, or without
// showing it at all.
bool CPrintPropertiesDlg::LoadPrinters() {
    // Set before anything can fail, so OnInitDialog does not load again and repeat the message; it
    // sees m_nPrinter at -1 and closes instead.
    m_bPrintersLoaded = true;
    m_info = m_doc.PrintInfo();
    // The number of copies is not carried over from the document: each load starts at 1.
    // CreatePrinterDC allows for this when it stores m_info.
    m_info.m_nCopies = 1;
    m_devices.clear();
    m_drivers.clear();
    m_ports.clear();
    m_nPrinter = -1;
    m_papers.reset();
    m_missingPrinter.clear();
    const std::string defaultDevice = DefaultPrinterDevice();
    if (defaultDevice.empty()) {
        ShowMessageBox(kNoDefaultPrinter, MessageBoxIcon::kStop);
        return false;
    }
    int defaultIndex = -1;
    int storedIndex = -1;
    for (const PrinterDestination& printer : ListPrinters()) {
        // An entry without a driver or a real port cannot be printed on and is left out, so an
        // index here refers to the filtered lists, not to what ListPrinters returned.
        if (printer.driver.empty() || printer.port.empty() || EqualsIgnoringCase(printer.port, "none")) {
            continue;
        }
        m_devices.push_back(printer.device);
        m_drivers.push_back(printer.driver);
        m_ports.push_back(printer.port);
        const int index = static_cast<int>(m_devices.size()) - 1;
        // The test for a negative index keeps the first match if a name turns up twice.
        if (defaultIndex < 0 && EqualsIgnoringCase(printer.device, defaultDevice)) {
            defaultIndex = index;
        }
        // The document holds its printer's name in GBK, so the system's UTF-8 name is converted
        // before the two are compared.
        if (storedIndex < 0 && m_info.m_pszPrinter &&
            EqualsIgnoringCase(Utf8ToGbk(printer.device), *m_info.m_pszPrinter)) {
            storedIndex = index;
        }
    }
    if (m_devices.empty()) {
        ShowMessageBox(kNoPrinters, MessageBoxIcon::kStop);
        return false;
    }
    if (storedIndex >= 0) {
        // The index is set directly instead of through SelectPrinter, which would clear the device
        // record stored for this very printer.
        m_nPrinter = storedIndex;
    } else {
        // The old name has to be saved now, because SelectPrinter replaces m_pszPrinter with the
        // new printer's name.
        if (m_info.m_pszPrinter && !m_info.m_pszPrinter->empty()) {
            m_missingPrinter = *m_info.m_pszPrinter;
        }
        // The default printer can be missing from the lists if the filter above dropped it; the
        // first entry then takes its place.
        SelectPrinter(defaultIndex >= 0 ? defaultIndex : 0);
    }
    return m_nPrinter >= 0;
}

// Tells the user that the document's printer is gone and which one replaces it. It is kept apart
// from LoadPrinters so that loading without the dialog raises no such message. It does nothing
// when m_missingPrinter is empty.
void CPrintPropertiesDlg::TellMissingPrinter() const {
    if (!m_missingPrinter.empty() && m_nPrinter >= 0) {
        ShowMessageBox(kStoredGoneBefore + m_missingPrinter + kStoredGoneMiddle +
                           Utf8ToGbk(m_devices[static_cast<std::size_t>(m_nPrinter)]) + kStoredGoneAfter,
                       MessageBoxIcon::kExclamation);
    }
}

// Asks the system again instead of trusting m_devices, which dates from the last load. The names
// are compared exactly, since both come from ListPrinters.
bool CPrintPropertiesDlg::SelectedPrinterListed() const {
    if (m_nPrinter < 0) {
        return false;
    }
    const std::string& device = m_devices[static_cast<std::size_t>(m_nPrinter)];
    for (const PrinterDestination& printer : ListPrinters()) {
        if (printer.device == device) {
            return true;
        }
    }
    return false;
}

// Returns false only for a selected printer that has since disappeared. With no selection it
// returns true, as there is nothing to miss.
bool CPrintPropertiesDlg::CheckPrinterPresent() {
    if (m_nPrinter < 0 || SelectedPrinterListed()) {
        return true;
    }
    // The printer went away while the dialog was open: the user chooses another (the dialog stays).
    ShowMessageBox(PrinterGoneMessage(m_devices[static_cast<std::size_t>(m_nPrinter)]), MessageBoxIcon::kStop);
    GotoDlgCtrl(IDC_PP_PRINTERS);
    return false;
}

// Makes the printer at `index` current; an index outside the lists is ignored. What belonged to
// the previous printer is dropped with it: the device record, which SelectedDevMode makes anew
// when needed, and the paper list, which Papers fetches again.
void CPrintPropertiesDlg::SelectPrinter(int index) {
    if (index < 0 || index >= static_cast<int>(m_devices.size())) {
        return;
    }
    m_nPrinter = index;
    m_info.m_pszPrinter = Utf8ToGbk(m_devices[static_cast<std::size_t>(index)]);
    m_info.ClearDevMode();
    m_papers.reset();
}

// The page size as upright paper, the way printer papers are looked up. A turned page has its
// sides swapped: 2970 wide by 2100 high gives {2100, 2970}.
Size CPrintPropertiesDlg::LogicalPaper() const {
    const PageSettings& page = m_doc.GetPageSettings();
    if (page.orientation != 0) {
        return {page.height, page.width};
    }
    return {page.width, page.height};
}

// The papers of the selected printer, fetched on first use and kept in m_papers. Null means no
// printer or no papers, so callers need not test for an empty list. The pointer holds until
// another printer is selected or the printers are loaded again.
const std::vector<PrinterPaper>* CPrintPropertiesDlg::Papers() {
    if (m_nPrinter < 0) {
        return nullptr;
    }
    if (!m_papers) {
        // A printer that reports no papers is told once; its empty list is kept until another is chosen.
        m_papers = PrinterPapers(m_devices[static_cast<std::size_t>(m_nPrinter)], LogicalPaper());
        if (m_papers->empty()) {
            ShowMessageBox(kPaperListFailed, MessageBoxIcon::kStop);
        }
    }
    return m_papers->empty() ? nullptr : &*m_papers;
}

// Finds the printer paper that suits a size in tenths of a millimetre and returns its index. It
// tries a near match first, then a paper larger on both sides, then one that is merely wider, and
// at last the first paper. -1 comes back only when there is no paper list.
int CPrintPropertiesDlg::FindPrinterPaper(int w, int h) {
    const std::vector<PrinterPaper>* papers = Papers();
    if (papers == nullptr) {
        return -1;
    }
    const int count = static_cast<int>(papers->size());
    // The tolerance doubles from 1 to 64 (0.1 to 6.4 mm), so a closer paper beats a looser one
    // that stands earlier in the list. For 2100 x 2970, a paper of 2103 x 2965 is off by 3 and 5
    // and is found in the pass with tolerance 8.
    for (int tolerance = 1; tolerance <= 64; tolerance *= 2) {
        for (int i = 0; i < count; ++i) {
            const Size size = (*papers)[static_cast<std::size_t>(i)].size;
            if (std::abs(size.cx - w) <= tolerance && std::abs(size.cy - h) <= tolerance) {
                return i;
            }
        }
    }
    // No paper is near enough, so the first in list order that exceeds the page on both sides is
    // taken; it need not be the smallest that does.
    for (int i = 0; i < count; ++i) {
        const Size size = (*papers)[static_cast<std::size_t>(i)].size;
        if (size.cx > w && size.cy > h) {
            return i;
        }
    }
    for (int i = 0; i < count; ++i) {
        if ((*papers)[static_cast<std::size_t>(i)].size.cx > w) {
            return i;
        }
    }
    // The list is not empty here, so index 0 is valid.
    return 0;
}

// Puts the paper that best fits the document into `settings`, with the orientation. If the printer
// lists no papers, the settings stay as they came.
void CPrintPropertiesDlg::SetDevModePaper(PrinterSettings& settings) {
    const Size logical = LogicalPaper();
    const int index = FindPrinterPaper(logical.cx, logical.cy);
    if (index < 0) {
        return;
    }
    // FindPrinterPaper has filled m_papers through Papers, so it can be read directly once the
    // index is not negative.
    const PrinterPaper& paper = (*m_papers)[static_cast<std::size_t>(index)];
    settings.paperCode = paper.code;
    settings.paperSize = paper.size;
    // The search was made with upright sizes, so a turned page has to be expressed by the
    // orientation.
    settings.orientation = m_doc.GetPageSettings().orientation != 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

// The settings for the selected printer: those in the stored device record if it can be read for
// this device, else the printer's defaults fitted to the document's paper. A printer must be
// selected, as the list is indexed without a test. `made` becomes true when a new record was
// written to m_info, which the document does not have yet.
std::optional<PrinterSettings> CPrintPropertiesDlg::SelectedDevMode(bool& made) {
    made = false;
    const std::string& device = m_devices[static_cast<std::size_t>(m_nPrinter)];
    // A negative size would turn into a huge one in the cast, so it counts as an empty block.
    const std::span<const std::uint8_t> block(m_info.m_pDevMode.data(),
                                              static_cast<std::size_t>(std::max(0, m_info.m_nDevModeSize)));
    if (std::optional<PrinterSettings> stored = ReadDevModeRecord(block, device)) {
        return stored;
    }
    std::optional<PrinterSettings> settings = PrinterDefaultSettings(device);
    if (!settings) {
        return std::nullopt;
    }
    SetDevModePaper(*settings);
    // Keeping the new record in m_info lets the next call read it back instead of asking the
    // printer again.
    m_info.m_pDevMode = WriteDevModeRecord(device, *settings);
    m_info.m_nDevModeSize = static_cast<int>(m_info.m_pDevMode.size());
    made = true;
    return settings;
}

// Gathers what a print job needs to know about the selected printer: its names, settings and page
// geometry. With defaultConfig 1 the printer's own defaults are used and the stored record is left
// alone. The result is empty when no printer is selected or when the settings or the geometry
// cannot be had.
std::optional<PrinterDC> CPrintPropertiesDlg::CreatePrinterDC(int defaultConfig) {
    if (m_nPrinter < 0) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(m_nPrinter);
    std::optional<PrinterSettings> settings;
    if (defaultConfig == 1) {
        settings = PrinterDefaultSettings(m_devices[index]);
    } else {
        bool made = false;
        settings = SelectedDevMode(made);
        if (made) {
            // The new record goes to the document; its copies stay (a job never lowers them).
            const int copies = m_doc.PrintInfo().m_nCopies;
            // This stores the whole of m_info, whose copies LoadPrinters set to 1. The document's
            // own number was saved above and is put back just below.
            m_doc.SetPrintInfo(m_info);
            {
                CDocPrintInfo changedInfo = m_doc.PrintInfo();
                changedInfo.m_nCopies = copies;
                m_doc.SetPrintInfo(changedInfo);
            }
        }
    }
    if (!settings) {
        return std::nullopt;
    }
    std::optional<PrinterGeometry> geometry = PrinterJobGeometry(m_devices[index], *settings);
    if (!geometry) {
        return std::nullopt;
    }
    return PrinterDC{{m_devices[index], m_drivers[index], m_ports[index]}, *settings, *geometry};
}

// Opens the printer's options on the current settings. Accepting them writes a new device record
// to m_info; cancelling leaves the record as it was. Either way the document waits for
// ApplyToDocument.
void CPrintPropertiesDlg::OnPrinterProperties() {
    if (m_nPrinter < 0) {
        return;
    }
    bool made = false;
    std::optional<PrinterSettings> settings = SelectedDevMode(made);
    if (!settings) {
        ShowMessageBox(kCannotOpenPrinter, MessageBoxIcon::kStop);
        return;
    }
    const std::vector<PrinterPaper>* papers = Papers();
    // Papers has already shown its own message if the printer lists none, so no second one appears
    // here.
    if (papers == nullptr) {
        return;
    }
    const std::string& device = m_devices[static_cast<std::size_t>(m_nPrinter)];
    CPrinterOptionsDlg options(device, *settings, *papers, PrinterCapabilitiesOf(device), this);
    if (options.DoModal() == IDOK) {
        m_info.m_pDevMode = WriteDevModeRecord(device, options.m_settings);
        m_info.m_nDevModeSize = static_cast<int>(m_info.m_pDevMode.size());
    }
}

// Fills the controls from m_info. The number fields are attached before values are put in them,
// and check boxes are set before UpdateEnabling reads them. It returns false because ShowTabPage
// has already placed the focus.
bool CPrintPropertiesDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The caller may have loaded the printers beforehand; loading again would discard that
    // selection.
    if (!m_bPrintersLoaded) {
        LoadPrinters();
    }
    // Without a printer there is nothing to set up, and the user has already been told why, so the
    // dialog closes as cancelled.
    if (m_nPrinter < 0) {
        EndDialog(IDCANCEL);
        return false;
    }
    // The document's printer is not there any more: the dialog opens on another, and says so.
    TellMissingPrinter();
    SubclassDlgItem(IDC_PP_JOIN_MARGIN, m_joinMargin);
    SubclassDlgItem(IDC_PP_RANGE_FIRST, m_rangeFirst);
    SubclassDlgItem(IDC_PP_RANGE_LAST, m_rangeLast);
    SubclassDlgItem(IDC_PP_FIRST_NUMBER, m_firstNumber);
    SubclassDlgItem(IDC_PP_COPIES, m_copies);
    SubclassDlgItem(IDC_PP_BOOKLET_SHEETS, m_bookletSheets);
    SubclassDlgItem(IDCANCEL, m_cancel);
    // Row i of the list must stay printer i, because the selection handler passes the row number
    // straight to SelectPrinter.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        AddString(IDC_PP_PRINTERS, Utf8ToGbk(m_ports[i]) + kOnPort + Utf8ToGbk(m_devices[i]));
    }
    SetCurSel(IDC_PP_PRINTERS, m_nPrinter);
    // The logical paper: the first row of the paper table of its size, else the user-defined row.
    const PageSettings& page = m_doc.GetPageSettings();
    const Size logical = LogicalPaper();
    std::size_t row = kPaperUserDefined;
    // The table ends at its first row without a name, or at the end of the array.
    for (std::size_t i = 0; i < thePaperSizes.size() && !thePaperSizes[i].name.empty(); ++i) {
        if (thePaperSizes[i].width == logical.cx && thePaperSizes[i].height == logical.cy) {
            row = i;
            break;
        }
    }
    std::string name(thePaperSizes[row].name);
    if (page.orientation != 0) {
        name += kLandscape;
    }
    SetDlgItemText(IDC_PP_PAPER_NAME, name);
    // These show the page as it is laid out, while the name above was looked up by the upright
    // size.
    SetDlgItemText(IDC_PP_WIDTH, FormatTenths(page.width) + kMillimetres);
    SetDlgItemText(IDC_PP_HEIGHT, FormatTenths(page.height) + kMillimetres);
    const std::uint32_t flags = m_info.m_dwFlags;
    CheckOneOf({IDC_PP_CENTRE, IDC_PP_TOPLEFT, IDC_PP_TILE},
                     (flags & PIF_TILE) ? IDC_PP_TILE : (flags & PIF_TOPLEFT) ? IDC_PP_TOPLEFT : IDC_PP_CENTRE);
    CheckDlgButton(IDC_PP_JOIN, (flags & PIF_JOIN) ? 1 : 0);
    m_joinMargin.SetTenthMM(m_info.m_nJoinMargin);
    CheckDlgButton(IDC_PP_GREY_TEXT, (flags & PIF_GREY_TEXT) ? 1 : 0);
    CheckDlgButton(IDC_PP_OWN_GLYPHS, (flags & PIF_OWN_GLYPHS) ? 1 : 0);
    // Without a marked block the block range makes no sense: its button is disabled, and a stored
    // block range falls back to printing from the caret's page.
    if (m_doc.Block().type == BLOCK_NONE) {
        EnableItem(IDC_PP_RANGE_BLOCK, false);
        if (m_info.m_dwFlags & PIF_RANGE_BLOCK) {
            m_info.m_dwFlags = (m_info.m_dwFlags & ~kRangeFlags) | PIF_RANGE_FROM_CARET;
        }
    }
    // Read again, because the fallback above may have changed the range after `flags` was taken.
    const std::uint32_t range = m_info.m_dwFlags;
    CheckOneOf({IDC_PP_RANGE_CARET, IDC_PP_RANGE_ALL, IDC_PP_RANGE_BLOCK, IDC_PP_RANGE_CUSTOM},
                     (range & PIF_RANGE_ALL)      ? IDC_PP_RANGE_ALL
                     : (range & PIF_RANGE_BLOCK)  ? IDC_PP_RANGE_BLOCK
                     : (range & PIF_RANGE_CUSTOM) ? IDC_PP_RANGE_CUSTOM
                                                  : IDC_PP_RANGE_CARET);
    CheckOneOf({IDC_PP_ALL_PAGES, IDC_PP_ODD_PAGES, IDC_PP_EVEN_PAGES},
                     (flags & PIF_ODD_ONLY)    ? IDC_PP_ODD_PAGES
                     : (flags & PIF_EVEN_ONLY) ? IDC_PP_EVEN_PAGES
                                               : IDC_PP_ALL_PAGES);
    ShowRange();
    m_firstNumber.SetInt(m_info.m_nFirstPageNumber);
    m_copies.SetInt(m_info.m_nCopies);
    CheckDlgButton(IDC_PP_OUTLINE, (flags & PIF_OUTLINE) ? 1 : 0);
    CheckDlgButton(IDC_PP_BINDING_LINE, (flags & PIF_BINDING_LINE) ? 1 : 0);
    CheckDlgButton(IDC_PP_BACKGROUND, (flags & PIF_BACKGROUND) ? 1 : 0);
    CheckDlgButton(IDC_PP_PRINTER_NUMBERS, (flags & PIF_PRINTER_NUMBERS) ? 1 : 0);
    const FoldSettings fold{page.folding, page.foldKind, page.width, page.height};
    if (IsSplitFold(fold)) {
        CheckDlgButton(IDC_PP_BOOKLET, (flags & PIF_BOOKLET) ? 1 : 0);
    } else {
        CheckDlgButton(IDC_PP_BOOKLET, 0);
        EnableItem(IDC_PP_BOOKLET, false);
        // Booklet printing needs a split fold. Clearing the flag, not just the check mark, keeps a
        // stored flag from going back to the document when the dialog is accepted.
        m_info.m_dwFlags &= ~PIF_BOOKLET;
    }
    m_bookletSheets.SetInt(m_info.m_nBookletSheets);
    if (m_nMode == PRINTPROP_PRINT) {
        ShowItem(IDC_PRINT_TO_FILE, true);
    }
    // The order of the captions must match kTabControls and kTabFocus, which are indexed by tab.
    for (const char* caption : {"\xB4\xF2\xD3\xA1\xBB\xFA\xBC\xB0\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5", "\xD2\xB3\xC3\xE6\xB7\xB6\xCE\xA7", "\xCA\xD7\xB4\xF2\xD3\xA1\xD2\xB3\xBA\xC5\xBC\xB0\xB4\xF2\xD3\xA1\xB7\xDD\xCA\xFD", "\xC6\xE4\xCB\xFC"}) {  // 打印机及打印机纸张 页面范围 首打印页号及打印份数 其它
        AddString(IDC_PP_TAB, caption);
    }
    for (int tab = 0; tab < 4; ++tab) {
        SetTabPage(IDC_PP_TAB, tab, kTabControls[tab]);
    }
    theLastPrintTab = std::clamp(theLastPrintTab, 0, 3);
    // The selection has to be in place first, since ShowTabPage asks the tab control which page to
    // show.
    SetCurSel(IDC_PP_TAB, theLastPrintTab);
    ShowTabPage();
    UpdateEnabling();
    return false;
}

// Sets every button of the group explicitly, so no earlier check mark is left behind. An id that
// is not in the group would leave them all clear.
void CPrintPropertiesDlg::CheckOneOf(std::initializer_list<int> group, int checked) {
    for (const int id : group) {
        CheckDlgButton(id, id == checked ? 1 : 0);
    }
}

void CPrintPropertiesDlg::ShowTabPage() {
    // With no tab selected the index would be negative; the first page is shown then.
    const int tab = std::clamp(GetCurSel(IDC_PP_TAB), 0, 3);
    for (int page = 0; page < 4; ++page) {
        for (const int id : kTabControls[page]) {
            ShowItem(id, page == tab);
        }
    }
    GotoDlgCtrl(kTabFocus[tab]);
}

// Enables the dependent controls from the check marks on screen, not from m_info, so it has to be
// called after the marks are set. The last page needs both the custom range and a closed end.
void CPrintPropertiesDlg::UpdateEnabling() {
    const bool custom = IsDlgButtonChecked(IDC_PP_RANGE_CUSTOM) != 0;
    const bool toEnd = IsDlgButtonChecked(IDC_PP_TO_END) != 0;
    for (const int id : {IDC_PP_RANGE_FIRST, IDC_PP_RANGE_FIRST_SPIN, IDC_PP_TO_END, IDC_PP_PRINTER_NUMBERS}) {
        EnableItem(id, custom);
    }
    EnableItem(IDC_PP_RANGE_LAST, custom && !toEnd);
    EnableItem(IDC_PP_RANGE_LAST_SPIN, custom && !toEnd);
    const bool join = IsDlgButtonChecked(IDC_PP_JOIN) != 0;
    EnableItem(IDC_PP_JOIN_MARGIN, join);
    EnableItem(IDC_PP_JOIN_MARGIN_SPIN, join);
    const bool booklet = IsDlgButtonChecked(IDC_PP_BOOKLET) != 0;
    for (const int id : {IDC_PP_BOOKLET_LABEL, IDC_PP_BOOKLET_SHEETS, IDC_PP_BOOKLET_SPIN}) {
        EnableItem(id, booklet);
    }
}

void CPrintPropertiesDlg::SetRangeFlag(std::uint32_t flag) {
    m_info.m_dwFlags = (m_info.m_dwFlags & ~kRangeFlags) | flag;
    UpdateEnabling();
}

// Writes the range from m_info into its fields, with an open end shown as a blank last page and a
// ticked box. It does not touch the enabling: a caller that opens or closes the end also calls
// UpdateEnabling.
void CPrintPropertiesDlg::ShowRange() {
    m_rangeFirst.SetInt(m_info.m_nRangeFirst);
    if (m_info.m_nRangeLast == -1) {
        SetDlgItemText(IDC_PP_RANGE_LAST, "");
        CheckDlgButton(IDC_PP_TO_END, 1);
    } else {
        m_rangeLast.SetInt(m_info.m_nRangeLast);
        CheckDlgButton(IDC_PP_TO_END, 0);
    }
}

// Moves the focus away so that the field holding it gets its focus-loss check, and reports whether
// that passed. Without this, a number just typed would be missing from m_info when the dialog is
// accepted. m_bValid starts at 1 and only FailField clears it.
bool CPrintPropertiesDlg::TakeFocusChecked() {
    m_bValid = 1;
    GotoDlgCtrl(0);
    return m_bValid != 0;
}

// Reports a bad value and returns the focus to its field.
void CPrintPropertiesDlg::FailField(int id, const std::string& message) {
    // The message box and the return of the focus both make controls lose the focus. The two
    // guards keep those notices from starting another check and another message.
    m_bChecking = true;
    ValidationSwitch() = 0;
    ShowMessageBox(message, MessageBoxIcon::kStop);
    ValidationSwitch() = 1;
    GotoDlgCtrl(id);
    m_bChecking = false;
    // This is how the failure reaches TakeFocusChecked, which is still waiting for the focus
    // change to finish.
    m_bValid = 0;
}

// Reads one field into m_info when it loses the focus, or rejects it. A rejected value leaves
// m_info unchanged, so m_info holds the last accepted one.
void CPrintPropertiesDlg::CheckField(int id) {
    if (ValidationSwitch() == 0 || m_bChecking || HasEnded()) {
        return;
    }
    const bool printerNumbers = (m_info.m_dwFlags & PIF_PRINTER_NUMBERS) != 0;
    // The lowest page the range may name: 1 in printer numbering, else the number printed on the
    // first page.
    const int minimum = printerNumbers ? 1 : m_info.m_nFirstPageNumber;
    switch (id) {
        case IDC_PP_FIRST_NUMBER: {
            const int value = m_firstNumber.GetInt();
            if (value <= 0) {
                FailField(id, kFirstNumberMessage);
                return;
            }
            // Printed numbers move along with the first page number: changing it from 1 to 5 turns
            // the range 2 to 4 into 6 to 8. Printer numbers count from 1 whatever it is, so they
            // stay.
            if (!printerNumbers) {
                const int shift = value - m_info.m_nFirstPageNumber;
                m_info.m_nRangeFirst = Stepped(m_info.m_nRangeFirst, shift);
                if (m_info.m_nRangeLast != -1) {
                    m_info.m_nRangeLast = Stepped(m_info.m_nRangeLast, shift);
                }
                ShowRange();
            }
            // Stored only after the range has moved, because the shift is measured from the old
            // number.
            m_info.m_nFirstPageNumber = value;
            return;
        }
        case IDC_PP_RANGE_FIRST: {
            const int value = m_rangeFirst.GetInt();
            if (value < minimum) {
                FailField(id, Format(kRangeFirstMessage, minimum));
                return;
            }
            m_info.m_nRangeFirst = value;
            // The last page is pulled along so the range cannot run backwards: a new first page of
            // 8 turns 3 to 5 into 8 to 8.
            if (m_info.m_nRangeLast != -1 && m_info.m_nRangeLast < value) {
                m_info.m_nRangeLast = value;
                ShowRange();
            }
            return;
        }
        case IDC_PP_RANGE_LAST: {
            const int value = m_rangeLast.GetInt();
            if (value == 0) {
                // An emptied field means all following pages.
                m_info.m_nRangeLast = -1;
                ShowRange();
                UpdateEnabling();
                return;
            }
            if (value < minimum) {
                FailField(id, Format(kRangeLastMessage, minimum));
                return;
            }
            m_info.m_nRangeLast = value;
            // The mirror case: a last page below the first brings the first page down to it.
            if (m_info.m_nRangeFirst > value) {
                m_info.m_nRangeFirst = value;
                ShowRange();
            }
            return;
        }
        case IDC_PP_COPIES: {
            const int value = m_copies.GetInt();
            if (value <= 0) {
                FailField(id, kCopiesMessage);
                return;
            }
            m_info.m_nCopies = value;
            return;
        }
        case IDC_PP_JOIN_MARGIN: {
            const int value = m_joinMargin.GetTenths();
            // Both the value and the limit are in tenths of a millimetre, although the message
            // speaks of millimetres.
            if (value < 0 || value > kMaxJoinMargin) {
                FailField(id, kJoinMarginMessage);
                return;
            }
            m_info.m_nJoinMargin = value;
            // Written back so that the field shows the value as it was understood.
            m_joinMargin.SetTenthMM(value);
            return;
        }
        case IDC_PP_BOOKLET_SHEETS: {
            const int value = m_bookletSheets.GetInt();
            // 0 is accepted here, unlike for the copies and the first page number.
            if (value < 0) {
                FailField(id, kBookletMessage);
                return;
            }
            m_info.m_nBookletSheets = value;
            return;
        }
        default:
            return;
    }
}

// Moves a value by one click of its spin button. The spin's own position change is refused, since
// the value lives in m_info and is written to the field from there. A step that would leave the
// permitted range is dropped or limited without a message.
void CPrintPropertiesDlg::StepSpin(int spin) {
    RejectSpinDelta();
    // A negative delta is a click on the upper arrow, which counts as one up.
    const int step = LastSpinDelta() <= 0 ? 1 : -1;
    const bool printerNumbers = (m_info.m_dwFlags & PIF_PRINTER_NUMBERS) != 0;
    const int minimum = printerNumbers ? 1 : m_info.m_nFirstPageNumber;
    switch (spin) {
        case IDC_PP_FIRST_NUMBER_SPIN: {
            const int value = Stepped(m_info.m_nFirstPageNumber, step, kMaxPrintPageNumber);
            // At the upper limit Stepped returns the same number. The range must not move then, or
            // it would drift away from the first page number; a step from 1 down to 0 is dropped
            // as well.
            if (value > 0 && value != m_info.m_nFirstPageNumber) {
                if (!printerNumbers) {
                    m_info.m_nRangeFirst = Stepped(m_info.m_nRangeFirst, step);
                    if (m_info.m_nRangeLast != -1) {
                        m_info.m_nRangeLast = Stepped(m_info.m_nRangeLast, step);
                    }
                    ShowRange();
                }
                m_info.m_nFirstPageNumber = value;
                m_firstNumber.SetInt(value);
            }
            return;
        }
        case IDC_PP_RANGE_FIRST_SPIN: {
            const int value = Stepped(m_info.m_nRangeFirst, step, kMaxPrintPageNumber);
            if (value >= minimum) {
                m_info.m_nRangeFirst = value;
                if (m_info.m_nRangeLast != -1 && m_info.m_nRangeLast < value) {
                    m_info.m_nRangeLast = value;
                }
                ShowRange();
            }
            return;
        }
        case IDC_PP_RANGE_LAST_SPIN: {
            // An open end has no number to step from, so the first click puts the last page at the
            // minimum.
            const int from = m_info.m_nRangeLast == -1 ? minimum : Stepped(m_info.m_nRangeLast, step, kMaxPrintPageNumber);
            if (from >= minimum) {
                m_info.m_nRangeLast = from;
                if (m_info.m_nRangeFirst > from) {
                    m_info.m_nRangeFirst = from;
                }
                ShowRange();
                // The end may just have changed from open to closed, which enables the last-page
                // field again.
                UpdateEnabling();
            }
            return;
        }
        case IDC_PP_COPIES_SPIN:
            // Copies have no upper limit but the int's own; the test keeps them at 1 or more.
            if (Stepped(m_info.m_nCopies, step) > 0) {
                m_info.m_nCopies = Stepped(m_info.m_nCopies, step);
                m_copies.SetInt(m_info.m_nCopies);
            }
            return;
        case IDC_PP_BOOKLET_SPIN:
            // Stepping down stops at 0, the lowest sheet count CheckField accepts.
            if (Stepped(m_info.m_nBookletSheets, step, kMaxPrintPageNumber) >= 0) {
                m_info.m_nBookletSheets = Stepped(m_info.m_nBookletSheets, step, kMaxPrintPageNumber);
                m_bookletSheets.SetInt(m_info.m_nBookletSheets);
            }
            return;
        case IDC_PP_JOIN_MARGIN_SPIN: {
            // One click is 10 tenths, a whole millimetre. A step past either end lands on the end:
            // 5 - 10 = -5 becomes 0.
            const int value = std::clamp(Stepped(m_info.m_nJoinMargin, step * 10), 0, kMaxJoinMargin);
            m_info.m_nJoinMargin = value;
            m_joinMargin.SetTenthMM(value);
            return;
        }
        default:
            return;
    }
}

// Stores m_info and marks the document as changed, but only if the settings differ, so accepting
// an untouched dialog does not make the document count as modified. It returns true in either
// case, which lets it stand in a chain of conditions.
bool CPrintPropertiesDlg::ApplyToDocument() {
    if (!m_info.IsEqual(m_doc.PrintInfo(), 1)) {
        m_doc.SetModifiedNoUndo();
        m_doc.SetPrintInfo(m_info);
    }
    return true;
}

void CPrintPropertiesDlg::OnOK() {
    // The field check comes first, and a failure there skips the printer check, so the user gets
    // one message at a time and the dialog stays open.
    if (!TakeFocusChecked() || !CheckPrinterPresent()) {
        return;
    }
    ApplyToDocument();
    EndDialog(IDOK);
}

void CPrintPropertiesDlg::OnCancel() {
    // Closing takes the focus from the current field; with checking off, a half-typed number
    // cannot raise a message on the way out.
    ValidationSwitch() = 0;
    EndDialog(IDCANCEL);
}

// Shows the dialog and returns how it ended: IDOK, IDCANCEL or IDC_PRINT_TO_FILE. The printers are
// loaded while the dialog opens, as nothing loads them here beforehand.
int RunPrintProperties(CZOLTDoc& doc, int mode) {
    CPrintPropertiesDlg dialog(doc, mode);
    return dialog.DoModal();
}
