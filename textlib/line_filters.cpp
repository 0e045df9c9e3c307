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

std::optional<std::string> TableRowToTabText(std::string_view line) {
    std::string out;
    bool firstBox = true;
    bool inRun = false;
    bool ruleLine = false;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        const unsigned char trail = ByteAt(unit, 1);
        if (unit.size() == 2 && IsCodeChar(byte, trail)) {
            return true;
        }
        if (unit.size() == 2 && IsBoxChar(byte, trail)) {
            if (firstBox && GetBoxArms(byte, trail, 1) != 0) {
                ruleLine = true;
                return false;
            }
            firstBox = false;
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
    if (!out.empty() && out.back() == '\t') {
        out.pop_back();
    }
    return out;
}

char FirstVisibleChar(std::string_view line) {
    char found = ' ';
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        if (unit.size() == 2) {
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
    std::size_t to = 0;
    for (std::size_t i = 0; i < size;) {
        const unsigned char byte = ByteAt(line, i);
        if (byte >= 0x80) {
            if (i + 1 >= size) {
                break;
            }
            const unsigned char trail = ByteAt(line, i + 1);
            const bool blank = (byte == 0xA1 && trail == 0xA1) || (byte == 0xA9 && trail >= 0xA0 && trail <= 0xA3);
            line[to] = blank ? ' ' : static_cast<char>(byte);
            line[to + 1] = blank ? ' ' : static_cast<char>(trail);
            to += 2;
            i += 2;
            continue;
        }
        if (byte >= 0x1B && byte != SOFT_SPACE) {
            line[to++] = byte == 0x1E ? '-' : static_cast<char>(byte);
        }
        ++i;
    }
    line.resize(to);
}

FilteredLine FilterLineCodes(std::string_view line) {
    line = TerminatedText(line);
    FilteredLine result;
    int columns = 0;
    if (ClassifyRuleLine(line, columns) >= kTopRule) {
        result.flags = kFilterSkipLine;
        return result;
    }
    std::string& out = result.text;
    out.reserve(line.size());
    int flags = 0;
    for (std::size_t i = 0, item = 1;; ++item) {
        // A run of single bytes other than the caret and of double-byte characters that are neither code
        // nor box-drawing characters is text that is copied as it stands.
        std::size_t plain = i;
        for (;;) {
            const unsigned char byte = ByteAt(line, plain);
            if (byte < 0x80) {
                if (byte == '^' || plain >= line.size()) {
                    break;
                }
                ++plain;
                continue;
            }
            const unsigned char trail = ByteAt(line, plain + 1);
            if (plain + 1 >= line.size() || IsCodeChar(byte, trail) || byte == 0xA9) {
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
            const int kind = code & 0x7F;
            if (kind == 31) {
                flags |= kFilterPageBreak;
            } else if (kind == 41) {
                // direct send: dropped
            } else if (firstItem && (kind == 32 || kind == 33 || kind == 34 || kind == 35 || kind == 39)) {
                out = ToPlainText(line.substr(i), HalfWidthPairs::ToAscii);
                flags |= kind == 35 ? kFilterFooter : (kind == 39 ? kFilterUserChar : kFilterHeader);
                break;
            } else if (kind >= 32 && kind <= 40) {
                if (firstItem) {
                    result.flags = kFilterSkipLine;
                    result.text.clear();
                    return result;
                }
                break;
            } else if (kind == 27) {
                flags |= kFilterCentred;
            } else if (kind == 43) {
                flags |= kFilterRightAligned;
            } else if (!caret) {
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
        i += static_cast<std::size_t>(length > 0 ? length : 1);
    }
    result.flags = flags;
    return result;
}

GridCells AlignToGridCells(std::string_view line, LeadingBlanks leading) {
    GridCells result;
    std::string& out = result.text;
    out.reserve(line.size() + line.size() / 2);
    int run = 0;
    int pending = 0;
    bool textSeen = false;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        if (unit.size() == 2 && IsCodeAt(unit, 0)) {
            out.append(unit);
            return;
        }
        if (unit == " ") {
            if (textSeen || leading == LeadingBlanks::Keep) {
                ++run;
                ++pending;
            }
            return;
        }
        out.append(static_cast<std::size_t>(pending), ' ');
        pending = 0;
        textSeen = true;
        if (unit.size() == 1) {
            out.append(unit);
            ++run;
            return;
        }
        if (run % 2 == 1) {
            out.push_back(' ');
        }
        result.cells += (run + 1) / 2 + 1;
        out.append(unit);
        run = 0;
    });
    if (run != 0) {
        result.cells += (run - pending + 1) / 2;
    }
    return result;
}

int ColumnsToBytes(std::string_view line, int cells) {
    int used = 0;
    int singles = 0;
    const std::size_t bytes = ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        if (used >= cells) {
            return false;
        }
        if (unit.size() == 1 ? ++singles % 2 == 0 : !IsCodeAt(unit, 0)) {
            ++used;
        }
        return true;
    });
    return static_cast<int>(bytes);
}
