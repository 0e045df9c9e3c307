/*
 * Checks that a Dialog, which holds the state of its controls, and the Qt widgets that show it
 * stay in step in both directions. A test builds a dialog from a description, hands it to a
 * QtDialogWindow and calls OpenDialog, after which Widget(id) gives the real widget behind a
 * control id. Calls on the dialog are then checked at the widgets, and input given to the widgets
 * is checked at the dialog. Input comes either as events sent straight to a widget or through
 * SystemClick and SystemKey, where the focus has to move as it does for a user. The modal test
 * leaves the window to the dialog service and acts from its hook. The fixture keeps a Graphics
 * installed throughout each test.
 */
#include "platform/qt/qt_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

// The ids only have to differ from one another and from IDOK, IDCANCEL and IDC_STATIC. Their order
// is not that of the controls in the dialog: kGroup comes last here but sits before the check box
// in the description.
enum : int {
    kLabel = 200,
    kEdit,
    kPassword,
    kNotes,
    kCheck,
    kRadioA,
    kRadioB,
    kOwner,
    kSeparator,
    kCombo,
    kList,
    kCheckList,
    kSpinEdit,
    kSpin,
    kTab,
    kPageEdit,
    kPageCheck,
    kTree,
    kProgress,
    kGroup
};

// "Song" face, the dialogs' usual font.
const char kSong[] = "\xcb\xce\xcc\xe5";

// Describes a dialog with a sample of each control kind the tests use. Positions and sizes are in
// dialog units, and texts are GBK bytes, as the tests compare them with their UTF-8 forms after
// conversion.
DialogDesc EveryControlDesc() {
    using K = ControlKind;
    DialogDesc d;
    d.resourceId = 900;
    d.caption = "\xbf\xd8\xbc\xfe\xd1\xf9\xb1\xbe";  // "control samples"
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {300, 200};
    // The order matters: Tab goes from kEdit to kPassword because they follow each other here with
    // kStyleTabStop, and kRadioA opens the group that kRadioB belongs to. The two page controls
    // overlap at 168, 66 since only one tab page shows at a time.
    d.controls = {
        MakeControl(K::Icon, IDC_STATIC, "128", 6, 6, 20, 20),
        MakeControl(K::Static, kLabel, "\xc3\xfb\xb3\xc6(&N):", 32, 8, 40, 10),  // "Name(&N):"
        MakeControl(K::Edit, kEdit, "\xd6\xd0\xce\xc4 text", 74, 6, 80, 12, kStyleTabStop | kStyleBorder),
        MakeControl(K::Edit, kPassword, "secret", 160, 6, 60, 12,
                    kStyleTabStop | kStyleBorder | kStylePassword),
        MakeControl(K::Edit, kNotes, "line 1\nline 2", 226, 6, 68, 36,
                    kStyleTabStop | kStyleBorder | kStyleMultiLine | kStyleWantReturn),
        MakeControl(K::GroupBox, kGroup, "\xd1\xa1\xcf\xee", 6, 26, 148, 44),  // "options"
        MakeControl(K::CheckBox, kCheck, "\xb4\xf2\xd3\xa1(&P)", 12, 36, 60, 10, kStyleTabStop),
        MakeControl(K::RadioButton, kRadioA, "A", 12, 52, 30, 10, kStyleTabStop | kStyleGroup),
        MakeControl(K::RadioButton, kRadioB, "B", 50, 52, 30, 10),
        MakeControl(K::OwnerButton, kOwner, "", 90, 36, 56, 24, kStyleTabStop),
        MakeControl(K::OwnerStatic, kSeparator, "", 6, 74, 288, 4),
        MakeControl(K::ComboBox, kCombo, "", 6, 82, 70, 60, kStyleTabStop | kStyleDropList),
        MakeControl(K::ListBox, kList, "", 6, 98, 70, 40, kStyleTabStop | kStyleBorder),
        MakeControl(K::CheckListBox, kCheckList, "", 82, 82, 72, 56, kStyleTabStop | kStyleBorder),
        MakeControl(K::Edit, kSpinEdit, "5", 6, 144, 40, 12, kStyleTabStop | kStyleBorder),
        MakeControl(K::Spin, kSpin, "", 46, 144, 10, 12),
        MakeControl(K::Tab, kTab, "", 160, 46, 134, 70, kStyleTabStop),
        MakeControl(K::Edit, kPageEdit, "page 1", 168, 66, 80, 12, kStyleTabStop | kStyleBorder),
        MakeControl(K::CheckBox, kPageCheck, "page 2", 168, 66, 80, 10, kStyleTabStop),
        MakeControl(K::TreeView, kTree, "", 160, 120, 134, 50, kStyleTabStop | kStyleBorder),
        MakeControl(K::Progress, kProgress, "", 6, 162, 148, 8),
        MakeControl(K::PushButton, IDOK, "\xc8\xb7\xb6\xa8", 180, 178, 50, 14, kStyleTabStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, "\xc8\xa1\xcf\xfb", 240, 178, 50, 14, kStyleTabStop),
    };
    // Index 15 is the spin control, counting the icon as 0, and ties it to the edit just before
    // it. A control put in or taken out ahead of it shifts the index, which must then change too.
    d.controls[15].buddy = kSpinEdit;
    return d;
}

// Paints its owner button as a red swatch with a sunken look while pressed, and its static as a line.
class EveryControlDialog : public Dialog {
public:
    EveryControlDialog() : Dialog(EveryControlDesc()) {}
    // Fills the controls through the dialog's own calls, so the widgets' contents in the tests
    // show that this state reached them. The tests rely on these values: three list entries,
    // selection 1 in the combo, item 0 ticked, progress at 60.
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        for (const char* s :
             {"\xba\xda\xc9\xab", "\xba\xec\xc9\xab", "\xc0\xb6\xc9\xab"}) {  // black red blue
            AddString(kCombo, s);
            AddString(kList, s);
            AddString(kCheckList, s);
        }
        SetCurSel(kCombo, 1);
        SetItemCheck(kCheckList, 0, 1);
        AddString(kTab, "\xb5\xda\xd2\xbb\xd2\xb3");  // "first page"
        AddString(kTab, "\xb5\xda\xb6\xfe\xd2\xb3");  // "second page"
        SetCurSel(kTab, 0);
        // Each page lists the controls it owns. With page 0 current, kPageEdit shows and
        // kPageCheck is hidden until the selection moves to 1.
        SetTabPage(kTab, 0, {kPageEdit});
        SetTabPage(kTab, 1, {kPageCheck});
        // The returned item is the parent for the next two, which gives one top-level entry with
        // two children.
        int root = InsertTreeItem(kTree, "\xce\xc4\xbc\xfe");  // "file"
        InsertTreeItem(kTree, "a.zlt", root);
        InsertTreeItem(kTree, "b.zlt", root);
        SetRange(kSpin, 0, 20);
        SetRange(kProgress, 0, 100);
        SetPos(kProgress, 60);
        CheckDlgButton(kRadioA, 1);
        OnCommand(kOwner, Notify::Clicked, [this] { ++ownerClicks; });
        return true;
    }
    // Draws both owner-drawn controls, told apart by id: the separator returns early and any other
    // id is drawn as the button. The rectangles start at 0, so the item's right and bottom serve
    // as its width and height.
    void OnDrawItem(const DrawItemInfo& info) override {
        DeviceContext& dc = *info.dc;
        if (info.ctlId == kSeparator) {
            // A line one pixel high in the middle: for an item 8 pixels high it fills row 4, the
            // row that the pixel test samples at height / 2.
            dc.FillSolidRect(Rect{0, info.rcItem.bottom / 2, info.rcItem.right, info.rcItem.bottom / 2 + 1},
                             MakeRgb(92, 92, 92));
            return;
        }
        Rect face = info.rcItem.Inflated(-4, -4);
        // The background goes over the whole item first and the red face on top, 4 pixels in from
        // each side. In the other order the background would cover the face.
        dc.FillSolidRect(info.rcItem, dc.GetBkColor());
        dc.FillSolidRect(face, MakeRgb(255, 0, 0));
        // While the button is pressed, a black strip 2 pixels high lies along the top edge, inside
        // the border and clear of the red face.
        if (info.itemState & ODS_SELECTED) {
            dc.FillSolidRect(Rect{0, 0, info.rcItem.right, 2}, 0);
        }
    }
    // Counts the Clicked notifications of kOwner, so a test can tell one click from a doubled or
    // lost one.
    int ownerClicks = 0;
};

// Owns the Graphics and installs it by plain pointer for the length of a test. TearDown takes it
// out again before the member is destroyed, and the test's own dialogs and windows are gone by
// then.
class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override { SetGraphics(m_graphics.get()); }
    void TearDown() override { SetGraphics(nullptr); }
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};

// Delivers one key press directly to the widget, whether or not it has the focus, and returns once
// it is handled. An edit inserts the text argument, not the key code, so typing needs both.
void SendKey(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Presses and releases the left button at the widget's centre. The button state holds the left
// button during the press and none at the release, as Qt reports it. Sent this way, the press does
// not make Qt move the focus beforehand, unlike a click from the system.
void SendClick(QWidget* w) {
    QPointF centre(w->width() / 2.0, w->height() / 2.0);
    QPointF global = w->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST_F(QtDialogs, RendersEveryControlKindAtItsPlaceInDialogUnits) {
    EveryControlDialog dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    // The base units depend on the font in use, so the expected pixel sizes below are computed
    // from them instead of being fixed numbers.
    DialogBaseUnits base = window.BaseUnits();
    EXPECT_GT(base.cx, 3);
    EXPECT_GT(base.cy, 8);
    Size size = DialogUnitsToPixels(Size{300, 200}, base);
    EXPECT_EQ(window.size(), QSize(size.cx, size.cy));

    // The text is converted to Unicode and the & that marks the shortcut letter is gone from what
    // the label holds.
    EXPECT_EQ(qobject_cast<QLabel*>(window.Widget(kLabel))->text(), QString::fromUtf8("名称(N):"));
    auto* edit = qobject_cast<QLineEdit*>(window.Widget(kEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8("中文 text"));
    // Horizontal units are quarters of base.cx and vertical ones eighths of base.cy. With a base
    // of 8 by 16, the edit at 74, 6 sized 80 by 12 lands at pixel 148, 12 and measures 160 by 24.
    EXPECT_EQ(edit->geometry(), QRect(74 * base.cx / 4, 6 * base.cy / 8, 80 * base.cx / 4, 12 * base.cy / 8))
        << "dialog units map by the base units";
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Widget(kPassword))->echoMode(), QLineEdit::Password);
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(window.Widget(kNotes)), nullptr);
    EXPECT_NE(qobject_cast<QGroupBox*>(window.Widget(kGroup)), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(window.Widget(kCheck)), nullptr);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(window.Widget(kRadioA))->isChecked());
    auto* combo = qobject_cast<QComboBox*>(window.Widget(kCombo));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 1);
    auto* checks = qobject_cast<QListWidget*>(window.Widget(kCheckList));
    EXPECT_EQ(checks->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(qobject_cast<QTabWidget*>(window.Widget(kTab))->count(), 2);
    // isVisibleTo tells whether the control would show once the window does, so the check does not
    // depend on the window being on the screen already.
    EXPECT_FALSE(window.Widget(kPageCheck)->isVisibleTo(&window));
    EXPECT_TRUE(window.Widget(kPageEdit)->isVisibleTo(&window));
    EXPECT_EQ(qobject_cast<QTreeWidget*>(window.Widget(kTree))->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(qobject_cast<QProgressBar*>(window.Widget(kProgress))->value(), 60);
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Widget(kSpinEdit))->text(), "5");

    // The dialog's state changes show at once.
    dialog.SetDlgItemText(kEdit, "new");
    // The edit pointer was fetched before the change, and no events are processed in between: the
    // existing widget is updated within the call.
    EXPECT_EQ(edit->text(), "new");
    dialog.SetCurSel(kTab, 1);
    EXPECT_TRUE(window.Widget(kPageCheck)->isVisibleTo(&window));
    EXPECT_FALSE(window.Widget(kPageEdit)->isVisibleTo(&window));
    dialog.EnableItem(kCheck, false);
    EXPECT_FALSE(window.Widget(kCheck)->isEnabled());

    // Screenshot for the eye, beside the test program (in the build tree, wherever the test is run from):
    // tests/screenshots/every_control.png.
    window.show();
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    // Saving an image does not create missing folders, so the folder is made first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + "/every_control.png"));
}

TEST_F(QtDialogs, UserActionsReachTheDialog) {
    EveryControlDialog dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();

    auto* edit = qobject_cast<QLineEdit*>(window.Widget(kEdit));
    // With everything selected, the typed letter replaces the old text, so the dialog must hold
    // exactly "x".
    edit->selectAll();
    SendKey(edit, Qt::Key_X, "x");
    EXPECT_EQ(dialog.GetDlgItemText(kEdit), "x");

    SendClick(window.Widget(kCheck));
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), 1);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(window.Widget(kCheck))->isChecked());
    // OnInitDialog checked A, so a click on B must clear A both in the dialog's state and in its
    // widget.
    SendClick(window.Widget(kRadioB));
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), 0);
    EXPECT_FALSE(qobject_cast<QRadioButton*>(window.Widget(kRadioA))->isChecked());
    SendClick(window.Widget(kOwner));
    EXPECT_EQ(dialog.ownerClicks, 1);

    // The owner button paints through the device context: red inside the 4-pixel border.
    QImage face = window.Widget(kOwner)->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2), QColor(255, 0, 0));
    // Column 1 lies within the 4-pixel border, where only the background from GetBkColor was
    // painted.
    EXPECT_EQ(face.pixelColor(1, face.height() / 2), QColor(192, 192, 192));
    QImage line = window.Widget(kSeparator)->grab().toImage();
    ASSERT_GT(line.height(), 2);
    EXPECT_EQ(line.pixelColor(10, line.height() / 2), QColor(92, 92, 92));

    // Qt emits activated when the user picks an entry. Emitting it by hand leaves the widget's
    // current index as it was, so the 2 can reach the dialog only through the signal's argument.
    qobject_cast<QComboBox*>(window.Widget(kCombo))->activated(2);
    EXPECT_EQ(dialog.GetCurSel(kCombo), 2);
    qobject_cast<QListWidget*>(window.Widget(kCheckList))->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.GetItemCheck(kCheckList, 2), 1);

    // Escape goes to the window itself rather than to a control and ends the dialog as Cancel
    // would. The dialog object still answers for its result afterwards.
    SendKey(&window, Qt::Key_Escape);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.Result(), IDCANCEL);
}

// An editable combo with a font of its own and a value list of thousands, as the record form's edits have.
DialogDesc ValueComboDesc() {
    DialogDesc d;
    d.resourceId = 901;
    d.caption = "values";
    d.size = {200, 100};
    // Without kStyleDropList the combo is editable, which the test below asserts before it uses
    // the line edit.
    d.controls = {
        MakeControl(ControlKind::ComboBox, kCombo, "", 6, 6, 120, 80, kStyleTabStop | kStyleVScroll),
        MakeControl(ControlKind::PushButton, IDOK, "OK", 140, 80, 50, 14, kStyleTabStop | kStyleDefault),
    };
    return d;
}

std::string ValueName(int i) {
    return "\xd5\xc5" + std::to_string(i);  // a Chinese surname and a number
}

TEST_F(QtDialogs, AComboConvertsItsListOnlyWhenTheListChanges) {
    Dialog dialog(ValueComboDesc());
    QtDialogWindow window(dialog);
    window.OpenDialog();
    FontDesc font;
    font.faceName = kSong;
    // A negative height gives the character height in pixels, so -14 must arrive as pixelSize 14.
    font.height = -14;
    dialog.SetItemFont(kCombo, font);
    constexpr int kValues = 3000;
    for (int i = 0; i < kValues; ++i) {
        dialog.AddString(kCombo, ValueName(i));
    }
    dialog.SetDlgItemText(kCombo, ValueName(7));
    auto* combo = qobject_cast<QComboBox*>(window.Widget(kCombo));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), kValues);
    EXPECT_EQ(combo->itemText(kValues - 1), QString::fromUtf8("张2999"));
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("张7"));
    EXPECT_EQ(combo->font().pixelSize(), 14);

    // While the list stays only the edit text is given to the widget: an entry the widget holds otherwise is
    // not looked at again, and the font stays the one built.
    combo->setItemText(5, "widget's own");
    // This QFont constructor takes points, while the dialog's font is set in pixels. If the dialog
    // gave its font again, pointSize() would no longer be 30.
    combo->setFont(QFont(combo->font().family(), 30));
    for (int record = 0; record < 50; ++record) {
        dialog.SetDlgItemText(kCombo, ValueName(record));
        ASSERT_EQ(combo->currentText(), QString::fromUtf8("张") + QString::number(record)) << record;
    }
    // A text that is in no list entry changes the edit part only; it is not added to the list, so
    // the count stays.
    dialog.SetDlgItemText(kCombo, "\xc0\xee typed");
    EXPECT_EQ(combo->lineEdit()->text(), QString::fromUtf8("李 typed"));
    EXPECT_EQ(combo->count(), kValues);
    EXPECT_EQ(combo->itemText(5), "widget's own");
    EXPECT_EQ(combo->font().pointSize(), 30);

    // A change of the list gives the widget the whole list again; a change of the font, the font.
    dialog.AddString(kCombo, ValueName(kValues));
    ASSERT_EQ(combo->count(), kValues + 1);
    EXPECT_EQ(combo->itemText(5), QString::fromUtf8("张5"));
    EXPECT_EQ(combo->itemText(kValues), QString::fromUtf8("张3000"));
    // Refilling the list must not disturb the edit part: the typed text is still there although no
    // entry matches it.
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("李 typed"));
    // The list goes from 3001 entries back to 3000, and the entry numbered 1 moves up to index 0.
    dialog.DeleteString(kCombo, 0);
    EXPECT_EQ(combo->count(), kValues);
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8("张1"));
    dialog.InsertString(kCombo, 0, "first");
    EXPECT_EQ(combo->itemText(0), "first");
    font.height = -20;
    dialog.SetItemFont(kCombo, font);
    EXPECT_EQ(combo->font().pixelSize(), 20);
    dialog.ResetContent(kCombo);
    EXPECT_EQ(combo->count(), 0);
    dialog.AddString(kCombo, "only");
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "only");
}

// Selects its whole text when a click brings the focus from another control, as the value edits do.
class SelectingEdit : public DialogControl {
public:
    // The focus is read before and after the default handling, so the text is selected only by the
    // click that brings the focus. Testing it only afterwards would select everything on each
    // click, and a second click could not place the cursor.
    void OnLButtonDown(Point p) override {
        bool had = HasFocus();
        DefaultLButtonDown(p);
        if (!had && HasFocus()) {
            GetParent()->SetSel(GetDlgCtrlID(), 0, -1);
        }
    }
};

TEST_F(QtDialogs, AClickIntoAnEditReachesItsControlObjectFirst) {
    EveryControlDialog dialog;
    SelectingEdit selecting;
    // The control object is attached by reference before the window opens and stays owned by the
    // test.
    dialog.SubclassDlgItem(kPageEdit, selecting);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    // An empty selection at position 2 ensures that the range 0 to 6 found later comes from the
    // click. The assertion after it matters too: had the edit the focus already, SelectingEdit
    // would select nothing.
    dialog.SetSel(kPageEdit, 2, 2);
    ASSERT_NE(dialog.GetFocusId(), kPageEdit);
    auto* edit = qobject_cast<QLineEdit*>(window.Widget(kPageEdit));
    SendClick(edit);
    EXPECT_EQ(dialog.GetFocusId(), kPageEdit);
    // "page 1" has six characters, so an end of -1 comes back as 6. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(dialog.GetSel(kPageEdit), (std::pair{0, 6}));
    EXPECT_EQ(edit->selectedText(), "page 1");
}

// The user's own click: Qt gives the edit the focus before the edit sees the press, and the press must still
// reach the control object, so that a value edit's text is selected and the typed value replaces it.
TEST_F(QtDialogs, AUsersClickIntoAnEditReachesItsControlObjectFirst) {
    EveryControlDialog dialog;
    SelectingEdit selecting;
    dialog.SubclassDlgItem(kPageEdit, selecting);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.activateWindow();
    // A widget has the keyboard focus in Qt only while its window is the active one, so the window
    // is made active before any focus is checked.
    QApplication::setActiveWindow(&window);
    dialog.SetSel(kPageEdit, 2, 2);
    ASSERT_NE(dialog.GetFocusId(), kPageEdit);
    auto* edit = qobject_cast<QLineEdit*>(window.Widget(kPageEdit));
    SystemClick(edit, QPoint(edit->width() - 2, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(dialog.GetFocusId(), kPageEdit);
    EXPECT_EQ(dialog.GetSel(kPageEdit), (std::pair{0, 6}));
    EXPECT_EQ(edit->selectedText(), "page 1");
    // The key replaces the selected text. Had the click only put the cursor behind the text, the
    // result would be "page 17".
    SystemKey(edit, Qt::Key_7, Qt::NoModifier, "7");
    EXPECT_EQ(dialog.GetDlgItemText(kPageEdit), "7");

    // A second click inside the focused edit places the cursor as usual.
    SystemClick(edit, QPoint(edit->width() - 2, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());

    // Tab goes on to the next tab stop, Shift+Tab back to the edit.
    SystemKey(edit, Qt::Key_Tab, Qt::NoModifier);
    // The next stop is asked of the dialog rather than named, so the check holds whichever control
    // follows. Qt reports Shift+Tab as a key of its own, Key_Backtab.
    const int next = dialog.GetFocusId();
    ASSERT_NE(next, kPageEdit);
    SystemKey(window.Widget(next), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dialog.GetFocusId(), kPageEdit);
    EXPECT_TRUE(edit->hasFocus());
}

// As in the system's dialogs, only the edit with the focus shows its selection; the others keep theirs
// unseen.
TEST_F(QtDialogs, OnlyTheFocusedEditShowsItsSelection) {
    EveryControlDialog dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    auto* first = qobject_cast<QLineEdit*>(window.Widget(kEdit));
    auto* second = qobject_cast<QLineEdit*>(window.Widget(kPassword));
    dialog.GotoDlgCtrl(kEdit);
    EXPECT_EQ(first->selectedText(), first->text());
    SystemKey(first, Qt::Key_Tab, Qt::NoModifier);
    ASSERT_EQ(dialog.GetFocusId(), kPassword);
    EXPECT_EQ(second->selectedText(), second->text());
    EXPECT_FALSE(first->hasSelectedText());
    // The dialog counts positions in bytes: the text is 7 characters in the widget but 4 + 5 = 9
    // bytes here, as each Chinese character takes two. The range stays whole although the widget
    // shows none.
    EXPECT_EQ(dialog.GetSel(kEdit), (std::pair{0, static_cast<int>(dialog.GetDlgItemText(kEdit).size())}));

    // A selection the program sets in an edit without the focus shows when the edit gets it.
    dialog.SetSel(kEdit, 0, 2);
    EXPECT_FALSE(first->hasSelectedText());
    SystemKey(second, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(dialog.GetFocusId(), kEdit);
    EXPECT_FALSE(second->hasSelectedText());
    EXPECT_TRUE(first->hasSelectedText());
}

// A field whose check fails when it loses the focus: the user's click on another control shows the message
// once and leaves the focus in the field.
TEST_F(QtDialogs, AUsersClickAwayFromAFieldThatFailsItsCheckWarnsOnce) {
    ScriptedMessageBoxes boxes;
    EveryControlDialog dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // The handler runs while the focus is already on its way out and calls it back from inside
    // that change. This must neither raise the notification a second time nor let the click go
    // through to its target.
    dialog.OnCommand(kEdit, Notify::KillFocus, [&dialog] {
        if (dialog.GetDlgItemText(kEdit) == "bad") {
            ShowMessageBox("bad value", MessageBoxIcon::kStop);
            dialog.GotoDlgCtrl(kEdit);
        }
    });
    // The focus is set before the text turns bad, so preparing the test cannot set off the warning
    // itself.
    dialog.GotoDlgCtrl(kEdit);
    dialog.SetDlgItemText(kEdit, "bad");
    auto* edit = qobject_cast<QLineEdit*>(window.Widget(kEdit));
    ASSERT_TRUE(edit->hasFocus());
    const int checked = dialog.IsDlgButtonChecked(kCheck);

    QWidget* check = window.Widget(kCheck);
    SystemClick(check, QPoint(check->width() / 2, check->height() / 2));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(dialog.GetFocusId(), kEdit);
    EXPECT_TRUE(edit->hasFocus());
    // An unchanged check box shows that the click which caused the warning was not also carried
    // out as a toggle.
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), checked);

    QWidget* other = window.Widget(kPageEdit);
    SystemClick(other, QPoint(other->width() / 2, other->height() / 2));
    // The count runs on from the first click: each attempt to leave adds one message, so two
    // attempts make 2. The target is an edit this time, which would take the focus for itself.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(dialog.GetFocusId(), kEdit);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(QtDialogs, ModalDialogsRunThroughTheServiceWithAHook) {
    QtDialogService service;
    // The service is a local object installed globally, so it is taken out again at the end of the
    // test, before it is destroyed.
    SetDialogService(&service);
    EveryControlDialog dialog;
    // DoModal returns only when the dialog is done, so the test acts from this hook, which gets
    // the open window. Return sent to the window triggers the default button, IDOK.
    service.SetTestHook([](QtDialogWindow& window) {
        SendKey(qobject_cast<QLineEdit*>(window.Widget(kEdit)), Qt::Key_Y, "y");
        SendKey(&window, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsOpen());

    service.SetTestHook([](QtDialogWindow&) {});  // leaves it open: cancelled, never blocks
    // The same dialog object is run a second time, so the IDOK of the first run must not linger in
    // its result.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    SetDialogService(nullptr);
}

}  // namespace
