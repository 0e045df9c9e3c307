/*
 * Checks how clipboard text passes between the program's GBK with CR LF line ends and the UTF-8
 * with LF that other programs see, how private formats are registered by name, and how an
 * in-memory clipboard carries both. The last test works on one clipboard in sequence, so a step
 * starts from the contents the step before left.
 */
#include "platform/api/clipboard.h"

#include <gtest/gtest.h>

#include "platform/api/message.h"

#include "platform/testing/in_memory_clipboard.h"

TEST(ClipboardText, ConvertsGbkAndLineEndsBothWays) {
    struct Case {
        std::string gbk;   // what the program gives
        std::string utf8;  // what other programs see
    };
    const Case cases[] = {
        {"\xd6\xd0\xce\xc4\r\nabc\r\n", "中文\nabc\n"},
        {"\xa9\xa7 1\t\xa9\xa6", "┃ 1\t│"},
        {"a\rb", "a\rb"},  // a lone CR stays
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipboardTextToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(ClipboardTextFromUtf8(c.utf8), c.gbk);
    }
    // The text ends at the first NUL, so of these five bytes the two before it are converted.
    EXPECT_EQ(ClipboardTextToUtf8(std::string("ab\0cd", 5)), "ab");
    // An LF that already follows a CR gets no second one; the bare LF before z does.
    EXPECT_EQ(ClipboardTextFromUtf8("x\r\ny\nz"), "x\r\ny\r\nz");
    EXPECT_EQ(ClipboardTextFromUtf8("\xf0\x9f\x98\x80!"), "?!");  // no GBK form
    // Nor has the euro sign: its single byte would make "€5" a print-control code, removed with the 5.
    EXPECT_EQ(ClipboardTextFromUtf8("\xe2\x82\xac"
                                    "50 \xe2\x82\xac!x"),
              "?50 ?!x");
}

TEST(ClipboardFormats, SameNameSameFormat) {
    ClipboardFormat mark = RegisterClipboardFormat("ZOLT98 MARK");
    EXPECT_NE(mark, 0u);
    EXPECT_EQ(RegisterClipboardFormat("ZOLT98 MARK"), mark);
    EXPECT_NE(RegisterClipboardFormat("ZOLT98 OLE RECTITEM"), mark);
    EXPECT_EQ(RegisteredName(mark), "ZOLT98 MARK");
}

TEST(InMemoryClipboard, OwnMarkerRoundTripsAndAForeignOneIsRefused) {
    InMemoryClipboard clipboard;
    ASSERT_EQ(CurrentClipboard(), &clipboard);
    const ClipboardFormat mark = RegisterClipboardFormat("ZOLT98 MARK");
    // The length is given because the data holds NUL bytes; without it the string would end after
    // one byte.
    const std::string kind2("\x02\x00\x00\x00", 4);
    ASSERT_TRUE(clipboard.Set({std::string("\xd6\xd0\xce\xc4\r\n"), {{mark, kind2}}}));
    EXPECT_EQ(clipboard.OtherProgramText(), std::optional<std::string>("中文\n"));
    EXPECT_EQ(clipboard.Text(), std::optional<std::string>("\xd6\xd0\xce\xc4\r\n"));
    EXPECT_EQ(clipboard.Private(mark), std::optional<std::string>(kind2));

    // The marker of another instance is not reported here, while the text that came with it is
    // taken.
    clipboard.OtherInstanceCopies(mark, kind2, std::string("xyz"));
    EXPECT_FALSE(clipboard.HasPrivate(mark));
    EXPECT_EQ(clipboard.Text(), std::optional<std::string>("xyz"));

    clipboard.SetFailing(true);
    EXPECT_FALSE(clipboard.Set({std::string("new"), {}}));
    EXPECT_EQ(clipboard.Text(), std::optional<std::string>("xyz"));  // the former contents stay

    clipboard.SetFailing(false);
    clipboard.OtherProgramCopies("line1\nline2");
    EXPECT_EQ(clipboard.Text(), std::optional<std::string>("line1\r\nline2"));
    EXPECT_FALSE(clipboard.HasPrivate(mark));
}
