// Removing the block from the text, one way per kind: character blocks are cut out and their lines joined
// (inside one table column the column keeps its width), rectangles deleted or blanked, line blocks lose their
// lines; the junctions of rules around a blanked table row are repaired.

#include <algorithm>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"

namespace {

bool IsBoxUnit(std::string_view unit) {
    // The size is tested first, so a single byte is never asked for its second half.
    return unit.size() == 2 && IsBoxChar(ByteAt(unit, 0), ByteAt(unit, 1));
}

bool IsCodeUnit(std::string_view unit) {
    return unit.size() == 2 && IsCodeChar(ByteAt(unit, 0), ByteAt(unit, 1));
}

// Visible characters (not blanks; a double-byte character, code characters included, counts one) before pos.
int CountVisible(std::string_view text, int pos) {
    int count = 0;
    // Clamping lets a caret beyond the text count the whole line and a negative one count nothing.
    // The test for a visible character has to stay the same as in SkipVisibleChars, which turns
    // this count back into a position.
    ForEachUnit(text.substr(0, static_cast<std::size_t>(std::clamp(pos, 0, static_cast<int>(text.size())))),
                [&](std::size_t, std::string_view unit) {
                    if (!(unit.size() == 1 && IsBlank(ByteAt(unit, 0)))) {
                        ++count;
                    }
                });
    return count;
}

}  // namespace

// Takes bytes s to e out of one cell without moving the rule at its right. The cell is looked up
// by display column; if there is none, or the range is empty, the line stays as it is.
void CZOLTDoc::RemoveCellBlockPart(int line, int s, int e, int cellStartColumn) {
    const std::string_view text = TextOf(line);
    const TableCell cell = CellAtColumn(text, cellStartColumn);
    if (cell.width == 0 || e <= s) {
        return;
    }
    const int n = e - s;
    // n counts bytes and w display columns. They differ when the range holds code characters,
    // which have bytes but take no column.
    const int w = GetTextColumns(text.substr(static_cast<std::size_t>(s)), n);
    const int cellEnd = cell.End();
    const bool onlyBlanksFollow =
        GetTrimmedLength(text.substr(static_cast<std::size_t>(e), static_cast<std::size_t>(std::max(cellEnd - e, 0)))) == 0;
    if (onlyBlanksFollow) {
        ReplaceBytes(line, s + 1, n, {}, -w);
    } else if (w == n) {
        // Bytes and columns agree, so the rest of the cell can slide left by n within the cell's
        // own bytes.
        ShiftBytes(line, e, cellEnd - e, -n);
    } else {
        DeleteBytes(line, s, n);
        // After the deletion the cell ends n bytes earlier, and the fill goes there. With 6 bytes
        // covering 4 columns, the line loses 6 bytes and gets 4 columns back, so the rule keeps
        // its column.
        InsertFill(line, cellEnd - n, w);
    }
}

// Deletes a character or temporary block and returns 1, or returns 0 for other kinds. The extents
// are taken while the block is still set; then its type is cleared and the text is edited. On
// return line and caret hold either the caret as it followed the deletion (follow nonzero) or the
// start of the deleted range.
int CZOLTDoc::DeleteCharBlock(int& line, int& caret, int follow) {
    if (m_block.type != BLOCK_CHAR && m_block.type != BLOCK_TEMP) {
        return 0;
    }
    const int upper = m_lines.GetUpperBound();
    if (m_block.startLine > upper || m_block.lineCount <= 0) {
        m_block.type = BLOCK_NONE;
        return 1;
    }
    // Has to be read before the next line clips the count: it tells whether the block really ended
    // on an existing line, whose remaining text must then be joined to the first.
    const bool endsInside = m_block.LastLine() <= upper;
    m_block.lineCount = std::min(m_block.lineCount, upper - m_block.startLine + 1);
    const int first = m_block.startLine;
    const int last = m_block.LastLine();
    const bool oneLine = m_block.lineCount == 1;
    int s = 0;
    int e = 0;
    // -1 asks GetCharBlockExtent to find out whether the block lies in one table column. It comes
    // back as 0 for no, or as the column plus one, and the second call reuses that answer.
    int cellColumn = -1;
    GetCharBlockExtent(0, s, e, cellColumn);
    int s2 = 0;
    int e2 = 0;
    int ignored = cellColumn;
    GetCharBlockExtent(m_block.lineCount - 1, s2, e2, ignored);
    int caretLine = line;
    int caretColumn = caret;

    if (cellColumn != 0) {
        const int inner = cellColumn - 1;
        const TableCell head = CellAtColumn(TextOf(first), inner);
        auto inColumn = [&](int at) {
            return LineExists(at) && CellAtPosition(TextOf(at), caretColumn).IsSame(head);
        };
        const int n = e - s;
        // With the type cleared, the edits below no longer adjust the block; everything needed
        // from it is already in local variables.
        m_block.type = BLOCK_NONE;
        if (oneLine) {
            if (caretLine == first && inColumn(first)) {
                // With s = 4 and e = 8, a caret at 10 moves to 6, one at 6 moves to 4, and one at
                // 3 stays.
                caretColumn = caretColumn >= e ? caretColumn - n : (caretColumn > s ? s : caretColumn);
            }
            RemoveCellBlockPart(first, s, e, inner);
        } else {
            const int w = GetTextColumns(TextOf(first).substr(static_cast<std::size_t>(s)), n);
            const std::string_view lastText = TextOf(last);
            const TableCell lastCell = CellAtColumn(lastText, inner);
            // Whether the last line's cell holds text after the block. This and the caret test
            // below are settled before the first edit, because the edits change the cells they
            // look at.
            const bool textFollows =
                GetTrimmedLength(lastText.substr(static_cast<std::size_t>(e2),
                                                 static_cast<std::size_t>(std::max(lastCell.End() - e2, 0)))) > 0;
            const bool caretInColumn = caretLine >= first && inColumn(caretLine);
            if (n > 0) {
                ReplaceBytes(first, s + 1, n, {}, -w);
            }
            if (m_nTypesetMode != 0) {
                int closed = 0;
                for (int at = first + 1; at < last; ++at) {
                    PullCellTextUp(first + 1, inner);
                    ++closed;
                }
                if (textFollows) {
                    RemoveCellBlockPart(first + 1, s2, e2, inner);
                } else {
                    // Nothing is left after the block on its last line, so that line is closed up
                    // as well instead of leaving an empty cell line.
                    PullCellTextUp(first + 1, inner);
                    ++closed;
                }
                if (caretInColumn) {
                    if (caretLine == first) {
                        caretColumn = caretColumn > s ? s : caretColumn;
                    } else if (caretLine < last) {
                        caretLine = first;
                        caretColumn = s;
                    } else if (caretLine == last) {
                        if (!textFollows) {
                            caretLine = first;
                            caretColumn = s;
                        } else {
                            caretLine = first + 1;
                            caretColumn = caretColumn >= e2 ? caretColumn - (e2 - s2) : s2;
                        }
                    } else {
                        caretLine -= closed;
                    }
                }
            } else {
                // Without typesetting the lines stay where they are: the last line loses its part,
                // the cells between are emptied, and a caret on one of those middle lines need not
                // move.
                RemoveCellBlockPart(last, s2, e2, inner);
                for (int at = first + 1; at < last; ++at) {
                    const TableCell cell = CellAtColumn(TextOf(at), inner);
                    // Only cells matching the first line's cell are emptied, so a row divided
                    // differently keeps its text.
                    if (cell.IsSame(head)) {
                        ReplaceBytes(at, cell.start + 1, cell.length, {}, -cell.width);
                    }
                }
                if (caretInColumn && caretLine == last) {
                    caretColumn = caretColumn >= e2 ? caretColumn - (e2 - s2) : s2;
                } else if (caretInColumn && caretLine == first && caretColumn > s) {
                    caretColumn = s;
                }
            }
        }
        m_block.type = BLOCK_NONE;
        line = follow != 0 ? caretLine : first;
        caret = follow != 0 ? caretColumn : s;
        return 1;
    }

    if (oneLine) {
        const std::string_view text = TextOf(first);
        const int n = e - s;
        // The extent can reach one past the text, where it stands for the line end, so positions
        // are clipped to the text before it is cut or searched.
        const int w = GetTextColumns(text.substr(static_cast<std::size_t>(std::min<std::size_t>(s, text.size()))),
                                     std::max(n, 0));
        const int ruleAfter = FindBoxChar(text, static_cast<std::size_t>(std::min<int>(e, static_cast<int>(text.size()))),
                                          static_cast<int>(text.size()) - std::min<int>(e, static_cast<int>(text.size())), 0);
        // The block counts as part of a table row when rule protection is on and the next box
        // character after it has no arm to the left, as a vertical rule has none. Plain deletion
        // would pull that rule out of its column, so this way keeps the width.
        const bool inTableRow = m_bRuleProtect != 0 && e < static_cast<int>(text.size()) && ruleAfter >= 0 &&
                                GetBoxArmsAt(text, e + ruleAfter, kDirectionLeft) == 0 && w > 0;
        m_block.type = BLOCK_NONE;
        if (inTableRow) {
            if (follow != 0) {
                ReplaceBytes(first, s + 1, n, {}, -w);
            } else {
                // When the caret does not follow, the range keeps its bytes: rules and code
                // characters stay, and everything else becomes as many blanks as it had bytes.
                std::string blanked;
                ForEachUnit(text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(n)),
                            [&](std::size_t, std::string_view unit) {
                                if (IsBoxUnit(unit) || IsCodeUnit(unit)) {
                                    blanked.append(unit);
                                } else {
                                    blanked.append(unit.size(), ' ');
                                }
                            });
                ReplaceBytes(first, s + 1, n, blanked, static_cast<int>(blanked.size()));
            }
            // The line above is matched against the row below it, and the line below against the
            // row above it, because a vertical rule may have gone from the row between them.
            RepairJunctions(first - 1, 1);
            RepairJunctions(first + 1, 0);
        } else {
            DeleteBytes(first, s, n);
            if (caretLine == first && caretColumn >= e) {
                caretColumn -= n;
            } else if (caretLine == first && caretColumn > s) {
                caretColumn = s;
            }
        }
    } else {
        if (caretLine == first && caretColumn > s) {
            caretColumn = s;
        } else if (caretLine == last && endsInside) {
            caretLine = first;
            // The caret keeps its distance from the block's end: with s = 10 and e2 = 4, column 9
            // on the last line becomes 15 on the first. Inside the deleted part it lands on s, and
            // the result is capped at the longest line.
            caretColumn = std::min(s + std::max(caretColumn - e2, 0), static_cast<int>(kMaxLineText));
        } else if (caretLine > first && caretLine < last) {
            caretLine = first;
            caretColumn = s;
        }
        m_block.type = BLOCK_NONE;
        DeleteBytes(first, s, static_cast<int>(TextOf(first).size()) - s);
        if (endsInside) {
            const std::string_view lastText = TextOf(last);
            // Trailing blanks are not counted, so they are not carried to the first line. The move
            // has to come before the loop below, which deletes the line it reads from.
            const int tail = GetTrimmedLength(lastText) - e2;
            if (tail > 0) {
                MoveText(last, e2, tail, first, s);
            }
        }
        for (int at = last; at > first; --at) {
            DeleteLine(at, true);
            if (caretLine >= at) {
                --caretLine;
            }
        }
    }
    m_block.type = BLOCK_NONE;
    if (m_bAutoReform != 0 && m_nTypesetMode != 0) {
        // Reforming may break the lines elsewhere, so the caret is remembered as the number of
        // visible characters from the start of the first line and looked up again afterwards. In
        // "ab cd" a caret on "d" counts 3 and finds "d" again wherever it went.
        int counted = 0;
        if (caretLine >= first) {
            for (int at = first; at < caretLine; ++at) {
                counted += CountVisible(TextOf(at), static_cast<int>(TextOf(at).size()));
            }
            counted += CountVisible(TextOf(caretLine), caretColumn);
        }
        // The reform gets its own position variables, so the caret being tracked is not disturbed.
        int reformLine = first;
        int reformCaret = s;
        AutoReform(reformLine, reformCaret, 0);
        if (caretLine >= first) {
            caretLine = first;
            SkipVisibleChars(caretLine, caretColumn, counted);
        }
    }
    line = follow != 0 ? caretLine : first;
    caret = follow != 0 ? caretColumn : s;
    return 1;
}

// Mode 0 cuts the rectangle out and closes the lines up. The other modes keep the width: 1 blanks
// everything, 2 keeps the box characters, 3 blanks only the box characters.
void CZOLTDoc::DeleteRectBlock(int mode) {
    if (m_block.type != BLOCK_RECT || m_block.lineCount <= 0 || !LineExists(m_block.startLine)) {
        return;
    }
    const BlockState saved = m_block;
    int right = 0;
    const int left = GetBlockColumns(right);
    const int last = std::min(saved.LastLine(), m_lines.GetUpperBound());
    for (int at = last; at >= saved.startLine; --at) {
        // GetRectBlockColumns answers only for a rectangle, so the block is put back for each line
        // and cleared again before the line is edited. The shared columns are copied afresh too,
        // because the call overwrites them with this line's byte positions.
        m_block = saved;
        int l = left;
        int r = right;
        GetRectBlockColumns(at - saved.startLine, l, r);
        m_block.type = BLOCK_NONE;
        const std::string_view text = TextOf(at);
        if (mode == 0) {
            DeleteBytes(at, l, r - l);
        } else if (l < static_cast<int>(text.size())) {
            r = std::min(r, static_cast<int>(text.size()));
            std::string rebuilt;
            ForEachUnit(text.substr(static_cast<std::size_t>(l), static_cast<std::size_t>(r - l)),
                        [&](std::size_t, std::string_view unit) {
                            if (unit.size() == 1) {
                                rebuilt.append(mode == 3 ? unit : " ");
                            } else if (IsBoxUnit(unit)) {
                                // Code characters match no branch that appends, so every blanking
                                // mode drops them. In mode 2, "ab", a box character and a code
                                // character, 6 bytes in all, become two blanks and the box
                                // character: 4 bytes for the same 4 columns.
                                rebuilt.append(mode == 2 ? unit : "  ");
                            } else if (!IsCodeUnit(unit)) {
                                rebuilt.append(mode == 3 ? unit : "  ");
                            }
                        });
            ReplaceBytes(at, l + 1, r - l, rebuilt, static_cast<int>(rebuilt.size()));
        }
    }
    // The block's coordinates survive the deletion; only its type is cleared.
    m_block = saved;
    m_block.type = BLOCK_NONE;
}

// Hands over the block's line range and clears the block, so the deletions that follow have none
// to adjust. A block starting past the last line gives last below first, and the callers' loops
// then do nothing.
bool CZOLTDoc::TakeBlockLines(int& first, int& last) {
    const bool hasLines = m_block.HasBlock();
    first = m_block.startLine;
    last = std::min(m_block.LastLine(), m_lines.GetUpperBound());
    m_block.type = BLOCK_NONE;
    return hasLines;
}

void CZOLTDoc::DeleteLineBlock() {
    int first = 0;
    int last = 0;
    if (!TakeBlockLines(first, last)) {
        return;
    }
    for (int at = last; at >= first; --at) {
        DeleteLine(at, true);
    }
}

void CZOLTDoc::DeleteBlockLines() {
    int first = 0;
    int last = 0;
    if (!TakeBlockLines(first, last)) {
        return;
    }
    for (int at = last; at >= first; --at) {
        // KillLine gets a copy, so whatever it does to its argument cannot upset the loop.
        int killed = at;
        KillLine(killed, kKillRuleRow);
    }
}

// Makes the box characters of one line agree with the line below (below nonzero) or above it. In
// each, the arm pointing at the neighbour takes the value of the neighbour's arm pointing back.
// Returns 1 if anything changed, and 0 also when there is no such neighbour.
int CZOLTDoc::RepairJunctions(int line, int below) {
    if (!LineExists(line) || (below == 0 && line == 0) || (below != 0 && line == m_lines.GetUpperBound())) {
        return 0;
    }
    const int neighbour = below != 0 ? line + 1 : line - 1;
    const int towards = below != 0 ? kDirectionUp : kDirectionDown;
    int changed = 0;
    int column = 0;
    // A copy, because the line is rewritten during the walk. Each replacement is two bytes for
    // two, so the offsets of the walk stay right.
    const std::string text(TextOf(line));
    ForEachUnit(text, [&](std::size_t i, std::string_view unit) {
        if (unit.size() == 1) {
            ++column;
            return;
        }
        if (IsCodeUnit(unit)) {
            return;
        }
        if (IsBoxUnit(unit)) {
            const unsigned char a = ByteAt(unit, 0);
            const unsigned char b = ByteAt(unit, 1);
            // Indexed by the direction constants; entry 0 is unused.
            int arms[5] = {0, GetBoxArms(a, b, kDirectionRight), GetBoxArms(a, b, kDirectionUp),
                           GetBoxArms(a, b, kDirectionLeft), GetBoxArms(a, b, kDirectionDown)};
            const int own = below != 0 ? kDirectionDown : kDirectionUp;
            int arm = GetArmsAt(neighbour, column, towards);
            // A purely vertical stroke keeps its arm when the neighbour offers none. Otherwise it
            // would be cut short just because the rule ends there, while a tee above a blanked row
            // does lose its down arm and becomes a plain horizontal.
            if (arm == 0 && arms[kDirectionLeft] == 0 && arms[kDirectionRight] == 0) {
                arm = arms[own];
            }
            if (arm != arms[own]) {
                arms[own] = arm;
                char composed[2] = {' ', ' '};
                ComposeBoxChar(std::span<char, 2>(composed), arms[kDirectionRight], arms[kDirectionUp],
                               arms[kDirectionLeft], arms[kDirectionDown], BoxExtend::None);
                ReplaceBytes(line, static_cast<int>(i) + 1, 2, std::string_view(composed, 2), 2);
                changed = 1;
            }
        }
        column += 2;
    });
    return changed;
}

// Finds the position with n visible characters before it, counted from the start of line, and
// moves line on as needed. It stops on the next visible character, so n = 0 in "  ab" gives 2. If
// the count runs out exactly at a line's end it stays there, and too large an n ends at the end of
// the text.
void CZOLTDoc::SkipVisibleChars(int& line, int& column, int n) {
    column = 0;
    if (!LineExists(line)) {
        return;
    }
    int remaining = n;
    for (;;) {
        const std::string_view text = TextOf(line);
        int pos = 0;
        const auto length = static_cast<int>(text.size());
        while (pos < length) {
            // At least one byte is taken each time, so the loop always advances.
            const int unit = static_cast<int>(std::max<std::size_t>(UnitLengthAt(text, static_cast<std::size_t>(pos)), 1));
            const bool blank = unit == 1 && IsBlank(ByteAt(text, static_cast<std::size_t>(pos)));
            if (!blank) {
                if (remaining == 0) {
                    column = pos;
                    return;
                }
                --remaining;
            }
            pos += unit;
        }
        if (remaining == 0 || line >= m_lines.GetUpperBound()) {
            column = length;
            return;
        }
        ++line;
    }
}
