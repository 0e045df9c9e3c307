/*
 * Checks the translation between key names and key numbers in both directions. Both directions
 * read one table of names and values whose first rows are modifiers: a name lookup refuses those
 * rows, while a value lookup writes the modifier bits in front of the key's name. A sequence of up
 * to four keys is turned into a short text through the same names. The last test starts from the
 * key codes the platform reports and expects them to meet the table's values.
 */
#include "controls/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(KeyNames, TableLayout) {
    EXPECT_STREQ(theKeyNameTable[0].name, "Ctrl");
    EXPECT_EQ(theKeyNameTable[0].Value(), kKeyCtrl);
    EXPECT_EQ(theKeyNameTable[1].Value(), kKeyShift);
    EXPECT_EQ(theKeyNameTable[2].Value(), kKeyAlt);
    EXPECT_STREQ(theKeyNameTable[kFirstKeyNameRow].name, "F1");
    EXPECT_STREQ(theKeyNameTable[kKeyNameCount - 1].name, "Scroll");
    // The table needs one row beyond kKeyNameCount, with an empty name and a zero value, as its
    // end mark.
    EXPECT_STREQ(theKeyNameTable[kKeyNameCount].name, "");
    EXPECT_EQ(theKeyNameTable[kKeyNameCount].Value(), 0u);
    EXPECT_STREQ(theKeyNameTable[57].name, "`");
}

TEST(KeyNames, EveryNamedKeyRoundTripsAndHasItsOwnValue) {
    std::set<std::uint32_t> values;
    for (int i = kFirstKeyNameRow; i < kKeyNameCount; ++i) {
        const KeyNameDef& row = theKeyNameTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_LE(row.flags, 1);
        // Two rows with one value would break the round trip, since KeyValueToName can return just
        // one of their names.
        EXPECT_TRUE(values.insert(row.Value()).second) << "value shared with another row";
        EXPECT_EQ(KeyNameToValue(row.name), row.Value());
        EXPECT_EQ(KeyValueToName(row.Value()), row.name);
    }
}

TEST(KeyNames, ValuesOfTheUsKeyboard) {
    struct Case {
        const char* name;
        std::uint32_t value;
    };
    // The low byte is the virtual key, the next byte the scan code, and 0x10000 marks an extended
    // key: A is 0x1E and 0x41, so 0x1E41. Home and PadHome differ only in the extended bit, Pad0
    // and PadIns only in the virtual key.
    const std::vector<Case> cases = {
        {"F1", 0x3B70},      {"F11", 0x577A},    {"F12", 0x587B},       {"0", 0x0B30},
        {"1", 0x0231},       {"A", 0x1E41},      {"V", 0x2F56},         {"Esc", 0x011B},
        {"Space", 0x3920},   {"Enter", 0x1C0D},  {"PadEnter", 0x11C0D}, {"Home", 0x14724},
        {"PadHome", 0x4724}, {"PadIns", 0x522D}, {"Delete", 0x1532E},   {"Pad0", 0x5260},
        {"Pad7", 0x4767},    {"Pad/", 0x1356F},  {"Break", 0x14603},    {"NumLock", 0x14590},
        {"-", 0x0CBD},       {"|", 0x2BDC},      {"<", 0x33BC},         {"`", 0x29C0},
        {"Pad_5", 0x4C0C},   {"Pause", 0x4513},  {"Scroll", 0x4691},    {"BackSpace", 0x0E08},
        {"Tab", 0x0F09},     {"Pad.", 0x536E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyNameToValue(c.name), c.value);
    }
}

TEST(KeyNames, NameLookupRules) {
    EXPECT_EQ(KeyNameToValue("k"), KeyNameToValue("K"));
    EXPECT_NE(KeyNameToValue("k"), 0u);
    EXPECT_EQ(KeyNameToValue("enter"), 0u);  // longer names are case-sensitive
    EXPECT_EQ(KeyNameToValue("Enter"), 0x1C0Du);
    EXPECT_EQ(KeyNameToValue("Ctrl"), 0u);  // modifiers are never keys
    EXPECT_EQ(KeyNameToValue("Alt"), 0u);
    EXPECT_EQ(KeyNameToValue(""), 0u);
    // The whole name must match: "F" is the letter, not a shortened "F1".
    EXPECT_EQ(KeyNameToValue("F"), 0x2146u);
    EXPECT_EQ(KeyNameToValue("F13"), 0u);
    EXPECT_EQ(KeyNameToValue("Ente"), 0u);
}

TEST(KeyNames, ValueToNameWritesModifiersInOrder) {
    EXPECT_EQ(KeyValueToName(kKeyCtrl | kKeyShift | 0x2F56), "Ctrl+Shift+V");
    EXPECT_EQ(KeyValueToName(kKeyAlt | kKeyShift | kKeyCtrl | 0x3B70), "Ctrl+Shift+Alt+F1");
    EXPECT_EQ(KeyValueToName(kKeyRepeat | 0x1C0D), "Enter");
    EXPECT_EQ(KeyValueToName(0), "");
    EXPECT_EQ(KeyValueToName(kKeyCtrl), "");
    // V's scan code with W's virtual key: the full number is compared, so half a match gives no
    // name.
    EXPECT_EQ(KeyValueToName(0x2F57), "");
}

TEST(KeyNames, ShortcutTexts) {
    const std::uint32_t ctrl = kKeyCtrl;
    const std::uint32_t alt = kKeyAlt;
    const std::uint32_t k = KeyNameToValue("K");
    const std::uint32_t b = KeyNameToValue("B");
    const std::uint32_t f1 = KeyNameToValue("F1");
    struct Case {
        KeySequence keys;
        const char* text;
    };
    // The modifiers are written once, before the dash, and the key names follow without a
    // separator: Ctrl+K, Ctrl+B gives "C-" and then "KB".
    const std::vector<Case> cases = {
        {{ctrl | k, ctrl | b, 0, 0}, "C-KB"},
        {{ctrl | kKeyShift | f1, 0, 0, 0}, "CS-F1"},
        {{alt | KeyNameToValue("X"), alt | KeyNameToValue("Y"), 0, 0}, "A-XY"},
        {{f1, 0, 0, 0}, "F1"},
        {{ctrl | alt | kKeyShift | f1, 0, 0, 0}, "CAS-F1"},
        {{k, b, k, b}, "KBKB"},
        {{k, 0, b, 0}, "K"},  // a zero key ends the list
        {{0, k, 0, 0}, ""},
        {{k, 0x2F57, 0, 0}, ""},  // a key without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatKeySequence(c.keys), c.text);
    }
}

TEST(KeyNames, KeyNumbersOfThePlatform) {
    // The names mean the keys the platform reports.
    EXPECT_EQ(MakeKeyNumber({0x26, 0x48, true}, {}), KeyNameToValue("Up"));
    EXPECT_EQ(MakeKeyNumber({0x26, 0x48, false}, {}), KeyNameToValue("PadUp"));
    // 0x2F and 0x56 combine to 0x2F56, the value of V; the repeat bit leaves no trace in the name.
    EXPECT_EQ(KeyValueToName(MakeKeyNumber({0x56, 0x2F, false}, {.ctrl = true, .repeat = true})), "Ctrl+V");
}

}  // namespace
