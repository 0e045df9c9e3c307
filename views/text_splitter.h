#pragma once
// The splitter of a document's text panes: up to two rows and two columns of text windows, a vertical scroll
// bar per row and a horizontal one per column shared by the panes of that row or column, minimum row and
// column sizes, and splitting into a second row or column by call or by the user: a split box or a bar
// dragged with the mouse, or the keyboard split (split lines in the middle, arrows move them, Enter keeps,
// Esc cancels). A split line left nearer an edge than that pane's minimum removes the pane there. The panes
// are made by the factory the owner gives; the scroll bars' requests go to the first pane of their row or
// column, whose scroll state is the state of the whole row or column.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/api/window.h"
#include "views/text_window_settings.h"

// Scroll styles of the splitter: which shared bars it shows.
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;

// The first pane's id; pane (row, column) has kFirstPaneId + row * 16 + column.
inline constexpr int kFirstPaneId = 0xE900;
inline constexpr int kSplitterBarSize = 6;
// The split boxes: at the top of the vertical scroll bar while there is one row, at the left of the
// horizontal one while there is one column; this long along the bar.
inline constexpr int kSplitBoxSize = 7;
// How far an arrow key moves a split line (with Ctrl one pixel).
inline constexpr int kSplitKeyStep = 8;

// What a point of the splitter is: a split box, a bar between panes, or where the two bars cross.
enum class SplitHit { kNone, kRowBox, kColumnBox, kRowBar, kColumnBar, kBothBars };

class CMySplitterWnd : public Window {
public:
    using PaneFactory = std::function<std::unique_ptr<Window>(CMySplitterWnd& splitter, int row, int column)>;

    CMySplitterWnd(TextWindowSettings& settings, PaneFactory factory);
    ~CMySplitterWnd() override;

    TextWindowSettings& Settings() { return m_settings; }

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    Window* GetPane(int row, int column) const;
    // The splitter's row and column counts and the row and column of the pane (the counts when it is none
    // of them).
    void FindTextPane(const Window* pane, int& rows, int& columns, int& row, int& column) const;
    // The pane in the other row of the same column (otherRow) or in the other column of the same row; null
    // with only one row (column) or for a window that is no pane.
    Window* GetNeighbourPane(const Window* pane, bool otherRow) const;

    void SetRowMinimum(int row, int size);
    void SetColumnMinimum(int column, int size);
    int GetRowMinimum(int row) const { return m_rowMin[Index(row)]; }
    int GetColumnMinimum(int column) const { return m_colMin[Index(column)]; }

    std::uint32_t GetScrollStyle() const { return m_scrollStyle; }
    void SetScrollStyle(std::uint32_t style);
    // The shared bar of a row (vertical) or of a column (horizontal); null while it is not shown.
    ScrollBar* GetScrollBar(ScrollBarOrientation orientation, int index);

    // Splitting by call: a second row whose first row is `firstHeight` pixels high (a second column whose
    // first column is `firstWidth` wide); the new panes come from the factory. False when the split exists
    // or a pane cannot be made.
    bool SplitRow(int firstHeight);
    bool SplitColumn(int firstWidth);
    // Removes the second row (column); the remaining panes keep their windows.
    void DeleteRow();
    void DeleteColumn();
    // The first row's height (first column's width) wanted by the layout.
    void SetFirstRowHeight(int height);
    void SetFirstColumnWidth(int width);

    // The user's splitting.
    SplitHit HitTest(Point p) const;
    // Starts the keyboard split: lines for both directions in the middle (or at the present split), the
    // mouse captured and the keys taken until Enter or Esc. False when the splitter is not shown.
    bool DoKeyboardSplit();
    bool IsTracking() const { return m_track != SplitHit::kNone; }
    // The tracked split line positions: x for the column line, y for the row line.
    Point TrackPosition() const { return m_trackPos; }
    // Where the split boxes are (empty once that direction is split or its scroll bar is not shown).
    Rect RowBoxRect() const;
    Rect ColumnBoxRect() const;

    // Places the panes, the bars between them and the scroll bars in the client area.
    void RecalcLayout();
    // Where pane (row, column) lies in the splitter's client area.
    Rect PaneRect(int row, int column) const;

    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(Size size) override;
    void OnPaint() override;
    // Only the dividers are drawn: panes and bars cover the rest.
    bool KeepsPixels() const override { return false; }
    void OnHScroll(int code, int pos, ScrollBar* bar) override;
    void OnVScroll(int code, int pos, ScrollBar* bar) override;
    void OnLButtonDown(unsigned keys, Point p) override;
    void OnMouseMove(unsigned keys, Point p) override;
    void OnLButtonUp(unsigned keys, Point p) override;
    bool OnKeyDown(KeyNumber key) override;
    void OnCaptureChanged() override;
    CursorShape OnSetCursor(Point p) override;

private:
    bool TracksRow() const;
    bool TracksColumn() const;
    void StartTracking(SplitHit hit, Point p, bool keyboard);
    void StopTracking(bool accept);
    // A row (column) line ended at the position: split, resize or remove a row (column).
    void ApplyRowSplit(int y);
    void ApplyColumnSplit(int x);
    // Moves the second row's (column's) panes into the first and removes the second.
    void DeleteFirstRow();
    void DeleteFirstColumn();
    void RenumberPanes();

    static std::size_t Index(int i) { return i <= 0 ? 0 : 1; }
    bool MakePane(int row, int column);
    int BarThickness() const;

    TextWindowSettings& m_settings;
    PaneFactory m_factory;
    int m_nRows = 1;
    int m_nCols = 1;
    std::array<std::array<std::unique_ptr<Window>, 2>, 2> m_panes;
    std::array<ScrollBar, 2> m_vBars;  // per row
    std::array<ScrollBar, 2> m_hBars;  // per column
    std::array<int, 2> m_rowMin{10, 10};
    std::array<int, 2> m_colMin{10, 10};
    int m_firstRowHeight = 0;
    int m_firstColWidth = 0;
    std::uint32_t m_scrollStyle = WS_HSCROLL | WS_VSCROLL;
    SplitHit m_track = SplitHit::kNone;
    bool m_keyboardTrack = false;
    Point m_trackPos;
    Point m_trackOffset;
};
