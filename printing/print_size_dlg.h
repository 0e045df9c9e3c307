#pragma once
// The character shape (142) and size (143) dialogs of the print-code hub's "字型字号" button. The shape
// dialog's buttons open the size dialog for their shape; a size button stores the shape-and-size code
// character (PrintSizeCode) in the document's print-code result and ends both dialogs with OK. The size
// dialog shows the hot button's code at work in its sample. Enter clicks the focused button.

#include <array>
#include <cstdint>
#include <string>

#include "printing/code_grid_dlg.h"

class CZOLTDoc;

inline constexpr int IDD_PRINT_SHAPE = 142;
inline constexpr int IDD_PRINT_SIZE = 143;

// The shape buttons: 3, 4, 5 standard, tall, flat; 6-8 the shapes no longer in use (disabled); 9, 10
// lengthened and widened.
inline constexpr int IDC_SHAPE_STANDARD = 3;
inline constexpr int IDC_SHAPE_TALL = 4;
inline constexpr int IDC_SHAPE_FLAT = 5;
inline constexpr int IDC_SHAPE_CUSTOM = 6;
inline constexpr int IDC_SHAPE_HUGE = 7;
inline constexpr int IDC_SHAPE_UNIFORM = 8;
inline constexpr int IDC_SHAPE_LENGTHENED = 9;
inline constexpr int IDC_SHAPE_WIDENED = 10;

// "该字型已停止使用", the tip of the shapes no longer in use.
extern const char* const kRetiredShapeTip;

// One size button: its id, caption and size (PrintSizeCode's numbering).
struct PrintSizeButton {
    int id;
    const char* caption;
    int size;
};
inline constexpr int kPrintSizeButtons = 32;
extern const std::array<PrintSizeButton, kPrintSizeButtons> thePrintSizeButtons;

// The code of a size button in a shape (0 standard ... 4 widened); {0, 0} for an id that is no size button.
std::array<std::uint8_t, 2> PrintSizeButtonCode(int shape, int buttonId);
// The size dialog's title for a shape: "标准型打印字号定义对话框" and so on.
const char* PrintSizeTitle(int shape);

class CPrintShapeDlg : public CCodeGridDlg {
public:
    explicit CPrintShapeDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;

protected:
    std::string SampleFor(std::array<std::uint8_t, 2>) const override { return {}; }
    bool OnAction(int id) override;
};

class CPrintSizeDlg : public CCodeGridDlg {
public:
    CPrintSizeDlg(const char* title, CZOLTDoc& doc, int shape, MessageTarget* parent = nullptr);

    int Shape() const { return m_shape; }

protected:
    std::string SampleFor(std::array<std::uint8_t, 2> code) const override;
    bool OnAction(int) override { return false; }

private:
    int m_shape;
};
