// Correct-BG on tables drawn in box-drawing text: wrapped tables come back as they were drawn, cells grown
// too wide are fitted, joins that would lose bytes are left undone, and the row-by-row search below a table
// gives what the plain search gives.

#include "tables/table_repair.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "document/status_message.h"
#include "tests/document/generated_document.h"
#include "tests/document/table_test_support.h"
#include "textlib/char_class.h"

using tabletest::Joined;
using tabletest::Lines;
using tabletest::SetTable;
using tabletest::Table;

namespace {

// Each line cut into pieces of at most width display columns, a double-byte character never split; every
// piece a hard line, as another editor wraps them.
std::vector<std::string> Wrapped(const std::vector<std::string>& utf8, int width) {
    std::vector<std::string> out;
    for (const std::string& line : utf8) {
        const std::string gbk = Utf8ToGbk(line);
        std::string piece;
        int used = 0;
        for (std::size_t pos = 0; pos < gbk.size();) {
            const std::size_t unit = static_cast<unsigned char>(gbk[pos]) >= 0x80 ? 2 : 1;
            if (used + static_cast<int>(unit) > width) {
                out.push_back(GbkToUtf8(piece));
                piece.clear();
                used = 0;
            }
            piece += gbk.substr(pos, unit);
            used += static_cast<int>(unit);
            pos += unit;
        }
        out.push_back(GbkToUtf8(piece));
    }
    return out;
}

void Correct(CZOLTDoc& doc, GapSearch search = GapSearch::Cached) {
    tabletest::RunCommand(doc, [&] { CorrectTable(doc, 0, 0, search); });
}

const std::vector<std::string> kHeaderTable = {
    "┌───┬──┬────┐",          "│name  │no  │amount  │", "├───┼──┼────┤", "│ab    │1   │12.50   │",
    "│中文  │22  │7       │", "│x     │333 │1000.25 │", "└───┴──┴────┘",
};

const std::vector<std::string> kEveryRowTable = {
    "┏━━┯━━━┓", "┃abcd│efghij┃", "┠──┼───┨", "┃a   │b     ┃", "┠──┼───┨", "┃表格│数据  ┃", "┗━━┷━━━┛",
};

const std::vector<std::string> kSideBySide = {
    "┌──┬──┐  ┌───┐",
    "│ab  │cd  │  │ef    │",
    "│1   │2   │  │345   │",
    "└──┴──┘  └───┘",
};

// A rule with a vertical behind it on its line, then a rule of the same width with two.
const std::vector<std::string> kRuleBehindRule = {"┌──┐│", "┌──┐││", "└──┘"};

const std::vector<std::string> kTextBeforeRule = {
    "表格：┌──┬───┐",
    "      │abc │de    │",
    "      │f   │ghijk │",
    "      └──┴───┘",
};

TEST(CorrectTable, WrappedTablesComeBackAsDrawn) {
    struct Case {
        const char* name;
        std::vector<std::string> table;
    };
    const std::vector<Case> cases = {
        {"header table", kHeaderTable},
        {"a rule between every row", kEveryRowTable},
        {"two tables side by side", kSideBySide},
        {"text before the rule", kTextBeforeRule},
    };
    for (const Case& c : cases) {
        for (const int width : {8, 10, 13, 16, 24, 40, 80}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            std::vector<std::string> lines = {"some text before", ""};
            for (const std::string& line : Wrapped(c.table, width)) {
                lines.push_back(line);
            }
            lines.push_back("and after");
            CZOLTDoc doc;
            SetTable(doc, lines);
            Correct(doc);
            std::vector<std::string> expected = {"some text before", ""};
            expected.insert(expected.end(), c.table.begin(), c.table.end());
            expected.push_back("and after");
            EXPECT_EQ(Table(doc), Joined(expected));
            EXPECT_EQ(doc.RuleProtect(), 1);
        }
    }
}

TEST(CorrectTable, ACellGrownTooWideLosesItsBlanksFirstThenMovesBehindTheRow) {
    CZOLTDoc doc;
    SetTable(doc, {
                      "┌────┬────┐",
                      "│ab cd efgh│x       │",
                      "│abcdefghij│xy      │",
                      "│ab cdefghijkl│中文字符串太长了│",
                      "└────┴────┘",
                  });
    Correct(doc);
    EXPECT_EQ(Table(doc), Joined({
                              "┌────┬────┐",
                              "│abcdefgh│x       │",
                              "│abcdefgh│xy      │ij",
                              "│abcdefgh│中文字符│ijkl串太长了",
                              "└────┴────┘",
                          }));
}

TEST(CorrectTable, WithoutARuleItSaysSoAndChangesNothing) {
    CZOLTDoc doc;
    SetTable(doc, {"plain text", "│ a vertical bar alone │", "more"});
    const std::vector<std::string> before = Lines(doc);
    theStatusMessage.clear();
    CorrectTable(doc, 0, 0);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "无须或无法纠正");
    EXPECT_EQ(Lines(doc), before);
}

TEST(CorrectTable, RuleProtectionComesBackAsItWas) {
    for (const int protect : {0, 1}) {
        CZOLTDoc doc;
        SetTable(doc, Wrapped(kHeaderTable, 12));
        doc.SetRuleProtect(protect);
        CorrectTable(doc, 0, 0);
        EXPECT_EQ(doc.RuleProtect(), protect);
        EXPECT_EQ(Table(doc), Joined(kHeaderTable));
    }
}

TEST(CorrectTable, ARuleAfterABoxCharacterOnItsLineIsSplitOffFirst) {
    CZOLTDoc doc;
    SetTable(doc, {"│x│┌──┬──┐", "  │ab  │cd  │", "  └──┴──┘"});
    Correct(doc);
    EXPECT_EQ(Table(doc), Joined({"│x│", "┌──┬──┐", "│ab  │cd  │", "└──┴──┘"}));
}

TEST(FindRuleRegion, RegionsAndTheirEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int result;
        RuleRegion region;  // start line, start column, end line, end column, segments, width
    };
    const std::vector<Case> cases = {
        {"one line", {"┌──┐", "│  │"}, kRuleRegionFound, {0, 0, 0, 8, 1, 8}},
        {"wrapped over three lines", {"┌─", "─┬", "─┐", "│ │ │"}, kRuleRegionFound, {0, 0, 2, 4, 1, 12}},
        {"two side by side", {"┌─┐ ┌─┐"}, kRuleRegionFound, {0, 0, 0, 13, 2, 12}},
        {"the one beside wrapped onto the next line",
         {"┌─┐", "  ┌─┐", "│ │"},
         kRuleRegionFound,
         {0, 0, 1, 8, 2, 12}},
        {"the one beside broken: the first stays",
         {"┌─┐", "┌─x", "│ │"},
         kRuleRegionFound,
         {0, 0, 0, 6, 1, 6}},
        {"text before", {"ab ┌─┐"}, kRuleRegionFound, {0, 3, 0, 9, 1, 6}},
        {"after a box character", {"│┌─┐"}, kRuleRegionAfterBox, {0, 2, 0, 8, 1, 6}},
        {"ended by a vertical on its line", {"┌─┐│"}, kRuleRegionFound, {0, 0, 0, 6, 1, 6}},
        {"text inside breaks it", {"┌─x─┐"}, kNoRuleRegion, {}},
        {"text behind it on its line breaks it", {"┌─┐ x", "└─┘"}, kRuleRegionFound, {1, 0, 1, 6, 1, 6}},
        {"never closed", {"┌──", "plain"}, kNoRuleRegion, {}},
        {"ends of another kind do not close", {"┌─┘", "text"}, kNoRuleRegion, {}},
        {"over 1,929 bytes open", {"┌" + std::string(1930, ' ') + "┐"}, kNoRuleRegion, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        RuleRegion region;
        ASSERT_EQ(FindRuleRegion(doc, region), c.result);
        if (c.result == kNoRuleRegion) {
            continue;
        }
        EXPECT_EQ(region.startLine, c.region.startLine);
        EXPECT_EQ(region.startColumn, c.region.startColumn);
        EXPECT_EQ(region.endLine, c.region.endLine);
        EXPECT_EQ(region.endColumn, c.region.endColumn);
        EXPECT_EQ(region.segments, c.region.segments);
        EXPECT_EQ(region.width, c.region.width);
    }
}

TEST(FindRuleRegion, AClosedRuleEndsAtItsLineEndWhateverFollows) {
    // Read without that end, the plain text below would be swept into the region until it passed 1,929
    // bytes, and the rule above would be lost.
    std::vector<std::string> lines = {"┌──┐"};
    for (int i = 0; i < 40; ++i) {
        lines.push_back(std::string(60, 'a' + i % 26));
    }
    CZOLTDoc doc;
    SetTable(doc, lines);
    RuleRegion region;
    ASSERT_EQ(FindRuleRegion(doc, region), kRuleRegionFound);
    EXPECT_EQ(region.endLine, 0);
    EXPECT_EQ(region.endColumn, 8);
}

TEST(JoinRuleLines, BlanksInsideARuleGoAndTextMovesBehindIt) {
    CZOLTDoc doc;
    SetTable(doc, {"ab┌─ ", " ─x┬", "y─┐ cd"});
    std::string buffer;
    const int length = JoinRuleLines(doc, buffer, 0, 2);
    EXPECT_EQ(GbkToUtf8(buffer), "ab┌──┬─┐ cdxy");
    EXPECT_EQ(length, static_cast<int>(buffer.size()));
}

TEST(JoinRuleLines, AJoinThatWouldCutBytesIsNotMade) {
    struct Case {
        const char* name;
        std::vector<std::string> gbk;
    };
    const std::string rule = Utf8ToGbk("┌─");
    const std::string close = Utf8ToGbk("─┐");
    const std::vector<Case> cases = {
        // 1,970 bytes of text inside the rule: more than its overflow holds.
        {"overflow", {rule + std::string(1000, 'x'), std::string(970, 'y') + close}},
        // Code characters are copied into the line: the copy passes 1,961 bytes.
        {"copy limit",
         {rule,
          [] {
              std::string codes;
              for (int i = 0; i < 990; ++i) {
                  codes += "\x81\x30";
              }
              return codes;
          }() +
              close}},
        // 1,500 bytes of rule and text outside it, 600 moved out of the rule: past 2,010 bytes.
        {"line limit", {std::string(1500, 'a') + rule + std::string(600, 'x') + close}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        doctest::SetLines(doc, c.gbk);
        std::string buffer = "old";
        EXPECT_EQ(JoinRuleLines(doc, buffer, 0, static_cast<int>(c.gbk.size()) - 1), kJoinWouldCut);
        EXPECT_TRUE(buffer.empty());
    }
}

TEST(CorrectTable, RulesAndRowsThatWouldLoseBytesStayAsTheyStood) {
    // A rule line of 2,008 bytes whose code characters the join would cut at 1,961 bytes.
    std::string codes;
    for (int i = 0; i < 1000; ++i) {
        codes += "\x81\x30";
    }
    {
        CZOLTDoc doc;
        doctest::SetLines(doc, {Utf8ToGbk("┌") + codes + Utf8ToGbk("──┐"), Utf8ToGbk("│      │")});
        const std::vector<std::string> before = Lines(doc);
        Correct(doc);
        EXPECT_EQ(Lines(doc), before);
    }
    // A row whose first cell overflows by 940 bytes behind a second cell of 960 columns: 2,866 bytes.
    {
        std::string top = Utf8ToGbk("┌");
        for (int i = 0; i < 480; ++i) {
            top += Utf8ToGbk("─");
        }
        top += Utf8ToGbk("┬");
        for (int i = 0; i < 480; ++i) {
            top += Utf8ToGbk("─");
        }
        top += Utf8ToGbk("┐");
        ASSERT_LT(top.size(), 1929u);
        const std::string row = Utf8ToGbk("│") + std::string(1900, 'x') + Utf8ToGbk("││");
        CZOLTDoc doc;
        doctest::SetLines(doc, {top, row});
        std::string buffer;
        int line = 0;
        int column = 0;
        EXPECT_EQ(JoinNextTableLine(doc, buffer, line, column, 1, static_cast<int>(top.size())),
                  kJoinWouldCut);
        const std::vector<std::string> before = Lines(doc);
        Correct(doc);
        EXPECT_EQ(Lines(doc), before);
    }
}

TEST(JoinNextTableLine, StrayTextIsFittedInFrontOfTheNextRule) {
    CZOLTDoc doc;
    SetTable(doc, {"    ┌──┐", "│  │", "  ab   cdef", "    └──┘"});
    // The row re-laid under the columns of the rule.
    std::string buffer;
    int line = 0;
    int column = 0;
    // A line with a vertical rule below: a row.
    ASSERT_GT(JoinNextTableLine(doc, buffer, line, column, 1, 8), 0);
    EXPECT_EQ(GbkToUtf8(buffer), "    │    │");
    EXPECT_EQ(line, 1);
    // Below the row only stray text before the next rule: its blanks go, then what is too wide.
    doctest::SetLines(doc, {Utf8ToGbk("    │  │"), "  ab   cdef", Utf8ToGbk("    └──┘")});
    line = 0;
    ASSERT_GT(JoinNextTableLine(doc, buffer, line, column, 1, 8), 0);
    EXPECT_EQ(GbkToUtf8(buffer), "abcd└──┘ef");
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 12);
    // Nothing below a bottom rule belongs to the table.
    line = 2;
    EXPECT_EQ(JoinNextTableLine(doc, buffer, line, column, 1, 8), kNoTableLine);
}

// Generated documents of wrapped tables, stray lines and text, rules with a vertical behind them followed by
// further rules, and lines ending in broken units: the cached search gives what the plain search gives.
TEST(CorrectTable, TheRowByRowSearchGivesWhatThePlainSearchGives) {
    for (const std::uint32_t seed : {3u, 17u, 101u, 4242u}) {
        SCOPED_TRACE(seed);
        generated::Random random(seed);
        const auto below = [&random](int n) {
            return static_cast<int>(random.Next(static_cast<std::uint32_t>(n)));
        };
        std::vector<std::string> lines;
        for (int t = 0; t < 6; ++t) {
            const std::vector<std::string>* tables[] = {&kHeaderTable, &kEveryRowTable, &kSideBySide,
                                                        &kTextBeforeRule, &kRuleBehindRule};
            std::vector<std::string> table = *tables[below(5)];
            if (below(3) == 0) {
                // A tall one: many rows under one rule.
                table = {kHeaderTable.begin(), kHeaderTable.begin() + 3};
                for (int row = 0, rows = 20 + below(40); row < rows; ++row) {
                    table.push_back(kHeaderTable[static_cast<std::size_t>(3 + below(3))]);
                }
                table.push_back(kHeaderTable.back());
            }
            if (below(3) == 0) {
                table.insert(table.begin() + 1 + below(static_cast<int>(table.size()) - 1), "stray words");
            }
            if (below(4) == 0) {
                table[static_cast<std::size_t>(1 + below(static_cast<int>(table.size()) - 2))] += "tail";
            }
            if (table.size() > 8 && below(2) == 0) {
                // Two rows run together on one line: the row ends at the next row's first vertical.
                const auto at = static_cast<std::size_t>(3 + below(static_cast<int>(table.size()) - 6));
                table[at] += table[at + 1];
                table.erase(table.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            }
            for (const std::string& line : Wrapped(table, 6 + below(30))) {
                lines.push_back(line);
            }
            if (below(2) == 0) {
                lines.push_back("text between the tables");
            }
        }
        // Some lines end in a broken unit, as lines of another program's file can.
        std::vector<std::string> gbk = tabletest::GbkLines(lines);
        for (std::string& line : gbk) {
            if (below(8) == 0) {
                line += generated::kBrokenEnds[below(static_cast<int>(std::size(generated::kBrokenEnds)))];
            }
        }
        CZOLTDoc cached;
        doctest::SetLines(cached, gbk);
        Correct(cached, GapSearch::Cached);
        CZOLTDoc fresh;
        doctest::SetLines(fresh, gbk);
        Correct(fresh, GapSearch::Fresh);
        EXPECT_EQ(Lines(cached), Lines(fresh));
    }
}

// A rule with a vertical behind it on its line, and below it another rule with two verticals behind it: the
// cached search below the rule gives what the plain search gives.
TEST(CorrectTable, ARuleFollowedByAnotherOfTheSameWidthGivesOneResultEitherWay) {
    const std::vector<std::string> lines = {"┌──┐│", "┌──┐││"};
    CZOLTDoc cached;
    SetTable(cached, lines);
    Correct(cached, GapSearch::Cached);
    CZOLTDoc fresh;
    SetTable(fresh, lines);
    Correct(fresh, GapSearch::Fresh);
    EXPECT_EQ(Table(cached), Table(fresh));
}

// Every character other than blanks and box-drawing characters, with how often it stands in the document.
std::map<std::string, int> TextUnits(const CZOLTDoc& doc) {
    std::map<std::string, int> units;
    for (const std::string& stored : Lines(doc)) {
        const std::string text = stored.substr(1);
        for (std::size_t pos = 0; pos < text.size();) {
            const auto first = static_cast<unsigned char>(text[pos]);
            const std::size_t size = first >= 0x80 && pos + 1 < text.size() ? 2 : 1;
            const bool box = size == 2 && IsBoxChar(first, static_cast<unsigned char>(text[pos + 1]));
            if (!box && !(size == 1 && IsBlank(first))) {
                ++units[text.substr(pos, size)];
            }
            pos += size;
        }
    }
    return units;
}

// Tables with cells grown too wide, code characters, stray words and broken rules, wrapped at random widths:
// whatever the repair joins, no character but blanks and rules is lost or made.
TEST(CorrectTable, NoTextIsLostWhateverTheTablesHold) {
    const char* const pieces[] = {"ab", "中文", "1234567890123",   " ", "  ", "x y z", "code", "─", "│",
                                  "┼",  "┌─┐",  "长长长长长长长长"};
    for (const std::uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
        SCOPED_TRACE(seed);
        generated::Random random(seed);
        const auto below = [&random](int n) {
            return static_cast<int>(random.Next(static_cast<std::uint32_t>(n)));
        };
        std::vector<std::string> gbk;
        for (int t = 0; t < 4; ++t) {
            const std::vector<std::string>* tables[] = {&kHeaderTable, &kEveryRowTable, &kSideBySide,
                                                        &kTextBeforeRule};
            std::vector<std::string> table = tabletest::GbkLines(*tables[below(4)]);
            for (std::string& line : table) {
                for (int k = below(3); k > 0; --k) {
                    const std::string name = pieces[below(12)];
                    const std::string piece = name == "code" ? std::string("\x81\x30") : Utf8ToGbk(name);
                    std::size_t at = static_cast<std::size_t>(below(static_cast<int>(line.size()) + 1));
                    at -=
                        at > 0 && at < line.size() && IsCharStart(line, static_cast<std::ptrdiff_t>(at)) == 0;
                    line.insert(at, piece);
                }
            }
            const int width = 6 + below(40);
            for (const std::string& line : table) {
                for (std::size_t pos = 0; pos < line.size();) {
                    std::size_t end = pos;
                    while (end < line.size() && end - pos < static_cast<std::size_t>(width)) {
                        end += static_cast<unsigned char>(line[end]) >= 0x80 && end + 1 < line.size() ? 2 : 1;
                    }
                    gbk.push_back(line.substr(pos, end - pos));
                    pos = end;
                }
            }
            if (below(2) == 0) {
                gbk.push_back("words between");
            }
        }
        CZOLTDoc doc;
        doctest::SetLines(doc, gbk);
        const std::map<std::string, int> before = TextUnits(doc);
        Correct(doc);
        EXPECT_EQ(TextUnits(doc), before);
    }
}

}  // namespace
