/*
 * Searches a document's lines for calculation markers and row labels. The line store's caret index
 * picks the candidate lines, and only their text, without the first stored byte, is then compared.
 * FindLine walks up or down from a start line and falls back to a line by line search when the
 * text is not a marker, while the label and formula searches go down a range through the index
 * alone.
 */
#include "tables/calc_markers.h"

#include <algorithm>

#include "document/zolt_doc.h"
#include "tables/table_formulas.h"
#include "textlib/string_transforms.h"

namespace {

std::string_view TextOf(const CZOLTDoc& doc, int line) {
    return doc.Lines().GetAt(line).substr(1);
}

bool Holds(std::string_view text, std::string_view pattern) {
    return FindText(text, pattern, CaseSensitivity::IgnoreAsciiCase).has_value();
}

// Text without digits gives 0, so a label without a number matches n = 0; " -12a" gives -12.
int LeadingInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Clamping at each digit keeps the value within int however many digits follow, so the
        // next step cannot overflow long long.
        value = std::min<long long>(value * 10 + (text[pos] - '0'), 2147483647);
        ++pos;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool HasRowLabel(std::string_view text, int n) {
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto found = FindText(text.substr(from), kRowLabelMarker, CaseSensitivity::IgnoreAsciiCase);
        if (!found) {
            return false;
        }
        const std::size_t behind = from + *found + kRowLabelMarker.size();
        if (LeadingInteger(text.substr(behind)) == n) {
            return true;
        }
        // The search goes on behind the marker just read, so in "^@L1 ^@L2" the 2 is still found
        // after the 1 failed to match.
        from = behind;
    }
    return false;
}

namespace {

// Every marker starts with these bytes, which the line store keeps an index of.
constexpr std::string_view kMarkerStart = "^@";

bool IndexServes(std::string_view text) {
    return text.substr(0, kMarkerStart.size()) == kMarkerStart;
}

}  // namespace

int CalcMarkerIndex::FindLine(int start, std::string_view text, int direction) const {
    const CLineArray& lines = m_doc.Lines();
    const int lastLine = lines.GetUpperBound();
    // A result of 0 going up, or of the last line going down, can also be a real match, so the
    // result alone does not tell whether the text was found.
    const int notFound = direction == 0 ? 0 : lastLine;
    if (start > lastLine || start < 0) {
        return notFound;
    }
    const bool indexed = IndexServes(text);
    if (direction == 0) {
        for (int line = start; line >= 0; --line) {
            if (indexed && (line = lines.FindCaretAtLineBackward(line, 0)) < 0) {
                break;
            }
            if (Holds(TextOf(m_doc, line), text)) {
                return line;
            }
        }
    } else {
        for (int line = start; line <= lastLine; ++line) {
            if (indexed && (line = lines.FindCaretAtLine(line, lastLine)) < 0) {
                break;
            }
            if (Holds(TextOf(m_doc, line), text)) {
                return line;
            }
        }
    }
    return notFound;
}

int CalcMarkerIndex::FindLabel(int n, int first, int last) const {
    for (int line = m_doc.Lines().FindCaretAtLine(first, last); line >= 0;
         line = line < last ? m_doc.Lines().FindCaretAtLine(line + 1, last) : -1) {
        if (HasRowLabel(TextOf(m_doc, line), n)) {
            return line;
        }
    }
    return -1;
}

int CalcMarkerIndex::NextFormulaLine(int from, int last) const {
    last = std::min(last, m_doc.Lines().GetUpperBound());
    for (int line = m_doc.Lines().FindCaretAtLine(from, last); line >= 0;
         line = line < last ? m_doc.Lines().FindCaretAtLine(line + 1, last) : -1) {
        if (FindText(TextOf(m_doc, line), kFormulaMarker, CaseSensitivity::Exact).has_value()) {
            return line;
        }
    }
    return -1;
}
