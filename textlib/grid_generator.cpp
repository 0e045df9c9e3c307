/*
 * Builds the three text lines of a grid row (the rule above, the line of squares, the rule below)
 * from a mix of single-byte characters, double-byte characters and two-byte code characters. The
 * text ahead is classified to pick the spacing code that opens a square; then its content is
 * copied, fitted and given a size code. GridSpec::BuildRow works in fixed buffers when a size
 * bound fits the line limit and otherwise hands over to BuildRowUnitByUnit, so both must give the
 * same bytes. Size and spacing codes are compared with remembered ones to leave out repeats.
 * Separately, ReadPrintState collects print attributes that WriteResetCodes and WriteStateCodes
 * turn back into codes.
 */
#include "textlib/grid_generator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/line_limit.h"

namespace {

// Code strings, catalogue order.
constexpr std::string_view kSizeBase = "\x92\x8A";      // 标5
constexpr std::string_view kSizeSquare = "\x92\x86";    // 标3
constexpr std::string_view kSizeSmall = "\x92\x87";     // 标小3
// Spacing parameters count from 0xBF as zero; both row builders use the same origin when they
// compute a spacing for a longer run.
constexpr std::string_view kSpacingBase = "\x99\xBF";   // 字距0
constexpr std::string_view kSpacingTight = "\x99\xBB";  // 字距-4
constexpr std::string_view kSpacingWide = "\x99\xC3";   // 字距4
constexpr std::string_view kWesternBase = "\x96\x8B";   // 定西体A

// Box-drawing characters (GB2312).
constexpr std::string_view kThickH = "\xA9\xA5";        // ━
// The box-drawing strings go into a line byte for byte, unlike the code strings above, which need
// AppendInTextOrder or RowLine::Code first. They must stay two bytes long, since RowLine::PutRules
// and BuildRow index both bytes directly.
constexpr std::string_view kThinH = "\xA9\xA4";         // ─
constexpr std::string_view kThickV = "\xA9\xA7";        // ┃
constexpr std::string_view kThinV = "\xA9\xA6";         // │
constexpr std::string_view kThickTL = "\xA9\xB3";       // ┏
constexpr std::string_view kThickTR = "\xA9\xB7";       // ┓
constexpr std::string_view kThickBL = "\xA9\xBB";       // ┗
constexpr std::string_view kThickBR = "\xA9\xBF";       // ┛
constexpr std::string_view kLeftTee = "\xA9\xC4";       // ┠
constexpr std::string_view kRightTee = "\xA9\xCC";      // ┨
constexpr std::string_view kThickDown = "\xA9\xD3";     // ┯
constexpr std::string_view kThickUp = "\xA9\xDB";       // ┷
constexpr std::string_view kThinDown = "\xA9\xD0";      // ┬
constexpr std::string_view kThinUp = "\xA9\xD8";        // ┴
constexpr std::string_view kThinTL = "\xA9\xB0";        // ┌
constexpr std::string_view kThinTR = "\xA9\xB4";        // ┐
constexpr std::string_view kThinBL = "\xA9\xB8";        // └
constexpr std::string_view kThinBR = "\xA9\xBC";        // ┘
constexpr std::string_view kThinLeftTee = "\xA9\xC0";   // ├
constexpr std::string_view kThinRightTee = "\xA9\xC8";  // ┤

// The result is in catalogue order and still has to be turned before it goes into a line. The
// parameter is cut to its low byte: Code(0x99, 0xBF + 2) is 99 C1.
std::string Code(unsigned char lead, int parameter) {
    return {static_cast<char>(lead), static_cast<char>(parameter)};
}

// The length is tested first, since a two-byte unit guarantees that there is a second byte to look
// at. The bytes are taken in text order, as they stand in a row's text.
bool IsCodeAt(std::string_view text, std::size_t i) {
    return UnitLengthAt(text, i) == 2 && IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1));
}

// Offset of the next visible unit at or after i (code characters stepped over).
std::size_t SkipCodesFrom(std::string_view text, std::size_t i) {
    // The loop stops at the end of the text because no two-byte unit starts there, so callers may
    // pass an offset equal to the size.
    while (IsCodeAt(text, i)) {
        i += 2;
    }
    return i;
}

// True when one of the next two visible units from i is a blank.
bool NextTwoHoldBlank(std::string_view text, std::size_t i) {
    // Codes in front of either unit do not count. A double-byte character or the end of the text
    // met before a blank gives false, so a lone "a" at the end is false while "a " is true.
    for (int n = 0; n < 2; ++n) {
        i = SkipCodesFrom(text, i);
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit != 1) {
            return false;
        }
        if (ByteAt(text, i) == ' ') {
            return true;
        }
        ++i;
    }
    return false;
}

// Appending to a line within the line limit, as the unit-by-unit walk appends.
struct LimitedLine {
    // Held by reference, so the string must outlive this object. Put and Blanks have the same
    // names as in RowLine, which lets the copying templates below serve both builders.
    std::string& line;
    void Put(std::string_view piece) { AppendWithinLimit(line, piece); }
    void Blanks(int n) { RepeatAppend(line, " ", n); }
};

// The code characters of the text from offset from on, appended in order.
template <class Line>
void CopyCodesInto(Line& output, std::string_view text, std::size_t from) {
    // Walks by whole units, since the second byte of a code can look like a plain character (92 8A
    // stands in the text as 8A 32). A byte that starts no unit ends the copying.
    for (std::size_t i = from; i < text.size();) {
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 0) {
            break;
        }
        if (unit == 2 && IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            output.Put(text.substr(i, 2));
        }
        i += unit;
    }
}

void AppendCodesFrom(std::string& output, std::string_view text, std::size_t from) {
    LimitedLine line{output};
    CopyCodesInto(line, text, from);
}

// CopyCellText of the text (already cut at its first NUL) from offset on; returns the bytes consumed.
template <class Line>
std::size_t CopyCellInto(Line& output, std::string_view text, std::size_t offset, int columns,
                         LeadingBlank leadingBlank) {
    std::size_t i = offset;
    int used = 0;
    bool moved = false;
    // The leading blank is counted as used at once, which reserves its column, and is put back
    // after the padding: " a" copied into two columns becomes "a ".
    if (leadingBlank == LeadingBlank::MoveToEnd && ByteAt(text, i) == ' ' && columns > 0) {
        moved = true;
        used = 1;
        ++i;
    }
    while (used < columns) {
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 0) {
            break;
        }
        if (unit == 1) {
            output.Put(text.substr(i, 1));
            ++used;
        } else if (IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            // Codes are copied without taking a column, so more than `columns` bytes may be
            // written and consumed.
            output.Put(text.substr(i, 2));
        }
        i += unit;
    }
    output.Blanks(columns - used);
    if (moved) {
        output.Put(" ");
    }
    // Counts the bytes consumed, codes included, not the columns written: "a" at the end of the
    // text copied into two columns returns 1, as the padding consumes nothing.
    return i - offset;
}

// MeasureAsciiRun of the text from offset on, for a text already cut at its first NUL.
int MeasureAsciiRunFrom(std::string_view text, std::size_t offset) {
    // Two counts are kept so that a run ending at a double-byte character or at the end of the
    // text leaves out its trailing blanks: "ab " measures 2.
    int visible = 0;
    int upToLastNonBlank = 0;
    bool previousBlank = false;
    for (std::size_t i = offset;;) {
        i = SkipCodesFrom(text, i);
        if (UnitLengthAt(text, i) != 1) {
            return upToLastNonBlank;
        }
        const bool blank = text[i] == ' ';
        // Ends the run at a pair of blanks that would fill a square of its own, that is, whose
        // first blank has an even offset in the run. "ab  c" gives 2, but in "abc  d" the blanks
        // straddle two squares and the run goes on to 6.
        if (blank && previousBlank && visible % 2 == 1) {
            return visible - 1;
        }
        ++visible;
        if (!blank) {
            upToLastNonBlank = visible;
        }
        previousBlank = blank;
        ++i;
    }
}

}  // namespace

std::size_t SkipCodes(std::string_view text) {
    return SkipCodesFrom(TerminatedText(text), 0);
}

// Cuts the text at its first NUL before measuring; BuildRow, whose text is already cut, calls
// MeasureAsciiRunFrom directly.
int MeasureAsciiRun(std::string_view text) {
    return MeasureAsciiRunFrom(TerminatedText(text), 0);
}

namespace {

// ClassifyNextCell for a text already cut at its first NUL, as a row's text is while the row is built.
int ClassifyNextCellOfTerminated(std::string& text, std::size_t offset) {
    // Counts squares of two single-byte units until something else comes. A positive result is
    // that count and 0 a blank square; -1 means that a double-byte character, or a byte that
    // starts no unit, comes before the first pair is complete, and -2 that the text ends before
    // that.
    int squares = 0;
    for (std::size_t i = offset;;) {
        i = SkipCodesFrom(text, i);
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 0) {
            return squares > 0 ? squares : (i < text.size() ? -1 : -2);
        }
        if (unit == 2) {
            return squares > 0 ? squares : -1;
        }
        const bool firstBlank = ByteAt(text, i) == ' ';
        const std::size_t second = SkipCodesFrom(text, i + 1);
        const bool atEnd = second >= text.size();
        if (firstBlank && (atEnd || (UnitLengthAt(text, second) == 1 && ByteAt(text, second) == ' '))) {
            // A blank pair ends a count already begun and is left for the next call: "ab  cd"
            // gives 1 here and 0 from the offset of the blanks.
            if (squares > 0) {
                return squares;
            }
            if (atEnd) {
                // The lone blank is completed to a pair when it is the very last byte, so the
                // builders then take it as a blank square. With codes behind it the text stays as
                // it is.
                if (second == i + 1) {
                    text.push_back(' ');
                }
                return -2;
            }
            return 0;
        }
        if (atEnd) {
            // Completes the last square: "abc" becomes "abc " and gives 2. For a lone "a" the
            // added blank also makes NextTwoHoldBlank true afterwards, which gives the letter the
            // square size instead of the small one.
            if (second == i + 1) {
                text.push_back(' ');
                return squares + 1;
            }
            return squares > 0 ? squares : -2;
        }
        if (UnitLengthAt(text, second) != 1) {
            return squares > 0 ? squares : -1;
        }
        ++squares;
        i = second + 1;
    }
}

}  // namespace

// Changes the text: it is cut at its first NUL and, when it ends in half a square, may gain one
// blank. Offsets stay good, but views taken before the call may not, as the string can be
// reallocated.
int ClassifyNextCell(std::string& text, std::size_t offset) {
    text.resize(TerminatedText(text).size());
    return ClassifyNextCellOfTerminated(text, offset);
}

int CopyCellText(std::string& output, std::string_view text, int columns, LeadingBlank leadingBlank) {
    LimitedLine line{output};
    return static_cast<int>(CopyCellInto(line, TerminatedText(text), 0, columns, leadingBlank));
}

// Returns the size of the whole buffer after appending, not the bytes added, and 0 when nothing
// was added.
std::size_t RepeatAppend(std::string& buffer, std::string_view text, int n) {
    if (n <= 0 || text.empty()) {
        return 0;
    }
    const std::size_t before = buffer.size();
    // A text of whole units that fits once fits as often as the limit leaves room for it.
    if (!AppendWithinLimit(buffer, text)) {
        return buffer.size() == before ? 0 : buffer.size();
    }
    if (n == 1) {
        return buffer.size();
    }
    // The first copy went in whole, so the buffer is within the limit and the subtraction cannot
    // wrap. With 5 bytes of room, a two-byte text and n = 10, `more` is 2, and the remaining byte
    // is left to the AppendWithinLimit call below.
    const std::size_t more = std::min<std::size_t>(static_cast<std::size_t>(n - 1),
                                                   (kMaxLineText - buffer.size()) / text.size());
    buffer.reserve(buffer.size() + more * text.size());
    for (std::size_t k = 0; k < more; ++k) {
        buffer.append(text);
    }
    if (more < static_cast<std::size_t>(n - 1)) {
        AppendWithinLimit(buffer, text);  // what still fits of one more copy
    }
    return buffer.size();
}

void AppendInTextOrder(std::string& buffer, std::string_view text) {
    if (text.size() == 2 && ByteAt(text, 0) >= 0x80) {
        // One code character, as the rows write them.
        std::array<char, 2> pair = {text[0], text[1]};
        CodeToTextOrder(pair, pair);
        AppendWithinLimit(buffer, std::string_view(pair.data(), 2));
        return;
    }
    // Bytes below 0x80 pass unchanged, and a higher byte takes the next one as its partner; a
    // higher byte left alone at the end is dropped. The line limit is applied once, to the
    // finished bytes.
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = ByteAt(text, i);
        if (byte < 0x80) {
            converted.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) {
            break;
        }
        std::array<char, 2> pair = {text[i], text[i + 1]};
        CodeToTextOrder(pair, pair);
        converted.append(pair.data(), 2);
        i += 2;
    }
    AppendWithinLimit(buffer, converted);
}

GridSpec::GridSpec() {
    // Both memories must hold two bytes for BuildRow to read them as pairs; with other lengths it
    // falls back to BuildRowUnitByUnit.
    ResetCornerMemory();
}

void GridSpec::ResetCornerMemory() {
    // Sets what counts as being in force without writing anything, so a following request for the
    // base size or spacing adds no code.
    m_sizeMemory = kSizeBase;
    m_spacingMemory = kSpacingBase;
}

// Fields that the line has no code for keep their values, so the state builds up over several
// calls. For one field a later code replaces an earlier one, except 88 FE, which counts up.
void GridSpec::ReadPrintState(std::string_view line) {
    line = TerminatedText(line);
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) {
            return;
        }
        if (!IsCodeChar(byte, static_cast<unsigned char>(line[i + 1]))) {
            // An ordinary double-byte character is stepped over as a pair; otherwise its second
            // byte could be taken for the start of a code.
            i += 2;
            continue;
        }
        std::array<char, 2> pair = {line[i], line[i + 1]};
        i += 2;
        CodeToCatalogOrder(pair, pair);
        const unsigned char lead = static_cast<unsigned char>(pair[0]);
        const int p = static_cast<unsigned char>(pair[1]);
        auto set = [](std::int8_t& field, int value) { field = static_cast<std::int8_t>(value); };
        switch (lead) {
            case 0x91:
                set(m_chineseFont, p - 0x80);
                break;
            case 0x95:
                // Two lead bytes share this field: 95 88 to 95 8E give 1 to 7, and 82 80 to 82 9F
                // give 8 to 39. WriteStateCodes chooses the lead byte by these ranges, so they
                // must not overlap.
                if (p >= 0x88 && p <= 0x8E) {
                    set(m_shadow, p - 0x87);
                } else if (p == 0x8F) {
                    m_shadow = 0;
                } else if (p >= 0x90 && p <= 0x96) {
                    set(m_foreground, p - 0x8F);
                } else if (p == 0x97) {
                    m_foreground = 0;
                }
                break;
            case 0x96:
                // 8B is the base and is stored as 0, so the value 2 is not stored here; 8A gives
                // 1, 8C gives 3 and 98 gives 15. WriteStateCodes adds the same 0x89 back.
                if (p >= 0x8A && p <= 0x98) {
                    set(m_westernFont, p == 0x8B ? 0 : p - 0x89);
                }
                break;
            case 0x88:
                if (p == 0xFE) {
                    set(m_emphasis, m_emphasis + 1);
                } else if (p == 0xFF) {
                    m_emphasis = 0;
                }
                break;
            case 0x81:
                if (p >= 0x80 && p <= 0x9F) {
                    set(m_textColour, p - 0x80);
                }
                break;
            case 0x82:
                if (p >= 0x80 && p <= 0x9F) {
                    set(m_shadow, p - 0x78);
                }
                break;
            case 0x84:
                // Parameters 80 to 9F become 2 to 33, which leaves 1 for the code 94 80 that
                // shares the field.
                if (p >= 0x80 && p <= 0x9F) {
                    set(m_hollow, p - 0x7E);
                }
                break;
            case 0x94:
                if (p == 0x80 || p == 0x81) {
                    set(m_hollow, p == 0x80 ? 1 : 0);
                } else if (p == 0x84 || p == 0x85) {
                    m_ghost = p == 0x84;
                } else if (p >= 0x8A && p <= 0x8C) {
                    set(m_rotation, p - 0x89);
                } else if (p == 0x8D) {
                    m_rotation = 0;
                } else if (p >= 0x8E && p <= 0x8F) {
                    set(m_italic, p - 0x8D);
                } else if (p == 0x90) {
                    m_italic = 0;
                }
                break;
            default:
                break;
        }
    }
}

// Writes the codes that undo what ReadPrintState recorded and leaves out fields already at their
// neutral value. The fields are not changed, so WriteStateCodes can bring the same state back
// afterwards. 88 FD goes out whatever the state.
void GridSpec::WriteResetCodes(std::string& output) const {
    std::string codes = "\x88\xFD";
    if (m_hollow != 0) {
        codes += "\x94\x81";
    }
    if (m_rotation != 0) {
        codes += "\x94\x8D";
    }
    if (m_ghost) {
        codes += "\x94\x85";
    }
    if (m_italic != 0) {
        codes += "\x94\x90";
    }
    if (m_emphasis != 0) {
        codes += "\x88\xFF";
    }
    if (m_shadow != 0) {
        codes += "\x95\x8F";
    }
    if (m_foreground != 0) {
        codes += "\x95\x97";
    }
    if (m_chineseFont != 0) {
        codes += "\x91\x80";
    }
    // The neutral text colour is the rule colour, not 0, so a text colour of 0 still gets a code
    // here when the rules have another colour.
    if (m_textColour != m_ruleColour) {
        codes += Code(0x81, 0x80 + m_ruleColour);
    }
    if (m_westernFont != 0) {
        codes += kWesternBase;
    }
    AppendInTextOrder(output, codes);
}

// Inverts the arithmetic of ReadPrintState, so that the codes read back as the same values: a
// hollow value of 5 goes out as 84 83, and 0x83 - 0x7E is 5 again. A new code needs its place in
// both methods and in WriteResetCodes.
void GridSpec::WriteStateCodes(std::string& output) const {
    std::string codes;
    if (m_ghost) {
        codes += "\x94\x84";
    }
    // Emphasis is a depth, not a switch: ReadPrintState adds one for each 88 FE, so the code is
    // repeated until the same depth is reached.
    for (int n = 0; n < m_emphasis; ++n) {
        codes += "\x88\xFE";
    }
    if (m_hollow == 1) {
        codes += "\x94\x80";
    } else if (m_hollow >= 2 && m_hollow <= 33) {
        codes += Code(0x84, m_hollow + 0x7E);
    }
    if (m_westernFont != 0) {
        codes += Code(0x96, m_westernFont + 0x89);
    }
    if (m_rotation != 0) {
        codes += Code(0x94, m_rotation + 0x89);
    }
    if (m_italic != 0) {
        codes += Code(0x94, m_italic + 0x8D);
    }
    if (m_shadow >= 1 && m_shadow <= 7) {
        codes += Code(0x95, m_shadow + 0x87);
    } else if (m_shadow >= 8 && m_shadow <= 39) {
        codes += Code(0x82, m_shadow + 0x78);
    }
    if (m_textColour != m_ruleColour) {
        codes += Code(0x81, 0x80 + m_textColour);
    }
    if (m_foreground != 0) {
        codes += Code(0x95, m_foreground + 0x8F);
    }
    if (m_chineseFont != 0) {
        codes += Code(0x91, 0x80 + m_chineseFont);
    }
    AppendInTextOrder(output, codes);
}

namespace {

// A code character and a remembered one compared byte by byte: the rows ask for every square.
bool SameCode(std::string_view code, const std::string& remembered) {
    // The sizes are compared first, which keeps the byte accesses inside both strings. The callers
    // have cut the code to at most two bytes.
    return code.size() == remembered.size() && (code.empty() || code[0] == remembered[0]) &&
           (code.size() < 2 || code[1] == remembered[1]);
}

}  // namespace

// The memory keeps catalogue order while the output gets text order; storing the turned bytes
// would make later comparisons with the code constants fail.
void GridSpec::SetSizeCode(std::string& output, std::string_view code) {
    code = code.substr(0, 2);
    if (!SameCode(code, m_sizeMemory)) {
        AppendInTextOrder(output, code);
        m_sizeMemory = code;
    }
}

// Kept apart from the size memory because the builders reset the two at different points: the size
// when a square opens, the spacing after a double-byte character or a longer run.
void GridSpec::SetSpacingCode(std::string& output, std::string_view code) {
    code = code.substr(0, 2);
    if (!SameCode(code, m_spacingMemory)) {
        AppendInTextOrder(output, code);
        m_spacingMemory = code;
    }
}

// Checks the line limit at each append, which makes it fit for rows that BuildRow's buffers are
// not meant for. A change to the layout here needs the same change in BuildRow, or the same text
// gives different lines depending on its length. The text is cut at its first NUL and can gain a
// blank at its end.
GridRow GridSpec::BuildRowUnitByUnit(std::string& text, GridRowType type) {
    text.resize(TerminatedText(text).size());
    const bool first = type == GridRowType::First;
    const bool last = type == GridRowType::Last;
    const bool topEdge = first && !m_topBottomMargins;
    const bool bottomEdge = last && !m_topBottomMargins;
    const std::string_view topH = topEdge ? kThickH : kThinH;
    const std::string_view bottomH = bottomEdge ? kThickH : kThinH;
    const std::string_view topJoin = topEdge ? kThickDown : kThinDown;
    const std::string_view bottomJoin = bottomEdge ? kThickUp : kThinUp;
    const int cols = m_cols;

    GridRow row;
    std::string& top = row.topRule;
    std::string& squares = row.squares;
    std::string& bottom = row.bottomRule;
    // A rule line takes about two box characters a square, the squares' line its text and codes besides.
    const std::size_t room = 8 * static_cast<std::size_t>(cols + m_commentWidth) + text.size() + 64;
    top.reserve(room);
    squares.reserve(room + text.size());
    bottom.reserve(room);
    auto add = [](std::string& line, std::string_view piece) { AppendWithinLimit(line, piece); };
    auto horizontals = [&](int n) {
        RepeatAppend(top, topH, n);
        RepeatAppend(bottom, bottomH, n);
    };

    // These codes go out for a thick top edge alone, and straight into the rule, without touching
    // the size and spacing memories.
    if (topEdge) {
        AppendInTextOrder(top, std::string(kSizeBase) + std::string(kSpacingBase) +
                                   std::string(kWesternBase) + Code(0x84, 0xA0 + m_ruleColour));
    }
    RepeatAppend(top, " ", m_indent);
    RepeatAppend(squares, " ", m_indent);
    RepeatAppend(bottom, " ", m_indent);
    // Without side margins nothing goes into the squares' line yet: its thick left rule is written
    // when the first square opens. With them the thick rule is written here, and the first square
    // opens with a thin one.
    if (!m_sideMargins) {
        add(top, topEdge ? kThickTL : kLeftTee);
        add(bottom, bottomEdge ? kThickBL : kLeftTee);
    } else {
        if (topEdge) {
            add(top, kThickTL);
            add(top, kThickDown);
        } else {
            add(top, kThickV);
            add(top, first ? kThinTL : kThinLeftTee);
        }
        if (bottomEdge) {
            add(bottom, kThickBL);
            add(bottom, kThickUp);
        } else {
            add(bottom, kThickV);
            add(bottom, last ? kThinBL : kThinLeftTee);
        }
        add(squares, kThickV);
    }

    bool setSquareSize = false;
    // True from the writing of a square's spacing code and left rule until its content comes.
    // Codes in between are copied with the square still open, so the opening is not written twice.
    bool squareOpen = false;
    int filled = 0;
    std::size_t pos = 0;
    while (filled < cols) {
        if (!squareOpen) {
            squareOpen = true;
            // Resets the memory without writing a code, so a square in the square or small size
            // gets its own size code even when the square before it had the same.
            m_sizeMemory = kSizeBase;
            const int cell = ClassifyNextCellOfTerminated(text, pos);
            std::string_view spacing;
            std::string measured;
            if (cell == -1) {
                spacing = kSpacingTight;
            } else if (cell == 1) {
                spacing = NextTwoHoldBlank(text, pos) ? kSpacingBase : kSpacingTight;
            } else if (cell >= 2) {
                int m = MeasureAsciiRun(std::string_view(text).substr(pos));
                const std::size_t firstVisible = SkipCodesFrom(text, pos);
                // Must agree with the copying of the run further down, where a blank in front of
                // an even run is moved to the end and the run counts one less; " abc" is therefore
                // spaced as a run of 3.
                if (ByteAt(text, firstVisible) == ' ' && m % 2 == 0) {
                    --m;
                }
                // "abc" has m = 3, so s = 2 and the code is 99 C1; "abcd" has m = 4, so s = -2 and
                // the code is 99 BD. The clamp keeps the parameter between 0x80 and 0xFD however
                // long the run is.
                const int s = std::clamp(m % 2 == 1 ? m - 1 : m - 6, -63, 62);
                measured = Code(0x99, 0xBF + s);
                spacing = measured;
            } else {
                spacing = kSpacingBase;
            }
            SetSpacingCode(squares, spacing);
            if (filled == 0) {
                add(squares, m_sideMargins ? kThinV : kThickV);
            } else {
                // The rule between two squares is written on opening the right-hand one, together
                // with the joins above and below, so the last square is closed by the code after
                // the loop.
                add(squares, kThinV);
                add(top, topJoin);
                add(bottom, bottomJoin);
            }
        }

        // Taken anew on each pass, because ClassifyNextCellOfTerminated may have appended to the
        // text and moved its bytes.
        const std::string_view rest = std::string_view(text).substr(pos);
        const std::size_t unit = UnitLengthAt(text, pos);
        const unsigned char byte = ByteAt(text, pos);
        if (unit == 2 && IsCodeChar(byte, ByteAt(text, pos + 1))) {
            add(squares, rest.substr(0, 2));
            pos += 2;
            continue;
        }
        squareOpen = false;
        // A byte that starts no unit fills a square with two blanks; one byte is consumed for it,
        // which keeps the loop moving.
        if (unit == 2 || (unit == 0 && pos < text.size())) {
            horizontals(1);
            SetSizeCode(squares, kSizeSquare);
            setSquareSize = true;
            // No code is written for this although the square opened with the tight spacing, so a
            // following square of the same kind writes the tight spacing again.
            m_spacingMemory = kSpacingBase;
            add(squares, unit == 2 ? rest.substr(0, 2) : std::string_view("  "));
            pos += unit == 2 ? 2 : 1;
            ++filled;
            continue;
        }
        if (unit == 1 && byte == ' ') {
            // Codes between the two blanks are copied along with them. This test must come before
            // the measuring: a run that starts with a blank pair measures 0 and would end in the
            // filling of the whole rest of the row.
            const std::size_t next = SkipCodesFrom(text, pos + 1);
            if (UnitLengthAt(text, next) == 1 && ByteAt(text, next) == ' ') {
                horizontals(1);
                add(squares, rest.substr(0, next + 1 - pos));
                pos = next + 1;
                ++filled;
                continue;
            }
        }
        int m = unit == 1 ? MeasureAsciiRun(rest) : 0;
        if (m == 1 || m == 2) {
            horizontals(1);
            // With a blank, as in "a " or " a", the letter comes first in the square and the blank
            // after it. Two letters such as "ab" get the small size and the wide spacing to share
            // one square.
            if (NextTwoHoldBlank(text, pos)) {
                SetSizeCode(squares, kSizeSquare);
                setSquareSize = true;
                pos += CopyCellText(squares, rest, 2, LeadingBlank::MoveToEnd);
            } else {
                SetSizeCode(squares, kSizeSmall);
                SetSpacingCode(squares, kSpacingWide);
                pos += CopyCellText(squares, rest, 2, LeadingBlank::Keep);
            }
            ++filled;
            continue;
        }
        if (m >= 3) {
            SetSizeCode(squares, kSizeSquare);
            setSquareSize = true;
            SetSpacingCode(squares, kSpacingBase);
            LeadingBlank leading = LeadingBlank::Keep;
            if (byte == ' ' && m % 2 == 0) {
                --m;
                leading = LeadingBlank::MoveToEnd;
            }
            // A run takes half its length in squares, rounded up, but no more than the row has
            // left: m = 5 needs 3, and with 2 left k is 2 and four columns are copied.
            const int k = std::min((m + 1) / 2, cols - filled);
            pos += CopyCellText(squares, rest, 2 * k, leading);
            // Makes up the width of the k - 1 rules left out between the joined squares. For k = 3
            // the content has 6 columns and 4 blanks follow, which matches the 5 two-byte rule
            // characters, 10 columns, put above and below.
            RepeatAppend(squares, " ", 2 * k - 2);
            m_spacingMemory = kSpacingBase;
            horizontals(2 * k - 1);
            filled += k;
            continue;
        }
        // Only blanks and code characters are left: the codes go into the line and the row is filled with
        // empty squares.
        AppendCodesFrom(squares, text, pos);
        pos = text.size();
        const int n = cols - filled;
        // The current square's left rule is already written, so n squares need n - 1 rules between
        // them: for n = 3 the loop writes blanks and a rule twice, and the last pair of blanks
        // follows.
        for (int k = 0; k + 1 < n; ++k) {
            horizontals(1);
            add(top, topJoin);
            add(squares, "  ");
            add(squares, kThinV);
            add(bottom, bottomJoin);
        }
        if (n > 0) {
            horizontals(1);
            add(squares, "  ");
        }
        filled = cols;
    }

    if (!m_sideMargins && m_commentWidth == 0) {
        add(top, topEdge ? kThickTR : kRightTee);
        SetSizeCode(squares, kSizeBase);
        SetSpacingCode(squares, kSpacingBase);
        add(squares, kThickV);
        add(bottom, bottomEdge ? kThickBR : kRightTee);
    } else {
        add(top, topEdge ? kThickDown : (first ? kThinTR : kThinRightTee));
        SetSizeCode(squares, kSizeBase);
        SetSpacingCode(squares, kSpacingBase);
        add(squares, kThinV);
        add(bottom, bottomEdge ? kThickUp : (last ? kThinBR : kThinRightTee));
        // The comment column is counted in squares' widths: w box characters on a thick edge, 2 *
        // w blanks elsewhere.
        const int w = m_commentWidth;
        if (w > 0) {
            if (topEdge) {
                RepeatAppend(top, kThickH, w);
            } else {
                RepeatAppend(top, " ", 2 * w);
            }
            if (bottomEdge) {
                RepeatAppend(bottom, kThickH, w);
            } else {
                RepeatAppend(bottom, " ", 2 * w);
            }
            RepeatAppend(squares, " ", 2 * w);
        }
        add(top, topEdge ? kThickTR : kThickV);
        add(squares, kThickV);
        add(bottom, bottomEdge ? kThickBR : kThickV);
    }

    // Code characters in text that did not fit into the row still go out, behind the right rule,
    // while the visible characters there are left out.
    AppendCodesFrom(squares, text, pos);
    // No square used the square size, as in a row of blank squares, so the code is added behind
    // the line on a blank, and the base size follows to match the memory.
    if (!setSquareSize) {
        AppendInTextOrder(squares, std::string(kSizeSquare) + " " + std::string(kSizeBase));
    }
    m_sizeMemory = kSizeBase;
    return row;
}

namespace {

// A code character in catalogue order as one number, lead byte high.
using CodePair = std::uint16_t;

// These repeat the code strings above as numbers, so that a test against the memory is one integer
// comparison; a change to one set must be made in the other.
constexpr CodePair kSizeBaseCode = 0x928A;
constexpr CodePair kSizeSquareCode = 0x9286;
constexpr CodePair kSizeSmallCode = 0x9287;
constexpr CodePair kSpacingBaseCode = 0x99BF;
constexpr CodePair kSpacingTightCode = 0x99BB;
constexpr CodePair kSpacingWideCode = 0x99C3;

CodePair PairOf(const std::string& code) {
    // The string must hold at least two bytes. The casts to unsigned char matter: a negative char
    // would be sign-extended, and the low byte would then overwrite the high one.
    return static_cast<CodePair>((static_cast<unsigned char>(code[0]) << 8) | static_cast<unsigned char>(code[1]));
}

// One line of a row built into a fixed buffer. BuildRow builds here only rows whose size bound (RowBound)
// is within the line limit, so no line comes near the buffer's end.
class RowLine {
public:
    // Pieces are mostly one or two bytes: those are stored directly.
    void Put(std::string_view piece) {
        // Nothing is checked here; RowBound has to have proved beforehand that the whole row fits.
        if (piece.size() == 2) {
            m_end[0] = piece[0];
            m_end[1] = piece[1];
        } else if (piece.size() == 1) {
            m_end[0] = piece[0];
        } else {
            std::memcpy(m_end, piece.data(), piece.size());
        }
        m_end += piece.size();
    }
    void Blanks(int n) {
        if (n > 0) {
            std::memset(m_end, ' ', static_cast<std::size_t>(n));
            m_end += n;
        }
    }
    void Repeat(std::string_view piece, int n) {
        for (int k = 0; k < n; ++k) {
            Put(piece);
        }
    }
    // A catalogue-order code character in text order.
    void Code(CodePair code) {
        // The parameter byte comes first, then the lead byte less 0x60: 0x928A is written as 8A
        // 32. This must give the same bytes as CodeToTextOrder, which the other builder uses.
        m_end[0] = static_cast<char>(code & 0xFF);
        m_end[1] = static_cast<char>((code >> 8) - 0x60);
        m_end += 2;
    }
    // Two box-drawing characters.
    void PutRules(std::string_view first, std::string_view second) {
        m_end[0] = first[0];
        m_end[1] = first[1];
        m_end[2] = second[0];
        m_end[3] = second[1];
        m_end += 4;
    }
    // Room for n bytes that the caller writes; the line takes them.
    char* Take(std::size_t n) {
        // The line already counts the n bytes, and the buffer is not initialised, so the caller
        // has to fill them all.
        char* at = m_end;
        m_end += n;
        return at;
    }
    std::string_view View() const { return {m_bytes.data(), static_cast<std::size_t>(m_end - m_bytes.data())}; }

private:
    std::array<char, 2 * kMaxLineText> m_bytes;
    // Points into this object's own array, so a copied RowLine would go on writing into the
    // original's buffer; pass it by reference.
    char* m_end = m_bytes.data();
};

// The most bytes any of a row's three lines can take: per square at most an opening spacing code and rule,
// size and spacing codes inside it, four bytes of content and blanks and a moved blank (13), and the blank
// a square may add to the text; the text's own bytes, each copied at most once; the ends. Within the line
// limit, no piece that BuildRowUnitByUnit appends is refused, so both give the same lines.
std::size_t RowBound(std::size_t textBytes, int cols, int indent, int commentWidth) {
    // For 20 bytes of text, 20 squares, no indent and no comment column this is 320 + 20 + 1 + 32
    // = 373. A layout change that writes more per square needs a larger factor here.
    return static_cast<std::size_t>(indent) + 16 * static_cast<std::size_t>(cols) + textBytes + 1 +
           2 * static_cast<std::size_t>(commentWidth) + 32;
}

}  // namespace

GridRow GridSpec::BuildRow(std::string& text, GridRowType type) {
    GridRow row;
    BuildRow(text, type, row);
    return row;
}

// Follows BuildRowUnitByUnit step by step, with shortcuts for common squares, and must give the
// same lines, the same memories and the same changes to the text. The strings of `row` are
// overwritten, so a caller can pass one object again and again.
void GridSpec::BuildRow(std::string& text, GridRowType type, GridRow& row) {
    text.resize(TerminatedText(text).size());
    const int cols = m_cols;
    // The memories are read as byte pairs and written back in place at the end, so a memory of
    // another length also goes to the other builder.
    if (RowBound(text.size(), cols, m_indent, m_commentWidth) > kMaxLineText || m_sizeMemory.size() != 2 ||
        m_spacingMemory.size() != 2) {
        row = BuildRowUnitByUnit(text, type);
        return;
    }
    const bool first = type == GridRowType::First;
    const bool last = type == GridRowType::Last;
    const bool topEdge = first && !m_topBottomMargins;
    const bool bottomEdge = last && !m_topBottomMargins;
    const std::string_view topH = topEdge ? kThickH : kThinH;
    const std::string_view bottomH = bottomEdge ? kThickH : kThinH;
    const std::string_view topJoin = topEdge ? kThickDown : kThinDown;
    const std::string_view bottomJoin = bottomEdge ? kThickUp : kThinUp;

    RowLine top;
    RowLine squares;
    RowLine bottom;
    // The loop works on these copies, and the members are updated at the end alone, so a return
    // added in between would lose the change.
    CodePair sizeMemory = PairOf(m_sizeMemory);
    CodePair spacingMemory = PairOf(m_spacingMemory);
    auto setSize = [&](CodePair code) {
        if (code != sizeMemory) {
            squares.Code(code);
            sizeMemory = code;
        }
    };
    auto setSpacing = [&](CodePair code) {
        if (code != spacingMemory) {
            squares.Code(code);
            spacingMemory = code;
        }
    };
    auto horizontals = [&](int n) {
        top.Repeat(topH, n);
        bottom.Repeat(bottomH, n);
    };

    if (topEdge) {
        std::string codes;
        AppendInTextOrder(codes, std::string(kSizeBase) + std::string(kSpacingBase) + std::string(kWesternBase) +
                                     Code(0x84, 0xA0 + m_ruleColour));
        top.Put(codes);
    }
    top.Blanks(m_indent);
    squares.Blanks(m_indent);
    bottom.Blanks(m_indent);
    if (!m_sideMargins) {
        top.Put(topEdge ? kThickTL : kLeftTee);
        bottom.Put(bottomEdge ? kThickBL : kLeftTee);
    } else {
        if (topEdge) {
            top.Put(kThickTL);
            top.Put(kThickDown);
        } else {
            top.Put(kThickV);
            top.Put(first ? kThinTL : kThinLeftTee);
        }
        if (bottomEdge) {
            bottom.Put(kThickBL);
            bottom.Put(kThickUp);
        } else {
            bottom.Put(kThickV);
            bottom.Put(last ? kThinBL : kThinLeftTee);
        }
        squares.Put(kThickV);
    }

    bool setSquareSize = false;
    bool squareOpen = false;
    int filled = 0;
    std::size_t pos = 0;
    // The run measure and the blank test of the square just opened, while its text is not yet consumed: the
    // square's content asks for them again at the same offset of the same text.
    std::size_t openedAt = std::string::npos;
    // A negative value means not yet computed. The results hold for the offset openedAt, so once
    // codes at the start of the square are consumed, pos differs and the functions are called
    // afresh.
    int openedRun = -1;
    int openedBlank = -1;
    auto measureRun = [&]() {
        if (pos != openedAt) {
            return MeasureAsciiRunFrom(text, pos);
        }
        if (openedRun < 0) {
            openedRun = MeasureAsciiRunFrom(text, pos);
        }
        return openedRun;
    };
    auto twoHoldBlank = [&]() {
        if (pos != openedAt) {
            return NextTwoHoldBlank(text, pos);
        }
        if (openedBlank < 0) {
            openedBlank = NextTwoHoldBlank(text, pos) ? 1 : 0;
        }
        return openedBlank == 1;
    };
    while (filled < cols) {
        // Squares of double-byte characters after the first square, while the spacing memory holds 99 BF:
        // each opens with the tight spacing and a thin rule and holds its character in the square size,
        // after which the memories hold 92 86 and 99 BF again.
        if (!squareOpen && filled > 0 && spacingMemory == kSpacingBaseCode) {
            // Fetched again on each entry, since opening a square further down may append a blank
            // to the text and move its bytes.
            const char* bytes = text.data();
            const std::size_t size = text.size();
            while (filled < cols && pos + 1 < size && static_cast<unsigned char>(bytes[pos]) >= 0x80 &&
                   !IsCodeChar(static_cast<unsigned char>(bytes[pos]), static_cast<unsigned char>(bytes[pos + 1]))) {
                // Eight bytes: spacing code, thin rule, size code, character. The size code is
                // written without a test because the general path resets the size memory on
                // opening and so writes it too.
                char* out = squares.Take(8);
                out[0] = static_cast<char>(kSpacingTightCode & 0xFF);
                out[1] = static_cast<char>((kSpacingTightCode >> 8) - 0x60);
                out[2] = kThinV[0];
                out[3] = kThinV[1];
                out[4] = static_cast<char>(kSizeSquareCode & 0xFF);
                out[5] = static_cast<char>((kSizeSquareCode >> 8) - 0x60);
                out[6] = bytes[pos];
                out[7] = bytes[pos + 1];
                // The join belongs to the rule on the left of the square and so comes before the
                // horizontal, in the order in which the general path writes them.
                top.PutRules(topJoin, topH);
                bottom.PutRules(bottomJoin, bottomH);
                sizeMemory = kSizeSquareCode;
                setSquareSize = true;
                pos += 2;
                ++filled;
            }
            // The outer condition is tested at the top alone; without this break a square beyond
            // the last would be opened below.
            if (filled >= cols) {
                break;
            }
        }
        // A letter and a blank in front of a double-byte character or the end: one square in the square size
        // and the base spacing, the letter and the blank as they stand.
        if (!squareOpen && pos + 1 < text.size() && ByteAt(text, pos) < 0x80 && text[pos] != ' ' &&
            text[pos + 1] == ' ' && UnitLengthAt(text, SkipCodesFrom(text, pos + 2)) != 1) {
            // Repeats what the general path does for a cell of 1 with a blank: memory reset, base
            // spacing, rule, then the size code. The spacing code still goes out when the square
            // before left another one in force, as a pair of small letters does.
            sizeMemory = kSizeBaseCode;
            setSpacing(kSpacingBaseCode);
            if (filled == 0) {
                squares.Put(m_sideMargins ? kThinV : kThickV);
            } else {
                squares.Put(kThinV);
                top.Put(topJoin);
                bottom.Put(bottomJoin);
            }
            horizontals(1);
            setSize(kSizeSquareCode);
            setSquareSize = true;
            squares.Put(std::string_view(text).substr(pos, 2));
            pos += 2;
            ++filled;
            continue;
        }
        if (!squareOpen) {
            squareOpen = true;
            sizeMemory = kSizeBaseCode;
            // A double-byte character other than a code character comes first: the commonest square.
            const bool character = ByteAt(text, pos) >= 0x80 && pos + 1 < text.size() &&
                                   !IsCodeChar(ByteAt(text, pos), ByteAt(text, pos + 1));
            // Gives the -1 that the classification would return for such a character, without the
            // call.
            const int cell = character ? -1 : ClassifyNextCellOfTerminated(text, pos);
            // Noted after the classification, which may append a blank and so change what
            // twoHoldBlank finds for a lone last letter.
            openedAt = pos;
            openedRun = -1;
            openedBlank = -1;
            CodePair spacing = kSpacingBaseCode;
            if (cell == -1) {
                spacing = kSpacingTightCode;
            } else if (cell == 1) {
                spacing = twoHoldBlank() ? kSpacingBaseCode : kSpacingTightCode;
            } else if (cell >= 2) {
                int m = measureRun();
                if (ByteAt(text, SkipCodesFrom(text, pos)) == ' ' && m % 2 == 0) {
                    --m;
                }
                const int s = std::clamp(m % 2 == 1 ? m - 1 : m - 6, -63, 62);
                // The clamp keeps the sum between 0x9980 and 0x99FD, so it cannot spill into the
                // lead byte.
                spacing = static_cast<CodePair>(0x9900 + 0xBF + s);
            }
            setSpacing(spacing);
            if (filled == 0) {
                squares.Put(m_sideMargins ? kThinV : kThickV);
            } else {
                squares.Put(kThinV);
                top.Put(topJoin);
                bottom.Put(bottomJoin);
            }
        }

        // Made anew on each pass for the same reason as `bytes` above; a view kept across the
        // opening of a square could point to freed memory.
        const std::string_view view = text;
        const std::size_t unit = UnitLengthAt(view, pos);
        const unsigned char byte = ByteAt(view, pos);
        if (unit == 2 && IsCodeChar(byte, ByteAt(view, pos + 1))) {
            squares.Put(view.substr(pos, 2));
            pos += 2;
            continue;
        }
        squareOpen = false;
        if (unit == 2 || (unit == 0 && pos < view.size())) {
            horizontals(1);
            setSize(kSizeSquareCode);
            setSquareSize = true;
            // Also what lets the next pass enter the shortcut for a series of double-byte
            // characters, which asks for this value.
            spacingMemory = kSpacingBaseCode;
            squares.Put(unit == 2 ? view.substr(pos, 2) : std::string_view("  "));
            pos += unit == 2 ? 2 : 1;
            ++filled;
            continue;
        }
        if (unit == 1 && byte == ' ') {
            const std::size_t next = SkipCodesFrom(view, pos + 1);
            if (UnitLengthAt(view, next) == 1 && view[next] == ' ') {
                horizontals(1);
                squares.Put(view.substr(pos, next + 1 - pos));
                pos = next + 1;
                ++filled;
                continue;
            }
        }
        int m = unit == 1 ? measureRun() : 0;
        if (m == 1 || m == 2) {
            horizontals(1);
            if (twoHoldBlank()) {
                setSize(kSizeSquareCode);
                setSquareSize = true;
                pos += CopyCellInto(squares, view, pos, 2, LeadingBlank::MoveToEnd);
            } else {
                setSize(kSizeSmallCode);
                setSpacing(kSpacingWideCode);
                pos += CopyCellInto(squares, view, pos, 2, LeadingBlank::Keep);
            }
            ++filled;
            continue;
        }
        if (m >= 3) {
            setSize(kSizeSquareCode);
            setSquareSize = true;
            setSpacing(kSpacingBaseCode);
            LeadingBlank leading = LeadingBlank::Keep;
            if (byte == ' ' && m % 2 == 0) {
                --m;
                leading = LeadingBlank::MoveToEnd;
            }
            const int k = std::min((m + 1) / 2, cols - filled);
            pos += CopyCellInto(squares, view, pos, 2 * k, leading);
            squares.Blanks(2 * k - 2);
            spacingMemory = kSpacingBaseCode;
            horizontals(2 * k - 1);
            filled += k;
            continue;
        }
        CopyCodesInto(squares, view, pos);
        pos = view.size();
        const int n = cols - filled;
        for (int k = 0; k + 1 < n; ++k) {
            // Horizontal first and join second, the reverse of the shortcut above, because the
            // current square's own join is already written and this one belongs to the square
            // after it.
            top.PutRules(topH, topJoin);
            bottom.PutRules(bottomH, bottomJoin);
            char* empty = squares.Take(4);
            empty[0] = ' ';
            empty[1] = ' ';
            empty[2] = kThinV[0];
            empty[3] = kThinV[1];
        }
        if (n > 0) {
            horizontals(1);
            squares.Put("  ");
        }
        filled = cols;
    }

    if (!m_sideMargins && m_commentWidth == 0) {
        top.Put(topEdge ? kThickTR : kRightTee);
        setSize(kSizeBaseCode);
        // Leaves the base spacing in the memory at the end of a row, so the next row starts from a
        // known state whichever branch closes this one.
        setSpacing(kSpacingBaseCode);
        squares.Put(kThickV);
        bottom.Put(bottomEdge ? kThickBR : kRightTee);
    } else {
        top.Put(topEdge ? kThickDown : (first ? kThinTR : kThinRightTee));
        setSize(kSizeBaseCode);
        setSpacing(kSpacingBaseCode);
        squares.Put(kThinV);
        bottom.Put(bottomEdge ? kThickUp : (last ? kThinBR : kThinRightTee));
        const int w = m_commentWidth;
        if (w > 0) {
            if (topEdge) {
                top.Repeat(kThickH, w);
            } else {
                top.Blanks(2 * w);
            }
            if (bottomEdge) {
                bottom.Repeat(kThickH, w);
            } else {
                bottom.Blanks(2 * w);
            }
            squares.Blanks(2 * w);
        }
        top.Put(topEdge ? kThickTR : kThickV);
        squares.Put(kThickV);
        bottom.Put(bottomEdge ? kThickBR : kThickV);
    }

    // `pos` is at the end of the text when the row was filled with empty squares, so codes copied
    // there are not written a second time.
    CopyCodesInto(squares, text, pos);
    if (!setSquareSize) {
        squares.Code(kSizeSquareCode);
        squares.Put(" ");
        squares.Code(kSizeBaseCode);
    }
    // Checks RowBound's estimate in debug builds. The buffers are twice the limit, so a modest
    // excess is caught here before it writes past the array.
    assert(top.View().size() <= kMaxLineText && squares.View().size() <= kMaxLineText &&
           bottom.View().size() <= kMaxLineText);
    // Both memories hold two bytes (see the test on entry).
    m_sizeMemory[0] = kSizeBase[0];
    m_sizeMemory[1] = kSizeBase[1];
    // Back to catalogue order, high byte first, as SetSpacingCode compares it.
    m_spacingMemory[0] = static_cast<char>(spacingMemory >> 8);
    m_spacingMemory[1] = static_cast<char>(spacingMemory & 0xFF);
    // The lines are copied out because the buffers end with this call.
    row.topRule.assign(top.View());
    row.squares.assign(squares.View());
    row.bottomRule.assign(bottom.View());
}
