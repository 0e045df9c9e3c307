#pragma once
// The list dialog of the column tools: the values, lines or categories a command found, one of which the user
// picks (OK or a double click), or, with the third button, has written into the list document instead.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/api/dialog.h"

class CZOLTDoc;

inline constexpr int IDD_LIST = 147;
inline constexpr int IDC_LIST_UNSORTED = 1013;
inline constexpr int IDC_LIST_SORTED = 1014;
inline constexpr int IDC_LIST_SAVE = 3;

// The list's flags: the sorted list box is used, the save button is shown, the fill writes the list document.
inline constexpr int kListSorted = 1;
inline constexpr int kListSaveButton = 2;
inline constexpr int kListToDocument = 8;

// The list dialog's result when the save button ended it.
inline constexpr int kListSaveChosen = -2;

// What a fill routine reads: the flags, the table column (the display column where the cell's inside starts
// and its width), the caret cell's value and line, Label's search mode (0 a string, 1 labels) and string, and
// in list-document mode the list document written.
struct ListParams {
    int flags = 0;
    int column = 0;
    int width = 0;
    std::string value;
    int caretLine = 0;
    int searchMode = 0;
    std::string text;
    CZOLTDoc* listDoc = nullptr;
};

// Where a fill routine adds items in dialog mode: the dialog and the list box.
struct ListBoxRef {
    Dialog* dialog = nullptr;
    int id = IDC_LIST_UNSORTED;
};

// A fill routine bound to the document it reads.
using ListFill = std::function<void(ListBoxRef box, const ListParams& params)>;

class CListDlg : public Dialog {
public:
    // The title is the caption; the layout's when empty.
    explicit CListDlg(std::string title = {}, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnMeasureItem(MeasureItemInfo& info) override;
    void OnDrawItem(const DrawItemInfo& info) override;

    ListFill m_fill;
    std::string m_title;
    ListParams m_params;
    // The chosen index, -1 for none, kListSaveChosen for the save button; and the chosen item's data.
    int m_nResult = -1;
    std::intptr_t m_nItemData = 0;

private:
    int ListId() const { return (m_params.flags & kListSorted) != 0 ? IDC_LIST_SORTED : IDC_LIST_UNSORTED; }
};

// The list items' height in pixels.
inline constexpr int kListItemHeight = 18;

DialogDesc ListLayout(const std::string& title = {});
