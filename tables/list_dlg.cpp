/*
 * Lays out and runs a list from which one item is picked. The caller sets m_params and m_fill
 * before opening; OnInitDialog then shows one of two list boxes, lets m_fill add the items and
 * selects the first. OK or a double click stores the index and the item's data, the save button
 * stores its own code, and the caller reads both members after the dialog has ended.
 */
#include "tables/list_dlg.h"

#include <algorithm>
#include <utility>

#include "platform/api/system_colors.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";        // 宋体
constexpr const char* kOk = "\xC8\xB7\xB6\xA8(&O)";      // 确定(&O)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";  // 取消(&C)
// 保存列表数据到文件(&S)
constexpr const char* kSave = "\xB1\xA3\xB4\xE6\xC1\xD0\xB1\xED\xCA\xFD\xBE\xDD\xB5\xBD\xCE\xC4\xBC\xFE(&S)";

// The room left and above an item's text.
constexpr int kListTextMargin = 2;

}  // namespace

DialogDesc ListLayout(const std::string& title) {
    DialogDesc d;
    d.resourceId = IDD_LIST;
    d.caption = title.empty() ? std::string("\xC1\xD0\xB1\xED\xBF\xF2") : title;  // 列表框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {300, 180};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t list = stop | kStyleBorder | kStyleVScroll | kStyleOwnerDrawItems;
    // The two list boxes share one rectangle and differ only in the sort style; OnInitDialog hides
    // the one the flags do not ask for.
    d.controls = {
        MakeControl(K::ListBox, IDC_LIST_UNSORTED, "", 7, 7, 286, 144, list),
        MakeControl(K::ListBox, IDC_LIST_SORTED, "", 7, 7, 286, 144, list | kStyleSort),
        MakeControl(K::PushButton, IDOK, kOk, 7, 158, 60, 14, stop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 75, 158, 60, 14, stop),
        MakeControl(K::PushButton, IDC_LIST_SAVE, kSave, 173, 158, 120, 14, stop),
    };
    return d;
}

CListDlg::CListDlg(std::string title, MessageTarget* parent)
    : Dialog(ListLayout(title), parent), m_title(std::move(title)) {
    // ListLayout reads title before the move into m_title, since the base class is constructed
    // before the members.
    OnCommand(IDC_LIST_UNSORTED, Notify::DoubleClicked, [this] { OnOK(); });
    OnCommand(IDC_LIST_SORTED, Notify::DoubleClicked, [this] { OnOK(); });
    OnCommand(IDC_LIST_SAVE, Notify::Clicked, [this] {
        // This path does not pass through OnOK, so m_nItemData keeps its initial 0.
        m_nResult = kListSaveChosen;
        EndDialog(IDC_LIST_SAVE);
    });
}

bool CListDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    const int list = ListId();
    ShowItem(list == IDC_LIST_SORTED ? IDC_LIST_UNSORTED : IDC_LIST_SORTED, false);
    ShowItem(IDC_LIST_SAVE, (m_params.flags & kListSaveButton) != 0);
    if (m_fill) {
        m_fill(ListBoxRef{this, list}, m_params);
    }
    if (GetCount(list) > 0) {
        SetCurSel(list, 0);
    }
    GotoDlgCtrl(list);
    return false;
}

void CListDlg::OnOK() {
    const int list = ListId();
    // Read before Dialog::OnOK ends the dialog. A negative index means no selection and leaves the
    // data at 0.
    m_nResult = GetCurSel(list);
    m_nItemData = m_nResult >= 0 ? GetItemData(list, m_nResult) : 0;
    Dialog::OnOK();
}

void CListDlg::OnMeasureItem(MeasureItemInfo& info) {
    // As wide as its text with the margins it is drawn with, so that only a longer line scrolls sideways.
    const int text = info.dc != nullptr && info.itemId >= 0
                         ? info.dc->GetTextExtent(GetItemString(info.ctlId, info.itemId)).cx
                         : 0;
    // A text 100 pixels wide gives 104; without a device context or item the width is 4.
    info.itemWidth = std::max(1, text + 2 * kListTextMargin);
    info.itemHeight = kListItemHeight;
}

void CListDlg::OnDrawItem(const DrawItemInfo& info) {
    if (info.itemId < 0 || info.dc == nullptr) {
        return;
    }
    DeviceContext& dc = *info.dc;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    dc.FillSolidRect(info.rcItem, GetSysColor(selected ? SystemColor::kHighlight : SystemColor::kWindow));
    // The old colour and mode are put back below, so the caller's device context keeps its state.
    const ColorRef textBefore =
        dc.SetTextColor(GetSysColor(selected ? SystemColor::kHighlightText : SystemColor::kWindowText));
    const BkMode modeBefore = dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(info.rcItem.left + kListTextMargin, info.rcItem.top + kListTextMargin, GetItemString(info.ctlId, info.itemId));
    dc.SetTextColor(textBefore);
    dc.SetBkMode(modeBefore);
}
