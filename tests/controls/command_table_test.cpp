/*
 * Walks the command table row by row and then checks the look-ups built on it: name to row, code
 * to row, row to index, and code to two-character text and back. The loops run to kCommandCount,
 * which leaves out the zero row that ends the table. Expected lists are written as code texts in
 * table order, so adding, moving or reflagging a row shows up as a changed string. The last test
 * covers the smaller frame table, which maps some of the same codes to command ids and sends them
 * through a callback.
 */
#include "controls/command_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(CommandTable, HoldsUniqueWellFormedCodesEndedByAZeroRow) {
    std::set<CommandCode> codes;
    std::set<std::string> names;
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandDef& row = theCommandTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(IsWellFormedCommandCode(row.code));
        EXPECT_TRUE(codes.insert(row.code).second) << "duplicate code";
        // Names are compared in upper case because the look-up ignores case: two names that differ
        // only in case would hide one another.
        std::string upper = row.name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_TRUE(names.insert(upper).second) << "duplicate name";
        ASSERT_NE(row.label, nullptr);
        EXPECT_NE(row.label[0], '\0');
        // A row with neither window flag would belong to no kind of window.
        EXPECT_NE(row.flags & (CMD_TEXT_WINDOW | CMD_PAGE_WINDOW), 0);
    }
    EXPECT_EQ(theCommandTable[kCommandCount].code, 0);
    EXPECT_EQ(theCommandTable[kCommandCount].name, nullptr);
}

TEST(CommandTable, EveryCodeRoundTripsThroughItsNameAndText) {
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandDef& row = theCommandTable[i];
        SCOPED_TRACE(row.name);
        // The addresses are compared, so the look-up must return the table's own row; CommandIndex
        // relies on that to get the index back from the pointer.
        EXPECT_EQ(FindCommandByName(row.name), &row);
        EXPECT_EQ(FindCommandByCode(row.code), &row);
        EXPECT_EQ(CommandIndex(&row), i);
        EXPECT_EQ(ParseCommandCode(CommandCodeText(row.code)), row.code);
    }
}

TEST(CommandTable, FixedRowsKeepTheirPlaceCodeAndSpelling) {
    struct Case {
        int index;
        const char* code;
        const char* name;
    };
    // First, last and some rows whose spelling is part of the file syntax.
    const std::vector<Case> cases = {
        {0, "10", "Dn"},
        {14, "51", "Jamp-Rt"},
        {42, "45", "Autp-tog"},
        {82, "4A", "Caculate"},
        {117, "7C", "Read-Text"},
        {118, "AC", "Date"},
        {143, "2E", "Template-Manger"},
        {164, "BG", "Cancel"},
        {190, "9I", "String"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_STREQ(theCommandTable[c.index].name, c.name);
        EXPECT_EQ(CommandCodeText(theCommandTable[c.index].code), c.code);
    }
    // The first character goes into the low byte: '1' is 0x31 and '0' is 0x30, which gives 0x3031.
    EXPECT_EQ(MakeCommandCode('1', '0'), 0x3031);
    EXPECT_EQ(kStringCode, MakeCommandCode('9', 'I'));
}

TEST(CommandTable, NamesAreFoundCaseInsensitivelyByExactLength) {
    EXPECT_EQ(FindCommandByName("make-TABLE"), FindCommandByName("Make-table"));
    EXPECT_NE(FindCommandByName("Make-table"), nullptr);
    EXPECT_EQ(FindCommandByName("Make-tabl"), nullptr);
    EXPECT_EQ(FindCommandByName("Make-tablex"), nullptr);
    EXPECT_EQ(FindCommandByName(""), nullptr);
    EXPECT_EQ(FindCommandByName("Calculate"), nullptr);  // the file syntax spells it "Caculate"
    EXPECT_EQ(FindCommandByCode(0), nullptr);
    EXPECT_EQ(FindCommandByCode(MakeCommandCode('Z', 'Z')), nullptr);
}

TEST(CommandTable, CodeTextsOutsideTheAlphabetAreRefused) {
    // Refused are wrong lengths, a first character past F, a second past I, lower case and a
    // blank. The result 0 can mean "refused" because no row has the code 0.
    for (const char* text : {"", "1", "100", "G0", "0J", "a0", "0a", " 0"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseCommandCode(text), 0);
    }
    EXPECT_EQ(ParseCommandCode("FI"), MakeCommandCode('F', 'I'));
}

// Compares the whole flag value, not single bits, so a row with flags 5 is not listed under 1.
std::string CodesWithFlags(std::uint16_t flags) {
    std::string codes;
    for (int i = 0; i < kCommandCount; ++i) {
        if (theCommandTable[i].flags == flags) {
            codes += codes.empty() ? "" : " ";
            codes += CommandCodeText(theCommandTable[i].code);
        }
    }
    return codes;
}

TEST(CommandTable, WindowAndToggleFlags) {
    EXPECT_EQ(CodesWithFlags(1), "92 13 23 56 BA CB DB EB 2C 3C 4C 7C 4D 5D DE BG");
    EXPECT_EQ(CodesWithFlags(2), "6E 7E 8E 7F 8F 9F AF BF CF DF EF FF");
    EXPECT_EQ(CodesWithFlags(5), "71 84 4F 5F");
    EXPECT_EQ(CodesWithFlags(6), "EE FE 6F 0G 1G 2G");
    EXPECT_EQ(CodesWithFlags(7), "25 35 45 AE BE CE 0F 1F 2F 3F EG FG");
}

TEST(CommandTable, HelpTextsAndToggles) {
    std::string withoutHelp;
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandDef& row = theCommandTable[i];
        SCOPED_TRACE(row.name);
        // A row without help leaves the loop here, since a std::string must not be built from a
        // null pointer.
        if (row.help == nullptr) {
            withoutHelp += withoutHelp.empty() ? "" : " ";
            withoutHelp += CommandCodeText(row.code);
            continue;
        }
        // The prefix and the flag must agree both ways: "^8" on a row that is no toggle fails as
        // well.
        const bool toggleHelp = std::string(row.help).starts_with("^8");
        EXPECT_EQ(toggleHelp, (row.flags & CMD_TOGGLE) != 0);
    }
    EXPECT_EQ(withoutHelp, "10 20 30 40 50 60 15 9C 8E BG");
    // Help texts quoted for the status bar (GBK).
    EXPECT_STREQ(FindCommandByName("Quit")->help,
                 "^6\xcd\xcb\xb3\xf6\xb5\xb1\xc7\xb0\xb1\xe0\xbc\xad\xb5\xc4\xce\xc4\xbc\xfe,"
                 "\xc8\xe7\xce\xb4\xb4\xe6\xc5\xcc,\xbd\xab\xd3\xd0\xcc\xe1\xca\xbe");
    EXPECT_STREQ(FindCommandByName("About")->label,
                 "\xb9\xd8\xd3\xda"
                 "ZOLT98...");
}

TEST(FrameCodeTable, MapsItsCodesToCommandIdsAndSendsThem) {
    EXPECT_EQ(FindFrameCommandId(MakeCommandCode('2', 'E')), ID_FILE_TEMPLATE_MANAGER);
    EXPECT_EQ(FindFrameCommandId(MakeCommandCode('3', 'E')), ID_FILE_SEND_MAIL);
    EXPECT_EQ(FindFrameCommandId(MakeCommandCode('6', 'F')), 121u);
    EXPECT_EQ(FindFrameCommandId(MakeCommandCode('2', '5')), 191u);
    EXPECT_EQ(FindFrameCommandId(MakeCommandCode('0', 'E')), 32797u);
    std::set<std::uint32_t> ids;
    for (const CodeIdPair& row : theFrameCodeTable) {
        EXPECT_NE(FindCommandByCode(static_cast<CommandCode>(row.code)), nullptr);
        // The look-up above narrows the code, so the upper half must be empty or two different
        // values could pass as one command.
        EXPECT_EQ(row.code >> 16, 0u);
        EXPECT_TRUE(ids.insert(row.commandId).second);
    }

    std::vector<std::uint32_t> sent;
    auto send = [&sent](std::uint32_t id) { sent.push_back(id); };
    EXPECT_TRUE(ExecuteFrameCode(MakeCommandCode('5', 'E'), send));
    EXPECT_FALSE(ExecuteFrameCode(MakeCommandCode('1', '0'), send));  // a cursor command
    EXPECT_FALSE(ExecuteFrameCode(0, send));
    // Comparing the whole list also proves that the two refused codes sent nothing.
    EXPECT_EQ(sent, std::vector<std::uint32_t>{ID_APP_EXIT});
}

}  // namespace
