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

// The document's state after an Undo or a Redo.
struct StepState {
    std::vector<std::string> lines;
    BlockState block;
    int caretLine = 0;
    int caretColumn = 0;
    int firstChanged = 0;
    int lastChanged = 0;
};

struct EditOutcome {
    std::vector<std::string> after;
    BlockState block;
    std::vector<std::uint8_t> records;
    int firstChanged = 0;
    int lastChanged = 0;
    std::uint32_t changeFlags = 0;
    int undoSteps = 0;
    StepState undone;
    StepState redone;
};

// Undoes (or redoes) the last undo group and takes the state it leaves.
inline StepState TakeStep(CZOLTDoc& d, bool redo) {
    StepState state;
    if (redo) {
        d.Redo(state.caretLine, state.caretColumn);
    } else {
        d.Undo(state.caretLine, state.caretColumn);
    }
    state.lines = LineStrings(d.Lines());
    state.block = d.Block();
    state.firstChanged = d.Lines().GetFirstChanged();
    state.lastChanged = d.Lines().GetLastChanged();
    return state;
}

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
    out.undone = TakeStep(d, false);
    out.redone = TakeStep(d, true);
    return out;
}

// The two ways left the same state after an Undo or a Redo (step names it).
inline void ExpectSameStep(const StepState& quick, const StepState& literal, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(quick.lines, literal.lines);
    EXPECT_EQ(quick.block, literal.block);
    EXPECT_EQ(quick.caretLine, literal.caretLine);
    EXPECT_EQ(quick.caretColumn, literal.caretColumn);
    EXPECT_EQ(quick.firstChanged, literal.firstChanged);
    EXPECT_EQ(quick.lastChanged, literal.lastChanged);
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
    ExpectSameStep(quick.undone, literal.undone, "undo");
    ExpectSameStep(quick.redone, literal.redone, "redo");
    EXPECT_EQ(quick.redone.lines, quick.after) << "redo gives the lines after";
}

// The two ways left the same states and wrote the same undo records byte for byte.
inline void ExpectSameOutcome(const EditOutcome& quick, const EditOutcome& literal) {
    ExpectSameStates(quick, literal);
    EXPECT_EQ(quick.records, literal.records);
}
