#pragma once
// The record form: one record of a CDbfFieldList shown as labelled drop-down edits in a field grid that can be
// dragged inside its viewport, with a column of buttons that write the record, step to the previous or next
// record, insert one and search by example through the caller's callbacks. The same form shows name and value
// pairs without callbacks (the document's file information).
//
// The dialog's logic runs on the Dialog state (the fake driver in tests, the Qt window in the program); the
// geometry comes from LayOutRecordForm. The field grid and each edit are control objects: an edit turns
// navigation keys into messages for the grid (posted: arrow moves, record moves, undo; sent: focus and list
// messages), the grid moves the focus or forwards them to the dialog with the field index.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/dialog.h"
#include "platform/api/dialog_page_keys.h"
#include "tables/record_form_layout.h"
#include "textlib/dbf_field_list.h"

class CArrowMoveComboBox;
class CFieldGridWnd;
class CRecordFormDlg;

// Record callback actions.
inline constexpr int kRecordWrite = -1;
inline constexpr int kRecordPrevious = 1;
inline constexpr int kRecordNext = 2;
inline constexpr int kRecordButton8 = 3;
inline constexpr int kRecordSearch = 4;

struct RecordRequest {
    int action = 0;
    int recordNumber = 0;
    // One byte per field, 1 when the field takes part in the search; null for a write.
    const std::uint8_t* searchFlags = nullptr;
    int searching = 0;  // 1 while the form is in search mode
    CDbfFieldList* fields = nullptr;
    CRecordFormDlg* dialog = nullptr;
    // Set by the callback when a write did not reach the record: the form keeps the typed values and stays
    // modified.
    bool writeFailed = false;
};

struct ValueListRequest {
    int kind = 1;
    int fieldIndex = 0;
    int recordNumber = 0;
    CDbfFieldList* fields = nullptr;
};

// Returns the new current record number, or -1 to close the form.
using RecordCallback = std::function<int(RecordRequest& request)>;
// Fills the drop-down list of the edit (a control id of the dialog) through the dialog's list calls.
using ValueListCallback = std::function<void(CRecordFormDlg& dialog, int editId, const ValueListRequest& request)>;

struct FormButton {
    int id = 0;
    int visible = 0;
    std::string text;  // empty: the description's text, taken at start-up
};

// Control ids of the form.
inline constexpr int kFormFrameId = 1078;
inline constexpr int kFormViewportId = 1079;
inline constexpr int kFormGridId = 1080;
inline constexpr int kFormPreviousId = 6;
inline constexpr int kFormNextId = 7;
inline constexpr int kFormButton8Id = 8;
inline constexpr int kFormSearchId = 10;
// Field i's edit and label.
inline constexpr int kFormEditIdBase = 10001;
inline constexpr int kFormLabelIdBase = 20001;

// Measures in the record form's field font on the measuring device.
class FieldFontMeasurer : public RecordFormMeasurer {
public:
    FieldFontMeasurer();
    ~FieldFontMeasurer() override;
    Size TextExtent(std::string_view text) override;
    int TextHeight() override;

private:
    struct Device;
    std::unique_ptr<Device> m_device;
};

class CRecordFormDlg : public Dialog {
public:
    // The field font: the Song face, 16 pixels high.
    static constexpr int kFieldFontHeight = 16;

    CRecordFormDlg(std::string caption, CDbfFieldList& fields, int recordNumber, ValueListCallback valueList,
                   RecordCallback record);
    ~CRecordFormDlg() override;

    // The caller's settings before the form runs: the buttons in the order of the ids 1, 2, 6, 7, 10, 8.
    FormButton m_buttons[6];
    int m_nMinLabelChars = 8;
    int m_bCloseAfterWrite = 1;
    int m_bModal = 1;
    int m_nCurrentRecord = 0;
    int m_bNotFound = 0;

    // The measurer the layout takes: this form's, else the default one, else the field font on the
    // measuring device. Tests set a fixed default.
    void SetMeasurer(RecordFormMeasurer* measurer) { m_measurer = measurer; }
    static void SetDefaultMeasurer(RecordFormMeasurer* measurer);

    CDbfFieldList& Fields() { return m_fields; }
    int Mode() const { return m_nMode; }
    const RecordFormLayout& Layout() const { return m_layout; }
    // Where the grid stands in its viewport.
    Point GridOrigin() const;
    int EditId(int field) const { return kFormEditIdBase + field; }
    // The field of an edit id, -1 for another id.
    int FieldOfEdit(int id) const;

    // Shows the buffer's display texts in the edits (resetting the shown values when asked); the focused edit
    // gets its whole text selected.
    void ShowRecord(bool resetShown);
    // Stores every edit whose text differs from its field's display text into the buffer.
    void CollectEdits();
    bool IsRecordModified() const;
    // The save question before the record changes: 0 for Cancel, else 1.
    int AskSaveRecord();

    // The buttons' work, as their clicks run it.
    void Write();
    void MoveRecord(int action);
    void Search();
    void CancelForm();

    bool OnInitDialog() override;
    void OnOK() override { Write(); }
    void OnCancel() override { CancelForm(); }

private:
    friend class CFieldGridWnd;
    friend class CArrowMoveComboBox;

    void CreateFields();
    // CollectEdits, answering IsRecordModified afterwards.
    bool CollectEditsAndCompare();
    void RestoreButtons();
    void RefreshNormalCaption() { m_strNormalCaption = GetWindowText(); }
    void CloseForm(int result);
    std::string DisplayText(int field) const;
    // The edit item of a field, null when there is none.
    const Item* EditItem(int field) const;
    // True while the buffer holds the record as shown, each edit's shown value being its field's display text.
    bool ShowsBuffer() const;
    // True while no edit's text changed since the record was shown.
    bool EditsAsShown() const { return m_shownTextChanges == TextChanges(); }
    // The display text a field was shown with; false when the field was not shown or it is not known.
    bool ShownText(int field, DbfDateRoom& room, std::string_view& text) const;
    // Keeps the shown texts before the buffer or the edits change in a way that loses them.
    void KeepShownTexts();
    // Whether the field's display text differs from the one it was shown with (one not known differs).
    bool DiffersFromShown(int field, std::string_view display) const;
    RecordRequest MakeRequest(int action);
    void MoveGrid(Point origin);
    // The grid's messages that reach the dialog.
    void OnInputOk(int field);
    void OnUndo(int field);
    void OnFill(int field);

    CDbfFieldList& m_fields;
    std::string m_strCaption;
    ValueListCallback m_valueList;
    RecordCallback m_record;
    std::vector<std::uint8_t> m_searchFlags;
    std::string m_strNormalCaption;
    std::vector<std::string> m_searchValues;
    // The record as last shown is the buffer's while the buffer's count of value changes stays, and the edits'
    // while the dialog's count of text changes stays; before the form itself changes the buffer or writes, it
    // keeps the shown texts.
    std::uint64_t m_shownChanges = ~std::uint64_t{0};  // none shown: never matches
    std::uint64_t m_shownTextChanges = ~std::uint64_t{0};
    int m_shownCount = 0;
    bool m_shownKept = false;
    std::vector<std::optional<std::string>> m_shownTexts;  // when kept: each field's, none when unknown
    int m_nMode = 0;
    RecordFormLayout m_layout;
    RecordFormMeasurer* m_measurer = nullptr;
    std::unique_ptr<FieldFontMeasurer> m_ownMeasurer;
    std::unique_ptr<CFieldGridWnd> m_grid;
    std::unique_ptr<DialogControl> m_viewport;
    std::vector<std::unique_ptr<CArrowMoveComboBox>> m_edits;
    std::vector<const Item*> m_editItems;  // each edit's item as created, while its control is attached
    std::uint64_t m_editItemsRemovals = ~std::uint64_t{0};  // the dialog's item removals when they were found
    bool m_bShowing = false;  // the form itself is writing the edits
};

// The registered messages between the edits, the grid and the dialog.
MessageId AMComboArrowMoveMessage();
MessageId ActivateAMComboMessage();
MessageId AMComboUndoMessage();
MessageId FillAMComboMessage();
MessageId AMComboInputOKMessage();
MessageId AMCombMoveRecordMessage();
