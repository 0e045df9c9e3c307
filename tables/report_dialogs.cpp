/*
 * Builds the layouts of three dialogs and runs them: a check list filled and read through a
 * callback, a choice of report kind, and the report options. The options dialog edits the caller's
 * ReportOptions in place. OnInitDialog turns the stored values into edits and ticked boxes,
 * WriteBack turns them back, and Check then judges the stored result, so WriteBack has to run
 * before it. Special values such as a last record of 0 travel as ticked boxes, and both directions
 * must agree on them. Cancelling puts back the copy taken at construction.
 */
#include "tables/report_dialogs.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/api/message_box.h"
#include "platform/api/spin_step.h"
#include "platform/api/system_clock.h"

namespace {

// Texts are spelled as GBK bytes in escapes, so they reach the program unchanged whatever encoding
// the source is read in.
constexpr const char* kSong = "\xCB\xCE\xCC\xE5" /* 宋体 */;
constexpr const char* kConfirm = "\xC8\xB7\xC8\xCF(&O)" /* 确认(&O) */;
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)" /* 取消(&C) */;

using K = ControlKind;
constexpr std::uint32_t kStop = kStyleTabStop;

// The options the dialog's edits show, with their spins and the range each spin steps within (INT32_MAX: no
// upper end; a range of 0 to 0 for the records: 1 to the record count). The ranges differ from the other
// places that take the same options, by design:
//
// | option              | spin here     | sample switch | report writer                 |
// |---------------------|---------------|---------------|-------------------------------|
// | record step         | 1-6 (checked) | 1-16          | any, at least 1               |
// | year                | from 1980     | 1901-2089     | 1980-2080, else today         |
// | blank lines         | from 0        | -1 to 40      | -1 hard breaks, else as given |
// | lines per page      | from 20       | from 20       | as given                      |
struct EditRange {
    int edit;
    int spin;
    // Both bounds are inclusive and bind the spins only; a typed value is not held to them and
    // meets the tests in Check instead.
    int lowest;
    int highest;
};
// A marker, not a bound: the table is fixed at compile time, while the record count comes with the
// options, so Step puts in the real range.
constexpr int kRecordRange = 0;
// Row i belongs to m_edits[i]: the constructor attaches them by index and Edit looks them up the
// same way. The order of the rows is free, but m_edits needs an element for every row.
constexpr std::array<EditRange, 11> kEditRanges = {{
    {IDC_RO_FIRST_RECORD, IDC_RO_FIRST_RECORD_SPIN, kRecordRange, kRecordRange},
    {IDC_RO_LAST_RECORD, IDC_RO_LAST_RECORD_SPIN, kRecordRange, kRecordRange},
    {IDC_RO_FIRST_PAGE, IDC_RO_FIRST_PAGE_SPIN, 1, INT32_MAX},
    {IDC_RO_LEFT_MARGIN, IDC_RO_LEFT_MARGIN_SPIN, 0, 200},
    {IDC_RO_YEAR, IDC_RO_YEAR_SPIN, 1980, INT32_MAX},
    {IDC_RO_MONTH, IDC_RO_MONTH_SPIN, 1, 12},
    {IDC_RO_DAY, IDC_RO_DAY_SPIN, 1, 31},
    {IDC_RO_PAGE_LENGTH, IDC_RO_PAGE_LENGTH_SPIN, 20, INT32_MAX},
    {IDC_RO_PAGE_GAP, IDC_RO_PAGE_GAP_SPIN, 0, INT32_MAX},
    {IDC_RO_RECORD_STEP, IDC_RO_RECORD_STEP_SPIN, 1, 6},
    {IDC_RO_PER_PAGE, IDC_RO_PER_PAGE_SPIN, 1, INT32_MAX},
}};

// Shown for kinds 1 and 2, for kind 2 only, and for kind 3 only.
constexpr std::array<int, 8> kPagingControls = {
    IDC_RO_PAGE_LENGTH, IDC_RO_PAGE_LENGTH_SPIN, IDC_RO_PAGE_LENGTH_LABEL, IDC_RO_NO_PAGING,
    IDC_RO_PAGE_GAP,    IDC_RO_PAGE_GAP_SPIN,    IDC_RO_PAGE_GAP_LABEL,    IDC_RO_HARD_BREAK};
constexpr std::array<int, 6> kListControls = {IDC_RO_COMPRESS,      IDC_RO_CROSS_PAGES,
                                              IDC_RO_PAGE_END_GROUP, IDC_RO_PAGE_END_BY_COMPRESS,
                                              IDC_RO_PAGE_END_YES,   IDC_RO_PAGE_END_NO};
// These stand at the same coordinates as the page length and page gap controls, so the two groups
// must never be shown together.
constexpr std::array<int, 6> kCardControls = {IDC_RO_RECORD_STEP,       IDC_RO_RECORD_STEP_SPIN,
                                              IDC_RO_RECORD_STEP_LABEL, IDC_RO_PER_PAGE,
                                              IDC_RO_PER_PAGE_SPIN,     IDC_RO_PER_PAGE_LABEL};

// Patterns with a single %d can leave b out, as printf ignores surplus arguments. The text is cut
// at 159 characters.
std::string Format(const char* pattern, int a, int b = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

// No caption is set here, unlike in the two layouts below.
DialogDesc CheckListLayout() {
    DialogDesc d;
    d.resourceId = IDD_CHECK_LIST;
    d.fontFace = kSong;
    d.size = Size{220, 176};
    d.controls = {
        MakeControl(K::CheckListBox, IDC_CHECK_LIST, "", 7, 7, 206, 140, kStop | kStyleBorder | kStyleVScroll),
        MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8(&O\xA3\xA9", 40, 155, 56, 14, kStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 124, 155, 56, 14, kStop),
    };
    return d;
}

// Only the first radio button carries kStyleGroup, which makes the three of them one group.
DialogDesc ReportTypeLayout() {
    DialogDesc d;
    d.resourceId = IDD_REPORT_TYPE;
    d.caption = "\xB1\xA8\xB1\xED\xC0\xE0\xD0\xCD\xD1\xA1\xD4\xF1\xB6\xD4\xBB\xB0\xBF\xF2";
    d.fontFace = kSong;
    d.size = Size{170, 82};
    d.controls = {
        MakeControl(K::GroupBox, IDC_STATIC, "\xB1\xA8\xB1\xED\xC0\xE0\xD0\xCD", 7, 5, 96, 70),
        MakeControl(K::RadioButton, IDC_REPORT_TWO_DIM, "\xB6\xFE\xCE\xAC\xB1\xA8\xB1\xED", 18, 20, 76, 12, kStop | kStyleGroup),
        MakeControl(K::RadioButton, IDC_REPORT_THREE_DIM, "\xC8\xFD\xCE\xAC\xB1\xA8\xB1\xED", 18, 38, 76, 12, kStop),
        MakeControl(K::RadioButton, IDC_REPORT_PAY_STUB, "\xB9\xA4\xD7\xCA\xCC\xF5\xB1\xA8\xB1\xED", 18, 56, 76, 12, kStop),
        MakeControl(K::PushButton, IDOK, kConfirm, 110, 12, 52, 14, kStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 110, 32, 52, 14, kStop),
    };
    return d;
}

DialogDesc ReportOptionsLayout() {
    DialogDesc d;
    d.resourceId = IDD_REPORT_OPTIONS;
    d.caption = "\xB1\xA8\xB1\xED\xC9\xFA\xB3\xC9\xB6\xD4\xBB\xB0\xBF\xF2";
    d.fontFace = kSong;
    d.size = Size{222, 226};
    // Callers pass the y of the edit beside the label. The text is 10 high and the edit 12, so the
    // shift by 2 lines up their lower edges: at y 8 both end at 20.
    const auto label = [](int id, const char* text, int x, int y, int cx = 56) {
        return MakeControl(K::Static, id, text, x, y + 2, cx, 10);
    };
    // The default width of 36 takes an edit at x 66 to 102, where its spin is placed. An edit
    // given another width needs its spin moved with it, as for the year: 66 + 28 = 94.
    const auto edit = [](int id, int x, int y, int cx = 36) {
        return MakeControl(K::Edit, id, "", x, y, cx, 12, kStop | kStyleBorder | kStyleAutoHScroll);
    };
    // buddy names the edit the spin belongs to. The same pairing stands in kEditRanges, which
    // decides the edit that is really stepped, so the two have to agree.
    const auto spin = [](int id, int buddy, int x, int y) {
        ControlDesc c = MakeControl(K::Spin, id, "", x, y, 10, 12);
        c.buddy = buddy;
        return c;
    };
    const auto check = [](int id, const char* text, int x, int y, int cx) {
        return MakeControl(K::CheckBox, id, text, x, y, cx, 12, kStop);
    };
    d.controls = {
        label(IDC_STATIC, "\xC6\xF0\xCA\xBC\xBC\xC7\xC2\xBC\xBA\xC5:", 8, 8),
        edit(IDC_RO_FIRST_RECORD, 66, 8),
        spin(IDC_RO_FIRST_RECORD_SPIN, IDC_RO_FIRST_RECORD, 102, 8),
        label(IDC_STATIC, "\xD6\xD5\xD6\xB9\xBC\xC7\xC2\xBC\xBA\xC5:", 8, 24),
        edit(IDC_RO_LAST_RECORD, 66, 24),
        spin(IDC_RO_LAST_RECORD_SPIN, IDC_RO_LAST_RECORD, 102, 24),
        check(IDC_RO_ALL_FOLLOWING, "\xCF\xF2\xBA\xF3\xCB\xF9\xD3\xD0\xBC\xC7\xC2\xBC", 120, 24, 80),
        label(IDC_STATIC, "\xC6\xF0\xCA\xBC\xD2\xB3\xBA\xC5:", 8, 40),
        edit(IDC_RO_FIRST_PAGE, 66, 40),
        spin(IDC_RO_FIRST_PAGE_SPIN, IDC_RO_FIRST_PAGE, 102, 40),
        label(IDC_STATIC, "\xD7\xF3\xB1\xDF\xBF\xD5\xB0\xD7\xC1\xD0\xCA\xFD:", 8, 56),
        edit(IDC_RO_LEFT_MARGIN, 66, 56),
        spin(IDC_RO_LEFT_MARGIN_SPIN, IDC_RO_LEFT_MARGIN, 102, 56),
        label(IDC_STATIC, "\xD6\xC6\xB1\xED\xC8\xD5\xC6\xDA:", 8, 72),
        edit(IDC_RO_YEAR, 66, 72, 28),
        spin(IDC_RO_YEAR_SPIN, IDC_RO_YEAR, 94, 72),
        label(IDC_STATIC, "\xC4\xEA", 106, 72, 10),
        edit(IDC_RO_MONTH, 118, 72, 20),
        spin(IDC_RO_MONTH_SPIN, IDC_RO_MONTH, 138, 72),
        label(IDC_STATIC, "\xD4\xC2", 150, 72, 10),
        edit(IDC_RO_DAY, 162, 72, 20),
        spin(IDC_RO_DAY_SPIN, IDC_RO_DAY, 182, 72),
        label(IDC_STATIC, "\xC8\xD5", 194, 72, 10),
        check(IDC_RO_TODAY, "\xD7\xD4\xB6\xAF\xCA\xB9\xD3\xC3\xCF\xD6\xD0\xD0\xC8\xD5\xC6\xDA", 66, 88, 100),
        check(IDC_RO_ZERO_BLANK, "\xC1\xE3\xD6\xB5\xCA\xC7\xB7\xF1\xB4\xA6\xC0\xED\xCE\xAA\xBF\xD5", 8, 104, 96),
        check(IDC_RO_DATE_FIELDS, "\xCA\xC7\xB7\xF1\xB4\xA6\xC0\xED\xC8\xD5\xC6\xDA\xD0\xCD\xD7\xD6\xB6\xCE", 108, 104, 106),
        label(IDC_RO_PAGE_LENGTH_LABEL, "\xC3\xBF\xD2\xB3\xD0\xD0\xCA\xFD:", 8, 122),
        edit(IDC_RO_PAGE_LENGTH, 66, 122),
        spin(IDC_RO_PAGE_LENGTH_SPIN, IDC_RO_PAGE_LENGTH, 102, 122),
        check(IDC_RO_NO_PAGING, "\xB2\xBB\xB7\xD6\xD2\xB3", 120, 122, 80),
        label(IDC_RO_PAGE_GAP_LABEL, "\xD2\xB3\xBC\xE4\xBF\xD5\xB0\xD7\xD0\xD0\xCA\xFD:", 8, 138),
        edit(IDC_RO_PAGE_GAP, 66, 138),
        spin(IDC_RO_PAGE_GAP_SPIN, IDC_RO_PAGE_GAP, 102, 138),
        check(IDC_RO_HARD_BREAK, "\xB2\xE5\xC8\xEB\xD3\xB2\xB7\xD6\xD2\xB3", 120, 138, 80),
        label(IDC_RO_RECORD_STEP_LABEL, "\xBC\xC7\xC2\xBC\xCC\xF8\xD7\xAA\xB2\xBD\xB3\xA4:", 8, 122),
        edit(IDC_RO_RECORD_STEP, 66, 122),
        spin(IDC_RO_RECORD_STEP_SPIN, IDC_RO_RECORD_STEP, 102, 122),
        label(IDC_RO_PER_PAGE_LABEL, "\xC3\xBF\xD2\xB3\xBC\xC7\xC2\xBC\xCA\xFD:", 8, 138),
        edit(IDC_RO_PER_PAGE, 66, 138),
        spin(IDC_RO_PER_PAGE_SPIN, IDC_RO_PER_PAGE, 102, 138),
        check(IDC_RO_COMPRESS, "\xCA\xC7\xB7\xF1\xD1\xB9\xCB\xF5", 8, 156, 70),
        check(IDC_RO_CROSS_PAGES, "\xBC\xC7\xC2\xBC\xCA\xC7\xB7\xF1\xD4\xCA\xD0\xED\xB9\xFD\xD2\xB3", 84, 156, 100),
        MakeControl(K::GroupBox, IDC_RO_PAGE_END_GROUP, "\xD2\xB3\xCE\xB2\xBF\xD5\xB0\xD7", 8, 172, 206, 26),
        MakeControl(K::RadioButton, IDC_RO_PAGE_END_BY_COMPRESS, "\xB8\xF9\xBE\xDD\xCA\xC7\xB7\xF1\xD1\xB9\xCB\xF5", 16, 182, 72, 12,
                    kStop | kStyleGroup),
        MakeControl(K::RadioButton, IDC_RO_PAGE_END_YES, "\xD2\xAA", 100, 182, 40, 12, kStop),
        MakeControl(K::RadioButton, IDC_RO_PAGE_END_NO, "\xB2\xBB\xD2\xAA", 150, 182, 50, 12, kStop),
        MakeControl(K::PushButton, IDOK, kConfirm, 48, 206, 56, 14, kStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 118, 206, 56, 14, kStop),
    };
    return d;
}

// ---- CSingleChoiceListBox

int CSingleChoiceListBox::AddString(std::string_view text) {
    // The strings and check marks live in the parent dialog under this control's id; the list
    // object only forwards. Without a parent it answers -1.
    return GetParent() ? GetParent()->AddString(GetDlgCtrlID(), text) : -1;
}

int CSingleChoiceListBox::GetCount() const {
    // A count of 0 without a parent lets the loops over the items end at once.
    return GetParent() ? GetParent()->GetCount(GetDlgCtrlID()) : 0;
}

void CSingleChoiceListBox::SetCheck(int index, int check) {
    if (GetParent()) {
        GetParent()->SetItemCheck(GetDlgCtrlID(), index, check);
    }
}

int CSingleChoiceListBox::GetCheck(int index) const {
    return GetParent() ? GetParent()->GetItemCheck(GetDlgCtrlID(), index) : 0;
}

// Gives the lowest checked index, or -1 when nothing is checked.
int CSingleChoiceListBox::FirstChecked() const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetCheck(i) != 0) {
            return i;
        }
    }
    return -1;
}

// Keeps a single-choice list at one checked item by comparing the checks before and after the
// default handling. With item 2 checked, checking item 5 leaves both set for a moment and then
// clears 2; unchecking 2 itself finds no other item and sets 2 again.
void CSingleChoiceListBox::OnListInput(ListInput, const std::function<void()>& defaultHandling) {
    // Has to be read before the default handling, which may change the checks.
    m_nPrevChecked = m_bSingleChoice != 0 ? FirstChecked() : -1;
    defaultHandling();
    // With nothing checked before, a new check simply stands as the first choice. The attachment
    // is tested after the default handling because the calls below need the control.
    if (m_bSingleChoice == 0 || m_nPrevChecked < 0 || !IsAttached()) {
        return;
    }
    bool other = false;
    for (int i = 0; i < GetCount(); ++i) {
        // Looks for a check on an item other than the earlier one, which tells a changed choice
        // from an attempt to clear the only one.
        other = other || (i != m_nPrevChecked && GetCheck(i) != 0);
    }
    if (other) {
        SetCheck(m_nPrevChecked, 0);
    } else if (GetCheck(m_nPrevChecked) == 0) {
        SetCheck(m_nPrevChecked, 1);
    }
}

// ---- CCheckListDlg

CCheckListDlg::CCheckListDlg(CheckListCallback callback, std::span<std::uint8_t> result, MessageTarget* parent)
    : Dialog(CheckListLayout(), parent), m_result(result), m_callback(std::move(callback)) {
    // Ties the template's list control to m_list, so input to it passes through the single-choice
    // handling.
    SubclassDlgItem(IDC_CHECK_LIST, m_list);
}

// The dialog and list pointers are borrowed from this object, so a callback must not keep them
// beyond the dialog's life. Filling and reading differ only in the action.
CheckListRequest CCheckListDlg::MakeRequest(int action) {
    CheckListRequest request;
    request.action = action;
    request.dialog = this;
    request.list = &m_list;
    return request;
}

bool CCheckListDlg::OnInitDialog() {
    // The base goes first, so the callback finds the dialog already initialised when it fills the
    // list.
    Dialog::OnInitDialog();
    if (m_callback) {
        m_callback(MakeRequest(kCheckListFill));
    }
    return true;
}

void CCheckListDlg::OnOK() {
    if (m_callback) {
        // The callback reads the checks before EndDialog, while the dialog is still running. It
        // has no say in the closing: the dialog ends with IDOK whatever it does.
        m_callback(MakeRequest(kCheckListRead));
    }
    EndDialog(IDOK);
}

// ---- CReportTypeDlg

CReportTypeDlg::CReportTypeDlg(int kind, MessageTarget* parent)
    : Dialog(ReportTypeLayout(), parent), m_nKind(kind) {}

bool CReportTypeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // A kind other than these three gives 0, and then no radio button is preselected.
    const int id = m_nKind == kReportPayroll           ? IDC_REPORT_PAY_STUB
                   : m_nKind == kReportTwoDimensional   ? IDC_REPORT_TWO_DIM
                   : m_nKind == kReportThreeDimensional ? IDC_REPORT_THREE_DIM
                                                        : 0;
    if (id != 0) {
        CheckRadioButton(IDC_REPORT_TWO_DIM, IDC_REPORT_PAY_STUB, id);
    }
    return true;
}

void CReportTypeDlg::OnOK() {
    // Payroll is what remains when neither of the first two is checked, so it is also the result
    // when no button is chosen at all.
    m_nKind = IsDlgButtonChecked(IDC_REPORT_TWO_DIM)     ? kReportTwoDimensional
              : IsDlgButtonChecked(IDC_REPORT_THREE_DIM) ? kReportThreeDimensional
                                                         : kReportPayroll;
    EndDialog(IDOK);
}

// ---- CReportOptionsDlg

CReportOptionsDlg::CReportOptionsDlg(ReportOptions* options, MessageTarget* parent)
    : Dialog(ReportOptionsLayout(), parent), m_options(options), m_original(*options) {
    // Wires each table row: the edit is attached to its CValueEdit, and the spin's notification
    // goes to Step. A new numeric option therefore needs a row in the table, not a handler of its
    // own.
    for (std::size_t i = 0; i < kEditRanges.size(); ++i) {
        SubclassDlgItem(kEditRanges[i].edit, m_edits[i]);
        // The lambda takes its own copy of the range, as it runs long after the loop has ended.
        const EditRange range = kEditRanges[i];
        OnCommand(range.spin, Notify::DeltaPos, [this, range] {
            Step(range.edit, range.lowest, range.highest);
            // Step has already written the new number into the edit, so the spin's own change is
            // turned down.
            RejectSpinDelta();
        });
    }
    // These four boxes each replace the value of an edit or of the date, so a click on one changes
    // which edits can be used.
    for (const int id : {IDC_RO_ALL_FOLLOWING, IDC_RO_NO_PAGING, IDC_RO_HARD_BREAK, IDC_RO_TODAY}) {
        OnCommand(id, Notify::Clicked, [this] { UpdateEnabling(); });
    }
}

// The id has to be one listed in kEditRanges; with any other the search ends without a match and
// the first row's edit is returned.
CValueEdit& CReportOptionsDlg::Edit(int id) {
    for (std::size_t i = 0; i < kEditRanges.size(); ++i) {
        if (kEditRanges[i].edit == id) {
            return m_edits[i];
        }
    }
    return m_edits[0];
}

bool CReportOptionsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    const ReportOptions& o = *m_options;
    // Payroll and two-dimensional reports are paged by lines, three-dimensional ones by records,
    // which decides the group of controls shown.
    const bool paging = o.kind == kReportPayroll || o.kind == kReportTwoDimensional;
    for (const int id : kPagingControls) {
        ShowItem(id, paging);
    }
    for (const int id : kListControls) {
        ShowItem(id, o.kind == kReportTwoDimensional);
    }
    for (const int id : kCardControls) {
        ShowItem(id, o.kind == kReportThreeDimensional);
    }
    Edit(IDC_RO_FIRST_RECORD).SetInt(o.firstRecord);
    // 0 stands for all records to the end. It is shown as an empty edit with a ticked box, not as
    // a number.
    if (o.lastRecord == 0) {
        SetDlgItemText(IDC_RO_LAST_RECORD, "");
        CheckDlgButton(IDC_RO_ALL_FOLLOWING, 1);
    } else {
        Edit(IDC_RO_LAST_RECORD).SetInt(o.lastRecord);
    }
    Edit(IDC_RO_FIRST_PAGE).SetInt(o.firstPage);
    CheckDlgButton(IDC_RO_ZERO_BLANK, o.zeroAsBlank != 0 ? 1 : 0);
    CheckDlgButton(IDC_RO_DATE_FIELDS, o.dateFields != 0 ? 1 : 0);
    Edit(IDC_RO_LEFT_MARGIN).SetInt(o.leftMargin);
    // Only a date with all three parts 0 means the current day. Today's date is then shown in the
    // edits, but the ticked box makes WriteBack store zeros again, so the report keeps following
    // the calendar.
    if (o.year == 0 && o.month == 0 && o.day == 0) {
        const LocalDateTime today = GetLocalDateTime();
        Edit(IDC_RO_YEAR).SetInt(today.year);
        Edit(IDC_RO_MONTH).SetInt(today.month);
        Edit(IDC_RO_DAY).SetInt(today.day);
        CheckDlgButton(IDC_RO_TODAY, 1);
    } else {
        Edit(IDC_RO_YEAR).SetInt(o.year);
        Edit(IDC_RO_MONTH).SetInt(o.month);
        Edit(IDC_RO_DAY).SetInt(o.day);
    }
    // Like the last record, the special value becomes a ticked box and an empty edit. The page gap
    // does the same with -1.
    if (o.pageLength == kNoPagination) {
        SetDlgItemText(IDC_RO_PAGE_LENGTH, "");
        CheckDlgButton(IDC_RO_NO_PAGING, 1);
    } else {
        Edit(IDC_RO_PAGE_LENGTH).SetInt(o.pageLength);
    }
    if (o.pageGap == -1) {
        SetDlgItemText(IDC_RO_PAGE_GAP, "");
        CheckDlgButton(IDC_RO_HARD_BREAK, 1);
    } else {
        Edit(IDC_RO_PAGE_GAP).SetInt(o.pageGap);
    }
    CheckDlgButton(IDC_RO_COMPRESS, o.compress != 0 ? 1 : 0);
    CheckDlgButton(IDC_RO_CROSS_PAGES, o.crossPages != 0 ? 1 : 0);
    // The stored numbers do not follow the order of the buttons: 0 goes by the compression, 1 is
    // the "no" button and any other value the "yes" button. WriteBack stores 2 for "yes".
    CheckRadioButton(IDC_RO_PAGE_END_BY_COMPRESS, IDC_RO_PAGE_END_NO,
                     o.pageEndBlank == 0   ? IDC_RO_PAGE_END_BY_COMPRESS
                     : o.pageEndBlank == 1 ? IDC_RO_PAGE_END_NO
                                           : IDC_RO_PAGE_END_YES);
    // Filled even for kinds that hide these edits, since WriteBack reads them back whatever the
    // kind.
    Edit(IDC_RO_RECORD_STEP).SetInt(o.recordStep);
    Edit(IDC_RO_PER_PAGE).SetInt(o.recordsPerPage);
    // Comes last because it reads the boxes ticked above.
    UpdateEnabling();
    return true;
}

// Disables the edits and spins whose value a ticked box replaces. Their text is left alone, so a
// number shown before the box was ticked is there again once it is cleared.
void CReportOptionsDlg::UpdateEnabling() {
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids) {
            EnableItem(id, on);
        }
    };
    enable({IDC_RO_LAST_RECORD, IDC_RO_LAST_RECORD_SPIN}, IsDlgButtonChecked(IDC_RO_ALL_FOLLOWING) == 0);
    enable({IDC_RO_PAGE_LENGTH, IDC_RO_PAGE_LENGTH_SPIN}, IsDlgButtonChecked(IDC_RO_NO_PAGING) == 0);
    enable({IDC_RO_PAGE_GAP, IDC_RO_PAGE_GAP_SPIN}, IsDlgButtonChecked(IDC_RO_HARD_BREAK) == 0);
    enable({IDC_RO_YEAR, IDC_RO_YEAR_SPIN, IDC_RO_MONTH, IDC_RO_MONTH_SPIN, IDC_RO_DAY, IDC_RO_DAY_SPIN},
           IsDlgButtonChecked(IDC_RO_TODAY) == 0);
}

void CReportOptionsDlg::Step(int editId, int lowest, int highest) {
    // The left margin also starts at 0 but ends at 200, so only the record rows match. With a
    // record count of 0 the range becomes 1 to 0, and no step is accepted.
    if (lowest == kRecordRange && highest == kRecordRange) {
        lowest = 1;
        highest = m_options->recordCount;
    }
    CValueEdit& edit = Edit(editId);
    // Added as long long, because several ranges end at INT32_MAX: one step beyond it is
    // 2147483648, which the comparison refuses where an int would overflow.
    const long long value = static_cast<long long>(edit.GetInt()) + SpinStep(*this);
    // A step out of the range is dropped, not cut to the limit: in the range 1 to 6, a step up
    // from 6 leaves 6.
    if (value >= lowest && value <= highest) {
        edit.SetInt(static_cast<int>(value));
    }
}

// Writes straight into the caller's options, before anything is checked. Until OnOK succeeds or
// OnCancel restores them, they may hold values that Check refuses.
void CReportOptionsDlg::WriteBack() {
    ReportOptions& o = *m_options;
    o.firstRecord = Edit(IDC_RO_FIRST_RECORD).GetInt();
    // The box wins over whatever the edit still contains.
    o.lastRecord = IsDlgButtonChecked(IDC_RO_ALL_FOLLOWING) ? 0 : Edit(IDC_RO_LAST_RECORD).GetInt();
    o.firstPage = Edit(IDC_RO_FIRST_PAGE).GetInt();
    o.zeroAsBlank = IsDlgButtonChecked(IDC_RO_ZERO_BLANK) ? 1 : 0;
    o.dateFields = IsDlgButtonChecked(IDC_RO_DATE_FIELDS) ? 1 : 0;
    o.leftMargin = Edit(IDC_RO_LEFT_MARGIN).GetInt();
    // One reading serves all three parts, so they become 0 together, the pattern OnInitDialog
    // recognises as the current day.
    const bool today = IsDlgButtonChecked(IDC_RO_TODAY) != 0;
    o.year = today ? 0 : Edit(IDC_RO_YEAR).GetInt();
    o.month = today ? 0 : Edit(IDC_RO_MONTH).GetInt();
    o.day = today ? 0 : Edit(IDC_RO_DAY).GetInt();
    o.pageLength = IsDlgButtonChecked(IDC_RO_NO_PAGING) ? kNoPagination : Edit(IDC_RO_PAGE_LENGTH).GetInt();
    o.pageGap = IsDlgButtonChecked(IDC_RO_HARD_BREAK) ? -1 : Edit(IDC_RO_PAGE_GAP).GetInt();
    o.compress = IsDlgButtonChecked(IDC_RO_COMPRESS) ? 1 : 0;
    o.crossPages = IsDlgButtonChecked(IDC_RO_CROSS_PAGES) ? 1 : 0;
    o.pageEndBlank = IsDlgButtonChecked(IDC_RO_PAGE_END_BY_COMPRESS) ? 0
                     : IsDlgButtonChecked(IDC_RO_PAGE_END_NO)        ? 1
                                                                     : 2;
    o.recordStep = Edit(IDC_RO_RECORD_STEP).GetInt();
    o.recordsPerPage = Edit(IDC_RO_PER_PAGE).GetInt();
}

// Returns the id of the first control whose value is refused, after showing the message, or 0 when
// all is accepted. It looks at the stored options, not at the edits.
int CReportOptionsDlg::Check() {
    const ReportOptions& o = *m_options;
    const auto fail = [](const std::string& message, int id) {
        ShowMessageBox(message, MessageBoxIcon::kStop);
        return id;
    };
    // With a record count of 0 no first record can pass.
    if (o.firstRecord < 1 || o.firstRecord > o.recordCount) {
        // The literal is split before the 1 because a hex escape takes in every hex digit that
        // follows, and \xDA1 would be read as one character. The messages below are split for the
        // same reason.
        return fail(Format("\xC6\xF0\xCA\xBC\xBC\xC7\xC2\xBC\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA" "1\xB2\xA2\xC7\xD2\xD0\xA1\xD3\xDA\xB5\xC8\xD3\xDA%d.", o.recordCount), IDC_RO_FIRST_RECORD);
    }
    // 0 skips the test, as it means all following records. With 50 records and a first record of
    // 10, anything from 10 to 50 passes.
    if (o.lastRecord != 0 && (o.lastRecord < o.firstRecord || o.lastRecord > o.recordCount)) {
        return fail(Format("\xD6\xD5\xD6\xB9\xBC\xC7\xC2\xBC\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA%d\xB2\xA2\xC7\xD2\xD0\xA1\xD3\xDA\xB5\xC8\xD3\xDA%d.", o.firstRecord, o.recordCount),
                    IDC_RO_LAST_RECORD);
    }
    if (o.firstPage < 1) {
        return fail("\xC6\xF0\xCA\xBC\xD2\xB3\xBA\xC5\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA" "1.", IDC_RO_FIRST_PAGE);
    }
    // 0 is let through here and for the day, since WriteBack stores it when the current date is
    // used.
    if (o.month < 0 || o.month > 12) {
        return fail("\xD4\xC2\xB7\xDD\xB1\xD8\xD0\xEB\xD4\xDA" "1-12\xD6\xAE\xBC\xE4.", IDC_RO_MONTH);
    }
    if (o.day < 0 || o.day > 31) {
        return fail("\xC8\xD5\xB1\xD8\xD0\xEB\xD4\xDA" "1-31\xD6\xAE\xBC\xE4.", IDC_RO_DAY);
    }
    const bool paging = o.kind == kReportPayroll || o.kind == kReportTwoDimensional;
    // The limit equals the lowest value of the spin in kEditRanges, and the two should change
    // together. kNoPagination goes through the same comparison, so it must not be below 20.
    if (paging && o.pageLength < 20) {
        return fail("\xC3\xBF\xD2\xB3\xD0\xD0\xCA\xFD\xB1\xD8\xD0\xEB\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA" "20.", IDC_RO_PAGE_LENGTH);
    }
    // Tested only where the edit is visible; otherwise a refused value would send the user to a
    // hidden control.
    if (o.kind == kReportThreeDimensional && (o.recordStep < 1 || o.recordStep > 6)) {
        return fail("\xBC\xC7\xC2\xBC\xCC\xF8\xD7\xAA\xB2\xBD\xB3\xA4\xB1\xD8\xD0\xEB\xD4\xDA" "1-6\xD6\xAE\xBC\xE4.", IDC_RO_RECORD_STEP);
    }
    return 0;
}

void CReportOptionsDlg::OnOK() {
    WriteBack();
    // On a refusal the dialog stays open with the focus on the control concerned, and the next OK
    // writes and checks everything anew.
    if (const int failed = Check(); failed != 0) {
        GotoDlgCtrl(failed);
        return;
    }
    const bool paging = m_options->kind == kReportPayroll || m_options->kind == kReportTwoDimensional;
    // Any gap below -1 is taken as -1, the value for hard breaks: a typed -5 ends up the same as
    // the ticked box.
    if (paging && m_options->pageGap < -1) {
        m_options->pageGap = -1;
    }
    EndDialog(IDOK);
}

// The whole structure is put back, since an earlier OK that was refused has already written the
// edits into it.
void CReportOptionsDlg::OnCancel() {
    *m_options = m_original;
    EndDialog(IDCANCEL);
}
