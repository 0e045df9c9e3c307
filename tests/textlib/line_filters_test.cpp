#include "textlib/line_filters.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/textlib/gbk_fixture.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/string_transforms.h"

namespace {

using namespace std::string_literals;

const std::string kCode = "\x83\x31"s;       // 91 83, a Chinese font code (kind 1)
const std::string kCentre = "\x9D\x34"s;     // 94 9D, centred line (kind 27)
const std::string kRight = "\x9E\x34"s;      // 94 9E, right-aligned line (kind 43)
const std::string kSizeCode = "\x86\x32"s;   // 92 86, size (kind 4: dropped on manuscript paper)
const std::string kHalfCaret = "\xDE\x29"s;  // half-width "^"
const std::string kHalfA = "\xC1\x29"s;      // half-width "A"

// The filters walked unit by unit, one append a unit, as the reference for the filters' faster walks.
void BlankOutRulesUnitByUnit(std::string& line) {
    std::string out;
    out.reserve(line.size());
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        const unsigned char byte = ByteAt(unit, 0);
        const unsigned char trail = ByteAt(unit, 1);
        if (unit.size() == 2) {
            const bool blank = unit == "\xA1\xA1" || (byte == 0xA9 && trail >= 0xA0 && trail <= 0xA3);
            out.append(blank ? "  " : unit);
        } else if (byte >= 0x1B && byte != SOFT_SPACE) {
            out.append(byte == 0x1E ? "-" : unit);
        }
    });
    line = std::move(out);
}

// What manuscript paper does with the print codes of each kind, as the rule states it: the line-level codes
// that set a flag, those that start a page header, footer or user-defined character (the line from there
// on as plain text, when it is the line's first item), the other line-level commands (the end of the line;
// the whole line skipped when it is the first item), and the character-level codes it shows.
const std::map<int, int> kFlagKinds = {{27, kFilterCentred}, {43, kFilterRightAligned}, {31, kFilterPageBreak},
                                       {41, 0}};
const std::map<int, int> kPlainLineKinds = {
    {32, kFilterHeader}, {33, kFilterHeader}, {34, kFilterHeader}, {35, kFilterFooter}, {39, kFilterUserChar}};
constexpr int kFirstLineCommand = 32;
constexpr int kLastLineCommand = 40;
const std::set<int> kShownKinds = {1, 2, 10, 13, 20, 21, 23, 24, 29};

// The filter written from its rule, item by item, independently of the filter's own walk.
FilteredLine FilterLineCodesByTheRule(std::string_view line) {
    line = TerminatedText(line);
    int columns = 0;
    if (ClassifyRuleLine(line, columns) >= kTopRule) {
        return {kFilterSkipLine, ""};
    }
    FilteredLine result;
    for (std::size_t at = 0, item = 1; UnitLengthAt(line, at) != 0; ++item) {
        int length = 0;
        const int code = GetTerminatedCodeKind(line, at, length);
        const std::size_t start = at;
        const std::string_view bytes = line.substr(start, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(std::max(length, 1));
        if (code == kCodeKindText) {
            if (bytes == "\xA9\xA4" || bytes == "\xA9\xA5") {
                result.text += "\xA1\xAA";  // horizontal rules become the dash
            } else if (bytes.size() == 1 || !IsBoxChar(ByteAt(bytes, 0), ByteAt(bytes, 1))) {
                result.text += bytes;
            }
            continue;
        }
        if (code == kCodeKindBadCaret) {
            if (bytes == "^") {
                result.text += bytes;
            }
            continue;
        }
        if (code == kCodeKindNone) {
            continue;
        }
        const int kind = code % kCaretKindOffset;
        if (const auto flag = kFlagKinds.find(kind); flag != kFlagKinds.end()) {
            result.flags |= flag->second;
        } else if (const auto plain = kPlainLineKinds.find(kind); plain != kPlainLineKinds.end() && item == 1) {
            return {plain->second, ToPlainText(line.substr(start), HalfWidthPairs::ToAscii)};
        } else if (kind >= kFirstLineCommand && kind <= kLastLineCommand) {
            return item == 1 ? FilteredLine{kFilterSkipLine, ""} : result;
        } else if (code < kCaretKindOffset && kShownKinds.contains(kind)) {
            result.text += bytes;
        }
    }
    return result;
}

GridCells AlignToGridCellsUnitByUnit(std::string_view line, LeadingBlanks leading) {
    GridCells result;
    std::string& out = result.text;
    out.reserve(line.size() + line.size() / 2);
    int run = 0;
    int pending = 0;
    bool textSeen = false;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        if (unit.size() == 2 && IsCodeChar(ByteAt(unit, 0), ByteAt(unit, 1))) {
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

int ColumnsToBytesUnitByUnit(std::string_view line, int cells) {
    int used = 0;
    int singles = 0;
    const std::size_t bytes = ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        if (used >= cells) {
            return false;
        }
        if (unit.size() == 1 ? ++singles % 2 == 0 : !IsCodeChar(ByteAt(unit, 0), ByteAt(unit, 1))) {
            ++used;
        }
        return true;
    });
    return static_cast<int>(bytes);
}

// Lines of the units the filters tell apart: text, carets and caret commands, code characters of kept,
// dropped and line-level kinds, half-width pairs, box-drawing characters and rule lines, full-width spaces,
// control bytes and fillers, bytes 0x80 and 0xFF, and now and then a lone lead byte at the end.
std::string GeneratedFilterLine(std::mt19937& random) {
    static const std::string pieces[] = {
        Gbk("中"), Gbk("文"), "a", " ", "^", "^^", "^@%", "^@$", "^#FS(1,3)", "^$x$^", kCode, kCentre, kRight,
        kSizeCode, kHalfCaret, kHalfA, Gbk("─"), Gbk("━"), Gbk("│"), Gbk("├"), Gbk("┼"), Gbk("┤"), Gbk("　"),
        "\xA9\xA1"s, "\x05"s, "\x1E"s, "\x7F"s, "\x80\x41"s, "\xFF\xFE"s, "\xA1\xAA"s,
    };
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pieces)) - 1);
    std::string line;
    const int units = static_cast<int>(random() % 24);
    for (int n = 0; n < units; ++n) {
        line += pieces[pick(random)];
    }
    if (random() % 8 == 0) {
        line += "\xB0";
    }
    return line;
}

TEST(LineFilters, FastWalksGiveTheResultsOfTheUnitByUnitWalks) {
    std::mt19937 random(1217);
    for (int round = 0; round < 5000; ++round) {
        std::string line = GeneratedFilterLine(random);
        if (round % 16 == 0) {
            line += '\0' + GeneratedFilterLine(random);  // the walks end at a NUL
        }
        const FilteredLine filtered = FilterLineCodes(line);
        const FilteredLine expected = FilterLineCodesByTheRule(line);
        ASSERT_EQ(filtered.flags, expected.flags) << round;
        ASSERT_EQ(filtered.text, expected.text) << round;
        std::string blanked = line;
        std::string blankedExpected = line;
        BlankOutRules(blanked);
        BlankOutRulesUnitByUnit(blankedExpected);
        ASSERT_EQ(blanked, blankedExpected) << round;
        for (const std::string& aligned : {blanked, line}) {
            for (const LeadingBlanks leading : {LeadingBlanks::Keep, LeadingBlanks::Drop}) {
                const GridCells cells = AlignToGridCells(aligned, leading);
                const GridCells cellsExpected = AlignToGridCellsUnitByUnit(aligned, leading);
                ASSERT_EQ(cells.text, cellsExpected.text) << round;
                ASSERT_EQ(cells.cells, cellsExpected.cells) << round;
                for (int n = 0; n <= cells.cells; ++n) {
                    ASSERT_EQ(ColumnsToBytes(cells.text, n), ColumnsToBytesUnitByUnit(cells.text, n)) << round;
                }
            }
        }
    }
}

// Every kind of the code catalogue, as a code character (in text order: parameter byte, then lead byte - 0x60)
// and as a caret command, first in a line and after text, with text after it.
TEST(LineFilters, EveryKindOfCodeIsFilteredAsItsRuleSays) {
    for (int kind = 1; kind <= kCodeKindCount; ++kind) {
        const CodeKind& entry = theCodeCatalogue[static_cast<std::size_t>(kind)];
        std::vector<std::string> codes;
        for (const CodeRange& range : entry.ranges) {
            codes.push_back({static_cast<char>(range.lowest), static_cast<char>(range.lead - 0x60)});
        }
        for (const CodePrefix& prefix : entry.prefixes) {
            codes.emplace_back(prefix.text);
        }
        for (const std::string& code : codes) {
            for (const std::string& line : {code + "a" + kCode + "b", "a" + code + Gbk("中") + kCode}) {
                const FilteredLine filtered = FilterLineCodes(line);
                const FilteredLine expected = FilterLineCodesByTheRule(line);
                EXPECT_EQ(filtered.flags, expected.flags) << "kind " << kind;
                EXPECT_EQ(filtered.text, expected.text) << "kind " << kind;
            }
        }
    }
}

TEST(CopyVisibleText, SkipsCodesAndControlBytes) {
    struct Case {
        std::string line;
        std::string text;
        char last;
    } cases[] = {
        {"", "", ' '},
        {"ab" + kCode + "\x01\x7F" + "c", "abc", 'c'},
        {"a" + Gbk("中"), "a" + Gbk("中"), ' '},
        {Gbk("中") + "x \xB0"s, Gbk("中") + "x ", ' '},
        {Gbk("中") + "x" + kHalfA, Gbk("中") + "x", 'x'},
    };
    for (const Case& c : cases) {
        char last = '?';
        EXPECT_EQ(CopyVisibleText(c.line, last), c.text);
        EXPECT_EQ(last, c.last);
    }
}

TEST(TableRowToTabText, GivesTheFieldsOfATableAsAnotherProgramPastesThem) {
    // A small table: only its rows reach the clipboard text, one row a line, fields separated by TABs.
    const std::vector<std::string> table = {
        Gbk("┌────┬──┬───┐"),
        Gbk("│名称│数量│ 单价 │"),
        Gbk("├────┼──┼───┤"),
        Gbk("│") + kCode + Gbk("苹果│12│ 3.5  │"),
        Gbk("│香蕉│  │") + "\x05" + Gbk("4│"),
        Gbk("└────┴──┴───┘"),
    };
    std::string clipboard;
    for (const std::string& line : table) {
        if (const std::optional<std::string> row = TableRowToTabText(line)) {
            clipboard += *row + "\r\n";
        }
    }
    EXPECT_EQ(clipboard, Gbk("名称\t数量\t 单价 \r\n苹果\t12\t 3.5  \r\n香蕉\t  \t4\r\n"));
}

TEST(TableRowToTabText, RunsOfRulesAndRuleLines) {
    struct Case {
        std::string line;
        std::optional<std::string> expected;
    } cases[] = {
        {Gbk("  │ab│cd│  "), "  \tab\tcd\t  "},  // text in front of the first rule is kept
        {Gbk("│a┃│b"), "a\tb"},                  // a run of rules is one TAB
        {Gbk("├──┤"), std::nullopt},
        {Gbk("┌──┐"), std::nullopt},
        {Gbk("│ab┼cd"), "ab\tcd"},  // only the first rule decides
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableRowToTabText(c.line), c.expected);
    }
}

TEST(FirstVisibleChar, SkipsCodesControlBytesAndFillers) {
    EXPECT_EQ(FirstVisibleChar(kCode + "\x01\x7F" + "x"), 'x');
    EXPECT_EQ(FirstVisibleChar(" x"), ' ');
    EXPECT_EQ(FirstVisibleChar(Gbk("中") + "x"), ' ');
    EXPECT_EQ(FirstVisibleChar("\x01"), ' ');
}

TEST(BlankOutRules, BlanksSpacesAndDeletesControlBytes) {
    std::string line = Gbk("　") + "\x05" + "a\x1E\x7F" + "\xA9\xA0\xA9\xA3\xA9\xA4"s + Gbk("中") + "\xB0"s;
    BlankOutRules(line);
    EXPECT_EQ(line, "  a-    \xA9\xA4"s + Gbk("中"));
}

TEST(FilterLineCodes, KeepsCharacterCodesAndReportsLineCodes) {
    struct Case {
        const char* name;
        std::string line;
        int flags;
        std::string text;
    } cases[] = {
        {"header command", "^@%" + kCode + "Page" + kHalfA, kFilterHeader, "^@%PageA"},
        {"left header", "^@%<x", kFilterHeader, "^@%<x"},
        {"footer", "^@$-1-", kFilterFooter, "^@$-1-"},
        {"user-defined character", "^@Zzab", kFilterUserChar, "^@Zzab"},
        {"calculation block", "^@_BEGIN rest", kFilterSkipLine, ""},
        {"page number form", "^@<x", kFilterSkipLine, ""},
        {"header later in the line", "ab^@%x", 0, "ab"},
        {"centred", kCentre + Gbk("标题"), kFilterCentred, Gbk("标题")},
        {"right-aligned with a page break", "a^^" + kRight + "b", kFilterRightAligned | kFilterPageBreak,
         "ab"},
        {"codes kept and dropped", kCode + "a" + kSizeCode + "b", 0, kCode + "ab"},
        {"carets", "^ x" + kHalfCaret + " ^#FS(1,3)y", 0, "^ x y"},
        {"direct send", "a^$xyz$^b", 0, "ab"},
        {"rules inside text", Gbk("a─b━c│d"), 0, "a" + Gbk("—") + "b" + Gbk("—") + "cd"},
        {"table rule line", Gbk("├──┼──┤"), kFilterSkipLine, ""},
        {"lone lead byte", "ab\xB0"s, 0, "ab"},
    };
    for (const Case& c : cases) {
        const FilteredLine filtered = FilterLineCodes(c.line);
        EXPECT_EQ(filtered.flags, c.flags) << c.name;
        EXPECT_EQ(filtered.text, c.text) << c.name;
    }
}

TEST(AlignToGridCells, PadsOddRunsAndCountsCells) {
    struct Case {
        std::string line;
        LeadingBlanks leading;
        std::string text;
        int cells;
    } cases[] = {
        {"a" + Gbk("中"), LeadingBlanks::Keep, "a " + Gbk("中"), 2},
        {"   x", LeadingBlanks::Drop, "x", 1},
        {"   x", LeadingBlanks::Keep, "   x", 2},
        {"ab   ", LeadingBlanks::Keep, "ab", 1},  // trailing blanks never count
        {"abc" + kCode + Gbk("中") + "d", LeadingBlanks::Keep, "abc" + kCode + " " + Gbk("中") + "d", 4},
        {"a " + Gbk("中"), LeadingBlanks::Keep, "a " + Gbk("中"), 2},
        {Gbk("中文"), LeadingBlanks::Keep, Gbk("中文"), 2},
        {"\xB0"s, LeadingBlanks::Keep, "", 0},
    };
    for (const Case& c : cases) {
        const GridCells aligned = AlignToGridCells(c.line, c.leading);
        EXPECT_EQ(aligned.text, c.text);
        EXPECT_EQ(aligned.cells, c.cells);
    }
}

TEST(ColumnsToBytes, CountsBytesOfTheFirstCells) {
    const std::string aligned = "a " + Gbk("中") + kCode + "bcd";
    EXPECT_EQ(ColumnsToBytes(aligned, 0), 0);
    EXPECT_EQ(ColumnsToBytes(aligned, 1), 2);  // the letter and the blank
    EXPECT_EQ(ColumnsToBytes(aligned, 2), 4);
    EXPECT_EQ(ColumnsToBytes(aligned, 3), 8);  // the code travels with the cell after it
    EXPECT_EQ(ColumnsToBytes(aligned, 9), 9);  // stops at the end of the line
}

}  // namespace
