/*
 * Walks, trims, breaks and justifies text lines that mix single bytes with double-byte characters,
 * some of which are code characters that take no column. A byte of 0x80 or more starts a two-byte
 * unit, and the walks step by whole units so that a second byte is not taken for a blank or a
 * mark. The functions keep no state between calls; they share two constant mark sets, which steer
 * blank removal in NormalizeLine, the break in FindLineBreak and the filler places in JustifyLine.
 * JustifyLine puts fillers (SOFT_SPACE) in, while RemoveFillers and NormalizeLine take them out
 * again. Positions and lengths are counted in bytes, not columns.
 */
#include "textlib/line_break.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/string_transforms.h"

// The order of the ASCII marks matters: AsciiIndex gives 1 for the full stop, 2 for the comma and
// 3 or more for the rest, and callers test for >= 2 or >= 3 to leave the first ones out. Add new
// marks at the end.
constexpr MarkSet theLineStartForbidden = {
    // 。，：；！？、’”〕〉］｝）」』〗】》
    "\xA1\xA3\xA3\xAC\xA3\xBA\xA3\xBB\xA3\xA1\xA3\xBF\xA1\xA2\xA1\xAF\xA1\xB1\xA1\xB3\xA1\xB5\xA3\xDD\xA3\xFD"
    "\xA3\xA9\xA1\xB9\xA1\xBB\xA1\xBD\xA1\xBF\xA1\xB7",
    ".,:;!?)]}>",
};

// Callers ask of the ASCII marks here just whether the index is above 0, so their order is free.
constexpr MarkSet theLineEndForbidden = {
    // ‘“［｛（〔〈《「『〖【
    "\xA1\xAE\xA1\xB0\xA3\xDB\xA3\xFB\xA3\xA8\xA1\xB2\xA1\xB4\xA1\xB6\xA1\xB8\xA1\xBA\xA1\xBC\xA1\xBE",
    "<[{(",
};

// Gives the place of c counted from 1, so that 0 can mean that c is no mark of the set.
int MarkSet::AsciiIndex(unsigned char c) const {
    if (c == 0) {
        return 0;
    }
    const std::size_t at = ascii.find(static_cast<char>(c));
    return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

bool MarkSet::HasFullWidth(unsigned char first, unsigned char second) const {
    // Steps by pairs, so the second byte of one mark and the first byte of the next cannot pass
    // for a match.
    for (std::size_t i = 0; i + 1 < fullWidth.size(); i += 2) {
        if (static_cast<unsigned char>(fullWidth[i]) == first &&
            static_cast<unsigned char>(fullWidth[i + 1]) == second) {
            return true;
        }
    }
    return false;
}

namespace {

void CutAtNul(std::string& line) {
    const std::size_t nul = line.find('\0');
    if (nul != std::string::npos) {
        line.resize(nul);
    }
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsCodeAt(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && IsCodeChar(ByteAt(text, i), ByteAt(text, i + 1));
}

// Offset of the first character at or after i that is not a code character.
std::size_t SkipCodesFrom(std::string_view text, std::size_t i) {
    while (IsCodeAt(text, i)) {
        i += 2;
    }
    return i;
}

// The last character before a position in a walk, for the punctuation rules.
struct PreviousChar {
    unsigned char first = 0;
    unsigned char second = 0;
    bool isDouble = false;
};

}  // namespace

std::size_t SkipCodeChars(std::string_view text) {
    return SkipCodesFrom(TerminatedText(text), 0);
}

namespace {

// The length text keeps without its trailing blank run (and a lone lead byte at the end), as a unit walk from
// from would find them; the bytes in front of from are blanks. Only the end of the text is looked at: a blank
// that follows a lead byte is that unit's second byte and ends the run.
std::size_t LengthBeforeTrailingRun(std::string_view text, std::size_t from) {
    std::size_t end = text.size();
    // A lead byte without its second byte is dropped before the blanks are counted. The test
    // against from keeps the cut out of the leading blanks the caller has already passed.
    if (end > from && IsLeadBefore(text, end)) {
        --end;
    }
    std::size_t runStart = end;
    while (runStart > from && IsBlank(ByteAt(text, runStart - 1))) {
        --runStart;
    }
    // The first blank of the run may be the second byte of a character and then stays. For B0 20
    // 20 the run is traced back to offset 1, the byte in front is a lead byte, and the kept length
    // becomes 2.
    if (runStart < end && runStart > 0 && IsLeadBefore(text, runStart)) {
        ++runStart;
    }
    return runStart < end ? runStart : end;
}

void CutTrailingRun(std::string& text, std::size_t from) {
    text.resize(LengthBeforeTrailingRun(text, from));
}

}  // namespace

// Cuts the end of text but leaves the leading blanks in place and returns their number; the caller
// skips or erases them. A text of blanks alone keeps its length, and that length is what is
// returned.
std::size_t TrimBlanks(std::string& text) {
    CutAtNul(text);
    std::size_t first = 0;
    while (first < text.size() && IsBlank(ByteAt(text, first))) {
        ++first;
    }
    CutTrailingRun(text, first);
    return std::min(first, text.size());
}

void TrimTrailingBlanks(std::string& text) {
    CutAtNul(text);
    CutTrailingRun(text, 0);
}

std::size_t StoredTextLength(std::string_view text) {
    return LengthBeforeTrailingRun(text.substr(0, text.find('\0')), 0);
}

// Looks at the run of blanks that ends the first byteCount bytes (the whole line when negative).
// byteCount becomes the offset where the run starts, and the result is the part of the run in
// front of its closing spaces. "ab", two other blanks and three spaces give byteCount 2 and result
// 2; "ab" and three spaces give 2 and 0.
int FindBlankRuns(std::string_view line, int& byteCount) {
    line = TerminatedText(line);
    const std::size_t n = byteCount < 0 ? line.size() : static_cast<std::size_t>(byteCount);
    const std::size_t end = std::min(n, line.size());
    long runStart = -1;
    long spaceStart = -1;
    std::size_t i = 0;
    while (i < end) {
        const unsigned char byte = ByteAt(line, i);
        if (byte >= 0x80) {
            // Visible text or a code character ends the run, so what is left after the walk is the
            // run that touches the end.
            runStart = spaceStart = -1;
            i += 2;
        } else if (IsBlank(byte)) {
            if (runStart < 0) {
                runStart = static_cast<long>(i);
            }
            if (byte == ' ') {
                if (spaceStart < 0) {
                    spaceStart = static_cast<long>(i);
                }
            } else {
                // A blank other than a space breaks the closing spaces, which have to reach the
                // end without a gap.
                spaceStart = -1;
            }
            ++i;
        } else {
            runStart = spaceStart = -1;
            ++i;
        }
    }
    // The last step can pass end by one when the count cuts a double-byte character in half, hence
    // the limit.
    const long walked = static_cast<long>(std::min(i, end));
    if (runStart < 0) {
        byteCount = static_cast<int>(walked);
        return 0;
    }
    byteCount = static_cast<int>(runStart);
    return static_cast<int>(spaceStart < 0 ? walked - runStart : spaceStart - runStart);
}

int GetTrimmedLengthN(std::string_view text, int count) {
    text = TerminatedText(text);
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(count, 0)));
    // Only the run of blanks at the end is cut. Each of its bytes is a unit of its own, but the first when
    // the byte in front of the run is a lead byte, whose second byte it then is.
    std::size_t run = end;
    while (run > 0 && ByteAt(text, run - 1) < 0x80 && IsBlank(ByteAt(text, run - 1))) {
        --run;
    }
    if (run == end) {
        return static_cast<int>(end);
    }
    if (run > 0 && ByteAt(text, run - 1) >= 0x80 && IsLeadBefore(text, run)) {
        ++run;
    }
    return static_cast<int>(run);
}

int GetTrimmedLength(std::string_view text) {
    text = TerminatedText(text);
    return GetTrimmedLengthN(text, static_cast<int>(text.size()));
}

// Gives the shift that places the visible text within width and sets byteCount to the length
// without trailing blanks. The shift applies to the line with its leading blanks, so it can be
// negative. "  ab " with width 10 has 2 columns of text: 2 for centred, 6 for right and -2 for any
// other mode.
int GetAlignOffset(std::string_view line, int width, int mode, int& byteCount) {
    line = TerminatedText(line);
    int n = byteCount;
    if (n == 0) {
        return 0;
    }
    if (n < 0) {
        n = static_cast<int>(line.size());
    }
    int columns = GetTextColumns(line, n);
    const int trimmed = GetTrimmedLengthN(line, n);
    if (trimmed == 0) {
        byteCount = 0;
        return 0;
    }
    int leading = 0;
    while (leading < trimmed && IsBlank(ByteAt(line, static_cast<std::size_t>(leading)))) {
        ++leading;
    }
    byteCount = trimmed;
    // Takes off the trailing blanks (n - trimmed) and the leading ones, one column each: for "  ab
    // " 5 + 4 - 5 - 2 = 2.
    columns = columns + trimmed - n - leading;
    if (columns <= 0) {
        return 0;
    }
    // Text as wide as the space or wider starts at the left edge in every mode.
    if (columns >= width) {
        return -leading;
    }
    if (mode == kAlignCentre) {
        return (width - columns) / 2 - leading;
    }
    if (mode == kAlignRight) {
        return width - columns - leading;
    }
    return -leading;
}

// Returns the position counted from 1, 0 when c is absent. Stepping by units means c is compared
// with single bytes and lead bytes, not with second bytes.
int FindCharPos(std::string_view text, unsigned char c) {
    text = TerminatedText(text);
    for (std::size_t i = 0; i < text.size(); i += ByteAt(text, i) >= 0x80 ? 2 : 1) {
        if (ByteAt(text, i) == c) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

// Turns the offset found into a position counted from 1, so that 0 is free to mean no match.
int FindTextPos(std::string_view text, std::string_view pattern) {
    const std::optional<std::size_t> found = FindText(TerminatedText(text), pattern, CaseSensitivity::Exact);
    return found ? static_cast<int>(*found + 1) : 0;
}

void RemoveFillers(std::string& text) {
    CutAtNul(text);
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = ByteAt(text, i);
        if (byte >= 0x80) {
            // A lone lead byte at the end is cut off, since the step of two would have no second
            // byte to cover.
            if (i + 1 >= text.size()) {
                text.resize(i);
                break;
            }
            i += 2;
        } else if (byte == SOFT_SPACE) {
            // i stays where it is, because the next byte has moved into this place; a run of
            // fillers is removed one by one.
            text.erase(i, 1);
        } else {
            ++i;
        }
    }
}

// Returns the offset of the last unit that is not a code character, or -1, and in distance the
// bytes from there to the end of range. Codes behind that unit count in distance: "ab" followed by
// one code gives 1 and distance 3. Blanks count as visible here.
int FindLastVisibleChar(std::string_view range, int& distance) {
    long candidate = -1;
    std::size_t i = 0;
    while (i < range.size()) {
        if (ByteAt(range, i) >= 0x80 && i + 1 < range.size()) {
            if (!IsCodeAt(range, i)) {
                candidate = static_cast<long>(i);
            }
            i += 2;
        } else {
            candidate = static_cast<long>(i);
            ++i;
        }
    }
    distance = candidate < 0 ? 0 : static_cast<int>(static_cast<long>(range.size()) - candidate);
    return static_cast<int>(candidate);
}

namespace {

// Full-width spaces become two blanks.
void SplitFullWidthSpaces(std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        if (ByteAt(line, i) < 0x80) {
            ++i;
            continue;
        }
        if (ByteAt(line, i) == 0xA1 && ByteAt(line, i + 1) == 0xA1) {
            // Two bytes replace two bytes, so the line keeps its length and offsets into it stay
            // valid.
            line[i] = line[i + 1] = ' ';
        }
        i += 2;
    }
}

// A filler stays (as a blank) only between two ASCII letters or digits.
void ResolveFillers(std::string& line) {
    bool previousAlnum = false;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char byte = ByteAt(line, i);
        if (byte >= 0x80) {
            previousAlnum = false;
            i += 2;
        } else if (byte == SOFT_SPACE) {
            // The test looks at the very next byte, and an erased filler leaves previousAlnum as
            // it was. Two fillers between "a" and "b" therefore end as one blank: the first is
            // erased, the second stands in front of "b" and is turned into a space.
            if (previousAlnum && i + 1 < line.size() && IsAsciiAlnum(ByteAt(line, i + 1))) {
                line[i] = ' ';
                previousAlnum = false;
                ++i;
            } else {
                line.erase(i, 1);
            }
        } else {
            previousAlnum = IsAsciiAlnum(byte);
            ++i;
        }
    }
}

// Deletes the blanks in the run of code characters and blanks that starts at from.
void DeleteBlanksAmongCodes(std::string& line, std::size_t from) {
    for (std::size_t i = from; i < line.size();) {
        if (ByteAt(line, i) == ' ') {
            line.erase(i, 1);
        } else if (IsCodeAt(line, i)) {
            i += 2;
        } else {
            break;
        }
    }
}

// Deletes the blanks that typesetting does not want around punctuation and collapses runs of blanks.
void DeletePunctuationBlanks(std::string& line) {
    // Starts as if a comma stood in front of the line, so a blank that follows leading code
    // characters is deleted.
    PreviousChar previous{',', 0, false};
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char byte = ByteAt(line, i);
        if (byte >= 0x80) {
            if (i + 1 >= line.size()) {
                break;
            }
            // Code characters leave previous alone; the rules see the printed characters on both
            // sides as if no code stood between them.
            if (!IsCodeAt(line, i)) {
                previous = {byte, ByteAt(line, i + 1), true};
            }
            i += 2;
            continue;
        }
        if (byte != ' ') {
            previous = {byte, 0, false};
            ++i;
            continue;
        }
        // The neighbour is looked up behind any code characters, but those are not touched; at
        // most the blank at i is removed.
        const std::size_t next = SkipCodesFrom(line, i + 1);
        const unsigned char n0 = ByteAt(line, next);
        const bool nextEnds = next >= line.size();
        const bool nextDouble = !nextEnds && n0 >= 0x80;
        bool remove;
        if (previous.isDouble) {
            remove = theLineStartForbidden.HasFullWidth(previous.first, previous.second);
        } else {
            // An index of 2 or more leaves out the full stop: "a, b" becomes "a,b", while "a. b"
            // keeps its blank.
            remove = previous.first == '"' || theLineStartForbidden.AsciiIndex(previous.first) >= 2 ||
                     (previous.first == '.' && IsBlank(n0));
        }
        // A blank with nothing but code characters behind it would be a trailing blank, so it
        // goes.
        if (nextEnds) {
            remove = true;
        } else if (nextDouble) {
            remove = remove || theLineEndForbidden.HasFullWidth(n0, ByteAt(line, next + 1));
        } else {
            // A blank in front of another blank is deleted, so the last of a run is the one judged
            // against the text: "a   b" becomes "a b".
            remove = remove || IsBlank(n0) || n0 == '"' || theLineEndForbidden.AsciiIndex(n0) > 0;
        }
        if (remove) {
            // Neither i nor previous moves after a deletion, so the byte that slides into this
            // place is judged against the same neighbour.
            line.erase(i, 1);
        } else {
            previous = {' ', 0, false};
            ++i;
        }
    }
}

}  // namespace

// Cleans the line in place and returns its new length. With kNormalizeKeepPunctuationBlanks the
// blanks inside the text stay and just those among the leading and trailing code characters are
// deleted; without the flag the punctuation rules run over the whole line.
int NormalizeLine(std::string& line, int flags) {
    CutAtNul(line);
    // Has to come before the trimming, so that full-width spaces at either end are cut like other
    // blanks.
    SplitFullWidthSpaces(line);
    // TrimBlanks shortens the end and returns the count of leading blanks, which are erased here
    // in one go.
    line.erase(0, TrimBlanks(line));
    ResolveFillers(line);
    if (flags & kNormalizeKeepPunctuationBlanks) {
        if (IsCodeAt(line, 0)) {
            DeleteBlanksAmongCodes(line, 0);
        }
        // Ends up just behind the last unit that is neither blank nor code; 0 means the line has
        // no visible text.
        std::size_t afterText = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t unit = ByteAt(line, i) >= 0x80 ? 2 : 1;
            if (!IsCodeAt(line, i) && !IsBlank(ByteAt(line, i))) {
                afterText = i + unit;
            }
            i += unit;
        }
        if (afterText > 0) {
            DeleteBlanksAmongCodes(line, afterText);
        }
        return static_cast<int>(line.size());
    }
    DeletePunctuationBlanks(line);
    return static_cast<int>(line.size());
}

// Tells whether a line break between the two characters would split a word or a number, as in
// "it's" or "3.14". The test gives the same answer with a and b exchanged, so callers need not
// mind the order.
bool IsNoBreakPair(unsigned char a, unsigned char b) {
    auto wordChar = [](unsigned char c) { return IsAsciiAlnum(c) || c == '\''; };
    return (wordChar(a) && wordChar(b)) || (a == '.' && IsDigit(b)) || (b == '.' && IsDigit(a));
}

// Returns the offset where the next line starts, or 0 when line fits. It finds the first character
// past width, then moves the break back until the rules allow it, and may erase one blank at the
// break. "hello world" with width 8 overflows at "r", moves back to "w" at 6, steps over the blank
// to 5 and erases it: line becomes "helloworld" and the result is 5.
int FindLineBreak(std::string& line, int width, HangingPunctuation hanging) {
    CutAtNul(line);
    const std::string_view text(line);
    // The first character that does not fit.
    std::size_t at = 0;
    int columns = 0;
    for (;;) {
        if (at >= text.size()) {
            return 0;
        }
        const unsigned char byte = ByteAt(text, at);
        if (byte >= 0x80 && at + 1 >= text.size()) {
            return 0;
        }
        // Code characters take no column, so those behind a full line are passed too and do not
        // make it overflow.
        if (IsCodeAt(text, at)) {
            at += 2;
            continue;
        }
        const int charWidth = byte >= 0x80 ? 2 : 1;
        if (columns + charWidth > width) {
            break;
        }
        columns += charWidth;
        at += static_cast<std::size_t>(charWidth);
    }

    // b is the break as a byte offset and c the columns in front of it; each move changes both.
    // wordMoves adds up the bytes given back to keep words whole.
    int b = static_cast<int>(at);
    int c = columns;
    int wordMoves = 0;
    bool decided = false;
    const bool hang = hanging == HangingPunctuation::On;
    // Hangs the character at b (and the code characters after it) on this line.
    auto hangNext = [&](int bytes) {
        b += bytes;
        c += bytes;
        b = static_cast<int>(SkipCodesFrom(text, static_cast<std::size_t>(b)));
    };
    // Moving back stops at half the width, so that neither a long word nor a row of marks leaves a
    // nearly empty line.
    while (!decided && c > width / 2) {
        int d = 0;
        // p is the last visible character in front of the break and n0, n1 the bytes behind it. d
        // also covers the codes behind p, so moveBack puts the break right in front of p and those
        // codes go to the next line.
        const int p = FindLastVisibleChar(text.substr(0, static_cast<std::size_t>(b)), d);
        if (p < 0) {
            break;
        }
        const unsigned char p0 = ByteAt(text, static_cast<std::size_t>(p));
        const unsigned char p1 = ByteAt(text, static_cast<std::size_t>(p) + 1);
        const bool pDouble = p0 >= 0x80;
        const unsigned char n0 = ByteAt(text, static_cast<std::size_t>(b));
        const unsigned char n1 = ByteAt(text, static_cast<std::size_t>(b) + 1);
        auto moveBack = [&](int cols) {
            b -= d;
            c -= cols;
        };
        auto wordTest = [&] {
            if (!IsNoBreakPair(n0, p0)) {
                decided = true;
            } else {
                // Remembered apart from the moves made for punctuation, because these are undone
                // when no break is found.
                wordMoves += d;
                moveBack(1);
            }
        };
        const bool pOpens =
            pDouble ? theLineEndForbidden.HasFullWidth(p0, p1) : theLineEndForbidden.AsciiIndex(p0) > 0;
        if (n0 < 0x80) {
            if (n0 == 0) {
                decided = true;
                break;
            }
            if (hang) {
                // An index of 3 or more leaves out full stop and comma, which hang too unless they
                // stand between two digits: the comma of "1,000" must not be parted from the
                // digits behind it.
                bool hangs = n0 == '"' || theLineStartForbidden.AsciiIndex(n0) >= 3;
                if (n0 == '.' || n0 == ',') {
                    const std::size_t after = SkipCodesFrom(text, static_cast<std::size_t>(b) + 1);
                    hangs = !(IsDigit(p0) && IsDigit(ByteAt(text, after)));
                }
                if (hangs) {
                    // A hanging mark goes past width, so the line may be wider than asked by the
                    // marks that hang.
                    hangNext(1);
                    decided = true;
                    break;
                }
            }
            // Narrow lines skip the ASCII punctuation rules and keep just the word test, as moving
            // marks would cost them too much of their room.
            if (width > 20) {
                if (theLineStartForbidden.AsciiIndex(n0) > 0) {
                    // The mark may not start a line, so the character in front of it goes down
                    // with it; the loop then tests the break in front of that character.
                    moveBack(pDouble ? 2 : 1);
                    continue;
                }
                if (pOpens) {
                    // An opening mark may not end a line and is taken to the next one together
                    // with what it opens.
                    moveBack(pDouble ? 2 : 1);
                    decided = true;
                    break;
                }
            }
            wordTest();
            continue;
        }
        if (width < 20) {
            decided = true;
        } else if (pOpens) {
            moveBack(pDouble ? 2 : 1);
            decided = true;
        } else if (!theLineStartForbidden.HasFullWidth(n0, n1)) {
            decided = true;
        } else if (!hang) {
            // The break is tested again from the new place, so several closing marks in a row are
            // followed back to the character they belong to.
            moveBack(pDouble ? 2 : 1);
        } else {
            hangNext(2);
            const std::size_t next = static_cast<std::size_t>(b);
            // A second closing mark directly behind the first hangs as well; a third would start
            // the next line.
            if (ByteAt(text, next) >= 0x80 &&
                theLineStartForbidden.HasFullWidth(ByteAt(text, next), ByteAt(text, next + 1))) {
                hangNext(2);
            }
            decided = true;
        }
    }
    // No place was found within the upper half of the width, so the word is cut after all. With
    // width 10 "abcdefghijklmno" is followed back five letters to 5, and adding wordMoves restores
    // the break at 10.
    if (!decided) {
        b += wordMoves;
    }
    // Steps in front of a blank that would end the line, so that the erase below removes it.
    // IsCharStart makes sure the byte is not the second half of a character.
    if (b > 1 && IsBlank(ByteAt(text, static_cast<std::size_t>(b) - 1)) && IsCharStart(text, b - 1)) {
        --b;
    }
    if (static_cast<std::size_t>(b) < line.size() && IsBlank(ByteAt(line, static_cast<std::size_t>(b)))) {
        // The caller's line gets one byte shorter; the offset returned refers to the shortened
        // line.
        line.erase(static_cast<std::size_t>(b), 1);
    }
    return b;
}

// Counts visible single bytes and whole double-byte units among the first count bytes. Blanks are
// left out, code characters are counted, and a unit that count cuts in half is not.
int CountChars(std::string_view text, int count) {
    text = TerminatedText(text);
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(count, 0)));
    int chars = 0;
    for (std::size_t i = 0; i < end;) {
        const unsigned char byte = ByteAt(text, i);
        if (byte >= 0x80) {
            if (i + 2 > end) {
                break;
            }
            ++chars;
            i += 2;
        } else {
            if (!IsBlank(byte)) {
                ++chars;
            }
            ++i;
        }
    }
    return chars;
}

namespace {

// The first n bytes of a line being justified, with the fillers inserted so far.
class Justification {
public:
    Justification(std::string& line, int length, int width)
        : m_line(line),
          m_n(static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(line.size())))),
          m_width(static_cast<std::size_t>(std::max(width, 0))) {}

    bool Full() const { return m_n >= m_width; }
    std::size_t Length() const { return m_n; }
    std::string_view Text() const { return std::string_view(m_line).substr(0, m_n); }
    unsigned char At(std::size_t i) const { return i < m_n ? static_cast<unsigned char>(m_line[i]) : 0; }
    bool IsCode(std::size_t i) const { return IsCodeAt(Text(), i); }
    std::size_t UnitLength(std::size_t i) const { return At(i) >= 0x80 ? 2 : 1; }
    // Offset of the next character after the unit at i that is not a code character (m_n when none).
    std::size_t NextVisible(std::size_t i) const {
        return std::min(SkipCodesFrom(Text(), i + UnitLength(i)), m_n);
    }

    void Insert(std::size_t at, char byte, std::size_t count = 1) {
        m_line.insert(at, count, byte);
        m_n += count;
    }
    void PadWithBlanks() {
        if (m_n < m_width) {
            Insert(m_n, ' ', m_width - m_n);
        }
    }

private:
    std::string& m_line;
    std::size_t m_n;
    std::size_t m_width;
};

constexpr char kFiller = static_cast<char>(SOFT_SPACE);

// Fillers after ASCII punctuation.
void FillAfterAsciiMarks(Justification& j) {
    PreviousChar previous;
    for (std::size_t i = 0; i < j.Length() && !j.Full();) {
        const unsigned char byte = j.At(i);
        if (j.IsCode(i)) {
            i += 2;
            continue;
        }
        if (byte >= 0x80) {
            previous = {byte, j.At(i + 1), true};
            i += 2;
            continue;
        }
        const std::size_t next = j.NextVisible(i);
        const int index = theLineStartForbidden.AsciiIndex(byte);
        const bool nextDouble = j.At(next) >= 0x80;
        // A mark that ends the line or has a blank behind it gets nothing; the blank is widened
        // later by FillAtBlanks.
        const bool eligible = next < j.Length() && !IsBlank(j.At(next)) &&
                              (index >= 2 || (index == 1 && (previous.isDouble || nextDouble)));
        // Keeps "3,500" and "12:30" in one piece.
        const bool betweenDigits = (byte == '.' || byte == ',' || byte == ':') && !previous.isDouble &&
                                   IsDigit(previous.first) && IsDigit(j.At(next));
        if (eligible && !betweenDigits) {
            j.Insert(i + 1, kFiller);
            previous = {SOFT_SPACE, 0, false};
            i += 2;
        } else {
            previous = {byte, 0, false};
            ++i;
        }
    }
}

// Where a filler goes relative to the mark that wants it.
enum class FillerPlace { Before, After };

// Inserts a filler before or after every unit that wants one, from the start, until the line is full.
template <typename Wants>
void FillAtMarks(Justification& j, FillerPlace place, Wants wants) {
    for (std::size_t i = 0; i < j.Length() && !j.Full();) {
        const std::size_t unit = j.UnitLength(i);
        if (wants(i)) {
            j.Insert(place == FillerPlace::Before ? i : i + unit, kFiller);
            // Steps over the unit and its new filler in both places, so the same mark is not met
            // twice.
            i += unit + 1;
        } else {
            i += unit;
        }
    }
}

// Before ASCII opening brackets that do not start the line.
bool IsInnerAsciiBracket(const Justification& j, std::size_t i) {
    return j.At(i) < 0x80 && i > 0 && theLineEndForbidden.AsciiIndex(j.At(i)) > 0;
}

// After full-width closing marks that do not end the line.
bool IsInnerFullWidthClose(const Justification& j, std::size_t i) {
    return j.At(i) >= 0x80 && theLineStartForbidden.HasFullWidth(j.At(i), j.At(i + 1)) &&
           j.NextVisible(i) < j.Length();
}

// Before full-width opening marks that do not start the line.
bool IsInnerFullWidthOpen(const Justification& j, std::size_t i) {
    return j.At(i) >= 0x80 && i > 0 && theLineEndForbidden.HasFullWidth(j.At(i), j.At(i + 1));
}

// For every position of text whether IsCharStart gives 1 there, in one walk.
std::vector<bool> UnitStarts(std::string_view text) {
    std::vector<bool> starts(text.size(), true);
    bool inUnit = false;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        if (inUnit) {
            starts[i] = false;
            inUnit = false;
        } else if (static_cast<unsigned char>(text[i]) >= 0x80) {
            inUnit = true;
        }
    }
    return starts;
}

// Fillers at blanks, pass after pass from the end; blanks pad what is left. A pass inserts only behind the
// position it has reached, so the unit starts found at its beginning hold for the rest of it.
void FillAtBlanks(Justification& j) {
    const std::string_view text = j.Text();
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return IsBlank(static_cast<unsigned char>(c)); })) {
        j.PadWithBlanks();
        return;
    }
    bool inserted = true;
    while (inserted && !j.Full()) {
        inserted = false;
        const std::vector<bool> starts = UnitStarts(j.Text());
        std::size_t i = j.Length();
        while (i > 0 && !j.Full()) {
            --i;
            if (!IsBlank(j.At(i)) || !starts[i]) {
                continue;
            }
            j.Insert(i + 1, kFiller);
            inserted = true;
            // Skips the rest of the run, so a wide gap gets one filler a pass like a narrow one.
            while (i > 0 && IsBlank(j.At(i - 1)) && starts[i - 1]) {
                --i;
            }
        }
    }
    // Reached short of the width when a pass inserted nothing, as happens when the blank bytes
    // found are all second bytes of characters.
    j.PadWithBlanks();
}

}  // namespace

// Widens the first length bytes of line to width bytes. Punctuation takes fillers first, at most
// one a mark in each step, and the gaps between words take what is left. Each step stops once the
// width is reached, so their order decides which marks gain room on a nearly full line.
void JustifyLine(std::string& line, int length, int width) {
    Justification j(line, length, width);
    FillAfterAsciiMarks(j);
    FillAtMarks(j, FillerPlace::Before, [&j](std::size_t i) { return IsInnerAsciiBracket(j, i); });
    FillAtMarks(j, FillerPlace::After, [&j](std::size_t i) { return IsInnerFullWidthClose(j, i); });
    FillAtMarks(j, FillerPlace::Before, [&j](std::size_t i) { return IsInnerFullWidthOpen(j, i); });
    if (!j.Full()) {
        FillAtBlanks(j);
    }
}

// Returns the byte offset of the first box-drawing character whose second byte is A6 or higher, or
// -1. The horizontal lines A9 A4 and A9 A5 lie below that and are passed over.
int FindRuleColumn(std::string_view line, int count) {
    line = TerminatedText(line);
    const std::size_t end = std::min(line.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < end;) {
        const unsigned char byte = ByteAt(line, i);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (IsBoxChar(byte, ByteAt(line, i + 1)) && ByteAt(line, i + 1) >= 0xA6) {
            return static_cast<int>(i);
        }
        i += 2;
    }
    return -1;
}

// Turns a pair of thin horizontal lines into a pair of dashes when no character of row A9 follows
// directly; a pair with one behind it is left as part of a drawing. Both pairs are four bytes, so
// the line is changed in place and keeps its length.
void MakeRuleChars(std::span<char> line) {
    const std::string_view text = TerminatedText(std::string_view(line.data(), line.size()));
    constexpr std::string_view kTwoThinLines = "\xA9\xA4\xA9\xA4";
    constexpr std::string_view kTwoDashes = "\xA1\xAA\xA1\xAA";
    for (std::size_t i = 0; i < text.size();) {
        if (ByteAt(text, i) < 0x80) {
            ++i;
            continue;
        }
        if (text.substr(i, 4) == kTwoThinLines) {
            if (ByteAt(text, i + 4) != 0xA9) {
                std::copy(kTwoDashes.begin(), kTwoDashes.end(),
                          line.begin() + static_cast<std::ptrdiff_t>(i));
            }
            i += 4;
        } else {
            i += 2;
        }
    }
}

// Reads one byte, or an ASCII character stored as a pair: its code with the high bit set, then
// CODE_HALF_WIDTH. C1 and that byte give 41 ("A") and move position by 2. A pair outside 1B-7E is
// read as a plain byte with a step of 1, and a negative position gives 0 and stays.
int ReadCharUnwrapped(std::string_view text, int& position) {
    if (position < 0) {
        return 0;
    }
    const std::size_t i = static_cast<std::size_t>(position);
    const unsigned char byte = ByteAt(text, i);
    if (byte >= 0x80 && ByteAt(text, i + 1) == CODE_HALF_WIDTH) {
        const unsigned char ascii = byte & 0x7F;
        if (ascii >= 0x1B && ascii <= 0x7E) {
            position += 2;
            return ascii;
        }
    }
    position += 1;
    return byte;
}

// Works in three ways. Without other it counts the leading spaces of text, with other and a
// negative count the leading fillers, both up to the size of count. Otherwise it returns the
// length of the common start of both texts.
int CompareTextBlank(std::string_view text, int length, std::optional<std::string_view> other, int count) {
    const std::size_t textLength = std::min(text.size(), static_cast<std::size_t>(std::max(length, 0)));
    if (!other || count < 0) {
        const unsigned char wanted = other ? SOFT_SPACE : ' ';
        const std::size_t limit = std::min(textLength, static_cast<std::size_t>(std::abs(count)));
        std::size_t i = 0;
        while (i < limit && ByteAt(text, i) == wanted) {
            ++i;
        }
        return static_cast<int>(i);
    }
    const std::size_t limit = std::min({textLength, static_cast<std::size_t>(count), other->size()});
    std::size_t i = 0;
    while (i < limit) {
        if (ByteAt(text, i) >= 0x80) {
            // Double-byte characters match as a whole or not at all: B0 A1 against B0 A2 adds
            // nothing, although the first bytes agree.
            if (i + 2 > limit || text.substr(i, 2) != other->substr(i, 2)) {
                break;
            }
            i += 2;
        } else if (text[i] == (*other)[i]) {
            ++i;
        } else {
            break;
        }
    }
    return static_cast<int>(i);
}

// Moves the code characters behind a leading run of at least four spaces in front of that run; the
// line keeps its length. Four spaces, a code and "ab" become the code, four spaces and "ab".
void CollapseBlanks(std::span<char> line) {
    const std::string_view text = TerminatedText(std::string_view(line.data(), line.size()));
    std::size_t run = 0;
    int blanks = 0;
    while (run < text.size() && IsBlank(ByteAt(text, run))) {
        // Other blanks do not count towards the four, yet they belong to the run and move with it.
        blanks += ByteAt(text, run) == ' ' ? 1 : 0;
        ++run;
    }
    if (blanks < 4) {
        return;
    }
    const std::size_t codesEnd = SkipCodesFrom(text, run);
    if (codesEnd == run) {
        return;
    }
    std::rotate(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(run),
                line.begin() + static_cast<std::ptrdiff_t>(codesEnd));
}
