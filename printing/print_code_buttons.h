#pragma once
// The buttons of the print-control-code hub (CPrintCodeDlg) that open a dialog of another part of printing/,
// and the table through which those parts connect their dialogs. Each part fills the table from its own
// install function, which InstallPrintingServices() calls at start-up; the hub looks a button up when it is
// clicked. A button with nothing connected beeps and leaves the hub open.
//
// Two kinds of handler:
// - a dialog that returns the code it built and whether it ended with OK (the hub then closes and gives the
//   code back) or was cancelled (the hub stays open, nothing taken but a change of the font mapping);
// - for the block buttons, a dialog that gives a parameter text, which the hub wraps into its block command
//   ("^#RT" + the block range + "," + parameter + ")" and so on) at the block's start.
//
// To connect a button, e.g. the Chinese and Western print fonts:
//     SetPrintCodeDialog(IDC_PRINT_CODE_FONT, [](CZOLTDoc& doc) { ...run the dialog...; return choice; });
// Setting a button again replaces its handler; an empty function disconnects it.

#include <functional>
#include <string>

#include "document/print_code_result.h"

class CZOLTDoc;

// The hub's button ids.
inline constexpr int IDC_PRINT_CODE_FONT = 3;                // "&A:选字体"       the Chinese print font
inline constexpr int IDC_PRINT_CODE_SHAPE = 1013;            // "&B:字型字号"     shape and size
inline constexpr int IDC_PRINT_CODE_UNDERLINE = 1012;        // "&C:选择划线"
inline constexpr int IDC_PRINT_CODE_DECORATION = 1019;       // "&D:选择修饰"
inline constexpr int IDC_PRINT_CODE_BACKGROUND = 1014;       // "&E:字背景"
inline constexpr int IDC_PRINT_CODE_WESTERN_FONT = 1016;     // "&F:西文字体"     the Western print font
inline constexpr int IDC_PRINT_CODE_BACK_STEP = 1021;        // "&G:字符后退"
inline constexpr int IDC_PRINT_CODE_RAISE = 1018;            // "&H:字符升高"
inline constexpr int IDC_PRINT_CODE_CHAR_SPACING = 15;       // "&K:字间距"
inline constexpr int IDC_PRINT_CODE_LINE_SPACING = 1015;     // "&L:行间距"
inline constexpr int IDC_PRINT_CODE_SHADOW = 1020;           // "&M:阴影"
inline constexpr int IDC_PRINT_CODE_FOREGROUND = 1017;       // "&N:字前景"
inline constexpr int IDC_PRINT_CODE_PICTURE_FILL = 1029;     // "&P:图像填充"     block
inline constexpr int IDC_PRINT_CODE_BACK_COLOR = 1027;       // "&Q:背景颜色"
inline constexpr int IDC_PRINT_CODE_ALIGN_ON = 1024;         // "&R:段落右齐"
inline constexpr int IDC_PRINT_CODE_ALIGN_OFF = 1025;        // "&S:禁止右齐"
inline constexpr int IDC_PRINT_CODE_FORE_COLOR = 1026;       // "&T:前景颜色"
inline constexpr int IDC_PRINT_CODE_RECT_FILL = 1028;        // "&U:矩形填充"     block
inline constexpr int IDC_PRINT_CODE_GRADIENT_FILL = 1030;    // "&V:渐变填充"     block
inline constexpr int IDC_PRINT_CODE_SLASH_STYLE = 1031;      // "&W:增强斜线"     block
inline constexpr int IDC_PRINT_CODE_SLASH = 1022;            // "&X:斜线命令"     block
inline constexpr int IDC_PRINT_CODE_GREY_FILL = 1023;        // "&Y:灰度填充"     block
inline constexpr int IDC_PRINT_CODE_PICTURE = 1032;          // "&I:嵌入图像"
inline constexpr int IDC_PRINT_CODE_LINE_COLOR = 1033;       // "&Z:表格线颜色"
inline constexpr int IDC_PRINT_CODE_GRADIENT_BORDER = 1034;  // "&O:渐变边框"     block
inline constexpr int IDC_PRINT_CODE_HEADER_FOOTER = 1035;    // "&J:页眉页脚页号"
inline constexpr int IDC_PRINT_CODE_PAGE_BREAK = 1036;       // "&1:硬分页"

// Runs a dialog; the code it built, and whether it ended with OK.
using PrintCodeDialog = std::function<PrintCodeChoice(CZOLTDoc& doc)>;
// Runs a block button's dialog; true with the parameter text (GBK) when it ended with OK.
using PrintCodeBlockParameter = std::function<bool(CZOLTDoc& doc, std::string& parameter)>;

void SetPrintCodeDialog(int buttonId, PrintCodeDialog dialog);
void SetPrintCodeBlockParameter(int buttonId, PrintCodeBlockParameter dialog);

// The handler connected to a button; null when there is none.
const PrintCodeDialog* FindPrintCodeDialog(int buttonId);
const PrintCodeBlockParameter* FindPrintCodeBlockParameter(int buttonId);

// Disconnects every button (tests).
void ClearPrintCodeButtons();
