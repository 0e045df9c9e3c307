/*
 * Runs a dialog as a model of items (text, check, selection, list entries, position, focus) kept
 * apart from its display, which is a DialogView told of each change. Open takes a view, computes
 * pixel rectangles and runs OnInitDialog; Close drops the view, unlinks control objects and
 * removes items created at run time. The User functions turn input into state changes and then
 * notifications, which SendNotify offers first to the item's control object and then to the
 * dialog's handlers. Those handlers can run dialog code again, change the focus or destroy items,
 * so several functions look an item up again by id after notifying. DataExchange carries values
 * between variables and items and stops at the first failure.
 */
#include "platform/api/dialog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/api/key_state.h"
#include "platform/api/message_box.h"

namespace {

// Puts the text into the string. One that fits in the string's length is copied eight bytes at a time
// without the library's general path: a form writes its edits on every record it shows.
void AssignText(std::string& to, std::string_view from) {
    const std::size_t n = from.size();
    const char* source = from.data();
    char* out = to.data();
    const auto at = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
    // The quick path needs a source no longer than the current text and memory that does not
    // overlap it. With overlap, an early block could overwrite source bytes still to be read, so
    // that case goes to assign.
    if (n > to.size() || (n > 0 && at(source) < at(out) + to.size() && at(out) < at(source) + n)) {
        to.assign(from);
        return;
    }
    if (n >= 8) {
        // The loop stops short of the end and the copy after it takes the last eight bytes,
        // overlapping if need be. For n = 20 the blocks start at 0 and 8, and the last one covers
        // 12 to 19; for n = 8 the loop does nothing and the last copy does it all.
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(out + i, source + i, 8);
        }
        std::memcpy(out + n - 8, source + n - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = source[i];
        }
    }
    // This can only shorten the string or leave its length alone, since n is at most the old size
    // here, so the bytes just written stay in place.
    to.resize(n);
}

DialogService* theDialogService = nullptr;

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
std::string_view CutToLimit(std::string_view text, int limit) {
    // A limit of zero or less means no limit.
    if (limit <= 0 || text.size() <= static_cast<std::size_t>(limit)) {
        return text;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // A byte from 0x81 to 0xFE with another byte after it counts as a two-byte character; a
        // lead byte at the very end counts as one. With two double-byte characters and a limit of
        // 3, the first takes i to 2, the second would need 4, and the cut is made at 2.
        std::size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        if (i + n > static_cast<std::size_t>(limit)) {
            break;
        }
        i += n;
    }
    return text.substr(0, i);
}

// Accepts a decimal number with spaces or tabs around it and an optional plus sign. Returns false
// for empty text, for a value that does not fit an int and for trailing characters, as in "12a";
// in that last case value has already been set to 12, so callers must look at the result first.
bool ParseInt(std::string_view text, int& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // std::from_chars takes a minus sign but not a plus sign, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool IsListKind(ControlKind kind) {
    return kind == ControlKind::ComboBox || kind == ControlKind::ListBox ||
           kind == ControlKind::CheckListBox || kind == ControlKind::Tab || kind == ControlKind::TreeView;
}

}  // namespace

void SetDialogService(DialogService* service) {
    theDialogService = service;
}

namespace {

// The handler lives in a function-local static, so it is constructed on first use and can be set
// from another file's static initialisation.
std::function<void(int)>& DialogHelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}

}  // namespace

void SetDialogHelpHandler(std::function<void(int resourceId)> handler) {
    DialogHelpHandler() = std::move(handler);
}

DialogService* CurrentDialogService() {
    return theDialogService;
}

// ---- DialogControl

DialogControl::~DialogControl() {
    // Clears the item's pointer back to this object, so that the dialog does not call a control
    // that is gone. After DetachControls or DestroyControl m_parent is already null and there is
    // nothing to undo.
    if (m_parent != nullptr) {
        if (Dialog::Item* item = m_parent->ItemOf(m_id)) {
            item->control = nullptr;
        }
    }
}

std::string DialogControl::GetWindowText() const {
    return m_parent ? m_parent->GetDlgItemText(m_id) : std::string();
}

void DialogControl::SetWindowText(std::string_view text) {
    if (m_parent) {
        m_parent->SetDlgItemText(m_id, text);
    }
}

Rect DialogControl::GetClientRect() const {
    if (!m_parent) {
        return {};
    }
    Rect r = m_parent->GetItemRect(m_id);
    // The rectangle is in the item's own coordinates, with its top-left at 0, 0; mouse points
    // given to a control are compared with the same origin in DefaultButtonUp.
    return {0, 0, r.Width(), r.Height()};
}

bool DialogControl::IsWindowEnabled() const {
    return m_parent && m_parent->IsItemEnabled(m_id);
}

bool DialogControl::HasFocus() const {
    return m_parent && m_parent->GetFocusId() == m_id;
}

void DialogControl::SetFocus() {
    if (m_parent) {
        m_parent->ChangeFocus(m_id);
    }
}

void DialogControl::Invalidate() {
    if (m_parent) {
        m_parent->InvalidateItem(m_id);
    }
}

void DialogControl::UpdateWindow() {
    if (m_parent) {
        m_parent->UpdateItem(m_id);
    }
}

bool DialogControl::IsPressed() const {
    const Dialog::Item* item = m_parent ? m_parent->ItemOf(m_id) : nullptr;
    return item && item->pressed;
}

void DialogControl::DefaultLButtonDown(Point p) {
    if (m_parent) {
        m_parent->DefaultButtonDown(m_id, p);
    }
}

void DialogControl::DefaultLButtonUp(Point p) {
    if (m_parent) {
        m_parent->DefaultButtonUp(m_id, p);
    }
}

// ---- DataExchange

void DataExchange::Fail(int id, const std::string& message) {
    // The flag is set before the message is shown. The DDX and DDV functions return at once when
    // it is set, so the user sees one message and the focus stays on the first item that failed.
    m_failed = true;
    ShowMessageBox(message, MessageBoxIcon::kExclamation);
    m_dialog.GotoDlgCtrl(id);
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    if (dx.Failed()) {
        return;
    }
    if (dx.Saving()) {
        value = dx.GetDialog().GetDlgItemText(id);
    } else {
        dx.GetDialog().SetDlgItemText(id, value);
    }
}

void DDX_Text(DataExchange& dx, int id, int& value) {
    if (dx.Failed()) {
        return;
    }
    if (dx.Saving()) {
        // The variable is written only after the text has parsed, so a failed save leaves its
        // former value.
        bool ok = false;
        int v = dx.GetDialog().GetDlgItemInt(id, &ok);
        if (!ok) {
            dx.Fail(id, "\xc7\xeb\xca\xe4\xc8\xeb\xd5\xfb\xca\xfd\xa1\xa3");  // "please enter a whole number"
            return;
        }
        value = v;
    } else {
        dx.GetDialog().SetDlgItemInt(id, value);
    }
}

void DDX_Check(DataExchange& dx, int id, int& value) {
    if (dx.Failed()) {
        return;
    }
    if (dx.Saving()) {
        value = dx.GetDialog().IsDlgButtonChecked(id);
    } else {
        dx.GetDialog().CheckDlgButton(id, value);
    }
}

// The value is the zero-based place of the checked button in the group that starts at id, or -1
// when none is checked. With buttons 10, 11 and 12 and 12 checked, saving gives 2; loading 0
// checks 10 and clears the other two.
void DDX_Radio(DataExchange& dx, int id, int& value) {
    if (dx.Failed()) {
        return;
    }
    Dialog& dialog = dx.GetDialog();
    std::vector<int> group;
    bool inGroup = false;
    for (int itemId : dialog.ItemIds()) {
        const Dialog::Item* item = dialog.FindItem(itemId);
        if (itemId == id) {
            // The group runs in item order from id up to the next item that is not a radio button
            // or that carries the group style. ItemIds leaves out IDC_STATIC items, so a plain
            // label between the buttons does not end it.
            inGroup = true;
        } else if (inGroup &&
                   (item->desc.kind != ControlKind::RadioButton || (item->desc.style & kStyleGroup))) {
            break;
        }
        if (inGroup) {
            group.push_back(itemId);
        }
    }
    if (dx.Saving()) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (dialog.IsDlgButtonChecked(group[i])) {
                value = static_cast<int>(i);
            }
        }
    } else {
        for (std::size_t i = 0; i < group.size(); ++i) {
            dialog.CheckDlgButton(group[i], static_cast<int>(i) == value ? 1 : 0);
        }
    }
}

void DDX_CBIndex(DataExchange& dx, int id, int& value) {
    if (dx.Failed()) {
        return;
    }
    if (dx.Saving()) {
        value = dx.GetDialog().GetCurSel(id);
    } else {
        dx.GetDialog().SetCurSel(id, value);
    }
}

void DDX_LBIndex(DataExchange& dx, int id, int& value) {
    DDX_CBIndex(dx, id, value);
}

void DDV_MinMaxInt(DataExchange& dx, int id, int value, int minimum, int maximum) {
    // The range, both ends included, is checked only while saving. It belongs after the DDX call
    // for the same item, since it tests the value that call has just read.
    if (dx.Failed() || !dx.Saving() || (value >= minimum && value <= maximum)) {
        return;
    }
    char text[96];
    // "please enter a whole number from %d to %d"
    std::snprintf(text, sizeof text,
                  "\xc7\xeb\xca\xe4\xc8\xeb%d\xb5\xbd%d\xd6\xae\xbc\xe4\xb5\xc4\xd5\xfb\xca\xfd\xa1\xa3",
                  minimum, maximum);
    dx.Fail(id, text);
}

// ---- Dialog: life

Dialog::Dialog(DialogDesc desc, MessageTarget* owner)
    : m_desc(std::move(desc)), m_owner(owner), m_title(m_desc.caption) {
    // Items start from the description but keep their own text, flags and limit, which then change
    // without touching the description. Pixel rectangles are not known until Open supplies the
    // base units.
    for (const ControlDesc& c : m_desc.controls) {
        Item item;
        item.desc = c;
        item.text = c.text;
        item.enabled = !(c.style & kStyleDisabled);
        item.visible = !(c.style & kStyleHidden);
        item.limit = c.limit;
        m_items.push_back(std::move(item));
    }
    m_itemIndexValid = false;
}

Dialog::~Dialog() {
    // Close clears m_view, so the pointer is kept to tell the view afterwards that the dialog has
    // ended, with -1 as the result.
    DialogView* view = m_view;
    Close();
    if (view) {
        view->Ended(-1);
    }
}

int Dialog::DoModal() {
    // Without a service there is nothing to run the dialog, and the caller gets -1, the same value
    // Open sets as the starting result.
    if (!theDialogService) {
        return -1;
    }
    return theDialogService->RunModal(*this);
}

bool Dialog::Create() {
    return theDialogService && theDialogService->CreateModeless(*this);
}

void Dialog::EndDialog(int result) {
    // Records the end and tells the view, but does not itself clear m_view or unlink the controls;
    // that is left to Close, which DestroyWindow and DetachView call.
    m_ended = true;
    m_result = result;
    if (m_view) {
        m_view->Ended(result);
    }
}

void Dialog::DestroyWindow() {
    m_ended = true;
    // The view is taken before Close clears it. The result passed on is -1 unless EndDialog has
    // set another since Open.
    DialogView* view = m_view;
    Close();
    if (view) {
        view->Ended(m_result);
    }
}

void Dialog::Open(DialogView* view) {
    // Resets what belongs to one showing, so the same Dialog object can be opened again. Item
    // texts, checks and lists are not reset and carry over from the last time.
    m_view = view;
    m_ended = false;
    m_result = -1;
    m_focus = 0;
    m_announced = 0;
    m_pressed = 0;
    m_base = view ? view->BaseUnits() : DialogBaseUnits{};
    m_clientSize = DialogUnitsToPixels(m_desc.size, m_base);
    for (Item& item : m_items) {
        // Rectangles marked with kStylePixels are taken as they are; the others are in dialog
        // units and depend on the view's base units. This has to come before OnInitDialog, whose
        // code may ask for item sizes.
        item.pixels =
            (item.desc.style & kStylePixels) ? item.desc.rect : DialogUnitsToPixels(item.desc.rect, m_base);
    }
    // A true result from OnInitDialog asks for the default focus, on the first tab stop. It is not
    // given when initialisation has already placed the focus or ended the dialog.
    if (OnInitDialog() && m_focus == 0 && !m_ended) {
        if (int first = FirstTabStop()) {
            GotoDlgCtrl(first);
        }
    }
}

void Dialog::Close() {
    m_view = nullptr;
    // Controls are unlinked while their items still exist; only then are the run-time items
    // removed. The index holds pointers to items, so it must be rebuilt after the removal.
    DetachControls();
    m_items.remove_if([](const Item& item) { return item.runtime; });
    m_itemIndexValid = false;
    m_focus = 0;
    m_announced = 0;
    m_pressed = 0;
}

void Dialog::DetachView(const DialogView* view) {
    // A view that has already been replaced by another changes nothing here, because only the
    // current one may close the dialog.
    if (view && m_view == view) {
        Close();
    }
}

void Dialog::DetachControls() {
    ++m_itemRemovals;
    for (Item& item : m_items) {
        if (DialogControl* control = item.control) {
            // Both pointers are cut before PostNcDestroy, where a control may delete itself. Its
            // destructor then finds no parent and does not reach back into the items.
            item.control = nullptr;
            control->m_parent = nullptr;
            control->PostNcDestroy();
        }
    }
}

bool Dialog::OnInitDialog() {
    // The base version loads the items through DoDataExchange; an override that skips it has to
    // call UpdateData(false) itself to have them filled.
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // The dialog stays open when a value fails validation, with the focus sent to the failing item
    // by DataExchange::Fail.
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void Dialog::OnNotify(int id, Notify code) {
    auto it = m_handlers.find({id, code});
    // A registered handler takes the place of the default action. A Clicked handler for IDOK must
    // therefore call OnOK or EndDialog itself if the dialog is to close.
    if (it != m_handlers.end()) {
        auto handler = it->second;  // the handler may replace itself
        handler();
        return;
    }
    if (code == Notify::Clicked && id == IDOK) {
        OnOK();
    } else if (code == Notify::Clicked && id == IDCANCEL) {
        OnCancel();
    }
}

std::intptr_t Dialog::HandleMessage(const Message& message) {
    auto it = m_messageHandlers.find(message.id);
    if (it == m_messageHandlers.end()) {
        return 0;
    }
    // The handler is copied so that it may register another for the same message while it runs;
    // without a handler the answer is 0.
    auto handler = it->second;
    return handler(message);
}

void Dialog::OnCommand(int id, Notify code, std::function<void()> handler) {
    m_handlers[{id, code}] = std::move(handler);
}

void Dialog::OnMessage(MessageId id, std::function<std::intptr_t(const Message&)> handler) {
    m_messageHandlers[id] = std::move(handler);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void Dialog::SetFocusCheck(int id, std::function<std::string()> check) {
    m_focusChecks[id] = std::move(check);
}

void Dialog::SendNotify(int id, Notify code) {
    // The control object hears of its own notification first. When OnReflectedNotify returns true
    // the notification ends there, and neither a registered handler nor OnNotify sees it.
    if (Item* item = ItemOf(id); item && item->control && item->control->OnReflectedNotify(code)) {
        return;
    }
    OnNotify(id, code);
}

// ---- Dialog: items

Dialog::Item* Dialog::ItemOf(int id) const {
    // IDC_STATIC is shared by items that need no identity, so it finds nothing; code that must
    // reach such an item walks m_items.
    if (id == IDC_STATIC) {
        return nullptr;
    }
    // The index is built on the first lookup after items were added or removed. The rebuild also
    // drops m_lastItem, which could point to a removed item, so m_itemIndexValid must be cleared
    // with each such change.
    if (!m_itemIndexValid) {
        m_itemIndex.clear();
        for (const Item& item : m_items) {
            m_itemIndex.emplace(item.desc.id, const_cast<Item*>(&item));  // the first of an id stays
        }
        m_itemIndexValid = true;
        m_lastItem = nullptr;
    }
    // Repeated lookups of the same id skip the map.
    if (m_lastItem != nullptr && m_lastItem->desc.id == id) {
        return m_lastItem;
    }
    const auto found = m_itemIndex.find(id);
    if (found == m_itemIndex.end()) {
        return nullptr;
    }
    m_lastItem = found->second;
    return m_lastItem;
}

const Dialog::Item* Dialog::FindItem(int id) const {
    return ItemOf(id);
}

std::vector<int> Dialog::ItemIds() const {
    std::vector<int> ids;
    for (const Item& item : m_items) {
        if (item.desc.id != IDC_STATIC) {
            ids.push_back(item.desc.id);
        }
    }
    return ids;
}

void Dialog::Changed(int id) {
    if (m_view) {
        m_view->ItemChanged(id);
    }
}

void Dialog::ChangeText(Item& item, std::string_view text, bool notify) {
    // The id is copied first, and the text, selection and change count are all in place before the
    // view and the handlers hear of it. A handler that reads the item back gets the new text. The
    // selection becomes an empty one at the end of the text.
    int id = item.desc.id;
    AssignText(item.text, text);
    ++m_textChanges;
    item.selStart = item.selEnd = static_cast<int>(item.text.size());
    Changed(id);
    if (notify) {
        SendNotify(id, Notify::Changed);
    }
}

std::string Dialog::GetDlgItemText(int id) const {
    const Item* item = ItemOf(id);
    return item ? item->text : std::string();
}

void Dialog::SetDlgItemText(int id, std::string_view text) {
    if (const Item* item = ItemOf(id)) {
        SetItemText(*item, text);
    }
}

void Dialog::SetItemText(const Item& item, std::string_view text) {
    // Edits report every new text, the program's own writes included, as the system's edits do.
    Item& changed = const_cast<Item&>(item);  // the dialog's own item
    ChangeText(changed, text, item.desc.kind == ControlKind::Edit);
}

int Dialog::GetDlgItemInt(int id, bool* ok) const {
    int value = 0;
    bool parsed = ParseInt(GetDlgItemText(id), value);
    if (ok) {
        *ok = parsed;
    }
    // Text such as "12a" leaves 12 in value although it is not a number, so 0 is returned for
    // everything that did not parse. Callers that must tell that from a real 0 pass ok.
    return parsed ? value : 0;
}

void Dialog::SetDlgItemInt(int id, int value) {
    SetDlgItemText(id, std::to_string(value));
}

int Dialog::IsDlgButtonChecked(int id) const {
    const Item* item = ItemOf(id);
    return item ? item->check : 0;
}

void Dialog::CheckDlgButton(int id, int state) {
    // Setting the state it already has does nothing. No notification is sent, unlike a click by
    // the user, which goes through ClickButton.
    if (Item* item = ItemOf(id); item && item->check != state) {
        item->check = state;
        Changed(id);
    }
}

void Dialog::CheckRadioButton(int first, int last, int checked) {
    for (Item& item : m_items) {
        int id = item.desc.id;
        // The range is one of ids, not of places in the item list, so ids in between that belong
        // to other items are cleared too.
        if (id >= first && id <= last) {
            CheckDlgButton(id, id == checked ? 1 : 0);
        }
    }
}

int Dialog::GetCheckedRadioButton(int first, int last) const {
    for (const Item& item : m_items) {
        if (item.desc.id >= first && item.desc.id <= last && item.check) {
            return item.desc.id;
        }
    }
    return 0;
}

void Dialog::EnableItem(int id, bool enable) {
    if (Item* item = ItemOf(id); item && item->enabled != enable) {
        item->enabled = enable;
        // The item is already disabled when the focus leaves it, so KillFocus handlers cannot put
        // the focus back: ChangeFocus refuses a disabled target.
        if (!enable && m_focus == id) {
            ChangeFocus(0);
        }
        Changed(id);
    }
}

bool Dialog::IsItemEnabled(int id) const {
    const Item* item = ItemOf(id);
    return item && item->enabled;
}

void Dialog::ShowItem(int id, bool show) {
    if (Item* item = ItemOf(id); item && item->visible != show) {
        item->visible = show;
        Changed(id);
    }
}

bool Dialog::IsItemVisible(int id) const {
    const Item* item = ItemOf(id);
    return item && item->visible;
}

void Dialog::GotoDlgCtrl(int id) {
    ChangeFocus(id);
    // The focus may have been refused or moved on by a handler, and the item may be gone, so both
    // are checked after the change. The whole text is then selected, so typing replaces it.
    if (Item* item = ItemOf(id);
        item && m_focus == id &&
        (item->desc.kind == ControlKind::Edit || item->desc.kind == ControlKind::ComboBox)) {
        SetSel(id, 0, -1);
    }
}

void Dialog::SetSel(int id, int start, int end) {
    if (const Item* item = ItemOf(id)) {
        SetItemSel(*item, start, end);
    }
}

void Dialog::SetItemSel(const Item& item, int start, int end) {
    Item& changed = const_cast<Item&>(item);  // the dialog's own item
    int size = static_cast<int>(changed.text.size());
    // A negative or too large end means the end of the text. For a text of 5 bytes, (0, -1) gives
    // 0 to 5 and (4, 2) is turned round to 2 to 4. Positions are bytes, not characters.
    if (end < 0 || end > size) {
        end = size;
    }
    start = std::clamp(start, 0, size);
    changed.selStart = std::min(start, end);
    changed.selEnd = std::max(start, end);
    Changed(changed.desc.id);
}

std::pair<int, int> Dialog::GetSel(int id) const {
    const Item* item = ItemOf(id);
    return item ? std::pair{item->selStart, item->selEnd} : std::pair{0, 0};
}

void Dialog::LimitText(int id, int limit) {
    if (Item* item = ItemOf(id)) {
        // Text already in the item is not cut. The limit takes effect in UserEditText, so text the
        // program writes may be longer.
        item->limit = limit;
        Changed(id);
    }
}

Rect Dialog::GetItemRect(int id) const {
    const Item* item = ItemOf(id);
    return item ? item->pixels : Rect{};
}

Rect Dialog::GetWindowRect() const {
    return m_view != nullptr ? m_view->ScreenRect() : Rect{};
}

Rect Dialog::GetWorkArea() const {
    return m_view != nullptr ? m_view->ScreenWorkArea() : Rect{};
}

void Dialog::MoveWindowTo(Point topLeft) {
    if (m_view != nullptr) {
        m_view->MoveWindowTo(topLeft);
    }
}

// ---- Dialog: lists, tabs, trees, spins

int Dialog::AddString(int id, std::string_view text) {
    Item* item = ItemOf(id);
    if (!item || !IsListKind(item->desc.kind)) {
        return -1;
    }
    int index = static_cast<int>(item->items.size());
    if (item->desc.style & kStyleSort) {
        // A sorted list takes the text before the first entry that compares greater by bytes, so
        // equal texts stay in the order they were added. Adding "B" to "A" and "C" gives index 1.
        // InsertString called directly does not look at the sort style.
        auto it = std::find_if(item->items.begin(), item->items.end(),
                               [&](const ListItem& li) { return std::string_view(li.text) > text; });
        index = static_cast<int>(it - item->items.begin());
    }
    return InsertString(id, index, text);
}

int Dialog::InsertString(int id, int index, std::string_view text) {
    Item* item = ItemOf(id);
    if (!item || !IsListKind(item->desc.kind)) {
        return -1;
    }
    // An index out of range, -1 included, appends.
    if (index < 0 || index > static_cast<int>(item->items.size())) {
        index = static_cast<int>(item->items.size());
    }
    item->items.insert(item->items.begin() + index, ListItem{std::string(text), 0, 0, -1});
    ++item->listChanges;
    // The selection stays with its entry rather than its number: with entry 2 selected, an
    // insertion at 2 makes it 3.
    if (item->curSel >= index) {
        ++item->curSel;
    }
    Changed(id);
    return index;
}

void Dialog::ResetContent(int id) {
    if (Item* item = ItemOf(id)) {
        item->items.clear();
        ++item->listChanges;
        item->curSel = -1;
        item->labelEdit = -1;
        ++item->treeShape;
        // A drop-list's text is that of its chosen entry, so it goes with the entries. A combo box
        // that can be typed into keeps its text.
        if (item->desc.kind == ControlKind::ComboBox && (item->desc.style & kStyleDropList)) {
            item->text.clear();
            ++m_textChanges;
        }
        Changed(id);
    }
}

bool Dialog::DeleteString(int id, int index) {
    Item* item = ItemOf(id);
    if (!item || index < 0 || index >= static_cast<int>(item->items.size())) {
        return false;
    }
    item->items.erase(item->items.begin() + index);
    ++item->listChanges;
    // Deleting the selected entry leaves no selection; deleting one before it moves the number
    // down, so with 3 selected the removal of 1 gives 2.
    if (item->curSel == index) {
        item->curSel = -1;
    } else if (item->curSel > index) {
        --item->curSel;
    }
    Changed(id);
    return true;
}

int Dialog::GetCount(int id) const {
    const Item* item = ItemOf(id);
    return item ? static_cast<int>(item->items.size()) : 0;
}

int Dialog::GetCurSel(int id) const {
    const Item* item = ItemOf(id);
    return item ? item->curSel : -1;
}

bool Dialog::SetCurSel(int id, int index) {
    Item* item = ItemOf(id);
    // An index of -1 clears the selection; other values outside the list are refused and change
    // nothing. No SelChange is sent here, which is why the callers acting for the user send it
    // themselves.
    if (!item || index < -1 || index >= static_cast<int>(item->items.size())) {
        return false;
    }
    item->curSel = index;
    if (item->desc.kind == ControlKind::ComboBox) {
        // A combo box shows its choice as its text, so the two are changed together; clearing the
        // selection empties the text.
        item->text = index >= 0 ? item->items[index].text : std::string();
        // The chosen entry stands in the edit wholly selected.
        item->selStart = 0;
        item->selEnd = static_cast<int>(item->text.size());
        ++m_textChanges;
    }
    if (item->desc.kind == ControlKind::Tab) {
        ShowTabPage(*item);
    }
    Changed(id);
    return true;
}

std::string Dialog::GetItemString(int id, int index) const {
    const Item* item = ItemOf(id);
    if (!item || index < 0 || index >= static_cast<int>(item->items.size())) {
        return {};
    }
    return item->items[index].text;
}

int Dialog::FindStringExact(int id, std::string_view text) const {
    const Item* item = ItemOf(id);
    if (!item) {
        return -1;
    }
    for (std::size_t i = 0; i < item->items.size(); ++i) {
        if (item->items[i].text == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Dialog::SetItemData(int id, int index, std::intptr_t data) {
    Item* item = ItemOf(id);
    if (item && index >= 0 && index < static_cast<int>(item->items.size())) {
        item->items[index].data = data;
    }
}

std::intptr_t Dialog::GetItemData(int id, int index) const {
    const Item* item = ItemOf(id);
    if (!item || index < 0 || index >= static_cast<int>(item->items.size())) {
        return 0;
    }
    return item->items[index].data;
}

void Dialog::SetItemCheck(int id, int index, int check) {
    Item* item = ItemOf(id);
    if (item && index >= 0 && index < static_cast<int>(item->items.size())) {
        item->items[index].check = check;
        Changed(id);
    }
}

int Dialog::GetItemCheck(int id, int index) const {
    const Item* item = ItemOf(id);
    if (!item || index < 0 || index >= static_cast<int>(item->items.size())) {
        return 0;
    }
    return item->items[index].check;
}

void Dialog::SetTabPage(int id, int index, std::vector<int> controls) {
    Item* item = ItemOf(id);
    if (!item || index < 0) {
        return;
    }
    // Pages may be given in any order: setting page 2 first makes three entries, of which 0 and 1
    // stay empty until they are set.
    if (item->pages.size() <= static_cast<std::size_t>(index)) {
        item->pages.resize(index + 1);
    }
    item->pages[index] = std::move(controls);
    // The new page's controls are shown or hidden at once, to match the tab chosen now.
    ShowTabPage(*item);
}

void Dialog::SetItemFont(int id, const FontDesc& font) {
    if (Item* item = ItemOf(id)) {
        item->font = font;
        if (m_view) {
            m_view->ItemChanged(id);
        }
    }
}

void Dialog::SetIcon(int resourceId) {
    m_icon = resourceId;
    if (m_view) {
        m_view->IconChanged();
    }
}

void Dialog::ShowTabPage(Item& tab) {
    for (std::size_t page = 0; page < tab.pages.size(); ++page) {
        for (int id : tab.pages[page]) {
            // Controls on the page of the chosen tab are shown and those on other pages hidden;
            // with no tab chosen (-1) all pages are hidden. ShowItem reports only the items whose
            // visibility really changes.
            ShowItem(id, static_cast<int>(page) == tab.curSel);
        }
    }
}

int Dialog::InsertTreeItem(int id, std::string_view text, int parent) {
    return InsertTreeItem(id, text, parent, 0, 0);
}

int Dialog::InsertTreeItem(int id, std::string_view text, int parent, int image, std::intptr_t data) {
    Item* item = ItemOf(id);
    if (!item || item->desc.kind != ControlKind::TreeView) {
        return -1;
    }
    // A parent that does not exist or was deleted makes the new entry a root.
    if (parent >= 0 && !IsTreeItem(id, parent)) {
        parent = -1;
    }
    ListItem li;
    li.text = std::string(text);
    li.data = data;
    li.parent = parent;
    li.image = image;
    // Entries are appended, and the index returned serves as the entry's handle. A parent must
    // exist before its child, so its index is the lower one, which DeleteTreeItem relies on.
    // Deleted entries stay in the vector marked as removed, so that handles do not shift.
    item->items.push_back(std::move(li));
    ++item->treeShape;
    Changed(id);
    return static_cast<int>(item->items.size()) - 1;
}

bool Dialog::IsTreeItem(int id, int index) const {
    const Item* item = ItemOf(id);
    return item && item->desc.kind == ControlKind::TreeView && index >= 0 &&
           index < static_cast<int>(item->items.size()) && !item->items[index].removed;
}

int Dialog::GetTreeParent(int id, int index) const {
    return IsTreeItem(id, index) ? ItemOf(id)->items[index].parent : -1;
}

std::vector<int> Dialog::GetTreeChildren(int id, int parent) const {
    std::vector<int> children;
    const Item* item = ItemOf(id);
    if (!item || item->desc.kind != ControlKind::TreeView) {
        return children;
    }
    for (std::size_t i = 0; i < item->items.size(); ++i) {
        // Children come in the order of insertion; a parent of -1 gives the roots.
        if (!item->items[i].removed && item->items[i].parent == parent) {
            children.push_back(static_cast<int>(i));
        }
    }
    return children;
}

bool Dialog::DeleteTreeItem(int id, int index) {
    if (!IsTreeItem(id, index)) {
        return false;
    }
    Item* item = ItemOf(id);
    const int parent = item->items[index].parent;
    // The item's subtree: every item whose chain of parents reaches it (parents come before children).
    std::vector<bool> doomed(item->items.size(), false);
    doomed[index] = true;
    // One forward pass is enough because a parent's fate is settled before its children are
    // reached. With 0 as root, 1 and 3 under 0 and 2 under 1, deleting 1 marks 1 and then 2, while
    // 3 stays.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < item->items.size(); ++i) {
        const int p = item->items[i].parent;
        doomed[i] = !item->items[i].removed && p >= 0 && doomed[static_cast<std::size_t>(p)];
    }
    const bool selectionInside = item->curSel >= 0 && doomed[static_cast<std::size_t>(item->curSel)];
    // When the selection is lost with the subtree it goes to the next sibling, else the previous
    // one, else the parent, which is -1 for a lone root. Deleting 1 from siblings 1 and 3 selects
    // 3.
    int next = -1;
    if (selectionInside) {
        // The siblings are read before anything is marked as removed, because GetTreeChildren
        // skips removed entries and the deleted one has to be found among them.
        const std::vector<int> siblings = GetTreeChildren(id, parent);
        auto self = std::find(siblings.begin(), siblings.end(), index);
        if (self + 1 != siblings.end()) {
            next = *(self + 1);
        } else if (self != siblings.begin()) {
            next = *(self - 1);
        } else {
            next = parent;
        }
    }
    // A label edit inside the subtree is dropped without an EndLabelEdit notification.
    if (item->labelEdit >= 0 && doomed[static_cast<std::size_t>(item->labelEdit)]) {
        item->labelEdit = -1;
    }
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        if (doomed[i]) {
            item->items[i].removed = true;
        }
    }
    ++item->treeShape;
    if (selectionInside) {
        // The selection is cleared first, so SelChanging handlers do not find a removed entry
        // selected. Their answer is not used, as the old entry no longer exists to go back to.
        item->curSel = -1;
        AskSelChanging(id);
        // The handlers may have destroyed the tree, so it is looked up again before the new
        // selection is stored and announced.
        if (Item* tree = ItemOf(id)) {
            tree->curSel = next;
            Changed(id);
            SendNotify(id, Notify::SelChange);
        }
    } else {
        Changed(id);
    }
    return true;
}

void Dialog::SetTreeItemText(int id, int index, std::string_view text) {
    if (IsTreeItem(id, index)) {
        ItemOf(id)->items[index].text = std::string(text);
        Changed(id);
    }
}

void Dialog::SetTreeItemImage(int id, int index, int image) {
    if (IsTreeItem(id, index)) {
        ItemOf(id)->items[index].image = image;
        Changed(id);
    }
}

int Dialog::GetTreeItemImage(int id, int index) const {
    return IsTreeItem(id, index) ? ItemOf(id)->items[index].image : -1;
}

void Dialog::SetTreeImages(int id, std::vector<Bitmap> images, ColorRef mask) {
    Item* item = ItemOf(id);
    if (item && item->desc.kind == ControlKind::TreeView) {
        item->images = std::move(images);
        item->imageMask = mask;
        ++item->treeShape;
        Changed(id);
    }
}

bool Dialog::SelectTreeItem(int id, int index) {
    Item* item = ItemOf(id);
    if (!item || item->desc.kind != ControlKind::TreeView || (index >= 0 && !IsTreeItem(id, index))) {
        return false;
    }
    // Selecting the current entry succeeds without notifications.
    if (item->curSel == index) {
        return true;
    }
    if (!AskSelChanging(id)) {
        return false;
    }
    SetCurSel(id, index);
    SendNotify(id, Notify::SelChange);
    return true;
}

bool Dialog::AskSelChanging(int id) {
    // The flag is cleared before the notification, so an old refusal does not count, and again
    // afterwards. A handler refuses by having it set while SelChanging is being sent. The answer
    // is also no when the item has gone by the time the handlers return.
    m_selRejected = false;
    SendNotify(id, Notify::SelChanging);
    const bool rejected = m_selRejected;
    m_selRejected = false;
    return !rejected && HasItem(id);
}

Dialog::Item* Dialog::LabelEditingTree() const {
    for (const Item& item : m_items) {
        if (item.desc.kind == ControlKind::TreeView && item.labelEdit >= 0) {
            return const_cast<Item*>(&item);
        }
    }
    return nullptr;
}

bool Dialog::EditTreeLabel(int id, int index) {
    Item* item = ItemOf(id);
    // IsTreeItem is false when the item does not exist, so the pointer is not used in that case. A
    // tree already editing a label refuses a second edit.
    if (!IsTreeItem(id, index) || item->labelEdit >= 0) {
        return false;
    }
    // The index is stored before the notification so that a BeginLabelEdit handler can ask
    // EditedLabelItem which entry is meant. A refusal sets it back to -1.
    item->labelEdit = index;
    m_labelRejected = false;
    SendNotify(id, Notify::BeginLabelEdit);
    item = ItemOf(id);
    if (!item) {
        return false;
    }
    if (m_labelRejected) {
        m_labelRejected = false;
        item->labelEdit = -1;
        return false;
    }
    // The starting text is read after the handlers have run, so a change they made to the entry's
    // text is included.
    item->labelText = item->items[index].text;
    Changed(id);
    return true;
}

int Dialog::EditedLabelItem(int id) const {
    const Item* item = ItemOf(id);
    return item ? item->labelEdit : -1;
}

void Dialog::SetReadOnly(int id, bool readOnly) {
    Item* item = ItemOf(id);
    if (!item || IsReadOnly(id) == readOnly) {
        return;
    }
    if (readOnly) {
        item->desc.style |= kStyleReadOnly;
    } else {
        item->desc.style &= ~kStyleReadOnly;
    }
    Changed(id);
}

bool Dialog::IsReadOnly(int id) const {
    const Item* item = ItemOf(id);
    return item && (item->desc.style & kStyleReadOnly) != 0;
}

void Dialog::MoveItem(int id, const Rect& pixels) {
    if (Item* item = ItemOf(id)) {
        // This lasts for the current showing: the next Open computes the rectangle again from the
        // description.
        item->pixels = pixels;
        Changed(id);
    }
}

void Dialog::UserBeginLabelEdit(int id, int index) {
    Item* item = ItemOf(id);
    // One label at a time is edited in the whole dialog, not only in this tree, since UserKey
    // sends Return and Escape to the tree LabelEditingTree finds.
    if (!item || !item->enabled || LabelEditingTree() != nullptr) {
        return;
    }
    if (item->curSel != index) {
        UserSelect(id, index);
    }
    // The selection may have been refused or moved on by a handler, and then no edit starts.
    if (GetCurSel(id) == index) {
        EditTreeLabel(id, index);
    }
}

void Dialog::UserTypeLabel(int id, std::string_view text) {
    if (Item* item = ItemOf(id); item && item->labelEdit >= 0) {
        item->labelText = std::string(text);
    }
}

void Dialog::UserEndLabelEdit(int id, bool accept) {
    Item* item = ItemOf(id);
    if (!item || item->labelEdit < 0) {
        return;
    }
    const int index = item->labelEdit;
    // EndLabelEdit handlers find the typed text in m_endedLabel, or nothing when the edit was
    // cancelled. The entry takes the text only if a handler sets m_labelAccepted; with no handler
    // the old text stays.
    m_endedLabel = accept ? std::optional<std::string>(item->labelText) : std::nullopt;
    m_labelAccepted = false;
    SendNotify(id, Notify::EndLabelEdit);
    const bool accepted = m_labelAccepted && m_endedLabel.has_value();
    // The text is copied out before the shared members are reset, and the item and entry are
    // checked again, as the handlers may have deleted either.
    const std::string text = m_endedLabel.value_or(std::string());
    m_endedLabel.reset();
    m_labelAccepted = false;
    item = ItemOf(id);
    if (!item) {
        return;
    }
    item->labelEdit = -1;
    item->labelText.clear();
    if (accepted && IsTreeItem(id, index)) {
        item->items[index].text = text;
    }
    Changed(id);
}

ControlCursor Dialog::ItemCursor(int id) const {
    const Item* item = ItemOf(id);
    return item && item->control ? item->control->GetCursor() : ControlCursor{};
}

std::string Dialog::ItemTipText(int id) const {
    const Item* item = ItemOf(id);
    if (!item || !item->control) {
        return {};
    }
    // The request a tooltip sends to a control: wParam points to the text pointer the control fills.
    static const MessageId needTipText = RegisterMessageName("NeedTipText");
    const char* tip = nullptr;
    // A zero answer or an unset pointer means there is no tip. The text is copied into the
    // returned string, so the control's buffer need only last for this call.
    if (item->control->HandleMessage(Message{needTipText, reinterpret_cast<std::uintptr_t>(&tip), 0}) == 0 ||
        tip == nullptr) {
        return {};
    }
    return tip;
}

void Dialog::SetRange(int id, int lower, int upper) {
    if (Item* item = ItemOf(id)) {
        // A new range does not write the buddy: its text stays what the dialog put there.
        item->lower = lower;
        item->upper = upper;
        // The lower bound may be greater than the upper, for a spin that counts the other way,
        // while std::clamp needs them in order. With bounds 100 and 0, a position of 120 becomes
        // 100.
        item->pos = std::clamp(item->pos, std::min(lower, upper), std::max(lower, upper));
        Changed(id);
    }
}

void Dialog::SetPos(int id, int pos) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    item->pos = std::clamp(pos, std::min(item->lower, item->upper), std::max(item->lower, item->upper));
    Changed(id);
    // The buddy gets the clamped position, not the one asked for. If it is an edit, this sends its
    // Changed notification like any other write.
    if (item->desc.kind == ControlKind::Spin && item->desc.buddy != 0) {
        SetDlgItemInt(item->desc.buddy, item->pos);
    }
}

int Dialog::GetPos(int id) const {
    const Item* item = ItemOf(id);
    if (!item) {
        return 0;
    }
    // A spin reads its buddy, so that a typed value counts; a text that is no number in range keeps the
    // last position.
    if (item->desc.kind == ControlKind::Spin && item->desc.buddy != 0) {
        // With a range of 1 to 10 and position 4, a buddy holding "7" gives 7, while "70" or "abc"
        // gives 4. The stored position is not updated here.
        bool ok = false;
        int value = GetDlgItemInt(item->desc.buddy, &ok);
        if (ok && value >= std::min(item->lower, item->upper) &&
            value <= std::max(item->lower, item->upper)) {
            return value;
        }
    }
    return item->pos;
}

// ---- Dialog: control objects

void Dialog::SubclassDlgItem(int id, DialogControl& control) {
    if (Item* item = ItemOf(id)) {
        AttachControl(*item, control);
    }
}

void Dialog::AttachControl(Item& item, DialogControl& control) {
    // The item and the control only point to each other; the dialog does not own the control, and
    // each side clears the other's pointer when it goes.
    item.control = &control;
    control.m_parent = this;
    control.m_id = item.desc.id;
}

DialogControl* Dialog::GetControl(int id) const {
    const Item* item = ItemOf(id);
    return item ? item->control : nullptr;
}

bool Dialog::CreateControl(const ControlDesc& desc, DialogControl* control) {
    // Ids must be unique for lookups to work, apart from IDC_STATIC, which may be repeated.
    if (desc.id != IDC_STATIC && ItemOf(desc.id)) {
        return false;
    }
    Item item;
    item.desc = desc;
    item.text = desc.text;
    item.enabled = !(desc.style & kStyleDisabled);
    item.visible = !(desc.style & kStyleHidden);
    item.limit = desc.limit;
    // Marks the item for removal by Close, so a dialog opened again starts with the described
    // items and has to create these anew.
    item.runtime = true;
    item.pixels = (desc.style & kStylePixels) ? desc.rect : DialogUnitsToPixels(desc.rect, m_base);
    m_items.push_back(std::move(item));
    m_itemIndexValid = false;
    if (control) {
        // The control is linked to the item stored in the list, not to the local one, which has
        // been moved from.
        AttachControl(m_items.back(), *control);
    }
    if (m_view) {
        m_view->ItemAdded(desc.id);
    }
    return true;
}

bool Dialog::CreateOwnerButton(std::string_view caption, std::uint32_t style, const Rect& pixels, int id,
                               DialogControl& control) {
    ControlDesc desc;
    desc.id = id;
    desc.kind = ControlKind::OwnerButton;
    desc.text = std::string(caption);
    desc.rect = pixels;
    // The rectangle is already in pixels; without this flag it would be scaled as dialog units.
    desc.style = style | kStylePixels;
    return CreateControl(desc, &control);
}

void Dialog::DestroyControl(int id) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    // The focus is taken away while the item still exists, so it and the handlers get the usual
    // KillFocus.
    if (m_focus == id) {
        ChangeFocus(0);
    }
    DialogControl* control = item->control;
    ++m_itemRemovals;
    m_items.remove_if([id](const Item& i) { return i.desc.id == id; });
    m_itemIndexValid = false;
    if (m_view) {
        m_view->ItemChanged(id);
    }
    // This comes last because the control may delete itself in PostNcDestroy, and the cleared
    // parent keeps its destructor from looking for the item.
    if (control) {
        control->m_parent = nullptr;
        control->PostNcDestroy();
    }
}

void Dialog::InvalidateItem(int id) {
    if (m_view) {
        m_view->Invalidate(id);
    }
}

void Dialog::UpdateItem(int id) {
    if (m_view) {
        m_view->UpdateItem(id);
    }
}

// ---- Dialog: focus and the user's actions

void Dialog::ChangeFocus(int id) {
    if (id == m_focus) {
        return;
    }
    Item* target = id ? ItemOf(id) : nullptr;
    // An id of 0 takes the focus from all items. A missing, disabled or hidden target is refused
    // and the focus stays, so callers compare m_focus afterwards.
    if (id && (!target || !target->enabled || !target->visible)) {
        return;
    }
    int old = m_focus;
    m_focus = id;
    if (m_view) {
        m_view->FocusChanged(id);
    }
    // m_announced is the item that was told it has the focus, and only that one is told of the
    // loss. If A's KillFocus handler, on the way to B, moves the focus to C, then B gets neither
    // SetFocus nor KillFocus. Clearing it before the handlers run keeps A from being told twice.
    if (old != 0 && old == m_announced) {
        m_announced = 0;
        Item* before = ItemOf(old);
        if (before && before->pressed) {
            // A button that loses the focus while held down gives up the press: no click follows.
            before->pressed = false;
            m_pressed = 0;
            InvalidateItem(old);
        }
        if (before && before->control) {
            before->control->OnKillFocus(id);
        }
        SendNotify(old, Notify::KillFocus);
        auto check = m_focusChecks.find(old);
        // A focus check returns the message to show, or an empty string when the value passes.
        // m_checking keeps focus changes made during the check, the message box or the return to
        // the old item from starting another check.
        if (check != m_focusChecks.end() && m_validate && !m_checking && m_view) {
            m_checking = true;
            std::string message = check->second();
            if (!message.empty()) {
                ShowMessageBox(message, MessageBoxIcon::kExclamation);
                GotoDlgCtrl(old);
            }
            m_checking = false;
        }
    }
    // A handler or a failed check may have moved the focus since, so the new item is told only if
    // it still has it; the same test is repeated after OnSetFocus.
    if (id != 0 && m_focus == id) {
        m_announced = id;
        if (Item* now = ItemOf(id); now && now->control) {
            now->control->OnSetFocus(old);
        }
        if (m_focus == id) {
            SendNotify(id, Notify::SetFocus);
        }
    }
}

bool Dialog::IsButtonKind(ControlKind kind) const {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton || kind == ControlKind::OwnerButton;
}

int Dialog::FirstTabStop() const {
    for (const Item& item : m_items) {
        if ((item.desc.style & kStyleTabStop) && item.enabled && item.visible && item.desc.id != IDC_STATIC) {
            return item.desc.id;
        }
    }
    return 0;
}

int Dialog::NextTabStop(int from, bool backward) const {
    std::vector<int> stops;
    for (const Item& item : m_items) {
        if ((item.desc.style & kStyleTabStop) && item.enabled && item.visible && item.desc.id != IDC_STATIC) {
            stops.push_back(item.desc.id);
        }
    }
    if (stops.empty()) {
        return 0;
    }
    auto it = std::find(stops.begin(), stops.end(), from);
    // When the focus is on no tab stop, movement starts at the first one in either direction. Tab
    // order is item order.
    if (it == stops.end()) {
        return stops.front();
    }
    std::size_t i = static_cast<std::size_t>(it - stops.begin());
    std::size_t n = stops.size();
    // Adding n before subtracting keeps the unsigned index from going below zero: with 4 stops,
    // going back from 0 gives (0 + 4 - 1) % 4 = 3.
    return stops[backward ? (i + n - 1) % n : (i + 1) % n];
}

void Dialog::UserFocus(int id) {
    GotoDlgCtrl(id);
}

void Dialog::UserEditText(int id, std::string_view text) {
    Item* item = ItemOf(id);
    if (!item || !item->enabled || (item->desc.style & kStyleReadOnly)) {
        return;
    }
    if (item->desc.kind != ControlKind::Edit && item->desc.kind != ControlKind::ComboBox) {
        return;
    }
    // Unlike text the program writes, typed text is held to the limit. If the cut text equals what
    // is there, no Changed is sent.
    std::string_view cut = CutToLimit(text, item->limit);
    if (cut == item->text) {
        return;
    }
    ChangeText(*item, cut, true);
}

void Dialog::UserSetSel(int id, int start, int end) {
    SetSel(id, start, end);
}

void Dialog::DefaultButtonDown(int id, Point) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    ChangeFocus(id);
    // The press begins only if the button really got the focus; a focus check on the item left
    // behind can send it back, and then no click follows.
    if (m_focus != id || !IsButtonKind(item->desc.kind)) {
        return;
    }
    item->pressed = true;
    m_pressed = id;
    InvalidateItem(id);
    UpdateItem(id);
}

void Dialog::DefaultButtonUp(int id, Point p) {
    Item* item = ItemOf(id);
    // A release counts only for the button being held. A press given up through loss of focus has
    // already cleared m_pressed, so its release does nothing.
    if (!item || m_pressed != id) {
        return;
    }
    item->pressed = false;
    m_pressed = 0;
    InvalidateItem(id);
    UpdateItem(id);
    // Letting go outside the button cancels the click. The button is drawn up before ClickButton,
    // so its handlers run with the press already ended.
    Rect client{0, 0, item->pixels.Width(), item->pixels.Height()};
    if (client.Contains(p)) {
        ClickButton(*item);
    }
}

void Dialog::ClickButton(Item& item) {
    int id = item.desc.id;
    if (item.desc.kind == ControlKind::CheckBox) {
        int states = (item.desc.style & kStyleThreeState) ? 3 : 2;
        // A check box goes 0, 1, 0, and with the third state 0, 1, 2, 0.
        item.check = (item.check + 1) % states;
        Changed(id);
    } else if (item.desc.kind == ControlKind::RadioButton) {
        // The buttons of this one's group: from the group start before it to the next group start.
        auto self = std::find_if(m_items.begin(), m_items.end(), [&](const Item& i) { return &i == &item; });
        auto first = self;
        // The walk back stops at a button with the group style, this one included, or just after
        // an item that is no radio button. The first button is exempt from the stop test of the
        // next loop because it may carry the group style itself.
        while (first != m_items.begin() && !(first->desc.style & kStyleGroup)) {
            auto prev = std::prev(first);
            if (prev->desc.kind != ControlKind::RadioButton) {
                break;
            }
            first = prev;
        }
        for (auto it = first; it != m_items.end(); ++it) {
            if (it != first &&
                (it->desc.kind != ControlKind::RadioButton || (it->desc.style & kStyleGroup))) {
                break;
            }
            CheckDlgButton(it->desc.id, it == self ? 1 : 0);
        }
    }
    // The new state is in place before the notification, so a Clicked handler reads the state
    // after the click.
    SendNotify(id, Notify::Clicked);
}

void Dialog::UserLButtonDown(int id, Point p) {
    Item* item = ItemOf(id);
    if (!item || !item->enabled || !item->visible) {
        return;
    }
    // A control object takes over the mouse entirely; it gets the standard press and click by
    // calling DefaultLButtonDown and DefaultLButtonUp.
    if (item->control) {
        item->control->OnLButtonDown(p);
    } else {
        DefaultButtonDown(id, p);
    }
}

void Dialog::UserLButtonUp(int id, Point p) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    // Whether the item is enabled is not asked here, so a control disabled while held still
    // receives the release that ends its press.
    if (item->control) {
        item->control->OnLButtonUp(p);
    } else {
        DefaultButtonUp(id, p);
    }
}

void Dialog::UserClick(int id) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    // The centre lies inside the item, so the release counts as a click.
    Point centre{item->pixels.Width() / 2, item->pixels.Height() / 2};
    UserLButtonDown(id, centre);
    UserLButtonUp(id, centre);
}

void Dialog::UserMouseMove(int id, Point p, bool leftDown) {
    Item* item = ItemOf(id);
    if (item && item->control && item->visible) {
        item->control->OnMouseMove(p, leftDown);
    }
}

void Dialog::UserMouseLeave(int id) {
    Item* item = ItemOf(id);
    if (item && item->control) {
        item->control->OnMouseLeave();
    }
}

void Dialog::UserSelect(int id, int index) {
    Item* item = ItemOf(id);
    if (!item || !item->enabled || index < -1 || index >= static_cast<int>(item->items.size())) {
        return;
    }
    if (item->curSel == index || (index >= 0 && item->items[index].removed)) {
        return;
    }
    if (item->desc.kind == ControlKind::Tab || item->desc.kind == ControlKind::TreeView) {
        // Tabs and trees let the owner refuse the change. The view may already show the new
        // choice, so on refusal it is told to read the item again.
        if (!AskSelChanging(id)) {
            Changed(id);
            return;
        }
    }
    SetCurSel(id, index);
    SendNotify(id, Notify::SelChange);
    if (item->desc.kind == ControlKind::ComboBox) {
        SendNotify(id, Notify::SelEndOk);
    }
}

void Dialog::UserPick(int id, int index) {
    Item* item = ItemOf(id);
    if (!item || !item->enabled || item->desc.kind != ControlKind::ComboBox || index < 0 ||
        index >= static_cast<int>(item->items.size())) {
        return;
    }
    // Choosing from the list gives the notifications of a whole drop-down: DropDown, then
    // SelChange if the choice differs, then SelEndOk and CloseUp. Picking the current entry again
    // leaves out only SelChange.
    ChangeFocus(id);
    SendNotify(id, Notify::DropDown);
    if (item->curSel != index) {
        SetCurSel(id, index);
        SendNotify(id, Notify::SelChange);
    }
    SendNotify(id, Notify::SelEndOk);
    SendNotify(id, Notify::CloseUp);
}

void Dialog::UserDropDown(int id, bool open) {
    const Item* item = ItemOf(id);
    if (!item || !item->enabled || item->desc.kind != ControlKind::ComboBox || item->dropped == open) {
        return;
    }
    ShowDropDown(id, open);
}

void Dialog::ShowDropDown(int id, bool show) {
    Item* item = ItemOf(id);
    if (!item || item->desc.kind != ControlKind::ComboBox || item->dropped == show) {
        return;
    }
    if (show) {
        // The owner hears of the list before it opens, so that entries it adds then are there when it shows.
        SendNotify(id, Notify::DropDown);
        // The DropDown handler may have destroyed the item or opened the list itself, so both are
        // checked before going on.
        item = ItemOf(id);
        if (!item || item->dropped) {
            return;
        }
    }
    item->dropped = show;
    if (Item* still = ItemOf(id); still && m_view) {
        m_view->ItemChanged(id);
    }
    // CloseUp follows the state change, so a handler that asks GetDroppedState gets false.
    if (!show) {
        SendNotify(id, Notify::CloseUp);
    }
}

bool Dialog::GetDroppedState(int id) const {
    const Item* item = FindItem(id);
    return item && item->dropped;
}

void Dialog::SetDroppedHeight(int id, int pixels) {
    if (Item* item = ItemOf(id)) {
        item->dropHeight = std::max(0, pixels);
    }
}

int Dialog::GetDroppedHeight(int id) const {
    const Item* item = FindItem(id);
    return item ? item->dropHeight : 0;
}

void Dialog::SetWindowText(std::string_view title) {
    m_title.assign(title);  // keeps the title's room (a form retitles itself on every record)
    if (m_view) {
        m_view->TitleChanged();
    }
}

void Dialog::SetClientSize(Size pixels) {
    // The size holds until the next Open, which sets it from the description again.
    m_clientSize = pixels;
    if (m_view) {
        m_view->ResizeClient(pixels);
    }
}

void Dialog::CenterWindow() {
    const Rect window = GetWindowRect();
    const Rect area = GetWorkArea();
    if (!m_view || area.IsEmpty()) {
        return;
    }
    // The window's size is halved around the middle of the work area: an area from 0 with a width
    // of 1920 and a window 400 wide give 760. A window larger than the area gets a top-left
    // outside it.
    MoveWindowTo(Point{area.left + (area.Width() - window.Width()) / 2,
                       area.top + (area.Height() - window.Height()) / 2});
}

void Dialog::UserDoubleClick(int id, int index) {
    // The work is passed to a control object as a function, and it is done only if the control
    // calls it. It captures ids rather than item pointers, so it looks the item up when it runs.
    const auto handle = [this, id, index] {
        UserSelect(id, index);
        // The selection's handlers may have removed the item. DoubleClicked is sent even when the
        // entry was already selected.
        if (HasItem(id)) {
            SendNotify(id, Notify::DoubleClicked);
        }
    };
    if (Item* item = ItemOf(id); item && item->control) {
        item->control->OnListInput(ListInput::DoubleClick, handle);
    } else {
        handle();
    }
}

void Dialog::UserToggleItemCheck(int id, int index) {
    Item* item = ItemOf(id);
    if (!item || !item->enabled || item->desc.kind != ControlKind::CheckListBox || index < 0 ||
        index >= static_cast<int>(item->items.size())) {
        return;
    }
    if (item->control) {
        item->control->OnListInput(ListInput::Check, [this, id, index] { ToggleItemCheck(id, index); });
    } else {
        ToggleItemCheck(id, index);
    }
}

void Dialog::ToggleItemCheck(int id, int index) {
    Item* item = ItemOf(id);
    // Checked again here because a control object may call this after the list has changed.
    if (!item || index < 0 || index >= static_cast<int>(item->items.size())) {
        return;
    }
    ChangeFocus(id);
    if (item->curSel != index) {
        SetCurSel(id, index);
        SendNotify(id, Notify::SelChange);
    }
    // Any nonzero state becomes 0, so an entry in a third state is cleared rather than moved on.
    item->items[index].check = item->items[index].check ? 0 : 1;
    Changed(id);
    SendNotify(id, Notify::CheckChange);
}

void Dialog::UserSpin(int id, int delta) {
    Item* item = ItemOf(id);
    if (!item || !item->enabled || item->desc.kind != ControlKind::Spin) {
        return;
    }
    // The change is stored before DeltaPos goes out, so a handler can read it, and a handler
    // refuses the step by having m_spinRejected set.
    m_spinDelta = delta;
    m_spinRejected = false;
    SendNotify(id, Notify::DeltaPos);
    if (m_spinRejected) {
        return;
    }
    // The start is read through GetPos, so a number typed into the buddy counts, and SetPos clamps
    // the sum. From 9 in a range up to 10, a step of 5 gives 10. Scroll is sent even when the
    // position did not move.
    int before = GetPos(id);
    SetPos(id, before + delta);
    SendNotify(id, Notify::Scroll);
}

bool Dialog::UserKey(int virtualKey) {
    // Keys are offered in a fixed order: F1 to the help handler, Return and Escape to a label
    // being edited, then any key to the focused control object, then the dialog's own meaning. The
    // result is true when the key is used up.
    if (virtualKey == VK_F1 && !IsShiftHeld() && !IsCtrlHeld() && !IsAltHeld()) {
        if (const std::function<void(int)> handler = DialogHelpHandler()) {
            handler(m_desc.resourceId);
            return true;
        }
        return false;
    }
    if (Item* tree = LabelEditingTree(); tree && (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE)) {
        UserEndLabelEdit(tree->desc.id, virtualKey == VK_RETURN);
        return true;
    }
    Item* focused = ItemOf(m_focus);
    if (focused && focused->control && focused->control->PreTranslateKey(virtualKey)) {
        return true;
    }
    switch (virtualKey) {
        case VK_RETURN: {
            if (focused && focused->desc.kind == ControlKind::Edit &&
                (focused->desc.style & kStyleWantReturn)) {
                // An edit that wants Return gets it from the view as a line break, so the key is
                // reported as unused.
                return false;
            }
            // Return presses the focused push or owner button, else the first push button with the
            // default style, else IDOK.
            int target = IDOK;
            if (focused && (focused->desc.kind == ControlKind::PushButton ||
                            focused->desc.kind == ControlKind::OwnerButton)) {
                target = focused->desc.id;
            } else {
                for (const Item& item : m_items) {
                    if (item.desc.kind == ControlKind::PushButton && (item.desc.style & kStyleDefault)) {
                        target = item.desc.id;
                        break;
                    }
                }
            }
            // A disabled target uses up the key without a click. A target with no item still gets
            // the notification, so Return can reach OnOK in a dialog without an OK button.
            if (const Item* button = ItemOf(target); button && !button->enabled) {
                return true;
            }
            SendNotify(target, Notify::Clicked);
            return true;
        }
        case VK_SPACE:
            if (focused && IsButtonKind(focused->desc.kind) && focused->enabled) {
                ClickButton(*focused);
                return true;
            }
            return false;
        case VK_ESCAPE:
            // Escape cancels even when the dialog has no item with this id; OnNotify then calls
            // OnCancel.
            SendNotify(IDCANCEL, Notify::Clicked);
            return true;
        case VK_TAB:
            if (int next = NextTabStop(m_focus, IsShiftHeld())) {
                GotoDlgCtrl(next);
            }
            return true;
        default:
            return false;
    }
}

bool Dialog::UserChar(int character) {
    Item* focused = ItemOf(m_focus);
    return focused && focused->control && focused->control->OnChar(character);
}

// ---- Dialog: painting

FontDesc Dialog::DialogFontDesc(int dpi) const {
    FontDesc desc;
    desc.faceName = m_desc.fontFace;
    // Points are 1/72 inch, so 9 points at 96 dpi give 12 and a height of -12.
    desc.height = -MulDiv(m_desc.fontPoints, dpi, 72);
    return desc;
}

namespace {

void PrepareItemDC(DeviceContext& dc, DialogView* view) {
    // The view may have no font to give, and then the context keeps the one it has. The colours
    // are set before each painting or measuring, so what an earlier item left in the context does
    // not carry over.
    if (view) {
        if (Font font = view->ItemFont()) {
            dc.SelectFont(font);
        }
    }
    dc.SetBkColor(GetSysColor(SystemColor::kButtonFace));
    dc.SetTextColor(GetSysColor(SystemColor::kWindowText));
}

}  // namespace

void Dialog::PaintItem(int id, DeviceContext& dc) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    PrepareItemDC(dc, m_view);
    DrawItemInfo info;
    info.ctlId = id;
    // The rectangle starts at 0, 0, so the context must have its origin at the item's top-left.
    info.rcItem = {0, 0, item->pixels.Width(), item->pixels.Height()};
    info.dc = &dc;
    info.itemState = (item->pressed ? ODS_SELECTED : 0) | (m_focus == id ? ODS_FOCUS : 0) |
                     (item->enabled ? 0 : ODS_DISABLED);
    // An owner static paints itself whole and gets no item state; other items go through DrawItem,
    // on the control if there is one and on the dialog otherwise.
    if (item->desc.kind == ControlKind::OwnerStatic && item->control) {
        item->control->OnPaint(dc);
    } else if (item->control) {
        item->control->DrawItem(info);
    } else {
        OnDrawItem(info);
    }
}

void Dialog::PaintListItem(int id, int index, DeviceContext& dc, const Rect& rect, unsigned state) {
    Item* item = ItemOf(id);
    if (!item) {
        return;
    }
    PrepareItemDC(dc, m_view);
    // The caller supplies the entry's state, such as selection; only the disabled bit is added,
    // since it belongs to the whole list.
    DrawItemInfo info{id, index, state | (item->enabled ? 0 : ODS_DISABLED), rect, &dc};
    if (item->control) {
        item->control->DrawItem(info);
    } else {
        OnDrawItem(info);
    }
}

Size Dialog::MeasureListItem(int id, int index) {
    Item* item = ItemOf(id);
    if (!item) {
        return {};
    }
    // Without a view there is no context, and the measuring code gets a null dc. A size it does
    // not set stays 0.
    std::unique_ptr<DeviceContext> dc = m_view ? m_view->CreateMeasureDC() : nullptr;
    if (dc) {
        PrepareItemDC(*dc, m_view);
    }
    MeasureItemInfo info{id, index, 0, 0, dc.get()};
    if (item->control) {
        item->control->MeasureItem(info);
    } else {
        OnMeasureItem(info);
    }
    return {info.itemWidth, info.itemHeight};
}
