/*
 * Decides for each command id whether it is enabled or checked, what prompt it shows and what
 * happens when it is chosen. An own menu item holds a code sequence: choosing it runs the sequence
 * in the active window, while a sequence of one code is also matched against the route tables to
 * find the id whose state it shares. Other ids go to the help commands, then the view host, and
 * last to the frame's own switch. The same class saves bar state and placement, picks the menu
 * bar, translates accelerator keys and closes documents that asked for it. Window, store, view
 * host and bars may each be null, so the methods test them before use.
 */
#include "shell/main_frame.h"

#include <algorithm>
#include <array>

#include "controls/command_ids.h"
#include "document/block_state.h"
#include "document/zolt_doc.h"
#include "platform/api/clipboard.h"
#include "platform/api/dialog.h"
#include "platform/api/key_numbers.h"
#include "platform/api/key_state.h"
#include "platform/api/settings_store.h"
#include "platform/api/single_instance.h"
#include "printing/print_preview.h"
#include "shell/help_viewer.h"
#include "shell/zolt_app.h"
#include "shell/zolt_doc_template.h"
#include "textlib/settings_records.h"

const char* const kMainFrameTitle = "\xD6\xD0\xCE\xC4\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD\xC8\xED\xBC\xFEZOLT98";

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// Ties a one-code menu item to the command id whose enabled and checked state it borrows. The
// tables serve state updates; running an item sends its sequence and does not consult them.
struct Route {
    CommandCode code;
    int commandId;
};

constexpr std::array<Route, 3> kBarUpdateRoutes = {{
    {C('0', 'F'), ID_VIEW_TOOLBAR},
    {C('6', 'F'), ID_VIEW_ZOOM_BAR},
    {C('1', 'F'), ID_VIEW_STATUS_BAR},
}};
constexpr std::array<Route, 1> kMailUpdateRoute = {{{C('3', 'E'), ID_FILE_SEND_MAIL}}};
constexpr std::array<Route, 10> kFrameUpdateRoutes = {{
    {C('4', '5'), ID_STATUS_TYPESET},
    {C('2', '5'), ID_STATUS_INSERT},
    {C('3', '5'), ID_STATUS_RULE_PROTECT},
    {C('B', 'E'), ID_COMBINED_WINDOW},
    {C('A', 'E'), ID_TEXT_WINDOW},
    {C('C', 'E'), ID_PAGE_WINDOW},
    {C('0', 'E'), ID_PAGE_SETUP},
    {C('1', 'E'), ID_PRINT_SETTINGS},
    {C('E', 'G'), ID_AUTO_WIDEN},
    {C('F', 'G'), ID_DECIMALS},
}};
// Consulted while a page window is active. Some codes, such as 27, 07, 17, 2F and 3F, stand in the
// text table too with the same ids, so a change to one of these usually belongs in both tables.
constexpr std::array<Route, 19> kPageUpdateRoutes = {{
    {C('E', 'E'), ID_NORMAL_PAGE},        {C('F', 'E'), ID_PAPER_VIEW},
    {C('7', 'F'), ID_INSERT_TEXT_BOX},    {C('D', 'F'), ID_INSERT_LOZENGE},
    {C('E', 'F'), ID_INSERT_CIRCLE},      {C('B', 'F'), ID_INSERT_RECT},
    {C('C', 'F'), ID_INSERT_ROUND_RECT},  {C('6', 'E'), ID_EDIT_PASTE_SPECIAL},
    {C('8', 'F'), ID_INSERT_PICTURE_BOX}, {C('9', 'F'), ID_INSERT_OLD_PCX},
    {C('F', 'F'), ID_TABLE_TOOL_DRAW},    {C('1', 'G'), ID_TABLE_TOOL_THICK},
    {C('0', 'G'), ID_TABLE_TOOL_THIN},    {C('2', 'G'), ID_TABLE_TOOL_ERASE},
    {C('2', '7'), ID_EDIT_PASTE},         {C('0', '7'), ID_EDIT_COPY},
    {C('1', '7'), ID_EDIT_CUT},           {C('3', 'F'), ID_VIEW_SCROLL_BARS},
    {C('2', 'F'), ID_VIEW_RULERS},
}};
constexpr std::array<Route, 8> kTextUpdateRoutes = {{
    {C('2', '7'), ID_EDIT_PASTE},
    {C('0', '7'), ID_EDIT_COPY},
    {C('1', '7'), ID_EDIT_CUT},
    {C('4', 'F'), ID_VIEW_GRID},
    {C('7', '1'), ID_VIEW_CODES},
    {C('2', 'F'), ID_VIEW_RULERS},
    {C('5', 'F'), ID_VIEW_STATUS_COLUMN},
    {C('3', 'F'), ID_VIEW_SCROLL_BARS},
}};

// Scans from the front, so the first match would win if a code were listed twice. The table length
// is deduced, which lets tables of different sizes share the function.
template <std::size_t N>
std::optional<int> Lookup(const std::array<Route, N>& table, CommandCode code) {
    for (const Route& route : table) {
        if (route.code == code) {
            return route.commandId;
        }
    }
    return std::nullopt;
}

// Both ends of the range are included.
bool IsOwnItemId(int commandId) {
    return commandId >= kFirstMenuItemId && commandId <= kLastMenuItemId;
}

// Gives the code of an item whose sequence decodes to exactly one element. A null sequence, an
// empty one and one of two or more codes all give nothing, and UpdateOwnItem then judges the item
// by its window flags alone.
std::optional<CommandCode> SingleCode(const MenuItem& item) {
    if (item.codes == nullptr) {
        return std::nullopt;
    }
    const std::vector<SequenceElement> elements = item.codes->Decode();
    if (elements.size() != 1) {
        return std::nullopt;
    }
    return elements[0].code;
}

// A null document and a block without lines both count as BLOCK_NONE, so callers need no null test
// and a type left over in an empty block is not taken for a selection.
int BlockKind(const CZOLTDoc* document) {
    if (document == nullptr || document->Block().lineCount <= 0) {
        return BLOCK_NONE;
    }
    return document->Block().type;
}

// Looks at the document that owns the block, which need not be the active one. The range test
// depends on the numeric order of the block constants from BLOCK_LINE to BLOCK_CHAR.
bool OwnerHasBlockKinds1To3() {
    const int kind = BlockKind(theBlockOwner);
    return kind >= BLOCK_LINE && kind <= BLOCK_CHAR;
}

MenuEntry Item(const char* text, int id) {
    return MenuEntry{MenuEntry::Kind::kItem, text, id, {}};
}

// Separators and popups carry the id -1, as they stand for no command.
MenuEntry Separator() {
    return MenuEntry{MenuEntry::Kind::kSeparator, {}, -1, {}};
}

MenuEntry Popup(const char* text, std::vector<MenuEntry> children) {
    return MenuEntry{MenuEntry::Kind::kPopup, text, -1, std::move(children)};
}

constexpr KeyNumber kKeyF1 = 0x3B70;
constexpr KeyNumber kKeyF2 = 0x3C71;
constexpr KeyNumber kKeyEnter = 0x1C0D;
constexpr KeyNumber kModifierMask = kKeyCtrl | kKeyShift | kKeyAlt;

}  // namespace

std::optional<int> TranslateFrameAccelerator(std::uint32_t keyNumber, bool pageWindowHasFocus) {
    // The repeat and extended bits are dropped so that a held key still matches. The Ctrl, Shift
    // and Alt bits stay in, which is what keeps F1 and Shift+F1 apart in the switch.
    const KeyNumber key = keyNumber & ~(kKeyRepeat | kKeyExtended);
    std::optional<int> id;
    switch (key) {
        case kKeyEscape:
            id = ID_ESCAPE;
            break;
        case kKeyF1:
            id = ID_HELP;
            break;
        case kKeyF1 | kKeyShift:
            id = ID_CONTEXT_HELP;
            break;
        case kKeyF2 | kKeyShift:
            id = ID_FILE_OPEN;
            break;
        case kKeyEnter | kKeyAlt:
            id = ID_OLE_EDIT_PROPERTIES;
            break;
        default:
            break;
    }
    static_cast<void>(kModifierMask);
    // The help keys leave before the focus test, so they work whichever window has the focus.
    // Shift+F2 goes on to that test: it gives ID_FILE_OPEN with the page window focused and
    // nothing otherwise.
    if (id == ID_HELP || id == ID_CONTEXT_HELP) {
        return id;
    }
    if (!id || !pageWindowHasFocus) {
        return std::nullopt;
    }
    return id;
}

std::vector<MenuEntry> NoDocumentMenu() {
    MenuEntry recent{
        MenuEntry::Kind::kRecentFiles, "\xD7\xEE\xBD\xFC\xCE\xC4\xBC\xFE", ID_FILE_MRU_FILE1, {}};
    // The text after the tab in the open item names the key that TranslateFrameAccelerator binds
    // to the same id, so the two have to change together.
    return {
        Popup("&F.\xCE\xC4\xBC\xFE",
              {Item("&N.\xD0\xC2\xBD\xA8\xCE\xC4\xBC\xFE", ID_FILE_NEW),
               Item("&O.\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\tS-F2", ID_FILE_OPEN), Separator(),
               Item("&T.\xCE\xC4\xBC\xFE\xC4\xA3\xB0\xE5\xB9\xDC\xC0\xED", ID_FILE_TEMPLATE_MANAGER),
               Separator(), recent, Separator(),
               Item("&X.\xCD\xCB\xB3\xF6ZOLT98\xCF\xB5\xCD\xB3", ID_APP_EXIT)}),
        Popup("&V.\xC9\xE8\xD6\xC3", {Item("&T.\xB9\xA4\xBE\xDF\xCC\xF5", ID_VIEW_TOOLBAR),
                                      Item("&L.\xD7\xB4\xCC\xAC\xD0\xD0", ID_VIEW_STATUS_BAR)}),
        Popup("&H.\xB0\xEF\xD6\xFA",
              {Item("&A.\xB9\xD8\xD3\xDAZOLT98...", ID_APP_ABOUT), Separator(),
               Item("&H.\xB0\xEF\xD6\xFA\xC4\xBF\xC2\xBC", ID_HELP_INDEX),
               Item("&F.\xCB\xD1\xD1\xB0\xB0\xEF\xD6\xFA", ID_HELP_FINDER), Separator(),
               Item("&U.\xBE\xB4\xB8\xE6\xD3\xC3\xBB\xA7", ID_HELP_USER_NOTICE)}),
    };
}

std::vector<ToolbarButton> MainToolbarButtons() {
    return {
        {ID_FILE_NEW, "\xD0\xC2\xBD\xA8\xCE\xC4\xBC\xFE"},
        {ID_FILE_OPEN, "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE"},
        {ID_FILE_SAVE, "\xB1\xA3\xB4\xE6\xCE\xC4\xBC\xFE"},
        {0, {}},
        {ID_EDIT_CUT, "\xBC\xF4\xC7\xD0"},
        {ID_EDIT_COPY, "\xB8\xB4\xD6\xC6"},
        {ID_EDIT_PASTE, "\xD5\xB3\xCC\xF9"},
        {0, {}},
        {ID_FILE_PRINT, "\xB4\xF2\xD3\xA1"},
        {ID_FILE_PRINT_PREVIEW, "\xB4\xF2\xD3\xA1\xD4\xA4\xC0\xC0"},
        {ID_INSERT_PRINT_DECORATION, "\xD1\xA1\xD4\xF1\xB4\xF2\xD3\xA1\xBF\xD8\xD6\xC6"},
        {0, {}},
        {ID_NEXT_WINDOW, "\xCF\xC2\xD2\xBB\xCE\xC4\xB5\xB5\xB4\xB0\xBF\xDA"},
        {ID_SWITCH_WINDOW, "\xCE\xC4\xB1\xBE/\xD2\xB3\xC3\xE6"},
        {ID_SWAP_ARRANGEMENT, "\xD7\xE9\xBA\xCF\xB4\xB0\xBF\xDA\xC5\xC5\xC1\xD0\xB7\xBD\xCA\xBD"},
        {ID_VIEW_CODES, "\xCF\xD4\xCA\xBE\xBF\xD8\xD6\xC6\xC2\xEB"},
        {0, {}},
        {ID_INSERT_SYMBOL, "\xB2\xE5\xC8\xEB\xB7\xFB\xBA\xC5"},
        {ID_CHANGE_BLOCK_KIND, "\xB8\xC4\xB1\xE4\xBF\xE9\xC0\xE0\xD0\xCD"},
        {ID_INSERT_TABLE, "\xD7\xD4\xB6\xAF\xC9\xFA\xB3\xC9\xB1\xED\xB8\xF1"},
        {ID_TABLE_TOOL_DRAW, "\xCA\xF3\xB1\xEA\xCD\xCF\xB6\xAF\xB7\xA8\xB1\xED\xB8\xF1"},
        {ID_TABLE_TOOL_THIN, "\xBB\xAD\xCF\xB8\xCF\xDF"},
        {ID_TABLE_TOOL_ERASE, "\xC4\xA8\xCF\xDF"},
        {ID_AUTO_CALCULATE, "\xBC\xC6\xCB\xE3\xCB\xF9\xD3\xD0\xD7\xD4\xB6\xAF\xB9\xAB\xCA\xBD"},
        {ID_FIND_REPLACE, "\xCB\xD1\xCB\xF7\xCC\xE6\xBB\xBB"},
    };
}

// The first three tables hold for any view, even ViewKind::kNone; the last step depends on the
// active one. Code 27 gives ID_EDIT_PASTE in both views, while 7F gives ID_INSERT_TEXT_BOX in a
// page window and nothing in a text window.
std::optional<int> FindRoutedCommand(CommandCode code, ViewKind view) {
    if (auto id = Lookup(kBarUpdateRoutes, code))
        return id;
    if (auto id = Lookup(kMailUpdateRoute, code))
        return id;
    if (auto id = Lookup(kFrameUpdateRoutes, code))
        return id;
    if (view == ViewKind::kPage)
        return Lookup(kPageUpdateRoutes, code);
    if (view == ViewKind::kText)
        return Lookup(kTextUpdateRoutes, code);
    return std::nullopt;
}

CMainFrame::CMainFrame(CZOLTApp& app, CZOLTDocTemplate& docTemplate) : m_app(app), m_template(docTemplate) {}

CMainFrame::~CMainFrame() {
    // The dialog help handler captures this frame and the window holds a pointer to it, so both
    // are cleared before the frame goes. The bars are destroyed after this body and still reach
    // the window in their own destructor, so the window has to outlive the frame.
    SetDialogHelpHandler(nullptr);
    if (m_window != nullptr) {
        m_window->SetHandler(nullptr);
    }
}

void CMainFrame::Create(MainWindow& window, SettingsStore* store) {
    m_window = &window;
    m_store = store;
    window.SetHandler(this);
    window.SetTitle(kMainFrameTitle);
    window.SetToolbar(MainToolbarButtons());
    // The flag has to agree with the menu set on the next line, since UpdateMenuBar replaces the
    // menu only when the flag and the document list differ.
    m_bDocumentMenu = false;
    window.SetMenuBar(NoDocumentMenu());
    // F1 in a dialog opens the dialog's page.
    SetDialogHelpHandler([this](int resourceId) { Help().ShowDialogHelp(resourceId); });
}

// Needs Create to have attached the window first. The bars are built in a local pointer and moved
// into the member after they succeed, so a failure destroys the half-made set and leaves m_bars as
// it was.
bool CMainFrame::CreateBars(bool splash) {
    if (m_window == nullptr) {
        return false;
    }
    auto bars = std::make_unique<MainFrameBars>();
    // The callback captures the frame, which owns the bars and therefore outlives them. Clicks on
    // the bars take the same path as menu commands.
    bars->m_onCommand = [this](int id) { OnCommand(id); };
    if (!bars->Create(*m_window, splash)) {
        return false;
    }
    m_bars = std::move(bars);
    // The bars' saved places and visibility, once every bar is there: the zoom bar's too.
    if (m_store != nullptr && !IsShiftHeld()) {
        if (auto state = m_store->GetBinary(SETTINGS_SECTION, kBarStateValue)) {
            m_window->RestoreBarState(*state);
        }
    }
    return true;
}

// Captions are refreshed even when there are no bars. Without a view host the bars are still
// updated, with an empty route.
void CMainFrame::OnIdle() {
    if (m_viewHost != nullptr) {
        m_viewHost->UpdateFrameTitles();
    }
    if (!m_bars) {
        return;
    }
    const std::vector<CommandTarget*> route =
        m_viewHost != nullptr ? m_viewHost->CommandRoute() : std::vector<CommandTarget*>();
    m_bars->OnIdle(route);
}

void CMainFrame::UpdateMenuBar() {
    if (m_window == nullptr) {
        return;
    }
    const bool documents = !m_template.Documents().empty();
    // The menu bar is replaced when the first document opens or the last one closes. Opening a
    // second document leaves the flag true and the menu untouched.
    if (documents != m_bDocumentMenu) {
        m_bDocumentMenu = documents;
        m_window->SetMenuBar(documents ? m_template.MenuBar() : NoDocumentMenu());
    }
}

int CMainFrame::FindMenuItem(int commandId) {
    const CMenuItemArray& items = theMenuItems();
    // The search stops at kMenuItemLimit even if the array is longer. An upper bound of -1 gives
    // no pass through the loop, and the result is -1.
    const int last = std::min(items.GetUpperBound(), kMenuItemLimit - 1);
    for (int i = 0; i <= last; ++i) {
        if (items.GetAt(i)->commandId == commandId) {
            return i;
        }
    }
    return -1;
}

// Works out the state in stages: the window flags of the item, then the route tables, then rules
// for single codes that have no route. The pair returned is enabled first, checked second; checks
// come from the mapped handlers, while the rules at the end leave the item unchecked.
CommandState CMainFrame::UpdateOwnItem(int commandId) {
    const ViewKind view = m_viewHost != nullptr ? m_viewHost->ActiveViewKind() : ViewKind::kNone;
    CZOLTDoc* document = m_viewHost != nullptr ? m_viewHost->ActiveDocument() : nullptr;
    const int index = FindMenuItem(commandId);
    if (view == ViewKind::kNone || document == nullptr || index < 0) {
        return {false, false};
    }
    const MenuItem& item = *theMenuItems().GetAt(index);
    const bool allowed = (view == ViewKind::kPage && (item.flags & CMD_PAGE_WINDOW) != 0) ||
                         (view == ViewKind::kText && (item.flags & CMD_TEXT_WINDOW) != 0);
    const std::optional<CommandCode> code = SingleCode(item);
    // An item with several codes, or none, has no single command to ask about, so being allowed in
    // the active window is all that decides it.
    if (!allowed || !code) {
        return {allowed, false};
    }
    if (const std::optional<int> mapped = FindRoutedCommand(*code, view)) {
        // The frame answers for its bars and for mail itself, so these ids go back to
        // OnUpdateCommand and are not offered to the view host.
        if (*mapped == ID_VIEW_TOOLBAR || *mapped == ID_VIEW_STATUS_BAR || *mapped == ID_VIEW_ZOOM_BAR ||
            *mapped == ID_FILE_SEND_MAIL) {
            return OnUpdateCommand(*mapped);
        }
        if (std::optional<CommandState> state = m_viewHost->UpdateMappedCommand(*mapped)) {
            return *state;
        }
        return {allowed, false};
    }
    // From here on state holds the kind of block the rules below test. In a text window it is the
    // document's block as it stands.
    int state = BlockKind(document);
    if (view == ViewKind::kPage) {
        // In a page window only a temporary block counts, so an ordinary document block is first
        // reduced to BLOCK_NONE. A drag rectangle may then stand in as BLOCK_RECT. For example, a
        // BLOCK_CHAR block with a rectangle drawn ends as BLOCK_RECT and enables 7A; without the
        // rectangle it ends as BLOCK_NONE and disables 23.
        if (state != BLOCK_TEMP) {
            state = BLOCK_NONE;
        }
        if (state == BLOCK_NONE && m_viewHost->HasDragRectangle()) {
            state = BLOCK_RECT;
        } else if (state == BLOCK_TEMP && m_viewHost->IsLineSelect()) {
            state = BLOCK_LINE;
        }
    }
    // Compares the code with two-character texts and reads the first two characters of each, so
    // every text passed in must have at least two.
    const auto is = [&](std::initializer_list<const char*> codes) {
        for (const char* text : codes) {
            if (*code == C(text[0], text[1])) {
                return true;
            }
        }
        return false;
    };
    // The item is known to be allowed at this point, so the rules may overwrite the value without
    // combining it with the window flags. A code named in none of them stays enabled.
    bool enabled = allowed;
    if (is({"23", "96", "19", "29", "39", "49", "79"})) {
        enabled = state != BLOCK_NONE;
    } else if (is({"05", "86", "0A"})) {
        enabled = document->TypesetMode() != 0;
    } else if (is({"37", "47", "57", "87", "97", "09", "59", "69"})) {
        // These codes depend on the block owner and not on state, so a block in another document
        // can enable them.
        enabled = OwnerHasBlockKinds1To3();
    } else if (is({"66", "1A"})) {
        enabled = document->CanUndo() != 0;
    } else if (is({"7A", "BA"})) {
        enabled = state == BLOCK_RECT;
    } else if (is({"77", "2A", "3A", "5A"})) {
        enabled = state >= BLOCK_LINE && state <= BLOCK_CHAR;
    } else if (is({"76"})) {
        enabled = document->CanRedo();
    } else if (is({"67"})) {
        // A rectangular block will do, or a character block of exactly one line; one of two lines
        // disables the item. BlockKind gives BLOCK_NONE for a null owner, so the owner is
        // dereferenced only after it is known to exist.
        const int kind = BlockKind(theBlockOwner);
        enabled = kind == BLOCK_RECT || (kind == BLOCK_CHAR && theBlockOwner->Block().lineCount == 1);
    } else if (is({"4B"})) {
        enabled = !document->KilledLine().empty();
    } else if (is({"5B"})) {
        enabled = document->DeletedCharsBuffer()[1] != '\0';
    } else if (is({"89"})) {
        // There may be no clipboard object, in which case the item is disabled.
        Clipboard* clipboard = CurrentClipboard();
        enabled = clipboard != nullptr && clipboard->HasText();
    }
    return {enabled, false};
}

// Asks in a fixed order: own items, recent files, ids the frame answers at once, the view host,
// and last the ids that need an open document. An id that nobody claims comes out disabled.
CommandState CMainFrame::OnUpdateCommand(int commandId) {
    if (IsOwnItemId(commandId)) {
        return UpdateOwnItem(commandId);
    }
    // Every entry of the recent-file list opens its file, not only the first.
    if (commandId >= kFirstRecentFileCommand && commandId < kFirstRecentFileCommand + kMaxRecentFiles) {
        return {true, false};
    }
    switch (commandId) {
        case ID_VIEW_TOOLBAR:
            return {true, m_window != nullptr && m_window->IsToolbarVisible()};
        case ID_VIEW_STATUS_BAR:
            return {true, m_window != nullptr && m_window->IsStatusBarVisible()};
        case ID_VIEW_ZOOM_BAR:
            return {m_bars != nullptr, m_bars != nullptr && m_bars->IsZoomBarVisible()};
        case ID_FILE_NEW:
        case ID_FILE_OPEN:
        case ID_APP_EXIT:
        case ID_APP_ABOUT:
        case ID_HELP_USER_NOTICE:
        case ID_HELP_INDEX:
        case ID_HELP_FINDER:
        case ID_HELP_USING:
        case ID_HELP:
        case ID_CONTEXT_HELP:
            return {true, false};
        // These are disabled before the view host is asked, so no handler there can enable them.
        // The own item with code 3E is routed to ID_FILE_SEND_MAIL and is therefore disabled as
        // well.
        case ID_OLE_VERB_FIRST:
        case ID_FILE_SEND_MAIL:
            return {false, false};
        default:
            break;
    }
    if (m_viewHost != nullptr) {
        if (std::optional<CommandState> state = m_viewHost->UpdateMappedCommand(commandId)) {
            return *state;
        }
    }
    // Reached when the view host gave no answer. The ids below then depend only on whether there
    // is an active document.
    CZOLTDoc* document = m_viewHost != nullptr ? m_viewHost->ActiveDocument() : nullptr;
    switch (commandId) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_FILE_CLOSE:
        case ID_FILE_SAVE_ALL:
        case ID_NEXT_WINDOW:
        case ID_WINDOW_CASCADE:
        case ID_WINDOW_TILE_HORZ:
        case ID_WINDOW_ARRANGE:
            return {document != nullptr, false};
        default:
            return {false, false};
    }
}

// An id outside the own range, an unknown item and an item without help text all give an empty
// string.
std::string CMainFrame::GetMessageString(int commandId) {
    if (!IsOwnItemId(commandId)) {
        return {};
    }
    const int index = FindMenuItem(commandId);
    if (index < 0) {
        return {};
    }
    const MenuItem& item = *theMenuItems().GetAt(index);
    if (!item.help || item.help->empty()) {
        return {};
    }
    // A help text that already starts with a caret keeps its own prefix; any other gets ^4 put in
    // front. So "Print" becomes "^4Print", and "^2Print" is returned unchanged.
    if ((*item.help)[0] == '^') {
        return *item.help;
    }
    return "^4" + *item.help;
}

// Passes the whole sequence to the active window, so items of several codes run here although the
// route tables cannot describe them. Nothing happens without a sequence or an active view.
void CMainFrame::RunOwnItem(int commandId) {
    const int index = FindMenuItem(commandId);
    if (index < 0 || m_viewHost == nullptr) {
        return;
    }
    const MenuItem& item = *theMenuItems().GetAt(index);
    if (item.codes == nullptr || m_viewHost->ActiveViewKind() == ViewKind::kNone) {
        return;
    }
    m_viewHost->RunKeySequence(*item.codes);
}

void CMainFrame::OnCommand(int commandId) {
    // In context help the command is explained and not run. The mode is switched off first, so one
    // command uses it up. ID_CONTEXT_HELP is let through so that RunHelpCommand can deal with it.
    if (m_bContextHelp && commandId != ID_CONTEXT_HELP) {
        SetContextHelp(false);
        ShowCommandHelp(commandId);
        return;
    }
    if (RunHelpCommand(commandId)) {
        return;
    }
    if (IsOwnItemId(commandId)) {
        RunOwnItem(commandId);
        return;
    }
    // The view host comes before the switch below, so an active view or its frame can take over an
    // id the frame would otherwise handle.
    if (m_viewHost != nullptr && m_viewHost->RouteCommand(commandId)) {
        return;
    }
    CZOLTDoc* document = m_viewHost != nullptr ? m_viewHost->ActiveDocument() : nullptr;
    if (commandId >= kFirstRecentFileCommand && commandId < kFirstRecentFileCommand + kMaxRecentFiles) {
        // The id becomes a position in the list: kFirstRecentFileCommand + 2 opens entry 2, the
        // third file.
        m_app.OpenRecentFile(commandId - kFirstRecentFileCommand);
        return;
    }
    switch (commandId) {
        case ID_FILE_NEW:
            m_app.FileNew();
            break;
        case ID_FILE_OPEN:
            m_app.FileOpen();
            break;
        case ID_APP_EXIT:
            m_app.OnAppExit();
            break;
        case ID_APP_ABOUT:
            m_app.OnAppAbout();
            break;
        case ID_HELP_USER_NOTICE:
            m_app.OnUserNotice();
            break;
        case ID_VIEW_TOOLBAR:
            if (m_window != nullptr) {
                m_window->SetToolbarVisible(!m_window->IsToolbarVisible());
            }
            break;
        case ID_VIEW_STATUS_BAR:
            if (m_window != nullptr) {
                m_window->SetStatusBarVisible(!m_window->IsStatusBarVisible());
            }
            break;
        case ID_VIEW_ZOOM_BAR:
            if (m_bars) {
                m_bars->SetZoomBarVisible(!m_bars->IsZoomBarVisible());
            }
            break;
        case ID_NEXT_WINDOW:
            if (m_window != nullptr) {
                m_window->ActivateNextChild();
            }
            break;
        case ID_WINDOW_CASCADE:
            if (m_window != nullptr) {
                m_window->CascadeChildren();
            }
            break;
        case ID_WINDOW_TILE_HORZ:
            if (m_window != nullptr) {
                m_window->TileChildren();
            }
            break;
        case ID_WINDOW_ARRANGE:
            if (m_window != nullptr) {
                m_window->ArrangeIcons();
            }
            break;
        case ID_FILE_SAVE_ALL:
            // Walks a copy of the list, so the loop stays valid if the list of documents changes
            // during a save.
            for (CZOLTDoc* open : std::vector<CZOLTDoc*>(m_template.Documents())) {
                open->DoSave(open->GetPathName().empty() ? nullptr : &open->GetPathName(), true);
            }
            break;
        case ID_FILE_SAVE:
            if (document != nullptr) {
                // A document without a path is saved with a null path, the same call that Save As
                // makes; otherwise its current path is passed.
                document->DoSave(document->GetPathName().empty() ? nullptr : &document->GetPathName(), true);
            }
            break;
        case ID_FILE_SAVE_AS:
            if (document != nullptr) {
                document->DoSave(nullptr, true);
            }
            break;
        case ID_FILE_CLOSE:
            if (document != nullptr) {
                document->OnFileClose();
            }
            break;
        case ID_FILE_TEMPLATE_MANAGER:
            m_app.OnTemplateManager(document);
            break;
        default:
            break;
    }
}

void CMainFrame::OnInitMenuPopup(int index) {
    // A negative index is remembered as 0, so RememberedPopup never returns less than 0.
    m_nRememberedPopup = std::max(index, 0);
}

void CMainFrame::OnEnterMenuLoop() {
    if (m_viewHost != nullptr) {
        // The mouse tool is cancelled for a page window only, whereas the rule style is reset for
        // the active document in either kind of window.
        if (m_viewHost->ActiveViewKind() == ViewKind::kPage) {
            m_viewHost->CancelMouseTool();
        }
        if (CZOLTDoc* document = m_viewHost->ActiveDocument()) {
            document->SetRuleStyle(0);
        }
    }
    m_bMenuLoop = 1;
    if (m_bars) {
        m_bars->OnEnterMenuLoop();
    }
    m_app.SetStatusText(kReadyText);
}

void CMainFrame::OnExitMenuLoop() {
    m_bMenuLoop = 0;
    if (m_bars) {
        m_bars->OnExitMenuLoop();
    }
    // The prompt of the item last under the pointer goes with the menu.
    m_app.SetStatusText(kReadyText);
}

// Without bars the text is not set, and false tells the caller that the prompt was not shown.
bool CMainFrame::ShowPrompt(std::string_view prompt) {
    if (!m_bars) {
        return false;
    }
    m_app.SetStatusText(prompt);
    return true;
}

// Puts the placement text into the view settings object and does not write to the store itself.
void CMainFrame::SavePlacement() {
    if (m_window == nullptr) {
        return;
    }
    const WindowPlacement placement = m_window->GetPlacement();
    const std::string text = FormatPlacement(placement);
    ViewSettings& view = theViewSettings();
    // The buffer is cleared and at most its size minus one characters are copied, so the text
    // always ends in a zero and no old tail remains. If the buffer held 8 characters, a text of 10
    // would keep its first 7.
    view.m_szPlacement.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), view.m_szPlacement.size() - 1),
                view.m_szPlacement.begin());
}

// Returning false keeps the window open. Every document is asked before any is closed, so
// cancelling at the third of four leaves all four open.
bool CMainFrame::OnClose(bool shiftHeld) {
    // Closing the window while the print preview shows closes the preview.
    if (ClosePreviewCallback()) {
        return false;
    }
    // Shift skips saving here just as it skips restoring in CreateBars. The layout is stored
    // before the documents are asked, so it is kept even when the user then cancels the close.
    if (!shiftHeld) {
        if (m_window != nullptr && m_store != nullptr) {
            m_store->SetBinary(SETTINGS_SECTION, kBarStateValue, m_window->SaveBarState());
        }
        SavePlacement();
    }
    // The list is copied because SaveModified runs inside the loop and the list could change under
    // it.
    for (CZOLTDoc* document : std::vector<CZOLTDoc*>(m_template.Documents())) {
        if (!document->SaveModified()) {
            return false;
        }
    }
    m_template.CloseAllDocuments();
    m_app.OnMainWindowClosed();
    return true;
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        m_app.OpenDocumentFile(path);
    }
}

// True means the key is used up; false leaves it to the windows.
bool CMainFrame::PreTranslateKey(std::uint32_t keyNumber) {
    // The print preview takes its keys itself.
    if (ActivePreview() != nullptr) {
        return false;
    }
    const KeyNumber key = keyNumber & ~(kKeyRepeat | kKeyExtended);
    // With no document open, Esc opens the menu. Once there is one, Esc falls through to the
    // accelerators, which take it only while the page window has the focus.
    if (key == kKeyEscape && m_template.Documents().empty()) {
        m_app.OpenMenuByClick();
        return true;
    }
    int hasFocus = 0;
    // The request must be answered and must also report the focus. If no page window answers,
    // hasFocus stays 0 and only the help keys can still match.
    const bool pageFocus =
        m_app.SendViewRequest(VIEWREQ_HAS_FOCUS, &hasFocus, 0) == VIEWREQ_DONE && hasFocus != 0;
    if (const std::optional<int> id = TranslateFrameAccelerator(keyNumber, pageFocus)) {
        OnCommand(*id);
        return true;
    }
    return false;
}

std::intptr_t CMainFrame::HandleMessage(const Message& message) {
    if (message.id == kMsgTimer && TimerIdOf(message) == TIMER_CLOSE_PENDING) {
        CloseFlaggedDocuments();
    }
    return 0;
}

// Scans the list afresh after each document, because closing one changes the list being walked.
// With A and C flagged among A, B and C, the first pass takes A, the second takes C and the third
// finds nothing and ends the loop.
void CMainFrame::CloseFlaggedDocuments() {
    std::vector<CZOLTDoc*> asked;
    for (;;) {
        CZOLTDoc* target = nullptr;
        for (CZOLTDoc* document : m_template.Documents()) {
            if (document->CloseRequested() != 0 &&
                std::find(asked.begin(), asked.end(), document) == asked.end()) {
                target = document;
                break;
            }
        }
        if (target == nullptr) {
            break;
        }
        // Each pass adds a document not yet asked, so the loop ends even if a flag stays set. The
        // pointers kept here may belong to closed documents, so they are only compared and must
        // not be dereferenced.
        asked.push_back(target);
        if (target->SaveModified()) {
            target->OnCloseDocument();
        } else {
            target->SetCloseRequested(0);
        }
    }
    // Done once after the walk, so closing the last document brings back the no-document menu.
    UpdateMenuBar();
}

std::uint32_t CMainFrame::OnOpenDocMessage(const std::string& path) {
    if (path.empty()) {
        return 0;
    }
    m_app.OpenDocumentFile(path);
    // The reply confirms that the path was received; it says nothing about whether the file
    // opened.
    return kHandOverReply;
}
