#pragma once
// What one undo group of edits left in a document, for comparing two ways of making the same edits (a quick
// way and the literal steps): the lines, the block, the undo records, the change marks, and the lines and
// block after Undo and after Redo.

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
    std::vector<std::string> undone;
    BlockState blockUndone;
    std::vector<std::string> redone;
    BlockState blockRedone;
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
    int line = 0;
    int column = 0;
    d.Undo(line, column);
    out.undone = LineStrings(d.Lines());
    out.blockUndone = d.Block();
    d.Redo(line, column);
    out.redone = LineStrings(d.Lines());
    out.blockRedone = d.Block();
    return out;
}

// The two ways left the same, and Redo gave the lines after again.
inline void ExpectSameOutcome(const EditOutcome& quick, const EditOutcome& literal) {
    ASSERT_EQ(quick.after, literal.after);
    EXPECT_EQ(quick.block, literal.block);
    EXPECT_EQ(quick.records, literal.records);
    EXPECT_EQ(quick.firstChanged, literal.firstChanged);
    EXPECT_EQ(quick.lastChanged, literal.lastChanged);
    EXPECT_EQ(quick.changeFlags, literal.changeFlags);
    EXPECT_EQ(quick.undone, literal.undone);
    EXPECT_EQ(quick.blockUndone, literal.blockUndone);
    EXPECT_EQ(quick.redone, literal.redone);
    EXPECT_EQ(quick.blockRedone, literal.blockRedone);
    EXPECT_EQ(quick.redone, quick.after) << "redo gives the lines after";
}
