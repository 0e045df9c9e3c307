// Blk-Word on brackets: the bracketed text becomes the block, found forwards from an opening bracket and
// backwards from a closing one.

#include <gtest/gtest.h>

#include "generated_document.h"
#include "table_test_support.h"

using tabletest::SetTable;

TEST(SelectBracketed, FromEitherBracket) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int column;
        int result;
        std::string block;
    };
    // The block takes in both brackets, and its end is one past the closing one: in "f(a(b))" the
    // outer pair at 1 and 6 gives 1..7. A double-byte closing bracket at 5 also ends at 7. Where
    // nothing is found no block is set.
    const std::vector<Case> cases = {
        {"the outer pair of f(a(b)) from its opening", {"f(a(b))"}, 0, 1, 1, "type 3 lines 0+1 cols 1..7"},
        {"the inner pair from the first closing", {"f(a(b))"}, 0, 5, 1, "type 3 lines 0+1 cols 3..6"},
        {"the outer pair from the last closing", {"f(a(b))"}, 0, 6, 1, "type 3 lines 0+1 cols 1..7"},
        {"double-byte brackets", {"x（中）"}, 0, 1, 1, "type 3 lines 0+1 cols 1..7"},
        {"over lines", {"[a", "b", "c]d"}, 2, 1, 1, "type 3 lines 0+3 cols 0..2"},
        {"no partner", {"(a"}, 0, 0, 0, "type 0 lines 0+0 cols 0..0"},
        {"not a bracket", {"abc"}, 0, 1, 0, "type 0 lines 0+0 cols 0..0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        // The last argument is the type the new block gets.
        EXPECT_EQ(doc.SelectBracketed(c.line, c.column, BLOCK_CHAR), c.result);
        EXPECT_EQ(doctest::DumpBlock(doc.Block()), c.block);
    }
}

TEST(SelectBracketed, TrailBytesThatLookLikeBracketsAreNoBrackets) {
    CZOLTDoc doc;
    // The text after the line's first byte is "(", a two-byte character whose second byte equals
    // ")", "x" and ")". A search by single bytes would stop at column 2; the true partner is at 4,
    // so the block ends at 5.
    doc.AppendLine(std::string("\x0A(\x81)x)", 6));
    EXPECT_EQ(doc.SelectBracketed(0, 0, BLOCK_TEMP), 1);
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 4 lines 0+1 cols 0..5");
    EXPECT_EQ(doc.SelectBracketed(0, 2, BLOCK_TEMP), 0) << "the second byte of a character";
}

namespace {

// The opening bracket the scan from the start of the document gives a closing bracket: each opening's
// partner is found forwards; one that is the given bracket wins, one before it lets the scan go on behind it.
bool ScanFromStart(const CZOLTDoc& doc, int line, int column, std::string_view opening,
                   std::string_view closing, int& openLine, int& openColumn) {
    int l = 0;
    int c = 0;
    // True for positions ahead of the given bracket, by line first and then by column. It also
    // ends the scan there.
    auto before = [&](int a, int b) { return a < line || (a == line && b < column); };
    while (before(l, c)) {
        // The first byte of a stored line is not text, and columns count from the byte after it.
        const std::string text = std::string(doc.Lines().GetAt(l)).substr(1);
        if (static_cast<std::size_t>(c) >= text.size()) {
            ++l;
            c = 0;
            continue;
        }
        // Stepping by whole characters keeps second bytes from being compared with a bracket.
        const std::size_t unit =
            static_cast<unsigned char>(text[static_cast<std::size_t>(c)]) >= 0x80 ? 2 : 1;
        if (text.compare(static_cast<std::size_t>(c), unit, opening) == 0) {
            // FindClosingBracket moves its arguments to the partner, and the opening's own
            // position is still needed afterwards.
            int pl = l;
            int pc = c;
            if (doc.FindClosingBracket(pl, pc, opening, closing) != 0) {
                if (pl == line && pc == column) {
                    openLine = l;
                    openColumn = c;
                    return true;
                }
                // A pair closed before the given bracket cannot contain it, so it is skipped
                // whole. If the partner lies behind, the scan goes inside instead: in "(a(b))"
                // with the bracket at 4, the opening at 0 closes at 5, and the one at 2 is then
                // found.
                if (before(pl, pc)) {
                    l = pl;
                    c = pc + static_cast<int>(closing.size());
                    continue;
                }
            }
        }
        c += static_cast<int>(unit);
    }
    return false;
}

}  // namespace

TEST(SelectBracketed, TheWalkBackFindsWhatTheScanFromTheStartFinds) {
    // The fixed seed makes each run build the same documents, so the round named in a failure can
    // be repeated.
    generated::Random random(99);
    // Both kinds of brackets are mixed with a character whose second byte is "(", which must not
    // count as an opening.
    const std::vector<std::string> units = {"(", ")", "a", " ", "\xA3\xA8", "\xA3\xA9", "\xD6\xD0", "\x81("};
    for (int round = 0; round < 40; ++round) {
        CZOLTDoc doc;
        // Leaves only the generated lines in the document.
        doc.RemoveAllLines();
        for (int l = 0, lines = 1 + static_cast<int>(random.Next(6)); l < lines; ++l) {
            std::string line(1, '\x0A');
            for (int i = 0, n = static_cast<int>(random.Next(14)); i < n; ++i) {
                line += units[random.Next(static_cast<std::uint32_t>(units.size()))];
            }
            doc.AppendLine(line);
        }
        for (int l = 0; l < doc.Lines().GetSize(); ++l) {
            const std::string text = std::string(doc.Lines().GetAt(l)).substr(1);
            for (std::size_t c = 0; c < text.size();
                 c += static_cast<unsigned char>(text[c]) >= 0x80 ? 2 : 1) {
                const bool wide = text.compare(c, 2, "\xA3\xA9") == 0;
                // The loop moves by whole characters, so a ")" seen here is a real bracket and not
                // a second byte.
                if (text[c] != ')' && !wide) {
                    continue;
                }
                const std::string_view opening = wide ? "\xA3\xA8" : "(";
                const std::string_view closing = wide ? "\xA3\xA9" : ")";
                int wantLine = -1;
                int wantColumn = -1;
                const bool want =
                    ScanFromStart(doc, l, static_cast<int>(c), opening, closing, wantLine, wantColumn);
                // The search starts from the closing bracket and overwrites these with the
                // opening's position.
                int gotLine = l;
                int gotColumn = static_cast<int>(c);
                const bool got = doc.FindOpeningBracket(gotLine, gotColumn, opening, closing) != 0;
                ASSERT_EQ(got, want) << "round " << round << " line " << l << " column " << c;
                // Positions are compared only when a partner exists; without one, just the failed
                // result has to agree.
                if (want) {
                    EXPECT_EQ(gotLine, wantLine);
                    EXPECT_EQ(gotColumn, wantColumn);
                }
            }
        }
    }
}
