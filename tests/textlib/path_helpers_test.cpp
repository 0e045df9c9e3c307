#include "textlib/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SetExtension, ReplacesShortExtensionsOfTheLastComponent) {
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"report.txt", "report.ZTP"},
        {"report.c", "report.ZTP"},
        {"report.", "report.ZTP"},
        {"report", "report.ZTP"},
        {"ab.cdefg", "ab.cdefg.ZTP"},                    // the only dot stands 6 bytes before the end
        {"a.html", "a.html.ZTP"},                        // an extension of four bytes is kept
        {"/home/u/a.b/notes", "/home/u/a.b/notes.ZTP"},  // a dot in a folder name does not count
        {"/home/u/a.b/n.zlt", "/home/u/a.b/n.ZTP"},
        {"\xB1\x2E\xC1", "\xB1\x2E\xC1.ZTP"},  // 0x2E as a trail byte is no dot
    };
    for (Case& c : cases) {
        SetExtension(c.name, "ZTP");
        EXPECT_EQ(c.name, c.expected);
    }
}

}  // namespace
