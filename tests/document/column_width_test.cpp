// Widening and narrowing table columns and block columns, and the choice of what a narrowing removes.

#include <gtest/gtest.h>

#include "document/status_message.h"
#include "platform/testing/scripted_dialogs.h"
#include "table_test_support.h"

using tabletest::PosOf;
using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

namespace {

std::vector<std::string> ThreeColumns(const std::string& middleTop, const std::string& middleBottom) {
    return {
        "┏━━┯━━┯━━┓", "┃ab  │" + middleTop + "│ef  ┃", "┠──┼──┼──┨", "┃gh  │" + middleBottom + "│kl  ┃",
        "┗━━┷━━┷━━┛",
    };
}

}  // namespace

TEST(ChangeColumnWidth, WideningTheMiddleColumnChangesEveryRowAndRule) {
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    SetTable(doc, ThreeColumns("cd  ", "ij  "));
    const int caret = PosOf(doc, 3, "ij");
    int line = 3;
    RunCommand(doc, [&] { doc.ChangeColumnWidth(line, caret, ColumnChange::Widen, TextLossQuestion::Ask); });
    EXPECT_EQ(Table(doc),
              "┏━━┯━━━┯━━┓\n"
              "┃ab  │cd    │ef  ┃\n"
              "┠──┼───┼──┨\n"
              "┃gh  │ij    │kl  ┃\n"
              "┗━━┷━━━┷━━┛\n");
    EXPECT_EQ(line, 3);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(ChangeColumnWidth, WideningStopsAtTheTableEdges) {
    CZOLTDoc doc;
    // The neighbouring lines hold a rule character too, but they are not part of the table and
    // must not be widened.
    SetTable(doc, {"above ab│cd", "┏━┯━┓", "┃a │b ┃", "┗━┷━┛", "below ab│cd"});
    int line = 2;
    RunCommand(doc, [&] { doc.ChangeColumnWidth(line, 2, ColumnChange::Widen, TextLossQuestion::Ask); });
    EXPECT_EQ(Table(doc), "above ab│cd\n┏━━┯━┓\n┃a   │b ┃\n┗━━┷━┛\nbelow ab│cd\n");
}

TEST(ChangeColumnWidth, NarrowingCellsThatEndInBlanksAsksNothing) {
    ScriptedMessageBoxes boxes;
    doctest::RecordedBeeps beeps;
    CZOLTDoc doc;
    // The two blanks taken from a cell need not be adjacent: "i j " loses one from the middle and
    // one from the end and becomes "ij".
    SetTable(doc, ThreeColumns("c   ", "i j "));
    int line = 1;
    RunCommand(doc, [&] {
        doc.ChangeColumnWidth(line, PosOf(doc, 1, "c"), ColumnChange::Narrow, TextLossQuestion::Ask);
    });
    EXPECT_EQ(Table(doc),
              "┏━━┯━┯━━┓\n"
              "┃ab  │c │ef  ┃\n"
              "┠──┼─┼──┨\n"
              "┃gh  │ij│kl  ┃\n"
              "┗━━┷━┷━━┛\n");
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(beeps.Count(), 0u);
    EXPECT_EQ(line, 1);
}

TEST(ChangeColumnWidth, NarrowingAFullColumnAsksOnceAndPostsOnce) {
    ScriptedMessageBoxes boxes;
    doctest::RecordedBeeps beeps;
    // One answer is enough for both rows that lose text, since a yes to the first question holds
    // for the rest of the command. The message and the beep also come once only.
    boxes.Answer(DialogAnswer::kOk);
    CZOLTDoc doc;
    SetTable(doc, ThreeColumns("cdxy", "ijzw"));
    int line = 1;
    doc.BeginUndoGroup(1, 0);
    theStatusMessage.clear();
    doc.ChangeColumnWidth(line, PosOf(doc, 1, "cd"), ColumnChange::Narrow, TextLossQuestion::Ask);
    doc.EndUndoGroup(1, 0);
    EXPECT_EQ(Table(doc),
              "┏━━┯━┯━━┓\n"
              "┃ab  │cd│ef  ┃\n"
              "┠──┼─┼──┨\n"
              "┃gh  │ij│kl  ┃\n"
              "┗━━┷━┷━━┛\n");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text), "警告: 列中有文字将被压缩掉! 请确认继续。");
    EXPECT_EQ(boxes.Shown()[0].buttons, MessageBoxButtons::kOkCancel);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "警告: 列中有文字被压缩掉了!");
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_EQ(line, 3) << "the last line that lost text";
}

TEST(ChangeColumnWidth, CancelLeavesEveryLineAsItWas) {
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kCancel);
    doctest::RecordedBeeps beeps;
    CZOLTDoc doc;
    // The first row loses blanks from both ends of its cell before the second row asks.
    SetTable(doc, ThreeColumns("  c ", "ijzw"));
    const auto before = tabletest::Lines(doc);
    doc.SetBlock(doctest::Block(BLOCK_CHAR, 1, 3, 8, 9));
    const BlockState blockBefore = doc.Block();
    int line = 1;
    RunCommand(doc, [&] {
        doc.ChangeColumnWidth(line, PosOf(doc, 1, "c"), ColumnChange::Narrow, TextLossQuestion::Ask);
    });
    EXPECT_EQ(tabletest::Lines(doc), before);
    EXPECT_EQ(doc.Block(), blockBefore);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(beeps.Count(), 0u);
    EXPECT_EQ(line, 1);
}

TEST(ChangeColumnWidth, WithoutQuestionTextGoesSilently) {
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    SetTable(doc, ThreeColumns("cdxy", "ijzw"));
    int line = 3;
    RunCommand(doc, [&] {
        doc.ChangeColumnWidth(line, PosOf(doc, 3, "ij"), ColumnChange::Narrow, TextLossQuestion::Skip);
    });
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(line, 1) << "upwards last";
}

TEST(ChangeColumnWidth, BlockLinesWithoutRules) {
    struct Case {
        ColumnChange change;
        std::string expected;
    };
    for (const Case& c : {Case{ColumnChange::Widen, "abcdef\nab  cdef\nab    cd\n中  文\nxyz\n"},
                          Case{ColumnChange::Narrow, "abcdef\nabcdef\nabcd\n中文\nxyz\n"}}) {
        CZOLTDoc doc;
        SetTable(doc, {"abcdef", "abcdef", "ab  cd", "中文", "xyz"});
        doc.SetBlock(doctest::Block(BLOCK_CHAR, 1, 3, 0, 1));
        int line = 2;
        RunCommand(doc, [&] { doc.ChangeColumnWidth(line, 2, c.change, TextLossQuestion::Ask); });
        EXPECT_EQ(Table(doc), c.expected);
        EXPECT_EQ(doc.Block().type, BLOCK_LINE);
    }
}

TEST(ChangeColumnWidth, NothingWithoutARuleOutsideABlock) {
    CZOLTDoc doc;
    SetTable(doc, {"┃ab┃ plain"});
    int line = 0;
    // Column 6 is the blank behind the last rule, so no column lies to the left of a rule here.
    RunCommand(doc, [&] { doc.ChangeColumnWidth(line, 6, ColumnChange::Widen, TextLossQuestion::Ask); });
    EXPECT_EQ(Table(doc), "┃ab┃ plain\n");
    // A line past the end of the document must be ignored too.
    line = 4;
    RunCommand(doc, [&] { doc.ChangeColumnWidth(line, 0, ColumnChange::Widen, TextLossQuestion::Ask); });
    EXPECT_EQ(Table(doc), "┃ab┃ plain\n");
}

TEST(FindNarrowPoint, WhatGoesInFrontOfTheRule) {
    struct Case {
        const char* name;
        std::string text;  // GBK
        int first;
        int second;
        bool asks;
    };
    const std::string bar = "\xA9\xA7";
    const std::string zhong = "\xD6\xD0";
    // Positions count from 1, and two bytes have to go. A second of 0 means both are adjacent at
    // first; otherwise one byte goes at each. In "a bc" the blank is at 4 and the c at 6, so a
    // letter is lost and the question comes. For 中 followed by "d", taking d would leave half a
    // character to cut, so 中 goes at 3. A blank value in a trail byte is never taken for a blank.
    const std::vector<Case> cases = {
        {"two blanks before the rule", bar + "ab  " + bar, 5, 0, false},
        {"blank before the rule and the first from the left", bar + "a b " + bar, 4, 6, false},
        {"the two first blanks from the left", bar + " a b" + bar, 3, 5, false},
        {"adjacent blanks from the left as one run", bar + "  ab" + bar, 3, 0, false},
        {"a letter with the blank found", bar + "a bc" + bar, 4, 6, true},
        {"two letters", bar + "abcd" + bar, 5, 0, true},
        {"a double-byte character alone", bar + "ab" + zhong + bar, 5, 0, true},
        {"a double-byte character before the letter goes instead", bar + zhong + "d" + bar, 3, 0, true},
        {"a trail byte that looks like a blank", bar + "a\x81\x20" + bar, 4, 0, true},
        {"a one-byte cell gives nothing", bar + "a" + bar, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kOk);
        CZOLTDoc doc;
        // No case expects -1, so a second that is left unset shows up.
        int second = -1;
        // The caller passes the same variable for row after row; an accepted question turns it to
        // DoNotAsk, which is how a column asks only once.
        NarrowAsk ask = NarrowAsk::Ask;
        const int rule = static_cast<int>(c.text.rfind(bar)) + 1;
        const int first = doc.FindNarrowPoint(c.text, rule, second, ask);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(boxes.Shown().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(ask, c.asks ? NarrowAsk::DoNotAsk : NarrowAsk::Ask);
    }
}
