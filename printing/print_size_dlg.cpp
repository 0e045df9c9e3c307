/*
 * Lets the user build a two-byte print size code in two steps: a grid of shapes, then a grid of
 * sizes for the chosen shape. Picking a shape in use runs the size dialog modally on top, and
 * accepting there hands its code back as the shape dialog's own result and closes both. The tables
 * here drive captions, control ids and codes alike, and the shape number links a shape button to
 * its title and its codes.
 */
#include "printing/print_size_dlg.h"

#include "printing/print_code_builders.h"
#include "printing/print_code_sample.h"

const char* const kRetiredShapeTip = "\xB8\xC3\xD7\xD6\xD0\xCD\xD2\xD1\xCD\xA3\xD6\xB9\xCA\xB9\xD3\xC3";

// The last field, not the position, is the size given to PrintSizeCode: the first row, 1058, has
// size 1, while 1050 has size 0. Each size from 0 to 31 occurs once. Some captions are split
// before a digit because a hex escape takes in all hex digits that follow, so "\xA1" and "0" in
// one literal would read as \xA10.
const std::array<PrintSizeButton, kPrintSizeButtons> thePrintSizeButtons = {{
    {1058,
     "&A:\xD0\xA1"
     "0\xBA\xC5^11",
     1},
    {1059,
     "&B:\xD0\xA1"
     "1\xBA\xC5^12",
     3},
    {1060,
     "&C:\xD0\xA1"
     "2\xBA\xC5^13",
     5},
    {1061,
     "&D:\xD0\xA1"
     "3\xBA\xC5^14",
     7},
    {1050, "&0: 0\xBA\xC5^21", 0},
    {1051, "&1: 1\xBA\xC5^22", 2},
    {1052, "&2: 2\xBA\xC5^23", 4},
    {1053, "&3: 3\xBA\xC5^24", 6},
    {1054, "&4: 4\xBA\xC5^31", 8},
    {1055, "&5: 5\xBA\xC5^32", 10},
    {1056, "&6: 6\xBA\xC5^33", 12},
    {1057, "&7: 7\xBA\xC5^34", 14},
    {1062,
     "&E:\xD0\xA1"
     "4\xBA\xC5^41",
     9},
    {1063,
     "&F:\xD0\xA1"
     "5\xBA\xC5^42",
     11},
    {1064,
     "&G:\xD0\xA1"
     "6\xBA\xC5^43",
     13},
    {1065,
     "&H:\xD0\xA1"
     "7\xBA\xC5^44",
     15},
    {1066, "&I:14mm\xD7\xD6^51", 16},
    {1067, "&J:16mm\xD7\xD6^52", 17},
    {1068, "&K:18mm\xD7\xD6^53", 18},
    {1069, "&L:20mm\xD7\xD6^54", 19},
    {1070, "&M:23mm\xD7\xD6^61", 20},
    {1071, "&N:26mm\xD7\xD6^62", 21},
    {1072, "&O:30mm\xD7\xD6^63", 22},
    {27, "&P:35mm\xD7\xD6^64", 23},
    {1073, "&Q:40mm\xD7\xD6^71", 24},
    {29, "&R:46mm\xD7\xD6^72", 25},
    {1074, "&S:53mm\xD7\xD6^73", 26},
    {31, "&T:62mm\xD7\xD6^74", 27},
    {32, "&U:71mm\xD7\xD6^81", 28},
    {33, "&V:80mm\xD7\xD6^82", 29},
    {34, "&W:90mm\xD7\xD6^83", 30},
    {35, "&X:100mm\xD7\xD6^84", 31},
}};

namespace {

struct ShapeButton {
    int id;
    const char* caption;
    int shape;  // -1: no longer in use
};

// Shape numbers do not follow the button order: the seventh button is shape 3. A number that is
// not negative must be a valid index into kSizeTitles.
constexpr std::array<ShapeButton, 8> kShapeButtons = {{
    {IDC_SHAPE_STANDARD, "&A:\xB1\xEA\xD7\xBC\xD0\xCD^11", 0},
    {IDC_SHAPE_TALL, "&B:\xCA\xFA\xB3\xA4\xD0\xCD^12", 1},
    {IDC_SHAPE_FLAT, "&C:\xB1\xE2\xD0\xCD^13", 2},
    {IDC_SHAPE_CUSTOM, "&D:\xD7\xD4\xB6\xA8\xD2\xE5\xD0\xCD^21", -1},
    {IDC_SHAPE_HUGE, "&E:\xCC\xD8\xB4\xF3\xD0\xCD^22", -1},
    {IDC_SHAPE_UNIFORM, "&F:\xCD\xB3\xD2\xBB\xD0\xCD^23", -1},
    {IDC_SHAPE_LENGTHENED, "&G:\xBC\xD3\xB3\xA4\xD0\xCD^31", 3},
    {IDC_SHAPE_WIDENED, "&H:\xBC\xD3\xBF\xED\xD0\xCD^32", 4},
}};

// Indexed by shape number. If kPrintShapeCount grows without a new title here, the extra entries
// are null pointers.
constexpr std::array<const char*, kPrintShapeCount> kSizeTitles = {
    "\xB1\xEA\xD7\xBC\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",
    "\xCA\xFA\xB3\xA4\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",
    "\xB1\xE2\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",
    "\xBC\xD3\xB3\xA4\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",
    "\xBC\xD3\xBF\xED\xD0\xCD\xB4\xF2\xD3\xA1\xD7\xD6\xBA\xC5\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2",
};

std::vector<CodeButton> ShapeButtons() {
    std::vector<CodeButton> buttons;
    for (const ShapeButton& b : kShapeButtons) {
        // The code stays zero because a shape button yields no code itself; the size dialog it
        // opens does.
        buttons.push_back({b.id, b.caption, {0, 0}});
    }
    return buttons;
}

std::vector<CodeButton> SizeButtons(int shape) {
    std::vector<CodeButton> buttons;
    for (const PrintSizeButton& b : thePrintSizeButtons) {
        buttons.push_back({b.id, b.caption, PrintSizeCode(shape, b.size)});
    }
    return buttons;
}

DialogDesc ShapeLayout() {
    // "打印字型定义对话框"
    return CodeGridDialogLayout(
        {IDD_PRINT_SHAPE, "\xB4\xF2\xD3\xA1\xD7\xD6\xD0\xCD\xB6\xA8\xD2\xE5\xB6\xD4\xBB\xB0\xBF\xF2", 64,
         false},
        ShapeButtons(), {});
}

DialogDesc SizeLayout(const char* title) {
    // Ids and captions are the same for every shape, so shape 0 serves here; the CPrintSizeDlg
    // constructor passes the codes of the real shape separately.
    return CodeGridDialogLayout({IDD_PRINT_SIZE, title, 58}, SizeButtons(0), {});
}

}  // namespace

// Gives {0, 0} for an id that is not in the table. Id 1050 with shape 3 gives PrintSizeCode(3, 0).
std::array<std::uint8_t, 2> PrintSizeButtonCode(int shape, int buttonId) {
    for (const PrintSizeButton& b : thePrintSizeButtons) {
        if (b.id == buttonId) {
            return PrintSizeCode(shape, b.size);
        }
    }
    return {0, 0};
}

const char* PrintSizeTitle(int shape) {
    // The range test comes before the cast, which would turn -1 into a huge index.
    return shape >= 0 && shape < kPrintShapeCount ? kSizeTitles[static_cast<std::size_t>(shape)] : "";
}

CPrintShapeDlg::CPrintShapeDlg(CZOLTDoc& doc, MessageTarget* parent)
    : CCodeGridDlg(ShapeLayout(), doc, ShapeButtons(), parent) {}

bool CPrintShapeDlg::OnInitDialog() {
    const bool result = CCodeGridDlg::OnInitDialog();
    for (const ShapeButton& b : kShapeButtons) {
        if (b.shape < 0) {
            EnableItem(b.id, false);
            // The cast gives null for a missing control or one of another class, which then gets
            // no tip.
            if (auto* button = dynamic_cast<CFlatButton*>(GetControl(b.id))) {
                button->m_tipText = kRetiredShapeTip;
            }
        }
    }
    return result;
}

bool CPrintShapeDlg::OnAction(int id) {
    for (const ShapeButton& b : kShapeButtons) {
        if (b.id == id && b.shape >= 0) {
            CPrintSizeDlg size(PrintSizeTitle(b.shape), m_doc, b.shape, this);
            if (size.DoModal() == IDOK) {
                // Copied while the size dialog still exists, and before this dialog ends with
                // IDOK.
                m_result = size.BuiltCode();
                EndDialog(IDOK);
            }
            // Also reached after a cancel: the click counts as handled and the shape grid stays
            // open for another choice.
            return true;
        }
    }
    return false;
}

// The base is built before m_shape is set, so its arguments must use the parameter.
CPrintSizeDlg::CPrintSizeDlg(const char* title, CZOLTDoc& doc, int shape, MessageTarget* parent)
    : CCodeGridDlg(SizeLayout(title), doc, SizeButtons(shape), parent), m_shape(shape) {}

std::string CPrintSizeDlg::SampleFor(std::array<std::uint8_t, 2> code) const {
    return CodeInTextOrder(code) + std::string(kPrintCodeSampleText);
}
