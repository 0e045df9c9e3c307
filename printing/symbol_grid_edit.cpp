/*
 * Shows text as a scrolling grid of characters with one cell selected, for double-byte and
 * single-byte text alike. SetText stores the text and the offset at which each line starts;
 * positions everywhere else are byte offsets into that text, which LineOf, LineEnd and CharX turn
 * into lines and pixels and CharAtPoint turns back. Mouse and keys both end in SelectCharAt, which
 * selects a cell and scrolls it into view, and SelectedSymbol reads the result. The owner gets
 * double clicks through onDoubleClick and sees keys first through onKey.
 */
#include "printing/symbol_grid_edit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/api/gbk_codec.h"
#include "platform/api/key_state.h"
#include "platform/api/system_clock.h"
#include "platform/api/system_colors.h"

namespace {

// Two presses on one cell this close together make a double click.
constexpr std::uint32_t kDoubleClickMs = 500;

// Control characters and the space count as breaks, so selecting passes over them. GBK lead and
// trail bytes all lie above 32, so no half of a pair is taken for one.
bool IsBreak(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// What a cell shows: the decoded character, or nothing for pairs without a character of their own (holes of
// the code table and the user areas).
bool HasGlyph(std::string_view bytes) {
    const GbkChar decoded = DecodeGbkChar(bytes);
    return decoded.codePoint != kReplacementChar && !(decoded.codePoint >= 0xE000 && decoded.codePoint <= 0xF8FF);
}

}  // namespace

// Replaces the whole content and returns to the top with an empty selection. An empty text gives
// no lines at all, which CharX, CharAtPoint and PreTranslateKey check for.
void CSymbolGridEdit::SetText(std::string text, int lineHeight, int cellWidth, std::vector<int> advances) {
    m_text = std::move(text);
    // At least 1, because CharAtPoint and VisibleLines divide by it.
    m_lineHeight = std::max(lineHeight, 1);
    m_cellWidth = std::max(cellWidth, 1);
    m_advances = std::move(advances);
    // Filled up to 256 entries so that any byte can index the table, even when the caller passes
    // none.
    m_advances.resize(256, 0);
    m_lineStarts.clear();
    std::size_t start = 0;
    // "ab", CR LF, "cd", CR LF gives the starts 0 and 4: the closing break opens no further line.
    // A last line without a break is still recorded before the loop ends.
    while (start < m_text.size()) {
        m_lineStarts.push_back(static_cast<int>(start));
        const std::size_t end = m_text.find("\r\n", start);
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    m_built = true;
    m_top = 0;
    SetSel(0, 0);
}

// Both ends are held within the text and the end never lies before the start: (5, 2) becomes the
// caret (5, 5).
void CSymbolGridEdit::SetSel(int start, int end) {
    const int size = static_cast<int>(m_text.size());
    m_selStart = std::clamp(start, 0, size);
    m_selEnd = std::clamp(end, m_selStart, size);
    Invalidate();
}

// Steps back by one character's bytes, or takes the first cell when there is none before: with
// two-byte characters a start of 6 selects 4 to 6, a start of 0 selects 0 to 2. It does not look
// for line breaks; SelectedSymbol passes over those.
void CSymbolGridEdit::SelectCellBeforeStart() {
    const int w = CharBytes();
    if (m_selStart < w) {
        SetSel(0, w);
    } else {
        SetSel(m_selStart - w, m_selStart);
    }
}

// Empty for a bare caret, or when only breaks follow the selection's start. Otherwise the first
// character at or after the start is given, even if it lies beyond the selection's end.
std::string CSymbolGridEdit::SelectedSymbol() const {
    if (m_selEnd <= m_selStart) {
        return {};
    }
    std::size_t at = static_cast<std::size_t>(m_selStart);
    while (at < m_text.size() && IsBreak(m_text[at])) {
        ++at;
    }
    if (at >= m_text.size()) {
        return {};
    }
    const bool pair = static_cast<unsigned char>(m_text[at]) >= 0x80 && at + 1 < m_text.size();
    return m_text.substr(at, pair ? 2 : 1);
}

int CSymbolGridEdit::LineOf(int offset) const {
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return it == m_lineStarts.begin() ? 0 : static_cast<int>(it - m_lineStarts.begin()) - 1;
}

// The offset just past the line's last character, where its break begins. The line must exist, as
// the index is not checked.
int CSymbolGridEdit::LineEnd(int line) const {
    const std::size_t start = static_cast<std::size_t>(m_lineStarts[static_cast<std::size_t>(line)]);
    const std::size_t end = m_text.find("\r\n", start);
    return static_cast<int>(end == std::string::npos ? m_text.size() : end);
}

// The left edge of the character at an offset, from the client's left. The line's end offset is
// valid too and gives the right edge of its last character, which CharAtPoint relies on.
int CSymbolGridEdit::CharX(int offset) const {
    if (m_lineStarts.empty()) {
        return kSymbolGridMargin;
    }
    const int start = m_lineStarts[static_cast<std::size_t>(LineOf(offset))];
    if (m_doubleByte) {
        return kSymbolGridMargin + (offset - start) / 2 * m_cellWidth;
    }
    int x = kSymbolGridMargin;
    for (int i = start; i < offset; ++i) {
        x += m_advances[static_cast<unsigned char>(m_text[static_cast<std::size_t>(i)])];
    }
    return x;
}

// Finds the cell under a point. Points above, below or beside the text give the nearest line and
// its first or last cell. For cells 20 wide, a point 15 past the first cell's edge is nearest to
// the second edge, but lies left of it, so the first cell is taken.
int CSymbolGridEdit::CharAtPoint(Point p) const {
    if (m_lineStarts.empty()) {
        return 0;
    }
    const int line = std::clamp(m_top + std::max(p.y, 0) / m_lineHeight, 0, LineCount() - 1);
    const int start = m_lineStarts[static_cast<std::size_t>(line)];
    const int end = LineEnd(line);
    const int w = CharBytes();
    // The character boundary nearest the point, as an edit finds it, within the line's characters.
    int index = start;
    int best = -1;
    for (int at = start; at < end; at += w) {
        const int x = CharX(at);
        const int distance = std::abs(p.x - x);
        if (best < 0 || distance < best) {
            best = distance;
            index = at;
        }
    }
    if (end > start && std::abs(p.x - CharX(end)) < best) {
        index = end;
    }
    // A point left of that character's position takes the one before it.
    if (p.x < CharX(index) && index > start) {
        index -= w;
    }
    // The boundary at the line's end is not a cell, so a point past the last character gives that
    // character. An empty line gives its start.
    return std::min(index, std::max(start, end - w));
}

// Counts whole lines, at least one so that paging still moves in a very low window.
int CSymbolGridEdit::VisibleLines() const {
    return std::max(GetClientRect().Height() / m_lineHeight, 1);
}

// The last line shown at the bottom is the limit: 30 lines with 7 visible allow tops from 0 to 23.
// Callers may pass values out of range.
void CSymbolGridEdit::ScrollTo(int top) {
    top = std::clamp(top, 0, std::max(LineCount() - VisibleLines(), 0));
    if (top != m_top) {
        m_top = top;
        Invalidate();
    }
}

void CSymbolGridEdit::EnsureVisible(int offset) {
    const int line = LineOf(offset);
    if (line < m_top) {
        ScrollTo(line);
    } else if (line >= m_top + VisibleLines()) {
        ScrollTo(line - VisibleLines() + 1);
    }
}

// Moves forward over breaks to the next character. When none is left before the end of the text,
// the selection stays as it is.
void CSymbolGridEdit::SelectCharAt(int offset) {
    int at = std::clamp(offset, 0, static_cast<int>(m_text.size()));
    while (at < static_cast<int>(m_text.size()) && IsBreak(m_text[static_cast<std::size_t>(at)])) {
        ++at;
    }
    if (at >= static_cast<int>(m_text.size())) {
        return;
    }
    SetSel(at, at + CharBytes());
    EnsureVisible(at);
}

Rect CSymbolGridEdit::ScrollBarRect() const {
    const Rect client = GetClientRect();
    return {client.right - kSymbolGridScrollWidth, 0, client.right, client.bottom};
}

Rect CSymbolGridEdit::ThumbRect() const {
    const Rect bar = ScrollBarRect();
    const int track = bar.Height() - 2 * kSymbolGridScrollWidth;
    const int lines = std::max(LineCount(), 1);
    const int visible = std::min(VisibleLines(), lines);
    const int thumb = std::clamp(track * visible / lines, std::min(8, track), track);
    // At least 1, to avoid dividing by zero when all lines fit.
    const int range = std::max(lines - visible, 1);
    const int top = bar.top + kSymbolGridScrollWidth + (track - thumb) * std::min(m_top, range) / range;
    return {bar.left, top, bar.right, top + thumb};
}

void CSymbolGridEdit::OnPaint(DeviceContext& dc) {
    const Rect client = GetClientRect();
    const Rect text{client.left, client.top, client.right - kSymbolGridScrollWidth, client.bottom};
    dc.FillSolidRect(text, GetSysColor(SystemColor::kWindow));
    if (m_font) {
        dc.SelectFont(m_font);
    }
    dc.SetBkMode(BkMode::Transparent);
    const int save = dc.SaveDC();
    dc.IntersectClipRect(text);
    const int w = CharBytes();
    // One line more than fits whole, so that a partly visible line at the bottom is drawn too; the
    // clip rectangle cuts it off.
    const int last = std::min(LineCount(), m_top + VisibleLines() + 1);
    for (int line = m_top; line < last; ++line) {
        const int y = (line - m_top) * m_lineHeight;
        const int end = LineEnd(line);
        for (int at = m_lineStarts[static_cast<std::size_t>(line)]; at + w <= end; at += w) {
            const std::string_view cell(m_text.data() + at, static_cast<std::size_t>(w));
            const int x = CharX(at);
            const int width = m_doubleByte ? m_cellWidth : m_advances[static_cast<unsigned char>(cell[0])];
            const bool selected = at >= m_selStart && at < m_selEnd;
            if (selected) {
                dc.FillSolidRect(Rect{x, y, x + width, y + m_lineHeight}, GetSysColor(SystemColor::kHighlight));
            }
            // A pair without a character keeps its cell and its highlight but draws no text.
            if (!m_doubleByte || HasGlyph(cell)) {
                dc.SetTextColor(GetSysColor(selected ? SystemColor::kHighlightText : SystemColor::kWindowText));
                dc.TextOut(x, y + 1, cell);
            }
        }
    }
    // The clip has to go before the scroll bar is drawn, since it leaves the bar out.
    dc.RestoreDC(save);
    // The scroll bar: arrow boxes at both ends, the thumb between.
    const Rect bar = ScrollBarRect();
    dc.FillSolidRect(bar, GetSysColor(SystemColor::kButtonHighlight));
    const ColorRef face = GetSysColor(SystemColor::kButtonFace);
    const ColorRef shadow = GetSysColor(SystemColor::kButtonShadow);
    const Rect up{bar.left, bar.top, bar.right, bar.top + kSymbolGridScrollWidth};
    const Rect down{bar.left, bar.bottom - kSymbolGridScrollWidth, bar.right, bar.bottom};
    for (const Rect& box : {up, down, ThumbRect()}) {
        dc.FillSolidRect(box, face);
        dc.FillSolidRect(Rect{box.left, box.bottom - 1, box.right, box.bottom}, shadow);
        dc.FillSolidRect(Rect{box.right - 1, box.top, box.right, box.bottom}, shadow);
    }
    dc.SelectBrush(Brush::MakeSolid(GetSysColor(SystemColor::kButtonText)));
    // With a null pen the arrows are filled without an outline.
    dc.SelectPen(Pen{PenStyle::Null, 0, 0});
    const int cx = bar.left + kSymbolGridScrollWidth / 2;
    const std::array<Point, 3> upArrow = {Point{cx - 4, up.top + 10}, Point{cx + 4, up.top + 10},
                                          Point{cx, up.top + 6}};
    const std::array<Point, 3> downArrow = {Point{cx - 4, down.top + 6}, Point{cx + 4, down.top + 6},
                                            Point{cx, down.top + 10}};
    dc.Polygon(upArrow);
    dc.Polygon(downArrow);
}

void CSymbolGridEdit::OnLButtonDown(Point p) {
    // Focus comes first: OnSetFocus may select a cell of its own, and the selection made for the
    // press below must be the one that stays.
    SetFocus();
    const Rect bar = ScrollBarRect();
    if (p.x >= bar.left) {
        const Rect thumb = ThumbRect();
        if (p.y < bar.top + kSymbolGridScrollWidth) {
            ScrollTo(m_top - 1);
        } else if (p.y >= bar.bottom - kSymbolGridScrollWidth) {
            ScrollTo(m_top + 1);
        } else if (p.y < thumb.top) {
            ScrollTo(m_top - VisibleLines());
        } else if (p.y >= thumb.bottom) {
            ScrollTo(m_top + VisibleLines());
        } else {
            // Remembers where the thumb was gripped, so it does not jump under the pointer. A
            // value of 0 or more also marks a drag in progress.
            m_dragOffset = p.y - thumb.top;
        }
        // A press on the bar between two presses on a cell keeps them from counting as a double
        // click.
        m_lastPressCell = -1;
        return;
    }
    const int cell = CharAtPoint(p);
    SelectCharAt(cell);
    const std::uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from FFFFFF00 to 00000064 is 356
    // ms.
    const bool twice = cell == m_lastPressCell && now - m_lastPressTime <= kDoubleClickMs;
    // Forgotten after a double click, so a third quick press starts a new pair.
    m_lastPressCell = twice ? -1 : cell;
    m_lastPressTime = now;
    if (twice && onDoubleClick) {
        onDoubleClick();
    }
}

void CSymbolGridEdit::OnMouseMove(Point p, bool leftDown) {
    // A drag ends at the first move that reports the button up.
    if (!leftDown) {
        m_dragOffset = -1;
        return;
    }
    if (m_dragOffset < 0) {
        return;
    }
    const Rect bar = ScrollBarRect();
    const Rect thumb = ThumbRect();
    const int track = bar.Height() - 2 * kSymbolGridScrollWidth - thumb.Height();
    const int range = std::max(LineCount() - VisibleLines(), 0);
    if (track > 0) {
        ScrollTo((p.y - m_dragOffset - bar.top - kSymbolGridScrollWidth) * range / track);
    }
}

// A grid that gets the focus with only a caret selects the character before it; a selected cell stays.
void CSymbolGridEdit::OnSetFocus(int) {
    if (m_selEnd == m_selStart) {
        SelectCellBeforeStart();
    }
}

// The owner is asked first, and a key it takes moves nothing here. Of the rest, the movement keys
// select a new cell and return true; other keys return false and go on.
bool CSymbolGridEdit::PreTranslateKey(int virtualKey) {
    if (onKey && onKey(virtualKey)) {
        return true;
    }
    if (m_lineStarts.empty()) {
        return false;
    }
    const int w = CharBytes();
    const int at = m_selStart;
    const int line = LineOf(at);
    const int start = m_lineStarts[static_cast<std::size_t>(line)];
    const int end = LineEnd(line);
    // Same x on another line: the character there nearest the current one's position.
    auto onLine = [&](int target) {
        target = std::clamp(target, 0, LineCount() - 1);
        const int x = CharX(at);
        const int top = m_top;
        m_top = 0;  // CharAtPoint counts lines from the top shown
        const int offset = CharAtPoint(Point{x + 1, target * m_lineHeight});
        m_top = top;
        return offset;
    };
    int next = at;
    switch (virtualKey) {
        case VK_LEFT:
            // From a line's first character Left goes to the last one of the line before; at the
            // very start it stays.
            next = at > start ? at - w : (line > 0 ? std::max(LineEnd(line - 1) - w, 0) : at);
            break;
        case VK_RIGHT:
            // In a line from 0 to 24 with two-byte characters, 20 goes to 22, and 22 goes to the
            // start of the next line, 26.
            next = at + w < end ? at + w : (line + 1 < LineCount() ? m_lineStarts[static_cast<std::size_t>(line + 1)] : at);
            break;
        case VK_UP:
            next = onLine(line - 1);
            break;
        case VK_DOWN:
            next = onLine(line + 1);
            break;
        case VK_PRIOR:
            next = onLine(line - VisibleLines());
            // The view moves by a page as well, which keeps the selection on the same row where
            // the range allows; SelectCharAt alone would scroll just enough to show it at the
            // edge.
            ScrollTo(m_top - VisibleLines());
            break;
        case VK_NEXT:
            next = onLine(line + VisibleLines());
            ScrollTo(m_top + VisibleLines());
            break;
        // With Ctrl held, as in an edit, Home and End go to the first and the last character of the text.
        case VK_HOME:
            next = IsCtrlHeld() ? 0 : start;
            break;
        case VK_END:
            if (IsCtrlHeld()) {
                const int last = LineCount() - 1;
                next = std::max(m_lineStarts[static_cast<std::size_t>(last)], LineEnd(last) - w);
            } else {
                next = std::max(start, end - w);
            }
            break;
        default:
            return false;
    }
    SelectCharAt(next);
    return true;
}
