// The dialog base every dialog of the program stands on. A Dialog keeps the state of its controls (texts,
// checks, items, selections, ranges, enabled and shown flags, the focus) as the one source of truth, runs the
// dialog's logic on it and sends the notifications a window system would, in the order it would send them.
// A DialogView (the Qt window in the program, the fake driver in tests) mirrors that state on the screen and
// reports the user's actions through the User* calls; so the same logic runs with a window or with none.
//
// Controls are addressed by their ids. A control object (DialogControl) may be attached to an item to paint
// it and to take its mouse, focus and key events first, as a subclassed window would.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/api/bitmap.h"
#include "platform/api/cursor.h"
#include "platform/api/device_context.h"
#include "platform/api/font.h"
#include "platform/api/dialog_desc.h"
#include "platform/api/message.h"
#include "platform/api/system_colors.h"

// Virtual keys the dialogs handle.
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_F1 = 0x70;

// Notifications a control sends its dialog.
enum class Notify {
    Clicked,        // buttons: a full click (press and release inside), Enter or Esc for IDOK and IDCANCEL
    DoubleClicked,  // list boxes
    Changed,        // edits and editable combos: the text changed (the program's own writes included)
    SelChange,      // combos, lists, tabs, trees: the selection changed
    SelEndOk,       // combos: a selection was confirmed
    DropDown,       // combos: the list opens
    CloseUp,        // combos: the list closes
    SetFocus,       // the control gained the focus
    KillFocus,      // the control lost the focus
    CheckChange,    // check-list boxes: an item's check changed (the item is the current selection)
    DeltaPos,       // spins: the position is about to change (see Dialog::LastSpinDelta)
    Scroll,         // spins: the position changed (the buddy already shows it)
    // Tabs and trees: the selection is about to change (a handler may refuse it with RejectSelChange).
    SelChanging,
    // Trees: a label edit is about to start on EditedLabelItem (a handler may refuse it with
    // RejectLabelEdit), and it ended (EndedLabelText: the new text, none when cancelled; the label takes the
    // text only when a handler calls AcceptLabelEdit).
    BeginLabelEdit,
    EndLabelEdit
};

// The mouse cursor over a control: the picture when there is one (pixels of the mask colour are clear, the
// hot spot in picture pixels), else the shape.
struct ControlCursor {
    CursorShape shape = CursorShape::kArrow;
    const Bitmap* picture = nullptr;
    ColorRef mask = 0;
    Point hotSpot;
};

// Owner-draw state bits.
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_FOCUS = 0x0010;

// What an owner gets to paint one button face or one list item, in the control's pixels.
struct DrawItemInfo {
    int ctlId = 0;
    int itemId = -1;  // list items: the index; buttons: -1
    unsigned itemState = 0;
    Rect rcItem;
    DeviceContext* dc = nullptr;
};

struct MeasureItemInfo {
    int ctlId = 0;
    int itemId = -1;
    int itemWidth = 0;
    int itemHeight = 0;
    DeviceContext* dc = nullptr;
};

class Dialog;

// The input of a list that its control object sees around the default handling.
enum class ListInput { Check, DoubleClick };

// How a control is coloured (the dialog's OnCtlColor): its text colour, and its background: the control's
// own, none (the dialog's background shows through) or a solid brush.
enum class ControlBackground { kDefault, kTransparent, kBrush };
struct ControlColors {
    std::optional<ColorRef> text;
    ControlBackground background = ControlBackground::kDefault;
    ColorRef brush = 0;
    friend bool operator==(const ControlColors&, const ControlColors&) = default;
};

// An object attached to one dialog item. It receives the item's events before the default handling and
// decides whether the default handling runs (by calling the Default* functions). It is a MessageTarget so
// that registered messages (tooltips) can be sent to it.
class DialogControl : public MessageTarget {
public:
    DialogControl() = default;
    ~DialogControl() override;

    bool IsAttached() const { return m_parent != nullptr; }
    int GetDlgCtrlID() const { return m_id; }
    Dialog* GetParent() const { return m_parent; }
    // The value that stands for this control's window in message parameters.
    std::uintptr_t WindowHandle() const { return reinterpret_cast<std::uintptr_t>(this); }

    std::string GetWindowText() const;
    void SetWindowText(std::string_view text);
    // The client rectangle in pixels, from (0, 0).
    Rect GetClientRect() const;
    bool IsWindowEnabled() const;
    bool HasFocus() const;
    void SetFocus();
    // Asks for a repaint later; UpdateWindow paints what is invalid at once.
    void Invalidate();
    void UpdateWindow();
    // True while the left mouse button is held down on this control.
    bool IsPressed() const;

    // Owner drawing of a button face or a list item.
    virtual void DrawItem(const DrawItemInfo&) {}
    virtual void MeasureItem(MeasureItemInfo&) {}
    // Painting of an owner static.
    virtual void OnPaint(DeviceContext&) {}
    virtual void OnLButtonDown(Point p) { DefaultLButtonDown(p); }
    virtual void OnLButtonUp(Point p) { DefaultLButtonUp(p); }
    // The mouse moved over the control (client pixels); leftDown while the left button is held.
    virtual void OnMouseMove(Point, bool /*leftDown*/) {}
    // The mouse left the control (tracked without taking the mouse capture).
    virtual void OnMouseLeave() {}
    // After the focus came to the control; `from` is the id that had it (0 for none).
    virtual void OnSetFocus(int /*from*/) {}
    virtual void OnKillFocus(int /*to*/) {}
    // The cursor while the mouse is over the control.
    virtual ControlCursor GetCursor() const { return {}; }
    // A key press while the control has the focus, before the dialog's own keys; true consumes it.
    virtual bool PreTranslateKey(int /*virtualKey*/) { return false; }
    // A printable ASCII character typed while the control has the focus (its key press came first, through
    // PreTranslateKey); true when the control took it, so that the control's own handling of it is skipped.
    virtual bool OnChar(int /*character*/) { return false; }
    // The control's own notification, before the dialog sees it; true keeps it from the dialog.
    virtual bool OnReflectedNotify(Notify) { return false; }
    // The user's input to a list: a press or key that changes an item's check (ListInput::Check) or a double
    // click. The object runs the default handling itself, so that it sees the list before and after it.
    virtual void OnListInput(ListInput, const std::function<void()>& defaultHandling) { defaultHandling(); }
    // The item was destroyed (the dialog closed or the control was removed); the object is detached.
    virtual void PostNcDestroy() {}
    std::intptr_t HandleMessage(const Message&) override { return 0; }

protected:
    void DefaultLButtonDown(Point p);
    void DefaultLButtonUp(Point p);

private:
    friend class Dialog;
    Dialog* m_parent = nullptr;
    int m_id = 0;
};

// The window side of a dialog.
class DialogView {
public:
    virtual ~DialogView() = default;
    // The item's state changed (text, check, items, selection, range, enabled, shown).
    virtual void ItemChanged(int id) = 0;
    virtual void FocusChanged(int id) = 0;
    virtual void Invalidate(int id) = 0;
    // Paints the item now if anything of it is invalid.
    virtual void UpdateItem(int id) = 0;
    virtual void ItemAdded(int id) = 0;
    // The dialog ended (modal) or its window was destroyed; -1 when the Dialog object itself is being
    // destroyed, after which the view must not call it again.
    virtual void Ended(int result) = 0;
    virtual DialogBaseUnits BaseUnits() = 0;
    // A device to measure owner-drawn items on.
    virtual std::unique_ptr<DeviceContext> CreateMeasureDC() = 0;
    // The dialog font as the devices of this view realise it (owner drawing starts with it selected).
    virtual Font ItemFont() = 0;
    // The dialog window's rectangle on the screen and the work area of the screen that shows it (pixels);
    // empty for a view on no screen. MoveWindowTo moves the window, keeping its size.
    virtual Rect ScreenRect() { return {}; }
    virtual Rect ScreenWorkArea() { return {}; }
    virtual void MoveWindowTo(Point topLeft) { static_cast<void>(topLeft); }
    // The dialog's icon changed (Dialog::SetIcon).
    virtual void IconChanged() {}
    // Gives the dialog's client area the size in pixels (the window grows or shrinks around it).
    virtual void ResizeClient(Size pixels) { static_cast<void>(pixels); }
    // The dialog's title changed (Dialog::GetWindowText).
    virtual void TitleChanged() {}
};

// Runs dialogs: the Qt one in the program, the fake driver in tests.
class DialogService {
public:
    virtual ~DialogService() = default;
    // Shows the dialog and returns when it has ended, with its result (-1 when it could not be shown).
    virtual int RunModal(Dialog& dialog) = 0;
    // Shows the dialog and returns at once; false when it cannot be shown.
    virtual bool CreateModeless(Dialog& dialog) = 0;
};
void SetDialogService(DialogService* service);
DialogService* CurrentDialogService();

// F1 in a dialog asks for its help: the handler gets the dialog's template id. Null: F1 does nothing.
void SetDialogHelpHandler(std::function<void(int resourceId)> handler);

// Transfers between controls and members (UpdateData). A failed check shows its message and puts the focus
// on the failing control; the transfer then stops.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}
    Dialog& GetDialog() { return m_dialog; }
    bool Saving() const { return m_saving; }
    bool Failed() const { return m_failed; }
    // Shows the message (GBK), focuses the control and marks the exchange failed.
    void Fail(int id, const std::string& message);

private:
    Dialog& m_dialog;
    bool m_saving;
    bool m_failed = false;
};
void DDX_Text(DataExchange& dx, int id, std::string& value);
// An int field; a text that is not a whole number fails with the message "请输入整数。".
void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Check(DataExchange& dx, int id, int& value);
// The index of the checked button in the radio group starting at `id` (-1 none).
void DDX_Radio(DataExchange& dx, int id, int& value);
void DDX_CBIndex(DataExchange& dx, int id, int& value);
void DDX_LBIndex(DataExchange& dx, int id, int& value);
void DDV_MinMaxInt(DataExchange& dx, int id, int value, int minimum, int maximum);

class Dialog : public MessageTarget {
public:
    struct ListItem {
        std::string text;
        std::intptr_t data = 0;
        int check = 0;
        int parent = -1;  // tree items: the parent's index, -1 at the root
        int image = 0;    // tree items: the index into the tree's images
        // Tree items keep their index for life (it is their handle); a deleted one stays as a removed entry.
        bool removed = false;
    };
    struct Item {
        ControlDesc desc;
        Rect pixels;  // in the dialog's client pixels
        std::string text;
        int check = 0;  // buttons: 0, 1, 2 (indeterminate)
        bool enabled = true;
        bool visible = true;
        bool pressed = false;
        int selStart = 0;
        int selEnd = 0;
        int limit = 0;
        std::vector<ListItem> items;
        int curSel = -1;
        int listChanges = 0;  // lists and combos: counts every change of their entries
        int lower = 0;
        int upper = 100;
        int pos = 0;
        std::vector<std::vector<int>> pages;  // tabs: the controls of each page
        std::optional<FontDesc> font;         // a font of its own instead of the dialog font
        std::vector<Bitmap> images;           // trees: the item pictures
        ColorRef imageMask = 0;               // trees: the pictures' clear colour
        int treeShape = 0;                    // trees: counts insertions and deletions
        int labelEdit = -1;                   // trees: the item whose label is being edited
        std::string labelText;                // trees: the label text typed so far
        DialogControl* control = nullptr;
        bool runtime = false;  // made by CreateControl: removed when the window closes
        bool dropped = false;  // combos: the list is open
        int dropHeight = 0;    // combos: the open list's height in pixels (0: the view's choice)
    };

    explicit Dialog(DialogDesc desc, MessageTarget* owner = nullptr);
    ~Dialog() override;

    const DialogDesc& Desc() const { return m_desc; }
    MessageTarget* Owner() const { return m_owner; }

    // Runs the dialog through the current service; -1 when there is none or it could not be shown.
    int DoModal();
    // Shows a modeless dialog; false when it could not be shown.
    bool Create();
    // Ends a modal dialog with the result (the window closes once the handler returns).
    void EndDialog(int result);
    // Closes a modeless dialog.
    void DestroyWindow();
    bool IsOpen() const { return m_view != nullptr; }
    bool HasEnded() const { return m_ended; }
    int Result() const { return m_result; }

    // Called by the service: attaches the view, places the items and runs OnInitDialog (and when it returns
    // true, focuses the first tab stop). The items exist from construction on, so that control objects can
    // be attached at any time.
    void Open(DialogView* view);
    // Called by the service when the window goes: detaches the view and the control objects.
    void Close();
    // Close, when the view is still this dialog's view (views call it as they are destroyed).
    void DetachView(const DialogView* view);

    // Hooks.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(DataExchange&) {}
    // Every notification reaches this; the default runs the handler registered for it, then OnOK for
    // IDOK and OnCancel for IDCANCEL clicks that have no handler.
    virtual void OnNotify(int id, Notify code);
    // Owner drawing of items without a control object.
    virtual void OnDrawItem(const DrawItemInfo&) {}
    virtual void OnMeasureItem(MeasureItemInfo&) {}
    // A dialog that paints its own background answers true here and paints it in OnEraseBkgnd, over the
    // client area in pixels from (0, 0); the controls' colours come from OnCtlColor (the view asks whenever
    // it shows a control).
    virtual bool HasOwnBackground() const { return false; }
    virtual bool OnEraseBkgnd(DeviceContext&, const Rect& /*client*/) { return false; }
    virtual ControlColors OnCtlColor(int /*id*/) const { return {}; }
    // Messages sent or posted to the dialog: the registered handler's result, 0 when there is none.
    std::intptr_t HandleMessage(const Message& message) override;

    // Handler tables (in place of message maps).
    void OnCommand(int id, Notify code, std::function<void()> handler);
    void OnMessage(MessageId id, std::function<std::intptr_t(const Message&)> handler);

    bool UpdateData(bool saveAndValidate = true);

    // Validation on focus loss: when the control loses the focus while the validation switch is set, the
    // check runs; a non-empty message (GBK) is shown with an exclamation icon and the focus goes back.
    void SetFocusCheck(int id, std::function<std::string()> check);
    int& ValidationSwitch() { return m_validate; }

    // Items.
    bool HasItem(int id) const { return FindItem(id) != nullptr; }
    const Item* FindItem(int id) const;
    std::vector<int> ItemIds() const;
    std::string GetDlgItemText(int id) const;
    // A count that moves on whenever an item's text changes, by the program or by the user: while it stays,
    // every item shows the text it showed.
    std::uint64_t TextChanges() const { return m_textChanges; }
    // A count that moves on whenever an item is destroyed or a control detached: while it stays, every item
    // found before is still the dialog's and every control attached then still is.
    std::uint64_t ItemRemovals() const { return m_itemRemovals; }
    void SetDlgItemText(int id, std::string_view text);
    // SetDlgItemText on an item of this dialog found before (forms that write many items on every record
    // find them once).
    void SetItemText(const Item& item, std::string_view text);
    // The text read as a decimal integer; *ok false when it is not one.
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void SetDlgItemInt(int id, int value);
    int IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, int state);
    void CheckRadioButton(int first, int last, int checked);
    int GetCheckedRadioButton(int first, int last) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool show);
    bool IsItemVisible(int id) const;
    void GotoDlgCtrl(int id);
    int GetFocusId() const { return m_focus; }
    void SetSel(int id, int start, int end);  // end -1: to the end of the text
    // SetSel on an item of this dialog found before.
    void SetItemSel(const Item& item, int start, int end);
    std::pair<int, int> GetSel(int id) const;
    void LimitText(int id, int limit);
    Rect GetItemRect(int id) const;  // client pixels
    // The window on the screen (see DialogView); empty while the dialog is not open.
    Rect GetWindowRect() const;
    Rect GetWorkArea() const;
    void MoveWindowTo(Point topLeft);
    // The window title (GBK): the description's caption until SetWindowText changes it.
    const std::string& GetWindowText() const { return m_title; }
    void SetWindowText(std::string_view title);
    // The client area's size in pixels: the description's size until SetClientSize changes it.
    Size GetClientSize() const { return m_clientSize; }
    void SetClientSize(Size pixels);
    // Moves the window to the middle of the work area of its screen (nothing on no screen).
    void CenterWindow();
    DialogBaseUnits BaseUnits() const { return m_base; }
    // The font request of the description's face and size at the resolution (heights as characters).
    FontDesc DialogFontDesc(int dpi = 96) const;

    // Combo boxes, list boxes, check-list boxes and tabs share an item list.
    int AddString(int id, std::string_view text);
    int InsertString(int id, int index, std::string_view text);
    void ResetContent(int id);
    // Removes the item at index (the selection follows the items behind it); false for a bad index.
    bool DeleteString(int id, int index);
    int GetCount(int id) const;
    int GetCurSel(int id) const;
    bool SetCurSel(int id, int index);  // -1 clears
    std::string GetItemString(int id, int index) const;
    int FindStringExact(int id, std::string_view text) const;
    // Editable and drop-list combos: opens or closes the list (DropDown or CloseUp is sent when the state
    // changes), whether it is open, and how high it drops in pixels (0: the view's choice).
    void ShowDropDown(int id, bool show);
    bool GetDroppedState(int id) const;
    void SetDroppedHeight(int id, int pixels);
    int GetDroppedHeight(int id) const;
    void SetItemData(int id, int index, std::intptr_t data);
    std::intptr_t GetItemData(int id, int index) const;
    void SetItemCheck(int id, int index, int check);
    int GetItemCheck(int id, int index) const;
    // Tabs: the controls shown while page `index` is selected (the others' are hidden).
    void SetTabPage(int id, int index, std::vector<int> controls);
    // A control's own font (a title in a large face).
    void SetItemFont(int id, const FontDesc& font);
    // The window's icon, a resource id (0: none); the window shows it in its title and when minimised.
    void SetIcon(int resourceId);
    int GetIcon() const { return m_icon; }
    // Trees: a new item under `parent` (-1 root); returns its index, which stays the item's handle.
    int InsertTreeItem(int id, std::string_view text, int parent = -1);
    int InsertTreeItem(int id, std::string_view text, int parent, int image, std::intptr_t data);
    // Removes the item and everything under it; a selection inside moves to the next sibling, else the
    // previous one, else the parent, notified as a user's change is. False for no such item.
    bool DeleteTreeItem(int id, int index);
    // True for an item that exists and was not deleted.
    bool IsTreeItem(int id, int index) const;
    int GetTreeParent(int id, int index) const;
    // The items under `parent` (-1: the top level), in order.
    std::vector<int> GetTreeChildren(int id, int parent) const;
    void SetTreeItemText(int id, int index, std::string_view text);
    void SetTreeItemImage(int id, int index, int image);
    int GetTreeItemImage(int id, int index) const;
    // The pictures the items' image indices choose.
    void SetTreeImages(int id, std::vector<Bitmap> images, ColorRef mask);
    // Selects the item (-1 none) with the notifications a user's change sends: SelChanging (which may
    // refuse it), then SelChange. False when it was refused or there is no such item.
    bool SelectTreeItem(int id, int index);
    // In a SelChanging handler: the change does not happen.
    void RejectSelChange() { m_selRejected = true; }
    // Starts editing the item's label (the tree sends BeginLabelEdit first); false when refused.
    bool EditTreeLabel(int id, int index);
    // The item whose label is being edited, -1 when none (valid in the label notifications).
    int EditedLabelItem(int id) const;
    void RejectLabelEdit() { m_labelRejected = true; }
    const std::optional<std::string>& EndedLabelText() const { return m_endedLabel; }
    void AcceptLabelEdit() { m_labelAccepted = true; }
    // Edits: whether the user may change the text.
    void SetReadOnly(int id, bool readOnly);
    bool IsReadOnly(int id) const;
    // Moves and sizes the item (client pixels).
    void MoveItem(int id, const Rect& pixels);
    // Spins and progress bars.
    void SetRange(int id, int lower, int upper);
    void SetPos(int id, int pos);
    int GetPos(int id) const;
    int LastSpinDelta() const { return m_spinDelta; }
    // A DeltaPos handler may refuse the change.
    void RejectSpinDelta() { m_spinRejected = true; }

    // Control objects and run-time controls.
    void SubclassDlgItem(int id, DialogControl& control);
    DialogControl* GetControl(int id) const;
    // Adds an item (while open, it appears at once); false when the id is taken.
    bool CreateControl(const ControlDesc& desc, DialogControl* control = nullptr);
    // An owner-drawn button at a pixel rectangle, painted by the control object (Create of owner buttons).
    bool CreateOwnerButton(std::string_view caption, std::uint32_t style, const Rect& pixels, int id,
                           DialogControl& control);
    void DestroyControl(int id);
    void InvalidateItem(int id);
    void UpdateItem(int id);

    // The user's actions, reported by the view or the test driver.
    void UserFocus(int id);
    void UserEditText(int id, std::string_view text);
    void UserSetSel(int id, int start, int end);
    void UserLButtonDown(int id, Point p);
    void UserLButtonUp(int id, Point p);
    // A press and release inside the control.
    void UserClick(int id);
    void UserMouseMove(int id, Point p, bool leftDown);
    void UserMouseLeave(int id);
    // Lists, drop-list combos (no list shown), tabs and trees.
    void UserSelect(int id, int index);
    // Trees: a label edit the user starts on the item, the text typed into it, and its end: accepted (Enter,
    // the focus leaving) or cancelled (Esc). While a label is edited, Enter and Esc end the edit and do not
    // reach the dialog's buttons.
    void UserBeginLabelEdit(int id, int index);
    void UserTypeLabel(int id, std::string_view text);
    void UserEndLabelEdit(int id, bool accept);
    // The cursor over the item (its control object's).
    ControlCursor ItemCursor(int id) const;
    // The tooltip of the item: what its control object answers to "NeedTipText" (GBK); empty for none.
    std::string ItemTipText(int id) const;
    // A combo: the list opens, the index is chosen and the list closes.
    void UserPick(int id, int index);
    // A combo's list opened or closed by the user (the view reports it).
    void UserDropDown(int id, bool open);
    void UserDoubleClick(int id, int index);
    void UserToggleItemCheck(int id, int index);
    void UserSpin(int id, int delta);
    // A key press: the focused control's object first, then Space on a button, Enter, Esc and Tab of the
    // dialog. True when something took it.
    bool UserKey(int virtualKey);
    // A printable ASCII character typed: the focused control's object hears it. True when it took it.
    bool UserChar(int character);
    // Painting, asked by the view: owner buttons and statics, owner-drawn list items. The device starts
    // with the dialog font, the button-face background colour and the window-text colour, as a control's
    // device does.
    void PaintItem(int id, DeviceContext& dc);
    void PaintListItem(int id, int index, DeviceContext& dc, const Rect& rect, unsigned state);
    Size MeasureListItem(int id, int index);

protected:
    void SendNotify(int id, Notify code);

private:
    // The item to change (the list is owned by the dialog; constness is about the caller's view).
    Item* ItemOf(int id) const;
    void BuildItems();
    void ChangeFocus(int id);
    void Changed(int id);
    int FirstTabStop() const;
    int NextTabStop(int from, bool backward) const;
    void ShowTabPage(Item& tab);
    // Sends SelChanging for tabs and trees; false when a handler refused the change.
    bool AskSelChanging(int id);
    // The tree whose label is being edited, or null.
    Item* LabelEditingTree() const;
    bool IsButtonKind(ControlKind kind) const;
    // The check-list box's own handling of a check change.
    void ToggleItemCheck(int id, int index);
    void DefaultButtonDown(int id, Point p);
    void DefaultButtonUp(int id, Point p);
    void ClickButton(Item& item);
    void AttachControl(Item& item, DialogControl& control);
    void DetachControls();
    void ChangeText(Item& item, std::string_view text, bool notify);
    friend class DialogControl;

    DialogDesc m_desc;
    MessageTarget* m_owner;
    DialogView* m_view = nullptr;
    DialogBaseUnits m_base;
    std::list<Item> m_items;  // a list, so that handlers adding items keep references valid
    // The first item of each id, rebuilt after items were added or removed (forms with many items look their
    // edits up on every record).
    mutable std::unordered_map<int, Item*> m_itemIndex;
    mutable bool m_itemIndexValid = false;
    mutable Item* m_lastItem = nullptr;  // the item found last
    std::uint64_t m_textChanges = 0;
    std::uint64_t m_itemRemovals = 0;
    std::map<std::pair<int, Notify>, std::function<void()>> m_handlers;
    std::map<MessageId, std::function<std::intptr_t(const Message&)>> m_messageHandlers;
    std::map<int, std::function<std::string()>> m_focusChecks;
    Size m_clientSize;
    std::string m_title;
    int m_focus = 0;
    int m_icon = 0;
    int m_announced = 0;  // the control that last got a SetFocus notification and no KillFocus yet
    int m_pressed = 0;
    int m_validate = 1;
    int m_spinDelta = 0;
    bool m_spinRejected = false;
    bool m_selRejected = false;
    bool m_labelRejected = false;
    bool m_labelAccepted = false;
    std::optional<std::string> m_endedLabel;
    bool m_ended = false;
    int m_result = -1;
    bool m_checking = false;
};
