/*
 * Runs two dialogs that write a date or a time in a list of styles and hand back the chosen text.
 * A typed change or a spin step leads to Refresh, which reads and clamps the edits, formats the
 * moment once for each style and refills the list. OnOK copies the selected entry into m_result,
 * which the caller reads through BuiltCode. The flag m_writing marks edits written by the dialog
 * itself, so that their change notices do not start another Refresh.
 */
#include "printing/date_time_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "controls/value_edit.h"
#include "document/zolt_doc.h"
#include "platform/api/spin_step.h"
#include "platform/api/system_clock.h"
#include "textlib/chinese_words.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";                 // 宋体
constexpr const char* kInsert = "\xB2\xE5\xC8\xEB(&I)";           // 插入(&I)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";           // 取消(&C)
constexpr int kFirstYear = 1;
constexpr int kLastYear = 3000;

// One edit with the spin beside it and the unit label that follows; the layout takes three of
// these in display order.
struct Field {
    int edit;
    int spin;
    const char* unit;
};

// One row of edits with their spins and unit labels, then the style list and the two buttons.
DialogDesc StyleDialogLayout(int resourceId, const char* caption, const std::array<Field, 3>& fields,
                             const std::array<int, 3>& widths, int listHeight) {
    DialogDesc d;
    d.resourceId = resourceId;
    d.caption = caption;
    d.fontFace = kSong;
    d.fontPoints = 9;
    // The list starts at 26, so a height of listHeight + 40 leaves 14 units under it; the date
    // dialog adds 18 more for its extra row.
    d.size = {250, listHeight + 40};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    int x = 8;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ControlDesc edit = MakeControl(K::Edit, fields[i].edit, "", x, 8, widths[i], 12,
                                       stop | kStyleBorder | kStyleAutoHScroll);
        // Four characters are enough for the largest year, 3000.
        edit.limit = 4;
        d.controls.push_back(edit);
        ControlDesc spin = MakeControl(K::Spin, fields[i].spin, "", x + widths[i], 8, 10, 12);
        d.controls.push_back(spin);
        d.controls.push_back(MakeControl(K::Static, IDC_STATIC, fields[i].unit, x + widths[i] + 12, 10, 12, 10));
        // The 28 covers the spin, the unit label and the gaps. With widths 30, 20 and 20 the edits
        // start at 8, 66 and 114.
        x += widths[i] + 28;
    }
    d.controls.push_back(MakeControl(K::ListBox, IDC_STYLE_LIST, "", 8, 26, 172, listHeight,
                                     stop | kStyleBorder | kStyleVScroll));
    d.controls.push_back(MakeControl(K::PushButton, IDOK, kInsert, 188, 8, 54, 14, stop | kStyleDefault));
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, kCancel, 188, 26, 54, 14, stop));
    return d;
}

}  // namespace

DialogDesc DateDialogLayout() {
    // 插入日期
    DialogDesc d = StyleDialogLayout(IDD_DATE, "\xB2\xE5\xC8\xEB\xC8\xD5\xC6\xDA",
                                     {{{IDC_DATE_YEAR, IDC_DATE_YEAR_SPIN, "\xC4\xEA"},      // 年
                                       {IDC_DATE_MONTH, IDC_DATE_MONTH_SPIN, "\xD4\xC2"},    // 月
                                       {IDC_DATE_DAY, IDC_DATE_DAY_SPIN, "\xC8\xD5"}}},      // 日
                                     {30, 20, 20}, 120);
    // Makes room for the row of days from today, which lies below the list that ends at 146.
    d.size.cy += 18;
    using K = ControlKind;
    // 距离今日的天数
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC,
                                     "\xBE\xE0\xC0\xEB\xBD\xF1\xC8\xD5\xB5\xC4\xCC\xEC\xCA\xFD", 8, 154, 64, 10));
    d.controls.push_back(MakeControl(K::Edit, IDC_DATE_FROM_TODAY, "", 74, 152, 60, 12,
                                     kStyleBorder | kStyleReadOnly | kStyleAutoHScroll));
    return d;
}

DialogDesc TimeDialogLayout() {
    // 插入时间
    return StyleDialogLayout(IDD_TIME, "\xB2\xE5\xC8\xEB\xCA\xB1\xBC\xE4",
                             {{{IDC_TIME_HOUR, IDC_TIME_HOUR_SPIN, "\xCA\xB1"},        // 时
                               {IDC_TIME_MINUTE, IDC_TIME_MINUTE_SPIN, "\xB7\xD6"},    // 分
                               {IDC_TIME_SECOND, IDC_TIME_SECOND_SPIN, "\xC3\xEB"}}},  // 秒
                             {20, 20, 20}, 90);
}

CStyleListDlg::CStyleListDlg(DialogDesc desc, CZOLTDoc& doc, MessageTarget* parent)
    : Dialog(std::move(desc), parent), m_doc(doc) {
    OnCommand(IDC_STYLE_LIST, Notify::DoubleClicked, [this] { OnOK(); });
}

void CStyleListDlg::OnOK() {
    const int chosen = GetCurSel(IDC_STYLE_LIST);
    if (chosen >= 0) {
        const std::string text = GetItemString(IDC_STYLE_LIST, chosen);
        PrintCodeResult& result = m_result;
        // Text longer than the result buffer is cut to fit. The length field carries the size, as
        // no terminating zero is written.
        const std::size_t length = std::min(text.size(), result.bytes.size());
        std::memcpy(result.bytes.data(), text.data(), length);
        result.length = static_cast<std::int32_t>(length);
    }
    EndDialog(IDOK);
}

void CStyleListDlg::FillList(const std::vector<std::string>& texts) {
    // The count and the selection must be read before ResetContent clears them.
    const int count = GetCount(IDC_STYLE_LIST);
    const int selected = GetCurSel(IDC_STYLE_LIST);
    ResetContent(IDC_STYLE_LIST);
    for (const std::string& text : texts) {
        AddString(IDC_STYLE_LIST, text);
    }
    // An empty list gets no selection. The next filled list then differs in count and starts again
    // at the first style.
    if (texts.empty()) {
        return;
    }
    // With 14 styles before and after, a selection of 5 stays at 5; a changed count or no
    // selection gives 0.
    SetCurSel(IDC_STYLE_LIST, GetCount(IDC_STYLE_LIST) == count && selected >= 0 ? selected : 0);
}

int CStyleListDlg::ReadField(int id, int lower, int upper) const {
    // An edit without a number reads as 0 and is then raised to the lower bound, so an empty month
    // counts as 1. The edit itself keeps what the user typed.
    return std::clamp(AtoI(GetDlgItemText(id)), lower, upper);
}

void CStyleListDlg::WriteField(int id, int value) {
    // The change notice arrives while SetDlgItemInt runs, so the flag has to surround the call. It
    // is cleared at the end whatever it was before, so code that holds the flag across several
    // writes must call SetDlgItemInt directly, as Refresh does.
    m_writing = true;
    SetDlgItemInt(id, value);
    m_writing = false;
}

CDateDlg::CDateDlg(CZOLTDoc& doc, MessageTarget* parent) : CStyleListDlg(DateDialogLayout(), doc, parent) {
    for (const int edit : {IDC_DATE_YEAR, IDC_DATE_MONTH, IDC_DATE_DAY}) {
        OnCommand(edit, Notify::Changed, [this] {
            if (!m_writing) {
                Refresh(false);
            }
        });
    }
    OnCommand(IDC_DATE_YEAR_SPIN, Notify::DeltaPos, [this] { Step(IDC_DATE_YEAR, kFirstYear, kLastYear); });
    OnCommand(IDC_DATE_MONTH_SPIN, Notify::DeltaPos, [this] { Step(IDC_DATE_MONTH, 1, 12); });
    // The range starts at 0 so that stepping down from day 1 goes on to the date conversion
    // instead of stopping; the write-back in Refresh then shows the resulting date.
    OnCommand(IDC_DATE_DAY_SPIN, Notify::DeltaPos, [this] { Step(IDC_DATE_DAY, 0, 31); });
}

bool CDateDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    const LocalDateTime now = GetLocalDateTime();
    // WriteField keeps the three writes silent, so the list is built once, by the Refresh below,
    // and not from a half-filled date.
    WriteField(IDC_DATE_YEAR, now.year);
    WriteField(IDC_DATE_MONTH, now.month);
    WriteField(IDC_DATE_DAY, now.day);
    Refresh(false);
    GotoDlgCtrl(IDC_STYLE_LIST);
    // False tells the dialog manager that the focus has been set here, so it does not move it to
    // the first control.
    return false;
}

void CDateDlg::Refresh(bool writeBack) {
    // Held over the whole method because the write-back changes three edits, each of which would
    // otherwise call Refresh again.
    m_writing = true;
    const long days = DateToDays(ReadField(IDC_DATE_YEAR, kFirstYear, kLastYear), ReadField(IDC_DATE_MONTH, 1, 12),
                                 ReadField(IDC_DATE_DAY, 0, 31));
    std::vector<std::string> texts;
    std::string fromToday;
    // A day number of 0 or less means there is no usable date: the list and the days from today
    // are emptied and the edits are left alone.
    if (days > 0) {
        for (int style = 0; style < kDateStyleCount; ++style) {
            texts.push_back(FormatDays(days, style));
        }
        const LocalDateTime now = GetLocalDateTime();
        // The difference is signed: tomorrow gives 1, today 0 and yesterday -1.
        fromToday = std::to_string(days - DateToDays(now.year, now.month, now.day));
    }
    FillList(texts);
    SetDlgItemText(IDC_DATE_FROM_TODAY, fromToday);
    // Only a spin step asks for the write-back; while the user types, the edits stay untouched so
    // that a half-typed number is not replaced.
    if (writeBack && days > 0) {
        const CalendarDate date = DaysToDate(days);
        SetDlgItemInt(IDC_DATE_YEAR, date.year);
        SetDlgItemInt(IDC_DATE_MONTH, date.month);
        SetDlgItemInt(IDC_DATE_DAY, date.day);
    }
    m_writing = false;
}

// The spin steps the field itself (a step below 0, the up arrow, adds one) and refuses its own move.
void CDateDlg::Step(int edit, int lower, int upper) {
    RejectSpinDelta();
    // The silent write leaves the refresh to the next line, which passes true to normalise all
    // three edits; the change handler would pass false.
    WriteField(edit, std::clamp(AtoI(GetDlgItemText(edit)) + SpinStep(*this), lower, upper));
    Refresh(true);
}

CTimeDlg::CTimeDlg(CZOLTDoc& doc, MessageTarget* parent) : CStyleListDlg(TimeDialogLayout(), doc, parent) {
    for (const int edit : {IDC_TIME_HOUR, IDC_TIME_MINUTE, IDC_TIME_SECOND}) {
        OnCommand(edit, Notify::Changed, [this] {
            if (!m_writing) {
                Refresh();
            }
        });
    }
    OnCommand(IDC_TIME_HOUR_SPIN, Notify::DeltaPos, [this] { Step(IDC_TIME_HOUR, 23); });
    OnCommand(IDC_TIME_MINUTE_SPIN, Notify::DeltaPos, [this] { Step(IDC_TIME_MINUTE, 59); });
    OnCommand(IDC_TIME_SECOND_SPIN, Notify::DeltaPos, [this] { Step(IDC_TIME_SECOND, 59); });
}

bool CTimeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    const LocalDateTime now = GetLocalDateTime();
    WriteField(IDC_TIME_HOUR, now.hour);
    WriteField(IDC_TIME_MINUTE, now.minute);
    WriteField(IDC_TIME_SECOND, now.second);
    Refresh();
    GotoDlgCtrl(IDC_STYLE_LIST);
    return false;
}

void CTimeDlg::Refresh() {
    m_writing = true;
    // For example 13:05:09 gives 46800 + 300 + 9 = 47109 seconds.
    const long seconds = ReadField(IDC_TIME_HOUR, 0, 23) * 3600L + ReadField(IDC_TIME_MINUTE, 0, 59) * 60L +
                         ReadField(IDC_TIME_SECOND, 0, 59);
    std::vector<std::string> texts;
    for (int style = 0; style < kTimeStyleCount; ++style) {
        texts.push_back(FormatTimeWords(seconds, style));
    }
    FillList(texts);
    m_writing = false;
}

// Each field steps alone: no carry from seconds to minutes or minutes to hours. The edit's change refreshes.
void CTimeDlg::Step(int edit, int upper) {
    RejectSpinDelta();
    // Written without m_writing on purpose: the change notice is what refills the list, so using
    // WriteField here would leave the old time in it. The clamp stops at the ends, so a step up
    // from 59 stays at 59.
    SetDlgItemInt(edit, std::clamp(AtoI(GetDlgItemText(edit)) + SpinStep(*this), 0, upper));
}
