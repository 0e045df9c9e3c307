// The calculation markers found through the line store's index answer exactly as plain scans of every line do,
// while lines with and without markers are inserted, removed, replaced and overwritten in place.

#include "tables/calc_markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "tests/document/generated_document.h"
#include "textlib/string_transforms.h"

namespace {

// A stored line begins with a one-byte prefix ('\x0D' or '\x0A' in the lines made here), which is
// not part of its text. The result is a view into the line store, so it must not be used after the
// line changes.
std::string_view TextOf(const CZOLTDoc& doc, int line) {
    return doc.Lines().GetAt(line).substr(1);
}

bool Holds(std::string_view text, std::string_view pattern, CaseSensitivity sensitivity) {
    return FindText(text, pattern, sensitivity).has_value();
}

int PlainFindLine(const CZOLTDoc& doc, int start, std::string_view text, int direction) {
    const int last = doc.Lines().GetUpperBound();
    if (start < 0 || start > last) {
        return direction == 0 ? 0 : last;
    }
    for (int line = start; line >= 0 && line <= last; line += direction == 0 ? -1 : 1) {
        if (Holds(TextOf(doc, line), text, CaseSensitivity::IgnoreAsciiCase)) {
            return line;
        }
    }
    return direction == 0 ? 0 : last;
}

// Both bounds are inclusive and -1 means none. A negative first is raised to 0, but last is used
// as given and has to be a valid line.
int PlainFindLabel(const CZOLTDoc& doc, int n, int first, int last) {
    for (int line = std::max(first, 0); line <= last; ++line) {
        if (HasRowLabel(TextOf(doc, line), n)) {
            return line;
        }
    }
    return -1;
}

// Unlike the label scan, this one also cuts last down to the document's end. The marker holds no
// letters, so an exact comparison is enough.
int PlainNextFormulaLine(const CZOLTDoc& doc, int from, int last) {
    last = std::min(last, doc.Lines().GetUpperBound());
    for (int line = std::max(from, 0); line <= last; ++line) {
        if (Holds(TextOf(doc, line), "^@_", CaseSensitivity::Exact)) {
            return line;
        }
    }
    return -1;
}

// A line of plain text, a table row, or one holding a marker (in either letter case) or something close to one.
std::string RandomLine(generated::Random& random) {
    static const std::vector<std::string> kPieces = {
        "^@_BEGIN",      "^@_END",   "^@_begin", "^@L1",    "^@l2",     "^@L3 ^@L1", "^@_C3=C1*C2",
        "^@_L4=L1+L2",   "^ @L1",    "^^@",      "@^L1",    "^@",       "^@L",       "^@_e",
        "\xA9\xA6 12 \xA9\xA6", "^@_C2(a.b)=C1"};
    std::string line(1, random.Next(3) == 0 ? '\x0D' : '\x0A');
    generated::AppendText(line, random, random.Next(30), false);
    // About one line in four gets a piece, so most searches have to pass over lines without
    // markers.
    if (random.Next(4) == 0) {
        line += kPieces[random.Next(static_cast<std::uint32_t>(kPieces.size()))];
        generated::AppendText(line, random, random.Next(10), false);
    }
    return line;
}

// Compares index and scans at three random places. The ASSERT macros leave just this function on a
// failure, so the calling loop goes on and may report later steps as well.
void ExpectSameAnswers(const CZOLTDoc& doc, generated::Random& random, const std::string& context) {
    // Built anew after each change, so what is under test is the line store's own bookkeeping, not
    // an index object kept across edits.
    const CalcMarkerIndex index(doc);
    const int size = doc.Lines().GetSize();
    // Needs at least one line. The caller sees to that by not removing any below 100 lines.
    const auto any = [&] { return static_cast<int>(random.Next(static_cast<std::uint32_t>(size))); };
    for (int probe = 0; probe < 3; ++probe) {
        const int start = any();
        for (const std::string_view text : {"^@_BEGIN", "^@_END", "^@_", "^@L"}) {
            for (const int direction : {0, 1}) {
                ASSERT_EQ(index.FindLine(start, text, direction), PlainFindLine(doc, start, text, direction))
                    << context << " start " << start << " " << text << " direction " << direction;
            }
        }
        const int first = any();
        const int last = std::max(first, any());
        // Labels 1 to 4 are asked for, but no piece holds ^@L4, so the answer "none" gets tested
        // too.
        const int n = 1 + static_cast<int>(random.Next(4));
        ASSERT_EQ(index.FindLabel(n, first, last), PlainFindLabel(doc, n, first, last))
            << context << " label " << n << " in " << first << ".." << last;
        ASSERT_EQ(index.NextFormulaLine(first, last), PlainNextFormulaLine(doc, first, last))
            << context << " formulas in " << first << ".." << last;
    }
}

TEST(CalcMarkerIndex, AnswersAsPlainScansWhileLinesChange) {
    // Fixed seeds make a failure repeatable; the context string then names the seed, step and
    // operation that led to it.
    for (const std::uint32_t seed : {3u, 1998u}) {
        generated::Random random(seed);
        CZOLTDoc doc;
        doc.RemoveAllLines();
        for (int i = 0; i < 2500; ++i) {
            doc.AppendLine(RandomLine(random));
        }
        for (int step = 0; step < 600; ++step) {
            const int size = doc.Lines().GetSize();
            const int at = static_cast<int>(random.Next(static_cast<std::uint32_t>(size)));
            // Below 100 lines the choice is between inserting and replacing. Otherwise 0 inserts,
            // 1 replaces, 2 removes and 3 to 5 overwrite in place, so half of the steps test the
            // in-place path.
            const std::uint32_t what = random.Next(size < 100 ? 2 : 6);
            const std::string context = "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                                        " op " + std::to_string(what) + " at " + std::to_string(at);
            if (what == 0) {
                doc.InsertLineAt(at, RandomLine(random), 1 + static_cast<int>(random.Next(3)));
            } else if (what == 1) {
                doc.SetLine(at, RandomLine(random));
            } else if (what == 2) {
                // The count is cut to the lines left: at the last line, size - at is 1 and one
                // line goes.
                doc.RemoveLineAt(at, std::min(size - at, 1 + static_cast<int>(random.Next(3))));
            } else {
                // A label added into a cell, or a marker's byte overwritten, in place.
                const std::string_view line = doc.Lines().GetAt(at);
                // Leaves room for the prefix byte and the longest piece, three bytes. With fewer,
                // the random range below could be zero or wrap around.
                if (line.size() < 4) {
                    continue;
                }
                const std::string_view piece = random.Next(2) == 0 ? "^@L" : "x";
                // Starts at 1 to spare the prefix byte, and keeps the piece inside the line. For 4
                // bytes and "^@L" the one possible position is 1, covering bytes 1 to 3.
                const std::size_t pos =
                    1 + random.Next(static_cast<std::uint32_t>(line.size() - piece.size()));
                doc.OverwriteLineAt(at, pos, piece);
            }
            ExpectSameAnswers(doc, random, context);
        }
    }
}

}  // namespace
