#pragma once
// The questions of the database report: a check-list dialog whose content and meaning come from its caller's
// callback (the field choice, the line-wrapping choice), the report-kind dialog and the report-options dialog
// that edits a ReportOptions record.

#include <cstdint>
#include <functional>
#include <span>

#include "controls/value_edit.h"
#include "platform/api/dialog.h"
#include "textlib/dbf_report_sample.h"

inline constexpr int IDD_CHECK_LIST = 188;
inline constexpr int IDC_CHECK_LIST = 1034;
inline constexpr int IDD_REPORT_TYPE = 210;
inline constexpr int IDD_REPORT_OPTIONS = 211;

inline constexpr int IDC_REPORT_TWO_DIM = 1116;
inline constexpr int IDC_REPORT_THREE_DIM = 1117;
inline constexpr int IDC_REPORT_PAY_STUB = 1118;

inline constexpr int IDC_RO_FIRST_RECORD = 1037;
inline constexpr int IDC_RO_FIRST_RECORD_SPIN = 1036;
inline constexpr int IDC_RO_LAST_RECORD = 1038;
inline constexpr int IDC_RO_LAST_RECORD_SPIN = 1039;
inline constexpr int IDC_RO_ALL_FOLLOWING = 1209;
inline constexpr int IDC_RO_FIRST_PAGE = 1040;
inline constexpr int IDC_RO_FIRST_PAGE_SPIN = 1041;
inline constexpr int IDC_RO_LEFT_MARGIN = 1042;
inline constexpr int IDC_RO_LEFT_MARGIN_SPIN = 1043;
inline constexpr int IDC_RO_YEAR = 1044;
inline constexpr int IDC_RO_YEAR_SPIN = 1050;
inline constexpr int IDC_RO_MONTH = 1046;
inline constexpr int IDC_RO_MONTH_SPIN = 1051;
inline constexpr int IDC_RO_DAY = 1210;
inline constexpr int IDC_RO_DAY_SPIN = 1052;
inline constexpr int IDC_RO_TODAY = 1216;
inline constexpr int IDC_RO_ZERO_BLANK = 1105;
inline constexpr int IDC_RO_DATE_FIELDS = 1106;
inline constexpr int IDC_RO_PAGE_LENGTH = 1053;
inline constexpr int IDC_RO_PAGE_LENGTH_SPIN = 1054;
inline constexpr int IDC_RO_PAGE_LENGTH_LABEL = 1211;
inline constexpr int IDC_RO_NO_PAGING = 1208;
inline constexpr int IDC_RO_PAGE_GAP = 1055;
inline constexpr int IDC_RO_PAGE_GAP_SPIN = 1056;
inline constexpr int IDC_RO_PAGE_GAP_LABEL = 1212;
inline constexpr int IDC_RO_HARD_BREAK = 1207;
inline constexpr int IDC_RO_COMPRESS = 1108;
inline constexpr int IDC_RO_CROSS_PAGES = 1109;
inline constexpr int IDC_RO_PAGE_END_GROUP = 1215;
inline constexpr int IDC_RO_PAGE_END_BY_COMPRESS = 1116;
inline constexpr int IDC_RO_PAGE_END_YES = 1117;
inline constexpr int IDC_RO_PAGE_END_NO = 1118;
inline constexpr int IDC_RO_RECORD_STEP = 1057;
inline constexpr int IDC_RO_RECORD_STEP_SPIN = 1058;
inline constexpr int IDC_RO_RECORD_STEP_LABEL = 1213;
inline constexpr int IDC_RO_PER_PAGE = 1059;
inline constexpr int IDC_RO_PER_PAGE_SPIN = 1060;
inline constexpr int IDC_RO_PER_PAGE_LABEL = 1214;

DialogDesc CheckListLayout();
DialogDesc ReportTypeLayout();
DialogDesc ReportOptionsLayout();

// A check list that can be switched to allow only one checked item: around every press, key and double click
// it notes the first checked item, lets the list handle the input, and then unchecks the noted item when
// another one is checked, or checks it again when none is checked any more.
class CSingleChoiceListBox : public DialogControl {
public:
    int m_bSingleChoice = 0;
    int m_nPrevChecked = -1;

    int AddString(std::string_view text);
    int GetCount() const;
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    // The first checked item, -1 when none.
    int FirstChecked() const;

    void OnListInput(ListInput input, const std::function<void()>& defaultHandling) override;
};

class CCheckListDlg;

inline constexpr int kCheckListFill = 1;
inline constexpr int kCheckListRead = 2;

struct CheckListRequest {
    int action = kCheckListFill;
    CCheckListDlg* dialog = nullptr;
    CSingleChoiceListBox* list = nullptr;
    int okButton = IDOK;
    int cancelButton = IDCANCEL;
};

// The callback carries the dialog's owner and user data in its closure; it fills the list, the title and the
// checks (action 1) and reads the checks into the result buffer (action 2).
using CheckListCallback = std::function<void(const CheckListRequest& request)>;

class CCheckListDlg : public Dialog {
public:
    CCheckListDlg(CheckListCallback callback, std::span<std::uint8_t> result, MessageTarget* parent = nullptr);

    CSingleChoiceListBox& List() { return m_list; }
    std::span<std::uint8_t> Result() const { return m_result; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    CheckListRequest MakeRequest(int action);

    CSingleChoiceListBox m_list;
    std::span<std::uint8_t> m_result;
    CheckListCallback m_callback;
};

class CReportTypeDlg : public Dialog {
public:
    // Shows the kind (1 pay stub, 2 two-dimensional, 3 three-dimensional; others check nothing).
    explicit CReportTypeDlg(int kind, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    int m_nKind;
};

class CReportOptionsDlg : public Dialog {
public:
    // Edits the record in place: OK writes the controls back before it checks them (a refused OK leaves
    // the typed values in the record while the dialog stays); Cancel puts the record back as it came.
    explicit CReportOptionsDlg(ReportOptions* options, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void UpdateEnabling();
    void Step(int editId, int lowest, int highest);
    void WriteBack();
    // The first failing check's message and the edit it names; 0 when every check passes.
    int Check();
    CValueEdit& Edit(int id);

    ReportOptions* m_options;
    ReportOptions m_original;
    CValueEdit m_edits[11];
};
