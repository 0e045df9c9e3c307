// Blk-Word on a bracket: the text from an opening bracket to its partner becomes the block.

#include <string_view>
#include <vector>

#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"

namespace {

// Openings and closings, paired by position: single bytes, then two-byte characters.
constexpr std::string_view kSingleOpenings = "([{<";
// FindPair cuts this string and kSingleOpenings at the same offset, so an entry added to one must
// be added at the same place in the other.
constexpr std::string_view kSingleClosings = ")]}>";
constexpr std::string_view kWideOpenings =
    "\xA1\xAE\xA1\xB0\xA1\xB2\xA1\xB4\xA3\xDB\xA3\xFB\xA3\xA8\xA1\xB8\xA1\xBA\xA1\xBC\xA1\xBE\xA1\xB6";
constexpr std::string_view kWideClosings =
    "\xA1\xAF\xA1\xB1\xA1\xB3\xA1\xB5\xA3\xDD\xA3\xFD\xA3\xA9\xA1\xB9\xA1\xBB\xA1\xBD\xA1\xBF\xA1\xB7";

// The two views point into the constant tables above, so a pair stays valid after FindPair
// returns.
struct BracketPair {
    std::string_view opening;
    std::string_view closing;
    bool isOpening = false;
};

// The pair the unit belongs to, if it is a bracket.
bool FindPair(std::string_view unit, BracketPair& pair) {
    // The caller must rule out an empty unit: it would equal the first empty slice and be reported
    // as a bracket.
    const std::string_view openings = unit.size() == 1 ? kSingleOpenings : kWideOpenings;
    const std::string_view closings = unit.size() == 1 ? kSingleClosings : kWideClosings;
    for (std::size_t i = 0; i + unit.size() <= openings.size(); i += unit.size()) {
        const std::string_view opening = openings.substr(i, unit.size());
        const std::string_view closing = closings.substr(i, unit.size());
        if (unit == opening || unit == closing) {
            // For "]" the loop stops at i = 1 with "[" as opening, "]" as closing and isOpening
            // false.
            pair = {opening, closing, unit == opening};
            return true;
        }
    }
    return false;
}

// The unit at a character start of the text; empty at the end or in front of a broken unit.
std::string_view UnitOf(std::string_view text, int pos) {
    const std::size_t length = UnitLengthAt(TerminatedText(text), static_cast<std::size_t>(pos));
    return text.substr(static_cast<std::size_t>(pos), length);
}

}  // namespace

// Both references change only on success; without a partner before the end of the document they
// keep the position of the opening bracket.
int CZOLTDoc::FindClosingBracket(int& line, int& column, std::string_view opening,
                                 std::string_view closing) const {
    if (!LineExists(line)) {
        return 0;
    }
    int depth = 1;
    // The bracket at column is already counted in depth, so the first line is read from behind it;
    // later lines start at 0.
    int from = column + static_cast<int>(opening.size());
    for (int l = line; l <= m_lines.GetUpperBound(); ++l, from = 0) {
        int found = -1;
        ForEachUnit(TextOf(l), [&](std::size_t offset, std::string_view unit) {
            if (static_cast<int>(offset) < from || unit.size() != opening.size()) {
                return true;
            }
            if (unit == opening) {
                // In "(a(b)c)" from column 0, depth goes to 2 at byte 2, to 1 at byte 4 and to 0
                // at byte 6, which is the partner.
                ++depth;
            } else if (unit == closing && --depth == 0) {
                found = static_cast<int>(offset);
                return false;
            }
            return true;
        });
        if (found >= 0) {
            line = l;
            column = found;
            return 1;
        }
    }
    return 0;
}

// Characters are one or two bytes long, so a line is walked forwards to collect its bracket
// offsets, which are then visited from right to left.
int CZOLTDoc::FindOpeningBracket(int& line, int& column, std::string_view opening,
                                 std::string_view closing) const {
    if (!LineExists(line)) {
        return 0;
    }
    int depth = 1;
    std::vector<int> positions;
    for (int l = line; l >= 0; --l) {
        positions.clear();
        ForEachUnit(TextOf(l), [&](std::size_t offset, std::string_view unit) {
            // Stops in front of the starting bracket, which the initial depth of 1 already stands
            // for.
            if (l == line && static_cast<int>(offset) >= column) {
                return false;
            }
            if (unit == opening || unit == closing) {
                positions.push_back(static_cast<int>(offset));
            }
            return true;
        });
        const std::string_view text = TextOf(l);
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            if (UnitOf(text, *it) == closing) {
                ++depth;
            } else if (--depth == 0) {
                line = l;
                column = *it;
                return 1;
            }
        }
    }
    return 0;
}

int CZOLTDoc::SelectBracketed(int line, int column, int kind) {
    if (!LineExists(line) || column < 0) {
        return 0;
    }
    const std::string_view unit = UnitOf(TextOf(line), column);
    BracketPair pair;
    // IsCharStart refuses a column inside a two-byte character, whose second byte alone could be
    // taken for a bracket.
    if (unit.empty() || IsCharStart(TextOf(line), column) == 0 || !FindPair(unit, pair)) {
        return 0;
    }
    int openLine = line;
    int openColumn = column;
    int closeLine = line;
    int closeColumn = column;
    if (pair.isOpening ? FindClosingBracket(closeLine, closeColumn, pair.opening, pair.closing) == 0
                       : FindOpeningBracket(openLine, openColumn, pair.opening, pair.closing) == 0) {
        return 0;
    }
    // Reached only once the partner is known, so a failed search leaves the current block
    // untouched.
    TakeBlockOwnership();
    m_block.type = static_cast<std::int8_t>(kind);
    m_block.startLine = openLine;
    m_block.startColumn = openColumn;
    m_block.lineCount = closeLine - openLine + 1;
    // One past the closing bracket, which is as wide as unit: "(a(b)c)" gives startColumn 0 and
    // endColumn 7.
    m_block.endColumn = closeColumn + static_cast<int>(unit.size());
    return 1;
}
