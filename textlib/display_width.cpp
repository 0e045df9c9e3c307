/*
 * Converts between byte offsets and display columns in lines that mix single bytes, two-byte
 * characters and two-byte code characters, and finds table cells between box-drawing characters.
 * Most of the conversions step through a line with UnitAt, while the two width functions leave the
 * counting to ScanUnits. A code character takes no column when hidden and the width of its name
 * when shown. The box functions read a constant table of arm strengths; GetCellAt joins both
 * halves, turning a column into a byte position and searching for borders from there, and
 * CountCells builds on it. Lines are handled as views and never modified, and no state is kept
 * between calls.
 */
#include "textlib/display_width.h"

#include <algorithm>
#include <cstdlib>

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/unit_scan.h"

namespace {

// The arm byte of a character with the given arms right, up, left, down.
constexpr unsigned char Arms(int right, int up, int left, int down) {
    // Two bits per arm: right in bits 0-1, up in 2-3, left in 4-5, down in 6-7. Arms(2, 1, 0, 1)
    // gives 2 + 4 + 0 + 64 = 70. GetBoxArms shifts by the same layout, so the two must change
    // together.
    return static_cast<unsigned char>(right | up << 2 | left << 4 | down << 6);
}

}  // namespace

// Arms right, up, left, down per trail byte 0xA4-0xEF.
constexpr std::array<unsigned char, kBoxArmCount> theBoxArms = {
    Arms(1, 0, 1, 0),  // A4 ─
    Arms(2, 0, 2, 0),  // A5 ━
    Arms(0, 1, 0, 1),  // A6 │
    Arms(0, 2, 0, 2),  // A7 ┃
    Arms(0, 0, 0, 0),  // A8 dashed
    Arms(0, 0, 0, 0),  // A9 dashed
    Arms(0, 0, 0, 0),  // AA dashed
    Arms(0, 0, 0, 0),  // AB dashed
    Arms(0, 0, 0, 0),  // AC dashed
    Arms(0, 0, 0, 0),  // AD dashed
    Arms(0, 0, 0, 0),  // AE dashed
    Arms(0, 0, 0, 0),  // AF dashed
    Arms(1, 0, 0, 1),  // B0 ┌
    Arms(2, 0, 0, 1),  // B1 ┍
    Arms(1, 0, 0, 2),  // B2 ┎
    Arms(2, 0, 0, 2),  // B3 ┏
    Arms(0, 0, 1, 1),  // B4 ┐
    Arms(0, 0, 2, 1),  // B5 ┑
    Arms(0, 0, 1, 2),  // B6 ┒
    Arms(0, 0, 2, 2),  // B7 ┓
    Arms(1, 1, 0, 0),  // B8 └
    Arms(2, 1, 0, 0),  // B9 ┕
    Arms(1, 2, 0, 0),  // BA ┖
    Arms(2, 2, 0, 0),  // BB ┗
    Arms(0, 1, 1, 0),  // BC ┘
    Arms(0, 1, 2, 0),  // BD ┙
    Arms(0, 2, 1, 0),  // BE ┚
    Arms(0, 2, 2, 0),  // BF ┛
    Arms(1, 1, 0, 1),  // C0 ├
    Arms(2, 1, 0, 1),  // C1 ┝
    Arms(1, 2, 0, 1),  // C2 ┞
    Arms(1, 1, 0, 2),  // C3 ┟
    Arms(1, 2, 0, 2),  // C4 ┠
    Arms(2, 2, 0, 1),  // C5 ┡
    Arms(2, 1, 0, 2),  // C6 ┢
    Arms(2, 2, 0, 2),  // C7 ┣
    Arms(0, 1, 1, 1),  // C8 ┤
    Arms(0, 1, 2, 1),  // C9 ┥
    Arms(0, 2, 1, 1),  // CA ┦
    Arms(0, 1, 1, 2),  // CB ┧
    Arms(0, 2, 1, 2),  // CC ┨
    Arms(0, 2, 2, 1),  // CD ┩
    Arms(0, 1, 2, 2),  // CE ┪
    Arms(0, 2, 2, 2),  // CF ┫
    Arms(1, 0, 1, 1),  // D0 ┬
    Arms(1, 0, 2, 1),  // D1 ┭
    Arms(2, 0, 1, 1),  // D2 ┮
    Arms(2, 0, 2, 1),  // D3 ┯
    Arms(1, 0, 1, 2),  // D4 ┰
    Arms(1, 0, 2, 2),  // D5 ┱
    Arms(2, 0, 1, 2),  // D6 ┲
    Arms(2, 0, 2, 2),  // D7 ┳
    Arms(1, 1, 1, 0),  // D8 ┴
    Arms(1, 1, 2, 0),  // D9 ┵
    Arms(2, 1, 1, 0),  // DA ┶
    Arms(2, 1, 2, 0),  // DB ┷
    Arms(1, 2, 1, 0),  // DC ┸
    Arms(1, 2, 2, 0),  // DD ┹
    Arms(2, 2, 1, 0),  // DE ┺
    Arms(2, 2, 2, 0),  // DF ┻
    Arms(1, 1, 1, 1),  // E0 ┼
    Arms(1, 1, 2, 1),  // E1 ┽
    Arms(2, 1, 1, 1),  // E2 ┾
    Arms(2, 1, 2, 1),  // E3 ┿
    Arms(1, 2, 1, 1),  // E4 ╀
    Arms(1, 1, 1, 2),  // E5 ╁
    Arms(1, 2, 1, 2),  // E6 ╂
    Arms(1, 2, 2, 1),  // E7 ╃
    Arms(2, 2, 1, 1),  // E8 ╄
    Arms(1, 1, 2, 2),  // E9 ╅
    Arms(2, 1, 1, 2),  // EA ╆
    Arms(2, 2, 2, 1),  // EB ╇
    Arms(2, 1, 2, 2),  // EC ╈
    Arms(1, 2, 2, 2),  // ED ╉
    Arms(2, 2, 1, 2),  // EE ╊
    Arms(2, 2, 2, 2),  // EF ╋
};

namespace {

// One step of the two-byte-unit walk.
enum class UnitKind { End, Single, Double, Code };

// An End unit has zero bytes, so a loop that adds bytes to its offset must leave on End or it
// would never advance.
struct Unit {
    UnitKind kind = UnitKind::End;
    int bytes = 0;
};

// The unit at i of a terminated line; End at the end of the line and at a lone lead byte before it.
Unit UnitAt(std::string_view line, std::size_t i) {
    if (i >= line.size()) {
        return {};
    }
    const unsigned char first = ByteAt(line, i);
    if (first < 0x80) {
        return {UnitKind::Single, 1};
    }
    // A lead byte without its trail byte ends the walk, which also keeps the callers' reads at i +
    // 1 inside the line.
    if (i + 1 >= line.size()) {
        return {};
    }
    return {IsCodeChar(first, ByteAt(line, i + 1)) ? UnitKind::Code : UnitKind::Double, 2};
}

// Width of a code character's display name.
int CodeNameWidth(std::string_view line, std::size_t i) {
    // Only the returned width matters here; the name written to the buffer is dropped.
    std::array<char, kCodeNameMax + 1> name;
    return GetCodeName(name, ByteAt(line, i), ByteAt(line, i + 1));
}

// Filter 0 takes any box-drawing character, a positive direction those with an arm that way, a
// negative one those without it. The dashed characters have no arms in the table, so they pass
// every negative filter.
bool Accepts(unsigned char first, unsigned char second, int filter) {
    if (!IsBoxChar(first, second)) {
        return false;
    }
    if (filter == 0) {
        return true;
    }
    const bool hasArm = GetBoxArms(first, second, std::abs(filter)) != 0;
    return filter > 0 ? hasArm : !hasArm;
}

}  // namespace

// byteCount goes in as the number of bytes to measure, negative for the whole line, and comes out
// as the width with code names shown; the return value is the width with codes hidden. For "AB"
// and a count of 5, two bytes are walked and three are missing, so both results are 5.
int MeasureTextWidth(std::string_view line, int& byteCount) {
    line = TerminatedText(line);
    const bool wholeLine = byteCount < 0;
    const long n = wholeLine ? static_cast<long>(line.size()) : byteCount;
    if (n <= 0) {
        byteCount = 0;
        return 0;
    }
    int names = 0;
    const UnitCounts counts = ScanUnits(line, std::min(static_cast<std::size_t>(n), line.size()),
                                        [&](std::size_t i) { names += CodeNameWidth(line, i); });
    // codes are counted among the doubles too, so they are taken out before each remaining pair
    // gets two columns.
    const long hidden = static_cast<long>(counts.singles + 2 * (counts.doubles - counts.codes));
    // Bytes asked for beyond the units walked count a column each; for the whole line, a lone lead byte at
    // the end is not asked for.
    const long missing = n - static_cast<long>(counts.consumed) - (wholeLine && counts.brokenEnd ? 1 : 0);
    const long extra = missing > 0 ? missing : 0;
    byteCount = static_cast<int>(hidden + names + extra);
    return static_cast<int>(hidden + extra);
}

// Gives the hidden width that MeasureTextWidth returns, without looking up code names. The short
// path agrees with the full scan: for "abc" and a count of 5 it returns 5, three columns walked
// plus two missing.
int GetTextColumns(std::string_view line, int byteCount) {
    line = TerminatedText(line);
    const bool wholeLine = byteCount < 0;
    const long n = wholeLine ? static_cast<long>(line.size()) : byteCount;
    if (n <= 0) {
        return 0;
    }
    // A short text of single bytes below 0x80 (as cells and numbers mostly are) takes a column per byte, and
    // a column per byte that it lacks.
    const std::size_t counted = std::min(static_cast<std::size_t>(n), line.size());
    if (counted <= 32 && std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(counted),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return static_cast<int>(n);
    }
    const UnitCounts counts =
        ScanUnits(line, std::min(static_cast<std::size_t>(n), line.size()), [](std::size_t) {});
    const long hidden = static_cast<long>(counts.singles + 2 * (counts.doubles - counts.codes));
    const long missing = n - static_cast<long>(counts.consumed) - (wholeLine && counts.brokenEnd ? 1 : 0);
    return static_cast<int>(hidden + (missing > 0 ? missing : 0));
}

// Walks until the shown width reaches the column, so a column inside a code name or a two-byte
// character is rounded up to the end of that unit. With "A", a code whose name is 4 wide and "B",
// shown column 3 lies in the name and gives hidden column 1. Beyond the end, columns map one to
// one.
int ShownToHiddenColumn(std::string_view line, int column) {
    line = TerminatedText(line);
    int shown = 0;
    int hidden = 0;
    std::size_t i = 0;
    while (shown < column) {
        const Unit unit = UnitAt(line, i);
        if (unit.kind == UnitKind::End) {
            return hidden + (column - shown);
        }
        if (unit.kind == UnitKind::Code) {
            shown += CodeNameWidth(line, i);
        } else {
            shown += unit.bytes;
            hidden += unit.bytes;
        }
        i += static_cast<std::size_t>(unit.bytes);
    }
    return hidden;
}

// Both values are zero-based and codes count as hidden. The return value is the first column of
// the character holding the byte, and position becomes its last column: for "A", a two-byte
// character and "B", byte 2 returns 1 and sets position to 2.
int ByteToColumn(std::string_view line, int& position) {
    line = TerminatedText(line);
    int bytes = 0;
    int column = 0;
    for (;;) {
        const Unit unit = UnitAt(line, static_cast<std::size_t>(bytes));
        if (unit.kind == UnitKind::End) {
            break;
        }
        // Codes are passed over here, so a position inside one is answered with the columns of the
        // next visible character.
        if (unit.kind != UnitKind::Code && bytes + unit.bytes > position) {
            position = column + unit.bytes - 1;
            return column;
        }
        bytes += unit.bytes;
        if (unit.kind != UnitKind::Code) {
            column += unit.bytes;
        }
    }
    // Each byte past the walked text counts as one column: position 5 in "AB" gives column 5.
    if (position > bytes) {
        column += position - bytes;
    }
    position = column;
    return column;
}

int ColumnToByte(std::string_view line, int column, CodeDisplay codes) {
    line = TerminatedText(line);
    int bytes = 0;
    int shown = 0;
    int hidden = 0;
    // A reference, not a copy, so that the tests below follow the chosen count as the walk
    // advances it.
    const int& counter = codes == CodeDisplay::Shown ? shown : hidden;
    for (;;) {
        if (counter >= column) {
            // An overshoot means the column lies inside the last unit, and its trail byte is
            // returned: column 1 of a two-byte character at offset 0 gives 2 - 1 = 1. On an equal
            // count the walk stops before any codes that follow.
            return counter > column ? bytes - 1 : bytes;
        }
        const Unit unit = UnitAt(line, static_cast<std::size_t>(bytes));
        if (unit.kind == UnitKind::End) {
            break;
        }
        if (unit.kind == UnitKind::Code) {
            shown += CodeNameWidth(line, static_cast<std::size_t>(bytes));
        } else {
            shown += unit.bytes;
            hidden += unit.bytes;
        }
        bytes += unit.bytes;
    }
    return bytes + (column - counter);
}

// Column and result are both one-based. A positive column in the second half of a two-byte
// character gives the trail byte, a negative one the start of the next visible character. For a
// two-byte character followed by "B", column 2 gives 2 and column -2 gives 3. Unlike ColumnToByte,
// this passes codes standing before the wanted character.
int ColumnToBytePos(std::string_view line, int column) {
    line = TerminatedText(line);
    const bool exact = column < 0;
    const int k = std::abs(column) - 1;
    int bytes = 0;
    int columns = 0;
    for (;;) {
        const Unit unit = UnitAt(line, static_cast<std::size_t>(bytes));
        if (unit.kind == UnitKind::End) {
            break;
        }
        if (unit.kind != UnitKind::Code) {
            if (columns >= k) {
                return (columns > k && !exact) ? bytes : bytes + 1;
            }
            columns += unit.bytes;
        }
        bytes += unit.bytes;
    }
    // Past the end, missing columns count as single bytes: column 5 in "AB" gives 2 + 2 + 1 = 5.
    // The result can therefore exceed the line's length, and callers must check it before
    // indexing.
    if (k > columns) {
        bytes += k - columns;
    } else if (columns > k && !exact) {
        --bytes;
    }
    return bytes + 1;
}

// Returns the bytes before the first visible character, codes among the blanks included. Zero has
// two meanings: the text starts with a visible character, or it holds nothing but blanks and
// codes.
int LeadingBlankLength(std::string_view text) {
    text = TerminatedText(text);
    std::size_t i = 0;
    for (;;) {
        const Unit unit = UnitAt(text, i);
        switch (unit.kind) {
            case UnitKind::End:
                return 0;
            case UnitKind::Double:
                return static_cast<int>(i);
            case UnitKind::Single:
                if (ByteAt(text, i) > 0x20 && ByteAt(text, i) != SOFT_SPACE) {
                    return static_cast<int>(i);
                }
                break;
            case UnitKind::Code:
                break;
        }
        i += static_cast<std::size_t>(unit.bytes);
    }
}

std::size_t SkipBlanksAndCodes(std::string_view text) {
    text = TerminatedText(text);
    std::size_t i = 0;
    for (;;) {
        const Unit unit = UnitAt(text, i);
        switch (unit.kind) {
            case UnitKind::End:
                // Unlike LeadingBlankLength, a text without visible characters gives its full
                // size, so three blanks give 3 here and 0 there. A lone lead byte at the end is
                // counted in.
                return text.size();
            case UnitKind::Double:
                return i;
            case UnitKind::Single:
                if (!IsBlank(ByteAt(text, i))) {
                    return i;
                }
                break;
            case UnitKind::Code:
                break;
        }
        i += static_cast<std::size_t>(unit.bytes);
    }
}

// Strength is 0 for no arm, 1 for thin and 2 for thick. The box test must come first, as it keeps
// the table index in range. kDirectionAny answers 1 even for the dashed characters, which have no
// arms.
int GetBoxArms(unsigned char first, unsigned char second, int direction) {
    if (!IsBoxChar(first, second) || direction < 0 || direction > 4) {
        return 0;
    }
    if (direction == kDirectionAny) {
        return 1;
    }
    return (theBoxArms[second - 0xA4] >> (2 * (direction - 1))) & 3;
}

int GetBoxArmsAt(std::string_view line, std::ptrdiff_t position, int direction) {
    line = TerminatedText(line);
    // Both bytes must lie in the line, and the position must not be the second half of a
    // character, whose trail byte could otherwise be taken for a lead byte.
    if (position < 0 || static_cast<std::size_t>(position) + 1 >= line.size() ||
        !IsCharStart(line, position)) {
        return 0;
    }
    const std::size_t i = static_cast<std::size_t>(position);
    return GetBoxArms(ByteAt(line, i), ByteAt(line, i + 1), direction);
}

// Returns the trail byte of the character written to output, or 0 with output left untouched when
// the arms are out of range or form no character.
int ComposeBoxChar(std::span<char, 2> output, int right, int up, int left, int down, BoxExtend extend) {
    const int arms[4] = {right, up, left, down};
    if (std::any_of(std::begin(arms), std::end(arms), [](int arm) { return arm < 0 || arm > 2; })) {
        return 0;
    }
    const int count = std::count_if(std::begin(arms), std::end(arms), [](int arm) { return arm != 0; });
    // Without this return the packed value 0 would match the first dashed entry of the table.
    if (count == 0) {
        return 0;
    }
    // The table has no character with a single arm, so Straight lengthens it into a full line of
    // the same strength; one of the two values is 0, and max picks the other.
    if (count == 1) {
        if (extend != BoxExtend::Straight) {
            return 0;
        }
        if (right != 0 || left != 0) {
            right = left = std::max(right, left);
        } else {
            up = down = std::max(up, down);
        }
    } else if (count == 2) {
        // Straight lines exist only with equal arms, so the left strength wins over the right and,
        // below, the down strength over the up. Right 1 with left 2 becomes 2 and 2, which is
        // found at index 1 and gives trail byte 0xA5.
        if (right != 0 && left != 0) {
            right = left;
        }
        if (up != 0 && down != 0) {
            up = down;
        }
    }
    const unsigned char wanted = Arms(right, up, left, down);
    const auto found = std::find(theBoxArms.begin(), theBoxArms.end(), wanted);
    if (found == theBoxArms.end()) {
        return 0;
    }
    const int trail = 0xA4 + static_cast<int>(found - theBoxArms.begin());
    output[0] = static_cast<char>(0xA9);
    output[1] = static_cast<char>(trail);
    return trail;
}

// A positive count searches forward and returns the distance from position to the first match,
// which may be 0. Zero or a negative count searches that many bytes before position and returns
// the distance back to the nearest match, so a border directly before it gives 2. No match gives
// -1. The search must begin at a character start, or lead and trail bytes are confused.
int FindBoxChar(std::string_view line, std::size_t position, int count, int filter) {
    if (count > 0) {
        const std::size_t end = std::min(line.size(), position + static_cast<std::size_t>(count));
        for (std::size_t i = position; i < end;) {
            if (ByteAt(line, i) < 0x80) {
                ++i;
                continue;
            }
            if (i + 1 < line.size() && Accepts(ByteAt(line, i), ByteAt(line, i + 1), filter)) {
                return static_cast<int>(i - position);
            }
            i += 2;
        }
        return -1;
    }
    const std::size_t back = static_cast<std::size_t>(-static_cast<long>(count));
    const std::size_t start = back > position ? 0 : position - back;
    const std::size_t end = std::min(position, line.size());
    int found = -1;
    // The backward search also walks forward, because a byte of 0x80 or more does not show by
    // itself whether it is a lead or a trail byte. Later hits overwrite earlier ones, which leaves
    // the nearest.
    for (std::size_t i = start; i < end;) {
        if (ByteAt(line, i) < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 < line.size() && Accepts(ByteAt(line, i), ByteAt(line, i + 1), filter)) {
            found = static_cast<int>(position - i);
        }
        i += 2;
    }
    return found;
}

// Compares raw bytes, so it also matches halves of two-byte characters. The result is one-based,
// with 0 for none; a negative count searches nothing.
int FindByteInRange(std::string_view bytes, unsigned char value, int count) {
    const std::size_t end = std::min(bytes.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < end; ++i) {
        if (ByteAt(bytes, i) == value) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

int FindAsciiInRange(std::string_view text, unsigned char c, int count) {
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < end;) {
        const unsigned char byte = ByteAt(text, i);
        // Skipping both bytes keeps a trail byte that equals c from matching. A c of 0x80 or more
        // is therefore never found.
        if (byte >= 0x80) {
            i += 2;
        } else if (byte == c) {
            return static_cast<int>(i + 1);
        } else {
            ++i;
        }
    }
    return 0;
}

// Takes a one-based hidden column and returns the cell's width in columns; start is its zero-based
// byte offset and length its bytes, codes included. In "│ab│" column 3 gives start 2, length 2 and
// width 2. On failure length is 0 and start keeps its old value.
int GetCellAt(std::string_view line, int column, int& start, int& length) {
    line = TerminatedText(line);
    length = 0;
    // The negated column makes ColumnToBytePos return a character start, which the searches from
    // there rely on.
    const int p = ColumnToBytePos(line, -column);
    if (p < 1 || p > static_cast<int>(line.size())) {
        return 0;
    }
    const std::size_t at = static_cast<std::size_t>(p - 1);
    const int before = p - 1;
    const int a = FindBoxChar(line, at, -before, -kDirectionRight);
    // The nearest box character of any kind must be the one without a right arm; otherwise the
    // column lies beside a horizontal rule, not in a cell. The right side is tested the same way
    // for left arms.
    if (a < 0 || a != FindBoxChar(line, at, -before, 0)) {
        return 0;
    }
    const int rest = static_cast<int>(line.size() - at);
    const int c = FindBoxChar(line, at, rest, -kDirectionLeft);
    if (c < 0 || c != FindBoxChar(line, at, rest, 0)) {
        return 0;
    }
    // The left border starts at p - 1 - a and takes two bytes, so the inside begins at p + 1 - a.
    // The right border starts at p - 1 + c, which leaves c + a - 2 bytes between them.
    const int insideStart = p + 1 - a;
    const int insideLength = c + a - 2;
    if (insideLength < 0) {
        return 0;
    }
    start = insideStart;
    length = insideLength;
    return GetTextColumns(line, insideStart + insideLength) - GetTextColumns(line, insideStart);
}

// Finds in one pass the stretches between neighbouring borders, with zero-based columns and
// offsets. "│ab│c│" gives {2, 2, 2, 2} and {6, 6, 1, 1}. Text before the first border or behind
// the last is not listed, nor is a cell without visible columns.
void ListLineCells(std::string_view line, std::vector<LineCell>& cells) {
    line = TerminatedText(line);
    cells.clear();
    // The box-drawing character met last: its byte offset, the display column behind it, and whether it
    // lacks a right arm (a cell may begin behind it).
    int boxEnd = -1;
    int boxColumn = 0;
    bool opens = false;
    int column = 0;
    for (std::size_t i = 0;;) {
        const Unit unit = UnitAt(line, i);
        if (unit.kind == UnitKind::End) {
            break;
        }
        if (unit.kind == UnitKind::Double) {
            const unsigned char first = ByteAt(line, i);
            const unsigned char second = ByteAt(line, i + 1);
            if (IsBoxChar(first, second)) {
                // The cell on the left is closed before the state is overwritten, since one border
                // can end a cell and begin the next.
                if (opens && GetBoxArms(first, second, kDirectionLeft) == 0 && column > boxColumn) {
                    cells.push_back({boxColumn, boxEnd, static_cast<int>(i) - boxEnd, column - boxColumn});
                }
                opens = GetBoxArms(first, second, kDirectionRight) == 0;
                boxEnd = static_cast<int>(i) + 2;
                boxColumn = column + 2;
            }
        }
        if (unit.kind != UnitKind::Code) {
            column += unit.bytes;
        }
        i += static_cast<std::size_t>(unit.bytes);
    }
}

// Gives the one-based number of the cell at the column, counted from the left; cells at most one
// column wide are not counted, and such a cell itself gives 0. In "│ab│cd│" column 7 gives 2.
int CountCells(std::string_view line, int column) {
    line = TerminatedText(line);
    int start = 0;
    int length = 0;
    if (GetCellAt(line, column, start, length) <= 1) {
        return 0;
    }
    const std::size_t leftBorder = static_cast<std::size_t>(start - 2);
    int cells = 1;
    int hiddenColumn = 0;
    // Stops before the cell's own left border, since that cell is already counted in the initial
    // 1.
    for (std::size_t i = 0; i < leftBorder;) {
        const Unit unit = UnitAt(line, i);
        if (unit.kind == UnitKind::End) {
            break;
        }
        if (unit.kind == UnitKind::Double && IsBoxChar(ByteAt(line, i), ByteAt(line, i + 1)) &&
            GetBoxArms(ByteAt(line, i), ByteAt(line, i + 1), kDirectionRight) == 0) {
            int cellStart = 0;
            int cellLength = 0;
            // hiddenColumn is the zero-based column of the border, which is two wide, so the
            // one-based column just behind it is hiddenColumn + 3.
            if (GetCellAt(line, hiddenColumn + 3, cellStart, cellLength) > 1) {
                ++cells;
            }
        }
        if (unit.kind != UnitKind::Code) {
            hiddenColumn += unit.bytes;
        }
        i += static_cast<std::size_t>(unit.bytes);
    }
    return cells;
}
