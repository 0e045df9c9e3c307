#pragma once
// The page window: the document's printed pages at a zoom, one page (or one sheet of two folded pages) under
// the other, with the text laid out by the line formatter, headers, footers, page numbers and the block
// highlight. It lives in the page frame, which owns its scroll bars and rulers.
//
// Coordinates: page units are 0.1 mm from the top-left of a page (of the printable area in body-only view
// mode); text layout is in 1/600 inch from the top-left of the page body; the window works in client pixels.
// A page unit becomes pixels at the screen's resolution and the zoom (per mille on each axis). The pages
// stand in slots one under the other; the placements describe the slots that cover the client area and are
// rebuilt only when their key changes.
//
// Text changes reach the window through RefreshLinesAndFollow (its own commands), FollowTextView (a text
// window of the document) and the document's relayout hint; what is not done at once is finished at idle
// time (OnIdleUpdate).

#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/block_state.h"
#include "document/editor_settings.h"
#include "document/line_measurer.h"
#include "document/page_object_view.h"
#include "platform/api/command_target.h"
#include "platform/api/document_base.h"
#include "platform/api/region.h"
#include "platform/api/window.h"
#include "views/key_sequence_runner.h"
#include "views/page_gesture.h"
#include "views/page_window_tools.h"
#include "views/table_tool_geometry.h"
#include "views/zolt_view.h"

class CBaseCom;
class CRectItem;
class CTextBox;
class CZOLTDoc;
class CMainViewFrame;
struct PageCommandFrame;
class CRectTracker;
class Metafile;

// The window's own timer: the auto-scroll of a mouse selection.
inline constexpr TimerId kPageWindowTimer = 80;

// Bits of CMainView::m_nRefreshFlags.
inline constexpr int REFRESH_LAYOUT =
    1;                                   // the layout from m_nRelayoutLine on is still to be redone and shown
inline constexpr int REFRESH_CARET = 2;  // the caret is still to be placed at the pending position

// In-place re-layout takes at most this many more lines than the first changed one.
inline constexpr int kMaxInPlaceLines = 30;

// One visible slot of the page window.
struct PagePlacement {
    // The slot: the page index, or the sheet index when pages fold.
    int slot = 0;
    // Client pixels: left 0, top y, right the visible width, bottom y + the visible height. A window top in
    // the gap below a page gives a negative height.
    Rect window;
    // The visible part in page pixels from the slot's top-left, and the same in page units.
    Rect pixels;
    Rect units;
    // Where the slot's top-left pixel lies in the client area.
    Point Origin() const { return {window.left - pixels.left, window.top - pixels.top}; }
    friend bool operator==(const PagePlacement&, const PagePlacement&) = default;
};

// What the placements were built for.
struct PlacementKey {
    bool valid = false;
    int slotCount = 0;
    int scrollX = 0;
    int scrollY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int slotWidth = 0;
    int slotHeight = 0;
    int zoomX = 0;
    int zoomY = 0;
    int viewMode = 0;
    friend bool operator==(const PlacementKey&, const PlacementKey&) = default;
};

// The text-line drawing the page window uses: one laid-out line drawn into a device context mapped to page
// units of its page (0.1 mm, origin at the page's top-left), the line's left at x and its top at y, within
// the clip (page units). edgeMode: 1 the first line of page 0, 2 the first line of a later page, 4 the
// page's last line, 3 and 1 for those in body-only view mode, 0 otherwise. Band texts (headers, footers,
// page numbers) are drawn into the rectangle with the alignment (0 left, 1 centre, 2 right), their bottom
// at the rectangle's bottom (fromBottom) or their top at its top.
class PageLinePainter {
public:
    virtual ~PageLinePainter() = default;
    // The measurer the body lines are laid out with for drawing on dc; the document's own by default.
    virtual std::unique_ptr<LineMeasurer> MakeMeasurer(CZOLTDoc& doc, DeviceContext& dc);
    virtual void DrawLine(DeviceContext& dc, LineMeasurer& line, const Rect& clip, int x, int y,
                          int edgeMode) = 0;
    virtual void DrawBandText(DeviceContext& dc, std::string_view text, const Rect& area, int align,
                              bool fromBottom) = 0;
};

// Each placed character as text at its place in one face: what the window draws for lines a measurer other
// than the line formatter laid out, and when no graphics are installed.
class PlainLinePainter : public PageLinePainter {
public:
    void DrawLine(DeviceContext& dc, LineMeasurer& line, const Rect& clip, int x, int y,
                  int edgeMode) override;
    void DrawBandText(DeviceContext& dc, std::string_view text, const Rect& area, int align,
                      bool fromBottom) override;
};

// The window's own drawing: lines through the line formatter on the window's device context with the
// document's colours and pictures, band texts laid out as paper lays them out.
class FormatterLinePainter : public PlainLinePainter {
public:
    explicit FormatterLinePainter(CZOLTDoc& doc) : m_doc(doc) {}
    // A formatter drawing on dc when the document measures with the line formatter.
    std::unique_ptr<LineMeasurer> MakeMeasurer(CZOLTDoc& doc, DeviceContext& dc) override;
    void DrawLine(DeviceContext& dc, LineMeasurer& line, const Rect& clip, int x, int y,
                  int edgeMode) override;
    void DrawBandText(DeviceContext& dc, std::string_view text, const Rect& area, int align,
                      bool fromBottom) override;

private:
    CZOLTDoc& m_doc;
};

// Set by a movement command that moved the caret; the executor's epilogue then drops the block. 0 between
// commands.
extern int theCaretMoved;

class CMainView : public Window,
                  public CDocumentView,
                  public KeySequenceTarget,
                  public CommandTarget,
                  public PageObjectView,
                  public TextCaretFollower {
public:
    explicit CMainView(CZOLTDoc& doc);
    ~CMainView() override;

    CZOLTDoc& Doc() const { return m_doc; }
    void SetLinePainter(std::unique_ptr<PageLinePainter> painter);

    // What the page frame reads: one page at the current zoom in device pixels, the page count (at least
    // 1) and whether pages fold.
    Size PageSizePixels() const;
    int PageCount() const;
    bool FoldsPages() const;

    // ---- Class frame
    // The first display: scroll bars, fit zoom, scroll ranges and the caret (RestoreCaret runs at the first
    // size with a client area).
    void OnInitialUpdate();
    // The caret at the file's top, then once at the caret the editor settings stored.
    void RestoreCaret();

    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(Size size) override;
    void OnPaint() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnHScroll(int code, int pos, ScrollBar* bar) override;
    void OnVScroll(int code, int pos, ScrollBar* bar) override;
    // The wheel scrolls by the scroll bars' line step, the desktop's lines a notch (Shift or a sideways turn:
    // across), the caret and the block staying in the text; with Ctrl it zooms by the zoom bar's presets.
    // Nothing happens while the mouse is captured.
    bool OnMouseWheel(unsigned keys, const WheelInput& wheel, Point p) override;
    void OnTimer(TimerId id) override;
    void OnLButtonDown(unsigned keys, Point p) override;
    // The press's last step: the caret at the point and a mouse selection from there.
    void BeginMouseSelection(unsigned keys, Point p);
    void OnLButtonUp(unsigned keys, Point p) override;
    void OnMouseMove(unsigned keys, Point p) override;
    void OnCaptureChanged() override;
    bool OnIdleUpdate() override;
    bool TakesFocusOnClick() const override { return true; }
    CursorShape OnSetCursor(Point p) override;
    void OnLButtonDblClk(unsigned keys, Point p) override;
    void OnRButtonDown(unsigned keys, Point p) override;
    // While a gesture runs every key is taken here: Esc ends the gesture, the others run nothing.
    bool GestureKeyDown(KeyNumber key);

    void OnUpdate(int hint) override;
    bool IsShownWithArea() const override;
    void OnPaginationProgress() override;
    void ApplyFitZoom() override;
    void InvalidatePageView() override;
    // In a combined frame the caret goes where the text window's caret is.
    void FollowTextCaret(int line, int byteColumn) override;

    // ---- Geometry
    // The page pixel size (whole paper, or the printable area in body-only mode) at the zoom.
    Size GetPagePixelSize() const;
    // The page pixel size plus gap and margin in whole-paper mode; the page pixel size alone in body-only
    // mode or withoutGap.
    Size GetPageSlotSize(bool withoutGap) const;
    int SlotCount() const;
    int PagesPerSlot() const { return FoldsPages() ? 2 : 1; }
    void UpdatePagePlacement();
    const std::vector<PagePlacement>& Placements() const { return m_placements; }
    // The placement whose slot holds the page, or null.
    const PagePlacement* FindPlacement(int page);
    void FreePagePlacement();
    // The slots (inSlots 1) or pages (inSlots 0 with folding) the client area shows; the last may lie past
    // the last page: callers clamp.
    void GetVisiblePageRange(int& first, int& last, int inSlots);
    int GetScrollPos(ScrollBarOrientation axis) const;
    ScrollBar* GetScrollBarCtrl(ScrollBarOrientation axis) const;
    // codes: horizontal code in the low byte, vertical in the high byte, 0xFF for none.
    bool OnScroll(unsigned codes, int pos, bool doScroll);
    bool OnScrollBy(int dx, int dy, bool doScroll);
    void SetZoom(int x, int y);
    // Both zooms `steps` presets up (positive) or down, the fit mode cleared, as a zoom typed into the bar.
    void StepZoom(int steps);

    // ---- Coordinates
    // Page units and device pixels at the zoom.
    int PageToPixelsX(int v) const;
    int PageToPixelsY(int v) const;
    int PixelsToPageX(int v) const;
    int PixelsToPageY(int v) const;
    Rect PageToDevice(const Rect& r) const;
    Rect DeviceToPage(const Rect& r) const;
    Size PageToDeviceSize(Size s) const;
    Size DeviceToPageSize(Size s) const;
    Point PageToDevicePoint(Point p) const;
    Point DeviceToPagePoint(Point p) const;
    // Maps the device context to page units of the placement's page (origin at the page's top-left); with
    // no placement the origin is the client's.
    void OnPrepareDC(DeviceContext& dc, const PagePlacement* placement) const;
    // A page rectangle of the placed page in client pixels, and in the window's logical units (page units
    // from the client's top-left).
    Rect PageToWindowDevice(const Rect& r, const PagePlacement& placement) const;
    Rect PageToWindowRect(const Rect& r, const PagePlacement& placement) const;
    // A page rectangle (slot coordinates, as page objects store them) on the window: the rectangle in client
    // pixels and its visible part; false when the page is not placed or the result is empty.
    bool PageRectToView(int page, const Rect& pageRect, Rect& out, Rect* visible, const Rect* limit);
    // The body of a page in client pixels through its placement.
    Rect BodyWindowRect(int page, const PagePlacement& placement) const;
    // The body, header and footer of a page (page units of its slot) as the window shows them: with mirrored
    // margins moved as paper moves them on even-numbered pages.
    void GetPageBodyRect(Rect& out, int page) const;
    void GetPageHeaderRect(Rect& out, int page, int* ruleSpace) const;
    void GetPageFooterRect(Rect& out, int page, int* ruleSpace) const;
    // The number printed on the page, and the horizontal shift of its contents (0 in body-only mode).
    int PageNumberOf(int page) const;
    int PageMirrorShift(int page) const;
    // The shift of a rectangle on a slot's paper: the shift of the page under it.
    int SlotMirrorShift(int slot, const Rect& rect) const;

    // ---- Changed lines
    void RefreshLines(int line, int column);
    void RefreshLinesAndFollow(int line, int column);
    void FollowTextView(int line, int column) override;
    void TakeTextChanges(int line, int column) override;
    int IsTextViewFocused() const;
    void RelayoutChangedLines(int line, int column);
    void LayoutStep(int foreground);
    void CaretStep(int foreground);
    void PaginateTo(int line);
    int AreVisiblePagesLaidOut();
    int IsLayoutAtPendingLine() const;
    // The last page record whose first line is at or before the line; -1 when none.
    int FindPageAtOrBefore(int line) const;

    // ---- Caret
    void PlaceCaret(int line, int column);
    // The caret takes the rectangle (1/600 inch from the body), page and position, scrolled into view.
    void TakeCaret(const Rect& rect, int page, int line, int character, int column);
    int MoveCaretToChar(int line, int character);
    int MoveCaretToPoint(int x, int y, int nearest);
    int MoveCaretLine(int direction);
    int MoveCaretToLineEnd(int line);
    int MoveCaretToFileTop();
    int GetLastCaretIndex(const LineMeasurer& line) const;
    // Caret rectangle (1/600 inch from the body's top-left) and byte column of the character; 0 for a line
    // without height.
    int GetCharCaretRect(const LineMeasurer& line, int lineIndex, int character, int top, Rect& out,
                         int& column) const;
    int LocateCaretX(int line, int x, int& page, int& column, int& character, Rect& rect);
    int HitTestText(int x, int y, Rect& rect, int& page, int& line, int& character, int& column, int nearest);
    int GetCaretViewRect(Rect& out);
    int GetCaretScrollAxes(const Rect& caret, int page);
    void ScrollCaretIntoView(const Rect& caret, int page);
    // Scrolls on the axes set so that w x h pixels at (x, y) of all slots stacked come into view.
    void ScrollCanvasRectIntoView(int axes, int x, int y, int w, int h);
    void UpdateCaret();
    void HideCaretNow();
    void HideCaretMarker();
    void ShowCaretMarker();
    void InvertCaretMarker();
    void SyncTextViewCaret(int force);

    // ---- Block highlight
    void SetBlockAnchor(int column);
    void ExtendBlockToCaret();
    void RedrawBlockLines();
    // The current block's highlight on the measured line (client pixels, the body's left at bodyLeft and the
    // line's top at lineTop); 0 when it has none.
    int GetBlockLineRegion(const LineMeasurer& line, int bodyLeft, int lineTop, Region& out) const;
    int AddSpanToRegion(const LineMeasurer& line, int bodyLeft, int lineTop, int start, int end,
                        const BlockState& block, Region& out) const;
    void InvalidateLines(int first, int count);
    int GetLineWindowRect(int line, Rect& out, int& page, int& placementTop, int& headerTop,
                          int& headerHeight);
    int InvalidateLine(int line);
    // A mouse selection to the point: the caret goes there and, when it is not where it stood (line,
    // character), the block is extended to it (to the line's end in a Shift-started selection).
    void SelectToPoint(Point p, int line, int character);
    void SetRulerPage(int page);
    void ClearBlock();

    // ---- Page objects and OLE items (page_window_objects.cpp)
    void InvalidateComponent(CBaseCom& object) override;
    void SelectComponent(CBaseCom* object) override;
    // Invalidates the selected object's area and lets go of it; the caret shows again.
    void DeselectComponent();
    // The rectangle (0.1 mm on the paper of the slot: the page, or the sheet when pages fold) scrolled into
    // view.
    void ScrollRectIntoView(int slot, const Rect& rect) override;
    // Bit 0 horizontal, bit 1 vertical scrolling needed to show the rectangle; 3 when the slot is not placed.
    int GetRectScrollAxes(const Rect& rect, int slot);
    void DeleteComponent(CBaseCom& object) override;
    void DeleteItem(CRectItem& item, int closeFirst) override;
    void InvalidateItem(CRectItem& item) override;
    void SelectItem(CRectItem* item, int keepActive) override;
    // The first page object (in the document's order) on a placed page whose rectangle in client pixels
    // holds the point, with that rectangle; null when none.
    CBaseCom* HitTestComponent(int x, int y, Rect* out);
    CBaseCom* m_pSelComponent = nullptr;
    CRectItem* m_pSelItem = nullptr;

    // ---- Painting
    void OnDraw(DeviceContext& dc, const Rect& clip);
    void DrawPaper(DeviceContext& dc, const Rect& update);
    void DrawPages(DeviceContext& dc, const Rect& clip);
    // The page objects of a layer (0 all, 1 beneath the text, 2 above it) and the OLE items on the placed
    // pages, each clipped to its placement; the selected ones with their trackers.
    void DrawComponents(DeviceContext& dc, const Rect& clip, int layer);
    void DrawOleItems(DeviceContext& dc, const Rect& clip);

    // ---- Commands (page_window_executor.cpp and the files named below)
    // The executor: the frame every code runs in (the block dropped or lent, the repeat count, codes hidden)
    // and the dispatch; codes of no table go to the frame-code table.
    void ExecuteCommandCode(CommandCode code) override;
    // Keys (page_window_typing.cpp): a key number is looked up in the key bindings before any menu
    // shortcut; typed bytes join into double-byte characters.
    bool OnKeyDown(KeyNumber key) override;
    void OnChar(unsigned char byte) override;
    void RunKeySequence(const CodeSequence& codes);
    // Types one character (one byte or a double-byte pair) at the caret as one undo group, replacing a
    // temporary block.
    void TypeCharacter(std::string_view bytes) override;
    // Types the bytes character by character; a lone lead byte at the end is dropped.
    void InsertTextAtCaret(std::string_view bytes);
    // Types quick symbol `index`, in its Western font for tabs 5 to 8, and makes it entry 0.
    void InsertQuickSymbol(int index);
    // The command's status text (the first of a command wins) with the status beep.
    void ShowCommandStatus(std::string_view text);
    // "表格列号=%d" into theStatusMessage for a column above 0.
    void SetTableColumnStatus(int column);
    // Caret moves inside the line: -1 start, 1 end, -2/2 table column stops, -3/3 word starts.
    void MoveCaretInLine(int kind);
    void SelectWord();
    // Blocks and the clipboard (page_window_blocks.cpp).
    void CopyOrCut(int cut);
    void PasteClip();
    // Command ids and their update handlers (page_command_ui.cpp).
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandUpdate& update) override;
    void OnGotoLine();
    // Nothing when this window is both the activated and the deactivated view (its frame's activation).
    void OnActivateView(bool activate, CommandCodeView* activated, CommandCodeView* deactivated) override;
    void StoreViewSettings(EditorSettings& settings) const override;
    void OnTableTool(int tool);
    void OnInsertOldPcx();
    // Where a new object or item goes: the caret's slot and the caret's top-left on the paper (0.1 mm).
    int GetCaretItemPage() const;
    Point GetCaretItemPosition() const;
    // The zoom bar's requests (page_view_requests.cpp).
    int HandleViewRequest(int code, void* data, int value);
    // Component tools and selection (page_component_tools.cpp).
    void ArmComponent(std::unique_ptr<CBaseCom> component);
    // Cancels an armed component or table tool; 1 when one was armed.
    int CancelMouseTool();
    void SetViewMode(int mode);
    void LayoutAllAndPlaceCaret();
    void OnDisplayScale();
    void OnToggleRulers();
    void OnToggleScrollBars();
    bool OnMouseActivate() override;
    int OpenTextBoxEditor(CTextBox& box);
    void DeleteSelectedComponent();
    // Enter on the selected component: a text box's editing window, a picture box's dialog.
    void OpenSelectedComponent();
    // OLE items (page_items.cpp, page_ole_items.cpp).
    void ActivateSelectedItem();
    // Moves the item to rect on its page as one undo group, the document marked changed and both places
    // repainted.
    void MoveItemUndoable(CRectItem& item, const Rect& rect);
    void DeleteSelectedItem();
    void OnPasteSpecial();
    void OnPasteLink();
    void OnInsertObject();
    // The drag rectangle (page_drag_rect.cpp): the line at a height of a page body (0.1 mm), the byte
    // column nearest to x (0.1 mm) on a line with its caret rectangle (0.1 mm), the rectangle as a block.
    int LineAtY(int y, int page);
    int ColumnAtX(int x, int line, Rect* rect);
    int DragRectToBlock(int& startLine, int& startColumn, int& lineCount, int& endColumn);
    void EraseDragRect();

    // Command state.
    int m_nRepeatCount = 0;
    // The Alt-drag or table-tool rectangle in stacked body coordinates (0.1 mm; y grows by the printable
    // height per page); empty for none.
    Rect m_rcDrag;
    int m_bZoomBarFocus = 0;

    // ---- Mouse gestures, the mouse-down dispatch, table rules and OLE items (page_gestures.cpp,
    // page_drag_points.cpp, page_alt_drag.cpp, page_table_tools.cpp, page_component_placing.cpp,
    // page_mouse_dispatch.cpp, page_table_rules.cpp, page_items.cpp)
    // Starts a gesture: the window takes the capture and runs timer 81 until it ends. False (the gesture is
    // dropped) while another gesture runs or the window already has the capture.
    bool StartGesture(std::unique_ptr<PageGesture> gesture);
    bool IsGestureRunning() const { return m_gesture != nullptr; }
    // Ends the running gesture: the timer goes, the capture is released, then the gesture takes its end.
    void EndGesture(GestureEnd how, Point p, unsigned keys);
    // The cursor's last point in client pixels, as the window's own mouse events gave it.
    Point LastMousePoint() const { return m_lastMouse; }
    PageWindowTools& Tools();
    void SetTools(std::unique_ptr<PageWindowTools> tools);
    const PagePlacement* HitTestPage(Point p, int& page, int& slot, int mode);
    int ViewPointToDragPoint(Point p, Point& out, int mode);
    Point ViewPointToBodyPoint(Point p, int page, const PagePlacement& placement) const;
    int ViewPointToPagePoint(Point& p, int page);
    int MsgPointToDragSize(Point p, Point start, int page, Size& out);
    // Logical (page unit) offset the item and object rectangles take on the window: the inverse of what
    // PageRectToView applies.
    Point ViewToItemOffset() const;
    void InvertDragRect(DeviceContext& dc, const Rect* previous);
    Region GetDragRectRegion(const Rect& drag);
    void TrackAltDragRect();
    void TrackTableDrawing(Point p, unsigned keys);
    void TrackNewComponent(std::unique_ptr<CBaseCom> component, Point p, std::uint32_t anchorAction,
                           std::uint32_t trackAction, std::uint32_t commitAction, std::uint32_t cancelAction,
                           int slot);
    void DrawComponentFeedback(DeviceContext& dc, Point start, const Metafile& outline, int page);
    // The figure of the armed table tool on the page, drawn or taken away again (XOR, null brush): a new
    // table's dotted outline with its rows and columns, or the line of a rule tool.
    void DrawTableFeedback(DeviceContext& dc, int page, const TableFeedback& feedback);
    // The lines of a rule drag of the kind (a GRIDHIT_ value) on the page, drawn or taken away again (XOR).
    void DrawRuleFeedback(int page, int kind, const RuleFeedback& shown);
    int CharAtPoint(Point p, Rect& glyph, int& page, int& line, int& character, int& column, Rect& cell);
    int GetBoxCharKind(Point p, int& line, int& column, int& character, int& page, Rect& glyph, Rect& cell);
    int HitTestTableGrid(Point p, int& line, int& column, int& character, int& page);
    int DragTableRule(int kind, int line, int column, int character, int page);
    int GetCharCellRect(int line, int character, Rect& out);
    bool MoveComponentByTracker(CBaseCom& component, const Rect& rect, Point press, Point last);
    // Items.
    CRectItem* HitTestItems(Point p);
    bool GetItemTracker(CRectTracker& tracker, CRectItem& item, Rect* trueRect);
    void SetupTracker(CRectTracker& tracker, CRectItem& item, const Rect& window, Rect* trueRect);
    // A new item from the own clipboard format's bytes at the place; null (nothing changed) when the bytes
    // do not read as an item.
    CRectItem* PasteItem(std::string_view data, Point position, int page);
    // Copy and cut of the selection in the own format; 0 without a selection or clipboard.
    int CopySelectedItem();
    int PasteItemFromClipboard();
    void OnResetItemSize();
    // Runs one of the item commands (the ids of the item context menu); 0 for another id.
    int RunItemCommand(int command);
    // The item branches of the executor's Copy-To-Clip and Cut-To-Clip (a copy that fails shows its message
    // and cuts nothing) and of Ins-Clip (1 when the clipboard offered an item: pasted, or its message shown).
    void CopyOrCutSelectedItem(int cut);
    int PasteClipItem();
    // The item command ids the window's command route takes (reset size, and those needing the item's
    // program, which beep) and their update rules; false for another id.
    bool OnItemCommand(int id);
    bool OnUpdateItemCommand(int id, CommandUpdate& update);
    // Drag and drop of the selected item inside this window (pixels; effect bits of kDropEffect...).
    void OnDragOver(Point p, unsigned keys, int& effect);
    void OnDragLeave();
    bool OnDrop(Point p, int effect);
    // The drag of the selected item is over, dropped or not.
    void EndItemDrag() { m_bInDrag = 0; }
    int m_bInDrag = 0;
    Point m_dragPoint;
    Size m_dragSize;
    Size m_dragOffset;
    int m_prevDropEffect = 0;

    // ---- State
    // The rulers' next unit (1-4 in turn), kept in the settings too.
    void CycleRulerUnit();
    // The fit mode the display scale dialog chose.
    void SetFitMode(int fit) { m_nFitMode = fit; }
    int m_bShowRulers = 1;
    int m_bShowScrollBars = 1;
    int m_nRulerPage = 0;
    int m_nZoomX = 1000;
    int m_nZoomY = 1000;
    int m_nFitMode = 0;
    int m_nRulerUnit = 1;
    int m_bFitEnabled = 1;
    WheelSteps m_wheelScroll;
    WheelSteps m_wheelZoom;
    int m_bLineSelect = 0;
    int m_bExtending = 0;
    int m_bMouseSelecting = 0;
    int m_nCaretFlags = 0;
    int m_nCaretLine = 0;
    int m_nCaretChar = 0;
    int m_nCaretColumn = 0;
    int m_nCaretPage = 0;
    Rect m_rcCaret;
    Rect m_rcMarker;
    int m_bMarkerShown = 0;
    int m_nShowCodesSaved = 2;
    int m_bInitialUpdateDone = 0;
    int m_nRefreshFlags = 0;
    int m_nRelayoutLine = 0;
    int m_nPageCountAtCut = 0;
    int m_nPendingLine = 0;
    int m_nPendingColumn = 0;
    CommandCode m_nLastCode = 0xFFFF;
    std::uint8_t m_chLeadByte = 0;
    // Scroll positions (steps) while the window has no frame bars.
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    // Lines RelayoutChangedLines laid out again in place, for the caller's tests of the quick path.
    int m_nInPlaceLines = 0;

private:
    // The executor's tables: true when the code is one of theirs.
    bool RunPageMoveCode(CommandCode code, PageCommandFrame& frame);
    bool RunPageEditCode(CommandCode code, PageCommandFrame& frame);
    bool RunPageBlockCode(CommandCode code, PageCommandFrame& frame);
    bool RunPageModeCode(CommandCode code, PageCommandFrame& frame);
    // One undo group around the operation at the caret (line and byte column by reference), then the
    // changed lines redrawn and the caret followed; the operation's result is answered.
    template <class Operation>
    int RunWrapper(Operation operation);
    // Lends back a substituted kind and remembers the block before a selection command.
    void BeginSelection(PageCommandFrame& frame);
    void SwitchToTextWindow(bool showCodes);
    void DeleteBlock(int mode, int kind);
    void CopyBlockCommand(int kind);
    void OverlayCommand();
    void OverlayWithClip();
    void MoveBlockCommand(int kind);
    void ToggleTypesetting();
    // Caret movement through the anchor; moved says whether the caret went.
    void FinishMove(bool moved);
    CMainViewFrame* Frame() const;
    void UpdateFrameScrollRanges(bool redraw);
    int ScrollStep() const;
    int Dpi() const;
    std::unique_ptr<LineMeasurer> Measure(int line, int& page, int& top);
    // The in-place re-layout of lines m_nRelayoutLine .. last; true when every one was accepted.
    bool RelayoutInPlace(int last);
    void CutBack();
    void InvalidateAfterLayout();
    void ShowWaitCursorCheck();
    // In a text box's editing window: the box's inner size outlined in red at the body's top-left of page 0,
    // so that the lines show where they will break in the box.
    void DrawEditedBoxOutline(DeviceContext& dc, const PagePlacement& placement, const Rect& clipPx);
    void DrawBands(DeviceContext& dc, int page, int recordPage, int numberPage, bool odd,
                   const PagePlacement& placement, const Rect& clipPx);
    void DrawBody(DeviceContext& dc, int page, const PagePlacement& placement, const Rect& clipPx);
    // The lines of the page from first on with their tops (1/600 inch in the body), up to the page's last
    // laid-out line.
    void InvertRegion(const Region& region);

    // The axes test of a rectangle in page units of the placed slot.
    int ScrollAxesIn(const Rect& rect, const PagePlacement& placement) const;
    // A rectangle on the slot's paper in client pixels, normalised; false when the slot is not placed.
    bool SlotRectToClient(int slot, const Rect& rect, Rect& out);
    // What the gestures draw over a paint: the Alt-drag rectangle, inverted.
    void DrawGestureLayer(DeviceContext& dc, const Rect& clip);
    void AutoScrollStep();

    CZOLTDoc& m_doc;
    std::unique_ptr<PageGesture> m_gesture;
    std::unique_ptr<PageWindowTools> m_tools;
    std::unique_ptr<PageLinePainter> m_painter;
    std::vector<PagePlacement> m_placements;
    PlacementKey m_placementKey;
    bool m_bRestorePending = true;
    bool m_bWaitShown = false;
    // The last mouse point, for the auto-scroll while selecting.
    Point m_lastMouse;
    std::chrono::milliseconds m_paintStart{0};
};
