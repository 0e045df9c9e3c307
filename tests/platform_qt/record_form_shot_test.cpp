// The record form as real widgets: the edits' keys (Tab, Enter, arrows, Page Down, Insert, Ctrl+Z) through the
// combo's own edit, the grid dragged inside its clipping viewport on 40 fields, and the search mode; a
// screenshot of each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QAbstractItemView>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_graphics.h"
#include "platform/api/file.h"
#include "platform/testing/recording_services.h"
#include "tables/dbf_browser.h"
#include "tables/record_form_dlg.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/key_events.h"
#include "tests/scratch_folder.h"
#include "textlib/dbf_field_list.h"
#include "textlib/dbf_file.h"

namespace {

// Runs record forms as Qt windows. A test fills a field list or a DBF table, builds the form,
// wraps it in a QtDialogWindow, opens and shows it, then sends key and mouse events straight to
// the widgets. Pending events are processed before the outcome is compared, once in the form's own
// state and once in the widgets. Keys go to the line edit inside a field's combo, which EditOf
// finds by adding the field index to kFormEditIdBase; it returns null when that control is not a
// combo.
class QtRecordForm : public QtDialogShots {
protected:
    // Delivers one left-button event at once, without the event queue. The position is in the
    // widget's own coordinates, and buttons is what is held after the event: the left button for a
    // press or a drag, none for a release.
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPointF local(at);
        QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static QLineEdit* EditOf(QtDialogWindow& window, int field) {
        auto* combo = qobject_cast<QComboBox*>(window.Widget(kFormEditIdBase + field));
        return combo ? combo->lineEdit() : nullptr;
    }
};

// The order gives the edits their ids: the first field is kFormEditIdBase and the fifth is
// kFormEditIdBase + 4. The last argument is the value the field starts with, and the date is
// written as eight digits without separators.
void AddPeople(CDbfFieldList& fields) {
    // "姓名", "性别", "出生日期", "工资", "住址"
    fields.AddTextField("\xD0\xD5\xC3\xFB", 10, kDbfCharacter, 0, "\xD5\xC5\xC8\xFD");
    fields.AddTextField("\xD0\xD4\xB1\xF0", 2, kDbfCharacter, 0, "\xC4\xD0");
    fields.AddTextField("\xB3\xF6\xC9\xFA\xC8\xD5\xC6\xDA", 8, kDbfDate, 0, "19800512");
    fields.AddDoubleField("\xB9\xA4\xD7\xCA", 9, kDbfNumeric, 2, 1234.5);
    fields.AddTextField("\xD7\xA1\xD6\xB7", 30, kDbfCharacter, 0, "\xCE\xE4\xBA\xBA\xCA\xD0");
}

}  // namespace

TEST_F(QtRecordForm, KeysInTheEditsMoveTheFocusAndTheRecord) {
    CDbfFieldList fields;
    AddPeople(fields);
    int moves = 0;
    CRecordFormDlg form("\xB1\xED\xB8\xF1\xB8\xF1\xCA\xBD\xC2\xBC\xC8\xEB\xB6\xD4\xBB\xB0\xBF\xF2", fields, 3,
                        nullptr, [&](RecordRequest& request) {
                            ++moves;
                            // Answers with the record to show: a step forward from record 3 gives
                            // 4, and other actions stay where they are.
                            return request.action == kRecordNext ? request.recordNumber + 1 : request.recordNumber;
                        });
    // The button flags are set before the window is built from the form.
    for (int k = 2; k < 6; ++k) {
        form.m_buttons[k].visible = 1;
    }
    form.m_bCloseAfterWrite = 0;
    QtDialogWindow window(form);
    window.OpenDialog();
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.GetFocusId(), kFormEditIdBase);
    // The edits stand in the grid, which stands in the viewport.
    QWidget* grid = window.Widget(kFormGridId);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(window.Widget(kFormEditIdBase)->parentWidget(), grid);
    EXPECT_EQ(grid->parentWidget(), window.Widget(kFormViewportId));
    EXPECT_EQ(window.size(), QSize(form.GetClientSize().cx, form.GetClientSize().cy));
    Shoot(window, "record_form_5.png");

    // SendKey names its receiver, so each step has to pick the edit that the step before moved the
    // focus to.
    SendKey(EditOf(window, 0), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GetFocusId(), kFormEditIdBase + 1);
    SendKey(EditOf(window, 1), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GetFocusId(), kFormEditIdBase + 2);
    SendKey(EditOf(window, 2), Qt::Key_Down);
    QCoreApplication::processEvents();
    // Which field lies below depends on the layout, so the id is read back and Up is sent from
    // that very edit; just the direction is checked.
    const int below = form.GetFocusId();
    EXPECT_GT(below, kFormEditIdBase + 2);
    SendKey(EditOf(window, below - kFormEditIdBase), Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_LT(form.GetFocusId(), below);

    // Typing, then Ctrl+Z gives the stored value back.
    QLineEdit* first = EditOf(window, 0);
    form.GotoDlgCtrl(kFormEditIdBase);
    // End puts the cursor behind the text and drops a selection, so the typed letter is appended
    // instead of replacing the name.
    SendKey(first, Qt::Key_End);
    SendKey(first, Qt::Key_X, Qt::NoModifier, "x");
    // The form's text is GBK, two bytes for each Chinese character, and the x ends the hex escape
    // because it is no hex digit.
    EXPECT_EQ(form.GetDlgItemText(kFormEditIdBase), "\xD5\xC5\xC8\xFDx");
    SendKey(first, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GetDlgItemText(kFormEditIdBase), "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(first->text(), QString::fromUtf8("张三"));

    // Insert opens the list; Page Down moves to the next record.
    SendKey(first, Qt::Key_Insert);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.GetDroppedState(kFormEditIdBase));
    // The list is closed again so that Page Down is tried with no list open.
    form.ShowDropDown(kFormEditIdBase, false);
    QCoreApplication::processEvents();
    SendKey(first, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    // The counter has run since the form was built, so this also shows that opening it and the
    // Tab, Enter and arrow keys asked for no record.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(form.m_nCurrentRecord, 4);

    // The search mode's texts.
    form.Search();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Mode(), 1);
    Shoot(window, "record_form_search.png");
    form.CancelForm();
    SendKey(first, Qt::Key_Escape);
    EXPECT_TRUE(form.HasEnded());
}

TEST_F(QtRecordForm, FortyFieldsDragInsideTheirViewport) {
    CDbfFieldList fields;
    // The widths run from 6 to 30 and vary from field to field: i = 3 gives 6 + 21 = 27, and i = 4
    // gives 6 + 28 % 25 = 9.
    for (int i = 0; i < 40; ++i) {
        // "栏目" and a number
        fields.AddTextField("\xC0\xB8\xC4\xBF" + std::to_string(i + 1), 6 + (i * 7) % 25, kDbfCharacter, 0,
                            "\xD6\xB5" + std::to_string(i + 1));
    }
    CRecordFormDlg form("Forty", fields, 0, nullptr, nullptr);
    QtDialogWindow window(form);
    window.OpenDialog();
    window.show();
    QCoreApplication::processEvents();
    // The drag below has a meaning just for a grid larger than its viewport, so the test stops
    // here if dragging is off.
    ASSERT_TRUE(form.Layout().dragEnabled);
    QWidget* grid = window.Widget(kFormGridId);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cursor().shape(), Qt::BitmapCursor);
    // The pointer goes from y = 200 to y = 100, so the grid must follow by -100, with x unchanged,
    // both in the form's origin and in the widget's position.
    Mouse(grid, QEvent::MouseButtonPress, QPoint(40, 200), Qt::LeftButton);
    Mouse(grid, QEvent::MouseMove, QPoint(40, 100), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GridOrigin().y, -100);
    EXPECT_EQ(grid->pos(), QPoint(0, -100));
    Mouse(grid, QEvent::MouseMove, QPoint(40, -2000), Qt::LeftButton);
    Mouse(grid, QEvent::MouseButtonRelease, QPoint(40, -2000), Qt::NoButton);
    QCoreApplication::processEvents();
    const Point origin = form.GridOrigin();
    // The pull went far past the end of the grid. Clamping an origin of -100000 gives the lowest
    // one allowed, so equality shows that the drag stopped at that limit.
    EXPECT_EQ(origin, ClampGridOrigin(form.Layout(), Point{0, -100000}));
    Shoot(window, "record_form_40.png");
    // Tab from the first edit, hidden above, scrolls it back into view.
    SendKey(EditOf(window, 0), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GetFocusId(), kFormEditIdBase + 1);
    EXPECT_TRUE(IsEditFullyVisible(form.Layout(), 1, form.GridOrigin()));
    // The origin is negative while the grid is scrolled, so a greater y means that it moved back
    // down towards its start.
    EXPECT_GT(form.GridOrigin().y, origin.y);
    form.EndDialog(IDCANCEL);
}

TEST_F(QtRecordForm, TheDbfBrowserStepsWithItsKeysIntoANewRecord) {
    const ScratchFolder folder("zolt-browser");
    const std::string path = folder.PathOf("people.dbf");
    {
        // The fields are added before the header is written, because a DBF header describes them.
        // The block closes the file and drops this table before the browser opens the same path.
        CDbfFile table(path);
        // "姓名", "工资", "出生日期", "备注"
        table.AddField("\xD0\xD5\xC3\xFB", 10, kDbfCharacter, 0);
        table.AddField("\xB9\xA4\xD7\xCA", 9, kDbfNumeric, 2);
        table.AddField("\xB3\xF6\xC9\xFA\xC8\xD5\xC6\xDA", 8, kDbfDate, 0);
        table.AddField("\xB1\xB8\xD7\xA2", 10, kDbfMemo, 0);
        DiskFile file(path, FileMode::Create);
        ASSERT_EQ(table.WriteHeader(file), kDbfOk);
        // "张三", "李四"
        const char* names[] = {"\xD5\xC5\xC8\xFD", "\xC0\xEE\xCB\xC4"};
        for (long r = 0; r < 2; ++r) {
            table.SetText(0, names[r]);
            // Numbers and dates are set as a user would type them; the stored form, padded to the
            // field's width, is checked at the end of the test.
            table.SetText(1, r == 0 ? "1234.5" : "880");
            table.SetText(2, r == 0 ? "1980.5.12" : "1975.11.3");
            ASSERT_EQ(table.WriteRecord(r, DbfWriteMode::KeepOpen), kDbfOk);
        }
        file.Close();
    }
    RecordingBeeps beeps;
    long count = 0;
    {
        DiskFile file(path, FileMode::Read);
        CDbfFile table(path);
        ASSERT_EQ(table.ReadHeader(file), kDbfOk);
        ASSERT_EQ(table.ReadRecord(0), kDbfOk);
        // The table and the session are declared before the form and the window, so they are
        // destroyed after them.
        DbfBrowseSession session(table);
        const std::unique_ptr<CRecordFormDlg> form = MakeDbfBrowseForm(session, table);
        QtDialogWindow window(*form);
        window.OpenDialog();
        window.show();
        QCoreApplication::processEvents();
        // The title counts records from 1, while ReadRecord counts from 0: record 0 of two is
        // shown as 1/2.
        EXPECT_EQ(window.windowTitle(), QString::fromStdString("1/2  " + path));
        QLineEdit* first = EditOf(window, 0);
        ASSERT_NE(first, nullptr);
        SendKey(first, Qt::Key_PageDown);
        QCoreApplication::processEvents();
        EXPECT_EQ(first->text(), QString::fromUtf8("李四"));
        EXPECT_TRUE(beeps.Beeps().empty());
        // There is no record after the second, so this step starts a third one, not yet stored:
        // the title says 3 of 2, and one beep is recorded.
        SendKey(first, Qt::Key_PageDown);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.windowTitle(), QString::fromStdString("New!3/2  " + path));
        EXPECT_EQ(beeps.Beeps().size(), 1u);
        // A new name over the copy of the last record, then the write button.
        SendKey(first, Qt::Key_End);
        // The copied name is two characters in the line edit, though four bytes in the table, so
        // two Backspaces clear it.
        SendKey(first, Qt::Key_Backspace);
        SendKey(first, Qt::Key_Backspace);
        // Key code 0 with both characters as text enters them in one event, as no single key
        // stands for them.
        SendKey(first, 0, Qt::NoModifier, QString::fromUtf8("王五"));
        QCoreApplication::processEvents();
        EXPECT_EQ(first->text(), QString::fromUtf8("王五"));
        Shoot(window, "dbf_browser.png");
        QWidget* write = window.Widget(IDOK);
        ASSERT_NE(write, nullptr);
        Mouse(write, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        Mouse(write, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
        QCoreApplication::processEvents();
        // The count rises from 2 to 3 just after the write, which turns the new record into a
        // stored one.
        EXPECT_EQ(window.windowTitle(), QString::fromStdString("3/3  " + path));
        SendKey(first, Qt::Key_Escape);
        EXPECT_TRUE(form->HasEnded());
        count = table.GetRecordCount();
    }
    EXPECT_EQ(count, 3);
    // The file is read again through a fresh table object, so the values come from the disk and
    // not from the browser's memory.
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    ASSERT_EQ(table.ReadRecord(2), kDbfOk);
    // Four bytes of name and six spaces fill the width of 10.
    EXPECT_EQ(table.GetValue(0), std::string("\xCD\xF5\xCE\xE5") + "      ");
    // This value was not typed; it comes from the copy of the last record, right-aligned to width
    // 9 with two decimals.
    EXPECT_EQ(table.GetValue(1), "   880.00");
}

// A click on an edit's arrow asks for the field's value list before the list opens, so the list is as tall as
// its values and not one row high with the values scrolled behind it.
TEST_F(QtRecordForm, AClickedListOpensWithTheValuesItWasFilledWith) {
    CDbfFieldList fields;
    AddPeople(fields);
    const std::vector<std::string> names = {"\xC0\xEE\xCB\xC4", "\xC5\xB7\xD1\xF4\xD0\xDE", "\xCD\xF5\xCE\xE5",
                                            "\xD5\xC5\xC8\xFD", "\xD5\xD4\xC1\xF9", "\xD6\xDC\xC6\xDF"};
    int fills = 0;
    CRecordFormDlg form(
        "Values", fields, 0,
        [&](CRecordFormDlg& dialog, int editId, const ValueListRequest&) {
            // Counts the requests, so the test can tell that one click or one Insert asks for the
            // values once and not again while the list opens.
            ++fills;
            for (const std::string& name : names) {
                dialog.AddString(editId, name);
            }
        },
        [](RecordRequest& request) { return request.recordNumber; });
    QtDialogWindow window(form);
    window.OpenDialog();
    window.show();
    QCoreApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(window.Widget(kFormEditIdBase));
    ASSERT_NE(combo, nullptr);
    // The point lies 4 pixels inside the right edge at half height, on the combo's arrow and not
    // on its line edit.
    Mouse(combo, QEvent::MouseButtonPress, QPoint(combo->width() - 4, combo->height() / 2), Qt::LeftButton);
    Mouse(combo, QEvent::MouseButtonRelease, QPoint(combo->width() - 4, combo->height() / 2), Qt::NoButton);
    SettleEvents();
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(form.GetDroppedState(kFormEditIdBase));
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(combo->count(), static_cast<int>(names.size()));
    const int row = list->sizeHintForRow(0);
    // Six rows must fit without scrolling: with rows of 20 pixels the viewport has to be at least
    // 120 high.
    EXPECT_GE(list->viewport()->height(), static_cast<int>(names.size()) * row);
    // The open list is a top-level window of its own, so that window is grabbed and not the
    // form's.
    ShootWidget(*list->window(), "record_form_value_list.png");
    // Closed from the widget's side, to show that the form's dropped state follows it.
    combo->hidePopup();
    SettleEvents();
    EXPECT_FALSE(form.GetDroppedState(kFormEditIdBase));

    // Insert in another text field opens its list the program's way, with the same result.
    auto* address = qobject_cast<QComboBox*>(window.Widget(kFormEditIdBase + 4));
    ASSERT_NE(address, nullptr);
    form.GotoDlgCtrl(kFormEditIdBase + 4);
    SendKey(EditOf(window, 4), Qt::Key_Insert);
    SettleEvents();
    EXPECT_EQ(fills, 2);
    ASSERT_TRUE(address->view()->isVisible());
    // Six again, so this combo got one set of values and not the first list's as well.
    ASSERT_EQ(address->count(), static_cast<int>(names.size()));
    EXPECT_GE(address->view()->viewport()->height(), static_cast<int>(names.size()) * row);
    address->hidePopup();
    SettleEvents();
    form.EndDialog(IDCANCEL);
}
