/*
 * Lays text out on squared paper in two passes joined by a temporary layout file. LayoutWriter
 * filters each document line, packs it into squares and writes one line per grid row; PageBuilder
 * reads those lines back and appends frames, rules, squares and captions to the output document.
 * GridSpec carries the first pass's results (header or footer found, caption, row count) into the
 * second, so the first pass must have finished before the second starts. MakeManuscriptPaper
 * drives both, and closes and reopens the file between them.
 */
#include "printing/manuscript_paper.h"

#include <algorithm>
#include <optional>
#include <string>

#include "controls/application_services.h"
#include "document/append_output_line.h"
#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "platform/api/message_box.h"
#include "platform/api/temp_folder.h"
#include "printing/manuscript_dlg.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/grid_generator.h"
#include "textlib/line_filters.h"

namespace {

// 不可在临时文件中操作此功能
constexpr const char* kNotInTemporary =
    "\xB2\xBB\xBF\xC9\xD4\xDA\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xD6\xD0\xB2\xD9\xD7\xF7\xB4\xCB\xB9\xA6\xC4\xDC";
// The literal is split before 40 because a hex escape swallows the hex digits after it: \xDC40
// would be read as one escape too large for a char. The limits in this text and the next must
// match the checks in MakeManuscriptPaper.
constexpr const char* kRowsRefused = "6\xA1\xDC\xC3\xBF\xD2\xB3\xD0\xD0\xCA\xFD\xA1\xDC" "40";    // 6≤每页行数≤40
constexpr const char* kCharsRefused = "12\xA1\xDC\xC3\xBF\xD0\xD0\xD7\xD6\xCA\xFD\xA1\xDC" "36";  // 12≤每行字数≤36
constexpr const char* kCreateFailed = "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC";  // 临时文件创建失败
constexpr const char* kLayoutFailed = "\xD0\xA1\xD1\xF9\xCE\xC4\xBC\xFE\xC9\xFA\xB3\xC9\xCA\xA7\xB0\xDC";  // 小样文件生成失败
constexpr const char* kOpenFailed = "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC";    // 临时文件打开失败
// ^@本文件是稿纸打印过程中的临时文件，只供浏览和打印，修改无效
constexpr std::string_view kOutputNote =
    "^@\xB1\xBE\xCE\xC4\xBC\xFE\xCA\xC7\xB8\xE5\xD6\xBD\xB4\xF2\xD3\xA1\xB9\xFD\xB3\xCC\xD6\xD0\xB5\xC4\xC1\xD9"
    "\xCA\xB1\xCE\xC4\xBC\xFE\xA3\xAC\xD6\xBB\xB9\xA9\xE4\xAF\xC0\xC0\xBA\xCD\xB4\xF2\xD3\xA1\xA3\xAC\xD0\xDE"
    "\xB8\xC4\xCE\xDE\xD0\xA7";
// The caption methods work out their filling blanks from fixed numbers that rest on the byte
// lengths of these words, so a word of another length needs those numbers changed too.
constexpr std::string_view kPageWord = "\xB5\xDA ";        // "第 "
constexpr std::string_view kPageEnd = " \xD2\xB3";         // " 页"
constexpr std::string_view kTimes = "\xA1\xC1";            // ×
constexpr std::string_view kWideEquals = "\xA3\xBD";       // ＝
constexpr std::string_view kCharWord = "\xD7\xD6";         // 字
constexpr std::string_view kTotalWord = "   \xB9\xB2 ";    // "   共 "
constexpr std::string_view kGridFormat = "\xB8\xE5\xD6\xBD\xB9\xE6\xB8\xF1";  // 稿纸规格
constexpr std::string_view kEmDashPair = "\xA1\xAA\xA1\xAA";                   // ——
constexpr std::string_view kThickLine = "\xA9\xA5";                            // ━
constexpr std::string_view kTopLeft = "\xA9\xB3";                              // ┏
constexpr std::string_view kTopRight = "\xA9\xB7";                             // ┓
constexpr std::string_view kBottomLeft = "\xA9\xBB";                           // ┗
constexpr std::string_view kBottomRight = "\xA9\xBF";                          // ┛
constexpr std::string_view kPageBreak = "^^";

// Code characters, catalogue order.
constexpr std::string_view kSizeBase = "\x92\x8A";
constexpr std::string_view kSizeSmall = "\x92\x8B";
constexpr std::string_view kSpacingBase = "\x99\xBF";
constexpr std::string_view kLineSpacingTight = "\x88\x83";
constexpr std::string_view kLineSpacingRow = "\x9B\x80";
constexpr std::string_view kRaise = "\x98\xC1";
constexpr std::string_view kRaiseOff = "\x98\xBD";
constexpr std::string_view kBack = "\x97\x80";
constexpr std::string_view kWesternDefault = "\x96\x8B";
constexpr std::string_view kWesternFirst = "\x96\x80";

// How much of a header or footer line presets the caption, and how much of the caption the second pass
// takes from a command line.
constexpr std::size_t kHeaderLineCut = 96;
// The two limits count differently: 96 is measured on the whole line with its three prefix bytes,
// which leaves 93 for the caption (94 when the cut moves past a double-byte character), while 95
// is measured on the caption alone.
constexpr std::size_t kCaptionLimit = 95;
// The three bytes that start a header or footer command.
constexpr std::string_view kHeaderPrefix = "^@%";
constexpr std::string_view kFooterPrefix = "^@$";

bool IsCaptionCommand(std::string_view line) {
    return line.starts_with(kHeaderPrefix) || line.starts_with(kFooterPrefix);
}

// The first bytes of text, at most limit, ending on a character boundary.
std::string_view CutOnBoundary(std::string_view text, std::size_t limit) {
    // A byte of 0x80 or more starts a two-byte character. With limit 5, three double-byte
    // characters are cut to 4 bytes, since the third would end at 6; a lone lead byte at the end
    // of the text is dropped as well.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t unit = static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
        if (end + unit > limit || end + unit > text.size()) {
            break;
        }
        end += unit;
    }
    return text.substr(0, end);
}

// The caption a header or footer command gives: what follows its prefix and a '<' or '>' right after it,
// blanks trimmed, at most limit bytes.
std::string CaptionOf(std::string_view line, std::size_t limit) {
    // The min keeps substr from throwing on a line shorter than the prefix; such a line gives an
    // empty caption.
    std::string_view text = line.substr(std::min<std::size_t>(3, line.size()));
    if (!text.empty() && (text.front() == '<' || text.front() == '>')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // Leading blanks go before the cut so that they use up none of the limit; trailing ones go
    // after it, because the cut may leave a blank at the end.
    text = CutOnBoundary(text, limit);
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

int DigitCount(int value) {
    return static_cast<int>(std::to_string(value).size());
}

// True for empty text as well, so AlignedLine writes no row for an empty line.
bool IsAllBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Whether the packed text ends in half a square: an odd number of single bytes after its last double-byte
// character (code characters take no square).
bool EndsInHalfSquare(std::string_view text) {
    // Only the run of singles after the last double-byte character counts: one letter, a
    // double-byte character and another letter leave singles at 1, a half square, while a second
    // letter at the end would make it 2, a full one.
    int singles = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 0) {
            break;
        }
        if (unit == 1) {
            ++singles;
        } else if (!IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            singles = 0;
        }
        i += unit;
    }
    return singles % 2 == 1;
}

// Keeps a layout line within the reader's limit: code characters are dropped from the end of the line
// first, then, when the text alone is too long, it is cut on a character boundary.
std::string FitLayoutLine(std::string_view text) {
    if (text.size() <= kTextLineLimit) {
        return std::string(text);
    }
    std::size_t codeBytes = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 2 && IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            codeBytes += 2;
        }
        // A unit of 0 still moves on by one byte, so the counting loop ends; the copying loop
        // below stops at such a unit instead.
        i += unit == 0 ? 1 : unit;
    }
    const std::size_t visible = text.size() - codeBytes;
    // Room left for codes once the text itself is counted. If the line is 3 bytes over the limit
    // and holds 10 bytes of codes, the text is 7 under it, so codeRoom is 7: the first three codes
    // stay, the last two go, and the result is one byte under the limit.
    std::size_t codeRoom = visible < kTextLineLimit ? kTextLineLimit - visible : 0;
    std::string out;
    out.reserve(kTextLineLimit);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 0) {
            break;
        }
        if (unit == 2 && IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            if (codeRoom >= 2) {
                out.append(text.substr(i, 2));
                codeRoom -= 2;
            }
        } else {
            out.append(text.substr(i, unit));
        }
        i += unit;
    }
    // The cut only bites when the text without codes is over the limit; codeRoom was 0 then, so no
    // code is left in out.
    return std::string(CutOnBoundary(out, kTextLineLimit));
}

// The state of the first pass between lines.
class LayoutWriter {
public:
    // Both are held by reference and must outlive the writer; the grid is changed as lines come
    // in.
    LayoutWriter(GridSpec& grid, TextFileStream& writer) : m_grid(grid), m_writer(writer) {}

    bool Line(std::string_view documentLine);
    // Must follow the last Line call: a document or block that ends on a running line leaves its
    // last row in m_pending.
    bool Finish() { return m_pending.empty() || WritePending(); }

private:
    // Counts rows of squares only; caption lines bypass this method. The page-break padding in
    // Line and the page count in PageBuilder::Run both rest on this count.
    bool WriteGridLine(std::string_view text) {
        ++m_grid.m_rowCount;
        return WriteLayoutLine(text, m_writer, WriteKind::Hard) != 0;
    }
    // Also writes an empty pending row, which is how an empty paragraph comes to take one row of
    // squares.
    bool WritePending() {
        const bool written = WriteGridLine(m_pending);
        m_pending.clear();
        m_pendingCells = 0;
        return written;
    }
    // Appends the packed text of a line that runs on. The pending line counts a half square at its end as a
    // whole one; a blank fills it, so that the text goes on at the start of a square, as it was packed.
    void AppendPending(std::string_view text) {
        if (!text.empty() && EndsInHalfSquare(m_pending)) {
            m_pending += ' ';
        }
        m_pending.append(text);
    }
    bool HeaderOrFooter(const FilteredLine& line);
    bool AlignedLine(const GridCells& cells, bool rightAligned);
    bool RunningLine(const GridCells& cells, bool closesParagraph);

    GridSpec& m_grid;
    TextFileStream& m_writer;
    FilteredLine m_filtered;  // the line being laid out, filtered and then packed; their buffers serve again
    GridCells m_cells;
    std::string m_pending;  // the grid line being filled; it grows as its codes need
    // Squares taken by m_pending, a half square counted as a whole one; between lines it stays
    // within 0 to m_cols.
    int m_pendingCells = 0;
    // Whether the last running line went on into the next. Header, footer and skipped lines leave
    // it alone, so a paragraph goes on across them.
    bool m_previousContinues = false;
};

// The first byte of a document line is not text: its low four bits tell how the line ends, and
// LINE_SOFT there means the paragraph runs on. The flags from the filter then choose one of three
// ways: caption line, aligned line or running text. Returns false only when a write failed; lines
// left out count as success.
bool LayoutWriter::Line(std::string_view documentLine) {
    if (documentLine.empty()) {
        return true;
    }
    const bool continues = (static_cast<unsigned char>(documentLine[0]) & 0x0F) == (LINE_SOFT & 0x0F);
    FilteredLine& filtered = m_filtered;
    FilterLineCodes(documentLine.substr(1), filtered);
    if (filtered.flags == kFilterSkipLine) {
        return true;
    }
    BlankOutRules(filtered.text);
    bool written = true;
    if ((filtered.flags & (kFilterHeader | kFilterFooter)) != 0) {
        written = HeaderOrFooter(filtered);
    } else if ((filtered.flags & (kFilterCentred | kFilterRightAligned)) != 0) {
        AlignToGridCells(filtered.text, LeadingBlanks::Drop, m_cells);
        written = AlignedLine(m_cells, (filtered.flags & kFilterCentred) == 0);
        m_previousContinues = false;
    } else {
        // Blanks at the start of a paragraph are its indent and stay; those at the start of a line
        // that carries on a paragraph are dropped, so that none land in the middle of the joined
        // text.
        AlignToGridCells(filtered.text, m_previousContinues ? LeadingBlanks::Drop : LeadingBlanks::Keep, m_cells);
        written = RunningLine(m_cells, !continues);
        m_previousContinues = continues;
    }
    if (written && (filtered.flags & kFilterPageBreak) != 0) {
        // Text still pending belongs in front of the break.
        if (!m_pending.empty()) {
            written = WritePending();
        }
        // Fills the page with empty rows, so the second pass needs no break mark in the layout
        // file. With 20 rows a page and 45 written, 15 more bring the count to 60; at 40 none is
        // added, so a break on a full page makes no blank one. m_rows must not be 0.
        while (written && m_grid.m_rowCount % m_grid.m_rows != 0) {
            written = WriteGridLine({});
        }
    }
    return written;
}

bool LayoutWriter::HeaderOrFooter(const FilteredLine& line) {
    const bool header = (line.flags & kFilterHeader) != 0;
    // The first caption command found decides for the whole text whether captions stand above or
    // below the pages. Commands of the other kind are left out of the layout file, while later
    // ones of the same kind go in and change the caption from there on.
    if (!m_grid.m_hasHeader && !m_grid.m_hasFooter) {
        (header ? m_grid.m_hasHeader : m_grid.m_hasFooter) = true;
        std::size_t cut = std::min(kHeaderLineCut, line.text.size());
        // A cut inside a double-byte character moves one byte on, so that the character stays
        // whole.
        if (IsCharStart(line.text, static_cast<std::ptrdiff_t>(cut)) == 0) {
            ++cut;
        }
        // Preset from the first command, so that pages built before the second pass reaches that
        // line already have a caption.
        m_grid.m_headerText = CaptionOf(std::string_view(line.text).substr(0, cut), kCaptionLimit);
    } else if (header != m_grid.m_hasHeader) {
        return true;
    }
    return WriteLayoutLine(line.text, m_writer, WriteKind::Hard) != 0;
}

// Writes a centred or right-aligned line in rows of its own. Running text still pending goes out
// first to keep the order; a line longer than a row fills whole rows from the left, and only the
// rest is aligned.
bool LayoutWriter::AlignedLine(const GridCells& cells, bool rightAligned) {
    if (!m_pending.empty() && !WritePending()) {
        return false;
    }
    m_pending.clear();
    m_pendingCells = 0;
    std::string_view text = cells.text;
    int count = cells.cells;
    const int cols = m_grid.m_cols;
    while (count > cols) {
        const auto bytes = static_cast<std::size_t>(ColumnsToBytes(text, cols));
        if (!WriteGridLine(text.substr(0, bytes))) {
            return false;
        }
        text.remove_prefix(bytes);
        count -= cols;
    }
    if (IsAllBlank(text)) {
        return true;
    }
    const int free = cols - count;
    // A blank square is two spaces. For 5 squares in a row of 20, 15 are free: right-aligned text
    // gets 15 blank squares (30 spaces), centred text 7 (14 spaces), the odd one staying on the
    // right.
    const int blankCells = rightAligned ? free : free / 2;
    std::string line(static_cast<std::size_t>(2 * blankCells), ' ');
    line.append(text);
    return WriteGridLine(line);
}

bool LayoutWriter::RunningLine(const GridCells& cells, bool closesParagraph) {
    std::string_view text = cells.text;
    int count = cells.cells;
    int room = m_grid.m_cols - m_pendingCells;
    // The comparison is strict, so a row filled exactly stays pending and a paragraph ending there
    // adds no empty row. With 20 squares a row, 5 pending and 40 coming in, 15 complete the first
    // row, 20 make the second and 5 stay pending.
    while (count > room) {
        const auto bytes = static_cast<std::size_t>(ColumnsToBytes(text, room));
        AppendPending(text.substr(0, bytes));
        if (!WritePending()) {
            return false;
        }
        text.remove_prefix(bytes);
        count -= room;
        room = m_grid.m_cols;
    }
    AppendPending(text);
    m_pendingCells += count;
    if (closesParagraph) {
        return WritePending();
    }
    return true;
}

// The second pass: reads grid lines and appends the pages.
class PageBuilder {
public:
    PageBuilder(GridSpec& grid, TextFileStream& reader, CZOLTDoc& output, int& line)
        : m_grid(grid), m_reader(reader), m_output(output), m_line(line) {}

    void Run();

private:
    // Reads the next grid line into line (its buffer serves again): caption commands are taken and skipped;
    // empty once the file is exhausted and on blank paper.
    void Next(std::string& line);
    void Append(std::string_view text) { AppendOutputLine(m_output, text, m_line); }
    // Appends the lines of commands ("^@") that stand in front of the next grid line, and reads that line.
    void NextAfterCommands(std::string& line);
    void AppendCodes(std::string& line, std::string_view codes) const { AppendInTextOrder(line, codes); }
    std::string FrameLine(std::string_view left, std::string_view right) const;
    // The top and bottom frame lines, the same on every page.
    std::string m_topFrame;
    std::string m_bottomFrame;
    std::string HeaderCaption() const;
    std::string StandardCaption() const;

    GridSpec& m_grid;
    TextFileStream& m_reader;
    CZOLTDoc& m_output;
    int& m_line;
    bool m_exhausted = false;
    int m_frameWidth = 0;
    int m_page = 0;
    int m_pageCount = 0;
    bool m_showTotal = false;
};

// The last command read sets the caption. One in front of a page's first row is taken before that
// page's header is built; one met further down still reaches a footer of the same page, but a
// header only on the next.
void PageBuilder::Next(std::string& line) {
    for (;;) {
        // Blank paper gives an empty line without reading and without setting m_exhausted, so Run
        // builds its page of empty squares instead of stopping.
        if (m_grid.m_blankPaper || m_exhausted) {
            line.clear();
            return;
        }
        if (m_reader.ReadLine(line, DoubleByteRule::On) == LineEnd::EndOfText) {
            m_exhausted = true;
            line.clear();
            return;
        }
        if (!IsCaptionCommand(line)) {
            return;
        }
        m_grid.m_headerText = CaptionOf(line, kCaptionLimit);
    }
}

// Command lines are passed on to the output and take no row of squares; without this they would be
// drawn as text and shift the rows counted in the first pass.
void PageBuilder::NextAfterCommands(std::string& line) {
    Next(line);
    while (line.starts_with("^@")) {
        Append(line);
        Next(line);
    }
}

std::string PageBuilder::FrameLine(std::string_view left, std::string_view right) const {
    std::string line(left);
    RepeatAppend(line, kThickLine, m_frameWidth);
    line.append(right);
    return line;
}

std::string PageBuilder::HeaderCaption() const {
    const GridSpec& g = m_grid;
    std::string line;
    AppendCodes(line, kSizeBase);
    AppendCodes(line, kSpacingBase);
    line.append("  ");
    g.WriteResetCodes(line);
    AppendCodes(line, kWesternDefault);
    line.append(g.m_headerText);
    const int squares = g.m_rows * g.m_cols;
    // Pushes the page number to the right end of the frame. The 10 is the fixed text behind the
    // blanks: 3 for the page word, 3 for the page end, 1 blank, 2 for the times sign, 1 for the
    // equals sign. With frame width 39, a 10-byte caption, page 1 and 20 by 20 squares, 78 - 10 -
    // 10 - 3 - 1 - 2 - 2 leaves 50. At least 1 is kept, since a negative count would turn into a
    // huge size.
    const int blanks = std::max(1, 2 * m_frameWidth - 10 - static_cast<int>(g.m_headerText.size()) -
                                       DigitCount(squares) - DigitCount(m_page) - DigitCount(g.m_cols) -
                                       DigitCount(g.m_rows));
    line.append(static_cast<std::size_t>(blanks), ' ');
    line.append(kPageWord);
    line.append(std::to_string(m_page));
    line.append(kPageEnd);
    line.append(" ");
    line.append(std::to_string(g.m_rows));
    line.append(kTimes);
    line.append(std::to_string(g.m_cols));
    line.append("=");
    line.append(std::to_string(squares));
    return line;
}

std::string PageBuilder::StandardCaption() const {
    const GridSpec& g = m_grid;
    std::string line = "  ";
    g.WriteResetCodes(line);
    AppendCodes(line, kWesternFirst);
    line.append("ZOLT");
    AppendCodes(line, kSizeSmall);
    AppendCodes(line, kRaise);
    line.append(kGridFormat);
    AppendCodes(line, kRaiseOff);
    AppendCodes(line, kSizeBase);
    AppendCodes(line, kBack);
    AppendCodes(line, kWesternDefault);
    line.append("  ");
    const int squares = g.m_rows * g.m_cols;
    line.append(std::to_string(g.m_rows));
    line.append(kTimes);
    line.append(std::to_string(g.m_cols));
    line.append(kWideEquals);
    line.append(std::to_string(squares));
    line.append(kCharWord);
    int blanks = 2 * m_frameWidth - 34 - DigitCount(g.m_cols) - DigitCount(g.m_rows) - DigitCount(squares) -
                 DigitCount(m_page);
    // The 9 is the fixed width of the page total, 6 bytes of kTotalWord and 3 of kPageEnd, given
    // back when no total is shown. With frame width 39, 20 by 20 squares and page 1, blanks is 36
    // before this line: 45 without a total, 35 with a total of one digit.
    blanks += m_showTotal ? -DigitCount(m_pageCount) : 9;
    line.append(static_cast<std::size_t>(std::max(1, blanks)), ' ');
    line.append(kPageWord);
    line.append(g.m_blankPaper ? std::string("   ") : std::to_string(m_page));
    line.append(kPageEnd);
    if (m_showTotal) {
        line.append(kTotalWord);
        line.append(g.m_blankPaper ? std::string("   ") : std::to_string(m_pageCount));
        line.append(kPageEnd);
    }
    return line;
}

void PageBuilder::Run() {
    GridSpec& g = m_grid;
    const int rows = std::max<int>(1, g.m_rows);
    // Counted in double-byte characters between the two corners: 20 squares and the 19 places
    // between them make 39. Side edges add 2 and a correction column its own width, so 20 squares
    // with side edges and a column of 2 give 43.
    m_frameWidth = 2 * g.m_cols - 1;
    if (g.m_sideMargins) {
        m_frameWidth += 2;
    } else if (g.m_commentWidth > 0) {
        m_frameWidth += 1;
    }
    m_frameWidth += g.m_commentWidth;
    // Rounds up: 45 rows at 20 a page make 3 pages.
    m_pageCount = (g.m_rowCount + rows - 1) / rows;
    m_page = g.m_firstPage;
    // Only StandardCaption prints the total, so a header or footer rules it out; and the last
    // page's number equals the total only when numbering starts at 1.
    m_showTotal = g.m_totalPages && g.m_firstPage == 1 && !g.m_hasHeader && !g.m_hasFooter;
    if (g.m_blankPaper) {
        // Three digits, to match the three blanks StandardCaption puts in place of each number on
        // blank paper, so that its filling blanks come out right.
        m_page = 100;
        m_pageCount = 100;
    }
    bool firstPage = true;
    std::string text;
    GridRow built;
    for (;;) {
        // The first row is read before anything of the page is appended. An empty layout file
        // therefore gives no output at all, and text that ends exactly at the foot of a page
        // brings no empty page after it.
        Next(text);
        if (m_exhausted) {
            break;
        }
        if (firstPage) {
            Append(kOutputNote);
            firstPage = false;
        }
        if (g.m_hasHeader) {
            std::string caption = HeaderCaption();
            g.WriteStateCodes(caption);
            AppendCodes(caption, kLineSpacingTight);
            Append(caption);
        }
        while (text.starts_with("^@")) {
            Append(text);
            Next(text);
        }
        if (g.m_topBottomMargins) {
            std::string top;
            AppendCodes(top, kSizeBase);
            AppendCodes(top, kSpacingBase);
            AppendCodes(top, kWesternDefault);
            // The second byte is the rule colour counted from 0xA0, which leaves room for the
            // numbers 0 to 95 in one byte.
            AppendCodes(top, std::string{'\x84', static_cast<char>(0xA0 + g.m_ruleColour)});
            // Built on the first page and kept, as the frame width no longer changes once the page
            // loop has begun.
            if (m_topFrame.empty()) {
                m_topFrame = FrameLine(kTopLeft, kTopRight);
            }
            top.append(m_topFrame);
            AppendCodes(top, g.m_sideMargins ? kLineSpacingRow : kLineSpacingTight);
            Append(top);
        }
        g.ResetCornerMemory();
        for (int row = 0; row < rows; ++row) {
            if (row > 0) {
                NextAfterCommands(text);
            }
            // First is tested before Last, so a page of a single row is built as First, though the
            // steps for the last row below still apply to it.
            const GridRowType type =
                row == 0 ? GridRowType::First : row == rows - 1 ? GridRowType::Last : GridRowType::Middle;
            g.ReadPrintState(text);
            g.BuildRow(text, type, built);
            // With top and bottom edges but no side edges, the top frame line above already
            // carries the tight spacing code, so it is not repeated here.
            if (row == 0 && !(g.m_topBottomMargins && !g.m_sideMargins)) {
                AppendCodes(built.topRule, kLineSpacingTight);
            }
            if (row == rows - 1) {
                if (!g.m_topBottomMargins) {
                    if (g.m_sideMargins) {
                        AppendCodes(built.bottomRule, kLineSpacingTight);
                    }
                    // With a header, the break belongs on the page's last line: this rule when
                    // there is no bottom edge, else the bottom frame line. Without a header a
                    // caption still follows, and the break goes there instead.
                    if (g.m_hasHeader) {
                        built.bottomRule.append(kPageBreak);
                    }
                } else if (g.m_sideMargins) {
                    AppendCodes(built.bottomRule, kLineSpacingRow);
                }
            }
            Append(built.topRule);
            Append(built.squares);
            Append(built.bottomRule);
        }
        if (g.m_topBottomMargins) {
            if (m_bottomFrame.empty()) {
                m_bottomFrame = FrameLine(kBottomLeft, kBottomRight);
            }
            std::string bottom = m_bottomFrame;
            if (g.m_sideMargins) {
                AppendCodes(bottom, kLineSpacingTight);
            }
            if (g.m_hasHeader) {
                bottom.append(kPageBreak);
            }
            Append(bottom);
        }
        if (!g.m_hasHeader) {
            // A footer has the same form as a header and only stands below the squares; text
            // without either gets the standard caption.
            std::string caption = g.m_hasFooter ? HeaderCaption() : StandardCaption();
            if (!g.m_blankPaper) {
                caption.append(kPageBreak);
            }
            g.WriteStateCodes(caption);
            Append(caption);
        }
        if (g.m_blankPaper) {
            break;
        }
        ++m_page;
        // The text ended within this page; its remaining rows were built from empty lines, so the
        // page is complete.
        if (m_exhausted) {
            break;
        }
    }
}

// The range the command lays out: a block of three lines or more, else the whole document.
bool ManuscriptRange(const CZOLTDoc& doc, int& first, int& last) {
    const int upper = doc.Lines().GetUpperBound();
    first = 0;
    last = upper;
    const BlockState& block = doc.Block();
    if (block.type != BLOCK_NONE && block.lineCount > 1) {
        const int start = std::min(block.startLine, upper);
        const int end = std::min(block.startLine + block.lineCount - 1, upper);
        if (start + 1 < end) {
            first = start;
            last = end;
        }
    }
    // False for a document without lines, whose upper bound lies below 0; the command then makes
    // no pages.
    return first <= last && last >= 0;
}

}  // namespace

int WriteLayoutLine(std::string_view text, TextFileStream& writer, WriteKind kind) {
    // A quick test only: the four bytes may also match from the second byte of one character into
    // the next. The loop below walks character by character and replaces just the real pairs.
    if (text.size() <= kTextLineLimit && text.find(kEmDashPair) == std::string_view::npos) {
        return writer.WriteLine(text, kind);
    }
    std::string line(text);
    for (std::size_t i = 0; i < line.size();) {
        if (std::string_view(line).substr(i, 4) == kEmDashPair) {
            // Four bytes for four bytes, so the squares counted before stay right, and the pair
            // may be split between two rows.
            line.replace(i, 4, "----");
            i += 4;
            continue;
        }
        i += static_cast<unsigned char>(line[i]) >= 0x80 ? 2 : 1;
    }
    return writer.WriteLine(FitLayoutLine(line), kind);
}

int WriteManuscriptLayout(CZOLTDoc& doc, GridSpec& grid, int first, int last, TextFileStream& writer) {
    LayoutWriter layout(grid, writer);
    for (int i = std::max(first, 0); i <= last && i <= doc.Lines().GetUpperBound(); ++i) {
        if (!layout.Line(doc.Lines().GetAt(i))) {
            return 0;
        }
    }
    // The last pending row has to be written before the end mark.
    if (!layout.Finish()) {
        return 0;
    }
    return writer.WriteEndMark();
}

void BuildManuscriptPages(GridSpec& grid, TextFileStream& reader, CZOLTDoc& output, int& line) {
    PageBuilder(grid, reader, output, line).Run();
}

int MakeManuscriptPaper(CZOLTDoc& doc) {
    // The output document gets this flag below, so the command cannot be run on its own result.
    if ((doc.DocFlags() & DOCFLAG_TEMPORARY) != 0) {
        doc.PostStatusMessage(kNotInTemporary);
        return 0;
    }
    CManuscriptDlg dialog;
    if (dialog.DoModal() != IDOK) {
        return 0;
    }
    // Checked again after the dialog closes; the first pass divides by the number of rows, so this
    // also keeps 0 away from it.
    if (dialog.m_nRows < 6 || dialog.m_nRows > 40) {
        ShowMessageBox(kRowsRefused, MessageBoxIcon::kStop);
        return 0;
    }
    if (dialog.m_nChars < 12 || dialog.m_nChars > 36) {
        ShowMessageBox(kCharsRefused, MessageBoxIcon::kStop);
        return 0;
    }
    GridSpec grid;
    dialog.FillGrid(grid);
    int first = 0;
    int last = 0;
    if (!ManuscriptRange(doc, first, last)) {
        return 0;
    }
    const std::optional<TempFolder> folder = TempFolder::OpenPath(theApplication().TempFolderPath());
    const std::optional<std::string> path =
        folder ? folder->CreateFile(kManuscriptLayoutFile) : std::optional<std::string>();
    std::optional<DiskFile> file;
    try {
        if (path) {
            file.emplace(*path, FileMode::ReadWrite);
        }
    } catch (const FileError&) {
        file.reset();
    }
    // No folder, no file name and a failed open all arrive here as an empty file and share one
    // message.
    if (!file) {
        doc.PostStatusMessage(kCreateFailed);
        return 0;
    }
    {
        // The block ends the writer's life before the file it works on is closed and replaced.
        TextFileStream writer(4, *file);
        if (WriteManuscriptLayout(doc, grid, first, last, writer) == 0) {
            doc.PostStatusMessage(kLayoutFailed);
            return 0;
        }
    }
    try {
        file->Close();
        file.reset();
        // Opened afresh for reading, so that the second pass starts at the first layout line.
        file.emplace(*path, FileMode::Read);
    } catch (const FileError&) {
        doc.PostStatusMessage(kOpenFailed);
        return 0;
    }
    CZOLTDoc* output = doc.OpenAuxDocument(kManuscriptDocument, 1);
    // The command was given in the manuscript document itself, without the flag set; clearing it
    // for output would destroy the source, so it is flagged and refused.
    if (output == &doc) {
        doc.PostStatusMessage(kNotInTemporary);
        doc.SetDocFlags(DOCFLAG_TEMPORARY);
        return 0;
    }
    if (output == nullptr) {
        doc.PostStatusMessage(kOpenFailed);
        return 0;
    }
    output->SetDocFlags(DOCFLAG_TEMPORARY);
    // Clearing the old text and appending the pages form one group. No return may stand between
    // here and EndUndoGroup.
    output->BeginUndoGroup(0, 0);
    // From the last line down, so that the indexes still to come stay valid.
    for (int i = output->Lines().GetUpperBound(); i >= 0; --i) {
        output->DeleteLine(i, true);
    }
    int line = 0;
    try {
        TextFileStream reader(TextFileStream::kWholeFileBuffer, *file, LineEndRule::CrTable);
        // Caught here rather than further out, so that the undo group is still closed; pages
        // appended before the failure stay.
        BuildManuscriptPages(grid, reader, *output, line);
    } catch (const FileError&) {
        doc.PostStatusMessage(kOpenFailed);
    }
    if (output->Lines().GetSize() > 1) {
        output->DeleteLine(output->Lines().GetUpperBound(), false);
    }
    output->EndUndoGroup(0, 0);
    FinishOutputDocument(*output);
    // CenterOnPage lays the page windows out again itself; an output too short for it needs the
    // call in the other branch.
    if (output->Lines().GetSize() > 4) {
        CManuscriptDlg::CenterOnPage(*output);
    } else {
        output->RelayoutPageViews(1);
    }
    return 1;
}
