// The text window's caret commands: the arrow and page keys, line and file ends, panning, the rule-drawing
// step that replaces them while rule drawing is on, and the caret character's description.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "views/edit_code_table.h"
#include "views/zolt_view.h"

namespace {

// "“%c”内码=%X 十进制=%d", "[%s] 内码=%X%X 存储码=%X%X", "“%c%c”内码=%X%X 十进制=%d,%d" and its form with the
// trail byte once more.
constexpr const char* kSingleByteFormat = "\xA1\xB0%c\xA1\xB1\xC4\xDA\xC2\xEB=%X \xCA\xAE\xBD\xF8\xD6\xC6=%d";
// The first two %X take the code's bytes as they stand in the text, the last two the same pair
// after CodeToCatalogOrder. %X does not pad, so a byte below 0x10 shows as one digit.
constexpr const char* kCodeCharFormat = "[%s] \xC4\xDA\xC2\xEB=%X%X \xB4\xE6\xB4\xA2\xC2\xEB=%X%X";
constexpr const char* kDoubleByteFormat =
    "\xA1\xB0%c%c\xA1\xB1\xC4\xDA\xC2\xEB=%X%X \xCA\xAE\xBD\xF8\xD6\xC6=%d,%d";
// For a trail byte below 0x80, which is an ASCII value of its own. The closing %c shows it alone,
// so the arguments need t a fourth time.
constexpr const char* kDoubleByteLowTrailFormat =
    "\xA1\xB0%c%c\xA1\xB1\xC4\xDA\xC2\xEB=%X%X \xCA\xAE\xBD\xF8\xD6\xC6=%d,%d(%c)";

}  // namespace

void CZOLTView::CaretToCharStart() {
    int offset = 0;
    GetCaretCellWidth(offset);
    if (offset > 0) {
        PlaceCaret(CaretColumn() - offset, -1);
    }
}

// The caret walks down to row m_nVisibleRows - 2 and from there the text moves under it. With 30
// visible rows it stops at row 28, and the next step scrolls one line and leaves the caret row
// alone. The old first line is saved before ScrollBy changes it.
void CZOLTView::MoveCaretDown() {
    if (m_screen.m_nCaretRow < m_screen.m_nVisibleRows - 2) {
        ++m_screen.m_nCaretRow;
        UpdateCaret();
        return;
    }
    m_nPrevFirstLine = m_screen.m_nFirstLine;
    ScrollBy(0, 1);
}

void CZOLTView::MoveCaretUp() {
    if (m_screen.m_nCaretRow > 0) {
        --m_screen.m_nCaretRow;
        UpdateCaret();
        return;
    }
    m_nPrevFirstLine = m_screen.m_nFirstLine;
    ScrollBy(0, -1);
}

void CZOLTView::MoveCaretLeft() {
    const int column = CaretColumn();
    if (column == 0) {
        const int above = CaretLine() - 1;
        const int width = above >= 0 ? DisplayColumnOf(above, static_cast<int>(LineText(above).size())) : 0;
        if (width < m_screen.m_nVisibleCols - 2) {
            MoveCaretUp();
            GotoLineEnd();
        }
        return;
    }
    int offset = 0;
    // column - 1 always lies in the preceding character, and offset says how far into it. Behind a
    // character on columns 4 and 5 the caret is at 6, so 6 - 1 - 1 gives 4.
    GetCellWidthAt(column - 1, CaretLine(), offset);
    PlaceCaret(std::max(0, column - 1 - offset), -1);
}

void CZOLTView::MoveCaretRight() {
    int offset = 0;
    const int width = GetCaretCellWidth(offset);
    // Going back to the character's start first keeps a caret inside a wide character from
    // overshooting. At column 5 of a character on columns 4 and 5 this gives 5 - 1 + 2 = 6.
    PlaceCaret(CaretColumn() - offset + width, -1);
}

void CZOLTView::PageUp() {
    if (m_screen.m_nFirstLine != 0) {
        ScrollBy(0, -(m_screen.m_nVisibleRows - 2));
        return;
    }
    m_screen.m_nCaretRow = 0;
    UpdateCaret();
}

void CZOLTView::PageDown() {
    const int last = m_doc.Lines().GetUpperBound();
    const int first = m_screen.m_nFirstLine;
    const int page = m_screen.m_nVisibleRows - 2;
    if (last < first) {
        const int top = std::max(last - page, 0);
        m_screen.m_nCaretRow = last - top;
        ScrollTo(-1, top, true);
        return;
    }
    // A full page is scrolled only while the last line is still below it. With last 100 and page
    // 28, first 50 scrolls, but first 80 keeps the window and puts the caret on row 20.
    if (first + page < last) {
        ScrollBy(0, page);
        return;
    }
    m_screen.m_nCaretRow = last - first;
    UpdateCaret();
}

void CZOLTView::GotoLineStart() {
    const int line = CaretLine();
    int caret = GetCaretByteColumn();
    PostColumnNumber(m_doc.GetLineStartColumn(line, caret));
    GotoTextPosition(caret, line);
}

void CZOLTView::GotoLineEnd() {
    const int line = CaretLine();
    int caret = GetCaretByteColumn();
    PostColumnNumber(m_doc.GetLineEndColumn(line, caret));
    GotoTextPosition(caret, line);
}

void CZOLTView::PanColumns(int direction) {
    // A third of the usable width, with the lowest bit cleared so that a pan shifts by an even
    // number of columns: 85 visible columns give 83 / 3 = 27, hence 26.
    const int step = ((m_screen.m_nVisibleCols - 2) / 3) & ~1;
    ScrollBy(direction * step, 0);
}

void CZOLTView::GotoFileTop() {
    m_screen.m_nCaretRow = 0;
    ScrollTo(-1, 0, true);
}

void CZOLTView::GotoFileBottom() {
    const int last = m_doc.Lines().GetUpperBound();
    const int page = m_screen.m_nVisibleRows - 2;
    // A short text ends above the bottom row: last 10 with page 28 gives row 10 and top 0, while
    // last 100 gives row 28 and top 72.
    m_screen.m_nCaretRow = std::min(last, page);
    ScrollTo(-1, std::max(last - page, 0), true);
}

// Returns 0 without touching anything while no rule style is set, which tells the caller to run
// the key's ordinary command. The segment gets the full direction, but the caret goes by direction
// % 4 (right, up, left, down), so 5 moves up like 1.
int CZOLTView::DrawRuleStep(int direction) {
    if (m_doc.RuleStyle() == 0) {
        return 0;
    }
    // Horizontal steps are two columns wide, so an odd column is made even before the undo group
    // records the caret.
    if (CaretColumn() % 2 != 0) {
        PlaceCaret(CaretColumn() + 1, -1);
    }
    m_doc.BeginUndoGroup(CaretLine(), GetCaretByteColumn());
    m_doc.DrawRuleSegment(CaretLine(), GetCaretByteColumn(), direction);
    RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    switch (direction % 4) {
        case 0:
            PlaceCaret(CaretColumn() + 2, -1);
            break;
        case 1:
            MoveCaretUp();
            break;
        case 2:
            PlaceCaret(std::max(0, CaretColumn() - 2), -1);
            break;
        default:
            MoveCaretDown();
            break;
    }
    m_doc.EndUndoGroup(CaretLine(), GetCaretByteColumn());
    return 1;
}

void CZOLTView::DescribeCaretChar() {
    const int line = CaretLine();
    if (line > m_doc.Lines().GetUpperBound()) {
        return;
    }
    const std::string_view text = LineText(line);
    const auto at = static_cast<std::size_t>(GetCaretByteColumn());
    if (at >= text.size()) {
        return;
    }
    std::array<char, 160> out{};
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80 || at + 1 >= text.size()) {
        std::snprintf(out.data(), out.size(), kSingleByteFormat, b, b, b);
    } else {
        const auto t = static_cast<unsigned char>(text[at + 1]);
        // Asked before the trail byte is tested, so that a code pair is shown by name and not
        // printed as a double-byte character.
        if (IsCodeChar(b, t)) {
            std::array<char, kCodeNameMax + 1> name{};
            GetCodeName(name, b, t);
            std::array<char, 2> stored{};
            const std::array<char, 2> pair{static_cast<char>(b), static_cast<char>(t)};
            CodeToCatalogOrder(stored, pair);
            std::snprintf(out.data(), out.size(), kCodeCharFormat, name.data(), b, t,
                          static_cast<unsigned char>(stored[0]), static_cast<unsigned char>(stored[1]));
        } else if (t >= 0x80) {
            std::snprintf(out.data(), out.size(), kDoubleByteFormat, b, t, b, t, b, t);
        } else {
            std::snprintf(out.data(), out.size(), kDoubleByteLowTrailFormat, b, t, b, t, b, t, t);
        }
    }
    theStatusMessage = out.data();
}

void CZOLTView::PostColumnNumber(int n) {
    PostTableColumnNumber(n);
}
