/*
 * Supplies the button tables, layout and sample text that turn the code button grid into the
 * character foreground and background pickers. One flag chooses the side, and the same table goes
 * to both the layout and the base dialog, so control ids and codes agree. Buttons with a code are
 * handled wholly by the base, which stores the code and closes. The {0, 0} buttons come back
 * through OnAction, which runs the preset list on the same document and takes over the code it
 * built.
 */
#include "printing/char_pattern_dlgs.h"

#include "printing/preset_list_dlg.h"

namespace {

// The size codes of the samples: "标35mm" for the foreground, "2号" for the background.
constexpr std::array<std::uint8_t, 2> kForegroundSize{0x82, 0xE7};
constexpr std::array<std::uint8_t, 2> kBackgroundSize{0x92, 0x84};

// Each caption ends in a grid tag, row digit then column digit: "^23" is row 2, column 3. The tags
// decide the placement, so the ids need not follow the order on screen.
std::vector<CodeButton> ForegroundButtons() {
    return {
        {4, " &A:\xCD\xF8\xB5\xE3^11", {0x95, 0x90}},                                 // 网点
        {10, " &B:\xCA\xFA\xCF\xDF^12", {0x95, 0x91}},                                // 竖线
        {16, " &C:\xBA\xE1\xCF\xDF^13", {0x95, 0x92}},                                // 横线
        {17, " &D:\xCD\xF8\xB8\xF1^14", {0x95, 0x93}},                                // 网格
        {5, " &E:\xD7\xF3\xD0\xB1\xCF\xDF^21", {0x95, 0x94}},                         // 左斜线
        {11, " &F:\xD3\xD2\xD0\xB1\xCF\xDF^22", {0x95, 0x95}},                        // 右斜线
        {18, " &G:\xBD\xBB\xB2\xE6\xCF\xDF^23", {0x95, 0x96}},                        // 交叉线
        {19, " &H:\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0^24", {0x95, 0x97}},                // 取消前景
        {IDC_PATTERN_GRADIENTS, " &I:\xC7\xB0\xBE\xB0\xBD\xA5\xB1\xE4...^31", {0, 0}},  // 前景渐变...
        {12, " &J:\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xBD\xA5\xB1\xE4^32", {0x81, 0xDF}},  // 取消前景渐变
        {IDC_PATTERN_PICTURES, "&K:\xC7\xB0\xBE\xB0\xCD\xBC\xCF\xF1...^41", {0, 0}},    // 前景图像...
        {21, "&L:\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xCD\xBC\xCF\xF1^42", {0x82, 0xBF}},   // 取消前景图像
    };
}

std::vector<CodeButton> BackgroundButtons() {
    return {
        {4, " &A:\xCD\xF8\xB5\xE3^11", {0x95, 0x80}},                                 // 网点
        {10, " &B:\xCD\xF8\xB8\xF1^12", {0x95, 0x81}},                                // 网格
        {16, " &C:\xD7\xF3\xD0\xB1\xCF\xDF^13", {0x95, 0x82}},                        // 左斜线
        {17, " &D:\xD3\xD2\xD0\xB1\xCF\xDF^14", {0x95, 0x83}},                        // 右斜线
        {5, " &E:\xBD\xBB\xB2\xE6\xCF\xDF^21", {0x95, 0x84}},                         // 交叉线
        {11, " &F:\xC9\xBE\xB3\xFD\xCF\xDF^22", {0x95, 0x85}},                        // 删除线
        {18, " &G:\xB7\xB4\xCA\xD3^23", {0x95, 0x86}},                                // 反视
        {19, " &H:\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0^24", {0x95, 0x87}},                // 取消背景
        {IDC_PATTERN_GRADIENTS, "&I:\xB1\xB3\xBE\xB0\xBD\xA5\xB1\xE4...^31", {0, 0}},   // 背景渐变...
        {12, "&J:\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0\xBD\xA5\xB1\xE4^32", {0x81, 0xFF}},   // 取消背景渐变
        {IDC_PATTERN_PICTURES, "&K:\xB1\xB3\xBE\xB0\xCD\xBC\xCF\xF1...^41", {0, 0}},    // 背景图像...
        {21, "&L:\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0\xCD\xBC\xCF\xF1^42", {0x82, 0xDF}},   // 取消背景图像
    };
}

// With tags reaching column 4 and buttons 70 units wide, the grid comes out 4 * 74 - 4 = 292 units
// wide.
DialogDesc PatternLayout(bool background) {
    return CodeGridDialogLayout(
        background ? CodeGridLayout{IDD_BACKGROUND, "\xD7\xD6\xB1\xB3\xBE\xB0\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 70}   // 字背景选择对话框
                   : CodeGridLayout{IDD_FOREGROUND, "\xD7\xD6\xC7\xB0\xBE\xB0\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2", 70},  // 字前景选择对话框
        background ? BackgroundButtons() : ForegroundButtons(), {});
}

}  // namespace

// The side is passed on as a parameter because m_background is not set until the base has been
// constructed.
CCharPatternDlg::CCharPatternDlg(CZOLTDoc& doc, bool background, MessageTarget* parent)
    : CCodeGridDlg(PatternLayout(background), doc, background ? BackgroundButtons() : ForegroundButtons(), parent),
      m_background(background) {}

std::string CCharPatternDlg::SampleFor(std::array<std::uint8_t, 2> code) const {
    if (m_background) {
        // The pattern code goes before the size code and the text, so that both are in force when
        // the text starts.
        return CodeInTextOrder(code) + CodeInTextOrder(kBackgroundSize) + std::string(kPrintCodeSampleText);
    }
    return CodeInTextOrder(code) + CodeInTextOrder(kForegroundSize) + "ZOLT";
}

bool CCharPatternDlg::OnAction(int id) {
    if (id != IDC_PATTERN_GRADIENTS && id != IDC_PATTERN_PICTURES) {
        return false;
    }
    // The kind carries both choices, gradient or picture and background or foreground, so one
    // preset dialog serves four buttons.
    const int kind = id == IDC_PATTERN_GRADIENTS ? (m_background ? kPresetBackgroundGradient : kPresetForegroundGradient)
                                                 : (m_background ? kPresetBackgroundPicture : kPresetForegroundPicture);
    CPresetListDlg presets(m_doc, kind, this);
    if (presets.DoModal() == IDOK) {
        // The code is copied out before `presets` goes out of scope; the caller then reads it from
        // this dialog's BuiltCode.
        m_result = presets.BuiltCode();
        EndDialog(IDOK);
    }
    // True even when the preset list was cancelled: the id was handled, and this dialog stays open
    // for another choice.
    return true;
}
