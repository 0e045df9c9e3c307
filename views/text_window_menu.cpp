// The text window's view toggles, the menu and tool-bar commands it answers with their updates, the line and
// column indicators, the line jump, the decimal places, the strip's tooltip and the place it stores into the
// document.

#include <cstdio>
#include <string>

#include <algorithm>

#include "controls/command_ids.h"
#include "controls/input_dlg.h"
#include "controls/value_edit.h"
#include "document/clipboard_exchange.h"
#include "document/status_message.h"
#include "document/table_services.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "textlib/settings_records.h"
#include "views/goto_line.h"
#include "views/zolt_view.h"

namespace {

// An id in the mapped table runs as a two-character command code, and the remaining ids go through
// a switch to the view's own toggles, font dialog and line jump. OnUpdateCommand supplies the
// check marks, enabled states and indicator texts for the same commands. Each settings toggle
// flips a flag in the window's record, copies it to the shared view settings and only then
// repaints. The strip is divided into eighths by height, and one function finds the eighth for
// both the tooltip and the mouse click.
struct MappedCommand {
    int id;
    char code[2];
};
// Edit-menu and tool-bar commands that run a command code.
constexpr MappedCommand kMappedCommands[] = {
    {ID_EDIT_CLEAR, {'5', '5'}},               // 删除
    {ID_EDIT_COPY, {'0', '7'}},                // 复制
    {ID_EDIT_CUT, {'1', '7'}},                 // 剪切
    {ID_EDIT_PASTE, {'2', '7'}},               // 粘贴
    {ID_INSERT_PRINT_DECORATION, {'6', 'B'}},  // 插入打印修饰
    {ID_CHANGE_BLOCK_KIND, {'2', '3'}},        // 改变块类型
    {ID_FIND_REPLACE, {'4', 'D'}},             // 查找替换
};

// The names of schemes 1-7 and 9, by the eighth of the strip.
constexpr const char* kSchemeNames[8] = {
    "\xC9\xEE\xC0\xB6\xC9\xAB\xB1\xB3\xBE\xB0",  // 深蓝色背景
    "\xC2\xCC\xC9\xAB\xB1\xB3\xBE\xB0",          // 绿色背景
    "\xC7\xE0\xBB\xD2\xC9\xAB\xB1\xB3\xBE\xB0",  // 青灰色背景
    "\xBA\xEC\xC9\xAB\xB1\xB3\xBE\xB0",          // 红色背景
    "\xE7\xAD\xBA\xEC\xC9\xAB\xB1\xB3\xBE\xB0",  // 绛红色背景
    "\xC9\xEE\xBB\xC6\xC9\xAB\xB1\xB3\xBE\xB0",  // 深黄色背景
    "\xBB\xD2\xB0\xD7\xC9\xAB\xB1\xB3\xBE\xB0",  // 灰白色背景
    "\xC7\xB3\xC0\xB6\xC9\xAB\xB1\xB3\xBE\xB0",  // 浅蓝色背景
};

// "%u行" and "%u列"
constexpr char kLineIndicator[] = "%u\xD0\xD0";
constexpr char kColumnIndicator[] = "%u\xC1\xD0";

constexpr int kRepaintRulers = kRepaintKeepRuler | kRepaintKeepStrip;

std::string FormatNumber(const char* format, unsigned value) {
    // The format must take exactly one unsigned value. Ten digits and the two-byte character fit
    // easily, and snprintf would cut anything longer.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const MappedCommand* FindMapped(int id) {
    for (const MappedCommand& command : kMappedCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    // Null tells OnCommand to go on to its switch.
    return nullptr;
}

}  // namespace

// ---- Toggles

void CZOLTView::ToggleGrid() {
    TextWindowSettings& settings = Settings();
    // The flag is forced to 0 or 1 because OnUpdateCommand compares it with 1 for the check mark.
    settings.showGrid = settings.showGrid ? 0 : 1;
    theViewSettings().m_bShowGrid = settings.showGrid;
    RepaintPanes(0);
}

void CZOLTView::ToggleStatusColumn() {
    TextWindowSettings& settings = Settings();
    settings.showStatusColumn = settings.showStatusColumn ? 0 : 1;
    theViewSettings().m_bShowStatusColumn = settings.showStatusColumn;
    RepaintPanes(0);
}

void CZOLTView::ToggleRulers() {
    TextWindowSettings& settings = Settings();
    settings.showRulers = settings.showRulers ? 0 : 1;
    // The shared settings take the value after the flip, so both records agree before the repaint.
    theViewSettings().m_bShowRuler = settings.showRulers;
    RepaintPanes(kRepaintRulers);
}

void CZOLTView::ToggleScrollBars() {
    TextWindowSettings& settings = Settings();
    settings.showScrollBars = settings.showScrollBars ? 0 : 1;
    theViewSettings().m_bShowScrollBars = settings.showScrollBars;
    RepaintPanes(kRepaintRulers);
}

// ---- Commands and their updates

bool CZOLTView::OnCommand(int id) {
    // The table is searched first, and an id found there counts as handled whatever the command
    // itself does.
    if (const MappedCommand* mapped = FindMapped(id)) {
        ExecuteCommandCode(MakeCommandCode(mapped->code[0], mapped->code[1]));
        return true;
    }
    switch (id) {
        case ID_VIEW_GRID:
            ToggleGrid();
            return true;
        case ID_VIEW_CODES:
            ToggleCodeDisplay();
            return true;
        case ID_VIEW_RULERS:
            ToggleRulers();
            return true;
        case ID_VIEW_STATUS_COLUMN:
            ToggleStatusColumn();
            return true;
        case ID_VIEW_SCROLL_BARS:
            ToggleScrollBars();
            return true;
        case ID_TEXT_FONT:
            ChooseFont();
            return true;
        case ID_LINE_PANE:
            GotoLine();
            return true;
        // False reports that the id is not one of this window's commands.
        default:
            return false;
    }
}

bool CZOLTView::OnUpdateCommand(int id, CommandUpdate& update) {
    const TextWindowSettings& settings = Settings();
    // Found once for the edit items below, which share one rule: they need a block.
    const bool block = m_doc.Block().HasBlock();
    switch (id) {
        case ID_VIEW_GRID:
            update.checked = settings.showGrid == 1;
            return true;
        case ID_VIEW_CODES:
            update.checked = m_doc.ShowCodes() == 1;
            return true;
        case ID_VIEW_RULERS:
            update.checked = settings.showRulers == 1;
            return true;
        case ID_VIEW_STATUS_COLUMN:
            update.checked = settings.showStatusColumn == 1;
            return true;
        case ID_VIEW_SCROLL_BARS:
            update.checked = settings.showScrollBars == 1;
            return true;
        // No item is ever active in place, so only the block decides.
        case ID_EDIT_CLEAR:
        case ID_EDIT_COPY:
        case ID_EDIT_CUT:
        case ID_CHANGE_BLOCK_KIND:
            update.enabled = block;
            return true;
        case ID_EDIT_PASTE:
            // Either of the two formats is enough to enable pasting.
            update.enabled = m_doc.CanPaste(kPastePlainText | kPasteTextBlock) != 0;
            return true;
        case ID_LINE_PANE:
            update.text = FormatNumber(kLineIndicator, static_cast<unsigned>(CaretLine() + 1));
            return true;
        case ID_COLUMN_PANE: {
            int offset = 0;
            // The offset is the caret's distance from the first cell of its character. With the
            // caret in the second cell of a wide character, at column 11 with offset 1, the
            // indicator shows 11 - 1 + 1 = 11, the number of the first cell.
            GetCaretCellWidth(offset);
            update.text = FormatNumber(kColumnIndicator, static_cast<unsigned>(CaretColumn() - offset + 1));
            // The column indicator only shows a value; OnCommand has no case for it.
            update.enabled = false;
            return true;
        }
        default:
            return false;
    }
}

// ---- Line jump and decimal places

void CZOLTView::GotoLine() {
    // The upper bound is the last line's index, so one more gives the number of lines.
    const std::optional<int> line = AskGotoLine(m_doc.Lines().GetUpperBound() + 1);
    // The focus comes back to the text even when the dialog gives no line.
    SetFocus();
    if (!line) {
        return;
    }
    // The caret keeps its byte column on the new line.
    GotoTextPosition(GetCaretByteColumn(), *line);
}

// ---- The strip's tooltip and the stored place

int CZOLTView::StripEighthAt(Point point, int right) const {
    // The strip ends before the margin's padding, and a result of 0 or less means that there is no
    // strip to hit. The right limit comes from the caller: the tooltip accepts the whole left
    // margin, while a click must miss the padding.
    const int stripRight = m_screen.m_nLeftMargin - m_screen.m_nMarginPad;
    const int top = m_screen.m_nTopMargin;
    const Rect client = GetClientRect();
    if (stripRight <= 0 || point.x < 0 || point.x >= right || point.y < top) {
        return 0;
    }
    // At least 1, so that a window with no height below the ruler does not divide by zero.
    const int height = std::max(1, client.bottom - top);
    // The bottom edge would give a ninth eighth: it belongs to the eighth.
    return std::min(8, (point.y - top) * 8 / height + 1);
}

std::string CZOLTView::OnNeedTipText(Point point) {
    const int eighth = StripEighthAt(point, m_screen.m_nLeftMargin);
    // Eighths run from 1 to 8 and the names from 0 to 7; 0 means that the point is off the strip
    // and gives no tip.
    return eighth > 0 ? kSchemeNames[eighth - 1] : std::string();
}

void CZOLTView::StoreViewSettings(EditorSettings& settings) const {
    // The caret goes in as a byte column, but the first column is a display column.
    settings.textCaretColumn = GetCaretByteColumn();
    settings.textCaretLine = CaretLine();
    settings.textFirstColumn = m_screen.m_nFirstColumn;
    settings.textFirstLine = m_screen.m_nFirstLine;
}
