// The block copied into the block buffer by its kind, and the source lines the block commands read.

#include <gtest/gtest.h>

#include "document/block_buffer.h"
#include "table_test_support.h"

using doctest::Block;
using tabletest::BufferDump;
using tabletest::SetTable;

namespace {

// An "S:" prefix marks a line with a soft end (0x0D); a line without it ends hard (0x0A). Columns
// count GBK bytes, so a Chinese character or a rule takes two.
const std::vector<std::string> kText = {
    "S:abc def", "中文 text", "┃ab  │cd  ┃", "┃ef  │gh  ┃", "x",
};

}  // namespace

TEST(CopyBlockToBuffer, ByKind) {
    struct Case {
        const char* name;
        BlockState block;
        int kind;
        std::string buffer;
    };
    // Block takes the kind, first line, line count and two columns. A rectangle includes its last
    // column: 2 to 5 of "abc def" is "c de". A character block stops before its end column: up to
    // 4 in the second line is "中文".
    const std::vector<Case> cases = {
        {"line block: lines as they are", Block(BLOCK_LINE, 0, 2, 0, 0), kBufferLines,
         "S:abc def|\nH:中文 text|\n"},
        {"rectangle: padded rows, hard ends", Block(BLOCK_RECT, 0, 2, 2, 5), kBufferRectangle,
         "H:c de|\nH:文 t|\n"},
        {"rectangle past a short line: blanks", Block(BLOCK_RECT, 3, 2, 6, 9), kBufferRectangle,
         "H:│gh|\nH:    |\n"},
        {"character block: first from its start, last up to its end", Block(BLOCK_CHAR, 0, 2, 4, 4),
         kBufferCharacters, "S:def|\nH:中文|\n"},
        {"one-line temporary block", Block(BLOCK_TEMP, 1, 1, 5, 9), kBufferCharacters, "H:text|\n"},
        {"character block inside one cell: the cell text", Block(BLOCK_CHAR, 2, 2, 2, 4), kBufferCellText,
         "H:ab|\nH:ef|\n"},
        {"rows beyond the document", Block(BLOCK_LINE, 4, 2, 0, 0), kBufferLines, "H:x|\nH:|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, kText);
        doc.SetBlock(c.block);
        EXPECT_EQ(doc.CopyBlockToBuffer(), 1);
        EXPECT_EQ(theBlockBufferType, c.kind);
        EXPECT_EQ(BufferDump(), c.buffer);
    }
}

TEST(CopyBlockToBuffer, NothingToCopy) {
    CZOLTDoc doc;
    SetTable(doc, {"abc", ""});
    // Old content is put in first, because a copy that finds nothing must still empty the buffer
    // and reset its kind.
    theBlockBuffer = {"\x0Aold"};
    theBlockBufferType = kBufferLines;
    doc.SetBlock(Block(BLOCK_LINE, 0, 0, 0, 0));
    EXPECT_EQ(doc.CopyBlockToBuffer(), 0);
    EXPECT_EQ(theBlockBufferType, kBufferEmpty);
    EXPECT_TRUE(theBlockBuffer.empty());
    doc.SetBlock(Block(BLOCK_LINE, 1, 1, 0, 0));
    EXPECT_EQ(doc.CopyBlockToBuffer(), 0) << "one line without text";
    EXPECT_EQ(theBlockBufferType, kBufferEmpty);
}

TEST(GetBlockLine, SourcesReadAlike) {
    CZOLTDoc doc;
    // The literal is split after \x7F because the "b" would otherwise be read as another hex digit
    // of the escape.
    SetTable(doc, {"a\x7F"
                   "b  c",
                   "S:mid  ", "end"});
    doc.SetBlock(Block(BLOCK_CHAR, 0, 3, 0, 2));
    EXPECT_EQ(doc.GetSourceBlockType(BlockSource::Own), BLOCK_CHAR);
    EXPECT_EQ(doc.GetSourceBlockLastIndex(BlockSource::Own), 2);
    ASSERT_EQ(doc.CopyBlockToBuffer(), 1);
    // Own and buffered blocks report their kind in different sets of constants, while the last
    // index is the line count minus one for both.
    EXPECT_EQ(doc.GetSourceBlockType(BlockSource::Buffer), kBufferCharacters);
    EXPECT_EQ(doc.GetSourceBlockLastIndex(BlockSource::Buffer), 2);
    for (const BlockSource from : {BlockSource::Own, BlockSource::Buffer}) {
        SCOPED_TRACE(from == BlockSource::Own ? "own" : "buffer");
        EXPECT_EQ(CZOLTDoc::GetBlockLine(doc, 0, from),
                  "\x0A"
                  "ab  c")
            << "fillers go";
        EXPECT_EQ(CZOLTDoc::GetBlockLine(doc, 1, from), "\x0Dmid") << "middle lines lose trailing blanks";
        EXPECT_EQ(CZOLTDoc::GetBlockLine(doc, 2, from),
                  "\x0D"
                  "en")
            << "the last line ends softly";
        // Index 3 is past the last line and reads as an empty line with a hard end.
        EXPECT_EQ(CZOLTDoc::GetBlockLine(doc, 3, from), "\x0A");
    }
    doc.SetBlock(Block(BLOCK_NONE, 0, 0, 0, 0));
    EXPECT_EQ(doc.GetSourceBlockType(BlockSource::Own), BLOCK_NONE);
    // Without a block the last index is -1, so a loop from 0 up to it does not run.
    EXPECT_EQ(doc.GetSourceBlockLastIndex(BlockSource::Own), -1);
}

TEST(CopyBlockToBuffer, CellTextRebuildsParagraphEndsFromIndents) {
    CZOLTDoc doc;
    // The cell is six columns wide and its rows all end hard in the document. "abc de" and "
    // hijk" fill it and the next row keeps their indent, so they become soft ends; "fg" leaves
    // room and is followed by a deeper indent, so its end stays hard.
    SetTable(doc, {"┃abc de│x ┃", "┃fg    │y ┃", "┃  hijk│z ┃", "┃  lm  │w ┃"});
    doc.SetBlock(Block(BLOCK_CHAR, 0, 4, 2, 6));
    ASSERT_EQ(doc.CopyBlockToBuffer(), 1);
    EXPECT_EQ(theBlockBufferType, kBufferCellText);
    EXPECT_EQ(BufferDump(), "S:abc de|\nH:fg|\nS:  hijk|\nH:  lm|\n");
}
