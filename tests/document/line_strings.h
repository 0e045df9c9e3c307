#pragma once

#include <string>
#include <vector>

#include "document/line_array.h"

// The lines of an array copied into plain strings, for comparisons with expected lines.
inline std::vector<std::string> LineStrings(const CLineArray& lines) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(lines.GetSize()));
    for (int i = 0; i < lines.GetSize(); ++i) {
        out.emplace_back(lines.GetAt(i));
    }
    return out;
}
