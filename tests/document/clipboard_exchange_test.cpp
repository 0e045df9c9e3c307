// The block buffer on the system clipboard: the marker beside the plain-text rendering, and the way back.

#include <gtest/gtest.h>

#include <functional>

#include "document/block_buffer.h"
#include "document/clipboard_exchange.h"
#include "platform/testing/in_memory_clipboard.h"
#include "table_test_support.h"

using tabletest::SetBuffer;
using tabletest::SetTable;

TEST(GetBlockBufferText, RenderingByKind) {
    struct Case {
        const char* name;
        int kind;
        std::vector<std::string> lines;
        std::string text;  // UTF-8, CR LF kept
    };
    // Only a line buffer puts CR LF after its last line; the other kinds put it between lines. A
    // soft end gives no line break, and a blank only where ASCII meets ASCII: "abc" and "def" are
    // parted, "def" and 中 are not. The kind decides before the lines do, so an empty kind gives no
    // text even with "x" stored. The literal after \x7F is split because the b would otherwise be
    // read as another hex digit.
    const std::vector<Case> cases = {
        {"rectangle over a table: TAB text, rule lines give nothing",
         kBufferRectangle,
         {"┏━━┯━━┓", "┃ab  │cd  ┃", "┠──┼──┨", "┃ef  │gh  ┃"},
         "ab  \tcd  \r\nef  \tgh  "},
        {"soft ends join, with a blank between ASCII words",
         kBufferCharacters,
         {"S:abc", "S:def", "中", "文"},
         "abc def中\r\n文"},
        {"no blank between Chinese characters", kBufferCharacters, {"S:中", "文"}, "中文"},
        {"a line buffer ends every line", kBufferLines, {"S:a", "b"}, "a b\r\n"},
        {"codes and fillers are not shown",
         kBufferCellText,
         {"a\x7F"
          "b"},
         "ab"},
        {"empty", kBufferEmpty, {"x"}, ""},
    };
    CZOLTDoc doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBuffer(c.kind, c.lines);
        EXPECT_EQ(GbkToUtf8(doc.GetBlockBufferText()), c.text);
    }
}

TEST(Clipboard, CopyPutsTheMarkerAndTheTextThatOthersRead) {
    InMemoryClipboard clipboard;
    CZOLTDoc doc;
    SetTable(doc, {"┏━━┯━━┓", "┃ab  │cd  ┃", "┗━━┷━━┛"});
    doc.SetBlock(doctest::Block(BLOCK_RECT, 0, 3, 0, 12));
    ASSERT_EQ(doc.CopyBlockToClipboard(), 1);
    EXPECT_EQ(theBlockBufferType, kBufferRectangle);
    EXPECT_EQ(clipboard.OtherProgramText(), std::optional<std::string>("ab  \tcd  "));
    // The marker is four bytes, low byte first. The explicit length is needed because a plain
    // literal would stop at the first zero byte.
    EXPECT_EQ(clipboard.Private(TheMarkFormat()), std::optional<std::string>(std::string("\x02\0\0\0", 4)));
    EXPECT_EQ(doc.CanPaste(kPasteTextBlock), 1);
    EXPECT_EQ(doc.ReadClipboard(-1), kMarkTextBlock);

    // With no block there is nothing to copy, and a clipboard that refuses the data gives 0 as
    // well.
    doc.SetBlock(doctest::Block(BLOCK_NONE, 0, 0, 0, 0));
    EXPECT_EQ(doc.CopyBlockToClipboard(), 0);
    clipboard.SetFailing(true);
    EXPECT_EQ(doc.PutOnClipboard(kMarkTextBlock), 0);
}

TEST(Clipboard, CanPasteAndReadByWhatTheClipboardHolds) {
    struct Case {
        const char* name;
        std::function<void(InMemoryClipboard&)> fill;
        int bufferKind;
        int request;
        int canPaste;
        int read;
    };
    const std::string kind2("\x02\0\0\0", 4);
    const std::string kind4("\x04\0\0\0", 4);
    const std::string kind9("\x09\0\0\0", 4);
    auto mark = [](const std::string& kind, bool text) {
        // Both values are captured by copy because the returned function runs after mark has
        // ended.
        return [kind, text](InMemoryClipboard& c) {
            ClipboardContents contents;
            contents.privateData.emplace_back(TheMarkFormat(), kind);
            if (text) {
                contents.text = "abc";
            }
            c.Set(contents);
        };
    };
    // CanPaste looks at the marker only if the request goes beyond plain text: an unknown kind 9
    // does not matter when text alone is asked for, but refuses a wider request although text is
    // there. ReadClipboard is not told the request, so it can return the own block where only text
    // was asked. An own marker counts only while the block buffer still has content; otherwise the
    // text is read, and without text the result is -1.
    const std::vector<Case> cases = {
        {"another program's text", [](InMemoryClipboard& c) { c.OtherProgramCopies("abc"); }, kBufferEmpty,
         kPastePlainText | kPasteTextBlock, 1, 1},
        {"plain text alone looks at the text only", mark(kind9, true), kBufferLines, kPastePlainText, 1, 1},
        {"own block, buffer full", mark(kind2, true), kBufferLines, kPasteTextBlock, 1, kMarkTextBlock},
        {"own block, buffer emptied since", mark(kind2, false), kBufferEmpty, kPasteTextBlock, 0, -1},
        {"own block not asked, text asked", mark(kind2, true), kBufferLines,
         kPastePlainText | kPastePageObject, 1, kMarkTextBlock},
        {"page object without the object", mark(kind4, true), kBufferEmpty, kPastePageObject, 0, 1},
        {"an unknown kind refuses at once", mark(kind9, true), kBufferEmpty,
         kPastePlainText | kPasteTextBlock, 0, 1},
        {"another running copy's marker is no marker",
         [&](InMemoryClipboard& c) { c.OtherInstanceCopies(TheMarkFormat(), kind2, std::string("xyz")); },
         kBufferLines, kPasteTextBlock | kPastePlainText, 1, 1},
        {"empty clipboard", [](InMemoryClipboard&) {}, kBufferLines, kPastePlainText | kPasteTextBlock, 0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryClipboard clipboard;
        c.fill(clipboard);
        SetBuffer(c.bufferKind, {"x"});
        // SetBuffer has just stored "x", so an empty buffer needs its lines removed as well as its
        // kind set.
        if (c.bufferKind == kBufferEmpty) {
            theBlockBuffer.clear();
        }
        CZOLTDoc doc;
        // CanPaste goes first because ReadClipboard may replace the buffer that the answer depends
        // on.
        EXPECT_EQ(doc.CanPaste(c.request), c.canPaste);
        EXPECT_EQ(doc.ReadClipboard(-1), c.read);
        if (c.read == 1) {
            EXPECT_EQ(theBlockBufferType, kBufferCharacters) << "the text went into the buffer";
        }
    }
    // Without a current clipboard both calls must fail quietly. The former one is put back so that
    // later tests find it.
    Clipboard* const saved = CurrentClipboard();
    SetCurrentClipboard(nullptr);
    CZOLTDoc doc;
    EXPECT_EQ(doc.CanPaste(kPastePlainText), 0);
    EXPECT_EQ(doc.ReadClipboard(-1), -1);
    SetCurrentClipboard(saved);
}

TEST(Clipboard, PasteFillsTheBufferFromAnotherProgram) {
    InMemoryClipboard clipboard;
    clipboard.OtherProgramCopies("one\ntwo");
    CZOLTDoc doc;
    EXPECT_EQ(doc.PasteFromClipboard(), 1);
    EXPECT_EQ(theBlockBufferType, kBufferCharacters);
    // Each buffered line starts with its line-end byte, and the last line gets one too although no
    // line break follows "two".
    EXPECT_EQ(theBlockBuffer, (std::vector<std::string>{"\x0Aone", "\x0Atwo"}));
}
