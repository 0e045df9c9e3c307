// The page window's command ids and their update handlers (edit commands as codes, go to line, the line and
// column panes of the status bar, the table tools, the display modes and component tools), its activation,
// the old-version PCX picture, and what it stores into the document before saving.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "controls/application_services.h"
#include "controls/command_ids.h"
#include "controls/input_dlg.h"
#include "controls/my_file_dialog.h"
#include "document/clipboard_exchange.h"
#include "document/picture_box.h"
#include "document/zolt_doc.h"
#include "platform/api/dialog_desc.h"
#include "platform/api/input_relay.h"
#include "platform/api/key_numbers.h"
#include "platform/api/message_box.h"
#include "textlib/units.h"
#include "views/goto_line.h"
#include "views/main_view.h"
#include "views/page_item_commands.h"
#include "views/zolt_view.h"

namespace {

// Being constexpr, it can also fill the constant table of shape codes in OnCommand.
constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// "%d行", "%d列"
constexpr const char* kLinePaneFormat = "%d\xD0\xD0";
constexpr const char* kColumnPaneFormat = "%d\xC1\xD0";
// "以前版本ZOLT输出的PCX图片文件(*.pcx)|*.pcx||"
constexpr const char* kPcxFilter =
    "\xD2\xD4\xC7\xB0\xB0\xE6\xB1\xBEZOLT\xCA\xE4\xB3\xF6\xB5\xC4PCX\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE(*.pcx)|*.pcx||";
// "请选择以前版本ZOLT输出的PCX图片文件:"
constexpr const char* kPcxTitle =
    "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xD4\xC7\xB0\xB0\xE6\xB1\xBEZOLT\xCA\xE4\xB3\xF6\xB5\xC4PCX\xCD\xBC\xC6\xAC"
    "\xCE\xC4\xBC\xFE:";
// "指定PCX文件已损坏或不是以前版本ZOLT的输出结果."
constexpr const char* kBadPcx =
    "\xD6\xB8\xB6\xA8PCX\xCE\xC4\xBC\xFE\xD2\xD1\xCB\xF0\xBB\xB5\xBB\xF2\xB2\xBB\xCA\xC7\xD2\xD4\xC7\xB0\xB0"
    "\xE6\xB1\xBEZOLT\xB5\xC4\xCA\xE4\xB3\xF6\xBD\xE1\xB9\xFB.";

// The format must hold exactly one conversion for an int. Longer results would be cut to 63
// characters, which the pane formats do not come near.
std::string Formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Moves the caret to the chosen line and keeps its x as nearly as the line's positions allow.
void CMainView::OnGotoLine() {
    const std::optional<int> answer = AskGotoLine(m_doc.Lines().GetSize());
    // The focus comes back before the answer is looked at, so a cancelled dialog returns it too;
    // UpdateCaret also needs it to create the system caret.
    SetFocus();
    if (!answer) {
        return;
    }
    int line = *answer;
    PaginateTo(line);
    // A line of zero height cannot hold the caret, so the search goes down to the next one with a
    // height, paginating as it goes, and ends at the document's last line.
    while (line < m_doc.Lines().GetUpperBound() && line < m_doc.Layout().Size() &&
           m_doc.Layout().Height(line) == 0) {
        ++line;
        PaginateTo(line);
    }
    int page = 0;
    int column = 0;
    int character = 0;
    Rect rect;
    if (LocateCaretX(line, m_rcCaret.left, page, column, character, rect) != 0) {
        TakeCaret(rect, page, line, character, column);
        UpdateCaret();
    }
}

// Choosing the tool already in use switches it off, as 0 stands for no tool. While a new component
// is being placed nothing changes.
void CMainView::OnTableTool(int tool) {
    if (m_doc.NewComponent()) {
        return;
    }
    m_doc.SetTableTool(m_doc.TableTool() == tool ? 0 : tool);
    // The rule tools show their pen at once, not only at the next mouse move; the new-table tool keeps the
    // cursor until the mouse moves.
    if (tool != 1 && IsCreated()) {
        const Point screen = CursorScreenPos();
        const Point origin = ClientToScreen({0, 0});
        // OnSetCursor expects client coordinates, hence the subtraction of the client origin's
        // screen position.
        SetCursor(OnSetCursor({screen.x - origin.x, screen.y - origin.y}));
    }
}

// Puts the picture at the caret as one undo step and selects it. Nothing is added to the document
// until the file has loaded, so a cancelled dialog or a bad file leaves it unchanged.
void CMainView::OnInsertOldPcx() {
    if (m_doc.NewComponent() || m_doc.TableTool() != 0) {
        return;
    }
    CMyFileDialog dialog(true, "pcx", nullptr,
                         kFileDialogHideReadOnly | kFileDialogFileMustExist | kFileDialogPathMustExist,
                         kPcxFilter);
    dialog.m_ofn.title = kPcxTitle;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    auto box = std::make_unique<CPCXPictureBox>();
    if (box->m_image.LoadFile(dialog.GetPathName()) == 0) {
        ShowMessageBox(kBadPcx, MessageBoxIcon::kStop);
        return;
    }
    const Point at = GetCaretItemPosition();
    const Size pixels = box->m_image.GetPixelSize();
    // The natural size on the screen device: its pixels at 96 per inch.
    const Size size{MulDiv(pixels.cx, 254, 96), MulDiv(pixels.cy, 254, 96)};
    box->m_nPage = GetCaretItemPage();
    box->m_rect = {at.x, at.y, at.x + size.cx, at.y + size.cy};
    // The box is moved away here; from now on only the returned reference may be used.
    CBaseCom& added = m_doc.AddObject(std::move(box));
    m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
    m_doc.RecordObjectInserted(added);
    m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
    SelectComponent(&added);
    InvalidateComponent(added);
}

int CMainView::GetCaretItemPage() const {
    // With folded pages an object's page number counts slots of two pages, so caret page 5 gives
    // 2.
    return FoldsPages() ? m_nCaretPage / 2 : m_nCaretPage;
}

// The caret's rectangle is in 1/600 inch from the body's corner. It has to be in tenths of a
// millimetre before the body's corner and the margins can be added.
Point CMainView::GetCaretItemPosition() const {
    Rect caret = m_rcCaret;
    RectInch600ToTenthMM(caret);
    Rect body;
    m_doc.GetBodyRect(body, m_nCaretPage);
    Point p{caret.left + body.left, caret.top + body.top};
    m_doc.OffsetPointByMargins(p);
    return p;
}

// Input state is reset on both activation and deactivation, so a code begun before the switch is
// not continued after it. If this view is both the activated and the deactivated one, nothing
// happens.
void CMainView::OnActivateView(bool activate, CommandCodeView* activated, CommandCodeView* deactivated) {
    if (activated == this && deactivated == this) {
        return;
    }
    m_nLastCode = static_cast<CommandCode>(-1);
    m_chLeadByte = 0;
    m_doc.SetRuleStyle(0);
    if (m_bInitialUpdateDone != 0 && activate) {
        // Layout work left over runs before the caret step, and the caret is placed last, because
        // its rectangle is measured on the laid out lines.
        if ((m_nRefreshFlags & REFRESH_LAYOUT) != 0) {
            LayoutStep(1);
        }
        if ((m_nRefreshFlags & REFRESH_CARET) != 0) {
            CaretStep(1);
        }
        PlaceCaret(m_nCaretLine, m_nCaretColumn);
    }
    if (!activate) {
        ClearBlock();
        // Forced, so that the text view takes over the caret position even outside a combined
        // frame.
        SyncTextViewCaret(1);
    }
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_NONE;
        m_doc.SetBlock(changedBlock);
    }
    EraseDragRect();
}

void CMainView::StoreViewSettings(EditorSettings& settings) const {
    settings.pageFitMode = m_nFitMode;
    // The caret column field holds the caret's character index.
    settings.pageCaretColumn = m_nCaretChar;
    settings.pageCaretLine = m_nCaretLine;
}

// Edit and insert commands go through ExecuteCommandCode. The return value tells whether the id
// was handled; an id unknown here is passed on to OnItemCommand, which decides.
bool CMainView::OnCommand(int id) {
    switch (id) {
        case ID_EDIT_CLEAR:
            ExecuteCommandCode(C('5', '5'));
            return true;
        case ID_EDIT_COPY:
            ExecuteCommandCode(C('0', '7'));
            return true;
        case ID_EDIT_CUT:
            ExecuteCommandCode(C('1', '7'));
            return true;
        case ID_EDIT_PASTE:
            ExecuteCommandCode(C('2', '7'));
            return true;
        case ID_LINE_PANE:
            OnGotoLine();
            return true;
        case ID_DISPLAY_SCALE:
            OnDisplayScale();
            return true;
        case ID_NORMAL_PAGE:
            SetViewMode(1);
            return true;
        case ID_PAPER_VIEW:
            SetViewMode(0);
            return true;
        case ID_INSERT_PICTURE_BOX:
            ExecuteCommandCode(C('8', 'F'));
            return true;
        case ID_INSERT_TEXT_BOX:
            ExecuteCommandCode(C('7', 'F'));
            return true;
        case ID_INSERT_RECT:
        case ID_INSERT_ROUND_RECT:
        case ID_INSERT_LOZENGE:
        case ID_INSERT_CIRCLE: {
            constexpr CommandCode kShapes[] = {C('B', 'F'), C('C', 'F'), C('D', 'F'), C('E', 'F')};
            // The index relies on the four shape ids being consecutive and in the order of the
            // table: ID_INSERT_RECT takes entry 0, ID_INSERT_CIRCLE entry 3.
            ExecuteCommandCode(kShapes[id - ID_INSERT_RECT]);
            return true;
        }
        case ID_INSERT_PRINT_DECORATION:
            ExecuteCommandCode(C('6', 'B'));
            return true;
        case ID_VIEW_RULERS:
            OnToggleRulers();
            return true;
        case ID_VIEW_SCROLL_BARS:
            OnToggleScrollBars();
            return true;
        case ID_INSERT_OLD_PCX:
            OnInsertOldPcx();
            return true;
        case ID_ESCAPE:
            // The frame's accelerator takes Esc while this window has the focus: a running mouse gesture
            // (placing, a table tool, a move, a rule drag, a rectangle) ends on it as on the key itself.
            if (GestureKeyDown(kKeyEscape)) {
                return true;
            }
            return OnItemCommand(id);
        default:
            if (id >= ID_TABLE_TOOL_DRAW && id <= ID_TABLE_TOOL_ERASE) {
                // Tools are numbered from 1, so ID_TABLE_TOOL_DRAW gives 1 and 0 stays free for no
                // tool. OnUpdateCommand uses the same formula for the check mark.
                OnTableTool(id - ID_TABLE_TOOL_DRAW + 1);
                return true;
            }
            return OnItemCommand(id);
    }
}

// Sets the state of a menu item or pane from the present state and changes nothing else in the
// view. The order of the tests matters little except for the default, which hands unknown ids to
// OnUpdateItemCommand.
bool CMainView::OnUpdateCommand(int id, CommandUpdate& update) {
    const bool toolFree = !m_doc.NewComponent() && m_doc.TableTool() == 0;
    switch (id) {
        case ID_OLE_EDIT_SELECTION:
        case ID_EDIT_CLEAR:
        case ID_EDIT_COPY:
        case ID_EDIT_CUT:
            // The drag rectangle is normalized first, because one drawn up or to the left has its
            // sides exchanged and would count as empty.
            update.enabled = m_doc.Block().type != BLOCK_NONE || m_pSelComponent != nullptr ||
                             m_pSelItem != nullptr || !m_rcDrag.Normalized().IsEmpty();
            return true;
        case ID_EDIT_PASTE:
            update.enabled =
                m_doc.CanPaste(kPastePlainText | kPasteTextBlock | kPastePageObject) != 0 || CanPasteItem();
            return true;
        case ID_LINE_PANE:
            update.text = Formatted(kLinePaneFormat, m_nCaretLine + 1);
            return true;
        case ID_COLUMN_PANE:
            // The column shown is the document's layout column for the caret, not the stored
            // column itself, and it also counts from 1.
            update.text = Formatted(kColumnPaneFormat, m_doc.GetLayoutColumn(m_nCaretLine, m_nCaretColumn) + 1);
            update.enabled = false;
            return true;
        case ID_DISPLAY_SCALE:
            // The command is available only if the ping request comes back as done.
            update.enabled = theApplication().SendViewRequest(VIEWREQ_PING, nullptr, 0) == VIEWREQ_DONE;
            return true;
        case ID_NORMAL_PAGE:
            update.checked = m_doc.ViewMode() != 0;
            return true;
        case ID_PAPER_VIEW:
            update.checked = m_doc.ViewMode() == 0;
            return true;
        case ID_INSERT_PICTURE_BOX:
        case ID_INSERT_TEXT_BOX:
        case ID_INSERT_RECT:
        case ID_INSERT_ROUND_RECT:
        case ID_INSERT_LOZENGE:
        case ID_INSERT_CIRCLE:
        case ID_INSERT_OLD_PCX:
            update.enabled = toolFree;
            return true;
        case ID_VIEW_RULERS:
            update.checked = m_bShowRulers != 0;
            return true;
        case ID_VIEW_SCROLL_BARS:
            update.checked = m_bShowScrollBars != 0;
            return true;
        default:
            if (id >= ID_TABLE_TOOL_DRAW && id <= ID_TABLE_TOOL_ERASE) {
                // Another table tool in use does not disable these, unlike the insert commands
                // above, so one can switch straight from tool to tool.
                update.enabled = !m_doc.NewComponent();
                update.checked = m_doc.TableTool() == id - ID_TABLE_TOOL_DRAW + 1;
                return true;
            }
            return OnUpdateItemCommand(id, update);
    }
}
