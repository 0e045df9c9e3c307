// The record form: its layout from a fixed measurer on a 1024 x 768 screen, the grid's navigation and
// clamps, the modes and the save question, driven through the fake dialog driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/key_state.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/record_form_dlg.h"
#include "textlib/dbf_field_list.h"

namespace {

// Every byte 8 pixels wide, 16 high.
class FixedMeasurer : public RecordFormMeasurer {
public:
    // The width counts bytes, not characters, so a two-byte GBK character measures 16 pixels. With
    // whole-pixel widths that depend on no installed font, the layout numbers expected below can
    // be worked out by hand.
    Size TextExtent(std::string_view text) override { return Size{static_cast<int>(text.size()) * 8, 16}; }
    int TextHeight() override { return 16; }
};

// Names run F1, F2 and so on, so the label column is 16 pixels wide up to nine fields and 24 once
// a two-digit number appears. That shifts every edit to the right in the forty-field dump.
void AddFields(CDbfFieldList& fields, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string name = "F" + std::to_string(i + 1);
        // The lengths cycle through values from 4 to 26 so that neighbours differ: the first five
        // are 4, 11, 18, 25 and 9. The expected dumps depend on this formula and on the date rule
        // below; changing either changes their edit widths.
        const int length = 4 + (i * 7) % 23;
        fields.AddTextField(name, length, i % 5 == 3 ? kDbfDate : kDbfCharacter, 0, "");
    }
}

// Turns the complete layout into text, so one comparison covers the summary line and each field's
// row, label and edit. Only the field count and the button count vary; screen, button size and
// measurer stay the same for all dumps.
std::string LayoutDump(int count, int buttons) {
    CDbfFieldList fields;
    AddFields(fields, count);
    FixedMeasurer measurer;
    return LayOutRecordForm(fields, measurer, Size{1024, 768}, Size{75, 21}, buttons, 8).Dump();
}

}  // namespace

TEST(RecordFormLayout, NoFieldsGiveAnEmptyPaneBesideTheButtons) {
    // With no field the height comes from the buttons alone: two of 21 pixels with a gap of 7 make
    // the frame's 49. The frame's width is its bare margin of 14, and the client area adds 96 for
    // the button column.
    EXPECT_EQ(LayoutDump(0, 2),
              "row 21 units 0 x 110 pane 660x550 grid 0x0 viewport 0x0 drag 0 frame 14x49 client 110x63\n");
}

TEST(RecordFormLayout, OneFieldFitsOneUnit) {
    // The label "F1" takes 16 pixels and the edit starts at 22. Length 4 gives an edit of 4 * 8 +
    // 30 = 62, so the grid is 22 + 62 = 84 wide. The label sits 2 pixels down, which centres its
    // 16 pixels on the 21 of the edit.
    EXPECT_EQ(LayoutDump(1, 2),
              "row 21 units 1 x 110 pane 660x550 grid 84x29 viewport 84x29 drag 0 frame 98x49 client 194x63\n"
              "0: row 0 label 0,2 16x16 edit 22,0 62x21\n");
}

TEST(RecordFormLayout, FiveFieldsTooWideToShareARow) {
    // Rows are 29 pixels apart, so five make a grid of 145. With the margin of 14 that is 159,
    // less than the 6 * 21 + 5 * 7 = 161 of the button column, so the buttons decide the frame
    // height here. Field 3 is a date: its length is 25, yet its edit is 110 = 10 * 8 + 30, because
    // a date is shown in ten characters.
    EXPECT_EQ(LayoutDump(5, 6),
              "row 21 units 2 x 110 pane 660x550 grid 196x145 viewport 196x145 drag 0 frame 210x161 client 306x175\n"
              "0: row 0 label 0,2 16x16 edit 22,0 62x21\n"
              "1: row 1 label 0,31 16x16 edit 22,29 118x21\n"
              "2: row 2 label 0,60 16x16 edit 22,58 174x21\n"
              "3: row 3 label 0,89 16x16 edit 22,87 110x21\n"
              "4: row 4 label 0,118 16x16 edit 22,116 102x21\n");
}

TEST(RecordFormLayout, FortyFieldsOverflowTheLargestPaneAndDrag) {
    // Twenty rows of 29 give a grid of 580 against a pane of 550, so the viewport is cut to 550
    // and dragging is on. The second field of a row starts at 220 or 330, a multiple of the 110
    // pixel unit. The grid width of 472 is field 39's edit, 250 + 222. Dates are capped at ten
    // characters but not widened: field 23, of length 4, keeps 62.
    EXPECT_EQ(LayoutDump(40, 6),
              "row 21 units 6 x 110 pane 660x550 grid 472x580 viewport 472x550 drag 1 frame 486x564 client 582x578\n"
              "0: row 0 label 0,2 24x16 edit 30,0 62x21\n"
              "1: row 0 label 220,2 24x16 edit 250,0 118x21\n"
              "2: row 1 label 0,31 24x16 edit 30,29 174x21\n"
              "3: row 1 label 330,31 24x16 edit 360,29 110x21\n"
              "4: row 2 label 0,60 24x16 edit 30,58 102x21\n"
              "5: row 2 label 220,60 24x16 edit 250,58 158x21\n"
              "6: row 3 label 0,89 24x16 edit 30,87 214x21\n"
              "7: row 3 label 330,89 24x16 edit 360,87 86x21\n"
              "8: row 4 label 0,118 24x16 edit 30,116 110x21\n"
              "9: row 4 label 220,118 24x16 edit 250,116 198x21\n"
              "10: row 5 label 0,147 24x16 edit 30,145 70x21\n"
              "11: row 5 label 220,147 24x16 edit 250,145 126x21\n"
              "12: row 6 label 0,176 24x16 edit 30,174 182x21\n"
              "13: row 6 label 330,176 24x16 edit 360,174 110x21\n"
              "14: row 7 label 0,205 24x16 edit 30,203 110x21\n"
              "15: row 7 label 220,205 24x16 edit 250,203 166x21\n"
              "16: row 8 label 0,234 24x16 edit 30,232 222x21\n"
              "17: row 8 label 330,234 24x16 edit 360,232 94x21\n"
              "18: row 9 label 0,263 24x16 edit 30,261 110x21\n"
              "19: row 9 label 220,263 24x16 edit 250,261 206x21\n"
              "20: row 10 label 0,292 24x16 edit 30,290 78x21\n"
              "21: row 10 label 220,292 24x16 edit 250,290 134x21\n"
              "22: row 11 label 0,321 24x16 edit 30,319 190x21\n"
              "23: row 11 label 330,321 24x16 edit 360,319 62x21\n"
              "24: row 12 label 0,350 24x16 edit 30,348 118x21\n"
              "25: row 12 label 220,350 24x16 edit 250,348 174x21\n"
              "26: row 13 label 0,379 24x16 edit 30,377 230x21\n"
              "27: row 13 label 330,379 24x16 edit 360,377 102x21\n"
              "28: row 14 label 0,408 24x16 edit 30,406 110x21\n"
              "29: row 14 label 220,408 24x16 edit 250,406 214x21\n"
              "30: row 15 label 0,437 24x16 edit 30,435 86x21\n"
              "31: row 15 label 220,437 24x16 edit 250,435 142x21\n"
              "32: row 16 label 0,466 24x16 edit 30,464 198x21\n"
              "33: row 16 label 330,466 24x16 edit 360,464 70x21\n"
              "34: row 17 label 0,495 24x16 edit 30,493 126x21\n"
              "35: row 17 label 220,495 24x16 edit 250,493 182x21\n"
              "36: row 18 label 0,524 24x16 edit 30,522 238x21\n"
              "37: row 18 label 330,524 24x16 edit 360,522 110x21\n"
              "38: row 19 label 0,553 24x16 edit 30,551 110x21\n"
              "39: row 19 label 220,553 24x16 edit 250,551 222x21\n");
}

// Checks the key rules on the layout alone, without a dialog. The answer is the field to go to, or
// -1 when the key leads nowhere from there.
TEST(RecordFormLayout, NavigationFollowsTheRows) {
    CDbfFieldList fields;
    AddFields(fields, 40);
    FixedMeasurer measurer;
    const RecordFormLayout layout = LayOutRecordForm(fields, measurer, Size{1024, 768}, Size{75, 21}, 6, 8);
    // The first field of each row, found from the layout itself.
    std::vector<int> rowStarts;
    for (int i = 0; i < 40; ++i) {
        // The test for index 0 must come first: it keeps i - 1 from being used as an index when
        // there is no field before.
        if (i == 0 || layout.fields[static_cast<std::size_t>(i)].row != layout.fields[static_cast<std::size_t>(i - 1)].row) {
            rowStarts.push_back(i);
        }
    }
    // Guards the two subscripts below, which would read past the end if the layout ever put the
    // fields on fewer than three rows.
    ASSERT_GE(rowStarts.size(), 3u);
    const int second = rowStarts[1];
    const int third = rowStarts[2];
    struct Case {
        int from;
        GridKey key;
        int to;
    };
    // Up and Down go to the first field of the neighbouring row, not to the one in the same
    // column. In this layout the rows start at 0, 2 and 4, so Up from 3 gives 0, and Up from 4 and
    // from 5 both give 2. Right, Left and Enter follow the field order across row ends.
    const Case cases[] = {
        {0, GridKey::Enter, 1},          {0, GridKey::Right, 1},         {39, GridKey::Right, -1},
        {0, GridKey::Left, -1},          {5, GridKey::Left, 4},          {17, GridKey::CtrlHome, 0},
        {3, GridKey::CtrlEnd, 39},       {0, GridKey::Up, -1},           {third - 1, GridKey::Up, 0},
        {third, GridKey::Up, second},    {third + 1, GridKey::Up, second}, {0, GridKey::Down, second},
        {second, GridKey::Down, third},  {39, GridKey::Down, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NavigateGrid(layout, c.from, c.key), c.to) << c.from << " key " << static_cast<int>(c.key);
    }
    // A layout without fields must answer -1 as well, rather than look up the row of a field 0
    // that does not exist.
    RecordFormLayout empty;
    EXPECT_EQ(NavigateGrid(empty, 0, GridKey::Right), -1);
}

TEST(RecordFormLayout, ScrollingAndDraggingKeepTheGridOverTheViewport) {
    CDbfFieldList fields;
    AddFields(fields, 40);
    FixedMeasurer measurer;
    const RecordFormLayout layout = LayOutRecordForm(fields, measurer, Size{1024, 768}, Size{75, 21}, 6, 8);
    ASSERT_TRUE(layout.dragEnabled);
    // The lowest origin the grid may have: 550 - 580 = -30. At that origin the grid's bottom edge
    // meets the viewport's. The ASSERT keeps the test from passing idly on a grid that fits.
    const int minY = layout.viewport.cy - layout.grid.cy;
    ASSERT_LT(minY, 0);
    // Clamps: never a gap at any edge.
    EXPECT_EQ(ClampGridOrigin(layout, Point{50, 40}), (Point{0, 0}));
    EXPECT_EQ(ClampGridOrigin(layout, Point{-100000, -100000}).y, minY);
    // The last field lies below the viewport: scrolling aligns its bottom edge.
    EXPECT_FALSE(IsEditFullyVisible(layout, 39, Point{0, 0}));
    const Point down = ScrollEditIntoView(layout, 39, Point{0, 0});
    // The edit's top is 551 and its height 21, so its bottom is 572 and the origin needed is 550 -
    // 572 = -22. That lies within the limit of -30, so the grid moves only as far as the edit
    // requires and not to its end.
    EXPECT_EQ(down.y, std::max(minY, layout.viewport.cy - layout.fields[39].edit.bottom));
    EXPECT_TRUE(IsEditFullyVisible(layout, 39, down));
    // Back to the first field: its top edge aligns; a visible field does not move the grid.
    EXPECT_EQ(ScrollEditIntoView(layout, 0, down), (Point{0, 0}));
    EXPECT_EQ(ScrollEditIntoView(layout, 0, Point{0, 0}), (Point{0, 0}));
}

namespace {

// A form on the fake driver with a record callback that logs its actions.
class RecordFormFixture : public ::testing::Test {
protected:
    // The event loop and the default measurer are installed as pointers to members of this
    // fixture. Both members exist before the constructor's body runs, and both pointers are in
    // place before a test makes a form.
    RecordFormFixture() {
        SetCurrentEventLoop(&m_loop);
        CRecordFormDlg::SetDefaultMeasurer(&m_measurer);
        m_fields.AddTextField("NAME", 10, kDbfCharacter, 0, "Li");
        // Width 8 with 2 decimals makes 12.5 show as "   12.50", with three leading blanks. The
        // expected logs contain exactly this text.
        m_fields.AddDoubleField("SUM", 8, kDbfNumeric, 2, 12.5);
        m_fields.AddTextField("CITY", 6, kDbfCharacter, 0, "Wuhan");
    }
    // Members are destroyed after this body has run, so resetting the pointers here means they
    // never refer to a loop or measurer that is already gone.
    ~RecordFormFixture() override {
        CRecordFormDlg::SetDefaultMeasurer(nullptr);
        SetCurrentEventLoop(nullptr);
    }

    // The form starts on record 5 and works directly on m_fields, so what a test types stays there
    // after the form is gone. Tests that make several forms put the values back themselves.
    // Passing false gives an empty callback.
    std::unique_ptr<CRecordFormDlg> MakeForm(bool callbacks = true) {
        auto form = std::make_unique<CRecordFormDlg>(
            "Form", m_fields, 5, nullptr,
            callbacks ? RecordCallback([this](RecordRequest& request) { return OnRecord(request); }) : nullptr);
        // Shows the optional buttons, among them Next at index 3 and Search at index 4.
        for (int k = 2; k < 6; ++k) {
            form->m_buttons[k].visible = 1;
        }
        // With this flag at 0 a successful write leaves the form open, so a test can go on after
        // clicking IDOK.
        form->m_bCloseAfterWrite = 0;
        return form;
    }

    // The copy into m_current is taken after Act, because Act's failed search needs the contents
    // left by the previous call. Before the first callback m_current is empty, and a failed search
    // would then restore nothing.
    int OnRecord(RecordRequest& request) {
        const int result = Act(request);
        m_current.clear();
        for (int i = 0; i < request.fields->GetCount(); ++i) {
            std::string text;
            request.fields->GetDisplayText(i, text);
            m_current.push_back(text);
        }
        return result;
    }

    // Plays the program behind the form. It logs the request before changing any field, so an
    // entry shows what the form sent and not what the callback answered: a Next entry still holds
    // the old name, although the field says "Next" afterwards. An entry reads action, @, record
    // number, values, such as "2@5 Li,   12.50,Wuhan".
    int Act(RecordRequest& request) {
        std::string values;
        for (int i = 0; i < request.fields->GetCount(); ++i) {
            std::string text;
            request.fields->GetDisplayText(i, text);
            values += (i ? "," : "") + text;
        }
        m_log.push_back(std::to_string(request.action) + "@" + std::to_string(request.recordNumber) + " " + values +
                        (request.searching ? " searching" : ""));
        // The return value becomes the form's current record: Next on 5 returns 6. A negative
        // value closes the form, which is what button 8 uses.
        switch (request.action) {
            case kRecordWrite:
                return request.recordNumber;
            case kRecordNext:
                request.fields->SetText(0, "Next");
                return request.recordNumber + 1;
            case kRecordPrevious:
                return request.recordNumber - 1;
            case kRecordSearch:
                if (m_findNothing) {
                    // Nothing found: the current record is read again.
                    for (std::size_t i = 0; i < m_current.size(); ++i) {
                        request.fields->SetText(static_cast<int>(i), m_current[i]);
                    }
                    // The record number alone cannot tell a failed search from a hit on the same
                    // record, so the failure is reported to the form through this flag.
                    request.dialog->m_bNotFound = 1;
                    return request.recordNumber;
                }
                request.fields->SetText(0, "Found");
                return 3;
            case kRecordButton8:
                return m_button8Closes ? -1 : request.recordNumber;
            default:
                return request.recordNumber;
        }
    }

    int Edit(int field) const { return kFormEditIdBase + field; }

    ManualEventLoop m_loop;
    FixedMeasurer m_measurer;
    FakeDialogDriver m_driver;
    ScriptedMessageBoxes m_boxes;
    CDbfFieldList m_fields;
    std::vector<std::string> m_log;
    std::vector<std::string> m_current;  // the record the callback last left in the buffer
    bool m_findNothing = false;
    bool m_button8Closes = false;
};

}  // namespace

// The script is queued first and runs inside DoModal, while the form is open. That is why the
// checks on the open form are in the lambda and the result is checked after it.
TEST_F(RecordFormFixture, OpensCentredWithTheRecordAndTheFocusOnTheFirstEdit) {
    auto form = MakeForm();
    m_driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
        EXPECT_EQ(dialog.GetWindowText(), "Form");
        EXPECT_EQ(dialog.GetFocusId(), Edit(0));
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Li");
        EXPECT_EQ(dialog.GetDlgItemText(Edit(1)), "   12.50");
        // The whole text "Li" is selected, from 0 to 2.
        EXPECT_EQ(dialog.GetSel(Edit(0)), (std::pair<int, int>{0, 2}));
        const Size client = dialog.GetClientSize();
        EXPECT_EQ(client.cx, dialog.Layout().client.cx);
        const Rect window = dialog.GetWindowRect();
        EXPECT_EQ(window.left, (1024 - client.cx) / 2);
        EXPECT_EQ(window.top, (768 - client.cy) / 2);
        EXPECT_EQ(dialog.GetItemRect(kFormSearchId), dialog.Layout().ButtonRect(4));
        // Three fields fit into the viewport, so there is nothing to drag and the grid keeps the
        // plain arrow.
        EXPECT_EQ(dialog.ItemCursor(kFormGridId).shape, CursorShape::kArrow);
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(form->DoModal(), IDCANCEL);
    // Neither opening the form nor leaving it unchanged calls the callback; the first record must
    // already be in the fields when the form is made.
    EXPECT_TRUE(m_log.empty());
}

// Focus moves and record moves are posted by the key and take effect only when the loop delivers
// them. Each such key is therefore followed by DeliverPosted before the result is checked.
TEST_F(RecordFormFixture, KeysMoveTheFocusAndPageKeysMoveTheRecordInTheirOrder) {
    auto form = MakeForm();
    m_driver.Queue([&](FakeDialogView& view) {
        Dialog& dialog = view.GetDialog();
        view.Key(VK_TAB);
        EXPECT_EQ(dialog.GetFocusId(), Edit(0)) << "posted, not yet delivered";
        m_loop.DeliverPosted();
        EXPECT_EQ(dialog.GetFocusId(), Edit(1));
        view.Key(VK_RETURN);
        m_loop.DeliverPosted();
        EXPECT_EQ(dialog.GetFocusId(), Edit(2));
        {
            // The modifier holds for the life of this object. The inner braces end it before the
            // next key, which would otherwise arrive with Shift still down.
            KeyEventModifiers shift(true, false, false);
            view.Key(VK_TAB);
        }
        m_loop.DeliverPosted();
        EXPECT_EQ(dialog.GetFocusId(), Edit(1));
        {
            KeyEventModifiers ctrl(false, true, false);
            view.Key(VK_HOME);
        }
        m_loop.DeliverPosted();
        EXPECT_EQ(dialog.GetFocusId(), Edit(0));
        // Left inside the text stays in the edit; at the start it has nowhere to go.
        dialog.UserSetSel(Edit(0), 1, 1);
        EXPECT_FALSE(dialog.UserKey(VK_LEFT));
        // Insert opens the list.
        view.Key(VK_INSERT);
        EXPECT_TRUE(dialog.GetDroppedState(Edit(0)));
        dialog.ShowDropDown(Edit(0), false);
        // Page Down moves the record; Ctrl+Z gives an edit its stored value back.
        view.Type(Edit(2), "Hankou");
        view.Focus(Edit(2));
        {
            KeyEventModifiers ctrl(false, true, false);
            view.Key('Z');
        }
        m_loop.DeliverPosted();
        EXPECT_EQ(dialog.GetDlgItemText(Edit(2)), "Wuhan");
        view.Key(VK_NEXT);
        m_loop.DeliverPosted();
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Next");
        view.Key(VK_ESCAPE);
    });
    form->DoModal();
    // Only one entry, and it holds "Wuhan": Ctrl+Z took back "Hankou" before Page Down, so there
    // was no change to ask about and no write.
    EXPECT_EQ(m_log, (std::vector<std::string>{"2@5 Li,   12.50,Wuhan"}));
    EXPECT_EQ(form->m_nCurrentRecord, 6);
}

TEST_F(RecordFormFixture, LeavingAnEditShowsTheValueAsStored) {
    auto form = MakeForm();
    m_driver.Queue([&](FakeDialogView& view) {
        view.Type(Edit(1), "7");
        view.Focus(Edit(2));
        // On losing the focus the edit's text is stored in the numeric field and shown again in
        // that field's format, so "7" becomes eight characters with two decimals.
        EXPECT_EQ(view.GetDialog().GetDlgItemText(Edit(1)), "    7.00");
        view.Click(IDOK);
        view.Key(VK_ESCAPE);
    });
    form->DoModal();
    // The one entry is the write from IDOK. Escape adds no second one, since the written values
    // now count as unchanged.
    EXPECT_EQ(m_log, (std::vector<std::string>{"-1@5 Li,    7.00,Wuhan"}));
}

TEST_F(RecordFormFixture, TheSaveQuestionBeforeAMoveASearchAndClosing) {
    struct Case {
        const char* name;
        int button;
        DialogAnswer answer;
        std::vector<std::string> log;
        bool open;     // the form is still open after the click
        int mode;
        const char* name0;  // the first edit afterwards
    };
    // Yes writes first and then carries out the click, No only carries it out, and Cancel does
    // neither. After No the Next request still carries "Typed", because the edits are stored in
    // the buffer before the question is asked. The search rows log no search: the first click on
    // Search only empties the edits for an example.
    const Case cases[] = {
        {"next yes", kFormNextId, DialogAnswer::kYes, {"-1@5 Typed,   12.50,Wuhan", "2@5 Typed,   12.50,Wuhan"}, true, 0, "Next"},
        {"next no", kFormNextId, DialogAnswer::kNo, {"2@5 Typed,   12.50,Wuhan"}, true, 0, "Next"},
        {"next cancel", kFormNextId, DialogAnswer::kCancel, {}, true, 0, "Typed"},
        {"search yes", kFormSearchId, DialogAnswer::kYes, {"-1@5 Typed,   12.50,Wuhan"}, true, 1, ""},
        {"search no", kFormSearchId, DialogAnswer::kNo, {}, true, 1, ""},
        {"search cancel", kFormSearchId, DialogAnswer::kCancel, {}, true, 0, "Typed"},
        {"close yes", IDCANCEL, DialogAnswer::kYes, {"-1@5 Typed,   12.50,Wuhan"}, false, 0, "Typed"},
        {"close no", IDCANCEL, DialogAnswer::kNo, {}, false, 0, "Typed"},
        {"close cancel", IDCANCEL, DialogAnswer::kCancel, {}, true, 0, "Typed"},
    };
    for (const Case& c : cases) {
        m_log.clear();
        // The forms share m_fields and the previous case left "Typed" or "Next" in the name. The
        // other two values are not changed by any case.
        m_fields.SetText(0, "Li");
        auto form = MakeForm();
        m_boxes.Answer(c.answer);
        bool open = false;
        m_driver.Queue([&](FakeDialogView& view) {
            CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
            view.Type(Edit(0), "Typed");
            view.Click(c.button);
            open = !view.HasEnded();
            // The dialog is looked at only while it is still open, so the mode and first-edit
            // values in the rows that close the form are not compared.
            if (open) {
                EXPECT_EQ(dialog.Mode(), c.mode) << c.name;
                EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), c.name0) << c.name;
                // Ends the form directly instead of through the Cancel button. In the cancel rows
                // the change is still unsaved, and a click would bring up the question again with
                // no answer prepared.
                dialog.EndDialog(IDCANCEL);
            }
        });
        form->DoModal();
        EXPECT_EQ(m_log, c.log) << c.name;
        EXPECT_EQ(open, c.open) << c.name;
        // No answer left over means the question did come; the check for unexpected boxes after
        // the loop means it did not come a second time.
        EXPECT_EQ(m_boxes.AnswersLeft(), 0u) << c.name;
    }
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// The form passes over an edit that still shows its value without looking at the buffer only while the buffer
// is as shown: a value changed under the form counts, and the save question's look at the edits stores the
// edits' texts over it again.
TEST_F(RecordFormFixture, ABufferChangedUnderTheFormIsTakenFromTheEditsAgain) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool modified;
    };
    const Case cases[] = {
        {"untouched", [] {}, false},
        {"a value set", [&] { m_fields.SetText(1, "3"); }, true},
        {"set to the value it had", [&] { m_fields.SetText(2, "Wuhan"); }, false},
        {"values cleared", [&] { m_fields.ClearValues(); }, true},
    };
    for (const Case& c : cases) {
        m_log.clear();
        // All three values are set again, since a case may change or clear any of them and Next
        // has replaced the name.
        m_fields.SetText(0, "Li");
        m_fields.SetDouble(1, 12.5);
        m_fields.SetText(2, "Wuhan");
        auto form = MakeForm();
        m_driver.Queue([&](FakeDialogView& view) {
            CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
            EXPECT_FALSE(dialog.IsRecordModified()) << c.name;
            c.change();
            // This looks at the buffer, not at the edits. With "3" put into the number field the
            // buffer differs from the 12.50 shown, so the record counts as modified although
            // nothing was typed.
            EXPECT_EQ(dialog.IsRecordModified(), c.modified) << c.name;
            view.Click(kFormNextId);
            EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Next") << c.name;
            dialog.EndDialog(IDCANCEL);
        });
        form->DoModal();
        // The same entry for all cases: before Next the edits' texts were stored again, so the "3"
        // or the cleared values are gone and 12.50 is back. With the buffer as shown again, no
        // question comes.
        EXPECT_EQ(m_log, (std::vector<std::string>{"2@5 Li,   12.50,Wuhan"})) << c.name;
    }
    EXPECT_EQ(m_boxes.Shown().size(), 0u);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// An edit destroyed while the form is open is left out of every record shown after it; the others go on.
TEST_F(RecordFormFixture, AnEditDestroyedWhileOpenIsLeftOut) {
    auto form = MakeForm();
    m_driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
        dialog.DestroyControl(Edit(1));
        EXPECT_FALSE(dialog.HasItem(Edit(1)));
        view.Click(kFormNextId);
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Next");
        EXPECT_EQ(dialog.GetDlgItemText(Edit(2)), "Wuhan");
        EXPECT_FALSE(dialog.HasItem(Edit(1)));
        dialog.EndDialog(IDCANCEL);
    });
    form->DoModal();
    // The destroyed edit's field is still part of the request with its stored 12.50; only its
    // display is gone.
    EXPECT_EQ(m_log, (std::vector<std::string>{"2@5 Li,   12.50,Wuhan"}));
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// Whatever field takes the typing, the save question before Next comes exactly when a field's stored value
// shows otherwise than it was shown: on the first record and on one the callback read after it, whose number
// and date show otherwise.
TEST_F(RecordFormFixture, TheSaveQuestionComesForEveryFieldWhoseValueChanged) {
    enum class Typing {
        kNothing,
        kOther,    // a text the field shows otherwise
        kBack,     // another text, then the shown one again
        kTrimmed,  // the shown text without its blanks, which stores the same value
        kChinese,  // a Chinese text: the number or date field becomes a text field
    };
    struct Case {
        const char* name;
        int field;
        Typing typing;
        bool asks;
    };
    const Case cases[] = {
        {"nothing typed", 0, Typing::kNothing, false},
        {"name", 0, Typing::kOther, true},         {"name typed back", 0, Typing::kBack, false},
        {"number", 1, Typing::kOther, true},       {"number typed back", 1, Typing::kBack, false},
        {"number as typed", 1, Typing::kTrimmed, false}, {"number in Chinese", 1, Typing::kChinese, true},
        {"city", 2, Typing::kOther, true},         {"city typed back", 2, Typing::kBack, false},
        {"date", 3, Typing::kOther, true},         {"date typed back", 3, Typing::kBack, false},
        {"date in Chinese", 3, Typing::kChinese, true},
    };
    // Indexed by field number, one text per field that differs from the values of both records.
    const char* const others[] = {"Zhao", "7", "Hankou", "2023.12.24"};
    for (const bool secondRecord : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (secondRecord ? " on the second record" : "");
            // Fields of their own: a Chinese text makes a number or date field a text field for good.
            CDbfFieldList fields;
            fields.AddTextField("NAME", 10, kDbfCharacter, 0, "Li");
            fields.AddDoubleField("SUM", 8, kDbfNumeric, 2, 12.5);
            fields.AddTextField("CITY", 6, kDbfCharacter, 0, "Wuhan");
            fields.AddTextField("BORN", 8, kDbfDate, 0, "20240131");
            int writes = 0;
            // A callback of its own that counts writes and leaves m_log alone. It gives the second
            // record another number and date as well, so a form still comparing with the first
            // record's texts would ask wrongly.
            CRecordFormDlg form("Form", fields, 5, nullptr, [&](RecordRequest& request) {
                if (request.action == kRecordWrite) {
                    ++writes;
                } else if (request.action == kRecordNext) {
                    request.fields->SetText(0, "Next");
                    request.fields->SetDouble(1, 3.25);
                    request.fields->SetText(3, "20250615");
                    return request.recordNumber + 1;
                }
                return request.recordNumber;
            });
            form.m_buttons[3].visible = 1;  // Next
            form.m_bCloseAfterWrite = 0;
            // Taken before the optional first move, so a question on that untouched move would be
            // counted too and fail the case.
            const std::size_t shownBefore = m_boxes.Shown().size();
            m_driver.Queue([&](FakeDialogView& view) {
                CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
                if (secondRecord) {
                    view.Click(kFormNextId);
                    ASSERT_EQ(dialog.GetDlgItemText(Edit(3)), "2025.06.15") << name;
                }
                // Read after the optional move, so that typing back or trimming uses the text of
                // the record now shown: "   12.50" on the first, "    3.25" on the second.
                const std::string shown = dialog.GetDlgItemText(Edit(c.field));
                switch (c.typing) {
                    case Typing::kNothing:
                        break;
                    case Typing::kOther:
                        view.Type(Edit(c.field), others[c.field]);
                        break;
                    case Typing::kBack:
                        view.Type(Edit(c.field), others[c.field]);
                        view.Type(Edit(c.field), shown);
                        break;
                    case Typing::kTrimmed:
                        view.Type(Edit(c.field), shown.substr(shown.find_first_not_of(' ')));
                        break;
                    case Typing::kChinese:
                        view.Type(Edit(c.field), "\xCA\xAE");
                        break;
                }
                // An answer is prepared only where the question is expected; one that never comes
                // leaves an answer over, which the check after DoModal catches.
                if (c.asks) {
                    m_boxes.Answer(DialogAnswer::kYes);
                }
                EXPECT_EQ(dialog.IsRecordModified(), false) << name << ": the typing is not stored yet";
                view.Click(kFormNextId);
                EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Next") << name;
                // The record just read is the new basis for comparison, so nothing from the one
                // before may still count as a change.
                EXPECT_FALSE(dialog.IsRecordModified()) << name;
                dialog.EndDialog(IDCANCEL);
            });
            form.DoModal();
            EXPECT_EQ(m_boxes.Shown().size() - shownBefore, c.asks ? 1u : 0u) << name;
            EXPECT_EQ(writes, c.asks ? 1 : 0) << name;
            EXPECT_EQ(m_boxes.AnswersLeft(), 0u) << name;
        }
    }
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// The question comes before the button's callback, and the closing that follows must not ask
// again, even after No, when the typed name was never written.
TEST_F(RecordFormFixture, AButtonThatClosesTheFormAsksTheSaveQuestionOnce) {
    m_button8Closes = true;
    for (const DialogAnswer answer : {DialogAnswer::kYes, DialogAnswer::kNo}) {
        m_log.clear();
        m_fields.SetText(0, "Li");
        auto form = MakeForm();
        m_boxes.Answer(answer);
        const std::size_t asked = m_boxes.Shown().size();
        m_driver.Queue([&](FakeDialogView& view) {
            view.Type(Edit(0), "Typed");
            view.Click(kFormButton8Id);
            EXPECT_TRUE(view.HasEnded());
        });
        EXPECT_EQ(form->DoModal(), IDCANCEL);
        EXPECT_EQ(form->m_nCurrentRecord, -1);
        EXPECT_EQ(m_log.back(), "3@5 Typed,   12.50,Wuhan");
        // Yes gives the write and then the button, No the button alone. In both cases the last
        // entry carries "Typed", since the answer does not take the text out of the buffer.
        EXPECT_EQ(m_log.size(), answer == DialogAnswer::kYes ? 2u : 1u);
        EXPECT_EQ(m_boxes.Shown().size(), asked + 1);
    }
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// Clicking IDOK is itself the decision to save, so no box appears. A callback that sets
// writeFailed keeps the form open with the record still modified, so the user can try again.
TEST_F(RecordFormFixture, WriteAsksNothingAndAFailedWriteKeepsTheTypedValues) {
    bool fail = true;
    CRecordFormDlg form("Form", m_fields, 5, nullptr, [&](RecordRequest& request) {
        m_log.push_back(std::to_string(request.action));
        request.writeFailed = fail;
        return request.recordNumber;
    });
    m_driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
        view.Type(Edit(0), "Zhang");
        view.Click(IDOK);
        EXPECT_FALSE(view.HasEnded());
        EXPECT_TRUE(dialog.IsRecordModified());
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Zhang");
        // The callback holds this variable by reference, so the second click on IDOK meets a write
        // that succeeds, and the form closes with IDOK.
        fail = false;
        view.Click(IDOK);
    });
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(m_log, (std::vector<std::string>{"-1", "-1"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Walks through the three modes. In mode 0 a click on Search leads to mode 1, where the edits take
// an example; a second click runs the search, and a hit leads to mode 2. Cancel leaves modes 1 and
// 2 for mode 0 and closes the form only from there.
TEST_F(RecordFormFixture, SearchModesTheirTextsAndCancel) {
    auto form = MakeForm();
    m_driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
        view.Click(kFormSearchId);
        EXPECT_EQ(dialog.Mode(), 1);
        EXPECT_EQ(dialog.GetWindowText(), "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB2\xE9\xD5\xD2\xB5\xC4\xC0\xB8\xD6\xB5:");
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), "\xC8\xA1\xCF\xFB\xB2\xE9\xD5\xD2");
        EXPECT_EQ(dialog.GetDlgItemText(kFormSearchId), "\xBF\xAA\xCA\xBC\xB2\xE9\xD5\xD2");
        for (int id : {IDOK, kFormPreviousId, kFormNextId, kFormButton8Id}) {
            EXPECT_FALSE(dialog.IsItemEnabled(id)) << id;
        }
        // The shown values went to the top of their lists and the edits are empty.
        EXPECT_EQ(dialog.GetItemString(Edit(0), 0), "Li");
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "");
        // Cancel in mode 1 gives the buttons and the record back.
        view.Click(IDCANCEL);
        EXPECT_EQ(dialog.Mode(), 0);
        EXPECT_EQ(dialog.GetWindowText(), "Form");
        // The record comes back without a callback: the log checked at the end has no entry for
        // this step.
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Li");
        EXPECT_TRUE(dialog.IsItemEnabled(IDOK));
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), "\xC8\xA1\xCF\xFB(&C)");
        // A found record: mode 2, previous and next search for the example.
        view.Click(kFormSearchId);
        view.Type(Edit(2), "Wu");
        view.Click(kFormSearchId);
        EXPECT_EQ(dialog.Mode(), 2);
        EXPECT_EQ(dialog.m_nCurrentRecord, 3);
        EXPECT_EQ(dialog.GetDlgItemText(Edit(0)), "Found");
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), "\xD6\xD5\xD6\xB9\xB2\xE9\xD5\xD2");
        EXPECT_FALSE(dialog.IsItemEnabled(kFormSearchId));
        EXPECT_TRUE(dialog.IsItemEnabled(kFormNextId));
        view.Click(kFormNextId);
        view.Click(IDCANCEL);
        EXPECT_EQ(dialog.Mode(), 0);
        EXPECT_TRUE(dialog.IsItemEnabled(kFormSearchId));
        // Nothing found: back to mode 0 through Cancel.
        m_findNothing = true;
        view.Click(kFormSearchId);
        view.Type(Edit(0), "Nobody");
        view.Click(kFormSearchId);
        // The failed search has already returned the form to mode 0, so the Cancel click below
        // closes the form and does not end a search.
        EXPECT_EQ(dialog.Mode(), 0);
        EXPECT_EQ(dialog.GetWindowText(), "Form");
        view.Click(IDCANCEL);
    });
    form->DoModal();
    // The second entry shows that Next in mode 2 sends the example, with "Wu" as the city, and not
    // the record found. An empty number edit is sent as 0.00. The last entry starts from record 4,
    // because Next went on from 3.
    EXPECT_EQ(m_log, (std::vector<std::string>{"4@5 ,    0.00,Wu searching", "2@3 ,    0.00,Wu searching",
                                               "4@4 Nobody,    0.00, searching"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Without a callback there is nowhere to save to, so the typed change brings up no question and
// DoModal returns the button clicked.
TEST_F(RecordFormFixture, WithoutCallbacksWriteAndCancelSimplyClose) {
    for (int button : {IDOK, IDCANCEL}) {
        auto form = MakeForm(false);
        form->m_bCloseAfterWrite = 1;
        m_driver.Queue([&](FakeDialogView& view) {
            view.Type(Edit(0), "Changed");
            view.Click(button);
        });
        EXPECT_EQ(form->DoModal(), button);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(RecordFormFixture, ADraggedGridStaysOverItsViewport) {
    // Together with the fixture's three fields this makes 43, enough to make the grid larger than
    // the pane, so that dragging is enabled.
    for (int i = 0; i < 40; ++i) {
        m_fields.AddTextField("LONGNAME" + std::to_string(i), 30, kDbfCharacter, 0, "");
    }
    auto form = MakeForm();
    m_driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& dialog = static_cast<CRecordFormDlg&>(view.GetDialog());
        ASSERT_TRUE(dialog.Layout().dragEnabled);
        EXPECT_EQ(dialog.ItemCursor(kFormGridId).shape, CursorShape::kGridDrag);
        dialog.UserLButtonDown(kFormGridId, Point{10, 10});
        dialog.UserMouseMove(kFormGridId, Point{10, -90}, true);
        // The grid moves by the distance from the point where the button went down: from y 10 to y
        // -90 is -100. The later moves are measured from the same point and then clamped.
        EXPECT_EQ(dialog.GridOrigin(), (Point{0, -100}));
        dialog.UserMouseMove(kFormGridId, Point{200, 300}, true);
        EXPECT_EQ(dialog.GridOrigin(), (Point{0, 0}));
        // Far beyond the limit on both axes, so the few pixels of the starting point make no
        // difference and the result must equal the clamped corner.
        dialog.UserMouseMove(kFormGridId, Point{-5000, -5000}, true);
        const RecordFormLayout& layout = dialog.Layout();
        EXPECT_EQ(dialog.GridOrigin(), ClampGridOrigin(layout, Point{-5000, -5000}));
        dialog.UserLButtonUp(kFormGridId, Point{0, 0});
        // Focusing a hidden edit scrolls just enough to show it.
        view.Focus(Edit(1));
        // The drag left the grid at its far corner, with this edit out of view above. Aligning its
        // top edge brings the origin back to 0, as it lies in the first row.
        EXPECT_EQ(dialog.GridOrigin().y, 0);
        view.Key(VK_ESCAPE);
    });
    form->DoModal();
}
