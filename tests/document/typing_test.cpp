/*
 * Drives CZOLTDoc::TypeText with one typed character or code per case and checks the text, caret,
 * return value and beeps that follow. Lines go in through SetLines, modes through Apply, and the
 * edit runs inside EditAndCheckUndo; Dump is compared after that, so the edit must still be in
 * place by then. Carets are byte columns: a GBK character or a table rule takes two.
 */
#include <gtest/gtest.h>

#include "edit_notation.h"

using notation::Dump;
using notation::EditAndCheckUndo;
using notation::Gbk;
using notation::SetLines;

namespace {

// Apply passes on each field, so a case depends on these defaults and not on what a new document
// starts with.
struct Modes {
    int insert = 1;
    int ruleProtect = 1;
    int typeset = 0;
    int autoWiden = 0;
    // With -1 a digit typed into a cell pushes towards the right border; with 2, as in Decimals(),
    // it uses up a blank on its left.
    int decimals = -1;
    int autoReform = 0;
    int rightBound = 70;
};

void Apply(CZOLTDoc& doc, const Modes& m) {
    doc.SetInsertMode(m.insert);
    doc.SetRuleProtect(m.ruleProtect);
    doc.SetTypesetMode(static_cast<std::uint8_t>(m.typeset));
    doc.SetAutoWidenTable(m.autoWiden);
    doc.SetDecimals(m.decimals);
    doc.SetAutoReformMode(m.autoReform);
    doc.SetRightBound(m.rightBound);
}

struct TypingCase {
    const char* name;
    std::vector<std::string> lines;
    Modes modes;
    int line;
    int caret;
    const char* typed;
    // 1 when the typing is refused, which must also beep once; the caret may still move, as from 4
    // to 6 past a rule.
    int result;
    const char* expected;
    int lineAfter;
    int caretAfter;
};

Modes Plain() {
    Modes m;
    m.ruleProtect = 0;
    return m;
}
Modes Overwrite() {
    Modes m;
    m.insert = 0;
    return m;
}
Modes Decimals() {
    Modes m;
    m.decimals = 2;
    return m;
}
Modes Widen() {
    Modes m;
    m.autoWiden = 1;
    return m;
}
// Rule protection stays on here, unlike in Typeset, so an overfull cell sends its tail to the cell
// below instead of the line wrapping at the bound.
Modes CellPush() {
    Modes m;
    m.typeset = 1;
    return m;
}
Modes Typeset(int rightBound, int autoReform) {
    Modes m;
    m.ruleProtect = 0;
    m.typeset = 1;
    m.rightBound = rightBound;
    m.autoReform = autoReform;
    return m;
}

// In "│abcd│x" the rule fills columns 0 and 1, so Z at caret 2 pushes d out and the right rule
// stays put. With decimals on, caret 6 in "│   12│" lies between 1 and 2; the 3 uses up one blank
// on the left, so the caret stays at 6 although a character went in.
TEST(TypeText, StepsAsCases) {
    const TypingCase cases[] = {
        {"plain insert", {"abcd"}, Plain(), 0, 2, "X", 0, "abXcd", 0, 3},
        {"five columns past the end", {"ab"}, Plain(), 0, 7, "c", 0, "ab     c", 0, 8},
        {"a blank past the end changes nothing", {"ab"}, Plain(), 0, 7, " ", 0, "ab", 0, 8},
        {"a line below the last", {"ab"}, Modes(), 2, 1, "x", 0, "ab|| x", 2, 2},
        {"GBK insert", {"中文"}, Modes(), 0, 2, "字", 0, "中字文", 0, 4},
        {"half-width join", {"{A}{B}"}, Modes(), 0, 2, "x", 0, "{A}{x}{B}", 0, 4},
        {"a blank between half-width stays a blank", {"{A}{B}"}, Modes(), 0, 2, " ", 0, "{A} {B}", 0, 3},
        {"a code is always inserted", {"abc"}, Overwrite(), 0, 1, "{#}", 0, "a{#}bc", 0, 3},
        {"overwrite a letter", {"abc"}, Overwrite(), 0, 1, "X", 0, "aXc", 0, 2},
        {"overwrite a double-byte character with a letter", {"中文"}, Overwrite(), 0, 0, "X", 0, "X 文", 0, 1},
        {"overwrite keeps a code in front", {"a{#}bc"}, Overwrite(), 0, 1, "X", 0, "a{#}Xc", 0, 4},
        {"overwrite a rule refuses and moves past it", {"a│b"}, Overwrite(), 0, 1, "X", 1, "a│b", 0, 3},
        {"overwrite past the end", {"ab"}, Overwrite(), 0, 4, "X", 0, "ab  X", 0, 5},
        {"insert in a cell with room drops blanks before the rule", {"│ab  │x"}, Modes(), 0, 3, "Z", 0,
         "│aZb │x", 0, 4},
        {"full cell drops its last columns", {"│abcd│x"}, Modes(), 0, 2, "Z", 0, "│Zabc│x", 0, 3},
        {"full cell drops a double-byte character whole", {"│ab中│x"}, Modes(), 0, 2, "Z", 0, "│Zab │x", 0, 3},
        {"typing into a rule refuses", {"│ab│cd│"}, Modes(), 0, 4, "Z", 1, "│ab│cd│", 0, 6},
        {"a wide character before the rule refuses and keeps the caret", {"│abc│"}, Modes(), 0, 4, "中", 1,
         "│abc│", 0, 4},
        {"decimals: the number grows to the left", {"│   12│"}, Decimals(), 0, 6, "3", 0, "│  132│", 0, 6},
        {"decimals off: the border pushes", {"│   12│"}, Modes(), 0, 6, "3", 0, "│   13│", 0, 7},
        {"automatic widening widens the whole column", {"┌──┬─┐", "│abcd│xx│", "└──┴─┘"}, Widen(), 1, 2, "Z", 0,
         "┌───┬─┐|│Zabcd │xx│|└───┴─┘", 1, 3},
        {"typesetting in a cell pushes the rest of the cell down", {"│abcd│xx│", "│    │  │", "└──┴─┘"}, CellPush(),
         0, 4, "Z", 0, "│abZ │xx│|│cd  │  │|└──┴─┘", 0, 5},
        {"wrap at the right bound", {"aaaa bbbb"}, Typeset(8, 0), 0, 9, "b", 0, "S:aaaa|bbbbb", 1, 5},
        {"split inside a line past the bound", {"aaaa bbbb cc"}, Typeset(8, 0), 0, 9, "x", 0,
         "S:aaaa bbbbx|cc", 0, 10},
    };
    for (const TypingCase& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        Apply(doc, c.modes);
        doctest::RecordedBeeps beeps;
        int line = c.line;
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.TypeText(Gbk(c.typed), line, caret), c.result) << c.name; });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        EXPECT_EQ(line, c.lineAfter) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
        EXPECT_EQ(beeps.Count(), c.result == 1 ? 1u : 0u) << c.name;
        // A wrong count has been reported above; the guard keeps Beeps()[0] from being read when
        // nothing was recorded.
        if (beeps.Count() == 1) {
            EXPECT_EQ(beeps.Beeps()[0].first, 2000u);
            EXPECT_EQ(beeps.Beeps()[0].second, std::chrono::milliseconds(200));
        }
    }
}

// The x brings "aaa bbb" from 7 to 8 columns, which just fits the bound of 8: no word changes
// lines, and the caret goes from 3 to 4.
TEST(TypeText, AutoReformKeepsTheCaretAfterTheTypedCharacter) {
    CZOLTDoc doc;
    SetLines(doc, {"S:aaa bbb", "ccc ddd"});
    Apply(doc, Typeset(8, 1));
    int line = 0;
    int caret = 3;
    EditAndCheckUndo(doc, [&] { doc.TypeText("x", line, caret); });
    EXPECT_EQ(Dump(doc), "S:aaax bbb|ccc ddd");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(caret, 4);
}

}  // namespace
