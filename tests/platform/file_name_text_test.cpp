// File names between the file system's bytes and the GBK and UTF-8 texts that show them.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/file_name_text.h"

namespace {

TEST(FileNameText, NamesShowInGbkAndUtf8AndUtf8NamesComeBackFromGbk) {
    struct Case {
        const char* what;
        std::string name;  // as the file system has it
        std::string gbk;    // FileNameToGbk
        std::string shown;  // FileNameToUtf8
    };
    const Case cases[] = {
        {"ASCII", "/tmp/a b.zlt", "/tmp/a b.zlt", "/tmp/a b.zlt"},
        {"empty", "", "", ""},
        {"UTF-8 Chinese", "/home/u/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt",
         "/home/u/\xCE\xD2\xB5\xC4\xB1\xED.zlt", "/home/u/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt"},
        // A character without a GBK form shows as '?' in GBK, and as itself where Unicode shows.
        {"UTF-8 without a GBK form", "\xF0\x9F\x98\x80.zlt", "?.zlt", "\xF0\x9F\x98\x80.zlt"},
        {"UTF-8 U+FFFD itself", "\xEF\xBF\xBD", "?", "\xEF\xBF\xBD"},
        // An old archive's GBK name is not UTF-8: kept as GBK, decoded for Unicode.
        {"GBK", "/old/\xCE\xD2\xB5\xC4\xB1\xED.zlt", "/old/\xCE\xD2\xB5\xC4\xB1\xED.zlt",
         "/old/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt"},
        // Bytes that are neither: kept, and shown with U+FFFD where nothing decodes.
        {"lone lead byte at the end", "a\xCE", "a\xCE", "a\xEF\xBF\xBD"},
        {"0xFF", "\xFF" "b", "\xFF" "b", "\xEF\xBF\xBD" "b"},
        // Broken UTF-8 that holds GBK pairs shows as their characters.
        {"overlong slash", "\xC0\xAF", "\xC0\xAF", "\xE8\x9C\xA1"},
        {"UTF-8 cut short", "\xE6\x88", "\xE6\x88", "\xE9\x8E\xB4"},
        {"UTF-8 surrogate", "\xED\xA0\x80", "\xED\xA0\x80", "\xE9\xA0\x8E\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameToGbk(c.name), c.gbk) << c.what;
        EXPECT_EQ(FileNameToUtf8(c.name), c.shown) << c.what;
    }
    // A name typed in GBK becomes its UTF-8 file-system name, which shows as the same GBK again.
    const std::string typed = "\xD0\xC2\xB1\xED.zlt";  // 新表.zlt
    EXPECT_EQ(GbkToFileName(typed), "\xE6\x96\xB0\xE8\xA1\xA8.zlt");
    EXPECT_EQ(FileNameToGbk(GbkToFileName(typed)), typed);
}

}  // namespace
