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
    line = TerminatedText(line);
    std::string out;
    last = ' ';
    for (std::size_t i = 0;;) {
        const std::size_t unit = UnitLengthAt(line, i);
        if (unit == 0) {
            return out;
        }
        const unsigned char byte = ByteAt(line, i);
        if (unit == 2) {
            if (!IsCodeAt(line, i)) {
                out.append(line.substr(i, 2));
                last = ' ';
            }
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out.push_back(static_cast<char>(byte));
            last = static_cast<char>(byte);
        }
        i += unit;
    }
}

std::optional<std::string> TableRowToTabText(std::string_view line) {
    line = TerminatedText(line);
    std::string out;
    bool firstBox = true;
    bool inRun = false;
    for (std::size_t i = 0;;) {
        const std::size_t unit = UnitLengthAt(line, i);
        if (unit == 0) {
            break;
        }
        const unsigned char byte = ByteAt(line, i);
        const unsigned char trail = ByteAt(line, i + 1);
        i += unit;
        if (unit == 2 && IsCodeChar(byte, trail)) {
            continue;
        }
        if (unit == 2 && IsBoxChar(byte, trail)) {
            if (firstBox && GetBoxArms(byte, trail, 1) != 0) {
                return std::nullopt;
            }
            firstBox = false;
            if (!inRun && !out.empty()) {
                out.push_back('\t');
            }
            inRun = true;
            continue;
        }
        inRun = false;
        if (unit == 2) {
            out.push_back(static_cast<char>(byte));
            out.push_back(static_cast<char>(trail));
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out.push_back(static_cast<char>(byte));
        }
    }
    if (!out.empty() && out.back() == '\t') {
        out.pop_back();
    }
    return out;
}

char FirstVisibleChar(std::string_view line) {
    line = TerminatedText(line);
    for (std::size_t i = 0;;) {
        const std::size_t unit = UnitLengthAt(line, i);
        if (unit == 0) {
            return ' ';
        }
        const unsigned char byte = ByteAt(line, i);
        if (unit == 2) {
            if (!IsCodeAt(line, i)) {
                return ' ';
            }
        } else if (byte >= 0x20 && byte != SOFT_SPACE) {
            return static_cast<char>(byte);
        }
        i += unit;
    }
}

void BlankOutRules(std::string& line) {
    const std::string_view in = TerminatedText(line);
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0;;) {
        const std::size_t unit = UnitLengthAt(in, i);
        if (unit == 0) {
            break;
        }
        const unsigned char byte = ByteAt(in, i);
        const unsigned char trail = ByteAt(in, i + 1);
        if (unit == 2) {
            if ((byte == 0xA1 && trail == 0xA1) || (byte == 0xA9 && trail >= 0xA0 && trail <= 0xA3)) {
                out.append("  ");
            } else {
                out.append(in.substr(i, 2));
            }
        } else if (byte == 0x1E) {
            out.push_back('-');
        } else if (byte >= 0x1B && byte != SOFT_SPACE) {
            out.push_back(static_cast<char>(byte));
        }
        i += unit;
    }
    line = std::move(out);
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
    int flags = 0;
    for (std::size_t i = 0, item = 1;; ++item) {
        if (UnitLengthAt(line, i) == 0) {
            break;
        }
        int length = 0;
        const int code = GetCodeKind(line, i, length);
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
    line = TerminatedText(line);
    GridCells result;
    std::string& out = result.text;
    int run = 0;
    int pending = 0;
    bool textSeen = false;
    for (std::size_t i = 0;;) {
        const std::size_t unit = UnitLengthAt(line, i);
        if (unit == 0) {
            break;
        }
        const unsigned char byte = ByteAt(line, i);
        if (unit == 2 && IsCodeAt(line, i)) {
            out.append(line.substr(i, 2));
        } else if (unit == 1 && byte == ' ') {
            if (textSeen || leading == LeadingBlanks::Keep) {
                ++run;
                ++pending;
            }
        } else if (unit == 1) {
            out.append(static_cast<std::size_t>(pending), ' ');
            pending = 0;
            out.push_back(static_cast<char>(byte));
            ++run;
            textSeen = true;
        } else {
            out.append(static_cast<std::size_t>(pending), ' ');
            pending = 0;
            if (run % 2 == 1) {
                out.push_back(' ');
            }
            result.cells += (run + 1) / 2 + 1;
            out.append(line.substr(i, 2));
            run = 0;
            textSeen = true;
        }
        i += unit;
    }
    if (run != 0) {
        result.cells += (run - pending + 1) / 2;
    }
    return result;
}

int ColumnsToBytes(std::string_view line, int cells) {
    line = TerminatedText(line);
    int bytes = 0;
    int used = 0;
    int singles = 0;
    for (std::size_t i = 0; used < cells;) {
        const std::size_t unit = UnitLengthAt(line, i);
        if (unit == 0) {
            break;
        }
        bytes += static_cast<int>(unit);
        if (unit == 1) {
            if (++singles % 2 == 0) {
                ++used;
            }
        } else if (!IsCodeAt(line, i)) {
            ++used;
        }
        i += unit;
    }
    return bytes;
}
