#pragma once
// Tables for the table-editing tests: drawn in UTF-8 box-drawing text, loaded as GBK lines, and read back
// as UTF-8 text, one line per row. Every command runs as one undo group that must undo to the lines before
// it and redo to the lines after it, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "doc_test_support.h"
#include "document/block_buffer.h"
#include "platform/api/gbk_codec.h"
#include "textlib/line_break.h"

namespace tabletest {

// The lines each ended by a newline, as Table gives them.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// UTF-8 lines as GBK.
inline std::vector<std::string> GbkLines(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& line : utf8) {
        out.push_back(Utf8ToGbk(line));
    }
    return out;
}

// A table as drawn, and as another editor wrapped it at 14 columns (the end-to-end tests' Correct-BG case).
inline const std::vector<std::string> kRepairedTable = {
    "┌───┬──┬────┐", "│name  │no  │amount  │", "├───┼──┼────┤",
    "│ab    │1   │12.50   │", "│中文  │22  │7       │", "└───┴──┴────┘",
};
inline const std::vector<std::string> kTableWrappedAt14 = {
    "┌───┬──┬",   "────┐",      "│name  │no  ", "│amount  │", "├───┼──┼", "────┤",
    "│ab    │1   ", "│12.50   │", "│中文  │22  ", "│7       │", "└───┴──┴", "────┘",
};

// Lines in UTF-8; a "S:" prefix makes a soft line.
inline void SetTable(CZOLTDoc& doc, const std::vector<std::string>& utf8) {
    std::vector<std::string> gbk;
    for (const std::string& line : utf8) {
        gbk.push_back(line.rfind("S:", 0) == 0 ? "S:" + Utf8ToGbk(line.substr(2)) : Utf8ToGbk(line));
    }
    doctest::SetLines(doc, gbk);
}

// The lines in UTF-8, each ending in a newline, soft lines marked "S:".
inline std::string Table(const CZOLTDoc& doc) {
    std::string out;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        const std::string line(doc.Lines().GetAt(i));
        if (!line.empty() && (line[0] & 0x0F) == 0x0D) {
            out += "S:";
        }
        out += GbkToUtf8(line.substr(1)) + "\n";
    }
    return out;
}

// The stored lines, kind bytes included.
inline std::vector<std::string> Lines(const CZOLTDoc& doc) {
    std::vector<std::string> lines;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        lines.emplace_back(doc.Lines().GetAt(i));
    }
    return lines;
}

// Runs the edit as one undo group; then undo must give back the lines before it and redo the lines after.
inline void RunCommand(CZOLTDoc& doc, const std::function<void()>& edit, int caretLine = 0,
                       int caretColumn = 0) {
    const std::vector<std::string> before = Lines(doc);
    doc.BeginUndoGroup(caretLine, caretColumn);
    edit();
    doc.EndUndoGroup(caretLine, caretColumn);
    const std::vector<std::string> after = Lines(doc);
    if (before == after) {
        return;
    }
    int line = 0;
    int column = 0;
    doc.Undo(line, column);
    EXPECT_EQ(Lines(doc), before) << "undo";
    doc.Redo(line, column);
    EXPECT_EQ(Lines(doc), after) << "redo";
}

// Runs the command as one group at a random caret and, when it recorded anything, checks that undo gives
// the lines before it and redo the lines after it, and that no line it changed ends in a blank.
inline void CheckUndoGroup(CZOLTDoc& doc, int index, int line, int caret,
                           const std::function<void(int&, int&)>& command) {
    const std::vector<std::string> before = Lines(doc);
    const std::uint32_t writeBefore = doc.UndoWrite();
    doc.BeginUndoGroup(line, caret);
    command(line, caret);
    doc.EndUndoGroup(line, caret);
    const std::vector<std::string> after = Lines(doc);
    if (doc.UndoWrite() == writeBefore) {
        ASSERT_EQ(after, before) << "command " << index << " changed lines without a record";
        return;
    }
    int l = 0;
    int c = 0;
    doc.Undo(l, c);
    ASSERT_EQ(Lines(doc), before) << "undo of command " << index;
    doc.Redo(l, c);
    ASSERT_EQ(Lines(doc), after) << "redo of command " << index;
    // Every line the command changed is as a store leaves it (a blank that is a lead byte's second byte stays).
    for (const std::string& stored : after) {
        const bool untouched = std::find(before.begin(), before.end(), stored) != before.end();
        ASSERT_TRUE(untouched || StoredTextLength(std::string_view(stored).substr(1)) + 1 >= stored.size())
            << "a stored line ends in a blank after command " << index;
    }
}

// The block buffer's lines in UTF-8, each "H:" or "S:" for its end kind, then its text and a "|" to show
// where it ends.
inline std::string BufferDump() {
    std::string out;
    for (const std::string& line : theBlockBuffer) {
        out += (line[0] & 0x0F) == 0x0D ? "S:" : "H:";
        out += GbkToUtf8(line.substr(1)) + "|\n";
    }
    return out;
}

// Fills the block buffer with lines given in UTF-8 ("S:" for a soft end) and sets its kind.
inline void SetBuffer(int kind, const std::vector<std::string>& utf8Lines) {
    theBlockBuffer.clear();
    for (const std::string& line : utf8Lines) {
        const bool soft = line.rfind("S:", 0) == 0;
        theBlockBuffer.push_back(std::string(1, soft ? '\x0D' : '\x0A').append(Utf8ToGbk(soft ? line.substr(2) : line)));
    }
    theBlockBufferType = kind;
}

// Byte offset of the n-th (0-based) occurrence of a UTF-8 text in a line, counted in GBK bytes.
inline int PosOf(const CZOLTDoc& doc, int line, const std::string& utf8, int nth = 0) {
    const std::string text = std::string(doc.Lines().GetAt(line)).substr(1);
    const std::string needle = Utf8ToGbk(utf8);
    std::size_t at = text.find(needle);
    for (int i = 0; i < nth && at != std::string::npos; ++i) {
        at = text.find(needle, at + 1);
    }
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace tabletest
