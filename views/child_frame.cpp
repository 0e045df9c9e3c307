/*
 * Runs a document's frame window: a page view and a splitter of text panes sit in one static
 * splitter, and the frame decides which of them show and which view is active. A change of window
 * kind goes through OnTrack, which rewrites the splitter's pane sizes; GetWindowKind later reads
 * the kind back from those sizes. Commands arrive at OnCommand and are answered here, passed to
 * the printing services or sent to the active view as command codes. OnUpdateCommand reports the
 * matching check marks and texts from the document and the splitter.
 */
#include "views/child_frame.h"

#include "controls/command_table.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"
#include "views/printing_services.h"
#include "views/zolt_view.h"

namespace {

struct FrameCommand {
    int id;
    const char* text;  // GBK
};

// The texts are GBK bytes written as escapes, so they do not depend on the encoding the source is
// compiled in.
constexpr FrameCommand kCommands[] = {
    {ID_PAGE_WINDOW, "\xD2\xB3\xC3\xE6\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA"},  // 页面编辑窗口
    {ID_COMBINED_WINDOW,
     "\xD7\xE9\xBA\xCF\xB7\xBD\xCA\xBD\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA"},  // 组合方式编辑窗口
    {ID_TEXT_WINDOW, "\xCE\xC4\xB1\xBE\xB7\xBD\xCA\xBD\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA"},  // 文本方式编辑窗口
    {ID_SWITCH_WINDOW, "\xD7\xAA\xBB\xBB\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA"},  // 转换编辑窗口
    {ID_SWAP_ARRANGEMENT,
     "\xB8\xC4\xB1\xE4\xD7\xE9\xBA\xCF\xB1\xE0\xBC\xAD\xB4\xB0\xBF\xDA\xC5\xC5\xC1\xD0\xB7\xBD\xCA"
     "\xBD"},  // 改变组合编辑窗口排列方式
    {ID_PAGE_SETUP, "\xC9\xE8\xD6\xC3\xD2\xB3\xC3\xE6\xB8\xF1\xCA\xBD"},      // 设置页面格式
    {ID_PRINT_SETTINGS, "\xB4\xF2\xD3\xA1\xB2\xCE\xCA\xFD\xC9\xE8\xD6\xC3"},  // 打印参数设置
    {ID_INSERT_SYMBOL, "\xB2\xE5\xC8\xEB\xB7\xFB\xBA\xC5"},                   // 插入符号
    {ID_INSERT_TABLE,
     "\xB2\xE5\xC8\xEB\xD6\xB8\xB6\xA8\xB2\xCE\xCA\xFD\xB1\xED\xB8\xF1"},  // 插入指定参数表格
    {ID_AUTO_CALCULATE, "\xD7\xD4\xB6\xAF\xBC\xC6\xCB\xE3"},               // 自动计算
};

// Status-pane texts.
constexpr const char* kTypesetTexts[] = {"\xB2\xBB\xC5\xC5", "\xC5\xC5\xC8\xED",
                                         "\xC5\xC5\xD3\xB2"};    // 不排 排软 排硬
constexpr char kInsertText[] = "\xB2\xE5\xC8\xEB";               // 插入
constexpr char kOverwriteText[] = "\xB8\xC4\xD0\xB4";            // 改写
constexpr char kRuleProtectText[] = "\xCF\xDF\xB1\xA3\xBB\xA4";  // 线保护
constexpr char kRuleFreeText[] = "\xB2\xBB\xCB\xF8\xCF\xDF";     // 不锁线

}  // namespace

std::string FrameCommandText(int id) {
    for (const FrameCommand& c : kCommands) {
        if (c.id == id) {
            return c.text;
        }
    }
    return {};
}

// A function-local static, so one value serves all frames in the process and starts as 0; OnTrack
// writes it and OnCreateClient reads it for the next frame.
int& CChildFrame::PageAlone() {
    static int pageAlone = 0;
    return pageAlone;
}

// The frame takes its own text window settings from the view settings at this moment, and hands
// itself to the static splitter as the owner that gets its tracking and double-click calls.
CChildFrame::CChildFrame(CZOLTDoc& doc)
    : m_doc(doc), m_textSettings(TextWindowSettings::FromViewSettings(theViewSettings())), m_split(*this) {}

// The window is destroyed while the splitters and panes still exist as members. These are then
// released in reverse order of declaration, the text splitter and the page frame before the static
// splitter that is their parent.
CChildFrame::~CChildFrame() {
    DestroyWindow();
}

int CChildFrame::OnCreate() {
    if (!OnCreateClient()) {
        // Minus one is the window-creation convention for refusing the window, here because one of
        // its panes could not be built.
        return -1;
    }
    OnUpdateFrameTitle();
    ShowMaximized();
    return 0;
}

void CChildFrame::OnUpdateFrameTitle() {
    const std::string caption = m_doc.GetTitle().empty() ? std::string("ZOLT98") : m_doc.GetTitle();
    // The caption is set only when it differs, so repeated calls leave an equal one untouched.
    if (GetWindowText() != caption) {
        SetWindowText(caption);
    }
}

// The order matters: the static splitter must exist before the page frame and the text splitter,
// which are created as its children, and both must exist before SetPanes and the first activation.
bool CChildFrame::OnCreateClient() {
    if (!m_split.Create(this, GetClientRect(), kFirstPaneId, true)) {
        return false;
    }
    m_page = std::make_unique<CMainViewFrame>(m_doc);
    if (!m_page->Create(&m_split, {}, kFirstPaneId, true)) {
        return false;
    }
    // The splitter gets its panes from this factory, so each text pane is a new view on the same
    // document, whatever its row and column. The captured frame owns the splitter and so outlives
    // it.
    m_text = std::make_unique<CMySplitterWnd>(m_textSettings, [this](CMySplitterWnd& splitter, int, int) {
        auto view = std::make_unique<CZOLTView>(m_doc);
        // New panes take the scroll context the first pane already has.
        static_cast<void>(splitter);
        return view;
    });
    // Pane ids step by 16 for a row, so this is the id of the second row; SwapArrangement steps by
    // 1 for the second column.
    if (!m_text->Create(&m_split, {}, kFirstPaneId + 16, true)) {
        return false;
    }
    m_split.SetLayout(StaticLayout::kRows,
                      {SplitPaneInfo{GetClientRect().Height() / 2, -1}, SplitPaneInfo{}});
    m_split.SetPanes(m_page.get(), m_text.get());
    // The layout is rows here, so kIdealWhole as a divider position lies past the far edge and
    // makes OnTrack hide the text panes. Otherwise both show, a client height of 600 giving the
    // page an ideal height of 300, and the first text pane becomes active.
    if (PageAlone()) {
        OnTrack(kIdealWhole);
        SetActiveView(&m_page->View());
    } else {
        SetActiveView(m_text->GetPane(0, 0));
    }
    return true;
}

void CChildFrame::OnSize(Size) {
    m_split.MoveWindow(GetClientRect());
}

// The first pane's ideal size is enough: 0 or less means it is hidden, kIdealWhole that it stands
// alone, another value that both show. The first pane is the page in rows and the text in columns,
// so -1 means the text window in rows but the page window in columns.
int CChildFrame::GetWindowKind() const {
    const int first = m_split.Info()[0].ideal;
    if (m_split.Layout() == StaticLayout::kRows) {
        return first <= 0 ? WINKIND_TEXT : first == kIdealWhole ? WINKIND_PAGE : WINKIND_COMBINED;
    }
    return first <= 0 ? WINKIND_PAGE : first == kIdealWhole ? WINKIND_TEXT : WINKIND_COMBINED;
}

// The remembered pointer is not cleared when a text pane goes away. It is compared with the panes
// that exist now before it is returned, so a removed pane reads as null.
Window* CChildFrame::GetActiveView() const {
    return IsOwnView(m_pActiveView) ? m_pActiveView : nullptr;
}

bool CChildFrame::IsOwnView(const Window* window) const {
    if (window == nullptr) {
        return false;
    }
    if (m_page && window == &m_page->View()) {
        return true;
    }
    int rows = 0;
    int columns = 0;
    int row = 0;
    int column = 0;
    FindTextPane(window, rows, columns, row, column);
    // A pane the splitter holds has a position inside its counts, so this bounds test doubles as
    // the membership test.
    return row < rows && column < columns;
}

// The old view comes from GetActiveView, so a removed pane is not told that it loses the
// activation. The member changes before the notices go out, so a handler that asks for the active
// view already gets the new one.
void CChildFrame::SetActiveView(Window* view) {
    Window* old = GetActiveView();
    m_pActiveView = view;
    if (view != old) {
        auto* gaining = dynamic_cast<CommandCodeView*>(view);
        auto* losing = dynamic_cast<CommandCodeView*>(old);
        if (losing != nullptr) {
            losing->OnActivateView(false, gaining, losing);
        }
        if (gaining != nullptr) {
            gaining->OnActivateView(true, gaining, losing);
        }
    }
    // The member already names this view, so the focus change that comes back through
    // OnDescendantFocus finds nothing to do. In a hidden frame the view is remembered as active
    // without taking the focus.
    if (view && view->IsCreated() && IsWindowVisible() && !view->HasFocus()) {
        view->SetFocus();
    }
}

void CChildFrame::OnDescendantFocus(Window& window) {
    if (&window != m_pActiveView && IsOwnView(&window)) {
        SetActiveView(&window);
    }
}

// Turns a divider position into pane sizes, hiding the pane whose edge is close. With a split size
// of 600, position 30 hides the first pane, 570 hides the second, and 200 gives 200 and 400 less
// the divider. SetWindowKind comes through here as well, so PageAlone follows the kind however it
// was chosen.
void CChildFrame::OnTrack(int position) {
    const bool rows = m_split.Layout() == StaticLayout::kRows;
    const int size = m_split.SplitSize();
    std::array<SplitPaneInfo, 2>& info = m_split.Info();
    Window* pageView = m_page ? &m_page->View() : nullptr;
    Window* textView = m_text ? m_text->GetPane(0, 0) : nullptr;
    Window* stays = nullptr;
    if (position < kHideDistance) {
        // Minus one is what GetWindowKind reads as hidden. In rows this pane is the page, so the
        // text stays; in columns the page stays.
        info[0] = SplitPaneInfo{-1, -1};
        info[1].ideal = kIdealWhole;
        stays = rows ? textView : pageView;
        PageAlone() = rows ? 0 : 1;
    } else if (position > size - kHideDistance) {
        info[1].minimum = -1;
        info[1].ideal = -1;
        info[0].ideal = kIdealWhole;
        stays = rows ? pageView : textView;
        PageAlone() = rows ? 1 : 0;
    } else {
        info[0].ideal = position;
        info[1].ideal = size - position - kDividerSize;
        PageAlone() = 0;
    }
    // The sizes are applied before the remaining view is activated, since activation may also give
    // it the focus. While both panes show, the active view is left as it was.
    m_split.RecalcLayout();
    if (stays) {
        SetActiveView(stays);
    }
}

// From the combined kind this goes to the text window alone, from either single kind back to both.
void CChildFrame::OnDividerDoubleClick() {
    SetWindowKind(GetWindowKind() == WINKIND_COMBINED ? WINKIND_TEXT : WINKIND_COMBINED);
}

void CChildFrame::SetWindowKind(int kind) {
    // Asking for the current kind does nothing, so a divider dragged to some place in the combined
    // kind is not moved back to the middle.
    if (kind == GetWindowKind() || kind < WINKIND_COMBINED || kind > WINKIND_TEXT) {
        return;
    }
    const bool rows = m_split.Layout() == StaticLayout::kRows;
    const int half = m_split.SplitSize() / 2;
    switch (kind) {
        case WINKIND_COMBINED:
            OnTrack(half);
            break;
        case WINKIND_PAGE:
            // A single kind is expressed as a divider position at an edge: 0 is below
            // kHideDistance and hides the first pane, kIdealWhole passes the far limit and hides
            // the second. The page is first in rows and second in columns, hence the exchanged
            // values.
            OnTrack(rows ? kIdealWhole : 0);
            break;
        default:
            OnTrack(rows ? 0 : kIdealWhole);
            break;
    }
}

void CChildFrame::ShowTextAlone() {
    // The flag makes the text window take the page window's caret at its next size; it is set only when the
    // kind changes, since no size change follows otherwise and a later one would take a stale position.
    if (GetWindowKind() != WINKIND_TEXT) {
        // This comes before SetWindowKind because the size change the flag waits for follows from
        // that call.
        m_doc.SetTakeSharedCaret(1);
    }
    SetWindowKind(WINKIND_TEXT);
}

void CChildFrame::SwapArrangement() {
    const bool rows = m_split.Layout() == StaticLayout::kRows;
    const Rect client = m_split.GetClientRect();
    // The half is taken along the direction the new layout divides: a client area of 800 by 600
    // going from rows to columns gives 400.
    const int half = (rows ? client.Width() : client.Height()) / 2;
    std::array<SplitPaneInfo, 2> info{SplitPaneInfo{half, -1}, SplitPaneInfo{half, -1}};
    if (rows) {
        // The ids follow the panes' new places and the pane order is exchanged with them: the text
        // comes first in columns, the page in rows. GetWindowKind and OnTrack rely on that order.
        m_text->SetDlgCtrlID(kFirstPaneId);
        m_page->SetDlgCtrlID(kFirstPaneId + 1);
        m_split.SetLayout(StaticLayout::kColumns, info);
        m_split.SetPanes(m_text.get(), m_page.get());
    } else {
        m_page->SetDlgCtrlID(kFirstPaneId);
        m_text->SetDlgCtrlID(kFirstPaneId + 16);
        m_split.SetLayout(StaticLayout::kRows, info);
        m_split.SetPanes(m_page.get(), m_text.get());
    }
}

void CChildFrame::RouteCommandCode(CommandCode code) {
    // With no active view the cast gives null and the code is dropped.
    if (auto* view = dynamic_cast<CommandCodeView*>(GetActiveView())) {
        view->ExecuteCommandCode(code);
    }
}

void CChildFrame::FindTextPane(const Window* pane, int& rows, int& columns, int& row, int& column) const {
    if (!m_text) {
        // All four values become 0, which the callers' test row < rows reads as not found.
        rows = columns = row = column = 0;
        return;
    }
    m_text->FindTextPane(pane, rows, columns, row, column);
}

Window* CChildFrame::GetNeighbourPane(const Window* pane, bool otherRow) const {
    return m_text ? m_text->GetNeighbourPane(pane, otherRow) : nullptr;
}

bool CChildFrame::TextPaneIsActive() const {
    int rows = 0;
    int columns = 0;
    int row = 0;
    int column = 0;
    if (!m_text || m_pActiveView == nullptr) {
        return false;
    }
    m_text->FindTextPane(m_pActiveView, rows, columns, row, column);
    return row < rows && column < columns && GetWindowKind() != WINKIND_PAGE;
}

// True means the command was taken, even when nothing could be done, as for a split with no text
// pane active; false leaves the id to the caller.
bool CChildFrame::OnCommand(int id) {
    switch (id) {
        case ID_WINDOW_SPLIT:
            if (TextPaneIsActive()) {
                m_text->DoKeyboardSplit();
            }
            return true;
        case ID_PAGE_WINDOW:
            SetWindowKind(WINKIND_PAGE);
            return true;
        case ID_COMBINED_WINDOW:
            SetWindowKind(WINKIND_COMBINED);
            return true;
        case ID_TEXT_WINDOW:
            ShowTextAlone();
            return true;
        case ID_SWITCH_WINDOW:
            // Both the page and the combined kind lead to the text alone, and the text alone leads
            // to the page, so this switch does not arrive at the combined kind.
            if (GetWindowKind() == WINKIND_TEXT) {
                SetWindowKind(WINKIND_PAGE);
            } else {
                ShowTextAlone();
            }
            return true;
        case ID_SWAP_ARRANGEMENT:
            // Two visible panes are rearranged; with one shown, the command brings back both in
            // the current arrangement, and a second use swaps them.
            if (GetWindowKind() == WINKIND_COMBINED) {
                SwapArrangement();
            } else {
                SetWindowKind(WINKIND_COMBINED);
            }
            return true;
        case ID_PAGE_SETUP:
            if (const auto& pageSetup = thePrintingServices().pageSetup) {
                pageSetup(m_doc);
            } else {
                Beep(kStatusBeepFrequency, kStatusBeepDuration);
            }
            return true;
        case ID_PRINT_SETTINGS:
            if (const auto& printProperties = thePrintingServices().printProperties) {
                printProperties(m_doc, 1);
            } else {
                Beep(kStatusBeepFrequency, kStatusBeepDuration);
            }
            return true;
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
        case ID_FILE_PRINT_PREVIEW:
            RunPrintCommand(id);
            return true;
        // A status pane changes no state here: the active view runs the command code, and
        // OnUpdateCommand shows the document's resulting state.
        case ID_STATUS_TYPESET:
            RouteCommandCode(MakeCommandCode('4', '5'));
            return true;
        case ID_STATUS_INSERT:
            RouteCommandCode(MakeCommandCode('2', '5'));
            return true;
        case ID_STATUS_RULE_PROTECT:
            RouteCommandCode(MakeCommandCode('3', '5'));
            return true;
        case ID_INSERT_SYMBOL:
            RouteCommandCode(MakeCommandCode('1', 'H'));
            return true;
        case ID_INSERT_TABLE:
            RouteCommandCode(MakeCommandCode('5', '4'));
            return true;
        case ID_AUTO_CALCULATE:
            RouteCommandCode(MakeCommandCode('6', 'A'));
            return true;
        default:
            return false;
    }
}

void CChildFrame::RunPrintCommand(int id) {
    // The caret line of the window the command came from: the active one.
    Window* active = GetActiveView();
    // The line stays 0 when there is no active view.
    int caretLine = 0;
    if (auto* page = dynamic_cast<CMainView*>(active)) {
        caretLine = page->m_nCaretLine;
    } else if (auto* text = dynamic_cast<CZOLTView*>(active)) {
        caretLine = text->CaretLine();
    }
    const PrintingServices& services = thePrintingServices();
    // The condition picks the service this id needs, so the branches after it call one that is
    // installed. Print and direct print share printDocument and differ only in its last argument.
    if (id == ID_FILE_PRINT_PREVIEW ? !services.printPreview : !services.printDocument) {
        Beep(kStatusBeepFrequency, kStatusBeepDuration);
    } else if (id == ID_FILE_PRINT_PREVIEW) {
        services.printPreview(m_doc, caretLine);
    } else {
        services.printDocument(m_doc, caretLine, id == ID_FILE_PRINT_DIRECT);
    }
}

bool CChildFrame::OnUpdateCommand(int id, CommandUpdate& update) {
    const int kind = GetWindowKind();
    switch (id) {
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
            update.enabled = static_cast<bool>(thePrintingServices().printDocument);
            return true;
        case ID_FILE_PRINT_PREVIEW:
            update.enabled = static_cast<bool>(thePrintingServices().printPreview);
            return true;
        case ID_WINDOW_SPLIT:
            update.enabled = TextPaneIsActive();
            return true;
        case ID_PAGE_WINDOW:
            update.checked = kind == WINKIND_PAGE;
            return true;
        case ID_COMBINED_WINDOW:
            update.checked = kind == WINKIND_COMBINED;
            return true;
        case ID_TEXT_WINDOW:
            update.checked = kind == WINKIND_TEXT;
            return true;
        // These stay enabled without their service; choosing them then beeps in OnCommand.
        case ID_PAGE_SETUP:
        case ID_PRINT_SETTINGS:
            update.enabled = true;
            return true;
        case ID_AUTO_WIDEN:
            update.checked = m_doc.AutoWidenTable() != 0;
            return true;
        case ID_DECIMALS:
            // Zero decimals still shows the check mark; only a negative value clears it.
            update.checked = m_doc.Decimals() >= 0;
            return true;
        case ID_STATUS_TYPESET:
            // The test keeps the index inside the three texts; a higher mode leaves the update's
            // text unchanged.
            if (m_doc.TypesetMode() <= 2) {
                update.text = kTypesetTexts[m_doc.TypesetMode()];
            }
            // Mode 1 with automatic reform off shows its text without the check mark.
            update.checked = m_doc.TypesetMode() != 0 && m_doc.AutoReformMode() != 0;
            return true;
        case ID_STATUS_INSERT:
            update.text = m_doc.InsertMode() ? kInsertText : kOverwriteText;
            update.checked = m_doc.InsertMode() != 0;
            return true;
        case ID_STATUS_RULE_PROTECT:
            update.text = m_doc.RuleProtect() ? kRuleProtectText : kRuleFreeText;
            update.checked = m_doc.RuleProtect() != 0;
            return true;
        default:
            return false;
    }
}
