/*
 * Converts one line of mixed text, two-byte codes and box-drawing characters into simpler forms:
 * visible text, tab-separated cells, text with rules blanked, text with layout flags, or text on a
 * grid of two-column cells. The functions share no state, and each walks the line from the front
 * in units of one byte or a double-byte pair. Where there are two overloads, the one returning a
 * value hands a fresh result to the other, which resets what it is given, so one result can serve
 * many lines. ColumnsToBytes complements AlignToGridCells by turning a cell count into a byte
 * offset.
 */
#include "textlib/line_filters.h"

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/display_width.h"
#include "textlib/string_transforms.h"

namespace {

bool IsCodeAt(std::string_view text, std::size_t i) {
    return IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1));
}

}  // namespace

// last ends as the final visible character if that is a single byte, and as a blank if it is a
// double-byte one or there is none. Codes, control bytes and 0x7F are dropped without touching it,
// so "A" followed by a code still gives 'A'.
std::string CopyVisibleText(std::string_view line, char& last) {
    std::string out;
    last = ' ';
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        if (unit.size() == 2) {
            if (!IsCodeAt(unit, 0)) {
                out.append(unit);
                last = ' ';
            }
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out.append(unit);
            last = unit[0];
        }
    });
    return out;
}

// Runs of box characters become single tabs: │A││B│ gives A, tab, B. Control bytes, tabs among
// them, are dropped from the text, so a tab in the result stands for such a run.
std::optional<std::string> TableRowToTabText(std::string_view line) {
    std::string out;
    bool firstBox = true;
    bool inRun = false;
    bool ruleLine = false;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        const unsigned char trail = ByteAt(unit, 1);
        // A code returns before inRun is cleared, so box characters with only codes between them
        // still form one run.
        if (unit.size() == 2 && IsCodeChar(byte, trail)) {
            return true;
        }
        if (unit.size() == 2 && IsBoxChar(byte, trail)) {
            // The first box character alone decides whether the line is a rule; if so, text
            // gathered before it is given up as well.
            if (firstBox && GetBoxArms(byte, trail, 1) != 0) {
                ruleLine = true;
                return false;
            }
            firstBox = false;
            // With no text yet, the run is the left border and separates nothing.
            if (!inRun && !out.empty()) {
                out.push_back('\t');
            }
            inRun = true;
            return true;
        }
        inRun = false;
        if (unit.size() == 2 || (byte >= 0x20 && byte <= 0x7E)) {
            out.append(unit);
        }
        return true;
    });
    if (ruleLine) {
        return std::nullopt;
    }
    // The right border has added a tab with no cell behind it.
    if (!out.empty() && out.back() == '\t') {
        out.pop_back();
    }
    return out;
}

// A blank result can mean a real blank, a double-byte character in first place, or a line with
// nothing visible.
char FirstVisibleChar(std::string_view line) {
    char found = ' ';
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        if (unit.size() == 2) {
            // A code lets the walk go on; a visible double-byte character ends it with found still
            // a blank.
            return IsCodeAt(unit, 0);
        }
        if (byte >= 0x20 && byte != SOFT_SPACE) {
            found = unit[0];
            return false;
        }
        return true;
    });
    return found;
}

void BlankOutRules(std::string& line) {
    // Every unit keeps its length or loses it, so the line is rewritten in place from the front.
    const std::size_t size = TerminatedText(line).size();
    char* const bytes = line.data();
    std::size_t to = 0;
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            if (i + 1 >= size) {
                break;
            }
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            // Two blanks replace the two bytes, so the text behind them keeps its column.
            if ((byte == 0xA1 && trail == 0xA1) || (byte == 0xA9 && trail >= 0xA0 && trail <= 0xA3)) {
                bytes[to] = ' ';
                bytes[to + 1] = ' ';
            } else if (to != i) {
                bytes[to] = static_cast<char>(byte);
                bytes[to + 1] = static_cast<char>(trail);
            }
            to += 2;
            i += 2;
            continue;
        }
        // Bytes below 0x1B and soft spaces are dropped, after which to lags behind i and later
        // units have to be moved forward.
        if (byte >= 0x1B && byte != SOFT_SPACE) {
            bytes[to++] = byte == 0x1E ? '-' : static_cast<char>(byte);
        }
        ++i;
    }
    line.resize(to);
}

FilteredLine FilterLineCodes(std::string_view line) {
    FilteredLine result;
    FilterLineCodes(line, result);
    return result;
}

// line must not view result.text, which is cleared before the line is read.
void FilterLineCodes(std::string_view line, FilteredLine& result) {
    line = TerminatedText(line);
    result.flags = 0;
    result.text.clear();
    int columns = 0;
    // A rule line holds box-drawing characters, whose lead byte is 0xA9.
    if (line.find('\xA9') != std::string_view::npos && ClassifyRuleLine(line, columns) >= kTopRule) {
        result.flags = kFilterSkipLine;
        return;
    }
    std::string& out = result.text;
    out.reserve(line.size());
    int flags = 0;
    // item is 1 only for a code or character at the very start of the line; some codes below act
    // on the whole line only there.
    for (std::size_t i = 0, item = 1;; ++item) {
        // A run of single bytes other than the caret and of double-byte characters that are neither code
        // nor box-drawing characters is text that is copied as it stands.
        std::size_t plain = i;
        while (plain < line.size()) {
            const auto byte = static_cast<unsigned char>(line[plain]);
            if (byte < 0x80) {
                if (byte == '^') {
                    break;
                }
                ++plain;
                continue;
            }
            if (plain + 1 >= line.size() || IsCodeChar(byte, static_cast<unsigned char>(line[plain + 1])) ||
                byte == 0xA9) {
                break;
            }
            plain += 2;
        }
        if (plain > i) {
            out.append(line.substr(i, plain - i));
            i = plain;
            item = 2;
        }
        if (UnitLengthAt(line, i) == 0) {
            break;
        }
        int length = 0;
        const int code = GetTerminatedCodeKind(line, i, length);
        const std::string_view unit = line.substr(i, static_cast<std::size_t>(length));
        const bool firstItem = item == 1;
        if (code == kCodeKindText) {
            const unsigned char byte = ByteAt(unit, 0);
            const unsigned char trail = ByteAt(unit, 1);
            if (unit.size() == 1) {
                out.append(unit);
            } else if (byte == 0xA9 && (trail == 0xA4 || trail == 0xA5)) {
                out.append("\xA1\xAA");
            } else if (!IsBoxChar(byte, trail)) {
                out.append(unit);
            }
        } else if (code == kCodeKindBadCaret) {
            if (unit.size() == 1) {
                out.append(unit);
            }
        } else if (code > kCodeKindNone) {
            const bool caret = code >= kCaretKindOffset;
            // Dropping the high bit gives caret codes and two-byte codes the same kind numbers, so
            // the tests up to the caret check treat both forms alike.
            const int kind = code & 0x7F;
            if (kind == 31) {
                flags |= kFilterPageBreak;
            } else if (kind == 41) {
                // direct send: dropped
            } else if (firstItem && (kind == 32 || kind == 33 || kind == 34 || kind == 35 || kind == 39)) {
                // i is still 0 here, so the whole line is converted in one go and nothing is left
                // to walk.
                out = ToPlainText(line.substr(i), HalfWidthPairs::ToAscii);
                flags |= kind == 35 ? kFilterFooter : (kind == 39 ? kFilterUserChar : kFilterHeader);
                break;
            } else if (kind >= 32 && kind <= 40) {
                if (firstItem) {
                    result.flags = kFilterSkipLine;
                    result.text.clear();
                    return;
                }
                break;
            } else if (kind == 27) {
                flags |= kFilterCentred;
            } else if (kind == 43) {
                flags |= kFilterRightAligned;
            } else if (!caret) {
                // Two-byte codes of the listed kinds stay in the text, so the result is not free
                // of codes. Other kinds, and caret codes reaching this point, are dropped.
                switch (kind) {
                    case 1:
                    case 2:
                    case 10:
                    case 13:
                    case 20:
                    case 21:
                    case 23:
                    case 24:
                    case 29:
                        out.append(unit);
                        break;
                    default:
                        break;
                }
            }
        }
        // Advancing by at least one byte keeps the loop from standing still on a zero length.
        i += static_cast<std::size_t>(length > 0 ? length : 1);
    }
    result.flags = flags;
}

GridCells AlignToGridCells(std::string_view line, LeadingBlanks leading) {
    GridCells result;
    AlignToGridCells(line, leading, result);
    return result;
}

// Two single bytes share a cell and a double-byte character fills one, so an odd run of single
// bytes is padded before it: "A中" becomes "A 中", 2 cells. line must not view result.text, which is
// resized while the line is still needed.
void AlignToGridCells(std::string_view line, LeadingBlanks leading, GridCells& result) {
    line = TerminatedText(line);
    result.cells = 0;
    std::string& out = result.text;
    // The line's own bytes, and one added blank in front of a double-byte character only after a single
    // byte: never more than half as many again.
    out.resize(line.size() + line.size() / 2 + 1);
    char* const begin = out.data();
    char* to = begin;
    const char* const text = line.data();
    const std::size_t size = line.size();
    // run counts the single bytes since the last double-byte character; pending counts those
    // blanks at its end that are not written yet. Holding them back lets trailing blanks
    // disappear.
    int run = 0;
    int pending = 0;
    bool textSeen = false;
    auto writePending = [&] {
        for (; pending > 0; --pending) {
            *to++ = ' ';
        }
    };
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            if (i + 1 >= size) {
                break;
            }
            // Codes take no column, so run stays as it is. They are written at once and thus land
            // ahead of any blanks still pending.
            if (IsCodeChar(byte, static_cast<unsigned char>(text[i + 1]))) {
                to[0] = text[i];
                to[1] = text[i + 1];
                to += 2;
                i += 2;
                continue;
            }
            writePending();
            textSeen = true;
            if (run % 2 == 1) {
                *to++ = ' ';
            }
            // Rounding up counts the padding blank: a run of 3 takes 2 cells.
            result.cells += (run + 1) / 2;
            run = 0;
            // This double-byte character and those that follow take a cell each and are copied as they stand.
            do {
                to[0] = text[i];
                to[1] = text[i + 1];
                to += 2;
                i += 2;
                ++result.cells;
            } while (i + 1 < size && static_cast<unsigned char>(text[i]) >= 0x80 &&
                     !IsCodeChar(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])));
            continue;
        }
        ++i;
        if (byte == ' ') {
            if (textSeen || leading == LeadingBlanks::Keep) {
                ++run;
                ++pending;
            }
            continue;
        }
        writePending();
        textSeen = true;
        *to++ = static_cast<char>(byte);
        ++run;
    }
    // Pending blanks were not written and must not count: "AB" with two blanks behind it has run 4
    // and pending 2, giving (4 - 2 + 1) / 2 = 1 cell.
    if (run != 0) {
        result.cells += (run - pending + 1) / 2;
    }
    out.resize(static_cast<std::size_t>(to - begin));
}

// Returns the offset just behind the given number of cells, or where the walk stopped if the line
// is shorter; 0 for a count of 0 or less. For "A 中B" and 2 cells it is 4. Codes directly behind
// the last cell are left out.
int ColumnsToBytes(std::string_view line, int cells) {
    // The walk stops at a NUL and at a lead byte without its second byte, as every walk of a line does.
    int used = 0;
    int singles = 0;
    std::size_t i = 0;
    while (used < cells) {
        const unsigned char byte = ByteAt(line, i);
        if (byte == 0) {
            break;
        }
        if (byte < 0x80) {
            // singles is not reset at a double-byte character, so pairs match cells only if an
            // even number of single bytes stands before each one, as the padding in
            // AlignToGridCells ensures.
            if (++singles % 2 == 0) {
                ++used;
            }
            ++i;
            continue;
        }
        if (ByteAt(line, i + 1) == 0) {
            break;
        }
        if (!IsCodeAt(line, i)) {
            ++used;
        }
        i += 2;
    }
    return static_cast<int>(i);
}
