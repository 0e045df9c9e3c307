// Next-Word and Pre-Word: word starts by character class, over soft line ends and empty lines.

#include <gtest/gtest.h>

#include "table_test_support.h"

using tabletest::SetTable;

// Each case expects a result and the position reached. Columns count GBK bytes, not characters: in
// "中文，好 x" the four full-width characters fill columns 0 to 7 and the blank column 8, so x starts
// at 9. The result is 0 where only blanks lie before a letter, -1 for a line that does not exist,
// with the position left as it was, and 1 in the other cases.
TEST(NextWordStart, ByCharacterClass) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int column;
        CodeDisplay codes;
        WordJoin join;
        int result;
        int toLine;
        int toColumn;
    };
    const CodeDisplay hidden = CodeDisplay::Hidden;
    const std::vector<Case> cases = {
        {"abc 123 stops at the 1", {"abc 123"}, 0, 0, hidden, WordJoin::Off, 1, 0, 4},
        {"12.5% is one word when joined", {"12.5% x"}, 0, 0, hidden, WordJoin::On, 1, 0, 6},
        {"12.5 alone without join", {"12.5% x"}, 0, 0, hidden, WordJoin::Off, 1, 0, 4},
        {"a phrase with a full-width comma when joined", {"中文，好 x"}, 0, 0, hidden, WordJoin::On, 1, 0, 9},
        {"the comma is a word of its own without join", {"中文，好 x"}, 0, 0, hidden, WordJoin::Off, 1, 0, 4},
        {"a Chinese word goes on over a soft end", {"S:中文", "好 x"}, 0, 0, hidden, WordJoin::On, 1, 1, 3},
        {"an ASCII word ends at a soft end", {"S:ab", "cd"}, 0, 0, hidden, WordJoin::On, 1, 1, 0},
        {"empty lines are passed", {"ab", "", "  cd"}, 0, 0, hidden, WordJoin::On, 1, 2, 2},
        {"a rule character after blanks", {"  ┃x"}, 0, 0, hidden, WordJoin::On, 1, 0, 2},
        {"blanks only before a letter", {"  x"}, 0, 0, hidden, WordJoin::On, 0, 0, 2},
        {"a rule run ends at a blank", {"┃┃ x"}, 0, 0, hidden, WordJoin::On, 1, 0, 4},
        {"hidden codes are passed",
         {"a\x81\x21"
          "b c"},
         0,
         0,
         hidden,
         WordJoin::On,
         1,
         0,
         5},
        {"shown codes are a class",
         {"a\x81\x21"
          "b c"},
         0,
         0,
         CodeDisplay::Shown,
         WordJoin::On,
         1,
         0,
         1},
        {"the end of the document", {"ab"}, 0, 0, hidden, WordJoin::On, 1, 0, 2},
        {"a missing line", {"ab"}, 3, 0, hidden, WordJoin::On, -1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        std::vector<std::string> lines = c.lines;
        // The line numbers of a case count from its first appended line, so the document must hold
        // no line of its own before the loop.
        tabletest::SetTable(doc, {});
        for (const std::string& l : lines) {
            // The prefix "S:" marks a line that ends soft; it is cut off and becomes the lead byte
            // 0x0D instead of 0x0A.
            const bool soft = l.rfind("S:", 0) == 0;
            const std::string text = soft ? l.substr(2) : l;
            // A line with the byte 0x81 already holds raw code bytes, which are not valid UTF-8,
            // so it goes in unconverted.
            doc.AppendLine(std::string(1, soft ? '\x0D' : '\x0A') +
                           (text.find('\x81') != std::string::npos ? text : Utf8ToGbk(text)));
        }
        int line = c.line;
        int column = c.column;
        EXPECT_EQ(doc.NextWordStart(line, column, c.codes, c.join), c.result);
        EXPECT_EQ(line, c.toLine);
        EXPECT_EQ(column, c.toColumn);
    }
}

TEST(PrevWordStart, TheLastStartBeforeThePosition) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int column;
        int toLine;
        int toColumn;
    };
    const std::vector<Case> cases = {
        {"within a line", {"abc def ghi"}, 0, 8, 0, 4},
        {"the first word of the document", {"abc def"}, 0, 4, 0, 0},
        {"before the first word", {"  abc"}, 0, 0, 0, 0},
        {"from the lines above", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}, 7, 0, 6, 0},
        {"further up than five lines", {"a", "", "", "", "", "", "", "", "  x"}, 8, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        int line = c.line;
        int column = c.column;
        doc.PrevWordStart(line, column, CodeDisplay::Hidden);
        EXPECT_EQ(line, c.toLine);
        EXPECT_EQ(column, c.toColumn);
    }
}
