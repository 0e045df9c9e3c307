/*
 * Runs two dialogs: one asks for the shape of a new table, the other for the decimal places of
 * calculated numbers. The table dialog shows one column's width at a time while m_widths holds
 * them all, 0 meaning no column. A width therefore has to be stored before the column number
 * changes. OnOK checks the shape and packs the widths to the front for the caller to read after
 * IDOK. The decimals dialog folds its check box and edit into one number, -1 for off.
 */
#include "tables/table_dialogs.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "document/clipboard_exchange.h"
#include "platform/api/message_box.h"
#include "platform/api/spin_step.h"

namespace {

// Texts are double-byte Chinese written as hex escapes, so they do not depend on the source file's
// encoding. An escape swallows every hex digit behind it: text that goes on with a digit or a
// letter from A to F needs a split literal.
constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体
// 表格行数必须大于零.
constexpr const char* kNoRows = "\xB1\xED\xB8\xF1\xD0\xD0\xCA\xFD\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xC1\xE3.";
// 两表格行间汉字行数必须大于零.
constexpr const char* kNoTextLines =
    "\xC1\xBD\xB1\xED\xB8\xF1\xD0\xD0\xBC\xE4\xBA\xBA\xD7\xD6\xD0\xD0\xCA\xFD\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA"
    "\xC1\xE3.";
// 未定义有效表格列.
constexpr const char* kNoColumns = "\xCE\xB4\xB6\xA8\xD2\xE5\xD3\xD0\xD0\xA7\xB1\xED\xB8\xF1\xC1\xD0.";
// 所定义表格太宽.
constexpr const char* kTooWide = "\xCB\xF9\xB6\xA8\xD2\xE5\xB1\xED\xB8\xF1\xCC\xAB\xBF\xED.";
constexpr const char* kOk = "\xC8\xB7\xB6\xA8(&O)";      // 确定(&O)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";  // 取消(&C)

// A table's byte width is 2 plus 2 x width + 2 per column; a line holds less than this.
constexpr int kTableByteLimit = 2010;
constexpr int kNewColumnWidth = 4;
constexpr int kHighestDecimals = 18;

// The edits in the order Enter walks them.
constexpr std::array<int, 5> kEditOrder = {IDC_TABLE_ROWS, IDC_TABLE_COLUMNS, IDC_TABLE_TEXT_LINES,
                                           IDC_TABLE_COLUMN_NUMBER, IDC_TABLE_COLUMN_WIDTH};
constexpr std::array<int, 10> kShapeInputs = {
    IDC_TABLE_ROWS,          IDC_TABLE_ROWS_SPIN,          IDC_TABLE_COLUMNS,      IDC_TABLE_COLUMNS_SPIN,
    IDC_TABLE_TEXT_LINES,    IDC_TABLE_TEXT_LINES_SPIN,    IDC_TABLE_COLUMN_NUMBER, IDC_TABLE_COLUMN_NUMBER_SPIN,
    IDC_TABLE_COLUMN_WIDTH,  IDC_TABLE_COLUMN_WIDTH_SPIN};

}  // namespace

DialogDesc TableCreateLayout() {
    DialogDesc d;
    d.resourceId = IDD_TABLE_CREATE;
    d.caption = "\xB1\xED\xB8\xF1\xB4\xB4\xBD\xA8\xB6\xD4\xBB\xB0\xBF\xF2";  // 表格创建对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {214, 132};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    auto row = [&](int y, const char* label, int editId, int spinId) {
        return std::array<ControlDesc, 3>{MakeControl(K::Static, IDC_STATIC, label, 10, y + 2, 112, 10),
                                          MakeControl(K::Edit, editId, "", 124, y, 36, 12, edit),
                                          MakeControl(K::Spin, spinId, "", 160, y, 10, 12)};
    };
    const std::array<std::array<ControlDesc, 3>, 5> rows = {
        row(8, "\xB1\xED\xB8\xF1\xD0\xD0\xCA\xFD:", IDC_TABLE_ROWS, IDC_TABLE_ROWS_SPIN),  // 表格行数:
        // 表格列数(1-30):
        row(24, "\xB1\xED\xB8\xF1\xC1\xD0\xCA\xFD(1-30):", IDC_TABLE_COLUMNS, IDC_TABLE_COLUMNS_SPIN),
        // 每两表格线间汉字行数:
        row(40, "\xC3\xBF\xC1\xBD\xB1\xED\xB8\xF1\xCF\xDF\xBC\xE4\xBA\xBA\xD7\xD6\xD0\xD0\xCA\xFD:",
            IDC_TABLE_TEXT_LINES, IDC_TABLE_TEXT_LINES_SPIN),
        // 表格列号(1-30):
        row(56, "\xB1\xED\xB8\xF1\xC1\xD0\xBA\xC5(1-30):", IDC_TABLE_COLUMN_NUMBER, IDC_TABLE_COLUMN_NUMBER_SPIN),
        // 表格列宽(汉字数):
        row(72, "\xB1\xED\xB8\xF1\xC1\xD0\xBF\xED(\xBA\xBA\xD7\xD6\xCA\xFD):", IDC_TABLE_COLUMN_WIDTH,
            IDC_TABLE_COLUMN_WIDTH_SPIN),
    };
    for (const auto& controls : rows) {
        d.controls.insert(d.controls.end(), controls.begin(), controls.end());
    }
    // 是否根据剪裁板中的数据生成表格
    d.controls.push_back(MakeControl(
        K::CheckBox, IDC_TABLE_FROM_CLIPBOARD,
        "\xCA\xC7\xB7\xF1\xB8\xF9\xBE\xDD\xBC\xF4\xB2\xC3\xB0\xE5\xD6\xD0\xB5\xC4\xCA\xFD\xBE\xDD\xC9\xFA\xB3\xC9"
        "\xB1\xED\xB8\xF1",
        10, 90, 190, 10, stop));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, kOk, 40, 108, 54, 14, stop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, kCancel, 120, 108, 54, 14, stop));
    return d;
}

// Typed numbers take effect when their edit loses the focus. The spins change the edits from code,
// where the focus need not move, so the handlers of the count and width spins call
// ApplyColumnCount or StoreWidth themselves.
CTableCreateDlg::CTableCreateDlg(std::function<int(int)> canPaste, MessageTarget* parent)
    : Dialog(TableCreateLayout(), parent), m_canPaste(std::move(canPaste)) {
    OnCommand(IDC_TABLE_COLUMNS, Notify::KillFocus, [this] { ApplyColumnCount(); });
    OnCommand(IDC_TABLE_COLUMN_NUMBER, Notify::KillFocus, [this] { ShowWidth(); });
    OnCommand(IDC_TABLE_COLUMN_WIDTH, Notify::KillFocus, [this] { StoreWidth(); });
    OnCommand(IDC_TABLE_ROWS_SPIN, Notify::DeltaPos, [this] { StepEdit(m_rowsEdit, 1, INT32_MAX); });
    OnCommand(IDC_TABLE_TEXT_LINES_SPIN, Notify::DeltaPos, [this] { StepEdit(m_textLinesEdit, 1, INT32_MAX); });
    OnCommand(IDC_TABLE_COLUMNS_SPIN, Notify::DeltaPos, [this] {
        StepEdit(m_columnsEdit, 1, kMaxTableColumns);
        ApplyColumnCount();
    });
    OnCommand(IDC_TABLE_COLUMN_WIDTH_SPIN, Notify::DeltaPos, [this] {
        StepEdit(m_widthEdit, 0, INT32_MAX);
        StoreWidth();
    });
    // Goes through MoveColumn instead of StepEdit, because the width shown belongs to the old
    // number and must be stored under it first.
    OnCommand(IDC_TABLE_COLUMN_NUMBER_SPIN, Notify::DeltaPos, [this] {
        MoveColumn(SpinStep(*this));
        RejectSpinDelta();
    });
    OnCommand(IDC_TABLE_FROM_CLIPBOARD, Notify::Clicked,
              [this] { EnableShapeInputs(IsDlgButtonChecked(IDC_TABLE_FROM_CLIPBOARD) == 0); });
    OnMessage(PressReturnKeyMessage(), [this](const Message& message) {
        OnReturnKey(message);
        return 0;
    });
}

// The column number and the count are both set before ApplyColumnCount, which reads them. With
// m_widths still all 0, columns 1-6 get width 4 and the width edit shows 4 for column 1.
bool CTableCreateDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SubclassDlgItem(IDC_TABLE_ROWS, m_rowsEdit);
    SubclassDlgItem(IDC_TABLE_COLUMNS, m_columnsEdit);
    SubclassDlgItem(IDC_TABLE_TEXT_LINES, m_textLinesEdit);
    SubclassDlgItem(IDC_TABLE_COLUMN_NUMBER, m_columnNumberEdit);
    SubclassDlgItem(IDC_TABLE_COLUMN_WIDTH, m_widthEdit);
    m_columnNumberEdit.SetInt(1);
    m_textLinesEdit.SetInt(1);
    m_rowsEdit.SetInt(10);
    m_columnsEdit.SetInt(6);
    ApplyColumnCount();
    // An empty std::function throws when called, so it is tested first. A text block on the
    // clipboard keeps the box disabled even when plain text is there too.
    const bool plainText = m_canPaste && m_canPaste(kPastePlainText) != 0;
    const bool ownBlock = m_canPaste && m_canPaste(kPasteTextBlock) != 0;
    EnableItem(IDC_TABLE_FROM_CLIPBOARD, plainText && !ownBlock);
    return true;
}

// Going from 6 columns to 3 clears widths 4-6; going back to 6 gives them the default 4, not their
// earlier widths. A count of 0 or less clears all, which OnOK then refuses.
void CTableCreateDlg::ApplyColumnCount() {
    const int count = std::min(m_columnsEdit.GetInt(), kMaxTableColumns);
    for (int i = 0; i < kMaxTableColumns; ++i) {
        int& width = m_widths[static_cast<std::size_t>(i)];
        if (i >= count) {
            width = 0;
        } else if (width == 0) {
            width = kNewColumnWidth;
        }
    }
    ShowWidth();
}

void CTableCreateDlg::ShowWidth() {
    const int column = m_columnNumberEdit.GetInt();
    m_widthEdit.SetInt(column >= 1 && column <= kMaxTableColumns ? m_widths[static_cast<std::size_t>(column - 1)]
                                                                 : 0);
}

// A column number outside 1-30 stores nothing, yet the count is still refreshed. It counts the
// nonzero widths and is not the highest column in use: setting column 2 of 6 to 0 shows 5 and
// leaves a gap, which OnOK skips.
void CTableCreateDlg::StoreWidth() {
    const int column = m_columnNumberEdit.GetInt();
    if (column >= 1 && column <= kMaxTableColumns) {
        m_widths[static_cast<std::size_t>(column - 1)] = std::min(m_widthEdit.GetInt(), kMaxTableColumnWidth);
    }
    m_columnsEdit.SetInt(static_cast<int>(std::count_if(m_widths.begin(), m_widths.end(), [](int w) { return w != 0; })));
}

// StoreWidth and ShowWidth both read the column number from its edit, so one runs before the
// number changes and the other after. At column 1 or 30 a step outward changes nothing and stores
// nothing.
void CTableCreateDlg::MoveColumn(int step) {
    const int column = m_columnNumberEdit.GetInt();
    const int moved = std::clamp(column + step, 1, kMaxTableColumns);
    if (moved != column) {
        StoreWidth();
        m_columnNumberEdit.SetInt(moved);
        ShowWidth();
    }
}

// A step that would leave the range is dropped, not clamped: up from 30 columns stays at 30. The
// spin's own delta is rejected in both cases, as the number lives in the edit.
void CTableCreateDlg::StepEdit(CNumberEdit& edit, int lowest, int highest) {
    const int value = edit.GetInt() + SpinStep(*this);
    if (value >= lowest && value <= highest) {
        edit.SetInt(value);
    }
    RejectSpinDelta();
}

// wParam is compared with the handles of the edits to find where Enter was pressed. In the width
// edit a positive width leads on to the next column, so widths can be typed one after the other; 0
// ends the list and confirms the dialog. The other edits pass the focus on along kEditOrder.
void CTableCreateDlg::OnReturnKey(const Message& message) {
    if (message.wParam == m_widthEdit.WindowHandle()) {
        if (m_widthEdit.GetInt() > 0) {
            MoveColumn(1);
        } else {
            // Enter does not take the focus from the width edit, so the 0 is stored here for OnOK,
            // which reads m_widths and not the edit.
            StoreWidth();
            OnOK();
        }
        return;
    }
    for (std::size_t i = 0; i + 1 < kEditOrder.size(); ++i) {
        const DialogControl* control = GetControl(kEditOrder[i]);
        if (control != nullptr && message.wParam == control->WindowHandle()) {
            GotoDlgCtrl(kEditOrder[i + 1]);
            return;
        }
    }
}

void CTableCreateDlg::EnableShapeInputs(bool enable) {
    for (const int id : kShapeInputs) {
        EnableItem(id, enable);
    }
}

// m_bFromClipboard is set at once, the other answers only when every check has passed. With the
// box checked the shape is not looked at, and the row, line and column numbers stay as they were.
void CTableCreateDlg::OnOK() {
    m_bFromClipboard = IsDlgButtonChecked(IDC_TABLE_FROM_CLIPBOARD) != 0;
    if (m_bFromClipboard) {
        EndDialog(IDOK);
        return;
    }
    const int rows = m_rowsEdit.GetInt();
    const int textLines = m_textLinesEdit.GetInt();
    if (rows <= 0) {
        ShowMessageBox(kNoRows, MessageBoxIcon::kStop);
        return;
    }
    if (textLines <= 0) {
        ShowMessageBox(kNoTextLines, MessageBoxIcon::kStop);
        return;
    }
    // Drops the gaps: widths 4, 0, 6 become 4, 6 with 2 columns. The work is done in a copy so
    // that a refused shape leaves the widths under the column numbers the user gave them.
    std::array<int, kMaxTableColumns> packed{};
    int columns = 0;
    int byteWidth = 2;
    for (const int width : m_widths) {
        if (width != 0) {
            packed[static_cast<std::size_t>(columns++)] = width;
            byteWidth += 2 * width + 2;
        }
    }
    if (columns == 0) {
        ShowMessageBox(kNoColumns, MessageBoxIcon::kStop);
        return;
    }
    // The limit itself is refused: four columns of 250 make 2 + 4 x 502 = 2010, while three make
    // 1508 and pass.
    if (byteWidth >= kTableByteLimit) {
        ShowMessageBox(kTooWide, MessageBoxIcon::kStop);
        return;
    }
    m_widths = packed;
    m_nRows = rows;
    m_nTextLines = textLines;
    m_nColumns = columns;
    EndDialog(IDOK);
}

// The edit and spin ids have the same values (1037 and 1036) as the rows edit and spin of the
// table dialog, so one dialog cannot hold both pairs.
DialogDesc AutoCalcLayout() {
    DialogDesc d;
    d.resourceId = IDD_AUTO_CALC;
    d.caption = "\xC9\xE8\xB6\xA8\xD7\xD4\xB6\xAF\xBC\xC6\xCB\xE3/\xD0\xA1\xCA\xFD\xCE\xBB";  // 设定自动计算/小数位
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {170, 76};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t edit = kStyleTabStop | kStyleBorder | kStyleAutoHScroll;
    d.controls = {
        // 允许自动计算/小数位
        MakeControl(K::CheckBox, IDC_AUTO_CALC_ON,
                    "\xD4\xCA\xD0\xED\xD7\xD4\xB6\xAF\xBC\xC6\xCB\xE3/\xD0\xA1\xCA\xFD\xCE\xBB", 10, 8, 150, 10, stop),
        // 自动小数位位数:
        MakeControl(K::Static, IDC_STATIC, "\xD7\xD4\xB6\xAF\xD0\xA1\xCA\xFD\xCE\xBB\xCE\xBB\xCA\xFD:", 10, 28, 70,
                    10),
        MakeControl(K::Edit, IDC_AUTO_CALC_DECIMALS, "", 84, 26, 30, 12, edit),
        MakeControl(K::Spin, IDC_AUTO_CALC_DECIMALS_SPIN, "", 114, 26, 10, 12),
        MakeControl(K::PushButton, IDOK, kOk, 22, 52, 54, 14, stop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 94, 52, 54, 14, stop),
    };
    return d;
}

CAutoCalcDlg::CAutoCalcDlg(int decimals, MessageTarget* parent)
    : Dialog(AutoCalcLayout(), parent), m_nDecimals(decimals) {
    OnCommand(IDC_AUTO_CALC_ON, Notify::Clicked, [this] { OnToggle(); });
    OnCommand(IDC_AUTO_CALC_DECIMALS_SPIN, Notify::DeltaPos, [this] { OnSpin(); });
}

bool CAutoCalcDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SubclassDlgItem(IDC_AUTO_CALC_DECIMALS, m_decimalsEdit);
    // With the calculation off the edit offers the default of a new document for when the box is checked.
    m_decimalsEdit.SetInt(m_nDecimals < 0 ? 2 : m_nDecimals);
    CheckDlgButton(IDC_AUTO_CALC_ON, m_nDecimals < 0 ? 0 : 1);
    OnToggle();
    return true;
}

void CAutoCalcDlg::OnToggle() {
    const bool on = IsDlgButtonChecked(IDC_AUTO_CALC_ON) != 0;
    EnableItem(IDC_AUTO_CALC_DECIMALS, on);
    EnableItem(IDC_AUTO_CALC_DECIMALS_SPIN, on);
}

void CAutoCalcDlg::OnSpin() {
    const int value = m_decimalsEdit.GetInt() + SpinStep(*this);
    if (value >= 0 && value <= kHighestDecimals) {
        m_decimalsEdit.SetInt(value);
    }
    RejectSpinDelta();
}

// A typed number is brought into range, 25 becoming 18. With the box off the answer is -1 whatever
// the edit holds, the same value that OnInitDialog shows as off.
void CAutoCalcDlg::OnOK() {
    if (IsDlgButtonChecked(IDC_AUTO_CALC_ON) != 0) {
        m_nDecimals = std::clamp(m_decimalsEdit.GetInt(), 0, kHighestDecimals);
    } else {
        m_nDecimals = -1;
    }
    EndDialog(IDOK);
}
