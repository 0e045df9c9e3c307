/*
 * Edits and searches lines that mix single bytes with two-byte units, where a trail byte may look
 * like an ASCII letter. Most functions therefore walk the text unit by unit and either build a new
 * string that replaces the old one at the end or report a position. FindWord is the exception,
 * since it steps through fixed byte pairs. Table lines take a longer path: the outermost box
 * characters give a provisional kind, which a scan of the text between them then refines. The
 * functions share no mutable state, so they can be called in any order.
 */
#include "textlib/string_transforms.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/line_limit.h"

namespace {

// The index must be the start of a two-byte unit; at a trail byte the test would pair halves of
// two neighbouring units.
bool IsCodeAt(std::string_view text, std::size_t i) {
    return IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1));
}

bool IsAsciiLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// Only A-Z change, for example 0x41 to 0x61. Bytes of 0x80 and above pass through, so folding both
// sides of a comparison cannot make a lead byte equal to a letter.
unsigned char FoldAscii(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 0x20) : byte;
}

// Left class of a rule line, from the trail byte of its first box-drawing character.
int LeftRuleClass(unsigned char trail) {
    // The value is provisional: RightRuleKind combines it with the other end of the line, so a
    // left corner without a fitting right end does not make a rule.
    if (trail >= 0xB0 && trail <= 0xB3) {
        return kTopRule;
    }
    if (trail >= 0xB8 && trail <= 0xBB) {
        return kBottomRule;
    }
    if (trail == 0xA6 || trail == 0xA7) {
        return kEmptyRow;
    }
    if (trail >= 0xC0 && trail <= 0xC7) {
        return kRowThroughRule;
    }
    return kNotRuleOrRow;
}

// Combines the right end with the class of the left end. Corners must belong to the same rule, so
// a top-left corner with a bottom-right one gives kNotRuleOrRow. A left class of kNotRuleOrRow
// fails every branch and comes back unchanged.
int RightRuleKind(unsigned char trail, int left) {
    if (trail >= 0xB4 && trail <= 0xB7) {
        return left == kTopRule ? kTopRule : kNotRuleOrRow;
    }
    if (trail >= 0xBC && trail <= 0xBF) {
        return left == kBottomRule ? kBottomRule : kNotRuleOrRow;
    }
    // A vertical on the right keeps the left class: vertical and vertical stay an empty row, while
    // a left tee with a right vertical stays a row with a rule through it.
    if (trail == 0xA6 || trail == 0xA7) {
        return (left == kEmptyRow || left == kRowThroughRule) ? left : kNotRuleOrRow;
    }
    if (trail >= 0xC8 && trail <= 0xCF) {
        // Tees at both ends suggest a middle rule. ClassifyRuleLine takes that back when the space
        // between holds text or starts with blanks.
        if (left == kRowThroughRule) {
            return kMiddleRule;
        }
        return left == kEmptyRow ? kRowThroughRule : kNotRuleOrRow;
    }
    return kNotRuleOrRow;
}

}  // namespace

// Works in two passes: the first only checks and counts, so every return of 0 leaves the line
// untouched, and the second builds the new line from the layout computed in between.
int SpreadWideChars(std::string& line, int width, int mode) {
    const std::string_view text = TerminatedText(line);
    int chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = ByteAt(text, i);
        if (IsBlank(byte)) {
            ++i;
            continue;
        }
        // An ordinary single byte or an incomplete unit disqualifies the whole line. Past this
        // test both bytes at i exist, which the step of 2 below needs.
        if (UnitLengthAt(text, i) != 2) {
            return 0;
        }
        // Code units take no display columns, so they are carried along but not counted.
        if (!IsCodeAt(text, i)) {
            ++chars;
        }
        i += 2;
    }
    if (chars == 0 || width <= 2 * chars) {
        return 0;
    }
    // Each counted character fills two columns. The early return above guarantees at least one
    // free column and at least one character, so no count below goes negative.
    const int free = width - 2 * chars;
    int gap = 0;
    int before = 0;
    if (mode != kSpreadPackLeft) {
        // A single character has no gap, and the test also avoids a division by zero; all free
        // columns then become margins.
        if (chars > 1) {
            // Starts from the widest gap that fits. With width 20 and 3 characters, 14 columns are
            // free and the gap starts at 7, leaving no margin.
            gap = free / (chars - 1);
            // The gap shrinks until the margins are at least gap - 2 wide and the free columns left for them
            // split evenly, but never so far that the margins grow to 1.5 gaps.
            while (gap > 0) {
                // In that example gaps 7, 6 and 5 leave margins of 0, 1 and 2, each below gap - 2.
                // Gap 4 leaves 6 columns, so both margins are 3 and the loop stops. The arithmetic
                // must stay signed, because gap - 2 is negative for a gap of 1.
                const int rest = free - gap * (chars - 1);
                const int margin = rest / 2;
                if (!((margin < gap - 2 || rest % 2 != 0) && 2 * margin < 3 * gap)) {
                    break;
                }
                --gap;
            }
        }
        before = (free - gap * (chars - 1)) / 2;
    }
    // Takes whatever is left, including the odd column when the margins cannot be equal: one
    // character in width 7 gets 2 blanks before and 3 after. In pack-left mode it is all of the
    // free columns.
    const int after = free - gap * (chars - 1) - before;

    std::string spread(static_cast<std::size_t>(before), ' ');
    int placed = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (IsBlank(ByteAt(text, i))) {
            ++i;
            continue;
        }
        const bool code = IsCodeAt(text, i);
        spread.append(text.substr(i, 2));
        i += 2;
        // The gap follows a counted character directly, so codes standing between two characters
        // land behind the gap, next to the character that follows them. No gap is added after the
        // last character, whose space comes from the right margin.
        if (!code && ++placed < chars) {
            spread.append(static_cast<std::size_t>(gap), ' ');
        }
    }
    spread.append(static_cast<std::size_t>(after), ' ');
    // Codes add bytes without adding columns, so the byte length can exceed the width. If the
    // limit falls inside a two-byte unit, one more byte is cut so that no lone lead byte remains.
    if (spread.size() > kMaxLineText) {
        const bool splitsUnit = IsCharStart(spread, static_cast<std::ptrdiff_t>(kMaxLineText)) == 0;
        spread.resize(splitsUnit ? kMaxLineText - 1 : kMaxLineText);
    }
    line = std::move(spread);
    return 1;
}

// 1-based positions of the first and the last character with lead 0xA9 and a trail in lowest..highest.
static std::pair<int, int> BoxRangeChars(std::string_view text, unsigned char lowest, unsigned char highest) {
    std::pair<int, int> found{0, 0};
    ForEachUnit(text, [&](std::size_t i, std::string_view unit) {
        if (unit.size() == 2 && ByteAt(unit, 0) == 0xA9 && ByteAt(unit, 1) >= lowest &&
            ByteAt(unit, 1) <= highest) {
            found.first = found.first == 0 ? static_cast<int>(i) + 1 : found.first;
            found.second = static_cast<int>(i) + 1;
        }
    });
    return found;
}

int FindBoxRangeChar(std::string_view text, unsigned char lowest, unsigned char highest) {
    int found = 0;
    ForEachUnit(text, [&](std::size_t i, std::string_view unit) {
        if (unit.size() == 2 && ByteAt(unit, 0) == 0xA9 && ByteAt(unit, 1) >= lowest &&
            ByteAt(unit, 1) <= highest) {
            // The offset becomes 1-based so that 0 can mean not found; returning false ends the
            // walk at the first hit.
            found = static_cast<int>(i) + 1;
            return false;
        }
        return true;
    });
    return found;
}

int FindLastBoxRangeChar(std::string_view text, unsigned char lowest, unsigned char highest) {
    return BoxRangeChars(text, lowest, highest).second;
}

// Finds the two end characters, derives a kind from them, then scans what lies between to count
// cells and adjust the kind. Text outside the two ends does not affect the result.
int ClassifyRuleLine(std::string_view line, int& columns) {
    line = TerminatedText(line);
    columns = 1;
    const int first = FindBoxRangeChar(line, 0xA4, 0xEF);
    if (first == 0) {
        return kNoRuleChars;
    }
    const std::size_t leftAt = static_cast<std::size_t>(first) - 1;
    const int left = LeftRuleClass(ByteAt(line, leftAt + 1));
    // The search for the right end starts behind the left character, so one box character cannot
    // serve as both ends.
    const std::string_view rest = line.substr(leftAt + 2);
    const int last = FindLastBoxRangeChar(rest, 0xA6, 0xCF);
    // Since last is 1-based, last - 1 bytes lie between the ends. Values of 0 to 2 mean no right
    // end or less than two bytes between, and an even value means an odd number of bytes; neither
    // is accepted as a table line.
    if (last <= 2 || last % 2 == 0) {
        return kNotRuleOrRow;
    }
    // Being 1-based, last is also the 0-based offset of the trail byte of the right end.
    int kind = RightRuleKind(ByteAt(rest, static_cast<std::size_t>(last)), left);
    if (kind < kTopRule) {
        return kind;
    }
    const std::string_view between = rest.substr(0, static_cast<std::size_t>(last) - 1);
    // Starts at 1 because n dividers separate n + 1 cells.
    int count = 1;
    bool horizontal = false;
    bool textSeen = false;
    bool blanks = false;
    for (std::size_t i = 0; i < between.size();) {
        const unsigned char byte = ByteAt(between, i);
        if (byte < 0x80) {
            if (IsBlank(byte)) {
                // Blanks count only before the first horizontal or text. A tee line that opens
                // with a blank is thus a row, while a blank after a horizontal leaves it a middle
                // rule.
                blanks = blanks || (!horizontal && !textSeen);
            } else {
                textSeen = true;
            }
            ++i;
            continue;
        }
        const unsigned char trail = ByteAt(between, i + 1);
        i += 2;
        if (IsCodeChar(byte, trail)) {
            continue;
        }
        if (byte == 0xA9 && (trail == 0xA6 || trail == 0xA7)) {
            ++count;
        } else if (byte == 0xA9 && (trail == 0xA4 || trail == 0xA5)) {
            horizontal = true;
        } else if (byte == 0xA9 && trail >= 0xB0 && trail <= 0xEF) {
            // A corner, tee or cross is both part of a horizontal and a cell divider, so it sets
            // the flag and raises the count.
            horizontal = true;
            ++count;
        } else {
            textSeen = true;
        }
    }
    // Applied in this order, so that a tee row or a row crossed by a rule that holds text ends as kind 8.
    if (kind == kMiddleRule && (textSeen || blanks)) {
        kind = kRowThroughRule;
    }
    if (kind == kEmptyRow && horizontal) {
        kind = kRowThroughRule;
    } else if (kind == kEmptyRow && textSeen) {
        kind = kTextRow;
    }
    if (kind == kRowThroughRule && textSeen) {
        kind = kTeeRowWithText;
    }
    columns = count;
    return kind;
}

int ToHalfWidthPairs(std::string& text) {
    std::string out;
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        if (unit.size() == 2) {
            out.append(unit);
        } else if (byte >= 0x1B && byte <= 0x7E) {
            out.push_back(static_cast<char>(byte | 0x80));
            out.push_back(static_cast<char>(CODE_HALF_WIDTH));
        }
    });
    text = std::move(out);
    return static_cast<int>(text.size());
}

int FindWord(std::string_view text, std::uint16_t value) {
    text = TerminatedText(text);
    // Steps by two bytes regardless of unit boundaries, so only pairs at even offsets are seen:
    // 0x4241 is found in "AB" at position 1 but not in "xAB".
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const std::uint16_t pair = static_cast<std::uint16_t>(ByteAt(text, i) | (ByteAt(text, i + 1) << 8));
        if (pair == value) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::optional<std::size_t> FindWordN(std::span<const std::uint16_t> values, std::uint16_t value) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) {
            return i;
        }
    }
    return std::nullopt;
}

int ConvertCharStep(std::string_view character, std::string& output, int mode) {
    character = TerminatedText(character);
    const std::size_t unit = UnitLengthAt(character, 0);
    // Takes two bytes for a complete double-byte unit and otherwise at most one, so a lone lead
    // byte is copied as a single byte and empty input gives an empty output and 0.
    output.assign(character.substr(0, unit == 2 ? 2 : std::min<std::size_t>(1, character.size())));
    if (output.empty()) {
        return 0;
    }
    const bool codesAsChars = (mode & kStepCodesAsChars) != 0;
    // Masks off kStepCodesAsChars. A step value without a case leaves the copy unchanged and the
    // result 0.
    const int step = mode & 0x1F;
    unsigned char first = ByteAt(output, 0);
    unsigned char second = ByteAt(output, 1);
    const bool twoBytes = output.size() == 2;
    // With kStepCodesAsChars set, code pairs go to the ordinary double-byte branch, which leaves
    // pairs with a second byte below 0x40 as they are.
    const bool code = twoBytes && !codesAsChars && IsCodeChar(first, second);
    switch (step) {
        case kStepLowerCase:
            // The second byte of a full-width letter has the same 0x20 distance between cases as
            // ASCII, so 0xA3 0xC1 becomes 0xA3 0xE1.
            if (twoBytes && first == 0xA3 && second >= 0xC1 && second <= 0xDA) {
                second += 0x20;
            } else if (!twoBytes && first >= 'A' && first <= 'Z') {
                first += 0x20;
            }
            break;
        case kStepUpperCase:
            if (twoBytes && first == 0xA3 && second >= 0xE1 && second <= 0xFA) {
                second -= 0x20;
            } else if (!twoBytes && first >= 'a' && first <= 'z') {
                first -= 0x20;
            }
            break;
        case kStepNext:
            if (!twoBytes) {
                if (first >= 0x21 && first <= 0x7E) {
                    // Printable ASCII is a ring without the blank: 0x7E steps to 0x21, and
                    // kStepPrevious goes the other way.
                    first = first == 0x7E ? 0x21 : first + 1;
                }
            } else if (code) {
                // Parameter first, command second (text order); the last code, command 0x3F with 0xFF, stays.
                if (first < 0xFF) {
                    ++first;
                } else if (second < 0x3F) {
                    first = 0x80;
                    ++second;
                }
            } else if (first >= 0x81 && first <= 0xFE && second >= 0x40 && second <= 0xFE) {
                // The trail byte runs first and carries into the lead: 0xB0 0xFE steps to 0xB1
                // 0x40, and 0xFE 0xFE wraps round to 0x81 0x40.
                if (second < 0xFE) {
                    ++second;
                } else {
                    second = 0x40;
                    first = first == 0xFE ? 0x81 : first + 1;
                }
            }
            break;
        case kStepPrevious:
            if (!twoBytes) {
                if (first >= 0x21 && first <= 0x7E) {
                    first = first == 0x21 ? 0x7E : first - 1;
                }
            } else if (code) {
                // Mirrors kStepNext: parameter 0x80 borrows from the command byte and becomes
                // 0xFF. The first code, 0x80 with command 0x21, stays, since codes do not wrap.
                if (first > 0x80) {
                    --first;
                } else if (second > 0x21) {
                    first = 0xFF;
                    --second;
                }
            } else if (first >= 0x81 && first <= 0xFE && second >= 0x40 && second <= 0xFE) {
                if (second > 0x40) {
                    --second;
                } else {
                    second = 0xFE;
                    first = first == 0x81 ? 0xFE : first - 1;
                }
            }
            break;
        default:
            break;
    }
    std::string converted(1, static_cast<char>(first));
    if (twoBytes) {
        converted.push_back(static_cast<char>(second));
    }
    // The comparison must come before the move, while output still holds the original unit.
    const bool changed = converted != output;
    output = std::move(converted);
    return changed ? 1 : 0;
}

// Whether the text may hold something CleanImportedText changes besides a lone lead byte at its end: a byte
// below 0x1F (NUL, the bytes below 0x1B and 0x1E) or two bytes 0xA1 in a row, wherever they stand; the unit
// walk decides whether they are units of their own.
static bool MayNeedCleaning(std::string_view text) {
    constexpr std::uint64_t kFullSpaceHalves = 0xA1A1A1A1A1A1A1A1ull;
    const std::size_t size = text.size();
    std::size_t i = 0;
    // Each round tests 8 positions but reads 9 bytes, because the second word starts one byte
    // later; the loop below handles the remaining bytes.
    for (; i + 9 <= size; i += 8) {
        const std::uint64_t word = LoadWord(text, i);
        const std::uint64_t next = LoadWord(text, i + 1);
        // The XOR turns 0xA1 bytes into zero. The AND of the two shifted words then keeps only
        // positions where a byte and its successor are both 0xA1, including a pair that crosses
        // into the next block.
        if (BytesBelow(word, 0x1F) != 0 ||
            (BytesBelow(word ^ kFullSpaceHalves, 1) & BytesBelow(next ^ kFullSpaceHalves, 1)) != 0) {
            return true;
        }
    }
    for (; i < size; ++i) {
        const unsigned char byte = ByteAt(text, i);
        // A hit may be a false alarm, such as a trail byte 0xA1 followed by a lead byte 0xA1. That
        // only costs the full walk, which looks at whole units.
        if (byte < 0x1F || (byte == 0xA1 && ByteAt(text, i + 1) == 0xA1)) {
            return true;
        }
    }
    return false;
}

void CleanImportedText(std::string& line) {
    if (!MayNeedCleaning(line)) {
        // No NUL was found on this path, so the end of the string is the end of the text and only
        // a trailing lead byte can need removal.
        if (IsLeadBefore(line, line.size())) {
            line.pop_back();
        }
        return;
    }
    // The result is never longer than the text, so it is written over the line in place: a unit is read
    // before its bytes are written at or behind where it stood.
    const std::size_t size = TerminatedText(line).size();
    char* const data = line.data();
    std::size_t read = 0;
    std::size_t write = 0;
    while (read < size) {
        const auto byte = static_cast<unsigned char>(data[read]);
        if (byte < 0x80) {
            if (byte >= 0x1B) {
                data[write++] = byte == 0x1E ? '-' : static_cast<char>(byte);
            }
            ++read;
            continue;
        }
        // A lead byte without a trail is left out, because write has not moved past it when the
        // line is resized.
        if (read + 1 >= size) {
            break;
        }
        const char trail = data[read + 1];
        if (static_cast<unsigned char>(trail) < 0x1B) {
            ++read;  // a lead byte before a control byte is dropped, and the control byte with it
            continue;
        }
        // Two blanks replace the two bytes, so the unit keeps its length and later text does not
        // shift.
        const bool fullSpace = byte == 0xA1 && static_cast<unsigned char>(trail) == 0xA1;
        data[write] = fullSpace ? ' ' : static_cast<char>(byte);
        data[write + 1] = fullSpace ? ' ' : trail;
        write += 2;
        read += 2;
    }
    line.resize(write);
}

int CountUniformChars(std::string_view line) {
    std::string_view first;
    int count = 0;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        // Blanks and codes neither count nor break a run, so "- - -" gives 3.
        if ((unit.size() == 1 && IsBlank(ByteAt(unit, 0))) || (unit.size() == 2 && IsCodeAt(unit, 0))) {
            return true;
        }
        // Whole units are compared. The first difference resets the count and stops the walk, so
        // "--=" gives 0, as does a line with nothing to count.
        if (count > 0 && unit != first) {
            count = 0;
            return false;
        }
        first = unit;
        ++count;
        return true;
    });
    return count;
}

int StripCodesAndBlanks(std::string& text) {
    const std::string in(TerminatedText(text));
    std::string out;
    ForEachUnit(in, [&](std::size_t i, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        if (unit.size() == 2) {
            if (!IsCodeAt(unit, 0)) {
                out.append(unit);
            }
        } else if (byte == ' ') {
            // The neighbours are read from the input, not from the output built so far. Both
            // blanks in "a  b" therefore have a blank beside them and are deleted, giving "ab",
            // while the one in "a b" stays.
            if (i > 0 && IsAsciiLetter(ByteAt(in, i - 1)) && IsAsciiLetter(ByteAt(in, i + 1))) {
                out.push_back(' ');
            }
        } else if (byte != SOFT_SPACE) {
            out.append(unit);
        }
    });
    text = std::move(out);
    return static_cast<int>(text.size());
}

int RemoveCodesAndRules(std::string& text, BlankHandling blanks) {
    const bool removeBlanks = blanks == BlankHandling::Remove;
    std::string out;
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        const unsigned char trail = ByteAt(unit, 1);
        if (unit.size() == 2) {
            if (IsCodeChar(byte, trail) || IsBoxChar(byte, trail)) {
                return;
            }
            if (removeBlanks && byte == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
                // Clearing the high bit gives the ASCII byte, for example 0xA3 0xC1 to 0x41.
                out.push_back(static_cast<char>(trail & 0x7F));
            } else {
                out.append(unit);
            }
        } else if (byte >= 0x20 && !(removeBlanks && IsBlank(byte))) {
            out.append(unit);
        }
    });
    text = std::move(out);
    return static_cast<int>(text.size());
}

int RemoveCodesN(std::string& text, int length) {
    std::string_view in = TerminatedText(text);
    // The cut comes before the walk and may split a double-byte unit; its lone lead byte is then
    // dropped by the walk.
    if (length >= 0 && static_cast<std::size_t>(length) < in.size()) {
        in = in.substr(0, static_cast<std::size_t>(length));
    }
    std::string out;
    ForEachUnit(in, [&](std::size_t, std::string_view unit) {
        if (unit.size() == 1) {
            out.append(ByteAt(unit, 0) == SOFT_SPACE ? " " : unit);
        } else if (!IsCodeAt(unit, 0)) {
            out.append(unit);
        }
    });
    if (length >= 0) {
        // Fillers are already blanks at this point, so one search trims both. A result of blanks
        // only becomes empty.
        const std::size_t end = out.find_last_not_of(' ');
        out.resize(end == std::string::npos ? 0 : end + 1);
    }
    text = std::move(out);
    return static_cast<int>(text.size());
}

std::string ToPlainText(std::string_view text, HalfWidthPairs halfWidth) {
    std::string out;
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        const unsigned char trail = ByteAt(unit, 1);
        if (unit.size() == 1) {
            out.append(byte == SOFT_SPACE ? " " : unit);
        } else if (!IsCodeChar(byte, trail)) {
            out.append(unit);
        } else if (halfWidth == HalfWidthPairs::ToAscii && trail == CODE_HALF_WIDTH) {
            out.push_back(static_cast<char>(byte & 0x7F));
        }
    });
    return out;
}

std::optional<std::size_t> FindText(std::string_view text, std::string_view pattern,
                                    CaseSensitivity sensitivity) {
    text = TerminatedText(text);
    pattern = TerminatedText(pattern);
    if (pattern.empty()) {
        return 0;
    }
    const bool fold = sensitivity == CaseSensitivity::IgnoreAsciiCase;
    // The unsigned subtraction relies on i not passing the end of the text. The pattern is not
    // empty here, so at least one byte remains at i on each round.
    for (std::size_t i = 0; text.size() - i >= pattern.size();) {
        bool equal = true;
        for (std::size_t k = 0; k < pattern.size() && equal;) {
            const unsigned char a = ByteAt(text, i + k);
            const unsigned char b = ByteAt(pattern, k);
            if (b >= 0x80) {
                // Double-byte units compare exactly, so a trail byte in the letter range never folds.
                equal = a == b && ByteAt(text, i + k + 1) == ByteAt(pattern, k + 1) && k + 1 < pattern.size();
                k += 2;
            } else {
                equal = fold ? FoldAscii(a) == FoldAscii(b) : a == b;
                ++k;
            }
        }
        if (equal) {
            return i;
        }
        const std::size_t unit = UnitLengthAt(text, i);
        if (unit == 0) {
            break;
        }
        // Moving by whole units keeps a trail byte such as 0x41 from being taken for the start of
        // a match with "A".
        i += unit;
    }
    return std::nullopt;
}

int BoxCharsToDashes(std::string& line) {
    std::string out;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        // The dash is also two bytes long, so the text behind a replaced character keeps its
        // position.
        out.append(unit.size() == 2 && IsBoxChar(ByteAt(unit, 0), ByteAt(unit, 1)) ? "\xA1\xAA" : unit);
    });
    line = std::move(out);
    return static_cast<int>(line.size());
}

std::optional<std::size_t> FindLastByte(std::string_view text, char byte, int count) {
    text = TerminatedText(text);
    if (count >= 0 && static_cast<std::size_t>(count) < text.size()) {
        text = text.substr(0, static_cast<std::size_t>(count));
    }
    std::optional<std::size_t> found;
    // Unit boundaries are established from the start of the text, so the walk runs forward and
    // each hit overwrites the previous one, leaving the last.
    ForEachUnit(text, [&](std::size_t i, std::string_view unit) {
        if (unit.size() == 1 && unit[0] == byte) {
            found = i;
        }
    });
    return found;
}

std::optional<std::size_t> FindFirstByte(std::string_view text, char byte) {
    std::optional<std::size_t> found;
    ForEachUnit(text, [&](std::size_t i, std::string_view unit) {
        if (unit.size() == 1 && unit[0] == byte) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}
