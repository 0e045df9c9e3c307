// Backward search: the last match before the position, for every search kind, against the forward walk from
// the top of the document on generated documents; and a search upward that reads only the lines near the
// position.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/find_matchers.h"
#include "document/search_state.h"
#include "document/zolt_doc.h"
#include "generated_document.h"
#include "generated_document_lines.h"
#include "textlib/code_catalogue.h"
#include "textlib/line_break.h"

namespace {

bool Before(int line, int column, int otherLine, int otherColumn) {
    return line < otherLine || (line == otherLine && column < otherColumn);
}

// The walk from the top: every match from the first line on, each search starting behind the one before,
// until a match reaches the position; the last one before it.
std::string ReferenceBackward(const SearchState& state, const CZOLTDoc& doc, int line, int column) {
    std::optional<std::array<int, 4>> kept;
    int l = 0;
    int c = 0;
    int el = 0;
    int ec = 0;
    MatchAtStart a = MatchAtStart::Included;
    while (state.Match(doc, l, c, el, ec, a, -1) != 0 && Before(l, c, line, column)) {
        if (kept && !Before((*kept)[0], (*kept)[1], l, c)) {
            break;
        }
        kept = std::array<int, 4>{l, c, el, ec};
        a = MatchAtStart::Excluded;
    }
    if (!kept) {
        return "none";
    }
    return std::to_string((*kept)[0]) + "," + std::to_string((*kept)[1]) + "-" + std::to_string((*kept)[2]) + "," +
           std::to_string((*kept)[3]);
}

std::string Backward(SearchState& state, CZOLTDoc& doc, int line, int column) {
    if (state.Find(doc, line, column, MatchAtStart::Excluded) == 0) {
        return "none";
    }
    return std::to_string(state.foundLine) + "," + std::to_string(state.foundColumn) + "-" +
           std::to_string(state.endLine) + "," + std::to_string(state.endColumn);
}

struct Kind {
    std::string name;
    std::string pattern;
    int complement = 0;
    int commandKind = -1;
    int specialItem = -1;
    int ignoreCase = 1;
};

std::string_view Text(const CZOLTDoc& doc, int line) {
    const std::string_view whole = doc.Lines().GetAt(line);
    return whole.empty() ? whole : whole.substr(1);
}

// Search kinds drawn from the document: a word inside a line, one over a soft line end, ASCII letters in
// either case, a code character by its name and in complement mode, every code kind and every special item.
std::vector<Kind> KindsOf(const CZOLTDoc& doc) {
    std::vector<Kind> kinds;
    for (int l = 0; l + 1 < doc.Lines().GetSize(); ++l) {
        const std::string_view text = Text(doc, l);
        const std::string_view next = Text(doc, l + 1);
        if (IsSoftLineKind(doc.Lines().GetAt(l)) && text.size() >= 2 && next.size() >= 2 &&
            static_cast<unsigned char>(text.back()) >= 0xA1 && static_cast<unsigned char>(next[0]) >= 0xB0 &&
            static_cast<unsigned char>(next[1]) >= 0xA1) {
            kinds.push_back({"over a soft line end", std::string(text.substr(text.size() - 2)) +
                                                         std::string(next.substr(0, 2))});
            break;
        }
    }
    for (int l = 0; l < doc.Lines().GetSize(); ++l) {
        const std::string_view text = Text(doc, l);
        if (text.size() >= 4 && static_cast<unsigned char>(text[0]) >= 0xB0 &&
            static_cast<unsigned char>(text[1]) >= 0xA1 && static_cast<unsigned char>(text[2]) >= 0xB0 &&
            static_cast<unsigned char>(text[3]) >= 0xA1) {
            kinds.push_back({"two characters", std::string(text.substr(0, 4))});
            break;
        }
    }
    kinds.push_back({"a letter", "e"});
    kinds.push_back({"a letter in the other case", "E"});
    kinds.push_back({"a letter, case exact", "E", 0, -1, -1, 0});
    kinds.push_back({"letters over a blank", "a b"});
    kinds.push_back({"complement: a letter", "q", 1});
    for (int l = 0; l < doc.Lines().GetSize(); ++l) {
        const std::string_view text = Text(doc, l);
        for (std::size_t i = 0; i + 1 < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
            const auto first = static_cast<unsigned char>(text[i]);
            const auto second = static_cast<unsigned char>(text[i + 1]);
            char name[kCodeNameMax + 1];
            if (first >= 0x80 && second >= 0x21 && second <= 0x3F && GetCodeName(name, first, second) > 0 &&
                CodeFromName(name) != 0) {
                kinds.push_back({"a code character by name", name, 1});
                l = doc.Lines().GetSize();
                break;
            }
        }
    }
    for (int kind = 0; kind < kCodeKindCount; ++kind) {
        kinds.push_back({"code kind " + std::to_string(kind + 1), "", 0, kind});
    }
    for (int item = 0; item < kSpecialItemCount; ++item) {
        kinds.push_back({"special item " + std::to_string(item + 1), "", 0, -1, item});
    }
    return kinds;
}

TEST(FindBackward, GivesTheLastMatchTheWalkFromTheTopGivesForEveryKind) {
    for (const std::uint32_t seed : {3u, 17u}) {
        CZOLTDoc doc;
        generated::LoadGenerated(doc, seed, 24 * 1024);
        const int lines = doc.Lines().GetSize();
        const std::vector<Kind> kinds = KindsOf(doc);
        ASSERT_GE(kinds.size(), static_cast<std::size_t>(kCodeKindCount + kSpecialItemCount + 7));
        generated::Random random(seed);
        for (const Kind& kind : kinds) {
            SearchState state;
            state.pattern = kind.pattern;
            state.complement = kind.complement;
            state.commandKind = kind.commandKind;
            state.specialItem = kind.specialItem;
            state.ignoreCase = kind.ignoreCase;
            state.forward = 0;
            // The ends of the document, line starts and ends, places past a line's end and random places.
            std::vector<std::array<int, 2>> places = {{0, 0}, {0, 1}, {lines - 1, 100000}, {lines, 0}, {1, 0}};
            for (int i = 0; i < 12; ++i) {
                const int line = static_cast<int>(random.Next(static_cast<std::uint32_t>(lines)));
                const int size = static_cast<int>(Text(doc, line).size());
                places.push_back({line, static_cast<int>(random.Next(static_cast<std::uint32_t>(size + 3)))});
                places.push_back({line, i % 2 == 0 ? 0 : size});
            }
            for (const auto& [line, column] : places) {
                EXPECT_EQ(Backward(state, doc, line, column), ReferenceBackward(state, doc, line, column))
                    << kind.name << " from " << line << "," << column << " (seed " << seed << ")";
            }
        }
    }
}

// A paragraph of soft lines longer than the first window: a word over its soft line ends is still found from
// the paragraph's start, and the search from the paragraph's last line starts at the paragraph.
TEST(FindBackward, AMatchOverSoftLineEndsAboveAWindowIsFound) {
    CZOLTDoc doc;
    doc.RemoveAllLines();
    doc.AppendLine("\x0A\xB0\xA1");
    doc.AppendLine(
        "\x0A"
        "first");
    for (int i = 0; i < 300; ++i) {
        doc.AppendLine(i == 0 ? "\x0D\xD6\xD0" : "\x0D\xCE\xC4");  // 中, then 文 on every soft line
    }
    doc.AppendLine("\x0A\xB9\xFA");  // 国
    SearchState state;
    state.forward = 0;
    state.pattern = "\xD6\xD0\xCE\xC4";  // 中文: over the first soft line end
    EXPECT_EQ(Backward(state, doc, 302, 2), "2,0-3,2");
    EXPECT_EQ(state.backwardTop, 2);
    EXPECT_EQ(Backward(state, doc, 302, 2), ReferenceBackward(state, doc, 302, 2));
}

// The search upward from the position reads the lines near it, not the document above: a match three lines
// above the caret near the end of a document of 40,000 lines is found from a window beginning close above it.
TEST(FindBackward, ASearchUpReadsTheLinesNearThePosition) {
    CZOLTDoc doc;
    doc.RemoveAllLines();
    for (int i = 0; i < 40000; ++i) {
        doc.AppendLine(i == 39990 ? "\x0A\xB0\xA1 target \xB0\xA1" : "\x0A\xB0\xA1 line \xB0\xA1");
    }
    SearchState state;
    state.forward = 0;
    state.pattern = "target";
    EXPECT_EQ(Backward(state, doc, 39993, 4), "39990,3-39990,9");
    EXPECT_GE(state.backwardTop, 39990 - 64);
    state.pattern = "absent";
    EXPECT_EQ(Backward(state, doc, 39993, 4), "none");
    EXPECT_EQ(state.backwardTop, 0);
}

}  // namespace
