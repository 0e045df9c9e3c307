#pragma once
// The two small dialogs of the table commands: the shape of a new table for Make-table, and the decimal
// places of calculated numbers (which also switch the automatic recalculation on or off) for Auto-Deci.

#include <array>
#include <functional>

#include "controls/value_edit.h"
#include "platform/api/dialog.h"

inline constexpr int IDD_TABLE_CREATE = 189;
inline constexpr int IDC_TABLE_ROWS = 1037;
inline constexpr int IDC_TABLE_ROWS_SPIN = 1036;
inline constexpr int IDC_TABLE_COLUMNS = 1044;
inline constexpr int IDC_TABLE_COLUMNS_SPIN = 1045;
inline constexpr int IDC_TABLE_TEXT_LINES = 1038;
inline constexpr int IDC_TABLE_TEXT_LINES_SPIN = 1039;
inline constexpr int IDC_TABLE_COLUMN_NUMBER = 1040;
inline constexpr int IDC_TABLE_COLUMN_NUMBER_SPIN = 1041;
inline constexpr int IDC_TABLE_COLUMN_WIDTH = 1042;
inline constexpr int IDC_TABLE_COLUMN_WIDTH_SPIN = 1043;
inline constexpr int IDC_TABLE_FROM_CLIPBOARD = 1105;

inline constexpr int IDD_AUTO_CALC = 220;
inline constexpr int IDC_AUTO_CALC_ON = 1219;
inline constexpr int IDC_AUTO_CALC_DECIMALS = 1037;
inline constexpr int IDC_AUTO_CALC_DECIMALS_SPIN = 1036;

inline constexpr int kMaxTableColumns = 30;
inline constexpr int kMaxTableColumnWidth = 250;

DialogDesc TableCreateLayout();
DialogDesc AutoCalcLayout();

class CTableCreateDlg : public Dialog {
public:
    // canPaste answers the clipboard question of a document (the kPaste... bits); without one the clipboard
    // box stays disabled.
    explicit CTableCreateDlg(std::function<int(int)> canPaste = {}, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Checks the shape (or takes the clipboard box alone) and ends the dialog; a refused shape says why and
    // the dialog stays.
    void OnOK() override;

    // The answer after OK: the first m_nColumns widths (full-width characters) are the columns in order.
    int m_nRows = 10;
    int m_nTextLines = 1;
    int m_nColumns = 6;
    std::array<int, kMaxTableColumns> m_widths{};
    bool m_bFromClipboard = false;

private:
    // The count edit's number (at most 30) becomes the column count: widths behind it become 0, empty widths
    // within it 4.
    void ApplyColumnCount();
    // The width edit shows the width of the column the column-number edit names (0 outside 1-30).
    void ShowWidth();
    // The width edit's value (at most 250) becomes the named column's width; the count edit then shows the
    // number of columns with a width.
    void StoreWidth();
    // The column number moves by the step within 1-30, the width of the column left stored first.
    void MoveColumn(int step);
    void StepEdit(CNumberEdit& edit, int lowest, int highest);
    void OnReturnKey(const Message& message);
    void EnableShapeInputs(bool enable);

    std::function<int(int)> m_canPaste;
    CNumberEdit m_rowsEdit;
    CNumberEdit m_columnsEdit;
    CNumberEdit m_textLinesEdit;
    CNumberEdit m_columnNumberEdit;
    CNumberEdit m_widthEdit;
};

class CAutoCalcDlg : public Dialog {
public:
    // decimals: -1 automatic calculation off, else 0-18 decimal places.
    explicit CAutoCalcDlg(int decimals, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    int m_nDecimals;

private:
    void OnToggle();
    void OnSpin();

    CValueEdit m_decimalsEdit;
};
