// Empty table rows that continue the rules around them, and new tables built from their shape.

#include <gtest/gtest.h>

#include "document/status_message.h"
#include "document/table_shape.h"
#include "platform/testing/in_memory_clipboard.h"
#include "platform/testing/scripted_dialogs.h"
#include "table_test_support.h"
#include "textlib/display_width.h"

using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

namespace {

// Checks how table lines are made from their surroundings or from a shape. A single inserted row
// takes its characters from the arms of the lines above and below it, and whole tables are built
// from indent, row count, text lines per row and column widths, where a width of 1 is one
// double-byte character or two columns. The table command gets its shape from an installed
// provider, and a shape marked as coming from the clipboard takes its cells and widths from there.
// Edits run as undo groups, and the whole document is compared afterwards.
const std::vector<std::string> kTwoColumns = {
    "┏━━━┯━━┓",
    "┃abc   │de  ┃",
    "┗━━━┷━━┛",
};

// One insertion before line index at. Weight 0 continues the vertical rules, 1 draws a thin rule
// and 2 a thick one. Mode 1 closes or opens a table with a thick edge where rules exist on one
// side alone, whatever the weight; mode 0 continues the down arms above, and a negative mode takes
// the up arms instead. With ┞ above, whose up arm is thick and down arm thin, mode -1 gives ┃ and
// mode 0 gives │.
struct RowCase {
    const char* name;
    std::vector<std::string> lines;
    int at;
    int weight;
    int mode;
    std::string expected;
};

}  // namespace

TEST(InsertTableRow, WeightsAndModes) {
    const std::vector<RowCase> cases = {
        {"weight 0 continues the verticals", kTwoColumns, 1, 0, 0,
         "┏━━━┯━━┓\n┃      │    ┃\n┃abc   │de  ┃\n┗━━━┷━━┛\n"},
        {"weight 1 draws a thin rule with junctions", kTwoColumns, 2, 1, 0,
         "┏━━━┯━━┓\n┃abc   │de  ┃\n┠───┼──┨\n┗━━━┷━━┛\n"},
        {"weight 2 draws a thick rule", kTwoColumns, 2, 2, 0,
         "┏━━━┯━━┓\n┃abc   │de  ┃\n┣━━━┿━━┫\n┗━━━┷━━┛\n"},
        {"building mode closes rows with nothing below",
         {"┃abc   │de  ┃", "text"},
         1,
         0,
         1,
         "┃abc   │de  ┃\n┗━━━┷━━┛\ntext\n"},
        {"plain mode continues rows with nothing below",
         {"┃abc   │de  ┃", "text"},
         1,
         0,
         0,
         "┃abc   │de  ┃\n┃      │    ┃\ntext\n"},
        {"building mode opens rows with nothing above",
         {"text", "┃abc   │de  ┃"},
         1,
         1,
         1,
         "text\n┏━━━┯━━┓\n┃abc   │de  ┃\n"},
        {"negative mode copies the up arms of the line above", {"┞", "x"}, 1, 0, -1, "┞\n┃\nx\n"},
        {"plain mode takes the down arm alone", {"┞", "x"}, 1, 0, 0, "┞\n│\nx\n"},
        {"a wider row below: thick arms only where one side has rules",
         {"┃ab┃", "┠──┼──┨"},
         1,
         1,
         1,
         "┃ab┃\n┠─┺┯━━┓\n┠──┼──┨\n"},
        {"no table: the kind of the line above", {"S:abc", "def"}, 1, 1, 1, "S:abc\nS:\ndef\n"},
        {"no table at the top: a hard line", {"abc"}, 0, 2, 1, "\nabc\n"},
        {"below the last line", {"abc"}, 3, 0, 0, "abc\n\n\n\n"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        // In the wider-row case ┃ab┃ ends at column 6 and the row below at 14. Column 2 has table
        // on both sides and gets the thin ─ of weight 1, while from the junction at column 4
        // rightwards the arms are thick, because just the lower row goes on.
        RunCommand(doc, [&] { doc.InsertTableRow(c.at, c.weight, c.mode); });
        EXPECT_EQ(Table(doc), c.expected);
    }
}

TEST(GetRuleExtent, FirstAndPastLastColumnOfArms) {
    CZOLTDoc doc;
    SetTable(doc, {"ab┏━━┯━┓"});
    int first = 0;
    // The last down arm belongs to ┓, which fills columns 12 and 13, so the end is 14. ┓ has no
    // right arm, so the extent to the right ends at 12, behind the last ━.
    EXPECT_EQ(doc.GetRuleExtent(0, kDirectionDown, first), 14);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(doc.GetRuleExtent(0, kDirectionUp, first), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(doc.GetRuleExtent(0, kDirectionRight, first), 12);
    EXPECT_EQ(first, 2);
    // A line index past the end gives the same answer as a line without such arms: 0, with first
    // set to -1.
    EXPECT_EQ(doc.GetRuleExtent(5, kDirectionUp, first), 0);
    EXPECT_EQ(first, -1);
}

TEST(BuildTableRows, TwoRowsOfWidthsThreeAndTwo) {
    CZOLTDoc doc;
    SetTable(doc, {"above", "below"});
    // Switched off first, so that the check at the end proves that building a table turns it on.
    doc.SetRuleProtect(0);
    const std::vector<int> widths = {3, 2};
    RunCommand(doc, [&] { doc.BuildTableRows(1, 0, 2, 1, widths, TableSeparators::Every); });
    EXPECT_EQ(Table(doc),
              "above\n"
              "┏━━━┯━━┓\n"
              "┃      │    ┃\n"
              "┠───┼──┨\n"
              "┃      │    ┃\n"
              "┗━━━┷━━┛\n"
              "below\n");
    EXPECT_EQ(doc.RuleProtect(), 1);
}

TEST(BuildTableRows, HeaderOnlyIndentedWithTwoTextLines) {
    CZOLTDoc doc;
    SetTable(doc, {"x"});
    const std::vector<int> widths = {1, 1, 1};
    // Three rows of two text lines: the header's two, a thin rule, then five lines. The five are
    // two rows of two plus the line between them, which here continues the verticals instead of
    // drawing a rule.
    RunCommand(doc, [&] { doc.BuildTableRows(1, 2, 3, 2, widths, TableSeparators::HeaderOnly); });
    EXPECT_EQ(Table(doc),
              "x\n"
              "  ┏━┯━┯━┓\n"
              "  ┃  │  │  ┃\n"
              "  ┃  │  │  ┃\n"
              "  ┠─┼─┼─┨\n"
              "  ┃  │  │  ┃\n"
              "  ┃  │  │  ┃\n"
              "  ┃  │  │  ┃\n"
              "  ┃  │  │  ┃\n"
              "  ┃  │  │  ┃\n"
              "  ┗━┷━┷━┛\n");
}

namespace {

// Installs a provider that hands over the shape (or cancels) for as long as it lives.
class ScriptedShape {
public:
    explicit ScriptedShape(std::optional<TableShape> shape) {
        // The callback captures this to count its calls, so the object must not be copied or moved
        // while the provider is installed.
        SetTableShapeProvider([this, shape](const CZOLTDoc&) {
            ++m_asked;
            return shape;
        });
    }
    // Clears the provider instead of putting an earlier one back, so two of these must not
    // overlap.
    ~ScriptedShape() { SetTableShapeProvider(nullptr); }
    ScriptedShape(const ScriptedShape&) = delete;
    ScriptedShape& operator=(const ScriptedShape&) = delete;
    int Asked() const { return m_asked; }

private:
    int m_asked = 0;
};

}  // namespace

TEST(MakeTable, BuildsTheShapeBelowTheCaretLine) {
    TableShape shape;
    shape.rows = 2;
    shape.textLines = 1;
    shape.widths = {3, 2};
    ScriptedShape provider(shape);
    CZOLTDoc doc;
    SetTable(doc, {"caret", "after"});
    int result = 0;
    RunCommand(doc, [&] { result = doc.MakeTable(0); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(provider.Asked(), 1);
    EXPECT_EQ(Table(doc), "caret\n┏━━━┯━━┓\n┃      │    ┃\n┠───┼──┨\n┃      │    ┃\n┗━━━┷━━┛\nafter\n");
}

TEST(MakeTable, CancelledOrWithoutADialogChangesNothing) {
    doctest::RecordedBeeps beeps;
    CZOLTDoc doc;
    SetTable(doc, {"caret"});
    // Without a provider the command beeps; a cancelled shape below adds no second beep.
    EXPECT_EQ(doc.MakeTable(0), 0);
    EXPECT_EQ(beeps.Count(), 1u) << "no dialog installed";
    {
        ScriptedShape cancelled(std::nullopt);
        EXPECT_EQ(doc.MakeTable(0), 0);
        EXPECT_EQ(cancelled.Asked(), 1);
    }
    EXPECT_EQ(Table(doc), "caret\n");
    EXPECT_EQ(beeps.Count(), 1u);
}

TEST(MakeTable, FromClipboardRowsBetweenThickRulesWithAThinRuleUnderTheFirst) {
    struct Case {
        const char* name;
        std::string clipboardText;  // UTF-8, as another program copies it
        std::string expected;
    };
    // Widths come from the longest text in each column, rounded up to whole double-byte
    // characters: 22 needs one and abc two, although the shape says {1}. In the first case the
    // numbers are set to the right and the words to the left.
    const std::vector<Case> cases = {
        {"two rows", "1\tabc\n22\td\n", "caret\n┏━┯━━┓\n┃ 1│abc ┃\n┠─┼──┨\n┃22│d   ┃\n┗━┷━━┛\nafter\n"},
        {"one row has no thin rule", "only\trow", "caret\n┏━━┯━━┓\n┃only│row ┃\n┗━━┷━━┛\nafter\n"},
    };
    TableShape shape;
    shape.fromClipboard = true;
    shape.widths = {1};
    ScriptedShape provider(shape);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryClipboard clipboard;
        clipboard.OtherProgramCopies(c.clipboardText);
        CZOLTDoc doc;
        SetTable(doc, {"caret", "after"});
        doc.SetRuleProtect(0);
        int result = 0;
        RunCommand(doc, [&] { result = doc.MakeTable(0); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Table(doc), c.expected);
        EXPECT_EQ(doc.RuleProtect(), 1);
    }
}

TEST(MakeTable, FromClipboardWithoutTableDataChangesNothingAndSaysSo) {
    TableShape shape;
    shape.fromClipboard = true;
    shape.widths = {1};
    ScriptedShape provider(shape);
    // Three inputs without usable data: blank cells, a cell of 255 characters, and an empty
    // string, for which nothing is copied to the clipboard at all.
    for (const std::string& text : {std::string(" \t \n"), std::string("a\t").append(255, 'x'), std::string()}) {
        SCOPED_TRACE(text.size());
        InMemoryClipboard clipboard;
        if (!text.empty()) {
            clipboard.OtherProgramCopies(text);
        }
        doctest::RecordedBeeps beeps;
        CZOLTDoc doc;
        SetTable(doc, {"caret", "after"});
        const auto before = tabletest::Lines(doc);
        int result = -1;
        doc.BeginUndoGroup(0, 0);
        // The message is global, so it is emptied to keep the text of the previous round from
        // passing the check.
        theStatusMessage.clear();
        result = doc.MakeTable(0);
        doc.EndUndoGroup(0, 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(tabletest::Lines(doc), before);
        EXPECT_EQ(GbkToUtf8(theStatusMessage), "剪裁板中没有可生成表格的数据");
        EXPECT_EQ(beeps.Count(), 1u);
    }
}
