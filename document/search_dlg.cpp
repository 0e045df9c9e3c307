/*
 * Lays out the find and replace dialog and turns its controls into numbered requests for a
 * callback, which does the searching. The constructor wires the handlers, and OnInitDialog sets
 * the starting state and sends kSearchOpen. After that the buttons and OnOK go through Send, which
 * builds a request with MakeRequest and reads the answer to decide whether the dialog stays open.
 * The tab index 0, 1 or 2 selects the page, the focus and the operation, so OnInitDialog, ShowTab
 * and OnOK must agree on its meaning.
 */
#include "document/search_dlg.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体

// The ids handed to SetTabPage for each page. The direction controls and the buttons are in none
// of these lists because they serve all three tabs.
const std::vector<int> kStringTab = {IDC_FIND_LABEL,    IDC_FIND_LIST,         IDC_REPLACE_LABEL,
                                     IDC_REPLACE_LIST,  IDC_SEARCH_COMPLEMENT, IDC_SEARCH_IGNORE_CASE};
const std::vector<int> kKindTab = {IDC_KIND_LABEL, IDC_KIND_LIST};
const std::vector<int> kItemTab = {IDC_ITEM_LABEL, IDC_ITEM_LIST};

}  // namespace

DialogDesc SearchDialogLayout() {
    DialogDesc d;
    d.resourceId = IDD_SEARCH;
    d.caption = "\xB2\xE9\xD1\xAF\xCC\xE6\xBB\xBB\xB6\xD4\xBB\xB0\xBF\xF2";  // 查询替换对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {292, 122};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    const std::uint32_t combo = kStyleTabStop | kStyleAutoHScroll;
    // The kind and item boxes are drop lists: the request carries the index of their selection,
    // while the find and replace boxes are read as text.
    const std::uint32_t list = kStyleTabStop | kStyleDropList | kStyleVScroll;
    // The three pages share the same place, with labels at 12, 24 and boxes at 74, 22, so only one
    // page can be shown at a time. The tab control ends at y 76 (4 + 72); the shared rows start
    // below it at 83 and 102. kStyleGroup on the up button starts the radio pair, and on the wrap
    // box it starts the next group.
    d.controls = {
        MakeControl(K::Tab, IDC_SEARCH_TABS, "", 4, 4, 284, 72, stop),
        MakeControl(K::Static, IDC_FIND_LABEL, "\xD3\xFB\xB2\xE9\xD1\xAF\xD7\xD6\xB7\xFB\xB4\xAE:", 12, 24, 60, 10),
        MakeControl(K::ComboBox, IDC_FIND_LIST, "", 74, 22, 206, 90, combo),
        MakeControl(K::Static, IDC_REPLACE_LABEL, "\xCC\xE6\xBB\xBB\xB3\xC9\xD7\xD6\xB7\xFB\xB4\xAE:", 12, 42, 60,
                    10),
        MakeControl(K::ComboBox, IDC_REPLACE_LIST, "", 74, 40, 206, 90, combo),
        MakeControl(K::CheckBox, IDC_SEARCH_COMPLEMENT, "\xB0\xB4\xBB\xA5\xB2\xB9\xB7\xBD\xCA\xBD\xB2\xE9\xD1\xAF",
                    74, 59, 90, 10, stop),  // 按互补方式查询
        MakeControl(K::CheckBox, IDC_SEARCH_IGNORE_CASE,
                    "\xBA\xF6\xC2\xD4\xB0\xEB\xBD\xC7\xB4\xF3\xD0\xA1\xD0\xB4", 170, 59, 90, 10, stop),  // 忽略半角大小写
        MakeControl(K::Static, IDC_KIND_LABEL, "\xD3\xFB\xB2\xE9\xD1\xAF\xC3\xFC\xC1\xEE\xC2\xEB:", 12, 24, 60, 10),
        MakeControl(K::ComboBox, IDC_KIND_LIST, "", 74, 22, 206, 120, list),
        MakeControl(K::Static, IDC_ITEM_LABEL, "\xD3\xFB\xB2\xE9\xD1\xAF\xCF\xEE\xC4\xBF:", 12, 24, 60, 10),
        MakeControl(K::ComboBox, IDC_ITEM_LIST, "", 74, 22, 206, 120, list),
        MakeControl(K::Static, IDC_DIRECTION_LABEL, "\xB2\xE9\xD1\xAF\xB7\xBD\xCF\xF2:", 8, 84, 40, 10),  // 查询方向:
        MakeControl(K::RadioButton, IDC_SEARCH_UP, "\xCF\xF2\xC9\xCF", 50, 83, 32, 10, stop | kStyleGroup),  // 向上
        MakeControl(K::RadioButton, IDC_SEARCH_DOWN, "\xCF\xF2\xCF\xC2", 84, 83, 32, 10),                   // 向下
        MakeControl(K::CheckBox, IDC_SEARCH_WRAP, "\xD4\xCA\xD0\xED\xCE\xC4\xBC\xFE\xCE\xB2\xBB\xD8\xC8\xC6", 124,
                    83, 90, 10, stop | kStyleGroup),  // 允许文件尾回绕
        MakeControl(K::PushButton, IDOK, "\xB2\xE9\xD5\xD2(&F)", 8, 102, 52, 14, stop | kStyleDefault),  // 查找(&F)
        MakeControl(K::PushButton, IDC_REPLACE_ONCE, "\xCC\xE6\xBB\xBB(&R)", 64, 102, 52, 14, stop),  // 替换(&R)
        MakeControl(K::PushButton, IDC_REPLACE_ALL, "\xCC\xE6\xBB\xBB\xCB\xF9\xD3\xD0(&A)", 120, 102, 56, 14,
                    stop),  // 替换所有(&A)
        MakeControl(K::PushButton, IDC_QUICK_REPLACE, "\xBF\xEC\xCB\xD9\xCC\xE6\xBB\xBB(&K)", 180, 102, 56, 14,
                    stop),                                                                          // 快速替换(&K)
        MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 240, 102, 48, 14, stop),  // 取消(&C)
    };
    return d;
}

// Only registers handlers and stores values; the controls get their state in OnInitDialog. The tip
// text is set here, before the tip button is attached to its check box there.
CSearchDlg::CSearchDlg(int line, int column, Callback callback, MessageTarget* parent)
    : Dialog(SearchDialogLayout(), parent), m_nLine(line), m_nColumn(column), m_callback(std::move(callback)) {
    // 忽略全半角、空格,可查单一控制命令,但不处理被控制码或断行隔开的词.
    m_complementTip.m_tipText =
        "\xBA\xF6\xC2\xD4\xC8\xAB\xB0\xEB\xBD\xC7\xA1\xA2\xBF\xD5\xB8\xF1,\xBF\xC9\xB2\xE9\xB5\xA5\xD2\xBB\xBF\xD8"
        "\xD6\xC6\xC3\xFC\xC1\xEE,\xB5\xAB\xB2\xBB\xB4\xA6\xC0\xED\xB1\xBB\xBF\xD8\xD6\xC6\xC2\xEB\xBB\xF2\xB6\xCF"
        "\xD0\xD0\xB8\xF4\xBF\xAA\xB5\xC4\xB4\xCA.";
    OnCommand(IDC_SEARCH_TABS, Notify::SelChange, [this] { ShowTab(GetCurSel(IDC_SEARCH_TABS)); });
    // Wrapping is offered for downward searches only. MakeRequest reads the box without looking at
    // the direction.
    OnCommand(IDC_SEARCH_UP, Notify::Clicked, [this] { EnableItem(IDC_SEARCH_WRAP, false); });
    OnCommand(IDC_SEARCH_DOWN, Notify::Clicked, [this] { EnableItem(IDC_SEARCH_WRAP, true); });
    OnCommand(IDC_REPLACE_ONCE, Notify::Clicked, [this] {
        // ShowTab already disables the replace buttons on the other tabs; this check also keeps a
        // replace from being sent while the string page is not selected.
        if (GetCurSel(IDC_SEARCH_TABS) == 0) {
            Send(kSearchReplace);
        }
    });
    OnCommand(IDC_REPLACE_ALL, Notify::Clicked, [this] {
        if (GetCurSel(IDC_SEARCH_TABS) == 0) {
            Send(kSearchReplaceAll);
        }
    });
    OnCommand(IDC_QUICK_REPLACE, Notify::Clicked, [this] {
        if (GetCurSel(IDC_SEARCH_TABS) == 0) {
            Send(kSearchQuickReplace);
        }
    });
}

bool CSearchDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SubclassDlgItem(IDC_SEARCH_COMPLEMENT, m_complementTip);
    // The first two arguments are an id range, so the ids of the up and down buttons must stay
    // adjacent (1117 and 1118). Down fits the wrap box being enabled at the start.
    CheckRadioButton(IDC_SEARCH_UP, IDC_SEARCH_DOWN, IDC_SEARCH_DOWN);
    CheckDlgButton(IDC_SEARCH_IGNORE_CASE, 1);
    // The order of these three strings fixes the tab indexes used by SetTabPage below, by ShowTab
    // and by OnOK.
    AddString(IDC_SEARCH_TABS, "\xD7\xD6\xB7\xFB\xB4\xAE\xCB\xD1\xCB\xF7\xD3\xEB\xCC\xE6\xBB\xBB");  // 字符串搜索与替换
    AddString(IDC_SEARCH_TABS, "\xBF\xD8\xD6\xC6\xC3\xFC\xC1\xEE\xB7\xD6\xC0\xE0\xB2\xE9\xD5\xD2");  // 控制命令分类查找
    AddString(IDC_SEARCH_TABS, "\xCC\xD8\xCA\xE2\xCF\xEE\xC4\xBF\xB2\xE9\xD1\xAF");                  // 特殊项目查询
    SetCurSel(IDC_SEARCH_TABS, 0);
    SetTabPage(IDC_SEARCH_TABS, 0, kStringTab);
    SetTabPage(IDC_SEARCH_TABS, 1, kKindTab);
    SetTabPage(IDC_SEARCH_TABS, 2, kItemTab);
    ShowTab(0);
    // Sent last, when tabs, pages and options are in place, since the callback gets the dialog
    // itself in the request and may fill its lists. An answer of 0 does not close the dialog here.
    Send(kSearchOpen);
    // False keeps the focus that ShowTab has set, by the usual OnInitDialog convention.
    return false;
}

void CSearchDlg::ShowTab(int index) {
    const bool first = index == 0;
    EnableItem(IDC_REPLACE_ONCE, first);
    EnableItem(IDC_REPLACE_ALL, first);
    EnableItem(IDC_QUICK_REPLACE, first);
    // Index 1 puts the focus on the kind list and 2 on the item list; any other value, also -1 for
    // no selection, goes to the find text.
    GotoDlgCtrl(index == 1 ? IDC_KIND_LIST : (index == 2 ? IDC_ITEM_LIST : IDC_FIND_LIST));
}

// Reads every control on each call, whatever tab is selected, so the operation tells the receiver
// which fields matter. Line and column come from the members, not from a control, and a list
// without a selection gives -1.
SearchRequest CSearchDlg::MakeRequest(int operation) {
    SearchRequest request;
    request.operation = operation;
    request.dialog = this;
    request.findText = GetDlgItemText(IDC_FIND_LIST);
    request.replaceText = GetDlgItemText(IDC_REPLACE_LIST);
    request.commandKind = GetCurSel(IDC_KIND_LIST);
    request.direction = IsDlgButtonChecked(IDC_SEARCH_UP) != 0 ? -1 : 1;
    request.wrap = IsDlgButtonChecked(IDC_SEARCH_WRAP) != 0 ? 1 : 0;
    request.complement = IsDlgButtonChecked(IDC_SEARCH_COMPLEMENT) != 0 ? 1 : 0;
    request.ignoreCase = IsDlgButtonChecked(IDC_SEARCH_IGNORE_CASE) != 0 ? 1 : 0;
    request.line = m_nLine;
    request.column = m_nColumn;
    request.specialItem = GetCurSel(IDC_ITEM_LIST);
    return request;
}

void CSearchDlg::Send(int operation) {
    SearchRequest request = MakeRequest(operation);
    // Without a callback the answer counts as 1, so the dialog stays open.
    const int answer = m_callback ? m_callback(request) : 1;
    if (answer == 0 && operation != kSearchOpen && operation != kSearchClose) {
        // Built anew because the callback may have changed the controls or the position since the
        // first request. It has to precede EndDialog, as it reads the controls; its own answer is
        // ignored.
        SearchRequest closing = MakeRequest(kSearchClose);
        if (m_callback) {
            m_callback(closing);
        }
        EndDialog(IDOK);
    } else if (operation == kSearchReplaceAll) {
        // The run stopped on the user's key or click: the pattern's field takes the focus back, so that
        // Return finds on as the default button does rather than starting the run again.
        GotoDlgCtrl(IDC_FIND_LIST);
    }
}

// Does not end the dialog itself, since the OK button is the find button: the dialog stays for the
// next search until Send gets an answer of 0. On the kind and item tabs nothing is sent without a
// selection.
void CSearchDlg::OnOK() {
    switch (GetCurSel(IDC_SEARCH_TABS)) {
        case 1:
            if (GetCurSel(IDC_KIND_LIST) >= 0) {
                Send(kSearchFindCodeKind);
            }
            break;
        case 2:
            if (GetCurSel(IDC_ITEM_LIST) >= 0) {
                Send(kSearchFindSpecialItem);
            }
            break;
        default:
            Send(IsDlgButtonChecked(IDC_SEARCH_COMPLEMENT) != 0 ? kSearchFindComplement : kSearchFind);
            break;
    }
}

void CSearchDlg::OnCancel() {
    // Calls the callback directly because Send does not end the dialog for kSearchClose. The
    // answer is ignored, so a cancel cannot be refused.
    SearchRequest request = MakeRequest(kSearchClose);
    if (m_callback) {
        m_callback(request);
    }
    EndDialog(IDCANCEL);
}
