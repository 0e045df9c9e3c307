/*
 * Keeps line text within a byte limit without splitting a double-byte character, either by cutting
 * an overlong line or by stopping an append at the first unit that would pass the limit.
 */
#include "textlib/line_limit.h"

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/line_break.h"

std::string FitLineText(std::string& text) {
    TrimTrailingBlanks(text);
    if (text.size() <= kMaxLineText) {
        return {};
    }
    std::size_t cut = kMaxLineText;
    // Offset 2010 falls inside a double-byte character, so the cut moves to 2009 and the tail
    // starts with the whole character.
    if (IsCharStart(text, static_cast<std::ptrdiff_t>(cut)) == 0) {
        --cut;
    }
    std::string tail = text.substr(cut);
    text.resize(cut);
    TrimTrailingBlanks(text);
    return tail;
}

bool AppendUnitsWithinLimit(std::string& line, std::string_view text, std::size_t limit) {
    std::size_t taken = 0;
    while (taken < text.size()) {
        const std::size_t unit = UnitLengthAt(text, taken);
        if (unit == 0 || line.size() + taken + unit > limit) {
            break;
        }
        taken += unit;
    }
    line.append(text.substr(0, taken));
    return taken == text.size();
}
