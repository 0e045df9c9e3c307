/*
 * Drives dialogs without a window system: a fake view types, clicks, tabs and spins, and the tests
 * read back item texts, focus, message boxes and a log of notifications. Opening fills the
 * controls from the dialog's members, and OK copies them back after a range check. In between, a
 * focus check guards the value field. Several tests start with Open, which also drops the log
 * entries of the opening. The last ones run dialogs through DoModal and Create, with and without a
 * driver.
 */
#include "platform/api/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/api/key_state.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

constexpr int kEditValue = 100;
constexpr int kEditName = 101;
constexpr int kCombo = 102;
constexpr int kCheckList = 103;
constexpr int kTab = 104;
constexpr int kPage0Edit = 105;
constexpr int kPage1Check = 106;
constexpr int kSpin = 107;
constexpr int kRadioA = 110;
constexpr int kRadioB = 111;
constexpr int kRadioC = 112;
constexpr int kRadioD = 113;

const char* NotifyName(Notify n) {
    switch (n) {
        case Notify::Clicked:
            return "clicked";
        case Notify::DoubleClicked:
            return "dblclk";
        case Notify::Changed:
            return "changed";
        case Notify::SelChange:
            return "selchange";
        case Notify::SelEndOk:
            return "selendok";
        case Notify::DropDown:
            return "dropdown";
        case Notify::CloseUp:
            return "closeup";
        case Notify::SetFocus:
            return "setfocus";
        case Notify::KillFocus:
            return "killfocus";
        case Notify::CheckChange:
            return "checkchange";
        case Notify::DeltaPos:
            return "deltapos";
        case Notify::Scroll:
            return "scroll";
        case Notify::SelChanging:
            return "selchanging";
        case Notify::BeginLabelEdit:
            return "beginlabel";
        case Notify::EndLabelEdit:
            return "endlabel";
    }
    // Reached for a value without a case above; it keeps the log readable instead of failing.
    return "?";
}

// The order of the controls is the tab order, so the two edits have to stay first: the tests
// expect the focus on kEditValue and Tab to lead to kEditName. A radio group runs from one
// kStyleGroup to the next, which makes the pairs A, B and C, D. The controls of the two tab pages
// share one place, as they are not visible together.
DialogDesc TestDesc() {
    DialogDesc d;
    d.resourceId = 500;
    d.caption = "Test";
    d.size = {200, 150};
    using K = ControlKind;
    d.controls = {
        MakeControl(K::Edit, kEditValue, "1", 5, 5, 50, 12, kStyleTabStop | kStyleBorder),
        MakeControl(K::Edit, kEditName, "", 60, 5, 50, 12, kStyleTabStop | kStyleBorder),
        MakeControl(K::ComboBox, kCombo, "", 5, 20, 60, 60, kStyleTabStop | kStyleDropList),
        MakeControl(K::CheckListBox, kCheckList, "", 5, 40, 60, 40, kStyleTabStop),
        MakeControl(K::Tab, kTab, "", 70, 20, 120, 80, kStyleTabStop),
        MakeControl(K::Edit, kPage0Edit, "", 80, 40, 40, 12, kStyleTabStop),
        MakeControl(K::CheckBox, kPage1Check, "x", 80, 40, 40, 12, kStyleTabStop),
        MakeControl(K::Spin, kSpin, "", 56, 5, 4, 12),
        MakeControl(K::RadioButton, kRadioA, "a", 5, 90, 30, 10, kStyleGroup | kStyleTabStop),
        MakeControl(K::RadioButton, kRadioB, "b", 5, 100, 30, 10),
        MakeControl(K::RadioButton, kRadioC, "c", 40, 90, 30, 10, kStyleGroup | kStyleTabStop),
        MakeControl(K::RadioButton, kRadioD, "d", 40, 100, 30, 10),
        MakeControl(K::PushButton, IDOK, "OK", 100, 130, 40, 14, kStyleTabStop | kStyleDefault),
        MakeControl(K::PushButton, IDCANCEL, "Cancel", 150, 130, 40, 14, kStyleTabStop),
    };
    // Index 7 is the spin control in the list above. A control inserted before it would shift the
    // index and give the buddy to another one.
    d.controls[7].buddy = kEditValue;
    return d;
}

// A dialog that logs every notification and keeps its value field between 1 and 10.
class TestDialog : public Dialog {
public:
    TestDialog() : Dialog(TestDesc()) {
        // An empty string means the field is valid; other text is shown in a message box when the
        // field loses the focus. Text that is no number fails through ok, before the range is
        // looked at.
        SetFocusCheck(kEditValue, [this] {
            bool ok = false;
            int v = GetDlgItemInt(kEditValue, &ok);
            return ok && v >= 1 && v <= 10 ? std::string() : std::string("bad value");
        });
    }
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        AddString(kCombo, "one");
        AddString(kCombo, "two");
        AddString(kCheckList, "first");
        AddString(kCheckList, "second");
        AddString(kTab, "page 0");
        AddString(kTab, "page 1");
        SetCurSel(kTab, 0);
        // Ties the controls to their pages. With page 0 chosen, kPage1Check starts out hidden.
        SetTabPage(kTab, 0, {kPage0Edit});
        SetTabPage(kTab, 1, {kPage1Check});
        // The range starts at 0, one below the smallest value that the field's own check accepts.
        SetRange(kSpin, 0, 10);
        return true;
    }
    // Serves both directions: members to controls at opening, controls to members on OK or
    // UpdateData(true). The range check directly follows the exchange of its own field, because it
    // tests the value just read and a failure sends the focus to that field.
    void DoDataExchange(DataExchange& dx) override {
        DDX_Text(dx, kEditValue, value);
        DDV_MinMaxInt(dx, kEditValue, value, 1, 10);
        DDX_Text(dx, kEditName, name);
        // The value is the position within the group, and -1 means that none is checked. The
        // starting values therefore check kRadioB and leave C and D empty.
        DDX_Radio(dx, kRadioA, first);
        DDX_Radio(dx, kRadioC, second);
    }
    void OnNotify(int id, Notify code) override {
        // Logged before the base class handles it, so notifications raised by the handling come
        // after the one that caused them.
        log += std::to_string(id) + ":" + NotifyName(code) + " ";
        Dialog::OnNotify(id, code);
    }

    std::string log;
    int value = 3;
    std::string name = "abc";
    int first = 1;
    int second = -1;
};

// Opens the dialog and forgets what its opening logged.
void Open(FakeDialogView& view) {
    view.Open();
    // The cast is not checked, so this helper may be used only with a view that holds a
    // TestDialog.
    static_cast<TestDialog&>(view.GetDialog()).log.clear();
}

TEST(DialogUnits, MapByTheFontsBaseUnits) {
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. At 6 by 12 both scale by 1.5, so 5 gives 7.5 and rounds to 8, and 21 gives 31.5 and
    // rounds to 32.
    EXPECT_EQ(DialogUnitsToPixels(Rect{5, 21, 185, 33}, DialogBaseUnits{6, 12}), (Rect{8, 32, 278, 50}));
    EXPECT_EQ(DialogUnitsToPixels(Size{190, 38}, DialogBaseUnits{7, 14}), (Size{333, 67}));
}

TEST(Dialog, InitialisesFromMembersAndFocusesTheFirstTabStop) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    EXPECT_EQ(dialog.GetDlgItemText(kEditValue), "3");
    EXPECT_EQ(dialog.GetDlgItemText(kEditName), "abc");
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioC) + dialog.IsDlgButtonChecked(kRadioD), 0);
    EXPECT_EQ(dialog.GetFocusId(), kEditValue);
    // Taking the focus at opening selects the whole text, here the single character 3.
    EXPECT_EQ(dialog.GetSel(kEditValue), (std::pair{0, 1}));
    // The button's 100, 130, 40, 14 times 1.5 gives the corner 150,195 and the size 60 by 21.
    EXPECT_EQ(dialog.GetItemRect(IDOK), (Rect{150, 195, 210, 216}));
}

TEST(Dialog, ValidatesAFieldWhenItLosesTheFocusAndPutsTheFocusBack) {
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    view.Type(kEditValue, "42");
    view.Click(IDOK);  // the press moves the focus, the check fails, the press is given up
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "bad value");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
    EXPECT_EQ(dialog.GetFocusId(), kEditValue);
    EXPECT_FALSE(view.HasEnded());
    // No entry for the button appears: the field lost the focus, failed its check and got the
    // focus back before a click could be reported.
    EXPECT_EQ(dialog.log, "100:changed 100:killfocus 100:setfocus ");

    view.Type(kEditValue, "7");
    view.Click(IDOK);
    EXPECT_TRUE(view.HasEnded());
    EXPECT_EQ(view.Result(), IDOK);
    EXPECT_EQ(dialog.value, 7);
    EXPECT_EQ(boxes.Unexpected(), 0);
}

TEST(Dialog, EscapeAndASuspendedCheckCancelWithoutValidating) {
    ScriptedMessageBoxes boxes;
    {
        TestDialog dialog;
        FakeDialogView view(dialog);
        Open(view);
        view.Type(kEditValue, "x");
        view.Key(VK_ESCAPE);
        EXPECT_EQ(view.Result(), IDCANCEL);
        // Cancelling copies nothing back, so the member keeps 3 although the field holds x.
        EXPECT_EQ(dialog.value, 3);
    }
    {
        // What a cancel button that suspends the check does: no message on the way to the button.
        TestDialog dialog;
        FakeDialogView view(dialog);
        Open(view);
        view.Type(kEditValue, "x");
        // Zero switches the focus check off. Otherwise the press on Cancel would take the focus
        // from the field, bring up the message and be given up.
        dialog.ValidationSwitch() = 0;
        view.Click(IDCANCEL);
        EXPECT_EQ(view.Result(), IDCANCEL);
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(Dialog, EnterRunsTheDefaultButtonAndDataExchangeChecksTheRange) {
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    dialog.ValidationSwitch() = 0;  // leave the checking to OnOK
    view.Type(kEditValue, "11");
    // Moves the focus away from the bad field first, so that its return below can be told from a
    // focus that never moved.
    view.Focus(kEditName);
    // Enter in an edit presses the default button, OK. The value 11 then fails the range check of
    // the data exchange, which shows the one message box and keeps the dialog open.
    view.Key(VK_RETURN);
    EXPECT_FALSE(view.HasEnded());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(dialog.GetFocusId(), kEditValue);  // the failing field gets the focus, all selected
    EXPECT_EQ(dialog.GetSel(kEditValue), (std::pair{0, 2}));
    // The upper bound itself is accepted.
    view.Type(kEditValue, "10");
    view.Key(VK_RETURN);
    EXPECT_EQ(view.Result(), IDOK);
    EXPECT_EQ(dialog.value, 10);
}

TEST(Dialog, NotificationsComeInTheSystemsOrder) {
    struct Case {
        const char* name;
        std::function<void(FakeDialogView&)> act;
        const char* log;
    };
    // A case gets a fresh dialog with the focus on kEditValue, so an action that moves the focus
    // logs 100:killfocus first. The field then still holds a valid 3, so its check stays silent.
    const Case cases[] = {
        {"combo pick", [](FakeDialogView& v) { v.Pick(kCombo, 1); },
         "100:killfocus 102:setfocus 102:dropdown 102:selchange 102:selendok 102:closeup "},
        {"combo pick same",
         [](FakeDialogView& v) {
             // The second pick takes the entry that is already chosen: selchange is missing, while
             // selendok and closeup still come.
             v.Pick(kCombo, 1);
             v.Pick(kCombo, 1);
         },
         "100:killfocus 102:setfocus 102:dropdown 102:selchange 102:selendok 102:closeup "
         "102:dropdown 102:selendok 102:closeup "},
        {"check list", [](FakeDialogView& v) { v.ToggleCheck(kCheckList, 1); },
         "100:killfocus 103:setfocus 103:selchange 103:checkchange "},
        {"tab key", [](FakeDialogView& v) { v.Key(VK_TAB); }, "100:killfocus 101:setfocus "},
        {"shift tab key",
         [](FakeDialogView& v) {
             v.Key(VK_TAB);
             // Shift counts as held for the lifetime of this object, so it affects the second Tab
             // but not the first.
             KeyEventModifiers shift(true, false, false);
             v.Key(VK_TAB);
         },
         "100:killfocus 101:setfocus 101:killfocus 100:setfocus "},
        {"radio", [](FakeDialogView& v) { v.Click(kRadioD); }, "100:killfocus 113:setfocus 113:clicked "},
        {"program writes to an edit", [](FakeDialogView& v) { v.GetDialog().SetDlgItemText(kEditName, "q"); },
         "101:changed "},
    };
    for (const Case& c : cases) {
        TestDialog dialog;
        FakeDialogView view(dialog);
        Open(view);
        c.act(view);
        EXPECT_EQ(dialog.log, c.log) << c.name;
    }
}

// A combo's chosen entry stands in its edit wholly selected, as the system's combos show it, whatever was
// selected of the text before (a longer or shorter one, an end inside a double-byte character).
TEST(Dialog, AChosenComboEntryStandsWhollySelected) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    const int shorter = dialog.AddString(kCombo, "\xB7\xC2\xCB\xCE_GB2312");  // 11 bytes
    const int longer =
        dialog.AddString(kCombo, "\xCE\xC4\xC8\xAA\xD2\xDB\xB5\xC8\xBF\xED\xD5\xFD\xBA\xDA");  // 14
    dialog.SetCurSel(kCombo, shorter);
    // Selections count bytes: two double-byte characters and seven single ones make 11.
    EXPECT_EQ(dialog.GetSel(kCombo), (std::pair{0, 11}));
    view.Pick(kCombo, longer);
    EXPECT_EQ(dialog.GetSel(kCombo), (std::pair{0, 14}));
    // Going back to the shorter entry, an end left at 14 would lie beyond its 11 bytes. In the
    // other direction, an end left at 11 would split the sixth character of the longer entry.
    dialog.SetCurSel(kCombo, shorter);
    EXPECT_EQ(dialog.GetSel(kCombo), (std::pair{0, 11}));
}

TEST(Dialog, CheckListAndRadioGroupsKeepTheirState) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    // Toggled twice, row 1 ends unchecked. The current row follows the last toggle, to row 0.
    view.ToggleCheck(kCheckList, 1);
    view.ToggleCheck(kCheckList, 1);
    view.ToggleCheck(kCheckList, 0);
    EXPECT_EQ(dialog.GetItemCheck(kCheckList, 0), 1);
    EXPECT_EQ(dialog.GetItemCheck(kCheckList, 1), 0);
    EXPECT_EQ(dialog.GetCurSel(kCheckList), 0);

    view.Click(kRadioA);
    // D belongs to the second group, so A stays checked. B, checked at the opening, was cleared by
    // the click on A in its own group.
    view.Click(kRadioD);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), 0);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioD), 1);
    // Copies the controls into the members and runs the range check too, which passes because the
    // value field still holds 3.
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.first, 0);
    EXPECT_EQ(dialog.second, 1);
}

TEST(Dialog, TabPagesShowOnlyTheSelectedPagesControls) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    EXPECT_TRUE(dialog.IsItemVisible(kPage0Edit));
    EXPECT_FALSE(dialog.IsItemVisible(kPage1Check));
    view.Select(kTab, 1);
    EXPECT_FALSE(dialog.IsItemVisible(kPage0Edit));
    EXPECT_TRUE(dialog.IsItemVisible(kPage1Check));
    // Choosing a page leaves the focus where it is, so the log has no focus entries, and
    // selchanging comes before selchange.
    EXPECT_EQ(dialog.log, "104:selchanging 104:selchange ");
    // Hidden controls cannot take the focus.
    view.Focus(kPage0Edit);
    EXPECT_EQ(dialog.GetFocusId(), kEditValue);
}

TEST(Dialog, SpinWritesItsBuddyAndReadsTypedValues) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    view.Spin(kSpin, 2);
    EXPECT_EQ(dialog.GetDlgItemText(kEditValue), "5");  // from the typed-in 3
    view.Type(kEditValue, "9");
    // 9 and 5 make 14, which is cut to the upper end, 10.
    view.Spin(kSpin, 5);
    EXPECT_EQ(dialog.GetDlgItemText(kEditValue), "10");  // clamped to the range
    view.Type(kEditValue, "junk");
    // The buddy's text cannot be read as a number, so the step starts from the position reached
    // last: 10 - 1 = 9.
    view.Spin(kSpin, -1);
    EXPECT_EQ(dialog.GetDlgItemText(kEditValue), "9");  // from the last position
    dialog.log.clear();
    // The handler runs while the step is still pending and can refuse it. The log then holds the
    // deltapos entry without a change of the buddy.
    dialog.OnCommand(kSpin, Notify::DeltaPos, [&] { dialog.RejectSpinDelta(); });
    view.Spin(kSpin, 1);
    EXPECT_EQ(dialog.GetDlgItemText(kEditValue), "9");
    EXPECT_EQ(dialog.log, "107:deltapos ");
}

TEST(Dialog, EditsKeepTheirLimitWithoutSplittingACharacter) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    dialog.LimitText(kEditName, 4);
    // Five bytes meet a limit of four. The fourth would be the first half of a double-byte
    // character, so the text stops at three.
    view.Type(kEditName, "a\xd6\xd0\xce\xc4");
    EXPECT_EQ(dialog.GetDlgItemText(kEditName), "a\xd6\xd0");
    dialog.EnableItem(kEditName, false);
    // A disabled edit ignores typing.
    view.Type(kEditName, "zz");
    EXPECT_EQ(dialog.GetDlgItemText(kEditName), "a\xd6\xd0");
}

// Every text an item is given arrives whole, shorter or longer than the one before, taken from the item's own
// text included; every text change, the program's and the user's, moves the dialog's count of them.
TEST(Dialog, ItemTextsArriveWholeAndEveryChangeIsCounted) {
    TestDialog dialog;
    FakeDialogView view(dialog);
    Open(view);
    // A reference into the dialog's own item, so edit.text shows the current text after every
    // change below.
    const Dialog::Item& edit = *dialog.FindItem(kEditName);
    dialog.SetDlgItemText(kEditName, "a longer text of 24 byte");
    std::uint64_t changes = dialog.TextChanges();
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* text;
    };
    const Case cases[] = {
        {"shorter, over eight bytes", [&] { dialog.SetItemText(edit, "nine byte"); }, "nine byte"},
        {"shorter, under eight", [&] { dialog.SetItemText(edit, "seven!!"); }, "seven!!"},
        {"the same length", [&] { dialog.SetItemText(edit, "SEVEN??"); }, "SEVEN??"},
        {"its own tail", [&] { dialog.SetItemText(edit, std::string_view(edit.text).substr(2)); }, "VEN??"},
        {"its own head", [&] { dialog.SetItemText(edit, std::string_view(edit.text).substr(0, 3)); }, "VEN"},
        {"empty", [&] { dialog.SetItemText(edit, ""); }, ""},
        {"longer again", [&] { dialog.SetItemText(edit, "sixteen bytes ok"); }, "sixteen bytes ok"},
        {"typed", [&] { view.Type(kEditName, "typed"); }, "typed"},
        {"a combo's choice", [&] { dialog.SetCurSel(kCombo, 1); }, nullptr},
    };
    for (const Case& c : cases) {
        c.change();
        // The combo case changes another item and has no text to compare here; its result is
        // checked after the loop.
        if (c.text != nullptr) {
            EXPECT_EQ(edit.text, c.text) << c.name;
            EXPECT_EQ(edit.text.size(), std::string_view(c.text).size()) << c.name;
        }
        // The count must grow, but by how much is left open.
        EXPECT_GT(dialog.TextChanges(), changes) << c.name;
        changes = dialog.TextChanges();
    }
    EXPECT_EQ(dialog.GetDlgItemText(kCombo), "two");
    dialog.EnableItem(kEditName, false);
    // Disabling an item is no text change, so the count stands still.
    EXPECT_EQ(dialog.TextChanges(), changes);
}

TEST(FakeDialogDriver, RunsModalDialogsWithQueuedScriptsAndCancelsForgottenOnes) {
    FakeDialogDriver driver;
    TestDialog dialog;
    // The script is queued first and runs inside DoModal. Enter presses OK, which ends the dialog
    // and stores the new name.
    driver.Queue([](FakeDialogView& v) {
        v.Type(kEditName, "new");
        v.Key(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.name, "new");
    EXPECT_FALSE(dialog.IsOpen());

    // This script returns without closing the dialog. The driver cancels it, counts it as
    // unexpected, and the typed text never reaches the member.
    driver.Queue([](FakeDialogView& v) { v.Type(kEditName, "left open"); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.name, "new");
    EXPECT_EQ(driver.Unexpected(), 1);
    // Both runs are recorded under the resource id from TestDesc, however they ended.
    EXPECT_EQ(driver.Shown(), (std::vector<int>{500, 500}));
}

TEST(FakeDialogDriver, ModelessDialogsStayOpenUntilDestroyed) {
    FakeDialogDriver driver;
    auto dialog = std::make_unique<TestDialog>();
    ASSERT_TRUE(dialog->Create());
    // The driver finds the view by its dialog and gives null once the window is destroyed, so this
    // pointer must not be used after DestroyWindow.
    FakeDialogView* view = driver.ModelessView(*dialog);
    ASSERT_NE(view, nullptr);
    view->Type(kEditName, "x");
    EXPECT_TRUE(dialog->IsOpen());
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(driver.ModelessView(*dialog), nullptr);
    dialog.reset();  // the driver's view must not touch it afterwards
}

TEST(Dialog, NoServiceMeansNoModalDialog) {
    TestDialog dialog;
    // Requires that drivers from other tests have removed themselves. The -1 below differs from
    // both IDOK and IDCANCEL, so a caller can tell a dialog that never ran from one that was
    // cancelled.
    ASSERT_EQ(CurrentDialogService(), nullptr);
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
