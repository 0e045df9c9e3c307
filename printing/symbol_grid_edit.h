#pragma once
// The character grid of the symbol dialog: a GBK text of CR LF lines painted in cells through the device
// context, with a selection of whole characters (two bytes on the Chinese tabs, one on the Western ones), a
// vertical scroll bar of its own, the arrow, page, Home and End keys and the arrow cursor. A press selects the
// character under the point; releases are ignored; a second press on the same cell within the double-click
// time is a double click, which asks the dialog to insert.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/dialog.h"
#include "platform/api/dialog_page_keys.h"
#include "platform/api/font.h"

// Left margin before each line's first character, in pixels: a press there selects that first character.
inline constexpr int kSymbolGridMargin = 4;
// Width of the grid's own vertical scroll bar, in pixels.
inline constexpr int kSymbolGridScrollWidth = 16;

class CSymbolGridEdit : public DialogControl {
public:
    // 1 for the Chinese tabs (two-byte characters in fixed cells), 0 for the Western ones (one byte, each
    // character as wide as the font makes it).
    void SetDoubleByte(bool doubleByte) { m_doubleByte = doubleByte; }
    bool IsDoubleByte() const { return m_doubleByte; }
    int CharBytes() const { return m_doubleByte ? 2 : 1; }
    void SetGridFont(const Font& font) { m_font = font; }
    const Font& GridFont() const { return m_font; }

    // The grid's text (CR LF after every line) with its line height; cellWidth places the characters of the
    // Chinese tabs, advances (256 entries, pixels) those of the Western ones. The caret goes to 0.
    void SetText(std::string text, int lineHeight, int cellWidth, std::vector<int> advances = {});
    const std::string& Text() const { return m_text; }
    bool IsBuilt() const { return m_built; }

    // The selection in bytes, [start, end).
    int SelStart() const { return m_selStart; }
    int SelEnd() const { return m_selEnd; }
    void SetSel(int start, int end);
    // Selects the character bytes that end at the selection start (the first character when fewer bytes
    // lie before it), as after a key.
    void SelectCellBeforeStart();
    // The selected symbol: the byte at the selection start (line breaks skipped) with the next one when it is
    // 0x80 or above; empty when nothing is selected or only line breaks follow.
    std::string SelectedSymbol() const;
    // The byte offset a press at the point selects.
    int CharAtPoint(Point p) const;
    // The first line shown.
    int TopLine() const { return m_top; }
    int LineCount() const { return static_cast<int>(m_lineStarts.size()); }
    int LineHeight() const { return m_lineHeight; }
    // The x position of the character at the byte offset, in the grid's pixels.
    int CharX(int offset) const;
    // Called on a double click.
    std::function<void()> onDoubleClick;
    // Offered every key first (the dialog's quick-symbol keys); true consumes it.
    std::function<bool(int virtualKey)> onKey;

    void OnPaint(DeviceContext& dc) override;
    void OnLButtonDown(Point p) override;
    void OnLButtonUp(Point) override {}
    void OnMouseMove(Point p, bool leftDown) override;
    void OnSetFocus(int from) override;
    bool PreTranslateKey(int virtualKey) override;
    ControlCursor GetCursor() const override { return {}; }

private:
    int LineOf(int offset) const;
    int LineEnd(int line) const;  // the offset of the line's CR
    int VisibleLines() const;
    void ScrollTo(int top);
    void EnsureVisible(int offset);
    // Selects the character at offset (moved forward over line breaks) and keeps it in view.
    void SelectCharAt(int offset);
    Rect ScrollBarRect() const;
    Rect ThumbRect() const;

    bool m_doubleByte = true;
    Font m_font;
    std::string m_text;
    std::vector<int> m_lineStarts;
    std::vector<int> m_advances;
    int m_cellWidth = 1;
    int m_lineHeight = 0;
    bool m_built = false;
    int m_selStart = 0;
    int m_selEnd = 0;
    int m_top = 0;
    int m_dragOffset = -1;  // while the thumb is dragged: the press's offset into the thumb
    int m_lastPressCell = -1;
    std::uint32_t m_lastPressTime = 0;
};
