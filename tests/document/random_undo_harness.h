#pragma once
// The harness of the randomised undo tests: random commands on a document, each in an undo group of its own
// at a random line and caret, every group that recorded anything undone and redone and compared with the lines
// before and after it (tabletest::CheckUndoGroup). A test supplies the commands and, if it likes, a block
// placed before each of them; the same seed gives the same run.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "document/zolt_doc.h"
#include "tests/document/generated_document.h"
#include "tests/document/table_test_support.h"
#include "textlib/char_class.h"

namespace undotest {

// Random numbers and character positions on a document's lines.
class RandomDocumentWalk {
public:
    RandomDocumentWalk(CZOLTDoc& doc, std::uint32_t seed) : m_doc(doc), m_random(seed) {}

    // A number from 0 to bound - 1; 0 when bound is not positive.
    int Below(int bound) {
        return bound <= 0 ? 0 : static_cast<int>(m_random.Next(static_cast<std::uint32_t>(bound)));
    }

    // pos, or the start of the double-byte character whose second byte pos is: commands hand the document
    // positions at character starts. A line outside the document leaves pos as it is.
    static int CharPos(const CZOLTDoc& doc, int line, int pos) {
        if (line < 0 || line >= doc.Lines().GetSize()) {
            return pos;
        }
        const std::string_view text = std::string_view(doc.Lines().GetAt(line)).substr(1);
        return pos > 0 && pos < static_cast<int>(text.size()) && IsCharStart(text, pos) == 0 ? pos - 1 : pos;
    }
    int CharPos(int line, int pos) const { return CharPos(m_doc, line, pos); }

protected:
    CZOLTDoc& m_doc;
    generated::Random m_random;
};

class RandomUndoHarness : public RandomDocumentWalk {
public:
    using RandomDocumentWalk::RandomDocumentWalk;
    virtual ~RandomUndoHarness() = default;

    // Runs commands at a random line and a caret below columns, each in its own group, checking each group's
    // undo and redo; stops at the first fatal failure.
    void Run(int commands, int columns) {
        for (int i = 0; i < commands && !testing::Test::HasFatalFailure(); ++i) {
            const int line = Below(m_doc.Lines().GetSize());
            const int caret = CharPos(line, Below(columns));
            PlaceBlock(line);
            tabletest::CheckUndoGroup(m_doc, i, line, caret, [&](int& l, int& c) { Command(l, c); });
        }
    }

protected:
    // Called before each command with its line: sets the document's block, or leaves it.
    virtual void PlaceBlock(int /*line*/) {}
    // One random command at the caret; it may move the caret.
    virtual void Command(int& line, int& caret) = 0;
};

}  // namespace undotest
