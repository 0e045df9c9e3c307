// The find matchers: a string over soft line ends, a string in complement mode, one code character, the
// codes of a catalogue kind and the twelve special items.
//
// The string matcher searches a line's raw bytes wherever its search text is the line itself (no code
// character and no filler in front of the candidate): a byte search gives candidates and those that start
// on a character are matches. Only lines with codes or fillers, and the joins at soft line ends, build the
// search text.

#include "document/find_matchers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

#include "document/zolt_doc.h"
#include "textlib/byte_pair_search.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/unit_scan.h"

const std::array<std::string_view, kSpecialItemCount> kSpecialItemNames = {
    "01: \xB3\xA4\xB6\xC8\xCE\xAA\xC1\xE3\xB5\xC4\xBF\xD5\xD0\xD0",  // 01: 长度为零的空行
    "02: \xBF\xD5\xC4\xDA\xC8\xDD\xD0\xD0(\xC3\xBB\xD3\xD0\xBF\xC9\xD3\xA1\xB3\xF6\xB5\xC4\xCE\xC4\xD7\xD6)",
    "03: \xD3\xB2\xBB\xD8\xB3\xB5",                                  // 03: 硬回车
    "04: \xC8\xED\xBB\xD8\xB3\xB5",                                  // 04: 软回车
    "05: \xB1\xBB\xC6\xC1\xB1\xCE\xB5\xC4\xD0\xD0",                  // 05: 被屏蔽的行
    "06: \xC8\xED\xBF\xD5\xB8\xF1",                                  // 06: 软空格
    "07: \xC8\xED\xBF\xD5\xB8\xF1\xBB\xF2\xD3\xB2\xBF\xD5\xB8\xF1",  // 07: 软空格或硬空格
    "08: \xBF\xC9\xC6\xC1\xB1\xCE\xB5\xC4\xBF\xD8\xD6\xC6\xC2\xEB",  // 08: 可屏蔽的控制码
    "09: \xBF\xC9\xD3\xA1\xB3\xF6\xB5\xC4\xCE\xC4\xD7\xD6",          // 09: 可印出的文字
    "10: \xBF\xC9\xD3\xA1\xB3\xF6\xB5\xC4\xC8\xAB\xBD\xC7\xCE\xC4\xD7\xD6",  // 10: 可印出的全角文字
    "11: \xBF\xC9\xD3\xA1\xB3\xF6\xB5\xC4\xB0\xEB\xBD\xC7\xCE\xC4\xD7\xD6",  // 11: 可印出的半角文字
    "12: GBK\xC0\xA9\xD5\xB9\xD7\xD6\xBC\xAF",                              // 12: GBK扩展字集
};

namespace {

// FindCodeOrFiller on a text that holds no NUL.
std::size_t FindCodeOrFillerIn(std::string_view line, std::size_t from) {
    const std::size_t n = line.size();
    // A candidate is a filler byte or a byte 0x21-0x3F behind a byte of 0x80 or above; the parity of the run
    // of such bytes in front of it tells whether it stands where the walk from `from` would meet it.
    const auto confirm = [&](std::size_t at) -> std::size_t {
        if (ByteAt(line, at) == SOFT_SPACE) {
            return IsLeadBefore(line, at, from) ? std::string_view::npos : at;
        }
        return IsLeadBefore(line, at - 1, from) ? std::string_view::npos : at - 1;
    };
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::size_t i = from;
    std::uint64_t highBefore = 0;  // the top bit of the byte in front of the word, when it is in the range
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t word = LoadWord(line, i);
        const std::uint64_t high = word & kHigh;
        const std::uint64_t lowSeven = word | kHigh;
        const std::uint64_t inCodeRange =
            ((lowSeven - kOnes * 0x21) & ~(lowSeven - kOnes * 0x40) & ~word & kHigh);
        const std::uint64_t filler = ((word & ~kHigh) + kOnes) & ~word & kHigh;
        std::uint64_t candidates = (inCodeRange & ((high << 8) | highBefore)) | filler;
        while (candidates != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(candidates)) / 8;
            if (const std::size_t found = confirm(at); found != std::string_view::npos) {
                return found;
            }
            candidates &= candidates - 1;
        }
        highBefore = high >> 56;
    }
    for (; i < n; ++i) {
        const unsigned char b = ByteAt(line, i);
        const bool candidate = b == SOFT_SPACE || (b >= 0x21 && b <= 0x3F && i > from && ByteAt(line, i - 1) >= 0x80);
        if (candidate) {
            if (const std::size_t found = confirm(i); found != std::string_view::npos) {
                return found;
            }
        }
    }
    return std::string_view::npos;
}

}  // namespace

SearchText PrepareSearchText(std::string_view line, std::size_t from, std::size_t limit) {
    line = TerminatedText(line);
    const std::size_t n = line.size();
    SearchText out;
    if (from < n) {
        const std::size_t room = std::min(n - from, limit == std::string_view::npos ? n : limit + 2);
        out.text.reserve(room);
        out.raw.reserve(room);
    }
    // Runs without a code or filler are copied whole; each code or filler is handled on its own.
    std::size_t i = from;
    while (i < n) {
        if (out.text.size() >= limit) {
            out.complete = false;
            return out;
        }
        if (i + 1 == n && ByteAt(line, i) >= 0x80) {
            break;  // a lone lead byte at the end
        }
        std::size_t stop = FindCodeOrFillerIn(line, i);
        if (stop == std::string_view::npos) {
            stop = n;
        }
        if (stop > i) {
            std::size_t end = stop;
            if (stop == n && IsLeadBefore(line, n, i)) {
                end = n - 1;  // a lone lead byte at the end is left out
            }
            if (limit != std::string_view::npos && end - i > limit - out.text.size()) {
                // Stop at the first character boundary at or past the limit.
                const std::size_t cut = i + (limit - out.text.size());
                end = IsLeadBefore(line, cut, i) ? cut + 1 : cut;
            }
            out.text.append(line.substr(i, end - i));
            for (std::size_t k = i; k < end; ++k) {
                out.raw.push_back(static_cast<std::uint32_t>(k));
            }
            i = end;
            continue;
        }
        if (ByteAt(line, i) == SOFT_SPACE) {
            out.text.push_back(' ');
            out.raw.push_back(static_cast<std::uint32_t>(i));
            ++i;
        } else {
            i += 2;  // a code character
        }
    }
    while (!out.text.empty() && out.text.back() == ' ') {
        out.text.pop_back();
        out.raw.pop_back();
    }
    return out;
}


bool IsSoftLineKind(std::string_view whole) {
    return !whole.empty() && (static_cast<unsigned char>(whole[0]) & 0x0F) == LINE_SOFT;
}

std::size_t FindCodeOrFiller(std::string_view line, std::size_t from) {
    return FindCodeOrFillerIn(TerminatedText(line), from);
}

namespace {

bool HasAsciiLetter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = ByteAt(text, i);
        if (b >= 0x80) {
            ++i;
        } else if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') {
            return true;
        }
    }
    return false;
}

// The last line a matcher walks to: lastLine, or the document's last line when it is below 0.
int LastSearchedLine(const CLineArray& lines, int lastLine) {
    return lastLine < 0 ? lines.GetUpperBound() : std::min(lastLine, lines.GetUpperBound());
}

// The include-flag step over the unit at pos; a lone lead byte counts one byte when nulChecked.
std::size_t StepOverUnit(std::string_view text, std::size_t pos, bool nulChecked) {
    const unsigned char b = ByteAt(text, pos);
    if (b == 0) {
        return pos;
    }
    if (b >= 0x80) {
        return nulChecked && ByteAt(text, pos + 1) == 0 ? pos + 1 : pos + 2;
    }
    return pos + 1;
}

// The walk of the character matchers over the lines from (line, column) to last: a start column past its line
// goes on at the next line (a column of 0 always counts as inside; with CodeStart the column must leave room
// for a two-byte unit), where the include-flag step is taken once. visit(l, text, from) gives 1 when it found
// its match.
enum class StartRoom { Byte, CodeStart };

template <typename Visit>
int WalkMatcherLines(const CLineArray& lines, int line, int column, int last, MatchAtStart at, StartRoom room,
                     bool nulChecked, Visit visit) {
    std::size_t pos = static_cast<std::size_t>(std::max(column, 0));
    bool stepPending = at == MatchAtStart::Excluded;
    for (int l = std::max(line, 0); l <= last; ++l, pos = 0) {
        const std::string_view whole = lines.GetAt(l);
        const std::string_view text = TerminatedText(whole.empty() ? whole : whole.substr(1));
        const bool inside = pos == 0 || (room == StartRoom::CodeStart ? pos + 1 < text.size() : pos < text.size());
        if (!inside) {
            continue;
        }
        if (stepPending) {
            pos = StepOverUnit(text, pos, nulChecked);
            stepPending = false;
        }
        if (visit(l, text, pos) != 0) {
            return 1;
        }
    }
    return 0;
}

// The first occurrence of the pattern in line[from, end) at a character start (from starts a character).
std::optional<std::size_t> FindRaw(std::string_view line, std::size_t from, std::size_t end,
                                   std::string_view pattern, CaseSensitivity sensitivity) {
    if (end <= from || end - from < pattern.size()) {
        return std::nullopt;
    }
    if (sensitivity == CaseSensitivity::IgnoreAsciiCase && HasAsciiLetter(pattern)) {
        const auto found = FindText(line.substr(from, end - from), pattern, sensitivity);
        return found ? std::optional<std::size_t>(from + *found) : std::nullopt;
    }
    // memchr for the first byte and a compare of the rest beat memmem on the short patterns of a search.
    const char first = pattern[0];
    const std::string_view rest = pattern.substr(1);
    const char* const base = line.data();
    std::size_t pos = from;
    while (end - pos >= pattern.size()) {
        const auto* hit =
            static_cast<const char*>(std::memchr(base + pos, first, end - pos - pattern.size() + 1));
        if (hit == nullptr) {
            return std::nullopt;
        }
        const auto at = static_cast<std::size_t>(hit - base);
        if (std::memcmp(hit + 1, rest.data(), rest.size()) == 0 && !IsLeadBefore(line, at, from)) {
            return at;
        }
        pos = at + 1;
    }
    return std::nullopt;
}

// Whether the pattern's first character stands anywhere in the text as it is. The search text of a line
// holds the line's own bytes with codes left out and fillers as blanks, so a text without it cannot match
// (a pattern starting with a blank is always let through).
bool MayHoldFirstUnit(std::string_view text, std::string_view pattern, CaseSensitivity sensitivity) {
    const unsigned char first = ByteAt(pattern, 0);
    if (first == ' ') {
        return true;
    }
    if (first >= 0x80 && pattern.size() >= 2) {
        return HoldsBytes(text, pattern.substr(0, 2));
    }
    if (sensitivity == CaseSensitivity::IgnoreAsciiCase && std::isalpha(first) != 0) {
        return std::memchr(text.data(), std::tolower(first), text.size()) != nullptr ||
               std::memchr(text.data(), std::toupper(first), text.size()) != nullptr;
    }
    return HoldsBytes(text, pattern.substr(0, 1));
}

// The end of the search text of a line part free of codes and fillers: the line's end without a lone lead
// byte and trailing blanks.
std::size_t CleanTextEnd(std::string_view line, std::size_t from) {
    std::size_t end = line.size();
    if (end > from && ByteAt(line, end - 1) >= 0x80 && IsLeadBefore(line, end, from)) {
        --end;  // a lone lead byte at the end
    }
    while (end > from && line[end - 1] == ' ') {
        --end;
    }
    return end;
}

// A bound of CleanTextEnd found without walking back over the line: the line's end, before its last byte
// where that may be a lone lead byte, without the blanks in front.
std::size_t SureTextEnd(std::string_view line, std::size_t from) {
    std::size_t end = line.size();
    if (end > from && ByteAt(line, end - 1) >= 0x80) {
        --end;
    }
    while (end > from && line[end - 1] == ' ') {
        --end;
    }
    return end;
}

// Searches the part of a line from `from` and, when nothing is found, gives the part's search text tail
// that a soft line end carries into the next line.
class LinePart {
public:
    // The line holds no NUL.
    LinePart(std::string_view line, std::size_t from) : m_line(line), m_from(from) {}

    std::optional<LineMatch> Find(std::string_view pattern, CaseSensitivity sensitivity) {
        if (ComparesBytes(pattern, sensitivity)) {
            std::optional<LineMatch> first;
            ScanRaw(pattern, 1, [&](const LineMatch& m) { first = m; });
            if (m_clean) {
                return first;
            }
            if (!MayHoldFirstUnit(m_line.substr(std::min(m_from, m_line.size())), pattern, sensitivity)) {
                return std::nullopt;
            }
            // A raw match ending in a blank might lie among blanks the search text cuts off behind the filler.
            if (first && first->end <= m_dirty && pattern.back() != ' ') {
                return first;
            }
            return FindPrepared(pattern, sensitivity);
        }
        if (!MayHoldFirstUnit(m_line.substr(std::min(m_from, m_line.size())), pattern, sensitivity)) {
            return std::nullopt;
        }
        Classify();
        if (m_clean) {
            if (auto at = FindRaw(m_line, m_from, End(), pattern, sensitivity)) {
                return LineMatch{*at, *at + pattern.size()};
            }
            return std::nullopt;
        }
        if (pattern.back() != ' ') {
            if (auto at = FindRaw(m_line, m_from, m_dirty, pattern, sensitivity)) {
                return LineMatch{*at, *at + pattern.size()};
            }
        }
        return FindPrepared(pattern, sensitivity);
    }

    // Whether a raw match is the pattern's bytes themselves.
    static bool ComparesBytes(std::string_view pattern, CaseSensitivity sensitivity) {
        return sensitivity != CaseSensitivity::IgnoreAsciiCase || !HasAsciiLetter(pattern);
    }

    // Classifies the part in the same pass that gives take() the raw matches on character starts one behind
    // the other, at most limit of them, that end within the end of a clean part's search text. On a part with
    // a code or filler only those that end before it are matches. For patterns ComparesBytes lets through.
    template <typename Take>
    void ScanRaw(std::string_view pattern, std::size_t limit, Take take) {
        // The end of the search text is looked for only when a raw match ends behind the bound below it.
        const std::size_t sure = SureTextEnd(m_line, m_from);
        m_endKnown = false;
        const std::size_t length = pattern.size();
        const int second = length > 1 ? ByteAt(pattern, 1) : -1;
        std::size_t next = m_from;
        std::size_t taken = 0;
        m_dirty = ScanUnitStarts(m_line, m_from, ByteAt(pattern, 0), second, SOFT_SPACE, [&](std::size_t at) {
            if (at < next || taken >= limit || (at + length > sure && at + length > End()) ||
                (length > 2 && std::memcmp(m_line.data() + at + 2, pattern.data() + 2, length - 2) != 0)) {
                return;
            }
            take(LineMatch{at, at + length});
            next = at + length;
            ++taken;
        });
        m_classified = true;
        m_clean = m_dirty == std::string_view::npos;
    }

    std::size_t Dirty() const { return m_dirty; }
    // Whether Find found the part free of codes and fillers.
    bool IsClean() const { return m_classified && m_clean; }

private:
    std::optional<LineMatch> FindPrepared(std::string_view pattern, CaseSensitivity sensitivity) {
        const SearchText& prepared = Prepared();
        const auto m = FindRaw(prepared.text, 0, prepared.text.size(), pattern, sensitivity);
        if (!m) {
            return std::nullopt;
        }
        return LineMatch{prepared.raw[*m], prepared.raw[*m + pattern.size() - 1] + 1u};
    }

public:
    // The part's search text, or its last `keep` bytes or more when it is longer (after a Find that failed).
    std::string Tail(std::size_t keep) {
        Classify();
        if (!m_clean) {
            const std::string& t = Prepared().text;
            return t.size() <= keep ? t : t.substr(t.size() - keep - 1);
        }
        const std::size_t end = End();
        const std::size_t length = end - m_from;
        if (length <= keep) {
            return std::string(m_line.substr(m_from, length));
        }
        return std::string(m_line.substr(end - keep - 1, keep + 1));
    }
    // Whether byte `offset` of the Tail(keep) starts a character.
    bool TailCharStart(std::size_t keep, std::size_t offset) {
        Classify();
        if (!m_clean) {
            const std::string& t = Prepared().text;
            const std::size_t base = t.size() <= keep ? 0 : t.size() - keep - 1;
            return !IsLeadBefore(t, base + offset);
        }
        const std::size_t end = End();
        const std::size_t length = end - m_from;
        const std::size_t base = length <= keep ? m_from : end - keep - 1;
        return !IsLeadBefore(m_line, base + offset, m_from);
    }

    // The end of the search text when Find found the part free of codes and fillers.
    std::optional<std::size_t> CleanEnd() const {
        return m_classified && m_clean ? std::optional<std::size_t>(End()) : std::nullopt;
    }

private:
    // Whether the part holds a code or filler (m_dirty, its first) or is clean.
    void Classify() {
        if (m_classified) {
            return;
        }
        m_classified = true;
        m_dirty = FindCodeOrFillerIn(m_line, m_from);
        m_clean = m_dirty == std::string_view::npos;
    }

    // The end of a clean part's search text: the line's end without a lone lead byte and trailing blanks,
    // found when first asked for.
    std::size_t End() const {
        if (!m_endKnown) {
            m_end = CleanTextEnd(m_line, m_from);
            m_endKnown = true;
        }
        return m_end;
    }

    const SearchText& Prepared() {
        if (!m_prepared) {
            m_prepared = PrepareSearchText(m_line, m_from);
        }
        return *m_prepared;
    }

    std::string_view m_line;
    std::size_t m_from;
    bool m_classified = false;
    bool m_clean = false;
    std::size_t m_dirty = std::string_view::npos;
    mutable std::size_t m_end = 0;
    mutable bool m_endKnown = false;
    std::optional<SearchText> m_prepared;
};

}  // namespace

std::optional<LineMatch> FindInLineText(std::string_view text, std::size_t from, std::string_view pattern,
                                        CaseSensitivity sensitivity) {
    pattern = TerminatedText(pattern);
    if (pattern.empty() || IsLeadBefore(pattern, pattern.size()) || from >= text.size()) {
        return std::nullopt;
    }
    return LinePart(text, from).Find(pattern, sensitivity);
}

void FindMatchesInLineText(std::string_view text, std::size_t from, std::string_view pattern,
                           CaseSensitivity sensitivity, std::size_t limit, std::vector<LineMatch>& matches) {
    matches.clear();
    pattern = TerminatedText(pattern);
    if (pattern.empty() || IsLeadBefore(pattern, pattern.size()) || from >= text.size()) {
        return;
    }
    // The raw matches of one pass are all the matches on a part free of codes and fillers; on another part
    // those in front of the first code or filler are the first matches, and the search goes on behind them.
    if (LinePart::ComparesBytes(pattern, sensitivity)) {
        LinePart part(text, from);
        part.ScanRaw(pattern, limit, [&](const LineMatch& m) { matches.push_back(m); });
        if (part.IsClean()) {
            return;
        }
        while (!matches.empty() && (matches.back().end > part.Dirty() || pattern.back() == ' ')) {
            matches.pop_back();
        }
        if (matches.size() >= limit) {
            return;
        }
        std::optional<LineMatch> match =
            FindInLineText(text, matches.empty() ? from : matches.back().end, pattern, sensitivity);
        while (match && matches.size() < limit) {
            matches.push_back(*match);
            match = FindInLineText(text, match->end, pattern, sensitivity);
        }
        return;
    }
    // Behind a clean start every later start is clean too, with the same end of the search text: the
    // further matches are the raw ones on character starts.
    LinePart part(text, from);
    std::optional<LineMatch> match = part.Find(pattern, sensitivity);
    const std::optional<std::size_t> cleanEnd = part.CleanEnd();
    while (match && matches.size() < limit) {
        matches.push_back(*match);
        const std::size_t next = match->end;
        if (cleanEnd) {
            const auto at = FindRaw(text, next, *cleanEnd, pattern, sensitivity);
            match = at ? std::optional<LineMatch>(LineMatch{*at, *at + pattern.size()}) : std::nullopt;
        } else {
            match = FindInLineText(text, next, pattern, sensitivity);
        }
    }
}

namespace {

// The carried tail cut from the search text: all of it when shorter than the pattern, else its last
// (length - 1) bytes, one fewer when the cut falls on a character's second byte.
std::string CutCarry(const std::string& text, std::size_t patternLength,
                     const std::function<bool(std::size_t)>& charStart) {
    if (text.size() < patternLength) {
        return text;
    }
    std::size_t cut = text.size() - (patternLength - 1);
    if (!charStart(cut)) {
        ++cut;
    }
    return text.substr(cut);
}

}  // namespace

int CZOLTDoc::FindString(int& line, int& column, int& endLine, int& endColumn, std::string_view pattern,
                         CaseSensitivity sensitivity, MatchAtStart at, int lastLine) const {
    pattern = TerminatedText(pattern);
    const std::size_t length = pattern.size();
    const int last = LastSearchedLine(m_lines, lastLine);
    // A pattern ending in a lone lead byte matches nothing: the comparison takes whole characters.
    if (length == 0 || line > last || IsLeadBefore(pattern, length)) {
        return 0;
    }
    const int givenLine = line;
    const int givenColumn = column;
    int l = std::max(line, 0);
    std::size_t pos = static_cast<std::size_t>(std::max(column, 0));
    while (l <= last && pos >= TerminatedText(TextOf(l)).size()) {
        ++l;
        pos = 0;
    }
    if (l > last) {
        return 0;
    }
    if (at == MatchAtStart::Excluded) {
        pos = StepOverUnit(TerminatedText(TextOf(l)), pos, true);
    }

    std::string carry;
    bool joined = false;
    // The lines of the current run of joins in front of whose part a blank was put, most recent last.
    std::vector<int> blankLines;
    for (; l <= last; ++l) {
        const std::string_view text = TerminatedText(TextOf(l));
        std::size_t partStart = pos;
        std::string prefix;
        if (joined) {
            partStart = SkipBlanksAndCodes(text);
            prefix = carry;
            if (!prefix.empty() && partStart < text.size() && !IsLeadBefore(prefix, prefix.size() - 1) &&
                IsAsciiAlnum(ByteAt(prefix, prefix.size() - 1)) && IsAsciiAlnum(ByteAt(text, partStart))) {
                prefix.push_back(' ');
                blankLines.push_back(l);
                if (blankLines.size() > length + 1) {
                    blankLines.erase(blankLines.begin());
                }
            }
        }
        pos = 0;
        const std::size_t carried = prefix.size();

        // A match that begins in the carried tail ends within the first length - 1 bytes of this part.
        if (carried > 0 && MayHoldFirstUnit(prefix, pattern, sensitivity)) {
            const SearchText head = PrepareSearchText(text, partStart, length);
            const auto m = FindText(prefix + head.text, pattern, sensitivity);
            if (m && *m < carried) {
                const std::size_t count = *m + length - carried;
                endLine = l;
                endColumn = static_cast<int>(count == 0 ? partStart : head.raw[count - 1] + 1);
                std::size_t r = carried - *m;
                int cur = l;
                int startLine = givenLine;
                int startColumn = givenColumn;
                for (;;) {
                    if (std::find(blankLines.begin(), blankLines.end(), cur) != blankLines.end()) {
                        if (--r == 0) {
                            startLine = cur;
                            startColumn = static_cast<int>(SkipBlanksAndCodes(TerminatedText(TextOf(cur))));
                            break;
                        }
                    }
                    const int up = cur - 1;
                    if (up < 0) {
                        break;
                    }
                    const std::string_view upText = TerminatedText(TextOf(up));
                    const bool upJoined = up > 0 && IsSoftLineKind(m_lines.GetAt(up - 1));
                    const SearchText visible = PrepareSearchText(upText, upJoined ? SkipBlanksAndCodes(upText) : 0);
                    if (visible.text.size() >= r) {
                        startLine = up;
                        startColumn = static_cast<int>(visible.raw[visible.text.size() - r]);
                        break;
                    }
                    r -= visible.text.size();
                    cur = up;
                }
                if (startLine < givenLine || (startLine == givenLine && startColumn < givenColumn)) {
                    startLine = givenLine;
                    startColumn = givenColumn;
                }
                line = startLine;
                column = startColumn;
                return 1;
            }
        }

        LinePart part(text, partStart);
        if (const auto found = part.Find(pattern, sensitivity)) {
            line = l;
            column = static_cast<int>(found->start);
            endLine = l;
            endColumn = static_cast<int>(found->end);
            if (line < givenLine || (line == givenLine && column < givenColumn)) {
                line = givenLine;
                column = givenColumn;
            }
            return 1;
        }

        joined = IsSoftLineKind(m_lines.GetAt(l)) && length > 1;
        if (!joined) {
            carry.clear();
            blankLines.clear();
            continue;
        }
        const std::string tail = part.Tail(length);
        if (tail.size() > length) {
            // The part alone is at least as long as the pattern: the cut falls inside it.
            std::size_t cut = tail.size() - (length - 1);
            if (!part.TailCharStart(length, cut)) {
                ++cut;
            }
            carry = tail.substr(cut);
        } else {
            const std::string whole = prefix + tail;
            carry = CutCarry(whole, length, [&](std::size_t k) { return IsCharStart(whole, static_cast<std::ptrdiff_t>(k)) != 0; });
        }
    }
    return 0;
}

namespace {

// The normalised unit of complement mode: what it contributes to the searched text (0, 1 or 2 bytes).
std::size_t ComplementUnit(std::string_view text, std::size_t i, char out[2], std::size_t& unit) {
    const unsigned char b = ByteAt(text, i);
    if (b < 0x80) {
        unit = 1;
        if (b > 0x20 && b != SOFT_SPACE) {
            out[0] = static_cast<char>(b);
            return 1;
        }
        return 0;
    }
    const unsigned char next = ByteAt(text, i + 1);
    unit = 2;
    if (IsCodeChar(b, next)) {
        const unsigned char ascii = b & 0x7F;
        if (next == CODE_HALF_WIDTH && ascii >= 0x20 && ascii <= 0x7E) {
            out[0] = static_cast<char>(ascii);
            return 1;
        }
        return 0;
    }
    if (b == 0xA3 && next >= 0xA1 && next <= 0xFE) {
        out[0] = static_cast<char>(next & 0x7F);
        return 1;
    }
    out[0] = static_cast<char>(b);
    out[1] = static_cast<char>(next);
    return 2;
}

}  // namespace

int CZOLTDoc::FindStringComplement(int& line, int& column, int& endColumn, std::string_view pattern,
                                   CaseSensitivity sensitivity, MatchAtStart at, int lastLine) const {
    pattern = TerminatedText(pattern);
    const int last = LastSearchedLine(m_lines, lastLine);
    if (pattern.empty()) {
        return 0;
    }
    return WalkMatcherLines(m_lines, line, column, last, at, StartRoom::Byte, true,
                            [&](int l, std::string_view text, std::size_t pos) {
        if (pos >= text.size() || text.size() - pos < pattern.size()) {
            return 0;
        }
        std::string normalised;
        std::vector<std::uint32_t> unitAt;  // the raw offset of each normalised byte's unit
        for (std::size_t i = pos; i < text.size();) {
            if (ByteAt(text, i) >= 0x80 && ByteAt(text, i + 1) == 0) {
                break;
            }
            char out[2];
            std::size_t unit = 0;
            const std::size_t n = ComplementUnit(text, i, out, unit);
            normalised.append(out, n);
            unitAt.insert(unitAt.end(), n, static_cast<std::uint32_t>(i));
            i += unit;
        }
        const auto m = FindText(normalised, pattern, sensitivity);
        if (!m) {
            return 0;
        }
        // The start is the unit of the first matched byte: blanks and codes in front of it, which give no
        // bytes, are not part of the match.
        line = l;
        column = static_cast<int>(unitAt[*m]);
        const std::size_t lastByte = *m + pattern.size() - 1;
        std::size_t endUnit = unitAt[lastByte];
        endColumn = static_cast<int>(endUnit + UnitLengthAt(text, endUnit));
        return 1;
    });
}

int CZOLTDoc::FindCodeChar(int& line, int& column, std::uint16_t code, MatchAtStart at, int lastLine) const {
    const int last = LastSearchedLine(m_lines, lastLine);
    const unsigned char first = code & 0xFF;
    const unsigned char second = code >> 8;
    return WalkMatcherLines(m_lines, line, column, last, at, StartRoom::CodeStart, false,
                            [&](int l, std::string_view text, std::size_t pos) {
        for (std::size_t i = pos; i < text.size();) {
            const unsigned char b = ByteAt(text, i);
            if (b < 0x80) {
                ++i;
                continue;
            }
            if (i + 1 >= text.size()) {
                break;
            }
            if (b == first && ByteAt(text, i + 1) == second) {
                line = l;
                column = static_cast<int>(i);
                return 1;
            }
            i += 2;
        }
        return 0;
    });
}

int CZOLTDoc::FindCodeKind(int& line, int& column, int& endColumn, int kind, MatchAtStart at, int lastLine) const {
    if (kind < 1 || kind > kCodeKindCount) {
        return 0;
    }
    const CodeKind& record = theCodeCatalogue[static_cast<std::size_t>(kind)];
    std::size_t longest = 0;
    std::size_t shortest = std::string_view::npos;
    for (const CodePrefix& prefix : record.prefixes) {
        longest = std::max(longest, std::min<std::size_t>(prefix.text.size(), 48));
        shortest = std::min(shortest, prefix.text.size());
    }
    const int last = LastSearchedLine(m_lines, lastLine);
    return WalkMatcherLines(m_lines, line, column, last, at, StartRoom::CodeStart, false,
                            [&](int l, std::string_view text, std::size_t pos) {
        std::string candidate;
        std::size_t candidateAt = 0;
        for (std::size_t i = pos; i < text.size();) {
            const unsigned char b = ByteAt(text, i);
            const std::size_t unit = b < 0x80 ? 1 : 2;
            if (unit == 2 && i + 1 >= text.size()) {
                break;
            }
            int ascii = -1;
            if (unit == 1) {
                ascii = b;
            } else {
                const unsigned char next = ByteAt(text, i + 1);
                if (IsCodeChar(b, next)) {
                    const char pair[2] = {static_cast<char>(b), static_cast<char>(next)};
                    char catalogue[2];
                    CodeToCatalogOrder(catalogue, pair);
                    const auto lead = static_cast<unsigned char>(catalogue[0]);
                    const auto parameter = static_cast<unsigned char>(catalogue[1]);
                    for (const CodeRange& range : record.ranges) {
                        if (range.lead == lead && parameter >= range.lowest && parameter <= range.highest) {
                            line = l;
                            column = static_cast<int>(i);
                            endColumn = static_cast<int>(i + 2);
                            return 1;
                        }
                    }
                    if (next == CODE_HALF_WIDTH) {
                        ascii = b & 0x7F;
                    }
                }
            }
            if (ascii < 0 || record.prefixes.empty()) {
                candidate.clear();
                i += unit;
                continue;
            }
            if (ascii == '^' && candidate != "^") {
                candidate.assign(1, '^');
                candidateAt = i;
            } else if (!candidate.empty() && candidate.size() < longest) {
                candidate.push_back(static_cast<char>(ascii));
            } else {
                candidate.clear();
            }
            if (!candidate.empty() && candidate.size() >= shortest) {
                for (const CodePrefix& prefix : record.prefixes) {
                    const std::string_view p = prefix.text;
                    if (p.size() > candidate.size()) {
                        continue;
                    }
                    bool equal = true;
                    for (std::size_t k = 0; k < p.size() && equal; ++k) {
                        const auto a = static_cast<unsigned char>(candidate[k]);
                        const auto c = static_cast<unsigned char>(p[k]);
                        equal = a == c || (std::isalpha(a) && std::isalpha(c) && (a | 0x20) == (c | 0x20));
                    }
                    if (equal) {
                        std::size_t end = i + unit;
                        int wholeLength = 0;
                        if (GetCodeKind(text, candidateAt, wholeLength) > 0 &&
                            candidateAt + static_cast<std::size_t>(wholeLength) > end) {
                            end = candidateAt + static_cast<std::size_t>(wholeLength);
                        }
                        line = l;
                        column = static_cast<int>(candidateAt);
                        endColumn = static_cast<int>(end);
                        return 1;
                    }
                }
                if (candidate.size() >= longest) {
                    candidate.clear();
                }
            }
            i += unit;
        }
        return 0;
    });
}

namespace {

// Whether the text begins with the masking prefix "^@", each character plain or as a half-width pair.
bool IsMaskedLine(std::string_view text) {
    std::size_t i = 0;
    for (const unsigned char wanted : {static_cast<unsigned char>('^'), static_cast<unsigned char>('@')}) {
        const unsigned char b = ByteAt(text, i);
        if (b == wanted) {
            ++i;
        } else if (b == (wanted | 0x80) && ByteAt(text, i + 1) == CODE_HALF_WIDTH) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool LineItemMatches(int item, std::string_view whole) {
    const std::string_view text = TerminatedText(whole.empty() ? whole : whole.substr(1));
    switch (item) {
        case 1:
            return GetTrimmedLength(text) == 0;
        case 2:
            for (std::size_t i = 0; i < text.size();) {
                const unsigned char b = ByteAt(text, i);
                if (b < 0x80) {
                    if (b > 0x20 && b != SOFT_SPACE) {
                        return false;
                    }
                    ++i;
                } else {
                    if (!IsCodeChar(b, ByteAt(text, i + 1))) {
                        return false;
                    }
                    i += 2;
                }
            }
            return true;
        case 3:
            return !IsSoftLineKind(whole);
        case 4:
            return IsSoftLineKind(whole);
        default:
            return IsMaskedLine(text);
    }
}

// Items 6-12 on one unit.
bool CharItemMatches(int item, unsigned char b, unsigned char next) {
    const bool doubleByte = b >= 0x80;
    const bool printableDouble = doubleByte && !IsCodeChar(b, next);
    const bool printableSingle = !doubleByte && b > 0x20 && b != SOFT_SPACE;
    switch (item) {
        case 6:
            return b == SOFT_SPACE;
        case 7:
            return IsBlank(b);
        case 8:
            return doubleByte && IsCodeChar(b, next);
        case 9:
            return printableDouble || printableSingle;
        case 10:
            return printableDouble;
        case 11:
            return printableSingle;
        default:
            return printableDouble && (b <= 0xA0 || next <= 0xA0);
    }
}

}  // namespace

int CZOLTDoc::FindSpecialItem(int& line, int& column, int& endColumn, int item, MatchAtStart at,
                              int lastLine) const {
    const int last = LastSearchedLine(m_lines, lastLine);
    if (item < 1 || item > kSpecialItemCount) {
        return 0;
    }
    int l = std::max(line, 0);
    if (item <= 5) {
        if (at == MatchAtStart::Excluded) {
            ++l;
        }
        for (; l <= last; ++l) {
            const std::string_view whole = m_lines.GetAt(l);
            if (LineItemMatches(item, whole)) {
                line = l;
                column = 0;
                endColumn = static_cast<int>(TerminatedText(TextOf(l)).size()) + 1;
                return 1;
            }
        }
        return 0;
    }
    return WalkMatcherLines(m_lines, l, column, last, at, StartRoom::Byte, true,
                            [&](int lineIndex, std::string_view text, std::size_t pos) {
        for (std::size_t i = pos; i < text.size();) {
            const unsigned char b = ByteAt(text, i);
            const unsigned char next = ByteAt(text, i + 1);
            if (b >= 0x80 && next == 0) {
                break;
            }
            const std::size_t unit = b >= 0x80 ? 2 : 1;
            if (CharItemMatches(item, b, next)) {
                line = lineIndex;
                column = static_cast<int>(i);
                endColumn = static_cast<int>(i + unit);
                return 1;
            }
            i += unit;
        }
        return 0;
    });
}
