#pragma once
// The date and time dialogs: a date or a time in small edits with spin buttons, the same moment written in
// every date or time style beside them; "插入(&I)" or a double click on a style leaves the chosen text in the
// document's print-code result for the calling window to type at its caret.

#include <string>
#include <vector>

#include "document/print_code_result.h"
#include "platform/api/dialog.h"

class CZOLTDoc;

inline constexpr int IDD_DATE = 168;
inline constexpr int IDD_TIME = 169;
inline constexpr int IDC_DATE_YEAR_SPIN = 1036;
inline constexpr int IDC_DATE_YEAR = 1037;
inline constexpr int IDC_DATE_MONTH_SPIN = 1038;
inline constexpr int IDC_DATE_MONTH = 1039;
inline constexpr int IDC_DATE_DAY_SPIN = 1048;
inline constexpr int IDC_DATE_DAY = 1049;
inline constexpr int IDC_DATE_FROM_TODAY = 1040;
inline constexpr int IDC_TIME_HOUR_SPIN = 1054;
inline constexpr int IDC_TIME_HOUR = 1055;
inline constexpr int IDC_TIME_MINUTE_SPIN = 1056;
inline constexpr int IDC_TIME_MINUTE = 1057;
inline constexpr int IDC_TIME_SECOND = 1058;
inline constexpr int IDC_TIME_SECOND_SPIN = 1059;
inline constexpr int IDC_STYLE_LIST = 1034;

inline constexpr int kDateStyleCount = 14;
inline constexpr int kTimeStyleCount = 9;

DialogDesc DateDialogLayout();
DialogDesc TimeDialogLayout();

// What the two dialogs share: the document whose result receives the text (its length set to 0 at
// construction), the style list kept on the user's style while the count of styles stays, and the insertion.
class CStyleListDlg : public Dialog {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    CStyleListDlg(DialogDesc desc, CZOLTDoc& doc, MessageTarget* parent);

    // Copies the selected style's text into the result with its length; ends with OK in any case (nothing
    // selected leaves length 0, so nothing is inserted).
    void OnOK() override;

protected:
    // Empties the list and fills it with `texts`, keeping the selection when the count is unchanged.
    void FillList(const std::vector<std::string>& texts);
    // The edit's value as atoi reads it, clamped to lower..upper.
    int ReadField(int id, int lower, int upper) const;
    // Writes the edit without refreshing the list.
    void WriteField(int id, int value);

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    bool m_writing = false;  // set while the dialog writes its own edits
};

class CDateDlg : public CStyleListDlg {
public:
    explicit CDateDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Lists the date of the edits in the styles 0-13 with the days from today; after a spin the edits take
    // the normalised date.
    void Refresh(bool writeBack);

private:
    void Step(int edit, int lower, int upper);
};

class CTimeDlg : public CStyleListDlg {
public:
    explicit CTimeDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Lists the time of the edits in the styles 0-8.
    void Refresh();

private:
    void Step(int edit, int upper);
};
