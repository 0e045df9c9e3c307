#pragma once
// The print-control-code hub (141 "打印控制命令选择对话框"): 27 flat buttons, each building a code at once or
// opening one of the print-formatting dialogs, whose choice ends up in the document's print-code result for
// the document to insert at the caret. Block commands go at the start of the rectangle block: the hub moves
// the caller's caret there. A cancelled sub-dialog leaves the hub open with nothing stored; Enter clicks the
// focused button. The dialogs of other parts of printing/ are reached through the table of
// print_code_buttons.h; a button with nothing connected beeps.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "controls/button_grid_dlg.h"
#include "controls/flat_button.h"
#include "document/block_state.h"
#include "document/print_code_result.h"

class CZOLTDoc;

inline constexpr int IDD_PRINT_CODE = 141;
inline constexpr int kPrintCodeButtonCount = 27;

struct PrintCodeHubButton {
    int id;
    const char* caption;  // key letter, text and grid tag
    bool block;           // needs a rectangle block
};
// The buttons in the order the dialog binds them.
extern const std::array<PrintCodeHubButton, kPrintCodeButtonCount> thePrintCodeHubButtons;

// "未定义矩形块(域),不能使用.", the tip of the block buttons without a rectangle block.
extern const char* const kNoRectangleBlockTip;
// "请选择将要嵌入的图像文件:", the title of the embedded picture's file dialog.
extern const char* const kEmbedPictureTitle;
// Told when a built command is longer than the print-code result holds.
extern const char* const kPrintCodeTooLong;

// The laid-out column (double-byte characters count 2) of a byte column of a line; -1 when it cannot be
// laid out.
using LayoutColumnOf = std::function<int(int line, int column)>;

// Appends a rectangle block's range argument: "(", the lines after the first, ",", and the width in
// full-width characters between the laid-out columns of its left and right columns on its start line (no
// closing parenthesis). A rectangle block's two columns may be stored in either order: the smaller is its
// left edge. False, with nothing more appended after "(" and the line count, when either column cannot be
// laid out.
bool AppendBlockRange(std::string& text, const BlockState& block, const LayoutColumnOf& layoutColumn);

// The embedded-picture command "^&(" + name + ")" for a picture's name (as the file system gives it): the
// hub gives the name the picture has in the picture folders. False for a name the command cannot carry: one
// holding "," or ")", longer than 260 bytes or without a GBK form.
bool EmbedPictureCommand(std::string_view path, std::string& command);

class CPrintCodeDlg : public CButtonGridDlg {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    // Clears the flags and length of the document's print-code result. caretLine and caretColumn are the
    // caller's caret, which block commands move to the block's start.
    CPrintCodeDlg(CZOLTDoc& doc, int* caretLine, int* caretColumn, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Enter: the focused button is clicked; with no button focused the dialog ends with nothing stored.
    void OnOK() override;

    // The range of the document's block through its laid-out columns (see the free function).
    bool AppendBlockRange(std::string& text);

private:
    void OnButton(int id);
    // A block command: the prefix, the range, "," + parameter when there is one, and ")".
    void StoreBlockCommand(std::string_view prefix, const std::string* parameter);
    void StoreText(const std::string& text);
    // A sub-dialog's code becomes the result; a font-mapping change recorded before stays.
    void TakeResult(const PrintCodeResult& result);
    void EmbedPicture();

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    int* m_caretLine;
    int* m_caretColumn;
    std::array<CFlatTextButton, kPrintCodeButtonCount> m_buttons;
};

// The picker that theDocumentHooks().printCodePicker runs: the hub for the caret; the code it built.
PrintCodeResult RunPrintCodeDialog(CZOLTDoc& doc, int& line, int& column);
