#include "tables/table_repair.h"

#include <algorithm>
#include <string_view>

#include "document/zolt_doc.h"
#include "tables/table_rule_text.h"
#include "textlib/char_class.h"

using rule_text::ArmsOfUnit;
using rule_text::HasLine;
using rule_text::TextOf;

namespace {

// "无须或无法纠正"
constexpr char kNothingToCorrect[] = "\xCE\xDE\xD0\xEB\xBB\xF2\xCE\xDE\xB7\xA8\xBE\xC0\xD5\xFD";

// A region is given up when it spans more bytes than this.
constexpr int kRegionSpanLimit = 1929;
// Joining a rule stops copying at this many bytes; the text moved out of the rule holds at most the next.
constexpr std::size_t kJoinCopyLimit = 1961;
constexpr std::size_t kJoinOverflowLimit = 1960;
// A joined line holds at most this many bytes; a re-laid row takes no further cell past the next.
constexpr std::size_t kLineLimit = 2010;
constexpr std::size_t kRowCellLimit = 2007;

int UnitAt(std::string_view text, int pos) {
    return IsLeadByte(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)])) &&
                   static_cast<std::size_t>(pos) + 1 < text.size()
               ? 2
               : 1;
}

bool CodeAt(std::string_view text, int pos) {
    return static_cast<std::size_t>(pos) + 1 < text.size() &&
           IsCodeChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                      static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]));
}

bool BoxAt(std::string_view text, int pos) {
    return static_cast<std::size_t>(pos) + 1 < text.size() &&
           IsBoxChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                     static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]));
}

bool ControlByte(unsigned char byte) {
    return byte < 0x20;
}

// The length the line will have once stored (trailing blanks go).
std::size_t StoredLength(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlank(static_cast<unsigned char>(text[n - 1]))) {
        --n;
    }
    return n;
}

enum class EndKind { Top, Bottom, Middle };

EndKind KindOf(const BoxArms& arms) {
    return arms.up == 0 ? EndKind::Top : arms.down == 0 ? EndKind::Bottom : EndKind::Middle;
}

// Whether the line begins, after blanks and code characters, with the start of a rule of the kind.
bool NextLineOpensBeside(const CZOLTDoc& doc, int line, EndKind kind) {
    const std::string_view text = TextOf(doc, line);
    int pos = 0;
    while (pos < static_cast<int>(text.size())) {
        const auto first = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
        if (UnitAt(text, pos) == 1 && (IsBlank(first) || ControlByte(first))) {
            ++pos;
        } else if (CodeAt(text, pos)) {
            pos += 2;
        } else {
            break;
        }
    }
    if (pos >= static_cast<int>(text.size()) || !BoxAt(text, pos)) {
        return false;
    }
    const BoxArms arms = ArmsOfUnit(text, pos);
    return arms.right != 0 && arms.left == 0 && KindOf(arms) == kind;
}

// The region scanner. dirtyThrough (when given) is raised to the last line before the region found (or
// before the end, when none is found) at whose start a region was open that was given up afterwards: a scan
// started after that line finds the same region.
int ScanRuleRegion(const CZOLTDoc& doc, RuleRegion& region, int* dirtyThrough) {
    int opened = 0;   // S
    int closed = 0;   // E
    int width = 0;    // W
    int spanned = 0;  // T
    EndKind lastStart = EndKind::Top;
    EndKind lastEnd = EndKind::Top;
    int closedLine = -1;
    RuleRegion found;
    int result = kRuleRegionFound;
    // A rule closed at the end of its line, kept while the next line goes on with a rule beside it.
    bool haveClosed = false;
    bool broken = false;
    RuleRegion closedRegion;
    int closedResult = kRuleRegionFound;
    // Lines that a given-up region was open across; the last line begun inside the open region; the first
    // as it stood when the region found was opened.
    int dirty = -1;
    int pendingDirty = -1;
    int dirtyAtOpen = -1;
    int closedDirtyAtOpen = -1;
    const auto report = [&](int through) {
        if (dirtyThrough != nullptr) {
            *dirtyThrough = std::max(*dirtyThrough, through);
        }
    };
    const auto reset = [&] {
        dirty = std::max(dirty, pendingDirty);
        pendingDirty = -1;
        opened = 0;
        closed = 0;
        width = 0;
        broken = haveClosed;
    };
    const auto complete = [&](int line, int column) {
        found.endLine = line;
        found.endColumn = column;
        found.segments = opened;
        found.width = width;
        region = found;
        report(dirtyAtOpen);
        return result;
    };
    const int firstLine = region.startLine;
    const int firstColumn = region.startColumn;
    for (int line = std::max(firstLine, 0); line <= doc.Lines().GetUpperBound(); ++line) {
        if (opened > 0) {
            pendingDirty = line;
        }
        const std::string_view text = TextOf(doc, line);
        const int size = static_cast<int>(text.size());
        bool boxBefore = false;
        const auto open = [&](int pos, EndKind kind) {
            reset();
            dirtyAtOpen = dirty;
            opened = 1;
            lastStart = kind;
            found.startLine = line;
            found.startColumn = pos;
            spanned = boxBefore ? 0 : pos;
            result = boxBefore ? kRuleRegionAfterBox : kRuleRegionFound;
        };
        for (int pos = 0; pos < size;) {
            const int unit = UnitAt(text, pos);
            if (unit == 2 && CodeAt(text, pos)) {
                pos += 2;
                continue;
            }
            const bool box = unit == 2 && BoxAt(text, pos);
            if (!box) {
                const auto first = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
                const bool visible = unit == 2 || (!IsBlank(first) && !ControlByte(first));
                if (visible && opened > 0 && (opened != closed || closedLine == line)) {
                    reset();
                }
            } else {
                const BoxArms arms = ArmsOfUnit(text, pos);
                const EndKind kind = KindOf(arms);
                if (arms.right == 0 && arms.left == 0) {
                    if (opened > 0 && opened == closed) {
                        return complete(line, pos);
                    }
                    reset();
                } else if (arms.left == 0) {
                    if (opened == 0) {
                        if (line > firstLine || pos >= firstColumn) {
                            open(pos, kind);
                        }
                    } else if (opened == closed) {
                        if (kind != lastEnd) {
                            return complete(line, pos);
                        }
                        if (line == closedLine) {
                            ++opened;
                            lastStart = kind;
                        } else {
                            reset();
                        }
                    } else {
                        open(pos, kind);
                    }
                } else if (arms.right == 0) {
                    if (opened > 0 && opened == closed + 1 && kind == lastStart) {
                        ++closed;
                        closedLine = line;
                        lastEnd = kind;
                    } else {
                        reset();
                    }
                } else if (opened > 0 && opened == closed) {
                    reset();
                }
                boxBefore = true;
            }
            if (opened > 0) {
                width += box ? 2 : 0;
                spanned += unit;
                if (spanned > kRegionSpanLimit) {
                    reset();
                }
            }
            if (broken) {
                region = closedRegion;
                report(closedDirtyAtOpen);
                return closedResult;
            }
            pos += unit;
        }
        // A closed rule ends at the end of its line, unless the next line goes on with a rule of its kind
        // beside it (a table beside it wrapped onto the next line): what follows otherwise is no part of it.
        if (opened > 0 && opened == closed) {
            complete(line, size);
            if (!NextLineOpensBeside(doc, line + 1, lastEnd)) {
                return result;
            }
            haveClosed = true;
            closedRegion = region;
            closedResult = result;
            closedDirtyAtOpen = dirtyAtOpen;
            closedLine = line + 1;
        }
    }
    if (haveClosed) {
        region = closedRegion;
        report(closedDirtyAtOpen);
        return closedResult;
    }
    report(std::max(dirty, pendingDirty));
    return kNoRuleRegion;
}

// Joins the text from (firstLine, firstColumn) to (lastLine, lastColumn) onto text as a rule line: blanks
// inside a rule dropped, other text inside a rule onto overflow. False when bytes would be lost.
bool JoinRange(const CZOLTDoc& doc, int firstLine, int firstColumn, int lastLine, int lastColumn,
               std::string& text, std::string& overflow) {
    bool inRule = false;
    for (int line = firstLine; line <= lastLine; ++line) {
        const std::string_view t = TextOf(doc, line);
        const int size = static_cast<int>(t.size());
        const int end = line == lastLine ? std::min(lastColumn, size) : size;
        for (int pos = line == firstLine ? firstColumn : 0; pos < end;) {
            const int unit = UnitAt(t, pos);
            const std::string_view bytes =
                t.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(unit));
            const auto first = static_cast<unsigned char>(bytes[0]);
            pos += unit;
            if (unit == 1 && ControlByte(first)) {
                continue;
            }
            const bool box = unit == 2 && BoxAt(bytes, 0);
            if (inRule && !box && unit == 1 && IsBlank(first)) {
                continue;
            }
            if (text.size() >= kJoinCopyLimit) {
                return false;
            }
            if (unit == 2 && CodeAt(bytes, 0)) {
                text += bytes;
            } else if (box) {
                if (text.size() % 2 != 0) {
                    text += ' ';
                }
                text += bytes;
                inRule = ArmsOfUnit(bytes, 0).right != 0;
            } else if (inRule) {
                overflow += bytes;
                if (overflow.size() > kJoinOverflowLimit) {
                    return false;
                }
            } else {
                text += bytes;
            }
        }
    }
    return true;
}

// Display columns (codes hidden) of the box-drawing characters with a down arm.
std::vector<int> DownArmColumns(std::string_view text) {
    std::vector<int> columns;
    int column = 0;
    for (int pos = 0; pos < static_cast<int>(text.size());) {
        const int unit = UnitAt(text, pos);
        if (unit == 2 && CodeAt(text, pos)) {
            pos += 2;
            continue;
        }
        if (unit == 2 && BoxAt(text, pos) && ArmsOfUnit(text, pos).down != 0) {
            columns.push_back(column);
        }
        column += unit;
        pos += unit;
    }
    return columns;
}

bool UpArmAt(std::string_view text, int pos) {
    return UnitAt(text, pos) == 2 && BoxAt(text, pos) && ArmsOfUnit(text, pos).up != 0;
}

struct LineFacts {
    bool tooWide = false;
    bool vertical = false;
};

// The visible width of the line before its first vertical rule against the rule's width, and whether it
// holds a vertical rule.
LineFacts FactsOf(std::string_view text, int ruleWidth) {
    LineFacts facts;
    int width = 0;
    for (int pos = 0; pos < static_cast<int>(text.size());) {
        const int unit = UnitAt(text, pos);
        if (unit == 2) {
            if (UpArmAt(text, pos)) {
                facts.vertical = true;
                break;
            }
            if (!CodeAt(text, pos) && !BoxAt(text, pos)) {
                width += 2;
            }
        } else {
            const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
            width += !IsBlank(byte) && !ControlByte(byte) ? 1 : 0;
        }
        pos += unit;
    }
    facts.tooWide = width > ruleWidth;
    return facts;
}

// The search below a table line: the next rule of the same shape, or the start of another table, or the
// document's end; and what the lines before it hold. facts (when given) gets each gap line's facts, nearest
// the search end first; dirtyThrough as for the scanner.
TableGapCache::Gap SearchGap(const CZOLTDoc& doc, int line, int segments, int width,
                             std::vector<LineFacts>* facts, int* dirtyThrough) {
    TableGapCache::Gap gap;
    gap.searchEnd = doc.Lines().GetSize();
    RuleRegion next;
    next.startLine = line;
    next.startColumn = 0;
    while (HasLine(doc, next.startLine) && ScanRuleRegion(doc, next, dirtyThrough) != kNoRuleRegion) {
        if (next.segments == segments && next.width == width) {
            gap.regionFound = true;
            gap.region = next;
            gap.searchEnd = next.startLine;
            break;
        }
        if (ArmsOfUnit(TextOf(doc, next.startLine), next.startColumn).up == 0) {
            gap.searchEnd = next.startLine;
            break;
        }
        if (dirtyThrough != nullptr) {
            *dirtyThrough = std::max(*dirtyThrough, next.endLine);
        }
        next.startLine = next.endLine;
        next.startColumn = next.endColumn;
    }
    for (int l = gap.searchEnd - 1; l >= line; --l) {
        const LineFacts f = FactsOf(TextOf(doc, l), width);
        gap.tooWide |= f.tooWide;
        gap.anyVertical |= f.vertical;
        if (facts != nullptr) {
            facts->push_back({gap.tooWide, gap.anyVertical});
        } else if (gap.tooWide) {
            break;
        }
    }
    return gap;
}

// Fits text into width display columns, the line so far being base bytes long: blanks dropped from the
// right while it is too wide, then what still does not fit onto overflow (a blank for a box-drawing
// character); code characters stay; padded with blanks.
void FitText(std::string_view text, int width, std::size_t base, std::string& out, std::string& overflow) {
    struct Unit {
        std::string_view bytes;
        bool code = false;
        bool box = false;
        bool dropped = false;
    };
    std::vector<Unit> units;
    int total = 0;
    for (int pos = 0; pos < static_cast<int>(text.size());) {
        const int size = UnitAt(text, pos);
        Unit u{text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(size))};
        pos += size;
        if (size == 1 && ControlByte(static_cast<unsigned char>(u.bytes[0]))) {
            continue;
        }
        u.code = size == 2 && CodeAt(u.bytes, 0);
        u.box = size == 2 && BoxAt(u.bytes, 0);
        total += u.code ? 0 : size;
        units.push_back(u);
    }
    for (auto it = units.rbegin(); it != units.rend() && total > width; ++it) {
        if (it->bytes.size() == 1 && IsBlank(static_cast<unsigned char>(it->bytes[0]))) {
            it->dropped = true;
            --total;
        }
    }
    std::string cell;
    int used = 0;
    bool spilled = false;
    for (const Unit& u : units) {
        if (u.dropped) {
            continue;
        }
        if (u.code) {
            cell += u.bytes;
            continue;
        }
        const int pad = u.box ? static_cast<int>((base + cell.size()) % 2) : 0;
        const int need = pad + static_cast<int>(u.bytes.size());
        if (!spilled && used + need <= width) {
            cell.append(static_cast<std::size_t>(pad), ' ');
            cell += u.bytes;
            used += need;
        } else {
            spilled = true;
            overflow += u.box ? std::string_view(" ") : u.bytes;
        }
    }
    cell.append(static_cast<std::size_t>(std::max(width - used, 0)), ' ');
    out += cell;
}

// No vertical rule below the table line: the stray text fitted in front of the table's first column, then
// the next rule joined.
int JoinStrayText(const CZOLTDoc& doc, std::string& buffer, int& line, int& column, int front,
                  const TableGapCache::Gap& gap) {
    std::string stray;
    const auto take = [&stray](std::string_view text, int end) {
        for (int pos = 0; pos < end;) {
            const int unit = UnitAt(text, pos);
            const bool box = unit == 2 && BoxAt(text, pos);
            if (!box && !(unit == 1 &&
                          ControlByte(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)])))) {
                stray += text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(unit));
            }
            pos += unit;
        }
    };
    for (int l = line + 1; l < gap.searchEnd; ++l) {
        const std::string_view text = TextOf(doc, l);
        take(text, static_cast<int>(text.size()));
    }
    const RuleRegion& region = gap.region;
    take(TextOf(doc, region.startLine), region.startColumn);
    std::string text;
    std::string strayOverflow;
    FitText(stray, front, 0, text, strayOverflow);
    std::string ruleOverflow;
    if (!JoinRange(doc, region.startLine, region.startColumn, region.endLine, region.endColumn, text,
                   ruleOverflow)) {
        return kJoinWouldCut;
    }
    text += strayOverflow;
    text += ruleOverflow;
    if (StoredLength(text) > kLineLimit) {
        return kJoinWouldCut;
    }
    buffer = std::move(text);
    line = region.endLine;
    column = region.endColumn;
    return static_cast<int>(buffer.size());
}

// Vertical rules below the table line: the row's text collected and re-laid under the line's columns.
int JoinRow(const CZOLTDoc& doc, std::string& buffer, int& line, int& column,
            const std::vector<int>& verticals, const TableGapCache::Gap& gap) {
    const int wanted = static_cast<int>(verticals.size());
    std::string row;
    int collected = 0;
    int stopLine = line + 1;
    int stopColumn = 0;
    bool stopped = false;
    for (int l = line + 1; l < gap.searchEnd && !stopped; ++l) {
        const std::string_view text = TextOf(doc, l);
        const int size = static_cast<int>(text.size());
        stopLine = l;
        stopColumn = size;
        for (int pos = 0; pos < size;) {
            const int unit = UnitAt(text, pos);
            if (UpArmAt(text, pos)) {
                if (collected == wanted) {
                    stopColumn = pos;
                    stopped = true;
                    break;
                }
                ++collected;
            }
            if (row.size() + static_cast<std::size_t>(unit) > kLineLimit) {
                stopColumn = pos;
                stopped = true;
                break;
            }
            row += text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(unit));
            pos += unit;
        }
        stopped |= collected >= wanted;
    }
    std::string out;
    std::string overflow;
    std::size_t at = 0;
    int previousEnd = 0;
    for (const int vertical : verticals) {
        const int width = std::max(vertical - previousEnd, 0);
        previousEnd = vertical + 2;
        std::size_t next = at;
        while (next < row.size() && !UpArmAt(row, static_cast<int>(next))) {
            next += static_cast<std::size_t>(UnitAt(row, static_cast<int>(next)));
        }
        if (next >= row.size()) {
            break;
        }
        std::string cell;
        std::string cellOverflow;
        FitText(std::string_view(row).substr(at, next - at), width, out.size(), cell, cellOverflow);
        if (out.size() + cell.size() + 2 > kRowCellLimit) {
            break;
        }
        out += cell;
        out += std::string_view(row).substr(next, 2);
        overflow += cellOverflow;
        at = next + 2;
    }
    out += std::string_view(row).substr(at);
    out += overflow;
    if (StoredLength(out) > kLineLimit) {
        return kJoinWouldCut;
    }
    buffer = std::move(out);
    line = stopLine;
    column = stopColumn;
    return static_cast<int>(buffer.size());
}

// Rule protection off for the repair; back as it was however the repair ends.
class RuleProtectionOff {
public:
    explicit RuleProtectionOff(CZOLTDoc& doc) : m_doc(doc), m_saved(doc.RuleProtect()) {
        doc.SetRuleProtect(0);
    }
    ~RuleProtectionOff() { m_doc.SetRuleProtect(m_saved); }
    RuleProtectionOff(const RuleProtectionOff&) = delete;
    RuleProtectionOff& operator=(const RuleProtectionOff&) = delete;

private:
    CZOLTDoc& m_doc;
    int m_saved;
};

void ReplaceText(CZOLTDoc& doc, int line, std::string_view text) {
    const std::string_view old = TextOf(doc, line);
    if (old == text.substr(0, StoredLength(text))) {
        return;
    }
    doc.ReplaceBytes(line, 1, static_cast<int>(old.size()), text, static_cast<int>(text.size()));
}

int LineSize(const CZOLTDoc& doc, int line) {
    return static_cast<int>(TextOf(doc, line).size());
}

// Joins the region's lines into its first line (split off what stands before and after it first). False,
// and nothing changed, when the join would lose bytes.
bool JoinRegion(CZOLTDoc& doc, const RuleRegion& region, int result, int& written) {
    std::string text;
    std::string overflow;
    const int from = result == kRuleRegionAfterBox ? region.startColumn : 0;
    if (!JoinRange(doc, region.startLine, from, region.endLine, region.endColumn, text, overflow)) {
        return false;
    }
    text += overflow;
    if (StoredLength(text) > kLineLimit) {
        return false;
    }
    int first = region.startLine;
    int last = region.endLine;
    if (region.endColumn < LineSize(doc, last)) {
        doc.SplitLine(last, region.endColumn, 0, LINE_HARD);
    }
    if (result == kRuleRegionAfterBox) {
        doc.SplitLine(first, region.startColumn, 0, LINE_HARD);
        ++first;
        ++last;
    }
    for (int l = last; l > first; --l) {
        doc.DeleteLine(l, true);
    }
    ReplaceText(doc, first, text);
    written = first;
    return true;
}

}  // namespace

int FindRuleRegion(const CZOLTDoc& doc, RuleRegion& region) {
    return ScanRuleRegion(doc, region, nullptr);
}

int JoinRuleLines(const CZOLTDoc& doc, std::string& buffer, int first, int last) {
    buffer.clear();
    std::string text;
    std::string overflow;
    if (!JoinRange(doc, first, 0, last, static_cast<int>(TextOf(doc, last).size()), text, overflow)) {
        return kJoinWouldCut;
    }
    text += overflow;
    if (StoredLength(text) > kLineLimit) {
        return kJoinWouldCut;
    }
    buffer = std::move(text);
    return static_cast<int>(buffer.size());
}

bool TableGapCache::Find(const CZOLTDoc& doc, int line, int segments, int width, Gap& gap) const {
    const int fromEnd = doc.Lines().GetSize() - line;
    if (!m_valid || segments != m_segments || width != m_width || fromEnd < m_endFromEnd ||
        fromEnd >= m_safeFromEnd) {
        return false;
    }
    const int count = doc.Lines().GetSize();
    gap = Gap{};
    gap.searchEnd = count - m_endFromEnd;
    gap.regionFound = m_regionFound;
    if (m_regionFound) {
        gap.region = m_region;
        gap.region.startLine = count - m_region.startLine;
        gap.region.endLine = count - m_region.endLine;
    }
    const int k = fromEnd - m_endFromEnd - 1;
    if (k >= 0 && k < static_cast<int>(m_tooWide.size())) {
        gap.tooWide = m_tooWide[static_cast<std::size_t>(k)] != 0;
        gap.anyVertical = m_vertical[static_cast<std::size_t>(k)] != 0;
    }
    return true;
}

TableGapCache::Gap TableGapCache::Search(const CZOLTDoc& doc, int line, int segments, int width) {
    std::vector<LineFacts> facts;
    int dirty = line - 1;
    const Gap gap = SearchGap(doc, line, segments, width, &facts, &dirty);
    const int count = doc.Lines().GetSize();
    m_valid = true;
    m_segments = segments;
    m_width = width;
    m_endFromEnd = count - gap.searchEnd;
    m_safeFromEnd = count - dirty;
    m_regionFound = gap.regionFound;
    m_region = gap.region;
    m_region.startLine = count - gap.region.startLine;
    m_region.endLine = count - gap.region.endLine;
    m_tooWide.clear();
    m_vertical.clear();
    for (const LineFacts& f : facts) {
        m_tooWide.push_back(f.tooWide ? 1 : 0);
        m_vertical.push_back(f.vertical ? 1 : 0);
    }
    return gap;
}

void TableGapCache::LineSplit(const CZOLTDoc& doc, int restLine) {
    if (!m_valid) {
        return;
    }
    const int k = doc.Lines().GetSize() - restLine - m_endFromEnd - 1;
    const std::string_view text = TextOf(doc, restLine);
    bool joins = false;
    for (int pos = 0; pos < static_cast<int>(text.size()) && !joins; pos += UnitAt(text, pos)) {
        const BoxArms arms = ArmsOfUnit(text, pos);
        joins = arms.left != 0 || arms.right != 0;
    }
    if (k < 0 || k >= static_cast<int>(m_tooWide.size()) || joins) {
        // The rest reaches the rule below or could begin a rule of its own: search again.
        m_valid = false;
        return;
    }
    const LineFacts f = FactsOf(text, m_width);
    const auto index = static_cast<std::size_t>(k);
    const bool wideAfter = k > 0 && m_tooWide[index - 1] != 0;
    const bool verticalAfter = k > 0 && m_vertical[index - 1] != 0;
    m_tooWide[index] = f.tooWide || wideAfter ? 1 : 0;
    m_vertical[index] = f.vertical || verticalAfter ? 1 : 0;
}

int JoinNextTableLine(const CZOLTDoc& doc, std::string& buffer, int& line, int& column, int segments,
                      int width, TableGapCache* cache) {
    buffer.clear();
    if (!HasLine(doc, line)) {
        return kNoTableLine;
    }
    const std::vector<int> verticals = DownArmColumns(TextOf(doc, line));
    if (verticals.size() < 2) {
        return kNoTableLine;
    }
    TableGapCache::Gap gap;
    if (cache == nullptr) {
        gap = SearchGap(doc, line + 1, segments, width, nullptr, nullptr);
    } else if (!cache->Find(doc, line + 1, segments, width, gap)) {
        gap = cache->Search(doc, line + 1, segments, width);
    }
    if (gap.tooWide || (!gap.anyVertical && !gap.regionFound)) {
        return kNoTableLine;
    }
    if (!gap.anyVertical) {
        if (cache != nullptr) {
            cache->Invalidate();
        }
        return JoinStrayText(doc, buffer, line, column, verticals.front(), gap);
    }
    return JoinRow(doc, buffer, line, column, verticals, gap);
}

void CorrectTable(CZOLTDoc& doc, int /*line*/, int /*column*/, GapSearch search) {
    RuleRegion region;
    int result = FindRuleRegion(doc, region);
    if (result == kNoRuleRegion) {
        doc.PostStatusMessage(kNothingToCorrect);
        return;
    }
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    const RuleProtectionOff protection(doc);
    TableGapCache cache;
    TableGapCache* const gaps = search == GapSearch::Cached ? &cache : nullptr;
    while (result != kNoRuleRegion) {
        // A later rule of another shape, or a wider one, is taken in place of this one.
        for (;;) {
            RuleRegion next;
            next.startLine = region.endLine;
            next.startColumn = region.endColumn;
            const int found = FindRuleRegion(doc, next);
            if (found == kNoRuleRegion || (next.segments == region.segments && next.width <= region.width)) {
                break;
            }
            region = next;
            result = found;
        }
        if (!HasLine(doc, region.endLine)) {
            break;
        }
        int written = region.endLine;
        // What the cache learnt below the last table ends at this rule, which the join below may split: the
        // rows of this one are searched afresh.
        if (gaps != nullptr) {
            gaps->Invalidate();
        }
        if (JoinRegion(doc, region, result, written)) {
            for (;;) {
                std::string text;
                int consumed = written;
                int column = 0;
                if (JoinNextTableLine(doc, text, consumed, column, region.segments, region.width, gaps) < 0) {
                    break;
                }
                if (column < LineSize(doc, consumed)) {
                    doc.SplitLine(consumed, column, 0, LINE_HARD);
                    if (gaps != nullptr) {
                        gaps->LineSplit(doc, consumed + 1);
                    }
                }
                for (int l = consumed; l > written + 1; --l) {
                    doc.DeleteLine(l, true);
                }
                ReplaceText(doc, written + 1, text);
                ++written;
            }
        }
        region = RuleRegion{};
        region.startLine = written + 1;
        if (!HasLine(doc, region.startLine)) {
            break;
        }
        result = FindRuleRegion(doc, region);
    }
}
