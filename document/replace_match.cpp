// Replacing the current match: the match's visible characters deleted (codes stay where they are), the
// replacement inserted, and a table cell's right border kept in its column.

#include <algorithm>

#include "document/find_matchers.h"
#include "document/search_state.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/display_width.h"

namespace {

// Plain deletes the characters of the match but not its codes. Complement deletes printable
// characters, including half-width ones, and leaves blanks and control bytes. Code deletes the
// first occurrence of one given code on each line of the match.
enum class ReplaceMode { Plain, Complement, Code };

// The code character a display name stands for, as its two bytes; empty when it names none.
std::string CodeBytesOfName(const std::string& name) {
    const std::uint16_t code = CodeFromName(name);
    if (code == 0) {
        return {};
    }
    // The low half of the number is the first byte in the text, the one ReplaceMatch compares with
    // the lead byte.
    return std::string{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
}

bool HoldsCodeOrRule(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = ByteAt(text, i);
        if (b < 0x80) {
            continue;
        }
        const unsigned char next = ByteAt(text, i + 1);
        // A lead byte with no second byte counts as a code too, which keeps such text away from
        // the overwriting shortcuts.
        if (next == 0 || IsCodeChar(b, next) || IsBoxChar(b, next)) {
            return true;
        }
        // Steps over the second byte so that it is not taken for a lead byte.
        ++i;
    }
    return false;
}

}  // namespace

// Returns -1, with the document and the out parameters untouched, when the search state holds no
// usable match. Otherwise it returns 0, and line, startColumn and endColumn bound the inserted
// text, the end column being exclusive.
int CZOLTDoc::ReplaceMatch(int& line, int& startColumn, int& endColumn) {
    SearchState& state = theSearchState();
    if (state.commandKind >= 0 || state.specialItem >= 0 || state.found == 0 ||
        state.foundLine > m_lines.GetUpperBound()) {
        return -1;
    }
    ReplaceMode mode = ReplaceMode::Plain;
    std::string code;
    std::string replacement = state.replacement;
    // In this mode the pattern and the replacement may be display names of codes. A pattern that
    // names one switches to Code mode; a replacement that names one is inserted as its two bytes.
    if (state.complement != 0) {
        mode = ReplaceMode::Complement;
        code = CodeBytesOfName(state.pattern);
        if (!code.empty()) {
            mode = ReplaceMode::Code;
        }
        if (std::string replacementCode = CodeBytesOfName(replacement); !replacementCode.empty()) {
            replacement = replacementCode;
        }
    }
    // The edits below run with typeset mode 0. Both returns after this point must put the saved
    // mode back.
    const std::uint8_t savedTypeset = m_nTypesetMode;
    m_nTypesetMode = 0;
    m_block.type = BLOCK_NONE;

    const int first = state.foundLine;
    const int sc = state.foundColumn;
    const int last = std::min(state.endLine, m_lines.GetUpperBound());
    line = first;
    startColumn = sc;

    // A same-length replacement of visible characters on one line is written over them.
    const std::string_view firstText = TerminatedText(TextOf(first));
    if (mode != ReplaceMode::Code && first == state.endLine && state.endColumn > sc &&
        static_cast<std::size_t>(state.endColumn) <= firstText.size()) {
        const std::string_view matched = firstText.substr(sc, state.endColumn - sc);
        // Complement mode keeps blanks and control bytes where they are.
        const bool allReplaced =
            mode == ReplaceMode::Plain || std::all_of(matched.begin(), matched.end(), [](char c) {
                const auto b = static_cast<unsigned char>(c);
                return b > 0x20 && b != SOFT_SPACE;
            });
        if (matched.size() == replacement.size() && allReplaced && !HoldsCodeOrRule(matched) &&
            !HoldsCodeOrRule(replacement)) {
            // Equal lengths leave every byte behind the match in its column, so this path needs no
            // border correction. The position passed is one more than the zero-based column given
            // to DeleteBytes and InsertBytes.
            ReplaceBytes(first, sc + 1, static_cast<int>(matched.size()), replacement,
                         static_cast<int>(replacement.size()));
            endColumn = sc + static_cast<int>(replacement.size());
            m_nTypesetMode = savedTypeset;
            return 0;
        }
    }

    int deleted = 0;
    int end = state.endColumn;
    // pos moves only past characters that stay; after a deletion the next character has slid into
    // its place. The text is fetched anew on each pass because DeleteBytes changes the line.
    for (int l = first; l <= last; ++l) {
        int pos = l == first ? sc : 0;
        // On a line that continues a soft-broken one, Plain mode keeps the leading blanks until
        // something on that line has been deleted.
        const bool continuation = l != first && l > 0 && (LineKindOf(l - 1) & 0x0F) == LINE_SOFT;
        bool deletedAny = false;
        for (;;) {
            const std::string_view text = TerminatedText(TextOf(l));
            const int to = l == state.endLine ? std::min<int>(end, static_cast<int>(text.size()))
                                              : static_cast<int>(text.size());
            if (pos >= to) {
                break;
            }
            const unsigned char b = ByteAt(text, pos);
            const unsigned char next = ByteAt(text, pos + 1);
            // Half a character at the end of the line: nothing can follow it, so the line is
            // finished either way.
            if (b >= 0x80 && next == 0) {
                if (mode != ReplaceMode::Code) {
                    DeleteBytes(l, pos, 1);
                    ++deleted;
                }
                break;
            }
            const int unit = b >= 0x80 ? 2 : 1;
            const bool isCode = unit == 2 && IsCodeChar(b, next);
            bool remove = false;
            switch (mode) {
                case ReplaceMode::Plain:
                    remove = !isCode && !(continuation && !deletedAny && IsBlank(b));
                    break;
                case ReplaceMode::Complement: {
                    // The lead byte of a half-width character carries its ASCII code in the low
                    // seven bits: 0xC1 gives 0x41, the letter A.
                    const unsigned char ascii = b & 0x7F;
                    remove = (unit == 1 && b > 0x20 && b < 0x7F) || (unit == 2 && !isCode) ||
                             (isCode && next == CODE_HALF_WIDTH && ascii > 0x20 && ascii < 0x7F);
                    break;
                }
                case ReplaceMode::Code:
                    remove = unit == 2 && b == ByteAt(code, 0) && next == ByteAt(code, 1);
                    break;
            }
            if (!remove) {
                pos += unit;
                continue;
            }
            DeleteBytes(l, pos, unit);
            deletedAny = true;
            if (l == state.endLine) {
                // The end of the match moves left with each deletion. For columns 4 to 7 and
                // one-byte characters, end goes 7, 6, 5, 4 and then meets pos at 4.
                end -= unit;
            }
            // Codes stay out of this count, which is compared below with the column width of the
            // new text.
            if (!isCode) {
                deleted += unit;
            }
            if (mode == ReplaceMode::Code) {
                break;
            }
        }
    }

    const int width = GetTextColumns(replacement, -1);
    const std::string_view after = TerminatedText(TextOf(first));
    // The distance from sc to the next border on the right, measured after the deletion and before
    // the insertion. Matches that span lines get no border correction.
    const int border = first == state.endLine && static_cast<std::size_t>(sc) < after.size()
                           ? FindBoxChar(after, static_cast<std::size_t>(sc), static_cast<int>(after.size()) - sc, -3)
                           : -1;
    if (border >= 0 && width < deleted) {
        // Five columns replaced by three need a fill of two before the border: -5 + 2 + 3 leaves
        // it where it was. The fill goes in before the new text because sc + border is valid only
        // until that insertion.
        InsertFill(first, sc + border, deleted - width);
    }
    InsertBytes(first, sc, replacement);
    int start = sc;
    int stop = sc + static_cast<int>(replacement.size());
    if (border >= 0 && width > deleted) {
        // Blanks of the cell go, first those behind the new text, then those in front of it.
        int excess = width - deleted;
        const std::string_view text = TerminatedText(TextOf(first));
        const int leftDistance = FindBoxChar(text, static_cast<std::size_t>(start), -start, -1);
        // Adding 2 steps over the border character itself, which takes two bytes. Without a border
        // on the left the cell starts at column 0.
        const int cellStart = leftDistance < 0 ? 0 : start - leftDistance + 2;
        int right = stop + border;
        // Runs from right to left so that a deletion does not shift the positions still to be
        // visited. IsCharStart keeps a second byte equal to a blank from being cut out of its
        // character.
        for (int p = right - 1; p >= stop && excess > 0; --p) {
            if (ByteAt(TerminatedText(TextOf(first)), p) == ' ' && IsCharStart(TerminatedText(TextOf(first)), p)) {
                DeleteBytes(first, p, 1);
                --excess;
            }
        }
        for (int p = start - 1; p >= cellStart && excess > 0; --p) {
            const std::string_view t = TerminatedText(TextOf(first));
            if (ByteAt(t, p) == ' ' && IsCharStart(t, p)) {
                DeleteBytes(first, p, 1);
                --excess;
                // A blank removed in front of the new text pulls that text one column to the left,
                // so the reported columns follow.
                --start;
                --stop;
            }
        }
    }
    startColumn = start;
    endColumn = stop;
    m_nTypesetMode = savedTypeset;
    return 0;
}

// Replaces up to limit matches from column on in a single write, provided each has the length of
// the replacement. A return of 0 means nothing was changed: lineDone is then true if the line has
// no match left, and false if this method cannot handle it. endColumn is written only when
// something was replaced.
int CZOLTDoc::ReplaceMatchesOnLine(int line, int column, int limit, int& endColumn, bool& lineDone) {
    SearchState& state = theSearchState();
    lineDone = false;
    if (state.commandKind >= 0 || state.specialItem >= 0 || state.complement != 0 || state.forward == 0 ||
        line < 0 || line > m_lines.GetUpperBound() || column < 0 || limit < 1) {
        return 0;
    }
    const std::string& replacement = state.replacement;
    // Stored lines hold no NUL.
    const std::string_view text = TextOf(line);
    const CaseSensitivity sensitivity =
        state.ignoreCase != 0 ? CaseSensitivity::IgnoreAsciiCase : CaseSensitivity::Exact;
    // The search from a replacement's end reads only the bytes from there on, so the matches behind the
    // first are found in the line as it is. The buffers are kept from line to line.
    static thread_local std::vector<LineMatch> matches;
    static thread_local std::string changed;
    // One match more than may be replaced is requested, so that a leftover shows. With a limit of
    // 3, four matches found leave lineDone false after three replacements, while exactly three
    // make it true.
    FindMatchesInLineText(text, static_cast<std::size_t>(column), state.pattern, sensitivity,
                          static_cast<std::size_t>(limit) + 1, matches);
    if (matches.empty()) {
        lineDone = true;
        return 0;
    }
    // A replacement ending in a blank may not end the line, and a line stored with a blank at its end loses
    // it when it is stored again.
    const bool blankEnd = !replacement.empty() && IsBlank(ByteAt(replacement, replacement.size() - 1));
    const bool blankLineEnd = !text.empty() && IsBlank(ByteAt(text, text.size() - 1));
    if (replacement.empty() || blankLineEnd || HoldsCodeOrRule(replacement)) {
        return 0;
    }
    // Most matches are the pattern's own bytes, looked at once.
    const std::string_view pattern = state.pattern;
    const bool patternHoldsCodeOrRule = HoldsCodeOrRule(pattern);
    const auto fits = [&](const LineMatch& m) {
        if (m.end <= m.start || m.end > text.size() || m.end - m.start != replacement.size() ||
            (blankEnd && m.end == text.size())) {
            return false;
        }
        const std::string_view matched = text.substr(m.start, m.end - m.start);
        return matched == pattern ? !patternHoldsCodeOrRule : !HoldsCodeOrRule(matched);
    };
    const std::size_t first = matches.front().start;
    std::size_t end = first;
    int count = 0;
    for (const LineMatch& m : matches) {
        // Stops at the first match that does not fit, so what is replaced is an unbroken series
        // from the first match and no later one is changed ahead of an earlier one.
        if (count == limit || !fits(m)) {
            break;
        }
        end = m.end;
        ++count;
    }
    if (count == 0) {
        return 0;
    }
    // Copies the stretch from the first to the last replaced match, including the text between
    // them. Matches of three bytes at 4 and 10 give nine bytes, overwritten at offsets 0 and 6.
    changed.assign(text.substr(first, end - first));
    for (int k = 0; k < count; ++k) {
        std::copy(replacement.begin(), replacement.end(),
                  changed.begin() + static_cast<std::ptrdiff_t>(matches[static_cast<std::size_t>(k)].start - first));
    }
    lineDone = count == static_cast<int>(matches.size());
    const std::uint8_t savedTypeset = m_nTypesetMode;
    m_nTypesetMode = 0;
    m_block.type = BLOCK_NONE;
    ReplaceBytesInPlace(line, static_cast<int>(first), changed);
    m_nTypesetMode = savedTypeset;
    // The recorded match may no longer exist in the text; with found at 0, ReplaceMatch refuses to
    // act on it.
    state.found = 0;
    endColumn = static_cast<int>(end);
    return count;
}
