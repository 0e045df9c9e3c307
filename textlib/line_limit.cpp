#include "textlib/line_limit.h"

#include "textlib/byte_walk.h"

bool AppendWithinLimit(std::string& line, std::string_view text, std::size_t limit) {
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
