// Text from other programs: pasted into the block buffer as a character block, or turned into table rows.

#include <gtest/gtest.h>

#include "document/block_buffer.h"
#include "platform/testing/scripted_dialogs.h"
#include "table_test_support.h"

using tabletest::BufferDump;
using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

TEST(ImportClipboardText, PlainTextBecomesACharacterBlock) {
    struct Case {
        const char* name;
        std::string text;  // GBK
        std::string buffer;
        int rows;
    };
    const std::string longLine(205, 'x');
    // A CR LF pair ends a line hard; the doubled or reversed pairs end it softly, and the last
    // piece is hard. A tab fills up to the next multiple of 8, so "a" is followed by seven blanks.
    // The 205 characters split at 200. Some literals are broken after a hex escape because the
    // next letter would be read as part of it.
    const std::vector<Case> cases = {
        {"hard ends", "abc\r\ndef", "H:abc|\nH:def|\n", 2},
        {"soft ends: CR CR, LF LF, LF CR", "a\r\rb\n\nc\n\rd", "S:a|\nS:b|\nS:c|\nH:d|\n", 4},
        {"tabs become blanks", "a\tb", "H:a       b|\n", 1},
        {"a long line goes on in a soft piece", longLine, "S:" + std::string(200, 'x') + "|\nH:xxxxx|\n", 2},
        {"codes go, fillers become blanks, trailing blanks are cut",
         "a\x81\x21"
         "b\x7F"
         "c  ",
         "H:ab c|\n", 1},
        {"full-width blank and control bytes cleaned",
         "a\xA1\xA1"
         "b\x01"
         "c",
         "H:a  bc|\n", 1},
        {"the characters 寠 and 崐 stay characters",
         "\x8C\x8A\x8D\x8A"
         "x",
         "H:寠崐x|\n", 1},
        {"nothing", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        // Old content of another kind is put in first to show that the import replaces it, even
        // when the text is empty: the kind still becomes characters, and only ClearBlockBuffer
        // sets it to empty.
        theBlockBuffer = {"\x0Aold"};
        theBlockBufferType = kBufferLines;
        const ClipboardImport result = doc.ImportClipboardText(c.text, -1);
        EXPECT_EQ(BufferDump(), c.buffer);
        EXPECT_EQ(theBlockBufferType, kBufferCharacters);
        EXPECT_EQ(result.rows, c.rows);
    }
    CZOLTDoc doc;
    doc.ClearBlockBuffer();
    EXPECT_TRUE(theBlockBuffer.empty());
    EXPECT_EQ(theBlockBufferType, kBufferEmpty);
}

TEST(ImportClipboardText, TabTextBecomesTableRows) {
    struct Case {
        const char* name;
        std::string text;  // GBK
        std::string rows;  // UTF-8
    };
    // A column is as wide as its longest field, raised to an even number so that the double-byte
    // rules line up: "abc" gives 4, and a lone "a" gives 2. Blanks around a field are dropped, but
    // a leading one marks it for centring, so " ab" in a column of 4 becomes " ab ".
    const std::vector<Case> cases = {
        {"numbers right, odd widths raised", "1\tabc\r\n22\td", "┃ 1│abc ┃\n┃22│d   ┃\n"},
        {"a field that began with a blank is centred", " ab\tx\r\nabcd\ty", "┃ ab │x ┃\n┃abcd│y ┃\n"},
        {"vertical rules split fields, empty columns add nothing", Utf8ToGbk("┃a│b┃"), "┃a │b ┃\n"},
        {"rows without text are skipped", "a\r\n\t \r\nb", "┃a ┃\n┃b ┃\n"},
        {"inner blanks kept, outer ones dropped", Utf8ToGbk("  中 文  \tx"), "┃中 文 │x ┃\n"},
        {"codes and horizontal pieces are dropped", "a\x81\x21" + Utf8ToGbk("─") + "b", "┃ab┃\n"},
        {"short rows get empty cells", "a\tb\tc\r\nd", "┃a │b │c ┃\n┃d │  │  ┃\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, {"top", "bottom"});
        ClipboardImport result;
        RunCommand(doc, [&] { result = doc.ImportClipboardText(c.text, 1); });
        EXPECT_EQ(Table(doc), "top\n" + c.rows + "bottom\n");
        // The expected text has one newline per row, so counting them gives the row count.
        EXPECT_EQ(result.rows, static_cast<int>(std::count(c.rows.begin(), c.rows.end(), '\n')));
        EXPECT_FALSE(result.fieldTooWide);
    }
}

TEST(ImportClipboardText, AFieldWiderThan254InsertsNothing) {
    CZOLTDoc doc;
    SetTable(doc, {"top"});
    // One field of 255 bytes stops the whole import, including the row "b" that would have fitted.
    // At 254 the row goes in.
    const ClipboardImport wide = doc.ImportClipboardText("a\t" + std::string(255, 'x') + "\r\nb", 1);
    EXPECT_EQ(wide.rows, 0);
    EXPECT_TRUE(wide.fieldTooWide);
    EXPECT_EQ(Table(doc), "top\n");
    const ClipboardImport widest = doc.ImportClipboardText(std::string(254, 'x'), 1);
    EXPECT_EQ(widest.rows, 1);
    EXPECT_FALSE(widest.fieldTooWide);
}
