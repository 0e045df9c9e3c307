// Paragraph reflow: recognising a paragraph from its lines (soft returns, indentation or the rows of one
// table cell column) and filling it between the bounds; ReformAll's two indents; the typing hooks.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/string_transforms.h"

namespace {

// Failure codes are negative so that tests such as first < 1 and next <= 0 turn them away together
// with the 0 of a line without visible text.
constexpr int kIndentMissingLine = -12;
constexpr int kIndentBadCell = -24;
constexpr int kMaxCellBytes = 200;
constexpr int kSeparatorRepeats = 6;
constexpr int kHistogramIndents = 200;

// "无法识别自然段,请另定块范围"
constexpr const char* kNoParagraphIndents =
    "\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xD7\xD4\xC8\xBB\xB6\xCE,\xC7\xEB\xC1\xED\xB6\xA8\xBF\xE9\xB7\xB6\xCE\xA7";

// The 1-based column of the first visible character of the text (leading blanks and fillers counted, code
// characters skipped), 0 when there is none.
int IndentOf(std::string_view text) {
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t unit = std::max<std::size_t>(UnitLengthAt(text, i), 1);
        const auto byte = static_cast<unsigned char>(text[i]);
        if (unit == 1 && IsBlank(byte)) {
            ++columns;
        } else if (!(unit == 2 && IsCodeChar(byte, ByteAt(text, i + 1)))) {
            return columns + 1;
        }
        i += unit;
    }
    return 0;
}

// The last visible byte of the text and the first, for the alphanumeric join.
unsigned char LastVisibleByte(std::string_view text) {
    for (std::size_t i = text.size(); i > 0; --i) {
        const auto byte = static_cast<unsigned char>(text[i - 1]);
        if (!IsBlank(byte)) {
            // Any double-byte character is reported as 0x80, even when its trail byte is below
            // 0x80, so that IsAlnumJoin never takes a trail byte for a letter or digit.
            return byte >= 0x80 || (i >= 2 && IsLeadBefore(text, i - 1)) ? 0x80 : byte;
        }
    }
    return 0;
}

unsigned char FirstVisibleByte(std::string_view text) {
    const std::size_t at = SkipBlanksAndCodes(text);
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// A blank is needed only where two ASCII words meet: "end" and "of" would run together as "endof".
// A double-byte character on either side makes the test fail, and the texts are joined directly.
bool IsAlnumJoin(std::string_view gathered, std::string_view next) {
    return IsAsciiAlnum(LastVisibleByte(gathered)) && IsAsciiAlnum(FirstVisibleByte(next));
}

// Indentation bytes for F columns: fillers then one blank; a first-line indent ends in five blanks, a hanging
// first line is all blanks.
enum class FirstLine { Hanging, None, Indented };

// For 9 columns, None gives 8 fillers and a blank, Indented gives 4 fillers and 5 blanks, and
// Hanging gives 9 blanks. Zero or negative columns give an empty string.
std::string IndentBytes(int columns, FirstLine shape) {
    if (columns <= 0) {
        return {};
    }
    int blanks = 1;
    if (shape == FirstLine::Hanging) {
        blanks = columns;
    } else if (shape == FirstLine::Indented) {
        blanks = std::min(columns, 5);
    }
    std::string out(static_cast<std::size_t>(columns - blanks), static_cast<char>(SOFT_SPACE));
    out.append(static_cast<std::size_t>(blanks), ' ');
    return out;
}

bool IsVisibleText(std::string_view text) {
    return GetTrimmedLength(text) > 0 && SkipBlanksAndCodes(text) < text.size();
}

}  // namespace

// The layout FormatParagraph decides on and EmitParagraph carries out. left and right are 1-based
// and inclusive, and even in a cell they are columns of the whole line.
struct CZOLTDoc::ParagraphShape {
    bool inCell = false;
    TableCell cell;
    int left = 1;
    int right = 70;
    int firstColumns = 0;  // indentation columns of the first piece
    int firstWidth = 0;
    FirstLine first = FirstLine::None;
    int probe = 1;
};

// On entry column is the 1-based column to probe for a table cell; on return it is the cell's
// start byte, or 0 when the whole line was measured. The result is a 1-based indent, counted from
// the cell's edge inside a cell, 0 for none, or a negative failure code.
int CZOLTDoc::GetTextIndent(int line, int& column, int& length, int& cellColumn, int& width) const {
    length = 0;
    cellColumn = 0;
    width = 0;
    if (!LineExists(line)) {
        column = 0;
        return kIndentMissingLine;
    }
    const std::string_view text = TextOf(line);
    const TableCell cell = column >= 1 ? CellAtColumn(text, column - 1) : TableCell{};
    if (cell.width != 0) {
        column = cell.start;
        length = cell.length;
        cellColumn = cell.startColumn;
        width = cell.width;
        if (cell.width < 3 || cell.length > kMaxCellBytes) {
            return kIndentBadCell;
        }
        const int indent =
            IndentOf(text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)));
        return indent > cell.width ? 0 : indent;
    }
    column = 0;
    length = static_cast<int>(text.size());
    width = GetTextColumns(text, -1);
    if (CountUniformChars(text) > kSeparatorRepeats) {
        return 0;
    }
    return IndentOf(text);
}

// Finds the paragraph at line, has EmitParagraph refill it and moves line behind it. With -1
// nothing was refilled and line is unchanged; with 0 line has moved on, behind the paragraph or by
// one over a line that is no paragraph. indentA (the body's) and indentB are 0-based; if either is
// negative, the paragraph is recognised from the text alone.
int CZOLTDoc::FormatParagraph(int& line, int& caret, int indentA, int indentB) {
    if (m_nTypesetMode == 0 || !LineExists(line)) {
        return -1;
    }
    if (m_block.lineCount <= 0) {
        m_block.type = BLOCK_NONE;
    }
    // A temporary block has its lines filled as one paragraph, but only when the call comes for
    // its first line; otherwise it is dropped.
    if (m_block.type == BLOCK_TEMP && m_block.startLine != line) {
        m_block.type = BLOCK_NONE;
    }
    const bool givenIndents = indentA >= 0 && indentB >= 0;
    const int a = indentA + 1;
    // The caret is kept as a column because its byte offset loses its meaning in the refilled
    // text. The column also selects the table cell, unless indents are given.
    const int c = GetTextColumns(TextOf(line), std::max(caret, 0)) + 1;
    ParagraphShape shape;
    shape.probe = givenIndents ? 1 : c;
    auto indentAt = [&](int at, TableCell* cellOut) {
        int column = shape.probe;
        int length = 0;
        int cellColumn = 0;
        int width = 0;
        const int indent = GetTextIndent(at, column, length, cellColumn, width);
        if (cellOut != nullptr) {
            *cellOut = column != 0 ? CellAtColumn(TextOf(at), shape.probe - 1) : TableCell{};
        }
        return indent;
    };
    const int first = indentAt(line, &shape.cell);
    shape.inCell = shape.cell.width != 0;
    const bool blockReform = m_block.type == BLOCK_TEMP && m_block.startLine == line;
    // A table line outside the cell being filled, a separator or a masked line is no paragraph text: it
    // neither starts a paragraph nor joins one, so that a table is never filled as text.
    auto isPlainLine = [&](int at) {
        int length = 0;
        const int kind = GetLineKind(at, length);
        return kind != 15 && length >= 0;
    };
    if (!blockReform) {
        // With indents 0 and 4 given, the accepted columns lie within 2 of column 1 or column 5,
        // so a first line may start at columns 1 to 7.
        if (first < 1 || (givenIndents && std::abs(first - a) > 2 && std::abs(first - (indentB + 1)) > 2) ||
            (!shape.inCell && !isPlainLine(line))) {
            ++line;
            return 0;
        }
    }
    shape.left = m_nLeftBound;
    shape.right = m_nRightBound;
    if (shape.inCell) {
        if (m_bRuleProtect == 0) {
            return -1;
        }
        shape.left = shape.cell.startColumn + 1;
        shape.right = shape.cell.startColumn + shape.cell.width;
        if (shape.right < shape.left + 1) {
            shape.left = shape.cell.startColumn + 1;
            shape.right = shape.cell.startColumn + shape.cell.width;
        }
    }
    const int L = shape.left;
    const int R = shape.right;
    auto sameCell = [&](int at) {
        if (!shape.inCell) {
            return true;
        }
        return LineExists(at) && CellAtColumn(TextOf(at), shape.cell.startColumn).IsSame(shape.cell);
    };
    auto joins = [&](int at) { return shape.inCell ? sameCell(at) : LineExists(at) && isPlainLine(at); };
    int n = 1;
    FirstLine firstShape = FirstLine::Indented;
    const int upper = m_lines.GetUpperBound();
    // The block's lines form one paragraph whatever their indents, cut at the first that is not
    // plain text or not the same cell. The shape stays Indented, as set above.
    if (blockReform) {
        n = 0;
        for (int at = line; at <= std::min(m_block.LastLine(), upper); ++at) {
            if (!shape.inCell && !isPlainLine(at)) {
                break;
            }
            if (shape.inCell && !sameCell(at)) {
                break;
            }
            ++n;
        }
        if (n == 0) {
            return -1;
        }
    } else if ((m_nTypesetMode == 2 || shape.inCell) && !givenIndents) {
        // The neighbours' indents decide here. Indents 5, 1, 1, 2, 5 give first 5 and second 1,
        // hence Indented with n 2; the lines at 1 and 2 lie within 1 of second and join, and the
        // last 5 ends the paragraph at n 4.
        const int second = joins(line + 1) ? indentAt(line + 1, nullptr) : 0;
        const int previous = line > 0 && sameCell(line - 1) ? indentAt(line - 1, nullptr) : 0;
        if (second > 0 && std::abs(first - second) < 2) {
            n = 2;
            firstShape = line > 0 && previous == 0 ? FirstLine::Indented : FirstLine::None;
        } else if (second > 0 && (std::abs(previous - first) > 1 || previous <= 0 || second + 1 < first)) {
            n = 2;
            firstShape = first < second ? FirstLine::Hanging : FirstLine::Indented;
        }
        if (n == 2) {
            while (joins(line + n)) {
                const int next = indentAt(line + n, nullptr);
                if (next <= 0 || std::abs(next - second) > 1) {
                    break;
                }
                ++n;
            }
        }
    } else if (m_nTypesetMode == 2 || shape.inCell) {
        firstShape = FirstLine::None;
        // With the body indent given, following lines join while they lie within 2 of it. The
        // first line is indented if it stands more than 2 to the right of it, or is level with the
        // next line below an empty one.
        while (joins(line + n)) {
            const int next = indentAt(line + n, nullptr);
            if (next <= 0 || std::abs(next - a) > 2) {
                break;
            }
            ++n;
        }
        const int next = indentAt(line + 1, nullptr);
        const bool previousEmpty = line > 0 && !IsVisibleText(TextOf(line - 1));
        if ((std::abs(next - first) <= 1 && previousEmpty) || first > a + 2) {
            firstShape = FirstLine::Indented;
        }
    } else {
        // Soft line ends hold the paragraph together here: it runs to the first line without a
        // soft end, and that line is left out if it is a table line, a separator or masked.
        n = 0;
        int at = line;
        while (at <= upper && LineKindOf(at) == LINE_SOFT) {
            ++at;
        }
        n = std::min(at, upper) - line + 1;
        if (at <= upper && !isPlainLine(at)) {
            --n;
        }
        if (n < 1) {
            ++line;
            return 0;
        }
        const bool starts = line == 0 || LineKindOf(line - 1) != LINE_SOFT;
        if (!starts) {
            firstShape = FirstLine::None;
        } else if (n == 1) {
            // A lone line that is no longer than R bytes and does not start at L + 4 is stepped
            // over unchanged.
            if (static_cast<int>(TextOf(line).size()) <= R && first != L + 4) {
                ++line;
                return 0;
            }
            firstShape = first == L + 4 ? FirstLine::Indented : FirstLine::Hanging;
        } else {
            const int next = indentAt(line + 1, nullptr);
            firstShape = first + 1 < next   ? FirstLine::Hanging
                         : next + 1 < first ? FirstLine::Indented
                                            : FirstLine::None;
        }
    }
    int f = L;
    if (firstShape == FirstLine::Hanging) {
        f = first + (shape.inCell ? shape.cell.startColumn : 0);
    } else if (firstShape == FirstLine::Indented) {
        f = L + 4;
    }
    // The clamp keeps the first piece at least 2 columns wide. With bounds 1 and 70, Indented
    // gives f 5, firstWidth 66 and firstColumns 4.
    f = std::min(f, R - 1);
    shape.firstWidth = R - f + 1;
    shape.firstColumns = std::max(f - 1, 0);
    shape.first = firstShape;

    const BlockState savedBlock = m_block;
    m_block.type = BLOCK_NONE;
    const int linesBefore = m_lines.GetSize();
    const std::uint32_t journalBefore = m_nUndoWrite;
    const int after = EmitParagraph(line, n, shape);
    const int delta = m_lines.GetSize() - linesBefore;
    line = after;
    if (LineExists(line)) {
        caret = ColumnToByte(TextOf(line), c - 1, CodeDisplay::Hidden);
    }
    m_block = savedBlock;
    const bool changed = m_nUndoWrite != journalBefore || delta != 0;
    if (changed && savedBlock.HasBlock()) {
        const int paragraphFirst = after - n - delta;
        const int paragraphLast = paragraphFirst + n - 1;
        BlockState& b = m_block;
        // A temporary block is used up. A block below the paragraph shifts, a line block exactly
        // on it takes the new length, one reaching past both ends changes by delta, and any other
        // overlap drops the block. A block wholly above stays as it was.
        if (b.type == BLOCK_TEMP) {
            b.type = BLOCK_NONE;
        } else if (b.startLine > paragraphLast) {
            b.startLine += delta;
        } else if (b.type == BLOCK_LINE && !shape.inCell && b.startLine == paragraphFirst &&
                   b.LastLine() == paragraphLast) {
            b.lineCount = n + delta;
        } else if (b.startLine < paragraphFirst && b.LastLine() > paragraphLast) {
            b.lineCount += delta;
        } else if (b.LastLine() >= paragraphFirst) {
            b.type = BLOCK_NONE;
        }
    }
    return 0;
}

// Fills the paragraph in place: source lines are read into gathered while pieces are written from
// out on, and waiting counts the lines read but not yet overwritten. A piece reuses a waiting
// line, or makes room first when there is none, so that unread text is not overwritten. Returns
// the line behind the paragraph.
int CZOLTDoc::EmitParagraph(int line, int count, const ParagraphShape& shape) {
    const int bodyWidth = shape.right - shape.left + 1;
    const HangingPunctuation hanging = shape.inCell ? HangingPunctuation::Off : HangingPunctuation::On;
    std::string gathered;
    int waiting = 0;
    int out = line;
    int width = shape.firstWidth;
    int columns = shape.firstColumns;
    FirstLine firstShape = shape.first;
    bool firstPiece = true;
    auto sourceText = [&](int at) -> std::string {
        const std::string_view text = TextOf(at);
        if (!shape.inCell) {
            return std::string(text);
        }
        const TableCell cell = CellAtColumn(text, shape.cell.startColumn);
        return std::string(text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)));
    };
    auto writePiece = [&](std::string piece, bool last) {
        const int pieceWidth = GetTextColumns(piece, -1);
        if (pieceWidth < width && !(last && !shape.inCell)) {
            JustifyLine(piece, static_cast<int>(piece.size()), width);
        }
        if (!shape.inCell) {
            std::string built = IndentBytes(columns, firstShape) + piece;
            if (firstPiece && firstShape != FirstLine::Hanging) {
                CollapseBlanks(std::span<char>(built));
            }
            if (waiting == 0) {
                InsertEmptyLines(out);
            } else {
                --waiting;
            }
            const int oldLength = static_cast<int>(TextOf(out).size());
            ReplaceBytes(out, 1, oldLength, built, static_cast<int>(built.size()));
            // Soft ends on all pieces but the last let a later FormatParagraph recognise the
            // paragraph by its line ends.
            SetLineEndKind(out, last ? LINE_HARD : LINE_SOFT);
        } else {
            if (waiting == 0) {
                // A source line is read before any piece is written, so the first piece finds one
                // waiting and out - 1 is here a row this paragraph has already filled.
                const TableCell above = CellAtColumn(TextOf(out - 1), shape.cell.startColumn);
                PushCellTextDown(out - 1, above.End() + 1);
            } else {
                --waiting;
            }
            // The content is padded to the cell's width so that what follows the cell keeps its
            // column: with startColumn 10, columns 14 and width 20, 4 blanks and a 12-column piece
            // are followed by 4 more blanks.
            std::string content(static_cast<std::size_t>(std::max(columns - shape.cell.startColumn, 0)), ' ');
            content += piece;
            const int contentWidth = GetTextColumns(content, -1);
            content.append(static_cast<std::size_t>(std::max(shape.cell.width - contentWidth, 0)), ' ');
            const TableCell cell = CellAtColumn(TextOf(out), shape.cell.startColumn);
            ReplaceBytes(out, cell.start + 1, cell.length, content, static_cast<int>(content.size()));
        }
        ++out;
        width = bodyWidth;
        columns = shape.left - 1;
        firstShape = FirstLine::None;
        firstPiece = false;
    };
    // There is one pass more than there are lines: it reads nothing and writes the remaining text
    // as the last piece.
    for (int read = 0; read <= count; ++read) {
        const bool finalPass = read == count;
        if (!finalPass) {
            // Old lines that pieces have not yet rewritten lie from out on; the next one to read follows them.
            const int at = out + waiting;
            std::string text = sourceText(at);
            if (IsAlnumJoin(gathered, text)) {
                gathered.push_back(' ');
            }
            gathered += text;
            TrimTrailingBlanks(gathered);
            if (!gathered.empty()) {
                MakeRuleChars(std::span<char>(gathered));
                NormalizeLine(gathered, m_nTypesetMode);
            }
            ++waiting;
        }
        for (;;) {
            if (gathered.empty()) {
                break;
            }
            std::string copy = gathered;
            // With 0 there is nothing to break off at this width, and before the final pass the
            // text stays in gathered for the next line to extend. Otherwise the result is the
            // number of bytes that go into the piece.
            const int at = FindLineBreak(copy, width, hanging);
            if (at == 0) {
                if (finalPass) {
                    writePiece(copy, true);
                    gathered.clear();
                }
                break;
            }
            std::string piece = copy.substr(0, static_cast<std::size_t>(at));
            TrimTrailingBlanks(piece);
            gathered = copy.substr(static_cast<std::size_t>(at));
            gathered.erase(0, gathered.find_first_not_of(' '));
            writePiece(piece, false);
        }
    }
    // Fewer pieces than source lines leave old lines over. Deleting one brings the next to the
    // same index, so out stays; a table row is not deleted, so out steps past it.
    for (; waiting > 0; --waiting) {
        if (!shape.inCell) {
            DeleteLine(out, true);
        } else {
            PullCellTextUp(out, shape.cell.startColumn);
            ++out;
        }
    }
    return out;
}

void CZOLTDoc::ReformParagraph(int& line, int& caret) {
    FormatParagraph(line, caret, -1, -1);
}

// Derives a body indent and a first-line indent from a histogram of the range's indents, then
// hands both to FormatParagraph for each paragraph.
void CZOLTDoc::ReformAll(int& line, int& caret) {
    int first = 0;
    int last = m_lines.GetUpperBound();
    const bool fromBlock = m_block.type == BLOCK_TEMP && m_block.lineCount > 0;
    if (fromBlock) {
        first = m_block.startLine;
        last = std::min(m_block.LastLine(), m_lines.GetUpperBound());
        // Left set, the block would make FormatParagraph fill the whole range as one paragraph.
        m_block.type = BLOCK_NONE;
        if (last < first) {
            line = first;
            caret = 0;
            return;
        }
    }
    int paragraphs = 0;
    std::array<int, kHistogramIndents> counts{};
    for (int at = first; at <= last; ++at) {
        const std::string_view text = TextOf(at);
        const bool visible = IsVisibleText(text);
        if (visible && (at == first || !IsVisibleText(TextOf(at - 1)))) {
            ++paragraphs;
        }
        if (!visible || FindRuleColumn(text, static_cast<int>(text.size())) >= 0 ||
            CountUniformChars(text) > kSeparatorRepeats) {
            continue;
        }
        const int indent = IndentOf(text) - 1;
        if (indent >= 0 && indent < kHistogramIndents) {
            ++counts[static_cast<std::size_t>(indent)];
        }
    }
    int i1 = 0;
    for (int i = 1; i < kHistogramIndents; ++i) {
        if (counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(i1)]) {
            i1 = i;
        }
    }
    int i2 = -1;
    for (int i = 0; i < kHistogramIndents; ++i) {
        if (i != i1 && counts[static_cast<std::size_t>(i)] > 0 &&
            (i2 < 0 || counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(i2)])) {
            i2 = i;
        }
    }
    const int c1 = counts[static_cast<std::size_t>(i1)];
    const int c2 = i2 < 0 ? 0 : counts[static_cast<std::size_t>(i2)];
    // A paragraph count between the two line counts fixes the second indent at 4 past the
    // commonest. With 3 paragraphs and 40 lines, all at indent 0, c1 is 40 and c2 is 0, and the
    // pair becomes 0 and 4.
    if (paragraphs != 0 && paragraphs >= std::min(c1, c2) && paragraphs <= std::max(c1, c2)) {
        i2 = i1 + 4;
    }
    const int a = std::min(i1, i2);
    const int b = std::max(i1, i2);
    if (i2 < 0 || b - a != 4) {
        PostStatusMessage(kNoParagraphIndents);
        if (fromBlock) {
            line = last + 1;
            caret = 0;
        }
        return;
    }
    const int linesBefore = m_lines.GetSize();
    int at = first;
    // The bound moves with the lines that reflowing adds or removes. A negative result leaves at
    // where it was, so it is advanced here to keep the loop going forward.
    while (at < last + (m_lines.GetSize() - linesBefore)) {
        int column = 0;
        if (FormatParagraph(at, column, a, b) < 0) {
            ++at;
        }
    }
    line = fromBlock ? at : 0;
    caret = 0;
}

// The character count k is taken before the reflow moves any bytes, and SkipVisibleChars uses it
// afterwards to place the caret. A letter of 0 means a count of 1.
void CZOLTDoc::AutoReform(int& line, int& caret, int letter) {
    if (m_nTypesetMode == 0 || !LineExists(line)) {
        return;
    }
    int k = 1;
    if (letter != 0) {
        k = CountChars(TextOf(line), caret);
    } else {
        letter = 'A';
    }
    // A blank typed where no character is counted before the caret, but columns are, belongs to
    // the indentation and starts no reflow.
    if (!(k > 0 || letter != ' ' || GetTextColumns(TextOf(line), caret) == 0)) {
        return;
    }
    const std::uint8_t mode = m_nTypesetMode;
    // Mode 1 makes FormatParagraph go by soft line ends outside table cells, whatever mode is set;
    // the caller's mode is restored afterwards.
    m_nTypesetMode = 1;
    int reformed = line;
    int column = caret;
    ReformParagraph(reformed, column);
    m_nTypesetMode = mode;
    SkipVisibleChars(line, caret, k);
}

// Breaks one line at the bounds without joining its neighbours: each full piece is inserted above
// it with a soft end, and the line itself takes the rest. On return line and caret stand at the
// end of that rest.
void CZOLTDoc::WrapLine(int& line, int& caret) {
    if (m_nTypesetMode == 0 || !LineExists(line)) {
        return;
    }
    const std::string_view original = TextOf(line);
    if (original.empty() || CellAtColumn(original, 0).width != 0) {
        caret = static_cast<int>(original.size());
        return;
    }
    const int L = m_nLeftBound;
    const int W = m_nRightBound - m_nLeftBound + 1;
    const int indent = IndentOf(original);
    std::string text(original);
    MakeRuleChars(std::span<char>(text));
    NormalizeLine(text, m_nTypesetMode);
    int width = W;
    int columns = L - 1;
    FirstLine shape = FirstLine::None;
    // Text starting 2 or more columns left of the bound keeps its start. With bounds 10 and 70 and
    // indent 5, W is 61, columns is 4 and width is 66, which covers columns 5 to 70.
    if (indent + 1 < L) {
        shape = FirstLine::Hanging;
        columns = std::max(indent - 1, 0);
        width = W + L - indent;
    } else if (L + 1 < indent && W > 5) {
        shape = FirstLine::Indented;
        columns = L + 3;
        width = W - 4;
    }
    bool firstPiece = true;
    for (;;) {
        std::string copy = text;
        const int at = FindLineBreak(copy, width, HangingPunctuation::On);
        if (at == 0) {
            break;
        }
        std::string piece = copy.substr(0, static_cast<std::size_t>(at));
        TrimTrailingBlanks(piece);
        JustifyLine(piece, static_cast<int>(piece.size()), width);
        std::string built = IndentBytes(columns, shape) + piece;
        if (firstPiece && shape != FirstLine::Hanging) {
            CollapseBlanks(std::span<char>(built));
        }
        InsertEmptyLines(line);
        InsertBytes(line, 0, built);
        SetLineEndKind(line, LINE_SOFT);
        ++line;
        text = copy.substr(static_cast<std::size_t>(at));
        width = W;
        columns = L - 1;
        shape = FirstLine::None;
        firstPiece = false;
    }
    // This also runs when nothing was broken off, so a line that fits still has its indentation
    // rebuilt.
    const std::string rest = IndentBytes(columns, shape) + text;
    ReplaceBytes(line, 1, static_cast<int>(TextOf(line).size()), rest, static_cast<int>(rest.size()));
    caret = static_cast<int>(TextOf(line).size());
}
