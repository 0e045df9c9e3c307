#pragma once
// The find and replace dialog: three tabs (string search and replace, a kind of control command, special
// items), the direction and wrap, and the buttons that send the document numbered operations through the
// callback. An answer of 0 closes the dialog as OK does.

#include <functional>

#include "controls/focus_return_button.h"
#include "document/search_state.h"
#include "platform/api/dialog.h"

inline constexpr int IDD_SEARCH = 179;
inline constexpr int IDC_SEARCH_TABS = 1146;
inline constexpr int IDC_FIND_LABEL = 1181;
inline constexpr int IDC_FIND_LIST = 1177;
inline constexpr int IDC_REPLACE_LABEL = 1183;
inline constexpr int IDC_REPLACE_LIST = 1178;
inline constexpr int IDC_KIND_LABEL = 1187;
inline constexpr int IDC_KIND_LIST = 1190;
inline constexpr int IDC_ITEM_LABEL = 1212;
inline constexpr int IDC_ITEM_LIST = 1213;
inline constexpr int IDC_DIRECTION_LABEL = 1185;
inline constexpr int IDC_SEARCH_UP = 1117;
inline constexpr int IDC_SEARCH_DOWN = 1118;
inline constexpr int IDC_SEARCH_WRAP = 1107;
inline constexpr int IDC_SEARCH_COMPLEMENT = 1105;
inline constexpr int IDC_SEARCH_IGNORE_CASE = 1106;
inline constexpr int IDC_REPLACE_ONCE = 4;
inline constexpr int IDC_REPLACE_ALL = 3;
inline constexpr int IDC_QUICK_REPLACE = 1211;

// The layout of dialog 179.
DialogDesc SearchDialogLayout();

class CSearchDlg : public Dialog {
public:
    using Callback = std::function<int(SearchRequest&)>;

    CSearchDlg(int line, int column, Callback callback, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The request for the operation as the controls stand now.
    SearchRequest MakeRequest(int operation);
    // Sends the operation; an answer of 0 sends kSearchClose and ends the dialog with OK.
    void Send(int operation);

    // The dialog's position: the caret it was opened on, moved by every successful search.
    int m_nLine;
    int m_nColumn;

private:
    void ShowTab(int index);

    Callback m_callback;
    CTipButton m_complementTip;
};
