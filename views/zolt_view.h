#pragma once
// The text window: a character-grid editing window on a document, one of the panes of the document frame's
// text splitter. It shows the document lines one per screen row at a fixed cell size, print-control codes
// hidden or shown by name, a top ruler (column numbers, tab stops, typesetting bounds), a left strip with
// line numbers, a right status column with each line's end mark, an optional grid and the block; it keeps the
// caret visible and scrolls. The cells are drawn by its TextScreen.
//
// Scrolling state lives in the document (m_nTextFirstLine per row of panes, m_nTextFirstColumn per column),
// so panes of one row scroll their lines together and panes of one column their columns together. Repaints
// are synchronous: commands call OnPaint directly.

#include <array>
#include <cstdint>
#include <string_view>

#include "document/stored_view_state.h"
#include "platform/api/command_target.h"
#include "platform/api/document_base.h"
#include "platform/api/window.h"
#include "views/command_code_view.h"
#include "views/key_sequence_runner.h"
#include "views/text_screen.h"
#include "views/text_window_settings.h"

class CZOLTDoc;
class CMySplitterWnd;

// The text window's timer (mouse drags) and its screen's grid.
inline constexpr TimerId kTextWindowTimer = 86;
inline constexpr int kTextScreenRows = 41;
inline constexpr int kTextScreenColumns = 128;
// Columns a line may reach: first visible column + visible columns stays at most this.
inline constexpr int kTextColumnLimit = 2012;
// The previous-first-line value meaning "none".
inline constexpr int kNoPreviousLine = -1888;

// A window that follows the text window's caret (the page window of the same document implements it).
class TextCaretFollower {
public:
    virtual ~TextCaretFollower() = default;
    // The text window's caret moved to the line and byte column.
    virtual void FollowTextCaret(int line, int byteColumn) = 0;
};

// Flags of CZOLTView::RepaintPanes.
inline constexpr int kRepaintRebuild = 1;    // the screen contents are written again
inline constexpr int kRepaintKeepRuler = 2;  // the top ruler is drawn
inline constexpr int kRepaintKeepCells = 4;  // only cells that changed are drawn
inline constexpr int kRepaintKeepStrip = 8;  // the line-number strip is drawn

// What one command leaves to the end of the executor: keepTemp keeps a temporary block (and becomes the
// shift flag), finish 0 skips dropping it.
struct CommandFrame {
    int keepTemp = 0;
    int finish = 1;
};

class CZOLTView : public Window,
                  public CDocumentView,
                  public KeySequenceTarget,
                  public CommandTarget,
                  public StoredViewState {
public:
    explicit CZOLTView(CZOLTDoc& doc);
    ~CZOLTView() override;

    CZOLTDoc& Doc() const { return m_doc; }
    TextScreen& Screen() { return m_screen; }
    const TextScreen& Screen() const { return m_screen; }
    // The splitter this pane sits in (its parent), or null.
    CMySplitterWnd* Splitter() const;
    // The frame's settings through the splitter; a window outside a splitter keeps its own.
    TextWindowSettings& Settings() const;

    // Handlers.
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(Size size) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnHScroll(int code, int pos, ScrollBar* bar) override;
    void OnVScroll(int code, int pos, ScrollBar* bar) override;
    // The paint handler; every repaint of the window calls it directly.
    void OnPaint() override;
    // While one lives, the text windows of its document keep their pixels: a paint does all but the drawing,
    // leaving the window to be drawn whole at its next paint (its document window is being put in its place,
    // changing size on the way, and is painted at its size just after). One at a time.
    class HeldPaints {
    public:
        explicit HeldPaints(const CZOLTDoc& doc);
        ~HeldPaints();
        HeldPaints(const HeldPaints&) = delete;
        HeldPaints& operator=(const HeldPaints&) = delete;
    };
    bool TakesFocusOnClick() const override { return true; }
    CursorShape OnSetCursor(Point point) override;
    // Keys and mouse (text_window_keys.cpp, text_window_mouse.cpp). Nothing is taken while the screen's first
    // visible line or column is negative.
    bool OnKeyDown(KeyNumber key) override;
    void OnKeyUp(KeyNumber key) override;
    void OnChar(unsigned char byte) override;
    void OnLButtonDown(unsigned keys, Point point) override;
    void OnMouseMove(unsigned keys, Point point) override;
    void OnLButtonUp(unsigned keys, Point point) override;
    void OnLButtonDblClk(unsigned keys, Point point) override;
    void OnTimer(TimerId id) override;
    // The wheel: the scroll bars' line steps, the desktop's lines a notch (Shift or a sideways turn: column
    // steps); the caret and the block stay. Nothing happens during a mouse drag.
    bool OnMouseWheel(unsigned keys, const WheelInput& wheel, Point point) override;
    // Moves the typesetting bound of the ruler drag to the ruler column under the point.
    void DragRulerBound(Point point);
    // Activation and deactivation by the frame.
    void OnActivateView(bool activate);
    void OnActivateView(bool activate, CommandCodeView*, CommandCodeView*) override { OnActivateView(activate); }

    // Scrolling: relative (1 when anything moved) and absolute (a negative value leaves that axis).
    int ScrollBy(int columns, int lines);
    void ScrollTo(int column, int line, bool repaintNeighbours);
    // With apply 0 decides which shared bars show (true when that changed); with apply 1 sets their ranges
    // and positions and answers the style bits.
    int UpdateScrollBars(int apply);
    void RepaintPanes(int flags);
    // This pane, the one in the other row, the one in the other column and the diagonal one (null where the
    // splitter has none).
    std::array<CZOLTView*, 4> SplitterPanes();
    void UpdateCaret();
    void PlaceCaret(int column, int line);
    void GotoTextPosition(int byteColumn, int line);
    int GetCaretByteColumn() const;
    int GetCellWidthAt(int column, int line, int& offset) const;
    int GetCaretCellWidth(int& offset) const;
    void FollowCaret(int line, int byteColumn);
    void OnFoundPosition() {}
    void UpdatePaneMinimum();
    void MarkBlockCells();
    void DrawBlockEnds();
    void DrawRulers();
    // Removes a temporary block and repaints (5); nothing for other blocks.
    void DropTempBlock();
    // The window's executor (text_window_executor.cpp): runs one code on the caret, codes of no table of
    // the window go to the frame; a temporary block is dropped after each unless the code keeps it.
    void ExecuteCommandCode(CommandCode code) override;
    // Runs the codes of the sequence on the frame's active view (this window when there is none).
    void RunKeySequence(const CodeSequence& codes);
    // Types one character (bytes: one byte or a double-byte pair) at the caret in one undo group; a
    // temporary block is replaced, in insert mode whatever the user's mode.
    void TypeCharacter(std::string_view bytes) override;
    // Shift selection: the anchor at the caret before a caret command, the temporary block to the caret after
    // it. Releasing Shift puts the caret at the block's start; a Shift+caret command that continues the block
    // first takes the caret back to the block's moving end, so that every one extends it from its anchor.
    void BeginShiftBlock();
    void ExtendShiftBlock();
    // Caret to the place GetTempBlockExtent gives while a temporary block exists.
    void CaretToTempBlock();
    // Def-blk with the repeat count modulo 4.
    void DefineBlock(int repeat);
    // The rule-drawing step taken instead of a caret command while rule drawing is on; 1 when it acted.
    int DrawRuleStep(int direction);
    // The code of the character under the caret into theStatusMessage.
    void DescribeCaretChar();
    // For n > 0 the table column number into theStatusMessage.
    void PostColumnNumber(int n);
    void ToggleCodeDisplay();
    // Removes the tab stop within 2 columns of the column, or inserts one there.
    void ToggleTabStop(int column);
    // The line's end between hard and soft, in one undo group.
    void ToggleLineEnd(int line);
    // Types quick symbol `index` (kind 0: nothing) and makes it the last one used.
    void InsertLastSymbol(int index);
    // The colour scheme: 0 chosen in the colour dialog, 1 the next, -1 the previous, above 10 the scheme
    // how - 10.
    void SetColorScheme(int how);

    // ---- Block and clipboard commands (text_window_blocks.cpp)
    // The text into theStatusMessage unless a message of this command is pending, and the beep.
    void PostViewMessage(std::string_view text);
    // 1 without a block, else whether any cell of it is shown in a text pane.
    int IsBlockVisible() const;
    // Deletes the block (as the forced type when not 0): a rectangle in the mode (0 with its place, 2 its
    // contents, 3 its rules).
    void DeleteBlock(int mode, int forcedType);
    void CopyToClipboard();
    void CutToClipboard();
    void PasteClipboard();
    // Copies this document's block, else the block owner's, at the caret as the type (0 its own).
    void CopyBlockHere(int type);
    void OverlayCopyHere();
    void OverlayClipboard();
    // Moves this document's block to the caret as the type (0 its own; 4 an overlay move of a rectangle).
    void MoveBlockHere(int type);
    void DrawBlockRules();

    // ---- Font, colour and menu commands (text_window_font.cpp, text_window_menu.cpp)
    // The font dialog; with a neighbour pane the split command instead.
    void ChooseFont();
    // 0 swaps the font with the previous one, 1 and -1 step the size; nothing with a neighbour pane.
    void StepFontSize(int step);
    void GotoLine();
    void ToggleGrid();
    void ToggleRulers();
    void ToggleStatusColumn();
    void ToggleScrollBars();
    std::string GetTipText(Point point) override { return OnNeedTipText(point); }
    // The line-number strip's tooltip: the name of the colour scheme its eighth under the point chooses;
    // empty outside the strip.
    std::string OnNeedTipText(Point point);
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandUpdate& update) override;
    Kind StoredViewKind() const override { return Kind::Text; }
    // The caret's byte column and line and the first visible column and line (offsets 24-36).
    void StoreViewSettings(EditorSettings& settings) const override;

    // Commands 32768 and 32769 (in-place editing): nothing to cancel, no item is ever active in place.
    void OnCancelEditContainer() {}
    void OnCancelEditServer() {}

    // The caret's line and display column (the screen's first visible position plus its place inside).
    int CaretLine() const { return m_screen.m_nFirstLine + m_screen.m_nCaretRow; }
    int CaretColumn() const { return m_screen.m_nFirstColumn + m_screen.m_nCaretColumn; }
    // Where the pane sits in its splitter (0, 0 outside one).
    void PanePosition(int& row, int& column) const;
    // The caret's rectangle as last placed (client pixels); empty while none is shown.
    Rect CaretRect() const { return m_caretRect; }

    // Members in the class's order.
    int m_bZoomBarHidden = 0;
    int m_bRulersDirty = 1;
    int m_bStripRedraw = 1;
    int m_bRulerRedraw = 1;
    TextScreen m_screen;
    int m_nPrevFirstLine = kNoPreviousLine;
    std::uint8_t m_chLeadByte = 0;
    int m_bShiftBlock = 0;
    // Where the caret stood when Shift was released over a temporary block (line, byte column); -1 when not.
    int m_nShiftEndLine = -1;
    int m_nShiftEndColumn = 0;
    int m_nRepeatCount = 0;
    int m_nLastCode = -1;
    WheelSteps m_wheel;

private:
    // The executor's tables (text_window_executor.cpp) and the caret commands (text_window_caret.cpp).
    bool RunCaretCode(CommandCode code, CommandFrame& frame);
    bool RunEditCode(CommandCode code, CommandFrame& frame);
    bool RunModeCode(CommandCode code, CommandFrame& frame);
    // The codes of the window's block, clipboard, font, colour and menu commands; false for the others.
    bool RunWindowCommandCode(CommandCode code, CommandFrame& frame);
    // One undo group around the operation at the caret, then the repaint (5) and, with moveCaret, the caret
    // to where the operation left it; the operation's result is answered.
    template <class Operation>
    int RunEdit(Operation operation, bool moveCaret = true);
    // The screen font made again from the frame's font value, the pane minimums set and the panes repainted.
    void ApplyFont(bool destroyCaret);
    void DestroyCaret();
    // The eighth (1-8) of the line-number strip under the point, between the client's left edge and `right`
    // and below the ruler (a point on the bottom edge in the eighth); 0 outside it or while the strip is not
    // shown.
    int StripEighthAt(Point point, int right) const;
    void MoveCaretDown();
    void MoveCaretUp();
    void MoveCaretLeft();
    void MoveCaretRight();
    void PageUp();
    void PageDown();
    void GotoLineStart();
    void GotoLineEnd();
    void PanColumns(int direction);
    void GotoFileTop();
    void GotoFileBottom();
    // The caret moved to the start of the character it stands on.
    void CaretToCharStart();
    void TypeText(std::string_view text);
    void ToggleTypesetting();
    void SelectWord(CommandFrame& frame);
    // The text area in client pixels: below the ruler, right of the text origin, left of the status column.
    Rect TextArea() const;
    bool StatusColumnShown() const;
    // Which bound handle of the ruler the point is on: kRulerDragLeft, kRulerDragRight or 0.
    int RulerHandleAt(Point point) const;
    void DragBlockTo(Point point);
    std::string_view LineText(int line) const;
    bool CodesShown() const;
    // The display column of a byte position of a line, codes counted as shown.
    int DisplayColumnOf(int line, int byteColumn) const;
    void WriteRow(int row, int line, int flags);
    void PaintFollowers(int lineShift, int columnShift);
    void ResetInputState();

    CZOLTDoc& m_doc;
    TextWindowSettings m_ownSettings;
    int m_nPrevVisibleRows = 0;
    int m_nPrevVisibleCols = 0;
    Rect m_caretRect;
    bool m_inCaretUpdate = false;
};
