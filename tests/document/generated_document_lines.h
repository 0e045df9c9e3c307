#pragma once
// A generated document loaded into a document's lines as the document open stores them, and the helpers
// that compare the lines of a document as byte strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "generated_document.h"
#include "textlib/line_break.h"

namespace generated {

// The generated text's lines as a loader stores them: kind byte, text without trailing blanks; except that
// every fifth line keeps a tail of blanks and soft spaces, as a replacement in place or an undo can leave
// a stored line, and with brokenEnds every seventh line ends in one of the damaged ends.
inline void LoadGenerated(CZOLTDoc& doc, std::uint32_t seed, std::size_t bytes, bool brokenEnds = false) {
    static constexpr const char* kTails[] = {" ", "  \x7F", "\x7F", "   "};
    const std::string text = DocumentText(bytes, seed);
    doc.RemoveAllLines();
    std::size_t start = 0;
    while (start < text.size() && text[start] != '\x1A') {
        const std::size_t cr = text.find('\r', start);
        std::string line = text.substr(start, cr - start);
        TrimTrailingBlanks(line);
        if (const int index = doc.Lines().GetSize(); index % 5 == 2) {
            line += kTails[index / 5 % 4];
        } else if (brokenEnds && index % 7 == 4) {
            line += kBrokenEnds[index / 7 % 4];
        }
        const char kind = text[cr + 1] == '\n' ? '\x0A' : '\x0D';
        doc.AppendLine(std::string(1, kind) + line);
        start = cr + 2;
    }
    doc.ResetChangeRange();
}

inline std::vector<std::string> Lines(const CZOLTDoc& doc) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(doc.Lines().GetSize()));
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        lines.emplace_back(doc.Lines().GetAt(i));
    }
    return lines;
}

// The first line where two texts differ, for a readable failure.
inline std::string FirstDifference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string a = i < want.size() ? want[i] : "<no line>";
        const std::string b = i < got.size() ? got[i] : "<no line>";
        if (a != b) {
            return "line " + std::to_string(i) + ": want " + testing::PrintToString(a) + ", got " +
                   testing::PrintToString(b);
        }
    }
    return "the same lines";
}

}  // namespace generated
