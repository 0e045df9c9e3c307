// The find matchers on small GBK fixtures, and the string matcher against the literal prepared search on
// generated awkward lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doc_test_support.h"
#include "document/find_matchers.h"
#include "generated_document.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

// A match as "line,column-endLine,endColumn", or "none".
std::string Found(int result, int line, int column, int endLine, int endColumn) {
    // On a failed search the positions are left out of the string, so whatever the search left in
    // them cannot make two failures compare as different.
    if (result == 0) {
        return "none";
    }
    return std::to_string(line) + "," + std::to_string(column) + "-" + std::to_string(endLine) + "," +
           std::to_string(endColumn);
}

// The line and column are this function's own copies. The search moves them to the start of the
// match, so the string shows where the match begins and not where the search began. The ends start
// at -1, so an end the search failed to set shows up in the comparison.
std::string RunFindString(const CZOLTDoc& doc, int line, int column, std::string_view pattern,
                          CaseSensitivity sensitivity, MatchAtStart at) {
    int endLine = -1;
    int endColumn = -1;
    const int result = doc.FindString(line, column, endLine, endColumn, pattern, sensitivity, at);
    return Found(result, line, column, endLine, endColumn);
}

// The string search exactly as its steps are written: each line's search text prepared with the codes
// removed, carried tails joined at soft line ends, and the positions found by walking visible bytes.
namespace reference {

// Works on a copy, because the codes are removed in place. The cases below also rely on this step
// reading a filler as a blank and dropping blanks at the end: "ab" with a blank and a filler
// behind it must not match "b ".
std::string Prepared(std::string_view text) {
    std::string s(text);
    RemoveCodesN(s, static_cast<int>(s.size()));
    return s;
}

// The low four bits of a stored line's first byte tell how the line ends; the upper bits are
// masked off before comparing.
bool IsSoft(const CZOLTDoc& doc, int line) {
    return (static_cast<unsigned char>(doc.Lines().GetAt(line)[0]) & 0x0F) == LINE_SOFT;
}

// The first stored byte belongs to the line and not to its text, so it is cut off here and column
// 0 is the first byte of the text.
std::string_view Text(const CZOLTDoc& doc, int line) {
    return TerminatedText(doc.Lines().GetAt(line).substr(1));
}

// Walks n visible bytes from `from`: double-byte characters count 2, code characters nothing.
std::size_t Walk(std::string_view text, std::size_t from, std::size_t n, bool passCodesAfter) {
    std::size_t i = from;
    std::size_t count = 0;
    // A code takes two bytes, so a lead byte with 0 behind it is not tested as one. This relies on
    // ByteAt giving 0 past the end of the text.
    const auto isCode = [&](std::size_t k) {
        return ByteAt(text, k) >= 0x80 && ByteAt(text, k + 1) != 0 && IsCodeChar(ByteAt(text, k), ByteAt(text, k + 1));
    };
    // Codes advance the position but not the count. In "xa", a code, "by", three visible bytes
    // from 0 are x, a and b: the code is passed on the way and the walk ends at column 5.
    while (count < n && i < text.size()) {
        if (ByteAt(text, i) >= 0x80) {
            // A lone lead byte at the end stops the walk; taking it as a pair would put the
            // position one past the text.
            if (ByteAt(text, i + 1) == 0) {
                break;
            }
            count += isCode(i) ? 0 : 2;
            i += 2;
        } else {
            ++count;
            ++i;
        }
    }
    // A match's start passes the codes standing there, its end does not. With a code in front of
    // "ab", zero visible bytes give column 2 for a start, while for an end the codes behind the
    // last character stay outside the match.
    while (passCodesAfter && i + 1 < text.size() && isCode(i)) {
        i += 2;
    }
    return i;
}

// Searches line by line from the given position and returns the first match in the form Found
// gives. Offsets in the prepared text are turned back into columns by counting visible bytes,
// forwards with Walk in the line where the match ends and backwards over the joined lines when it
// began further up.
std::string FindString(const CZOLTDoc& doc, int line, int column, const std::string& pattern,
                       CaseSensitivity sensitivity, MatchAtStart at) {
    const std::size_t length = pattern.size();
    const int last = doc.Lines().GetUpperBound();
    int l = line;
    std::size_t pos = static_cast<std::size_t>(column);
    // A position at or behind the end of its text moves to column 0 of the next line that has
    // text. In "abab", "", "ab" a start at 0,4 becomes 2,0.
    while (l <= last && pos >= Text(doc, l).size()) {
        ++l;
        pos = 0;
    }
    if (l > last) {
        return "none";
    }
    // The step over the first character comes after the move to a line with text. From 0,4 in
    // "abab", "", "ab" the start therefore becomes 2,1, and the last "ab" is not found.
    if (at == MatchAtStart::Excluded) {
        const std::string_view t = Text(doc, l);
        pos += ByteAt(t, pos) >= 0x80 ? (ByteAt(t, pos + 1) == 0 ? 1 : 2) : 1;
    }
    std::string previous;
    bool joined = false;
    std::set<int> blankBefore;
    for (; l <= last; ++l) {
        const std::string_view text = Text(doc, l);
        std::size_t place = pos;
        std::string search;
        std::size_t carried = 0;
        if (joined) {
            std::string tail = previous;
            // At most length - 1 bytes are carried over, so a match lying wholly in the text
            // before, which was already searched, cannot turn up again. For "ab" behind "xab" the
            // cut is 3 - 1 = 2 and only "b" is carried.
            if (previous.size() >= length) {
                std::size_t cut = previous.size() - (length - 1);
                // The cut can fall on the second byte of a character. The half character is
                // dropped, since its byte would otherwise read as a character of its own.
                if (!IsCharStart(previous, static_cast<std::ptrdiff_t>(cut))) {
                    ++cut;
                }
                tail = previous.substr(cut);
            }
            // Leading blanks and codes of a continuation line take no part in the join. Their
            // width stays in place, from which the columns of this line are counted.
            place = SkipBlanksAndCodes(text);
            const std::string part = Prepared(text.substr(place));
            // The last byte of the tail must itself start a character: the second byte of a
            // double-byte character can have the value of a letter, as in 0x81 0x41, and must not
            // bring in a blank.
            if (!tail.empty() && IsCharStart(tail, static_cast<std::ptrdiff_t>(tail.size() - 1)) &&
                IsAsciiAlnum(ByteAt(tail, tail.size() - 1)) && !part.empty() && IsAsciiAlnum(ByteAt(part, 0))) {
                tail += ' ';
                // The added blank stands in no line, so the line it was put in front of is noted;
                // the walk back to the start has to count it without looking for a column.
                blankBefore.insert(l);
            }
            carried = tail.size();
            search = tail + part;
        } else {
            search = Prepared(text.substr(place));
            blankBefore.clear();
        }
        // Only the first line searched begins at the caller's column; the lines after it are
        // searched from their beginning.
        pos = 0;
        const auto m = FindText(search, pattern, sensitivity);
        if (m) {
            // The carried bytes belong to earlier lines and are taken off the end offset. The tail
            // is at most length - 1 bytes and one blank, so carried is never more than length and
            // the unsigned difference cannot wrap. For "hello world" over "say hello" and "world"
            // it is 4 + 11 - 10 = 5.
            const std::size_t endColumn = Walk(text, place, *m + length - carried, false);
            int startLine = l;
            std::size_t startColumn = 0;
            if (*m >= carried) {
                startColumn = Walk(text, place, *m - carried, true);
            } else {
                // The match began in an earlier line, and r is how many of its bytes lie before
                // this line's part. The loop below uses them up going upwards, first the added
                // blank, then the visible text of the line above.
                std::size_t r = carried - *m;
                int cur = l;
                for (;;) {
                    // The decrement is needed even when the loop goes on, because the blank is one
                    // of the r bytes. If it is the last of them, the match begins with the added
                    // blank, which has no column, and the first visible character of this line
                    // stands in for it.
                    if (blankBefore.count(cur) != 0 && --r == 0) {
                        startLine = cur;
                        startColumn = SkipBlanksAndCodes(Text(doc, cur));
                        break;
                    }
                    const int up = cur - 1;
                    const std::string_view upText = Text(doc, up);
                    const std::size_t from = up > 0 && IsSoft(doc, up - 1) ? SkipBlanksAndCodes(upText) : 0;
                    const std::string visible = Prepared(upText.substr(from));
                    // The bytes are counted from the end of the line. For "ab cd" over "xab", an
                    // empty soft line and "cd", r is 3: the added blank leaves 2, the empty line
                    // takes none, and "xab" gives 3 - 2 = 1, so the match starts at 0,1.
                    if (visible.size() >= r) {
                        startLine = up;
                        startColumn = Walk(upText, from, visible.size() - r, true);
                        break;
                    }
                    r -= visible.size();
                    cur = up;
                }
            }
            // The reported start is never before the position the search was asked to begin at.
            if (startLine < line || (startLine == line && static_cast<int>(startColumn) < column)) {
                startLine = line;
                startColumn = static_cast<std::size_t>(column);
            }
            return Found(1, startLine, static_cast<int>(startColumn), l, static_cast<int>(endColumn));
        }
        // A one-byte pattern cannot run over a line end, so its lines are searched singly. This
        // also keeps length - 1 above zero wherever a tail is cut.
        joined = IsSoft(doc, l) && length > 1;
        // The whole joined text is kept, not this line's part alone, so a pattern can run over
        // three lines or more and an empty soft line hands on what came before it.
        previous = search;
    }
    return "none";
}

}  // namespace reference

}  // namespace

TEST(FindString, OverSoftLineEndsAndCodes) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string pattern;
        std::string found;
    };
    // "S:" in front of a line marks a soft end and is not counted in the columns. Some literals
    // are split because a hex escape takes in every hex digit behind it: "\x21cd" written in one
    // piece would be a single escape.
    const std::vector<Case> cases = {
        {"two characters over a soft end", {"S:x\xD6\xD0", "\xCE\xC4y"}, "\xD6\xD0\xCE\xC4", "0,1-1,2"},
        {"not over a hard end", {"x\xD6\xD0", "\xCE\xC4y"}, "\xD6\xD0\xCE\xC4", "none"},
        {"two ASCII letters get a blank between them", {"S:xa", "by"}, "ab", "none"},
        {"words over a soft end match with the blank", {"S:say hello", "world"}, "hello world", "0,4-1,5"},
        {"written together they do not", {"S:say hello", "world"}, "helloworld", "none"},
        {"leading blanks and codes of the next line are skipped", {"S:ab", "  \x81\x21" "cd"}, "ab cd", "0,0-1,6"},
        {"trailing blanks are cut before the join", {"S:\xD6\xD0  ", "\xCE\xC4"}, "\xD6\xD0\xCE\xC4", "0,0-1,2"},
        {"a code between two letters: the end lies behind the second", {"xa\x81\x21" "by"}, "ab", "0,1-0,5"},
        {"a code in front of the first letter is not part of the match", {"\x81\x21" "ab"}, "ab", "0,2-0,4"},
        {"a filler reads as a blank", {"a\x7F" "b"}, "a b", "0,0-0,3"},
        {"trailing blanks never match", {"ab  "}, "b ", "none"},
        {"trailing blanks behind a filler never match", {"ab \x7F"}, "b ", "none"},
        {"a match on a second byte is no match", {"\xB0\xA1\xA1\xB0"}, "\xA1\xA1", "none"},
        {"a one-byte pattern does not join", {"S:a", "b"}, "a", "0,0-0,1"},
        {"the start in a line two up", {"S:\xD6\xD0", "S:\xCE\xC4", "\xD7\xD6"}, "\xD6\xD0\xCE\xC4\xD7\xD6", "0,0-2,2"},
        {"an empty soft line carries the tail on", {"S:xab", "S:", "cd"}, "ab cd", "0,1-2,2"},
        {"ignoring case", {"xAB"}, "ab", "0,1-0,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        doctest::SetLines(doc, c.lines);
        EXPECT_EQ(RunFindString(doc, 0, 0, c.pattern, CaseSensitivity::IgnoreAsciiCase, MatchAtStart::Included),
                  c.found);
        // The reference has to meet the same table, because the generated tests below take its
        // answers as the expected ones.
        EXPECT_EQ(reference::FindString(doc, 0, 0, c.pattern, CaseSensitivity::IgnoreAsciiCase,
                                        MatchAtStart::Included),
                  c.found);
    }
}

TEST(FindString, StartConventions) {
    CZOLTDoc doc;
    doctest::SetLines(doc, {"abab", "", "ab"});
    struct Case {
        int line;
        int column;
        MatchAtStart at;
        std::string found;
    };
    // Included can give a match at the start itself; Excluded steps one character on, so from 0,0
    // only "bab" is left and the match is the one at 0,2. A line behind the last one finds
    // nothing.
    const std::vector<Case> cases = {
        {0, 0, MatchAtStart::Included, "0,0-0,2"},
        {0, 0, MatchAtStart::Excluded, "0,2-0,4"},
        {0, 4, MatchAtStart::Included, "2,0-2,2"},
        {0, 4, MatchAtStart::Excluded, "none"},  // the step happens on the next line with text
        {1, 0, MatchAtStart::Included, "2,0-2,2"},
        {5, 0, MatchAtStart::Included, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + "," + std::to_string(c.column));
        EXPECT_EQ(RunFindString(doc, c.line, c.column, "ab", CaseSensitivity::Exact, c.at), c.found);
    }
}

// The units of generated awkward lines: letters, digits, blanks, a filler, codes, characters, a rule, a
// character whose second byte is a letter, a letter with a lead byte behind it.
const std::vector<std::string> kGeneratedUnits = {"a", "b", "A", "1", " ", "\x7F", "\x81\x21", "\xC1\x29",
                                                  "\xD6\xD0", "\xCE\xC4", "\xA9\xA7", "\x81\x40", "b\xA1"};
// Some patterns can begin on a byte that is also the second half of a character: 0x40 ends the
// unit 0x81 0x40. Behind the unit "b\xA1" the pairs shift, so that 0xA1 0x81 is one character and
// 0x40 stands alone, and then "\x40" "b" does match.
const std::vector<std::string> kGeneratedPatterns = {"ab", "a b", "b1", "\xD6\xD0\xCE\xC4", "a\xD6\xD0", "ba",
                                                     "1 a", "b ", "\xCE\xC4" "a", "aa", "\x40" "b", "abab"};

// The units without the filler and the codes.
const std::vector<std::string> kCleanUnits = {"a", "b", "A", "1", " ", "\xD6\xD0", "\xCE\xC4", "\xA9\xA7", "\x81\x40", "b\xA1"};

// A line of at most maxUnits of the units, now and then with a lone lead byte at its end.
std::string GeneratedLine(generated::Random& random, std::uint32_t maxUnits,
                          const std::vector<std::string>& units = kGeneratedUnits) {
    std::string line;
    const int n = static_cast<int>(random.Next(maxUnits));
    for (int u = 0; u < n; ++u) {
        line += units[random.Next(static_cast<std::uint32_t>(units.size()))];
    }
    if (random.Next(8) == 0) {
        line += "\xB0";  // a lone lead byte at the end
    }
    return line;
}

// Random lines of the units, each of at most maxUnits, searched for every pattern from random starts; both
// searches must give the same answer.
void CompareWithThePreparedSearch(std::uint32_t seed, int rounds, std::uint32_t maxUnits,
                                  const std::vector<std::string>& morePatterns) {
    // The fixed seed gives the same lines and starts on each run, so the round named in a failure
    // can be reached again.
    generated::Random random(seed);
    std::vector<std::string> patterns = kGeneratedPatterns;
    patterns.insert(patterns.end(), morePatterns.begin(), morePatterns.end());
    for (int round = 0; round < rounds; ++round) {
        CZOLTDoc doc;
        std::vector<std::string> lines;
        const int count = 1 + static_cast<int>(random.Next(6));
        for (int k = 0; k < count; ++k) {
            const std::string soft = random.Next(2) == 0 ? "S:" : "";
            lines.push_back(soft + GeneratedLine(random, maxUnits));
        }
        doctest::SetLines(doc, lines);
        for (const std::string& pattern : patterns) {
            for (int start = 0; start < 3; ++start) {
                const int line = static_cast<int>(random.Next(static_cast<std::uint32_t>(count)));
                int column = static_cast<int>(random.Next(maxUnits < 8 ? 4 : maxUnits));
                // One step back is enough, since a character has at most two bytes. The column may
                // also lie behind the end of the line, which tests the move to the next line.
                if (!IsCharStart(reference::Text(doc, line), column)) {
                    --column;  // positions stand on character starts
                }
                const MatchAtStart at = random.Next(2) == 0 ? MatchAtStart::Included : MatchAtStart::Excluded;
                const CaseSensitivity sensitivity =
                    random.Next(2) == 0 ? CaseSensitivity::Exact : CaseSensitivity::IgnoreAsciiCase;
                ASSERT_EQ(RunFindString(doc, line, column, pattern, sensitivity, at),
                          reference::FindString(doc, line, column, pattern, sensitivity, at))
                    << "round " << round << " lines " << ::testing::PrintToString(lines) << " pattern " << pattern << " from " << line << "," << column;
            }
        }
    }
}

TEST(FindString, AgreesWithThePreparedSearchOnGeneratedLines) {
    CompareWithThePreparedSearch(2718, 300, 7, {});
}

// Lines long enough for the eight-byte scans, with codes and fillers among many characters.
TEST(FindString, AgreesWithThePreparedSearchOnLongGeneratedLines) {
    // A pattern ending in a lone lead byte matches nothing.
    CompareWithThePreparedSearch(31415, 300, 40, {"\xCE", "a\xD6", "\x81\x21"});
}

// The matches of one line one behind the other, against the prepared search run again from each match's
// end, on generated lines long enough for several 64-byte blocks, half of them without codes and fillers.
TEST(FindMatchesInLineText, AgreeWithThePreparedSearchRunFromEachMatchEnd) {
    generated::Random random(1618);
    std::vector<std::string> patterns = kGeneratedPatterns;
    // Among them pairs that stand only across two characters.
    patterns.insert(patterns.end(),
                    {"a", " ", "\xCE\xC4", "\x81\x21", "\x7F", "b\xA1", "\xCE", "\xD0\xCE", "\xC4\xD6", "\xC4\xCE"});
    for (int round = 0; round < 300; ++round) {
        std::string line;
        const bool clean = random.Next(2) == 0;
        // Pieces are added until the line has text and a draw ends it. A lone lead byte at the end
        // of one piece pairs with the first byte of the next, which shifts the characters behind
        // it.
        while (line.empty() || random.Next(3) != 0) {
            line += GeneratedLine(random, 60, clean ? kCleanUnits : kGeneratedUnits);
            if (random.Next(2) == 0) {
                line += "\xCE\xC4 ab";  // more matches than the units give
            }
        }
        CZOLTDoc doc;
        doctest::SetLines(doc, {line});
        const std::string_view text = reference::Text(doc, 0);
        std::vector<LineMatch> matches;
        for (const std::string& pattern : patterns) {
            // The start lies in the first half of the line, so that there is usually room for
            // several matches behind it.
            int column = static_cast<int>(random.Next(static_cast<std::uint32_t>(text.size() / 2 + 1)));
            if (!IsCharStart(text, column)) {
                --column;
            }
            const CaseSensitivity sensitivity =
                random.Next(2) == 0 ? CaseSensitivity::Exact : CaseSensitivity::IgnoreAsciiCase;
            // Half of the runs use a small limit, to check that the matcher stops after that many
            // matches; the others use one far above what the loop below collects.
            const std::size_t limit = random.Next(2) == 0 ? 1 + random.Next(4) : 1000;
            std::string expected;
            for (int from = column; expected.size() < 1000;) {
                const std::string found = reference::FindString(doc, 0, from, pattern, sensitivity, MatchAtStart::Included);
                // Each match adds one semicolon, so counting them gives the number of matches
                // taken so far.
                if (found == "none" || std::count(expected.begin(), expected.end(), ';') == static_cast<long>(limit)) {
                    break;
                }
                expected += found + ";";
                // The number behind the last comma is the end column: "0,3-0,5" goes on at 5. With
                // the start included, a match directly behind the last one is kept, and
                // overlapping ones are not.
                from = std::stoi(found.substr(found.rfind(',') + 1));
            }
            // The same vector serves all the patterns, so the call has to replace what the last
            // one left in it; results added behind the old ones would fail the comparison.
            FindMatchesInLineText(text, static_cast<std::size_t>(column), pattern, sensitivity, limit, matches);
            std::string got;
            for (const LineMatch& m : matches) {
                got += Found(1, 0, static_cast<int>(m.start), 0, static_cast<int>(m.end)) + ";";
            }
            ASSERT_EQ(got, expected) << "round " << round << " line " << ::testing::PrintToString(line)
                                     << " pattern " << ::testing::PrintToString(pattern) << " from " << column;
        }
    }
}

TEST(FindStringComplement, IgnoresBlanksCodesAndFullWidth) {
    struct Case {
        const char* name;
        std::string line;
        std::string pattern;
        CaseSensitivity sensitivity;
        std::string found;
    };
    const std::string fullAB = "\xA3\xC1 \xA3\xC2";  // Ａ Ｂ
    // Width is ignored even when case is compared: the full-width letters match "AB" exactly but
    // not "ab". Columns count stored bytes, so behind "x" the two letters of two bytes and the
    // blank between them end at 1 + 2 + 1 + 2 = 6.
    const std::vector<Case> cases = {
        {"full-width letters with a blank, case ignored", "x" + fullAB, "ab", CaseSensitivity::IgnoreAsciiCase,
         "0,1-0,6"},
        {"the same letters exactly", "x" + fullAB, "AB", CaseSensitivity::Exact, "0,1-0,6"},
        {"case compared", "x" + fullAB, "ab", CaseSensitivity::Exact, "none"},
        {"a half-width pair reads as its letter, codes are dropped", "\xE1\x29\x81\x21" "b", "ab",
         CaseSensitivity::Exact, "0,0-0,5"},
        // The match starts at its first character: blanks and codes in front of it are not part of it, so
        // that a replacement lands where the text was and the next search does not find it a second time.
        {"leading blanks before the match stay out of it", "  ab", "ab", CaseSensitivity::Exact, "0,2-0,4"},
        {"a blank before a match in mid-line stays out of it", "xy ab", "ab", CaseSensitivity::Exact, "0,3-0,5"},
        {"a code before the match stays out of it", "x\x81\x21" "ab", "ab", CaseSensitivity::Exact, "0,3-0,5"},
        {"a rest shorter than the pattern", "a", "ab", CaseSensitivity::Exact, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        doctest::SetLines(doc, {c.line});
        int line = 0;
        int column = 0;
        int endColumn = -1;
        // There is an end column but no end line: a match of this search stays within one line, so
        // the start line is used for both ends.
        const int result = doc.FindStringComplement(line, column, endColumn, c.pattern, c.sensitivity,
                                                    MatchAtStart::Included);
        EXPECT_EQ(Found(result, line, column, line, endColumn), c.found);
    }
}

TEST(FindCodeMatchers, CodeCharactersAndKinds) {
    CZOLTDoc doc;
    // Kind 1 holds catalogue lead 0x91 with parameters 0x80-0xB3: in text order [0x80][0x31].
    doctest::SetLines(doc, {"", "ab\x80\x31" "c", "x^#fts(12)y", "\xDE\x29\xA3\x29\xC6\x29\xD4\x29\xD3\x29\xA8\x29" "3)"});
    int line = 0;
    int column = 0;
    // The value holds the first text byte in its low half: 0x80 0x31 is asked for as 0x3180. The
    // second call goes on from the position this one leaves, and with that place excluded nothing
    // more is found.
    EXPECT_EQ(doc.FindCodeChar(line, column, 0x3180, MatchAtStart::Included), 1);
    EXPECT_EQ(std::to_string(line) + "," + std::to_string(column), "1,2");
    EXPECT_EQ(doc.FindCodeChar(line, column, 0x3180, MatchAtStart::Excluded), 0);

    struct Case {
        int kind;
        int line;
        std::string found;
    };
    // The end takes in the whole command: "^#fts(12)" is nine bytes from column 1 and ends at 10.
    // In the last line six pairs and "3)" make 12 + 2 = 14.
    const std::vector<Case> cases = {
        {1, 0, "1,2-1,4"},   // the code character in the kind's range
        {4, 0, "2,1-2,10"},  // "^#FTS(" in lower case, the whole caret command
        {4, 3, "3,0-3,14"},  // the same prefix written in half-width pairs
        {44, 0, "none"},     // beyond the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int l = c.line;
        int col = 0;
        int end = -1;
        const int result = doc.FindCodeKind(l, col, end, c.kind, MatchAtStart::Included, -1);
        EXPECT_EQ(Found(result, l, col, l, end), c.found);
    }
}

TEST(FindSpecialItem, LinesAndCharacters) {
    CZOLTDoc doc;
    doctest::SetLines(doc, {"S:ab", "  \x7F", "\x81\x21 ", "^@masked", "\xDE\x29\xC0\x29x", "a\x81\x40",
                            "S:"});
    struct Case {
        int item;
        int line;
        int column;
        MatchAtStart at;
        std::string found;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, MatchAtStart::Included, "1,0-1,4"},
        {2, 0, 0, MatchAtStart::Included, "1,0-1,4"},
        {2, 2, 0, MatchAtStart::Included, "2,0-2,4"},
        {3, 0, 0, MatchAtStart::Included, "1,0-1,4"},
        {4, 0, 0, MatchAtStart::Included, "0,0-0,3"},
        {4, 0, 0, MatchAtStart::Excluded, "6,0-6,1"},  // the start line is skipped
        {5, 0, 0, MatchAtStart::Included, "3,0-3,9"},
        {5, 4, 0, MatchAtStart::Included, "4,0-4,6"},  // "^@" as half-width pairs
        {6, 0, 0, MatchAtStart::Included, "1,2-1,3"},
        {7, 0, 0, MatchAtStart::Included, "1,0-1,1"},
        {8, 0, 0, MatchAtStart::Included, "2,0-2,2"},
        {9, 1, 0, MatchAtStart::Included, "3,0-3,1"},
        {10, 0, 0, MatchAtStart::Included, "5,1-5,3"},
        {11, 0, 1, MatchAtStart::Included, "0,1-0,2"},
        {11, 0, 0, MatchAtStart::Excluded, "0,1-0,2"},
        {12, 0, 0, MatchAtStart::Included, "5,1-5,3"},
        {6, 6, 0, MatchAtStart::Included, "none"},  // an empty line at column 0 yields nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " from line " + std::to_string(c.line));
        int l = c.line;
        int col = c.column;
        int end = -1;
        const int result = doc.FindSpecialItem(l, col, end, c.item, c.at);
        EXPECT_EQ(Found(result, l, col, l, end), c.found);
    }
    // Items are numbered from 1 and the names are indexed from 0, so item 12 is at index 11.
    EXPECT_EQ(kSpecialItemNames[11], "12: GBK\xC0\xA9\xD5\xB9\xD7\xD6\xBC\xAF");
}
