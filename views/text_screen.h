#pragma once
// The text window's character screen: a grid of cells, each one byte of GBK text (a double-byte character
// takes two adjacent cells) and one attribute byte (background x 16 + foreground, both indexes into the
// scheme's palettes), with a mark cell per row for the line's end mark. The screen keeps the cells the window
// wants to show and the cells it last drew, writes text into the cells with colours by character class,
// scrolls rows together with the window's pixels, chooses the screen font and its cell size, turns a colour
// scheme number into attributes and palettes, and paints only the rows that changed.
//
// Cell buffers: kCellBufferSize bytes each; row r (1-based) starts at (r - 1) x 2 x m_nCols and holds m_nCols
// text bytes followed by m_nCols attribute bytes. Writes never leave half a double-byte character and never
// reach past their row. Rows and columns of the write position count from 1, rows of the marks from 0.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/device_context.h"
#include "platform/api/message.h"
#include "platform/api/window.h"

inline constexpr int kCellBufferSize = 0x2E00;
inline constexpr int kScreenMarkRows = 46;

// Flags of TextScreen::WriteDocLine.
inline constexpr int kWriteCodesShown = 1;    // code characters shown by their display names
inline constexpr int kWriteFillersShown = 2;  // 0x7F fillers kept as marked cells (else blanks)

// Font kinds of the text-window font code (kind x 256 + size).
inline constexpr int kFontKindStock = 1;
inline constexpr int kFontKindCourier = 2;
inline constexpr int kFontKindSong = 3;
inline constexpr int kFontKindHei = 4;
inline constexpr int kFontKindFallback = 5;

class TextScreen {
public:
    struct Mark {
        std::uint8_t ch = ' ';
        std::uint8_t attr = 0xA2;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    using Marks = std::array<Mark, kScreenMarkRows>;

    TextScreen();
    ~TextScreen();
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    // Binds the screen to its window, applies the scheme, sets the grid size (also as the visible size) and
    // the owner's timer id, clears both buffers and both mark arrays (the drawn ones to 0).
    void Create(Window* window, int scheme, int rows, int columns, TimerId timerId);
    // Drops the screen font and the window.
    void Destroy();

    // Every row of the grid gets the byte in its text cells and background x 16 + 7 in its attributes.
    void FillCells(std::span<std::uint8_t> buffer, std::uint8_t byte);
    // All marks become the byte with the row-mark attribute.
    void FillMarks(Marks& marks, std::uint8_t byte);
    void SetColorScheme(Window* window, int scheme);
    // Makes the screen font from the font code (kind x 256 + size) and takes its cell metrics.
    void SetFont(int fontCode);
    // Visible rows and columns from the client area and the margins, held to what the buffers hold.
    void ComputeVisibleSize();

    void SetPos(int column, int row);
    void SetColors(int foreground, int background);
    void PutChars(std::uint8_t byte, int count);
    void PutChar(std::uint8_t byte) { PutChars(byte, 1); }
    void PutText(std::string_view bytes);
    // The text up to its first NUL.
    void PutString(std::string_view text);
    // At most |width| bytes of the text; a negative width pads a shorter text with blanks.
    void PutPadded(std::string_view text, int width);
    // PutString, then column 1 of the next row, or at the last row a scroll of the whole screen up.
    void PutLine(std::string_view text);
    void ClearToEndOfRow();
    // n > 0: n cells from the position take the current attribute; n < 0: only their background changes.
    void SetAttrRun(int n);
    // Writes one document line's text (without its kind byte) from display column firstColumn (1-based) into
    // the row at the write position, at most |width| cells (a negative width pads with blanks); returns the
    // cells used.
    int WriteDocLine(std::string_view text, int firstColumn, int width, int flags);
    // The mark of a 0-based row: "." for a byte with low nibble 0x0D, "!" for other bytes outside 0x20-0x7E,
    // a printable byte as itself.
    void SetRowMark(int row, std::uint8_t byte, std::uint8_t attribute);

    // Region scrolls by one row (1-based column and row, sizes in cells), moving the window's pixels and
    // the drawn cells of what was visible, so that moved rows need no redraw.
    void ScrollRegionUp(int column, int row, int rows, int columns);
    void ScrollRegionDown(int column, int row, int rows, int columns);
    // The whole screen, the marks moved along.
    void ScrollUp();
    void ScrollDown();
    // Forces the rows that the pixel range covers to be drawn again.
    void InvalidateRows(int topY, int bottomY);
    void ClearAll();
    // Draws the rows (and marks) that differ from what was drawn; true when it drew any.
    bool Paint(bool withMarks, bool withGrid);

    // Reading the cells (tests and the text window).
    int BufferRows() const;
    std::uint8_t CellChar(int row, int column) const;  // 1-based
    std::uint8_t CellAttr(int row, int column) const;
    void SetCellAttr(int row, int column, std::uint8_t attr);
    const Mark& RowMark(int row) const { return m_marks[static_cast<std::size_t>(row)]; }
    // Forgets what was drawn of a row (cells and mark), so that the next Paint draws it.
    void ForgetDrawnRow(int row);
    // Forgets everything drawn: cells (to 0) and marks.
    void ForgetDrawn();
    // Row r (1-based) as text: the cells' bytes with '.' for bytes outside 0x20-0x7E, a '|', then each cell's
    // attribute in hex.
    std::string DumpRow(int row, int columns) const;
    std::string DumpRowText(int row, int columns) const;
    // The number of rows the last Paint drew.
    int LastPaintedRows() const { return m_nPaintedRows; }

    Window* m_hWnd = nullptr;
    int m_nCol = 1;
    int m_nRow = 1;
    int m_nRows = 0;
    int m_nCols = 128;
    int m_nVisibleRows = 2;
    int m_nVisibleCols = 10;
    int m_nMarginPad = 2;
    int m_nLeftMargin = 2;
    int m_nTopMargin = 0;
    int m_nBackground = 15;
    std::array<ColorRef, 16> m_fgPalette{};
    std::array<ColorRef, 16> m_bgPalette{};
    ColorRef m_crMarkBack = 0;
    ColorRef m_crGrid = 0;
    TimerId m_nTimerId = 0;
    int m_bDbcsSafe = 1;
    int m_nGap = 4;
    int m_nCellHeight = 16;
    int m_nCellWidth = 8;
    int m_nWideCharWidth = 16;
    Font m_hFont;
    int m_bOwnFont = 0;
    std::uint8_t m_attrNormal = 0xF0;
    std::uint8_t m_attrCurrent = 0xF0;
    std::uint8_t m_attrMark1 = 0xE0;
    std::uint8_t m_attrMark2 = 0xA0;
    std::uint8_t m_attrMark3 = 0xB0;
    std::uint8_t m_attrRowMark = 0xA2;
    std::uint8_t m_attrCode = 0x7B;
    std::uint8_t m_xorBox = 0;
    std::uint8_t m_xorBoxDefault = 0;
    std::uint8_t m_xorUpper = 0;
    std::uint8_t m_xorLower = 0;
    std::uint8_t m_xorDigit = 0;
    std::uint8_t m_xorSymbol = 0;
    std::uint8_t m_xorOther = 0;
    std::uint8_t m_xorWide = 0;
    int m_bColourByClass = 1;

    // The text window's own fields of the screen.
    int m_nRulerSize = 12;
    ColorRef m_crRulerBack = 0xC0C0C0;
    ColorRef m_crWindowBack = 0xFFFFFF;
    std::uint8_t m_nCaretState = 0;  // low nibble: caret width in cells; 0x10: a caret is created
    int m_nFirstColumn = 0;
    int m_nFirstLine = 0;
    int m_bRebuild = 1;
    int m_nCaretColumn = 0;
    int m_nCaretRow = 0;

    std::vector<std::uint8_t> m_cells;
    std::vector<std::uint8_t> m_drawn;
    Marks m_marks{};
    Marks m_drawnMarks{};

private:
    std::uint8_t* RowText(std::vector<std::uint8_t>& buffer, int row);
    const std::uint8_t* RowText(const std::vector<std::uint8_t>& buffer, int row) const;
    std::uint8_t ClassAttr(std::uint8_t first, std::uint8_t second, bool wide) const;
    // Places bytes and attributes at 0-based column col of the current row, keeping double-byte characters
    // whole around them and marking the row's mark for redrawing; as many as fit.
    int Place(int col, std::span<const std::uint8_t> text, std::span<const std::uint8_t> attrs);
    void ClassAttrs(std::span<const std::uint8_t> text, std::span<std::uint8_t> attrs) const;
    void MoveRows(int column, int row, int rows, int columns, bool up);
    void PaintRow(DeviceContext& dc, int row, int columns, bool withGrid);
    void PaintMark(DeviceContext& dc, int row, int clientWidth);
    void DrawBoxChar(DeviceContext& dc, int x, int y, std::uint8_t trail, ColorRef colour);
    Size ClientSize() const;

    int m_nPaintedRows = 0;
};
