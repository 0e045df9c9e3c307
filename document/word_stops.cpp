// Word starts for Next-Word and Pre-Word: characters fall into classes, and a word is a run of one class.

#include <algorithm>

#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"

namespace {

// The classes of word characters; kBlank ends a word and kPassed is a code character passed without a class.
enum WordClass : int {
    kBlank = 0,
    kCode = 1,
    kRule = 2,
    kSymbol = 3,
    kWide = 4,
    kAlnum = 5,
    kPassed = -1,
};

bool IsDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// Gives the class of the character at pos, which must lie inside text and on the first byte of a
// character.
int ClassAt(std::string_view text, std::size_t pos, CodeDisplay codes) {
    const auto first = static_cast<unsigned char>(text[pos]);
    if (first < 0x80) {
        if (IsBlank(first)) {
            return kBlank;
        }
        if (IsAsciiAlnum(first)) {
            return kAlnum;
        }
        // A point between two digits belongs to the number, so 3.14 is a single run, while the
        // point in "3. " falls through to kSymbol.
        if (first == '.' && pos > 0 && IsDigit(static_cast<unsigned char>(text[pos - 1])) &&
            IsDigit(ByteAt(text, pos + 1))) {
            return kAlnum;
        }
        return kSymbol;
    }
    const unsigned char second = ByteAt(text, pos + 1);
    if (IsCodeChar(first, second)) {
        return codes == CodeDisplay::Shown ? kCode : kPassed;
    }
    // This test has to come before the symbol ranges: GB2312 box-drawing characters have the lead
    // byte A9 and would pass as symbols there.
    if (IsBoxChar(first, second)) {
        return kRule;
    }
    // Full-width letters and digits have the lead byte A3, so they count as symbols and not as
    // kAlnum or kWide.
    if (((first == 0xA8 || first == 0xA9) && second >= 0x40) ||
        (first >= 0xA1 && first <= 0xAF && second > 0xA0)) {
        return kSymbol;
    }
    return kWide;
}

// Length of the unit at pos: 2 for a lead byte with a byte after it, else 1.
std::size_t UnitAt(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]) >= 0x80 && pos + 1 < text.size() ? 2 : 1;
}

}  // namespace

// wordClass stays kBlank until a character with a class is met. A start in blanks therefore stops
// at the next text and gives 0, unless a rule character stands there.
int CZOLTDoc::NextWordStart(int& line, int& column, CodeDisplay codes, WordJoin join) const {
    if (!LineExists(line)) {
        return -1;
    }
    const int upper = m_lines.GetUpperBound();
    int wordClass = kBlank;
    int l = line;
    std::size_t pos = static_cast<std::size_t>(std::max(column, 0));
    {
        const std::string_view text = TextOf(l);
        // A column on the second byte of a double-byte character moves back to its lead byte;
        // otherwise the bytes from there on would be paired wrongly.
        if (pos < text.size() && IsCharStart(text, static_cast<std::ptrdiff_t>(pos)) == 0) {
            --pos;
        }
    }
    for (;;) {
        const std::string_view text = TextOf(l);
        bool inBlanks = false;
        while (pos < text.size()) {
            const int c = ClassAt(text, pos, codes);
            const std::size_t unit = UnitAt(text, pos);
            if (c == kPassed) {
                pos += unit;
                continue;
            }
            if (c == kBlank) {
                // A run of codes or rules stops right at the blank behind it, not at the next
                // text, so from a table rule the caret lands at the start of the cell's inside.
                if (wordClass == kCode || wordClass == kRule) {
                    line = l;
                    column = static_cast<int>(pos);
                    return 1;
                }
                inBlanks = true;
                pos += unit;
                continue;
            }
            // A joined symbol leaves wordClass as it was: in 1,000 the comma is passed and the
            // zeros still match kAlnum, but in "ab," followed by a hanzi the run ends at the
            // hanzi.
            const bool joins =
                join == WordJoin::On && (wordClass == kWide || wordClass == kAlnum) && c == kSymbol;
            if (inBlanks || (wordClass != kBlank && c != wordClass && !joins)) {
                line = l;
                column = static_cast<int>(pos);
                return wordClass != kBlank || c == kRule ? 1 : 0;
            }
            if (wordClass == kBlank) {
                wordClass = c;
            }
            pos += unit;
        }
        // A run that reaches a soft line end goes on at column 0 of the next line with its class
        // kept. Letters and digits are excepted: their run ends with the line.
        const bool soft = (static_cast<unsigned char>(m_lines.GetAt(l)[0]) & 0x0F) == LINE_SOFT;
        if (!inBlanks && wordClass != kBlank && wordClass != kAlnum && soft && l < upper) {
            ++l;
            pos = 0;
            continue;
        }
        break;
    }
    // The line gave no stop, so the first character below that is neither blank nor a passed code
    // becomes it, whatever its class. l moves along so that, without such a character, the
    // position ends behind the last line's text.
    for (int next = l + 1; next <= upper; ++next) {
        const std::string_view text = TextOf(next);
        for (std::size_t pos2 = 0; pos2 < text.size(); pos2 += UnitAt(text, pos2)) {
            const int c = ClassAt(text, pos2, codes);
            if (c == kBlank || c == kPassed) {
                continue;
            }
            line = next;
            column = static_cast<int>(pos2);
            return c == kRule || wordClass != kBlank ? 1 : 0;
        }
        l = next;
    }
    line = l;
    column = static_cast<int>(TextOf(l).size());
    return wordClass != kBlank ? 1 : 0;
}

// Works forwards: from up to five lines above, it steps with NextWordStart and keeps the last stop
// before the caret. In "ab cd ef" with the caret at 6 the stops are 3 and 6, so 3 is the answer.
void CZOLTDoc::PrevWordStart(int& line, int& column, CodeDisplay codes) const {
    if (!LineExists(line)) {
        return;
    }
    int targetLine = line;
    int targetColumn = column;
    // The comparison is strict, so a caret already on a word start goes to the word before it.
    auto before = [&](int l, int c) { return l < targetLine || (l == targetLine && c < targetColumn); };
    for (;;) {
        const int window = std::max(targetLine - 5, 0);
        int l = window;
        int c = 0;
        bool found = false;
        int bestLine = window;
        int bestColumn = 0;
        for (;;) {
            const int lastLine = l;
            const int lastColumn = c;
            // The check for an unchanged position ends the walk at the end of the text, where
            // NextWordStart gives back the same place; a target column beyond the text would
            // otherwise keep the loop running.
            if (NextWordStart(l, c, codes, WordJoin::On) < 0 || !before(l, c) ||
                (l == lastLine && c == lastColumn)) {
                break;
            }
            found = true;
            bestLine = l;
            bestColumn = c;
        }
        if (found || window == 0) {
            line = bestLine;
            column = found ? bestColumn : 0;
            return;
        }
        targetLine = window;
        targetColumn = 0;
    }
}
