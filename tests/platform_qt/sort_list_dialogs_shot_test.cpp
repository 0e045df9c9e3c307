// The sort options and list dialogs as real widgets: the radio buttons clicked and Enter for the sort, the
// list filled from a table column with items 18 pixels high, a double click choosing, the save button only
// where the list may be written; and a screenshot of each.

#include <gtest/gtest.h>

#include <QListWidget>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_dialog.h"
#include "tables/column_tools.h"
#include "tables/list_dlg.h"
#include "tables/sort_lines.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

// Runs the sort options dialog and the list dialog inside a QtDialogWindow and checks that window
// input reaches the dialog object. Each test builds the dialog, sets its parameters, wraps it,
// then calls OpenDialog and show before looking up widgets by control id. Input goes in as
// spontaneous mouse and key events at the widgets, and results are read back from the dialog's own
// members.
class QtSortAndListDialogs : public QtDialogShots {
protected:
    static QPoint Middle(QWidget* w) { return w->rect().center(); }
};

TEST_F(QtSortAndListDialogs, TheSortOptionsAreClickedAndEnterAccepts) {
    CSortOptionsDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    // Before any click, the first button of each pair is the checked one, so the clicks below have
    // to change both groups.
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_SORT_ASCENDING, IDC_SORT_DESCENDING), IDC_SORT_ASCENDING);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_SORT_BY_CHARS, IDC_SORT_BY_VALUE), IDC_SORT_BY_CHARS);
    QWidget* descending = window.Widget(IDC_SORT_DESCENDING);
    QWidget* byValue = window.Widget(IDC_SORT_BY_VALUE);
    ASSERT_NE(descending, nullptr);
    ASSERT_NE(byValue, nullptr);
    SystemClick(descending, Middle(descending));
    SystemClick(byValue, Middle(byValue));
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_SORT_ASCENDING, IDC_SORT_DESCENDING), IDC_SORT_DESCENDING);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_SORT_BY_CHARS, IDC_SORT_BY_VALUE), IDC_SORT_BY_VALUE);
    Shoot(window, "sort_dialog.png");
    // Return goes to the radio button clicked last, not to a push button, so this also shows that
    // the dialog accepts from there.
    SystemKey(byValue, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(window.DialogEnded());
    EXPECT_TRUE(dialog.m_bAccepted);
    EXPECT_EQ(dialog.m_nDirection, 1);
    EXPECT_EQ(dialog.m_nKind, 1);
}

TEST_F(QtSortAndListDialogs, TheListShowsTheColumnsValuesAndADoubleClickChooses) {
    CZOLTDoc doc;
    doc.RemoveAllLines();
    for (const char* row : {"┌──┬──┐", "│名称│数量│", "├──┼──┤", "│乙  │1   │", "│甲  │2   │", "│乙  │3   │",
                            "│丙  │4   │", "└──┴──┘"}) {
        // A document line starts with the byte 0x0A and its text follows, in GBK, where a Chinese
        // character or a ruling takes two bytes.
        doc.AppendLine("\x0A" + Utf8ToGbk(row));
    }
    CListDlg dialog(Utf8ToGbk("本列已有内容如下,供选择来代替光标所在单元"));
    // The lambda holds the document by reference, so doc has to outlive the dialog's use of
    // m_fill.
    dialog.m_fill = [&doc](ListBoxRef box, const ListParams& params) { FillColumnValueList(doc, box, params); };
    dialog.m_params.flags = kListSaveButton;
    // Column and width count bytes: the left ruling takes bytes 0 and 1, so the first cell starts
    // at 2 and its two characters fill 4.
    dialog.m_params.column = 2;
    dialog.m_params.width = 4;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    auto* list = qobject_cast<QListWidget*>(window.Widget(IDC_LIST_UNSORTED));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), kListItemHeight);
    EXPECT_TRUE(window.Widget(IDC_LIST_SAVE)->isVisible());
    EXPECT_FALSE(window.Widget(IDC_LIST_SORTED)->isVisible());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("本列已有内容如下,供选择来代替光标所在单元"));
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // Item rectangles are in viewport coordinates, so the events go to the viewport and not to the
    // list itself. A single click only selects.
    SystemClick(list->viewport(), second);
    EXPECT_EQ(dialog.GetCurSel(IDC_LIST_UNSORTED), 1);
    Shoot(window, "list_dialog.png");
    SystemMouse(list->viewport(), QEvent::MouseButtonDblClick, second, Qt::LeftButton);
    SystemMouse(list->viewport(), QEvent::MouseButtonRelease, second, Qt::NoButton);
    EXPECT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.m_nResult, 1);
    // The values in byte order: 丙, 甲, 乙; the second found first on line 4.
    EXPECT_EQ(dialog.m_nItemData, 4);
}

TEST_F(QtSortAndListDialogs, ATemporaryDocumentsListHasNoSaveButton) {
    CListDlg dialog;
    // Without kListSaveButton the save button stays hidden, while the unsorted list is still
    // shown.
    dialog.m_params.flags = 0;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    EXPECT_FALSE(window.Widget(IDC_LIST_SAVE)->isVisible());
    EXPECT_TRUE(window.Widget(IDC_LIST_UNSORTED)->isVisible());
}

}  // namespace
