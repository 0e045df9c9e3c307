#include "tables/calc_markers.h"

#include <algorithm>

#include "document/zolt_doc.h"
#include "tables/table_formulas.h"
#include "textlib/string_transforms.h"

namespace {

std::string_view TextOf(const CZOLTDoc& doc, int line) {
    return doc.m_lines.GetAt(line).substr(1);
}

bool Holds(std::string_view text, std::string_view pattern) {
    return FindText(text, pattern, CaseSensitivity::IgnoreAsciiCase).has_value();
}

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
        from = behind;
    }
    return false;
}

int CalcMarkerIndex::FindLine(int start, std::string_view text, int direction) const {
    const int lastLine = m_doc.m_lines.GetUpperBound();
    if (start > lastLine || start < 0) {
        return direction == 0 ? 0 : lastLine;
    }
    for (int line = start; line >= 0 && line <= lastLine; line += direction == 0 ? -1 : 1) {
        if (Holds(TextOf(m_doc, line), text)) {
            return line;
        }
    }
    return direction == 0 ? 0 : lastLine;
}

int CalcMarkerIndex::FindLabel(int n, int first, int last) const {
    for (int line = std::max(first, 0); line <= last; ++line) {
        if (HasRowLabel(TextOf(m_doc, line), n)) {
            return line;
        }
    }
    return -1;
}

int CalcMarkerIndex::NextFormulaLine(int from, int last) const {
    last = std::min(last, m_doc.m_lines.GetUpperBound());
    for (int line = std::max(from, 0); line <= last; ++line) {
        if (FindText(TextOf(m_doc, line), kFormulaMarker, CaseSensitivity::Exact).has_value()) {
            return line;
        }
    }
    return -1;
}
