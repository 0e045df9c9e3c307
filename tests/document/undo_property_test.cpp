// Random primitives in random groups on a generated document: undoing every group gives the loaded lines back
// byte for byte and redoing them the final lines; each group on its own undoes and redoes exactly; and with
// the journal overflowing, undo and redo of every kept group give the final lines and undo stops at the
// oldest one.

#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "document/status_message.h"
#include "generated_document_lines.h"
#include "line_strings.h"
#include "platform/testing/scripted_dialogs.h"
#include "textlib/char_class.h"
#include "textlib/line_break.h"

using namespace doctest;

namespace {

using generated::FirstDifference;
using generated::LoadGenerated;
using generated::Lines;

class RandomEditor {
public:
    RandomEditor(CZOLTDoc& doc, std::uint32_t seed, int pieceSize)
        : m_doc(doc), m_random(seed), m_piece(pieceSize) {}

    int Below(int bound) {
        return bound <= 0 ? 0 : static_cast<int>(m_random.Next(static_cast<std::uint32_t>(bound)));
    }

    // Commands hand the primitives positions at character starts; so does this editor.
    int CharPos(int line, int pos) {
        if (line < 0 || line >= m_doc.Lines().GetSize()) {
            return pos;
        }
        const std::string_view text = std::string_view(m_doc.Lines().GetAt(line)).substr(1);
        return pos < static_cast<int>(text.size()) && IsCharStart(text, pos) == 0 ? pos - 1 : pos;
    }

    // A count that ends at a character's end.
    int WholeCount(int line, int pos, int n) {
        if (line < 0 || line >= m_doc.Lines().GetSize() || n <= 0) {
            return n;
        }
        const std::string_view text = std::string_view(m_doc.Lines().GetAt(line)).substr(1);
        return pos + n < static_cast<int>(text.size()) && IsCharStart(text, pos + n) == 0 ? n + 1 : n;
    }

    std::string Text(int bytes) {
        std::string out;
        generated::AppendText(out, m_random, static_cast<std::size_t>(bytes));
        return out;
    }

    // One random primitive; lines are kept well below the length limit so that no tail is ever cut.
    void Step() {
        const int lines = m_doc.Lines().GetSize();
        const int line = Below(lines + 2);
        const int length = line < lines ? static_cast<int>(m_doc.Lines().GetAt(line).size()) - 1 : 0;
        const bool roomy = length < 1500;
        // StoreLine alone writes no record (it is the building block of the others), so it is not one of
        // them.
        const int what = Below(12);
        switch (what) {
            case 0:
                if (roomy) {
                    m_doc.InsertBytes(line, CharPos(line, Below(length + 6)), Text(1 + Below(m_piece)));
                }
                break;
            case 1: {
                const int pos = CharPos(line, Below(length + 1));
                const int n = WholeCount(line, pos, 1 + Below(m_piece));
                m_doc.DeleteBytes(line, pos, n);
                break;
            }
            case 2:
                if (roomy) {
                    const int pos = CharPos(line, Below(length + 3));
                    m_doc.ReplaceBytes(line, 1 + pos, WholeCount(line, pos, Below(m_piece)),
                                       Text(Below(m_piece)), -1);
                }
                break;
            case 3: {
                const int n = 1 + Below(m_piece);
                if (roomy) {
                    const int pos = 1 + CharPos(line, Below(length + 2));
                    m_doc.ReplaceBytes(line, Below(2) != 0 ? pos : -pos,
                                       WholeCount(line, pos - 1, Below(m_piece)), "", -n);
                }
                break;
            }
            case 4:
                if (roomy) {
                    m_doc.InsertFill(line, CharPos(line, Below(length + 3)),
                                     Below(2) != 0 ? 1 + Below(8) : -1 - Below(8));
                }
                break;
            case 5: {
                const int pos = CharPos(line, Below(length + 1));
                const int len = CharPos(line, pos + Below(length - pos + 1)) - pos;
                int shift = Below(9) - 4;
                if (shift > 0) {
                    shift = WholeCount(line, pos + len, shift);
                } else if (shift < 0) {
                    shift = CharPos(line, std::max(pos + shift, 0)) - pos;
                }
                m_doc.ShiftBytes(line, pos, len, shift);
                break;
            }
            case 6: {
                const int target = Below(lines);
                const int targetLength = static_cast<int>(m_doc.Lines().GetAt(target).size()) - 1;
                const int pos = CharPos(line, Below(length + 1));
                if (targetLength < 1500) {
                    m_doc.MoveText(line, pos, WholeCount(line, pos, 1 + Below(m_piece)), target,
                                   CharPos(target, Below(targetLength + 4)));
                }
                break;
            }
            case 7:
                m_doc.InsertEmptyLines(Below(lines + 3));
                break;
            case 8:
                if (lines > 1) {
                    m_doc.DeleteLine(Below(lines), true);
                }
                break;
            case 9:
                m_doc.SetLineEndKind(Below(lines), Below(3) == 0 ? 0x0A : 0x7F);
                break;
            case 10:
                m_doc.MoveLine(Below(lines), Below(lines + 1));
                break;
            case 11:
                m_doc.CopyLine(Below(lines), Below(lines + 1));
                break;
            default:
                break;
        }
    }

    // Runs steps in random groups (some as one typed character) until the number of primitives is reached.
    // With checkEachGroup, every group is undone and redone at once and must give the lines before and after
    // it exactly; the first group that does not is reported and the run stops.
    void Run(int primitives, bool checkEachGroup = false) {
        int done = 0;
        while (done < primitives) {
            const auto before = checkEachGroup ? Lines(m_doc) : std::vector<std::string>();
            const std::uint32_t writeBefore = m_doc.UndoWrite();
            const int line = Below(m_doc.Lines().GetSize());
            const int column = CharPos(line, Below(40));
            m_doc.BeginUndoGroup(line, column);
            if (Below(4) == 0) {
                m_doc.InsertBytes(line, column, Text(1).substr(0, 2));
                ++done;
            } else {
                for (int i = 0, n = 1 + Below(6); i < n && done < primitives; ++i, ++done) {
                    Step();
                }
            }
            m_doc.EndUndoGroup(line, column + 1);
            if (!checkEachGroup || m_doc.UndoWrite() == writeBefore) {
                continue;
            }
            const auto after = Lines(m_doc);
            int caretLine = 0;
            int caretColumn = 0;
            m_doc.Undo(caretLine, caretColumn);
            if (Lines(m_doc) != before) {
                ADD_FAILURE() << "undo of the group ending at primitive " << done << ": "
                              << FirstDifference(before, Lines(m_doc));
                return;
            }
            m_doc.Redo(caretLine, caretColumn);
            if (Lines(m_doc) != after) {
                ADD_FAILURE() << "redo of the group ending at primitive " << done << ": "
                              << FirstDifference(after, Lines(m_doc));
                return;
            }
        }
    }

private:
    CZOLTDoc& m_doc;
    generated::Random m_random;
    int m_piece;
};

struct Outcome {
    int undone = 0;
    int redone = 0;
};

Outcome UndoAllThenRedoAll(CZOLTDoc& doc) {
    Outcome outcome;
    int line = 0;
    int column = 0;
    while (doc.CanUndo() != 0) {
        doc.Undo(line, column);
        ++outcome.undone;
    }
    while (doc.CanRedo()) {
        doc.Redo(line, column);
        ++outcome.redone;
    }
    return outcome;
}

}  // namespace

TEST(UndoProperty, UndoAllAndRedoAllOfRandomPrimitives) {
    for (const std::uint32_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        LoadGenerated(doc, seed, 40000, true);
        const auto original = Lines(doc);
        RandomEditor editor(doc, seed * 31 + 5, 12);
        editor.Run(20000);
        const auto final = Lines(doc);
        ASSERT_EQ(doc.UndoIncomplete(), 0) << "the journal was not meant to overflow here";
        int line = 0;
        int column = 0;
        const int groups = doc.GetUndoableGroupCount();
        int undone = 0;
        while (doc.CanUndo() != 0) {
            doc.Undo(line, column);
            ++undone;
        }
        EXPECT_EQ(undone, groups);
        EXPECT_TRUE(Lines(doc) == original) << FirstDifference(original, Lines(doc));
        EXPECT_FALSE(doc.IsModified());
        while (doc.CanRedo()) {
            doc.Redo(line, column);
        }
        EXPECT_TRUE(Lines(doc) == final) << FirstDifference(final, Lines(doc));
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

TEST(UndoProperty, EachRandomGroupUndoesAndRedoesExactly) {
    ScriptedMessageBoxes boxes;
    CZOLTDoc doc;
    LoadGenerated(doc, 11, 20000, true);
    RandomEditor editor(doc, 12345, 12);
    editor.Run(6000, true);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(UndoProperty, UndoStopsAtTheOldestKeptGroupAfterOverflow) {
    for (const std::uint32_t seed : {3u, 99u}) {
        SCOPED_TRACE(seed);
        ScriptedMessageBoxes boxes;
        CZOLTDoc doc;
        LoadGenerated(doc, seed, 40000);
        RandomEditor editor(doc, seed * 17 + 1, 300);
        editor.Run(20000);
        ASSERT_EQ(doc.UndoIncomplete(), 1) << "the journal was meant to overflow here";
        const auto final = Lines(doc);
        // Undo everything that is kept, then redo it: the final text comes back exactly.
        const Outcome outcome = UndoAllThenRedoAll(doc);
        EXPECT_GT(outcome.undone, 0);
        EXPECT_EQ(outcome.undone, outcome.redone);
        EXPECT_TRUE(Lines(doc) == final);
        // Undo again to the oldest kept group, and one more: the journal says there is nothing left.
        int line = 0;
        int column = 0;
        while (doc.CanUndo() != 0) {
            doc.Undo(line, column);
        }
        const auto oldest = Lines(doc);
        RecordedBeeps beeps;
        doc.Undo(line, column);
        EXPECT_EQ(theStatusMessage,
                  "\xC3\xBB\xD3\xD0\xBF\xC9\xB9\xA9\xB3\xB7\xCF\xFA\xB5\xC4\xB2\xD9\xD7\xF7\xC1\xCB");
        EXPECT_EQ(beeps.Count(), 1u);
        EXPECT_TRUE(Lines(doc) == oldest);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(boxes.Shown().empty());
    }
}
