/*
 * Shows one record of a field list as labelled drop-down edits in a grid that can be dragged, and
 * lets callbacks write it, move to another or search. Keys pressed in an edit become messages to
 * the grid, which moves the focus or passes them to the form with a field index. The form copies
 * edits into the field buffer and back, and remembers the texts last shown to tell whether the
 * record was changed. m_nMode steers the search: 0 is normal editing, 1 typing the search values,
 * 2 stepping through the matches.
 */
#include "tables/record_form_dlg.h"

#include <algorithm>
#include <utility>

#include "platform/api/application.h"
#include "platform/api/graphics.h"
#include "platform/api/key_state.h"
#include "platform/api/message_box.h"
#include "platform/api/system_colors.h"
#include "textlib/byte_walk.h"
#include "textlib/dbf_field_list.h"

namespace {

// "宋体"
constexpr const char* kFieldFace = "\xCB\xCE\xCC\xE5";
// "当前记录已被修改,需要保存吗?"
constexpr const char* kSaveQuestion =
    "\xB5\xB1\xC7\xB0\xBC\xC7\xC2\xBC\xD2\xD1\xB1\xBB\xD0\xDE\xB8\xC4,\xD0\xE8\xD2\xAA\xB1\xA3\xB4\xE6\xC2\xF0?";
// "请输入欲查找的栏值:"
constexpr const char* kSearchTitle = "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xB2\xE9\xD5\xD2\xB5\xC4\xC0\xB8\xD6\xB5:";
// "取消查找", "开始查找", "终止查找"
constexpr const char* kCancelSearch = "\xC8\xA1\xCF\xFB\xB2\xE9\xD5\xD2";
constexpr const char* kStartSearch = "\xBF\xAA\xCA\xBC\xB2\xE9\xD5\xD2";
constexpr const char* kEndSearch = "\xD6\xD5\xD6\xB9\xB2\xE9\xD5\xD2";

// The order is that of m_buttons: the constructor makes the first two visible, and callers set
// texts by index, so index 0 must stay the write button.
constexpr int kButtonIds[6] = {IDOK, IDCANCEL, kFormPreviousId, kFormNextId, kFormSearchId, kFormButton8Id};
constexpr int kListExtra = 200;  // a drop-down list's height beyond one row
constexpr Size kDefaultScreen{1024, 768};

// The field font as a character height, so that the measured labels and the drawn ones agree.
FontDesc FieldFont() {
    FontDesc font;
    font.faceName = kFieldFace;
    font.height = -CRecordFormDlg::kFieldFontHeight;
    return font;
}

// Null until SetDefaultMeasurer is called. The pointer is not owned, so the measurer must outlive
// the forms that pick it up in OnInitDialog.
RecordFormMeasurer*& DefaultMeasurer() {
    static RecordFormMeasurer* measurer = nullptr;
    return measurer;
}

DialogDesc RecordFormDesc() {
    DialogDesc desc;
    desc.resourceId = 150;
    desc.fontFace = kFieldFace;
    desc.fontPoints = 9;
    desc.size = Size{300, 200};
    // These positions are provisional: OnInitDialog takes the common button size from IDOK and
    // places the visible buttons from the computed layout.
    const auto button = [&](int id, const char* text, int y, std::uint32_t style) {
        desc.controls.push_back(
            MakeControl(ControlKind::PushButton, id, text, 240, y, 50, 14, kStyleTabStop | style));
    };
    // "写入(&W)", "取消(&C)", "上一条(&P)", "下一条(&N)", "准备查找", "上插入(&I)"
    button(IDOK, "\xD0\xB4\xC8\xEB(&W)", 7, kStyleDefault);
    button(IDCANCEL, "\xC8\xA1\xCF\xFB(&C)", 24, 0);
    button(kFormPreviousId, "\xC9\xCF\xD2\xBB\xCC\xF5(&P)", 41, 0);
    button(kFormNextId, "\xCF\xC2\xD2\xBB\xCC\xF5(&N)", 58, 0);
    button(kFormSearchId, "\xD7\xBC\xB1\xB8\xB2\xE9\xD5\xD2", 75, 0);
    button(kFormButton8Id, "\xC9\xCF\xB2\xE5\xC8\xEB(&I)", 92, 0);
    desc.controls.push_back(MakeControl(ControlKind::Static, kFormFrameId, "", 7, 7, 220, 180, kStyleBorder));
    return desc;
}

std::string Trimmed(std::string_view text) {
    // Only spaces are cut, not tabs or other blanks; a text of nothing but spaces becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Byte equality of two texts, eight bytes at a time and without a library call: the form compares the fields
// of every record it shows.
bool SameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    if (n >= 8) {
        // The last word is compared separately and may overlap the one before, so no byte loop is
        // needed for the rest. With n = 20 the loop compares bytes 0-7 and 8-15, and the return
        // compares 12-19. Texts shorter than 8 bytes cannot supply a whole word and go to the byte
        // loop below.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (LoadWord(a, i) != LoadWord(b, i)) {
                return false;
            }
        }
        return LoadWord(a, n - 8) == LoadWord(b, n - 8);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

void Deliver(MessageTarget& target, const Message& message, bool post) {
    // Without an event loop a posted message is handled at once, so a caller must cope with the
    // effect coming either before or after Deliver returns.
    if (post && CurrentEventLoop() != nullptr) {
        CurrentEventLoop()->Post(target, message);
    } else {
        target.HandleMessage(message);
    }
}

}  // namespace

// This message and AMCombMoveRecord carry the key in wParam and the edit's window in lParam; the
// other four carry the window in wParam. Each function keeps its id in a static, so the name is
// registered on the first call only.
MessageId AMComboArrowMoveMessage() {
    static const MessageId id = RegisterMessageName("AMComboArrowMove");
    return id;
}
MessageId ActivateAMComboMessage() {
    static const MessageId id = RegisterMessageName("ActivateAMCombo");
    return id;
}
MessageId AMComboUndoMessage() {
    static const MessageId id = RegisterMessageName("AMComboUndo");
    return id;
}
MessageId FillAMComboMessage() {
    static const MessageId id = RegisterMessageName("FillAMCombo");
    return id;
}
MessageId AMComboInputOKMessage() {
    static const MessageId id = RegisterMessageName("AMComboInputOK");
    return id;
}
// When the grid passes this message on to the form, lParam holds the field index instead of the
// window.
MessageId AMCombMoveRecordMessage() {
    static const MessageId id = RegisterMessageName("AMCombMoveRecord");
    return id;
}

// ---- The measurer of the field font

struct FieldFontMeasurer::Device {
    std::unique_ptr<DeviceContext> dc;
    Font font;
};

FieldFontMeasurer::FieldFontMeasurer() : m_device(std::make_unique<Device>()) {
    // Without graphics, or when no screen device context can be made, dc stays null and both
    // measuring methods fall back to estimates from the font height.
    if (HasGraphics()) {
        m_device->dc = GetGraphics().CreateScreenDC();
        m_device->font = GetGraphics().Fonts().CreateFont(FieldFont());
        if (m_device->dc) {
            m_device->dc->SelectFont(m_device->font);
        }
    }
}

FieldFontMeasurer::~FieldFontMeasurer() = default;

Size FieldFontMeasurer::TextExtent(std::string_view text) {
    if (!m_device->dc) {
        // Estimates half the font height per byte, so a two-byte Chinese character counts as wide
        // as it is high. The product is formed before the halving, so an odd height loses at most
        // half a pixel over the whole text.
        return Size{static_cast<int>(text.size()) * CRecordFormDlg::kFieldFontHeight / 2,
                    CRecordFormDlg::kFieldFontHeight};
    }
    return m_device->dc->GetTextExtent(text);
}

int FieldFontMeasurer::TextHeight() {
    return m_device->dc ? m_device->dc->GetTextMetrics().height : CRecordFormDlg::kFieldFontHeight;
}

// ---- The viewport and the field grid

namespace {

// A plain light grey pane.
class GreyPane : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override { dc.FillSolidRect(GetClientRect(), GetSysColor(SystemColor::kButtonFace)); }
};

}  // namespace

// The grid of labels and edits inside the viewport: moves the focus by the edits' keys, scrolls an edit into
// view, is dragged with the left mouse button when it is larger than the viewport, and forwards the edits'
// other messages to the form with the field index.
class CFieldGridWnd : public GreyPane {
public:
    explicit CFieldGridWnd(CRecordFormDlg& form) : m_form(form) {}

    ControlCursor GetCursor() const override {
        ControlCursor cursor;
        cursor.shape = m_form.m_layout.dragEnabled ? CursorShape::kGridDrag : CursorShape::kArrow;
        return cursor;
    }
    void OnLButtonDown(Point p) override {
        if (!m_form.m_layout.dragEnabled) {
            return;
        }
        m_dragging = true;
        m_startOrigin = m_form.GridOrigin();
        // The point is relative to the grid, which itself moves during the drag. Adding the grid's
        // origin turns it into a viewport position that stays comparable.
        m_dragStart = Point{p.x + m_startOrigin.x, p.y + m_startOrigin.y};
    }
    void OnMouseMove(Point p, bool leftDown) override {
        if (!m_dragging) {
            return;
        }
        // A button released where the grid did not see it is noticed at the next move, which ends
        // the drag instead of letting the grid follow the mouse.
        if (!leftDown) {
            m_dragging = false;
            return;
        }
        const Point origin = m_form.GridOrigin();
        const Point at{p.x + origin.x, p.y + origin.y};
        // The new origin is the start origin plus the mouse's way since the press. Pressed at
        // (100, 50) with origin (0, 0) and moved to (80, 50), the grid goes to (-20, 0) if the
        // clamp allows it. The same mouse position then reads as (100, 50) in the grid, which with
        // the origin is again (80, 50), so the grid does not jitter.
        m_form.MoveGrid(ClampGridOrigin(m_form.m_layout, Point{m_startOrigin.x + at.x - m_dragStart.x,
                                                                m_startOrigin.y + at.y - m_dragStart.y}));
    }
    void OnLButtonUp(Point) override { m_dragging = false; }

    std::intptr_t HandleMessage(const Message& message) override {
        // The place of the window handle depends on the message, as CArrowMoveComboBox::Post and
        // Send fill it. A handle that belongs to no attached edit gives -1, and the message is
        // dropped.
        const int field = FieldOfWindow(message.id == AMCombMoveRecordMessage()
                                            ? static_cast<std::uintptr_t>(message.lParam)
                                            : message.id == AMComboArrowMoveMessage()
                                                ? static_cast<std::uintptr_t>(message.lParam)
                                                : message.wParam);
        if (field < 0) {
            return 0;
        }
        if (message.id == AMComboArrowMoveMessage()) {
            ArrowMove(field, static_cast<int>(message.wParam));
        } else if (message.id == ActivateAMComboMessage()) {
            m_form.MoveGrid(ScrollEditIntoView(m_form.m_layout, field, m_form.GridOrigin()));
        } else if (message.id == AMCombMoveRecordMessage()) {
            m_form.HandleMessage(Message{message.id, message.wParam, field});
        } else if (message.id == AMComboUndoMessage() || message.id == FillAMComboMessage() ||
                   message.id == AMComboInputOKMessage()) {
            m_form.HandleMessage(Message{message.id, static_cast<std::uintptr_t>(field), 0});
        }
        return 0;
    }

private:
    int FieldOfWindow(std::uintptr_t window) const;
    void ArrowMove(int field, int key) {
        // Right is the default, so VK_RIGHT, which Tab also sends, needs no case of its own.
        GridKey move = GridKey::Right;
        switch (key) {
            case VK_RETURN:
                move = GridKey::Enter;
                break;
            case VK_LEFT:
                move = GridKey::Left;
                break;
            case VK_UP:
                move = GridKey::Up;
                break;
            case VK_DOWN:
                move = GridKey::Down;
                break;
            case VK_HOME:
                move = GridKey::CtrlHome;
                break;
            case VK_END:
                move = GridKey::CtrlEnd;
                break;
            default:
                break;
        }
        const int target = NavigateGrid(m_form.m_layout, field, move);
        // A negative target means there is nowhere to go; the focus stays.
        if (target >= 0) {
            m_form.GotoDlgCtrl(m_form.EditId(target));
        }
    }

    CRecordFormDlg& m_form;
    bool m_dragging = false;
    Point m_dragStart;
    Point m_startOrigin;
};

// A field's drop-down edit: navigation keys become messages for the grid; the focus and the list tell the
// grid too.
class CArrowMoveComboBox : public DialogControl {
public:
    CArrowMoveComboBox(CRecordFormDlg& form, int field) : m_form(form), m_field(field) {}

    // Set by OnFill at the first drop-down, so the value list is requested once for each edit.
    int m_bFilled = 0;

    // True means the key is used up, false leaves it to the edit. Post returns true in every case,
    // so a line of the form "condition && Post(...)" takes the key exactly when the condition
    // holds.
    bool PreTranslateKey(int key) override {
        const bool ctrl = IsCtrlHeld();
        const bool alt = IsAltHeld();
        const bool closed = !m_form.GetDroppedState(GetDlgCtrlID());
        switch (key) {
            case VK_TAB:
                return Post(AMComboArrowMoveMessage(), IsShiftHeld() ? VK_LEFT : VK_RIGHT);
            case VK_RETURN:
                return Post(AMComboArrowMoveMessage(), VK_RETURN);
            case VK_PRIOR:
            case VK_NEXT:
                // Page Up and Page Down change the record only while the list is closed; an open
                // list keeps them for its own scrolling.
                return !alt && !ctrl && closed && Post(AMCombMoveRecordMessage(), key);
            case VK_HOME:
            case VK_END:
                return ctrl && Post(AMComboArrowMoveMessage(), key);
            case VK_LEFT:
            case VK_RIGHT: {
                if (!closed) {
                    return false;
                }
                const auto [start, end] = m_form.GetSel(GetDlgCtrlID());
                const int length = static_cast<int>(GetWindowText().size());
                // An arrow leaves the edit only from the end it points to and with nothing
                // selected. In "abc" Right moves on when the caret is at 3 but stays in the edit
                // at 2; with Ctrl it moves on from any position.
                const bool atEdge = start == end && (key == VK_LEFT ? start == 0 : start >= length);
                return (ctrl || atEdge) && Post(AMComboArrowMoveMessage(), key);
            }
            case VK_UP:
            case VK_DOWN:
                return !alt && !ctrl && closed && Post(AMComboArrowMoveMessage(), key);
            case VK_INSERT:
                if (alt || ctrl || !closed) {
                    return false;
                }
                m_form.ShowDropDown(GetDlgCtrlID(), true);
                return true;
            case 'Z':
                return ctrl && !alt && closed && Post(AMComboUndoMessage(), 0);
            default:
                return false;
        }
    }
    void OnSetFocus(int) override {
        // The scroll request is made only for an edit that is partly or wholly out of view, so
        // moving between visible edits does not shift the grid.
        if (!IsEditFullyVisible(m_form.m_layout, m_field, m_form.GridOrigin())) {
            Send(ActivateAMComboMessage());
        }
    }
    // Leaving an edit commits what was typed: the message reaches OnInputOk by way of the grid, at
    // once, before the focus change goes on.
    void OnKillFocus(int) override { Send(AMComboInputOKMessage()); }
    bool OnReflectedNotify(Notify code) override {
        const int id = GetDlgCtrlID();
        if (code == Notify::DropDown) {
            // Sent rather than posted, so that the items are added before this notification
            // returns.
            Send(FillAMComboMessage());
        } else if (code == Notify::Changed && !m_form.m_bShowing) {
            // m_bShowing is set while the form itself writes into the edits, so only changes made
            // by the user are remembered as typed.
            m_typed = GetWindowText();
        } else if (code == Notify::SelChange) {
            KeepTyped(id);
        }
        return false;
    }

private:
    // The text typed before a list entry replaced it goes to the top of the list, unless an entry begins
    // with it.
    void KeepTyped(int id) {
        const std::string typed = Trimmed(m_typed);
        // Cleared before the checks, so each typed text is offered to the list at most once.
        m_typed.clear();
        if (typed.empty()) {
            return;
        }
        for (int i = 0; i < m_form.GetCount(id); ++i) {
            // A typed "ab" is dropped when the list has "abc", since that entry already covers it;
            // "abd" would be inserted.
            if (m_form.GetItemString(id, i).starts_with(typed)) {
                return;
            }
        }
        m_form.InsertString(id, 0, typed);
    }
    bool Post(MessageId message, int key) {
        // Posting lets the current key finish before the focus moves or another record replaces
        // the texts. The layout of the two parameters must match what CFieldGridWnd::HandleMessage
        // reads.
        if (m_form.m_grid) {
            const std::intptr_t window = static_cast<std::intptr_t>(WindowHandle());
            if (message == AMCombMoveRecordMessage() || message == AMComboArrowMoveMessage()) {
                Deliver(*m_form.m_grid, Message{message, static_cast<std::uintptr_t>(key), window}, true);
            } else {
                Deliver(*m_form.m_grid, Message{message, WindowHandle(), 0}, true);
            }
        }
        return true;
    }
    void Send(MessageId message) {
        if (m_form.m_grid) {
            Deliver(*m_form.m_grid, Message{message, WindowHandle(), 0}, false);
        }
    }

    CRecordFormDlg& m_form;
    int m_field;
    std::string m_typed;
};

int CFieldGridWnd::FieldOfWindow(std::uintptr_t window) const {
    for (const auto& edit : m_form.m_edits) {
        if (edit->WindowHandle() == window && edit->IsAttached()) {
            return m_form.FieldOfEdit(edit->GetDlgCtrlID());
        }
    }
    return -1;
}

// ---- The form

CRecordFormDlg::CRecordFormDlg(std::string caption, CDbfFieldList& fields, int recordNumber,
                               ValueListCallback valueList, RecordCallback record)
    : Dialog(RecordFormDesc()),
      m_nCurrentRecord(recordNumber),
      m_fields(fields),
      m_strCaption(std::move(caption)),
      m_valueList(std::move(valueList)),
      m_record(std::move(record)) {
    // A caller may change texts and visibility until the dialog opens; OnInitDialog then fixes the
    // layout for the visible buttons.
    for (int k = 0; k < 6; ++k) {
        m_buttons[k].id = kButtonIds[k];
        m_buttons[k].visible = k < 2 ? 1 : 0;
    }
    m_strNormalCaption = m_strCaption;
    OnCommand(kFormPreviousId, Notify::Clicked, [this] { MoveRecord(kRecordPrevious); });
    OnCommand(kFormNextId, Notify::Clicked, [this] { MoveRecord(kRecordNext); });
    OnCommand(kFormButton8Id, Notify::Clicked, [this] { MoveRecord(kRecordButton8); });
    OnCommand(kFormSearchId, Notify::Clicked, [this] { Search(); });
    // The grid has already replaced the window handle by the field index, so these handlers work
    // with field numbers only.
    OnMessage(AMComboInputOKMessage(), [this](const Message& m) {
        OnInputOk(static_cast<int>(m.wParam));
        return 0;
    });
    OnMessage(AMComboUndoMessage(), [this](const Message& m) {
        OnUndo(static_cast<int>(m.wParam));
        return 0;
    });
    OnMessage(FillAMComboMessage(), [this](const Message& m) {
        OnFill(static_cast<int>(m.wParam));
        return 0;
    });
    OnMessage(AMCombMoveRecordMessage(), [this](const Message& m) {
        MoveRecord(m.wParam == VK_PRIOR ? kRecordPrevious : kRecordNext);
        return 0;
    });
}

CRecordFormDlg::~CRecordFormDlg() = default;

void CRecordFormDlg::SetDefaultMeasurer(RecordFormMeasurer* measurer) {
    DefaultMeasurer() = measurer;
}

int CRecordFormDlg::FieldOfEdit(int id) const {
    // An id below the base or past the last field gives -1, so ids of buttons, labels or no focus
    // at all can be passed in.
    const int field = id - kFormEditIdBase;
    return field >= 0 && field < m_fields.GetCount() ? field : -1;
}

Point CRecordFormDlg::GridOrigin() const {
    // The grid item's rectangle is the only record of the scroll position; drag, scrolling and
    // visibility tests all read it from here. Before the grid exists the origin is (0, 0).
    const Item* grid = FindItem(kFormGridId);
    return grid ? Point{grid->pixels.left, grid->pixels.top} : Point{};
}

void CRecordFormDlg::MoveGrid(Point origin) {
    if (HasItem(kFormGridId)) {
        MoveItem(kFormGridId, Rect{origin.x, origin.y, origin.x + m_layout.grid.cx, origin.y + m_layout.grid.cy});
    }
}

bool CRecordFormDlg::OnInitDialog() {
    if (!m_strCaption.empty()) {
        SetWindowText(m_strCaption);
    }
    m_strNormalCaption = GetWindowText();
    // A measurer set on this form comes first, then the default one, and only then does the form
    // create its own, which it keeps in m_ownMeasurer for as long as the pointer is used.
    if (m_measurer == nullptr) {
        m_measurer = DefaultMeasurer();
    }
    if (m_measurer == nullptr) {
        m_ownMeasurer = std::make_unique<FieldFontMeasurer>();
        m_measurer = m_ownMeasurer.get();
    }
    const Rect okRect = GetItemRect(IDOK);
    const Size buttonSize{okRect.Width(), okRect.Height()};
    int visible = 0;
    for (FormButton& button : m_buttons) {
        if (button.text.empty()) {
            // The captions are stored here because a search overwrites some of them on screen;
            // RestoreButtons takes them back from m_buttons.
            button.text = GetDlgItemText(button.id);
        }
        visible += button.visible ? 1 : 0;
    }
    const Rect area = GetWorkArea();
    const Size screen = area.IsEmpty() ? kDefaultScreen : Size{area.Width(), area.Height()};
    m_layout = LayOutRecordForm(m_fields, *m_measurer, screen, buttonSize, visible, m_nMinLabelChars);

    SetClientSize(m_layout.client);
    CenterWindow();
    int placed = 0;
    for (const FormButton& button : m_buttons) {
        if (button.visible) {
            // Only visible buttons use up a place. With buttons 0, 1 and 4 visible they get places
            // 0, 1 and 2, which matches the count given to the layout.
            MoveItem(button.id, m_layout.ButtonRect(placed++));
            SetDlgItemText(button.id, button.text);
            ShowItem(button.id, true);
        } else {
            ShowItem(button.id, false);
        }
    }
    MoveItem(kFormFrameId, m_layout.FrameRect());
    CreateFields();
    // Comes after CreateFields, since it fills the edits, and sets the first state against which
    // changes are judged.
    ShowRecord(true);
    if (m_fields.GetCount() == 0) {
        // With no field there is no edit to focus, so the choice is left to the dialog; otherwise
        // false reports that the focus has been set.
        return true;
    }
    GotoDlgCtrl(EditId(0));
    return false;
}

void CRecordFormDlg::CreateFields() {
    // The controls nest: the viewport holds the grid, and the grid holds labels and edits. Each
    // pane is therefore created before its children, and moving the grid item scrolls all the
    // fields together.
    m_viewport = std::make_unique<GreyPane>();
    m_grid = std::make_unique<CFieldGridWnd>(*this);
    m_edits.clear();
    m_editItems.clear();
    ControlDesc viewport;
    viewport.id = kFormViewportId;
    viewport.kind = ControlKind::OwnerStatic;
    viewport.rect = m_layout.ViewportRect();
    viewport.style = kStylePixels;
    CreateControl(viewport, m_viewport.get());
    ControlDesc grid = viewport;
    grid.id = kFormGridId;
    grid.rect = Rect{0, 0, m_layout.grid.cx, m_layout.grid.cy};
    grid.pane = kFormViewportId;
    CreateControl(grid, m_grid.get());
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        const RecordFieldPlace& place = m_layout.fields[static_cast<std::size_t>(i)];
        ControlDesc label;
        label.id = kFormLabelIdBase + i;
        label.kind = ControlKind::Static;
        label.text = std::string(m_fields.GetName(i));
        label.rect = place.label;
        label.style = kStylePixels;
        label.pane = kFormGridId;
        CreateControl(label);
        SetItemFont(label.id, FieldFont());
        ControlDesc edit;
        edit.id = EditId(i);
        edit.kind = ControlKind::ComboBox;
        edit.rect = place.edit;
        edit.style = kStylePixels | kStyleTabStop | kStyleBorder | kStyleVScroll | kStyleAutoHScroll;
        // A field of length 10 accepts 30 characters in its edit; what is typed goes to
        // m_fields.SetText as it stands.
        edit.limit = m_fields.GetLength(i) + 20;
        edit.pane = kFormGridId;
        m_edits.push_back(std::make_unique<CArrowMoveComboBox>(*this, i));
        CreateControl(edit, m_edits.back().get());
        // A null entry makes EditItem look the item up by id instead of using the stored pointer.
        m_editItems.push_back(m_edits.back()->IsAttached() ? FindItem(edit.id) : nullptr);
        SetItemFont(edit.id, FieldFont());
        LimitText(edit.id, edit.limit);
        SetDroppedHeight(edit.id, kListExtra + m_layout.rowHeight);
    }
    // Taken once all edits exist; a later difference tells EditItem that stored pointers need
    // checking.
    m_editItemsRemovals = ItemRemovals();
}

std::string CRecordFormDlg::DisplayText(int field) const {
    std::string text;
    m_fields.GetDisplayText(field, text);
    return text;
}

const Dialog::Item* CRecordFormDlg::EditItem(int field) const {
    const std::size_t at = static_cast<std::size_t>(field);
    // The item found when the edit was created serves while its control object stays attached to it, which it
    // does while the dialog has removed no item and detached no control since.
    if (at < m_editItems.size() && m_editItems[at] != nullptr &&
        (m_editItemsRemovals == ItemRemovals() || m_edits[at]->IsAttached())) {
        return m_editItems[at];
    }
    return FindItem(EditId(field));
}

bool CRecordFormDlg::ShowsBuffer() const {
    // A quick test by counters, without comparing texts. When it fails, the buffer may still read
    // the same, so the callers then compare field by field.
    return m_shownChanges == m_fields.ValueChanges() && m_shownCount == m_fields.GetCount();
}

bool CRecordFormDlg::ShownText(int field, DbfDateRoom& room, std::string_view& text) const {
    if (field < 0 || field >= m_shownCount) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(field);
    // The shown text comes from the first source that still has it: the kept copies, the buffer
    // while it is unchanged, or the edits while they are. The view may point into room, the buffer
    // or an edit, so it must be used before one of these changes. False means the text is no
    // longer known.
    if (m_shownKept) {
        if (at >= m_shownTexts.size() || !m_shownTexts[at]) {
            return false;
        }
        text = *m_shownTexts[at];
        return true;
    }
    if (ShowsBuffer()) {
        text = m_fields.GetDisplayView(field, room);
        return true;
    }
    const Item* edit = EditsAsShown() ? EditItem(field) : nullptr;
    if (edit == nullptr) {
        return false;
    }
    text = edit->text;
    return true;
}

void CRecordFormDlg::KeepShownTexts() {
    // The first copy counts until ShowRecord(true) starts afresh. Later calls do nothing, which
    // lets callers ask for it before each change without replacing the original texts by changed
    // ones.
    if (m_shownKept) {
        return;
    }
    m_shownTexts.assign(static_cast<std::size_t>(m_shownCount), std::nullopt);
    for (int i = 0; i < m_shownCount; ++i) {
        DbfDateRoom room;
        std::string_view text;
        if (ShownText(i, room, text)) {
            m_shownTexts[static_cast<std::size_t>(i)].emplace(text);
        }
    }
    m_shownKept = true;
}

bool CRecordFormDlg::DiffersFromShown(int field, std::string_view display) const {
    DbfDateRoom room;
    std::string_view shown;
    // A text that is no longer known counts as different, so in doubt the user is asked rather
    // than a change being lost.
    return !ShownText(field, room, shown) || !SameText(display, shown);
}

void CRecordFormDlg::ShowRecord(bool resetShown) {
    // With resetShown the buffer becomes the new reference for later comparisons. Without it only
    // the edits are refreshed and the earlier reference stays, so changes already in the buffer
    // still count as unsaved.
    if (resetShown) {
        m_shownChanges = m_fields.ValueChanges();
        m_shownCount = m_fields.GetCount();
        m_shownKept = false;
    } else {
        KeepShownTexts();  // the edits are about to show the buffer
    }
    // Each edit shows its field's display text; one that shows it already is left alone.
    m_bShowing = true;
    DbfDateRoom room;
    const int count = m_fields.GetCount();
    for (int i = 0; i < count; ++i) {
        const Item* edit = EditItem(i);
        if (edit == nullptr) {
            continue;
        }
        const DbfField& field = *m_fields.GetField(i);
        const std::string_view text = DbfDisplayView(field.value, field.type, room);
        if (!SameText(edit->text, text)) {
            SetItemText(*edit, text);
        }
    }
    m_bShowing = false;
    // Taken after the loop, so that the form's own writes into the edits do not look like typing.
    if (resetShown) {
        m_shownTextChanges = TextChanges();
    }
    // Selects the whole text of the focused edit, so that typing replaces it.
    if (const int focus = FieldOfEdit(GetFocusId()); focus >= 0) {
        if (const Item* edit = EditItem(focus)) {
            SetItemSel(*edit, 0, -1);
        }
    }
}

// Stores the edits in the buffer and returns whether the record now differs from the one shown.
// Both happen in one pass, and the loop goes on after the first difference because the remaining
// edits must still be stored.
bool CRecordFormDlg::CollectEditsAndCompare() {
    // While the buffer is as shown, an edit that shows its field's display text stores nothing and is as shown.
    const bool unchanged = ShowsBuffer();
    if (unchanged && EditsAsShown()) {
        return false;
    }
    if (!unchanged) {
        KeepShownTexts();  // from the edits, which may change before the question
    }
    bool modified = false;
    DbfDateRoom room;
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        const Item* edit = EditItem(i);
        std::string_view display = m_fields.GetDisplayView(i, room);
        if (unchanged && (edit == nullptr || SameText(edit->text, display))) {
            continue;
        }
        if (edit != nullptr && !SameText(edit->text, display)) {
            // Must come before SetText: until then the buffer may be the only source of the shown
            // texts.
            KeepShownTexts();
            m_fields.SetText(i, edit->text);
            // Read again because the field may show the stored value differently from the typed
            // text, and the comparison is between display texts.
            display = m_fields.GetDisplayView(i, room);
        }
        modified = modified || DiffersFromShown(i, display);
    }
    return modified;
}

void CRecordFormDlg::CollectEdits() {
    CollectEditsAndCompare();
}

bool CRecordFormDlg::IsRecordModified() const {
    // Looks at the buffer alone; text still in an edit counts only once it has been collected.
    if (ShowsBuffer()) {
        return false;
    }
    DbfDateRoom room;
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        if (DiffersFromShown(i, m_fields.GetDisplayView(i, room))) {
            return true;
        }
    }
    return false;
}

RecordRequest CRecordFormDlg::MakeRequest(int action) {
    RecordRequest request;
    request.action = action;
    request.recordNumber = m_nCurrentRecord;
    // The request points into the form's own members, so the callback must not keep it beyond the
    // call. A write request carries no search flags.
    request.searchFlags = action == kRecordWrite ? nullptr : m_searchFlags.data();
    request.searching = m_nMode == 2 ? 1 : 0;
    request.fields = &m_fields;
    request.dialog = this;
    return request;
}

// Returns 1 when the caller may go on and 0 when the form must stay as it is, after Cancel or a
// failed write. Answering No also gives 1 and leaves the typed values in the buffer.
int CRecordFormDlg::AskSaveRecord() {
    if (!m_record) {
        return 1;
    }
    if (!CollectEditsAndCompare()) {
        return 1;
    }
    const DialogAnswer answer =
        ShowMessageBox(kSaveQuestion, MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNoCancel);
    if (answer == DialogAnswer::kCancel) {
        return 0;
    }
    if (answer == DialogAnswer::kYes) {
        KeepShownTexts();  // a failed write leaves the form on the shown record
        RecordRequest request = MakeRequest(kRecordWrite);
        const int result = m_record(request);
        if (request.writeFailed) {
            return 0;  // the typed values stay, so nothing may read another record over them
        }
        // A negative result keeps the old record number.
        if (result >= 0) {
            m_nCurrentRecord = result;
        }
        RefreshNormalCaption();
        ShowRecord(true);
    }
    return 1;
}

void CRecordFormDlg::Write() {
    // The order of the conditions matters: the edits are stored in the field list even when there
    // is no callback, so a plain form still hands its values over before it closes. An unchanged
    // record is not written.
    if (CollectEditsAndCompare() && m_record) {
        KeepShownTexts();  // a failed write leaves the form on the shown record
        RecordRequest request = MakeRequest(kRecordWrite);
        const int result = m_record(request);
        if (request.writeFailed) {
            return;
        }
        if (result < 0) {
            CancelForm();
            return;
        }
        m_nCurrentRecord = result;
        RefreshNormalCaption();
        ShowRecord(true);
    }
    if (m_bCloseAfterWrite) {
        CloseForm(IDOK);
    }
}

void CRecordFormDlg::MoveRecord(int action) {
    // The save question is asked only of a form whose edits or buffer changed since the record was shown.
    if (!m_record || (!(ShowsBuffer() && EditsAsShown()) && AskSaveRecord() == 0)) {
        return;
    }
    if (m_nMode == 2 && (action == kRecordPrevious || action == kRecordNext)) {
        // The buffer holds the match found last. The search values are put back into it so that
        // the callback has the pattern for the next match, and the shown texts are saved before
        // they are overwritten.
        KeepShownTexts();
        for (int i = 0; i < m_fields.GetCount() && static_cast<std::size_t>(i) < m_searchValues.size(); ++i) {
            m_fields.SetText(i, m_searchValues[static_cast<std::size_t>(i)]);
        }
    }
    RecordRequest request = MakeRequest(action);
    const int result = m_record(request);
    if (result == -1) {
        // The save question was answered before the move: the form closes without asking it again.
        if (m_nMode != 0) {
            // Outside mode 0 CancelForm only ends the search and leaves the form open; the closing
            // is done by CloseForm below.
            CancelForm();
        }
        m_nCurrentRecord = -1;
        CloseForm(IDCANCEL);
        return;
    }
    m_nCurrentRecord = result;
    RefreshNormalCaption();
    ShowRecord(true);
}

void CRecordFormDlg::Search() {
    if (!m_record) {
        return;
    }
    const int count = m_fields.GetCount();
    // One button serves the whole search: the first press empties the edits for the search values,
    // the second runs the search, and a call in mode 2 ends it.
    switch (m_nMode) {
        case 0: {
            if (AskSaveRecord() == 0) {
                return;
            }
            m_searchValues.clear();
            if (count > 0) {
                // The focus moves while the mode is still 0 and the edits still have their texts.
                // Leaving an edit runs OnInputOk, which would store empty texts in the record if
                // the edits had been cleared first.
                GotoDlgCtrl(EditId(0));
            }
            m_bShowing = true;
            for (int i = 0; i < count; ++i) {
                const int id = EditId(i);
                // The text about to be cleared goes to the top of the list unless it is blank or
                // an entry begins with it, so the user can pick the current value as a search
                // value.
                const std::string text = Trimmed(GetDlgItemText(id));
                bool listed = text.empty();
                for (int k = 0; !listed && k < GetCount(id); ++k) {
                    listed = GetItemString(id, k).starts_with(text);
                }
                if (!listed) {
                    InsertString(id, 0, GetDlgItemText(id));
                }
                SetDlgItemText(id, "");
            }
            m_bShowing = false;
            SetWindowText(kSearchTitle);
            for (int id : {IDOK, kFormPreviousId, kFormNextId, kFormButton8Id}) {
                EnableItem(id, false);
            }
            EnableItem(IDCANCEL, true);
            SetDlgItemText(IDCANCEL, kCancelSearch);
            SetDlgItemText(kFormSearchId, kStartSearch);
            m_nMode = 1;
            return;
        }
        case 1: {
            SetWindowText(m_strNormalCaption);
            if (count > 0) {
                // The mode is still 1 here, so leaving an edit does not make OnInputOk store and
                // redraw the search values.
                GotoDlgCtrl(EditId(0));
            }
            KeepShownTexts();  // a search that finds nothing leaves the form on the shown record
            m_searchFlags.assign(static_cast<std::size_t>(count), 0);
            m_searchValues.clear();
            for (int i = 0; i < count; ++i) {
                const std::string text = GetDlgItemText(EditId(i));
                // Marks the fields that take part in the search: the inputs "", "AB", "" give the
                // flags 0, 1, 0. Unlike on entry the text is not trimmed, so one of spaces alone
                // also counts.
                m_searchFlags[static_cast<std::size_t>(i)] = text.empty() ? 0 : 1;
                m_fields.SetText(i, text);
                m_searchValues.push_back(text);
            }
            SetDlgItemText(IDCANCEL, kEndSearch);
            EnableItem(kFormSearchId, false);
            EnableItem(kFormPreviousId, true);
            EnableItem(kFormNextId, true);
            // Must be set before MakeRequest, which derives the request's searching flag from it.
            m_nMode = 2;
            // Reset before the call, since the outcome is read from this member and not from the
            // result.
            m_bNotFound = 0;
            RecordRequest request = MakeRequest(kRecordSearch);
            const int result = m_record(request);
            if (m_bNotFound == 0) {
                m_nCurrentRecord = result;
                RefreshNormalCaption();
                ShowRecord(true);
            } else {
                // In mode 1 CancelForm also shows the buffer in the edits again, which its branch
                // for mode 2 does not do.
                m_nMode = 1;
                CancelForm();
            }
            return;
        }
        default:
            CancelForm();
            return;
    }
}

void CRecordFormDlg::RestoreButtons() {
    // Undoes both the changed captions and the disabling; hidden buttons are included but stay
    // hidden, as visibility is not touched.
    for (const FormButton& button : m_buttons) {
        SetDlgItemText(button.id, button.text);
        EnableItem(button.id, true);
    }
}

void CRecordFormDlg::CancelForm() {
    // Closes the form only in mode 0, and only if the save question allows it. During a search it
    // leads back to normal editing.
    switch (m_nMode) {
        case 0:
            if (AskSaveRecord() != 0) {
                CloseForm(IDCANCEL);
            }
            break;
        case 1:
            RestoreButtons();
            SetWindowText(m_strNormalCaption);
            ShowRecord(false);
            break;
        default:
            // The edits already show the match found last, so nothing is redrawn.
            RestoreButtons();
            SetWindowText(m_strNormalCaption);
            break;
    }
    // This also runs after CloseForm, so the form object must outlive its window.
    m_searchValues.clear();
    m_nMode = 0;
}

void CRecordFormDlg::CloseForm(int result) {
    // Only a modal form passes the result on; a modeless one just destroys its window.
    if (m_bModal) {
        EndDialog(result);
    } else {
        DestroyWindow();
    }
}

void CRecordFormDlg::OnInputOk(int field) {
    static_cast<void>(field);
    // In mode 1 the edits hold search values, which must not reach the record. Otherwise all edits
    // are stored, not just the one left, and shown again in the fields' display form, while the
    // reference for the save question stays.
    if (m_nMode != 1) {
        CollectEdits();
        ShowRecord(false);
    }
}

void CRecordFormDlg::OnUndo(int field) {
    const int id = EditId(field);
    m_bShowing = true;
    // Brings back the buffer's value, that is, the text as of the last commit, not the one the
    // record had when it was first shown.
    SetDlgItemText(id, DisplayText(field));
    m_bShowing = false;
    SetSel(id, 0, -1);
}

void CRecordFormDlg::OnFill(int field) {
    if (field < 0 || static_cast<std::size_t>(field) >= m_edits.size()) {
        return;
    }
    CArrowMoveComboBox& edit = *m_edits[static_cast<std::size_t>(field)];
    // Values are requested for character fields only. The edit is marked as filled below even when
    // nothing was requested, so later drop-downs skip this step.
    if (m_valueList && edit.m_bFilled == 0 && m_fields.GetType(field) == kDbfCharacter) {
        ValueListRequest request;
        request.fieldIndex = field;
        request.recordNumber = m_nCurrentRecord;
        request.fields = &m_fields;
        m_valueList(*this, EditId(field), request);
    }
    edit.m_bFilled = 1;
}
