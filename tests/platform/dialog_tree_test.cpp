// Tree views and the tabs' notice in the dialog framework: items with data, images and lasting handles,
// deletion with the selection moving on, the notice before a selection changes (refusable), label editing
// started by the user or the program, accepted, refused or cancelled, and Enter and Esc while a label is
// edited.

#include <gtest/gtest.h>

#include "platform/api/dialog.h"
#include "platform/testing/fake_dialog_driver.h"

namespace {

// The expected logs below spell these ids out as text, 100 for the tree and 101 for the tabs, so a
// new value here means changing those strings too.
constexpr int kTree = 100;
constexpr int kTabs = 101;
constexpr int kEdit = 102;

// The default style on the OK button matters: it is what lets Enter end the dialog once no label
// is being edited.
DialogDesc TreeDesc() {
    DialogDesc d;
    d.resourceId = 501;
    d.size = {200, 150};
    using K = ControlKind;
    d.controls = {
        MakeControl(K::TreeView, kTree, "", 5, 5, 90, 120, kStyleTabStop),
        MakeControl(K::Tab, kTabs, "", 100, 5, 90, 60, kStyleTabStop),
        MakeControl(K::Edit, kEdit, "", 100, 70, 90, 12, kStyleTabStop),
        MakeControl(K::PushButton, IDOK, "OK", 100, 130, 40, 14, kStyleTabStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, "Cancel", 150, 130, 40, 14, kStyleTabStop),
    };
    return d;
}

// Dialog under test that writes its notices into one string, so a test can compare both which
// notices came and their order. The three flags decide how the handlers answer, and a test sets
// them before it triggers the notice.
class TreeDialog : public Dialog {
public:
    TreeDialog() : Dialog(TreeDesc()) {
        for (Notify n : {Notify::SelChanging, Notify::SelChange, Notify::DoubleClicked, Notify::BeginLabelEdit,
                         Notify::EndLabelEdit}) {
            for (int id : {kTree, kTabs}) {
                // The handler outlives the loops, so id and n are captured by value. It also keeps
                // a pointer to this dialog, which therefore has to stay where it was built.
                OnCommand(id, n, [this, id, n] { Log(id, n); });
            }
        }
    }
    bool OnInitDialog() override {
        // Each insert uses the handle returned before it as parent, so the order of these lines
        // matters. The tests count on handles given in insertion order from 0: root 0, a 1, a1 2,
        // b 3, c 4. The last argument is the item data, 100 plus the handle, and the one before it
        // the image.
        root = InsertTreeItem(kTree, "root", -1, 0, 100);
        a = InsertTreeItem(kTree, "a", root, 1, 101);
        a1 = InsertTreeItem(kTree, "a1", a, 2, 102);
        b = InsertTreeItem(kTree, "b", root, 1, 103);
        c = InsertTreeItem(kTree, "c", root, 1, 104);
        AddString(kTabs, "one");
        AddString(kTabs, "two");
        // A tab is selected from the start. The tests expect the log to be still empty after
        // opening, so this call must not leave a notice.
        SetCurSel(kTabs, 0);
        return true;
    }
    // Appends one entry, made of the id, a colon, the notice's name, a detail in brackets for some
    // notices, and a closing space. A tree change with nothing selected before gives
    // "100:selchanging(-1) ".
    void Log(int id, Notify n) {
        const char* names[] = {"selchanging", "selchange", "dblclk", "beginlabel", "endlabel"};
        // Runs parallel to names: the same index must mean the same notice in both arrays. A
        // notice added to the constructor's list needs an entry in each of them and a higher loop
        // bound, or it is logged as a bare space.
        const Notify order[] = {Notify::SelChanging, Notify::SelChange, Notify::DoubleClicked,
                                Notify::BeginLabelEdit, Notify::EndLabelEdit};
        for (int i = 0; i < 5; ++i) {
            if (order[i] == n) {
                log += std::to_string(id) + ":" + names[i];
            }
        }
        // The selection read here is still the old one, because this notice comes before the
        // change. Tabs get no bracket and are not refused here.
        if (n == Notify::SelChanging && id == kTree) {
            log += "(" + std::to_string(GetCurSel(kTree)) + ")";
            if (refuseChange) {
                RejectSelChange();
            }
        }
        if (n == Notify::BeginLabelEdit) {
            log += "(" + std::to_string(EditedLabelItem(kTree)) + ")";
            if (refuseLabel) {
                RejectLabelEdit();
            }
        }
        // An empty optional means the edit was cancelled, which is how the log tells a cancel from
        // a label typed as empty text. AcceptLabelEdit is called after a cancel too when
        // acceptLabel is set, and the old label is still expected to stay.
        if (n == Notify::EndLabelEdit) {
            log += "(" + EndedLabelText().value_or("<cancelled>") + ")";
            if (acceptLabel) {
                AcceptLabelEdit();
            }
        }
        log += " ";
    }

    std::string log;
    bool refuseChange = false;
    bool refuseLabel = false;
    bool acceptLabel = true;
    // These hold -1 until OnInitDialog has run, so a test must open the view before it uses them.
    int root = -1, a = -1, a1 = -1, b = -1, c = -1;
};

}  // namespace

TEST(DialogTree, ItemsKeepTheirHandlesDataImagesAndOrder) {
    TreeDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    // Asking for the children of -1 gives the top-level items.
    EXPECT_EQ(dialog.GetTreeChildren(kTree, -1), std::vector<int>{dialog.root});
    EXPECT_EQ(dialog.GetTreeChildren(kTree, dialog.root), (std::vector<int>{dialog.a, dialog.b, dialog.c}));
    EXPECT_EQ(dialog.GetTreeParent(kTree, dialog.a1), dialog.a);
    EXPECT_EQ(dialog.GetItemData(kTree, dialog.b), 103);
    EXPECT_EQ(dialog.GetTreeItemImage(kTree, dialog.a1), 2);
    dialog.SetTreeItemImage(kTree, dialog.a1, 3);
    dialog.SetTreeItemText(kTree, dialog.a1, "renamed");
    EXPECT_EQ(dialog.GetTreeItemImage(kTree, dialog.a1), 3);
    EXPECT_EQ(dialog.GetItemString(kTree, dialog.a1), "renamed");
    // Handles 0 to 4 are taken by OnInitDialog, so the next insert must return 5; 99 names no
    // item.
    EXPECT_EQ(dialog.InsertTreeItem(kTree, "orphan", 99, 0, 0), 5) << "a missing parent puts it at the top";
    EXPECT_EQ(dialog.GetTreeParent(kTree, 5), -1);
    EXPECT_FALSE(dialog.IsTreeItem(kTree, 6));
    EXPECT_FALSE(dialog.IsTreeItem(kTabs, 0)) << "only trees have tree items";
}

TEST(DialogTree, DeletingTakesTheSubtreeAndMovesTheSelectionOn) {
    // The three numbers are positions in the handles array below, not handles. In the second row
    // a1 is selected (position 1, handle 2) and a is deleted (position 0, handle 1); the selection
    // sits inside the vanishing subtree and must land on b (position 2, handle 3).
    struct Case {
        const char* what;
        int selected;  // 0 a, 1 a1, 2 b, 3 c, -1 none
        int deleted;
        int after;
        // The -1 in the notice shows that the old selection is already gone when the handler asks
        // for it. An empty log means that deleting an item elsewhere sends no selection notice.
        const char* log;
    };
    const Case cases[] = {
        {"a selected: the next sibling", 0, 0, 2, "100:selchanging(-1) 100:selchange "},
        {"a1 inside a: a's next sibling", 1, 0, 2, "100:selchanging(-1) 100:selchange "},
        {"c, the last: the one before", 3, 3, 2, "100:selchanging(-1) 100:selchange "},
        {"a1, the only child: its parent", 1, 1, 0, "100:selchanging(-1) 100:selchange "},
        {"selection elsewhere stays", 2, 0, 2, ""},
    };
    for (const Case& c : cases) {
        TreeDialog dialog;
        FakeDialogView view(dialog);
        view.Open();
        const int handles[] = {dialog.a, dialog.a1, dialog.b, dialog.c};
        dialog.SetCurSel(kTree, handles[c.selected]);
        // Drops whatever the setup has logged, so that only the notices of the deletion are
        // compared.
        dialog.log.clear();
        EXPECT_TRUE(dialog.DeleteTreeItem(kTree, handles[c.deleted])) << c.what;
        EXPECT_EQ(dialog.GetCurSel(kTree), handles[c.after]) << c.what;
        EXPECT_EQ(dialog.log, c.log) << c.what;
        EXPECT_FALSE(dialog.IsTreeItem(kTree, handles[c.deleted])) << c.what;
        // This runs for the row that deletes c as well, so the data is expected to stay readable
        // under a deleted item's handle.
        EXPECT_EQ(dialog.GetItemData(kTree, dialog.c), 104) << "handles last: " << c.what;
        if (c.deleted == 0) {
            EXPECT_FALSE(dialog.IsTreeItem(kTree, dialog.a1)) << "the subtree goes too";
        }
        // A second delete of the same handle must report failure, since the handle no longer names
        // an item.
        EXPECT_FALSE(dialog.DeleteTreeItem(kTree, handles[c.deleted]));
    }
}

TEST(DialogTree, TheNoticeBeforeASelectionChangeMayRefuseIt) {
    TreeDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    view.Select(kTree, dialog.b);
    EXPECT_EQ(dialog.log, "100:selchanging(-1) 100:selchange ");
    dialog.log.clear();
    dialog.refuseChange = true;
    view.Select(kTree, dialog.c);
    EXPECT_EQ(dialog.GetCurSel(kTree), dialog.b);
    EXPECT_FALSE(dialog.SelectTreeItem(kTree, dialog.c));
    // Two refused attempts, one by the user through the view and one by the program. Each leaves
    // only the first notice, and both show 3, b's handle, because the selection never moved.
    EXPECT_EQ(dialog.log, "100:selchanging(3) 100:selchanging(3) ");
    dialog.refuseChange = false;
    dialog.log.clear();
    EXPECT_TRUE(dialog.SelectTreeItem(kTree, dialog.c));
    EXPECT_EQ(dialog.log, "100:selchanging(3) 100:selchange ");
    dialog.log.clear();
    // A double click on an item that is not selected selects it first: c (4) is the old selection,
    // and the click's own notice comes last.
    view.GetDialog().UserDoubleClick(kTree, dialog.a);
    EXPECT_EQ(dialog.log, "100:selchanging(4) 100:selchange 100:dblclk ");

    // Tabs tell before their page changes.
    dialog.log.clear();
    view.Select(kTabs, 1);
    EXPECT_EQ(dialog.log, "101:selchanging 101:selchange ");
    EXPECT_EQ(dialog.GetCurSel(kTabs), 1);
    // refuseChange acts on the tree alone, so the tabs need a handler of their own to refuse a
    // change. The second page, index 1, must then stay current.
    dialog.OnCommand(kTabs, Notify::SelChanging, [&] { dialog.RejectSelChange(); });
    view.Select(kTabs, 0);
    EXPECT_EQ(dialog.GetCurSel(kTabs), 1);
}

TEST(DialogTree, LabelEditsEndAcceptedRefusedOrCancelledAndKeepEnterFromTheButtons) {
    TreeDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    Dialog& d = view.GetDialog();
    // Nothing is selected yet, so starting the edit selects b first, and both selection notices
    // come before the label notice.
    d.UserBeginLabelEdit(kTree, dialog.b);
    EXPECT_EQ(dialog.EditedLabelItem(kTree), dialog.b);
    EXPECT_EQ(dialog.log, "100:selchanging(-1) 100:selchange 100:beginlabel(3) ");
    d.UserTypeLabel(kTree, "bee");
    dialog.log.clear();
    view.Key(VK_RETURN);
    EXPECT_FALSE(view.HasEnded()) << "Enter ends the edit, not the dialog";
    EXPECT_EQ(dialog.log, "100:endlabel(bee) ");
    EXPECT_EQ(dialog.GetItemString(kTree, dialog.b), "bee");
    EXPECT_EQ(dialog.EditedLabelItem(kTree), -1);

    dialog.log.clear();
    // b is still selected from the first edit, so no selection notices are expected this time.
    d.UserBeginLabelEdit(kTree, dialog.b);
    d.UserTypeLabel(kTree, "never");
    view.Key(VK_ESCAPE);
    EXPECT_FALSE(view.HasEnded());
    EXPECT_EQ(dialog.log, "100:beginlabel(3) 100:endlabel(<cancelled>) ");
    EXPECT_EQ(dialog.GetItemString(kTree, dialog.b), "bee");

    // The end notice still comes, but the handler does not call AcceptLabelEdit, and without that
    // call the typed text is dropped.
    dialog.acceptLabel = false;
    d.UserBeginLabelEdit(kTree, dialog.b);
    d.UserTypeLabel(kTree, "refused");
    d.UserEndLabelEdit(kTree, true);
    EXPECT_EQ(dialog.GetItemString(kTree, dialog.b), "bee") << "the handler did not take it";

    // A refusal from inside the begin notice makes EditTreeLabel return false and leaves no item
    // in edit.
    dialog.refuseLabel = true;
    EXPECT_FALSE(dialog.EditTreeLabel(kTree, dialog.c));
    EXPECT_EQ(dialog.EditedLabelItem(kTree), -1);
    dialog.refuseLabel = false;
    dialog.acceptLabel = true;
    dialog.log.clear();
    EXPECT_TRUE(dialog.EditTreeLabel(kTree, dialog.c)) << "the program starts an edit itself";
    EXPECT_EQ(dialog.log, "100:beginlabel(4) ");
    // Nothing was typed since the edit began, so the text handed over is the label itself.
    d.UserEndLabelEdit(kTree, true);
    EXPECT_EQ(dialog.GetItemString(kTree, dialog.c), "c") << "an unchanged text is handed over as it was";
    // No label is being edited any more, so the same key that ended only the edit above now ends
    // the dialog.
    view.Key(VK_RETURN);
    EXPECT_TRUE(view.HasEnded()) << "Enter reaches the default button again";
}

TEST(DialogItems, ReadOnlyEditsRefuseTypingAndMovedItemsTakeTheirNewPlace) {
    TreeDialog dialog;
    FakeDialogView view(dialog);
    view.Open();
    dialog.SetReadOnly(kEdit, true);
    EXPECT_TRUE(dialog.IsReadOnly(kEdit));
    // Typing into a read-only edit must leave its text empty; the same call works once the flag is
    // cleared.
    view.Type(kEdit, "typed");
    EXPECT_EQ(dialog.GetDlgItemText(kEdit), "");
    dialog.SetReadOnly(kEdit, false);
    view.Type(kEdit, "typed");
    EXPECT_EQ(dialog.GetDlgItemText(kEdit), "typed");
    dialog.MoveItem(IDOK, Rect{1, 2, 30, 40});
    EXPECT_EQ(dialog.GetItemRect(IDOK), (Rect{1, 2, 30, 40}));
}
