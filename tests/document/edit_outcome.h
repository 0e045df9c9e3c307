#pragma once
// What one undo group of edits left in a document, for comparing two ways of making the same edits (a quick
// way and the literal steps): the lines, the block, the undo records, the change marks, the undo steps, and
// the lines, block, caret and change marks after Undo and after Redo.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "tests/document/line_strings.h"

struct EditOutcome {
    std::vector<std::string> after;
    BlockState block;
    std::vector<std::uint8_t> records;
    int firstChanged = 0;
    int lastChanged = 0;
    std::uint32_t changeFlags = 0;
    int undoSteps = 0;
    std::vector<std::string> undone;
    BlockState blockUndone;
    int caretLineUndone = 0;
    int caretColumnUndone = 0;
    int firstChangedUndone = 0;
    int lastChangedUndone = 0;
    std::vector<std::string> redone;
    BlockState blockRedone;
    int caretLineRedone = 0;
    int caretColumnRedone = 0;
    int firstChangedRedone = 0;
    int lastChangedRedone = 0;
};

// Ends the undo group the edits were made in, takes what they left, then undoes and redoes them.
inline EditOutcome TakeEditOutcome(CZOLTDoc& d) {
    d.EndUndoGroup(0, 0);
    EditOutcome out;
    out.after = LineStrings(d.Lines());
    out.block = d.Block();
    const std::span<const std::uint8_t> area = d.GetUndoArea().first(d.UndoWrite());
    out.records.assign(area.begin(), area.end());
    out.firstChanged = d.Lines().GetFirstChanged();
    out.lastChanged = d.Lines().GetLastChanged();
    out.changeFlags = d.Lines().GetChangeFlags();
    out.undoSteps = d.GetUndoableGroupCount();
    d.Undo(out.caretLineUndone, out.caretColumnUndone);
    out.undone = LineStrings(d.Lines());
    out.blockUndone = d.Block();
    out.firstChangedUndone = d.Lines().GetFirstChanged();
    out.lastChangedUndone = d.Lines().GetLastChanged();
    d.Redo(out.caretLineRedone, out.caretColumnRedone);
    out.redone = LineStrings(d.Lines());
    out.blockRedone = d.Block();
    out.firstChangedRedone = d.Lines().GetFirstChanged();
    out.lastChangedRedone = d.Lines().GetLastChanged();
    return out;
}

// The two ways left the same states, whatever undo records they wrote: the lines, block and change marks,
// the number of undo steps, and the lines, block, caret and change marks after Undo and after Redo; Redo
// gave the lines after again.
inline void ExpectSameStates(const EditOutcome& quick, const EditOutcome& literal) {
    ASSERT_EQ(quick.after, literal.after);
    EXPECT_EQ(quick.block, literal.block);
    EXPECT_EQ(quick.firstChanged, literal.firstChanged);
    EXPECT_EQ(quick.lastChanged, literal.lastChanged);
    EXPECT_EQ(quick.changeFlags, literal.changeFlags);
    EXPECT_EQ(quick.undoSteps, literal.undoSteps);
    EXPECT_EQ(quick.undone, literal.undone);
    EXPECT_EQ(quick.blockUndone, literal.blockUndone);
    EXPECT_EQ(quick.caretLineUndone, literal.caretLineUndone);
    EXPECT_EQ(quick.caretColumnUndone, literal.caretColumnUndone);
    EXPECT_EQ(quick.firstChangedUndone, literal.firstChangedUndone);
    EXPECT_EQ(quick.lastChangedUndone, literal.lastChangedUndone);
    EXPECT_EQ(quick.redone, literal.redone);
    EXPECT_EQ(quick.blockRedone, literal.blockRedone);
    EXPECT_EQ(quick.caretLineRedone, literal.caretLineRedone);
    EXPECT_EQ(quick.caretColumnRedone, literal.caretColumnRedone);
    EXPECT_EQ(quick.firstChangedRedone, literal.firstChangedRedone);
    EXPECT_EQ(quick.lastChangedRedone, literal.lastChangedRedone);
    EXPECT_EQ(quick.redone, quick.after) << "redo gives the lines after";
}

// The two ways left the same states and wrote the same undo records byte for byte.
inline void ExpectSameOutcome(const EditOutcome& quick, const EditOutcome& literal) {
    ExpectSameStates(quick, literal);
    EXPECT_EQ(quick.records, literal.records);
}
