/*
 * Checks the binary form of the two settings records, their scrambling, and what loading does with
 * records that are damaged or hold invalid fields. The expected byte images are built from GBK
 * text and fixed offsets, apart from the classes under test, and compared with ToStoredForm(). The
 * storage tests change settings with ChangeEveryField, store them through SaveSystemSettings or as
 * hand-made Scrambled records, and load them into the global settings objects. Those globals and
 * the Shift query are shared state, so the fixture resets them around each test, and tests clear
 * them again before a load whose result must come from the store.
 */
#include "textlib/settings_records.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/key_state.h"
#include "platform/api/settings_store.h"
#include "platform/testing/memory_settings_store.h"
#include "tests/scratch_folder.h"

namespace {

std::string Gbk(const std::string& utf8) {
    iconv_t converter = iconv_open("CP936", "UTF-8");
    // iconv takes a pointer to non-const input, so it works on a copy of the text.
    std::string in = utf8;
    // Twice the input plus four leaves spare room: a Chinese character shrinks from three UTF-8
    // bytes to two, and ASCII stays at one.
    std::string out(in.size() * 2 + 4, '\0');
    char* source = in.data();
    char* target = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    const std::size_t result = iconv(converter, &source, &left, &target, &room);
    iconv_close(converter);
    // iconv reports failure as -1 cast to size_t. EXPECT does not stop the function, so after a
    // failure the caller still gets whatever was converted up to that point.
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << utf8;
    // iconv lowers room by the bytes it writes. For "宋体", 6 bytes in give a buffer of 16, room
    // ends at 12, and 4 bytes remain.
    out.resize(out.size() - room);
    return out;
}

struct Pair {
    std::string face;
    std::string label;
};

// The font-name defaults as the settings' description gives them.
std::vector<Pair> ChinesePairs() {
    std::vector<Pair> pairs = {
        {"宋体", "S:宋体"},       {"仿宋_GB2312", "F:仿宋体"}, {"楷体_GB2312", "K:楷体"},
        {"黑体", "H:黑体"},       {"金山简标宋", "B:标宋"},    {"隶书", "L:隶书"},
        {"金山简行楷", "X:行楷"}, {"金山简魏碑", "W:魏碑"},    {"金山简细园", "A:细园"},
        {"金山简隶书", "C:隶变"}, {"宋体", "D:大黑"},          {"宋体", "E:姚体"},
        {"金山简黑体", "G:美黑"}, {"金山繁标宋", "I:宋繁"},    {"金山繁仿宋", "J:仿繁"},
        {"金山繁楷体", "M:楷繁"}, {"金山繁黑体", "N:黑繁"},    {"金山繁细园", "O:园繁"},
        {"金山繁综艺", "P:综艺"}, {"金山繁隶书", "Q:变繁"},    {"宋体", "R:大繁"},
        {"金山繁魏碑", "T:魏繁"}, {"宋体", "U:粗楷"},          {"金山繁琥珀", "V:琥珀"},
        {"宋体", "Y:中园"},       {"宋体", "Z:粗园"},
    };
    // The 26 lettered entries above are followed by 26 numbered ones, 52 in all. Order matters as
    // well as number, because ExpectedSystemRecord lays the pairs out one after the other.
    for (int i = 27; i <= 52; ++i) {
        pairs.push_back({"宋体", "字体" + std::to_string(i)});
    }
    return pairs;
}

// The 25 Western defaults in stored order. ChangeEveryField relies on index 24 being the last of
// them.
const std::vector<Pair> kWesternPairs = {
    {"Times New Roman", "0:变宽西体0"},
    {"Courier New", "1:变宽西体1"},
    {"Arial", "2:变宽西体2"},
    {"Verdana", "3:变宽西体3"},
    {"Times New Roman", "4:变宽西体4"},
    {"Comic Sans MS", "5:变宽西体5"},
    {"Times New Roman", "6:变宽西体6"},
    {"Times New Roman", "7:变宽西体7"},
    {"Times New Roman", "8:变宽西体8"},
    {"Times New Roman", "9:变宽西体9"},
    {"宋体", "K:标准西体"},
    {"宋体", "A:定宽西体A"},
    {"黑体", "B:定宽西体B"},
    {"楷体_GB2312", "C:定宽西体C"},
    {"仿宋_GB2312", "D:定宽西体D"},
    {"Courier New", "E:定宽西体E"},
    {"Arial", "F:定宽西体F"},
    {"Verdana", "G:定宽西体G"},
    {"Comic Sans MS", "H:定宽西体H"},
    {"Times New Roman", "I:定宽西体I"},
    {"Times New Roman", "J:定宽西体J"},
    {"Symbol", "R:西体符号1"},
    {"Wingdings", "S:西体符号2"},
    {"Wingdings 2", "T:西体符号3"},
    {"Wingdings 3", "U:西体符号4"},
};

// Writes the value low byte first whatever the host's byte order: 0x5A4C0B becomes 0B 4C 5A 00.
// The caller must leave four bytes from offset on, as nothing is checked here.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Copies no terminator, so the text ends correctly only where the buffer is already zero behind
// it. In a 31-byte name field that allows at most 30 bytes of text.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// Builds the 5200-byte image of the default system settings. It starts all zero, so bytes not
// written below are expected to be zero too, among them the key field at 4784.
std::vector<std::uint8_t> ExpectedSystemRecord() {
    std::vector<std::uint8_t> bytes(5200, 0);
    Put32(bytes, 4, 0x5A4C0B);
    std::size_t offset = 8;
    // A pair takes 62 bytes, 31 for the face and 31 for the label. The 52 Chinese pairs run from 8
    // to 8 + 52 * 62 = 3232, and the 25 Western ones from there to 3232 + 25 * 62 = 4782. The two
    // offset checks catch a pair added to or missing from the tables.
    for (const Pair& pair : ChinesePairs()) {
        PutText(bytes, offset, Gbk(pair.face));
        PutText(bytes, offset + 31, Gbk(pair.label));
        offset += 62;
    }
    EXPECT_EQ(offset, 3232u);
    for (const Pair& pair : kWesternPairs) {
        PutText(bytes, offset, Gbk(pair.face));
        PutText(bytes, offset + 31, Gbk(pair.label));
        offset += 62;
    }
    EXPECT_EQ(offset, 4782u);
    // Offset and value of the options whose default is not zero.
    const std::pair<std::size_t, std::uint32_t> options[] = {
        {4796, 10}, {4800, 5},  {4804, 1},    {4808, 25},   {4812, 1},      {4816, 20},
        {4820, 1},  {4824, 10}, {4840, 1000}, {4844, 1000}, {4852, 480000},
    };
    for (const auto& [at, value] : options) {
        Put32(bytes, at, value);
    }
    const std::string symbols = Gbk("！、，．：；？“”。％◆●№※★▲￥");
    EXPECT_EQ(symbols.size(), 36u);
    // Entries are four bytes: a kind of 1, a zero byte, then the two GBK bytes of the symbol. The
    // i + 1 leaves entry 0 at 5124 empty, so the first symbol starts at 5128 and the last at 5196,
    // which ends exactly at the record's 5200 bytes.
    for (std::size_t i = 0; i < 18; ++i) {
        bytes[5124 + 4 * (i + 1)] = 1;
        bytes[5124 + 4 * (i + 1) + 2] = static_cast<std::uint8_t>(symbols[2 * i]);
        bytes[5124 + 4 * (i + 1) + 3] = static_cast<std::uint8_t>(symbols[2 * i + 1]);
    }
    return bytes;
}

// Unlike the system record, this one has its magic at offset 0. Its key, at 56, stays zero in the
// defaults.
std::vector<std::uint8_t> ExpectedViewRecord() {
    std::vector<std::uint8_t> bytes(88, 0);
    Put32(bytes, 0, 0x5A4C0B);
    bytes[4] = '0';
    bytes[49] = '0';
    // Two 16-bit words, low byte first: 0x0310 and 0x0419, the values later tests expect as
    // defaults of m_wTextFont and m_wPrevTextFont.
    bytes[64] = 0x10;
    bytes[65] = 0x03;
    bytes[66] = 0x19;
    bytes[67] = 0x04;
    bytes[68] = 7;
    Put32(bytes, 76, 1);
    Put32(bytes, 80, 1);
    Put32(bytes, 84, 1);
    return bytes;
}

// The stored forms are arrays of different lengths, and N is deduced from the argument. As vectors
// they can share the helpers here and be made shorter or longer by the damage tests.
template <std::size_t N>
std::vector<std::uint8_t> ToVector(const std::array<std::uint8_t, N>& bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Index of the first byte where the two differ, or -1.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            return static_cast<long>(i);
        }
    }
    // When one is a prefix of the other, the shorter length is the answer: 87 bytes against 88
    // give 87.
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

class SettingsRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    // Also called inside tests between saving and loading, so that a load which did nothing would
    // leave defaults and be noticed. The empty query removes a lambda set by an earlier test.
    static void ResetGlobals() {
        theSystemSettings() = CSystemSettings();
        theViewSettings() = ViewSettings();
        SetShiftHeldQuery({});
    }

    // A stored record as the program writes it: the stored form scrambled, magic and key in clear.
    static std::vector<std::uint8_t> Scrambled(std::vector<std::uint8_t> bytes, std::size_t magicAt,
                                               std::size_t keyAt, std::uint32_t key) {
        // The whole record is scrambled first and the two clear fields are written over the
        // result. The other way round, the magic and the key would be scrambled as well. The bytes
        // come in by value, so the caller's record stays as it was.
        XorWithKey(bytes, key);
        Put32(bytes, magicAt, 0x5A4C0B);
        Put32(bytes, keyAt, key);
        return bytes;
    }
};

TEST_F(SettingsRecordsTest, DefaultsMatchTheStoredFormByteForByte) {
    // The lengths are part of the array types, so a change of record size stops the build instead
    // of failing at run time.
    static_assert(std::tuple_size_v<decltype(CSystemSettings().ToStoredForm())> == 5200);
    static_assert(std::tuple_size_v<decltype(ViewSettings().ToStoredForm())> == 88);
    const auto system = ToVector(CSystemSettings().ToStoredForm());
    const auto expectedSystem = ExpectedSystemRecord();
    // Comparing through FirstDifference makes a failure print the offset of the wrong byte instead
    // of two whole records.
    EXPECT_EQ(FirstDifference(system, expectedSystem), -1);
    const auto view = ToVector(ViewSettings().ToStoredForm());
    EXPECT_EQ(FirstDifference(view, ExpectedViewRecord()), -1);
}

TEST_F(SettingsRecordsTest, DefaultTablesCanBeFetchedIntoCallersBuffers) {
    std::array<FontNamePair, WESTERN_FONT_COUNT> western;
    // Filled with 'x' so that any byte GetDefaultFontNames leaves unwritten shows up. memcmp also
    // covers the bytes behind the terminators, which a string comparison would miss.
    std::memset(western.data(), 'x', sizeof western);
    GetDefaultFontNames(western, 1);
    EXPECT_EQ(std::memcmp(western.data(), theSystemSettings().m_WesternFonts.data(), sizeof western), 0);

    // A buffer smaller than the table gets just the leading entries. Here 0 selects the Chinese
    // names and 1 above the Western ones, and few[2] is the third Chinese pair.
    std::array<FontNamePair, 3> few;
    std::memset(few.data(), 'x', sizeof few);
    GetDefaultFontNames(few, 0);
    EXPECT_STREQ(few[2].label.data(), Gbk("K:楷体").c_str());

    CSystemSettings settings;
    // Entry 0 is empty by default and entry 5 holds a symbol, so the reset has to clear the one
    // and restore the other.
    settings.m_QuickSymbols[0] = {3, {0xB0, 0xA1}};
    settings.m_QuickSymbols[5].kind = 7;
    settings.ResetQuickSymbols();
    QuickSymbols defaults{};
    GetDefaultQuickSymbols(defaults);
    EXPECT_EQ(settings.m_QuickSymbols[0].kind, 0);
    EXPECT_EQ(std::memcmp(settings.m_QuickSymbols.data(), defaults.data(), sizeof defaults), 0);
}

TEST_F(SettingsRecordsTest, XorWithKeyStartsAtTheKeysSecondByteAndUndoesItself) {
    // Zero bytes turn into the key stream itself. The key's bytes from the low end are 11 22 33
    // 44, and the stream starts at 22 and wraps around to 11. Nine bytes, not a multiple of four,
    // also cover an incomplete last group.
    std::vector<std::uint8_t> bytes(9, 0);
    XorWithKey(bytes, 0x44332211);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22}));
    XorWithKey(bytes, 0x44332211);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(9, 0));

    std::vector<std::uint8_t> text{'a', 'b', 'c', 'd', 'e'};
    const auto original = text;
    XorWithKey(text, 0);
    EXPECT_EQ(text, original);
}

// Every field changed from its default, so that a round trip shows each one.
void ChangeEveryField(CSystemSettings& system, ViewSettings& view) {
    // One entry per table is changed, here the first Chinese and the last Western one. The texts
    // have to fit their fixed arrays, since strcpy checks nothing.
    std::strcpy(system.m_ChineseFonts[0].face.data(), "AR PL UMing CN");
    std::strcpy(system.m_WesternFonts[24].label.data(), "U:Dingbats");
    // The values from here on must differ from the defaults and still be valid, because loading
    // replaces invalid ones and the round trips would then fail.
    system.m_nWindowKind = 1;
    system.m_nViewMode = 1;
    system.m_nPageMargin = 11;
    system.m_nPageGap = 6;
    system.m_bShowRulers = 0;
    system.m_nRulerSize = 30;
    system.m_bShowScrollBars = 0;
    system.m_nScrollUnit = 40;
    system.m_nRulerUnit = 3;
    system.m_nSnapStep = 25;
    system.m_nPrintPropertiesTab = 2;
    system.m_nPageSetupTab = 3;
    system.m_nSymbolTab = 7;
    system.m_nZoomX = 1500;
    system.m_nZoomY = 1500;
    system.m_nFitMode = 2;
    system.m_nAutoSaveInterval = 60000;
    system.m_nDefaultTemplate = 1;
    std::strcpy(system.m_szDefaultTemplate.data(), "00000012.ZTP");
    // The reserved fields are filled too, as a round trip has to keep them.
    system.m_wReserved = 0x1234;
    system.m_QuickSymbols[0] = {2, {0x81, 0x40}};
    std::strcpy(view.m_szPlacement.data(), "0,10,20,800,600");
    std::strcpy(view.m_szScreenWidth.data(), "345");
    view.m_nReserved = 0xABCD;
    view.m_wTextFont = 0x0418;
    view.m_wPrevTextFont = 0x0310;
    // 15 is a valid scheme while 12 is rejected in a later test, so validity here is not a simple
    // upper limit.
    view.m_nColorScheme = 15;
    view.m_bShowGrid = 1;
    view.m_bShowRuler = 0;
    view.m_bShowStatusColumn = 0;
    view.m_bShowScrollBars = 0;
}

// The stored forms without the key fields, which change with every save.
std::vector<std::uint8_t> SystemWithoutKey(const CSystemSettings& settings) {
    auto bytes = ToVector(settings.ToStoredForm());
    // Clears the key in the copy; the settings object itself is untouched. The offset must agree
    // with the keyAt that the tests pass to Scrambled.
    Put32(bytes, 4784, 0);
    return bytes;
}

std::vector<std::uint8_t> ViewWithoutKey(const ViewSettings& settings) {
    auto bytes = ToVector(settings.ToStoredForm());
    Put32(bytes, 56, 0);
    return bytes;
}

TEST_F(SettingsRecordsTest, SaveThenLoadRestoresEveryField) {
    ChangeEveryField(theSystemSettings(), theViewSettings());
    const auto system = SystemWithoutKey(theSystemSettings());
    const auto view = ViewWithoutKey(theViewSettings());
    // Without a real difference from the defaults, the comparisons below would pass even if
    // nothing were loaded.
    ASSERT_NE(system, SystemWithoutKey(CSystemSettings()));
    MemorySettingsStore store;
    // Each round saves what the round before loaded, so an error that builds up, or shows only
    // with another key, has more chances to appear.
    for (int round = 0; round < 3; ++round) {
        // One call writes both records, and LoadSystemSettings likewise fills both globals.
        SaveSystemSettings(store);
        EXPECT_EQ(store.GetBinary("SysInfo", "SysInfoSave")->size(), 5200u);
        EXPECT_EQ(store.GetBinary("SysInfo", "OtherRqSaveInfo")->size(), 88u);
        ResetGlobals();
        LoadSystemSettings(store);
        EXPECT_EQ(FirstDifference(SystemWithoutKey(theSystemSettings()), system), -1);
        EXPECT_EQ(FirstDifference(ViewWithoutKey(theViewSettings()), view), -1);
        // The magic stands in clear in the stored record, so it has to come out of the load
        // unchanged by the unscrambling.
        EXPECT_EQ(theSystemSettings().m_nMagic, 0x5A4C0Bu);
        EXPECT_EQ(theViewSettings().m_nMagic, 0x5A4C0Bu);
    }
}

TEST_F(SettingsRecordsTest, RoundTripThroughTheSettingsFile) {
    const ScratchFolder scratch("zolt98-settings");
    const std::filesystem::path& folder = scratch.Path();
    const char* old = std::getenv("ZOLT98_CONFIG_HOME");
    // Copied because the text getenv points to may change with the setenv below. Afterwards old
    // serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("ZOLT98_CONFIG_HOME", folder.c_str(), 1);

    ChangeEveryField(theSystemSettings(), theViewSettings());
    const auto system = SystemWithoutKey(theSystemSettings());
    SaveSystemSettings(*OpenSettingsStore(SETTINGS_REGISTRY_KEY, SETTINGS_APPLICATION));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "ZOLT80 REGISTRY KEY" / "ZOLT98.ini"));
    ResetGlobals();
    LoadSystemSettings(*OpenSettingsStore(SETTINGS_REGISTRY_KEY, SETTINGS_APPLICATION));
    EXPECT_EQ(FirstDifference(SystemWithoutKey(theSystemSettings()), system), -1);
    EXPECT_EQ(theViewSettings().m_wTextFont, 0x0418);

    // An empty saved could mean either unset or set to nothing, so old decides. The checks above
    // use EXPECT, which lets a failed one still reach this restoring step.
    if (old) {
        setenv("ZOLT98_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("ZOLT98_CONFIG_HOME");
    }
}

TEST_F(SettingsRecordsTest, EachRecordIsJudgedByItsLengthAndMagicAlone) {
    CSystemSettings changedSystem;
    ViewSettings changedView;
    ChangeEveryField(changedSystem, changedView);
    // The system record has its magic at 4 and key at 4784, the view record at 0 and 56. The
    // damage below can hit the magic directly because it is not scrambled.
    const auto system = Scrambled(ToVector(changedSystem.ToStoredForm()), 4, 4784, 0x01020304);
    const auto view = Scrambled(ToVector(changedView.ToStoredForm()), 0, 56, 0x0A0B0C0D);

    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damageSystem;
        std::function<void(std::vector<std::uint8_t>&)> damageView;
        bool systemTaken;
        bool viewTaken;
    };
    const auto none = [](std::vector<std::uint8_t>&) {};
    const auto shorter = [](std::vector<std::uint8_t>& b) { b.pop_back(); };
    const auto longer = [](std::vector<std::uint8_t>& b) { b.push_back(0); };
    // At most one record is damaged per case, and the other must still be taken. Flipping the
    // lowest bit of b[4] turns the magic's 0x0B into 0x0A; b[2] held its 0x5A.
    const Case cases[] = {
        {"both good", none, none, true, true},
        {"system 5199 bytes", shorter, none, false, true},
        {"system 5201 bytes", longer, none, false, true},
        {"system magic", [](auto& b) { b[4] ^= 1; }, none, false, true},
        {"view 87 bytes", none, shorter, true, false},
        {"view 89 bytes", none, longer, true, false},
        {"view magic", none, [](auto& b) { b[2] = 0; }, true, false},
    };
    for (const Case& c : cases) {
        ResetGlobals();
        MemorySettingsStore store;
        // Damage is done to copies, so the cases do not affect one another.
        auto systemBytes = system;
        auto viewBytes = view;
        c.damageSystem(systemBytes);
        c.damageView(viewBytes);
        store.SetBinary("SysInfo", "SysInfoSave", systemBytes);
        store.SetBinary("SysInfo", "OtherRqSaveInfo", viewBytes);
        LoadSystemSettings(store);
        // One field stands for the whole record: 1500 is the changed zoom and 1000 the default,
        // and the text font does the same for the view record.
        EXPECT_EQ(theSystemSettings().m_nZoomX, c.systemTaken ? 1500 : 1000) << c.name;
        EXPECT_EQ(theViewSettings().m_wTextFont, c.viewTaken ? 0x0418 : 0x0310) << c.name;
    }

    // With nothing stored, loading must leave the defaults alone.
    ResetGlobals();
    MemorySettingsStore empty;
    LoadSystemSettings(empty);
    EXPECT_EQ(SystemWithoutKey(theSystemSettings()), SystemWithoutKey(CSystemSettings()));
}

TEST_F(SettingsRecordsTest, InvalidFieldsOfATakenRecordFallBackToTheirDefaults) {
    // damage runs on the plain settings before they are scrambled, so the record keeps its right
    // length and magic and is taken. repaired then looks at the globals after loading.
    struct Case {
        const char* name;
        std::function<void(CSystemSettings&, ViewSettings&)> damage;
        std::function<bool()> repaired;
    };
    // The limits are tested one step outside, such as 99 and 2001 for a zoom range of 100 to 2000.
    // Where a field has a neighbour, the check also shows that the neighbour kept its changed
    // value.
    const Case cases[] = {
        {"zoom below 100", [](auto& s, auto&) { s.m_nZoomX = 99; },
         [] { return theSystemSettings().m_nZoomX == 1000 && theSystemSettings().m_nZoomY == 1500; }},
        {"zoom above 2000", [](auto& s, auto&) { s.m_nZoomY = 2001; },
         [] { return theSystemSettings().m_nZoomY == 1000 && theSystemSettings().m_nZoomX == 1500; }},
        {"scroll step 0", [](auto& s, auto&) { s.m_nScrollUnit = 0; },
         [] { return theSystemSettings().m_nScrollUnit == 20; }},
        {"ruler size negative", [](auto& s, auto&) { s.m_nRulerSize = -5; },
         [] { return theSystemSettings().m_nRulerSize == 25; }},
        {"object grid 0", [](auto& s, auto&) { s.m_nSnapStep = 0; },
         [] { return theSystemSettings().m_nSnapStep == 10; }},
        {"ruler unit 5", [](auto& s, auto&) { s.m_nRulerUnit = 5; },
         [] { return theSystemSettings().m_nRulerUnit == 1; }},
        {"fit mode 3", [](auto& s, auto&) { s.m_nFitMode = 3; },
         [] { return theSystemSettings().m_nFitMode == 0; }},
        {"template kind 2", [](auto& s, auto&) { s.m_nDefaultTemplate = 2; },
         [] { return theSystemSettings().m_nDefaultTemplate == 0; }},
        {"symbol tab 8", [](auto& s, auto&) { s.m_nSymbolTab = 8; },
         [] { return theSystemSettings().m_nSymbolTab == 0; }},
        {"rulers switch 2", [](auto& s, auto&) { s.m_bShowRulers = 2; },
         [] { return theSystemSettings().m_bShowRulers == 1; }},
        {"face name without end", [](auto& s, auto&) { s.m_ChineseFonts[3].face.fill('x'); },
         [] {
             // Repair goes entry by entry: the unterminated entry 3 gets its default back, while
             // entry 0 keeps the changed name.
             return std::string(theSystemSettings().m_ChineseFonts[3].face.data()) == Gbk("黑体") &&
                    std::string(theSystemSettings().m_ChineseFonts[0].face.data()) == "AR PL UMing CN";
         }},
        {"template name without end", [](auto& s, auto&) { s.m_szDefaultTemplate.fill('1'); },
         [] { return theSystemSettings().m_szDefaultTemplate[0] == '\0'; }},
        {"quick symbol kind 9", [](auto& s, auto&) { s.m_QuickSymbols[4].kind = 9; },
         [] {
             // Entry 0 is the empty one, so entry 4 is the fourth symbol, "．", with GBK bytes A3
             // AE.
             return theSystemSettings().m_QuickSymbols[4].kind == 1 &&
                    theSystemSettings().m_QuickSymbols[4].bytes[1] == 0xAE;
         }},
        {"placement without end", [](auto&, auto& v) { v.m_szPlacement.fill('9'); },
         [] { return std::string(theViewSettings().m_szPlacement.data()) == "0"; }},
        {"screen width without end", [](auto&, auto& v) { v.m_szScreenWidth.fill('9'); },
         [] { return std::string(theViewSettings().m_szScreenWidth.data()) == "0"; }},
        {"text font size 49", [](auto&, auto& v) { v.m_wTextFont = 0x0331; },
         [] { return theViewSettings().m_wTextFont == 0x0310; }},
        {"text font kind 5", [](auto&, auto& v) { v.m_wPrevTextFont = 0x0510; },
         [] {
             // The high byte is the kind and the low byte the size: 0x0510 has the bad kind 5, and
             // 0x0331 above the bad size 0x31 = 49. The two words are judged separately, so the
             // other one keeps 0x0418.
             return theViewSettings().m_wPrevTextFont == 0x0419 && theViewSettings().m_wTextFont == 0x0418;
         }},
        {"colour scheme 12", [](auto&, auto& v) { v.m_nColorScheme = 12; },
         [] { return theViewSettings().m_nColorScheme == 7; }},
        {"grid switch -1", [](auto&, auto& v) { v.m_bShowGrid = -1; },
         [] { return theViewSettings().m_bShowGrid == 0; }},
    };
    for (const Case& c : cases) {
        ResetGlobals();
        CSystemSettings system;
        ViewSettings view;
        ChangeEveryField(system, view);
        c.damage(system, view);
        MemorySettingsStore store;
        store.SetBinary("SysInfo", "SysInfoSave", Scrambled(ToVector(system.ToStoredForm()), 4, 4784, 77));
        store.SetBinary("SysInfo", "OtherRqSaveInfo", Scrambled(ToVector(view.ToStoredForm()), 0, 56, 78));
        LoadSystemSettings(store);
        EXPECT_TRUE(c.repaired()) << c.name;
        // The changed margin proves that the record was taken and not dropped as a whole, which
        // would also have given the damaged field its default.
        EXPECT_EQ(theSystemSettings().m_nPageMargin, 11) << c.name;
        // Compares two truth values: the scheme must still be 15 in every case except the one that
        // damages it, where it must not be.
        EXPECT_EQ(theViewSettings().m_nColorScheme == 15, std::string(c.name) != "colour scheme 12")
            << c.name;
    }
}

TEST_F(SettingsRecordsTest, DamagedStoreValueLeavesTheDefaults) {
    const ScratchFolder scratch("zolt98-damaged");
    const std::filesystem::path file = scratch.Path() / "ZOLT98.ini";
    CSystemSettings changed;
    ViewSettings view;
    ChangeEveryField(changed, view);
    IniSettingsStore store(file);
    ASSERT_TRUE(
        store.SetBinary("SysInfo", "SysInfoSave", Scrambled(ToVector(changed.ToStoredForm()), 4, 4784, 5)));
    // One hex digit lost from the middle of the value.
    std::string text;
    {
        std::ifstream in(file);
        // The file is text without NUL bytes, so reading up to '\0' takes in all of it, line ends
        // included.
        std::getline(in, text, '\0');
    }
    text.erase(text.find("hex:") + 1000, 1);
    // The temporary stream is closed at the end of this statement, so the damaged text is in the
    // file before the load. The same store object is used again, so the load has to read the file
    // anew.
    std::ofstream(file) << text;

    LoadSystemSettings(store);
    EXPECT_EQ(SystemWithoutKey(theSystemSettings()), SystemWithoutKey(CSystemSettings()));
}

TEST_F(SettingsRecordsTest, ShiftHeldSkipsLoadingAndSaving) {
    MemorySettingsStore store;
    ChangeEveryField(theSystemSettings(), theViewSettings());
    SaveSystemSettings(store);
    const auto stored = store.GetBinary("SysInfo", "SysInfoSave");

    theSystemSettings() = CSystemSettings();
    theViewSettings() = ViewSettings();
    // Set after the first save, which therefore still wrote its records. TearDown removes the
    // query again.
    SetShiftHeldQuery([] { return true; });
    LoadSystemSettings(store);
    EXPECT_EQ(theSystemSettings().m_nZoomX, 1000);
    EXPECT_EQ(theViewSettings().m_wTextFont, 0x0310);

    // The globals hold defaults by now, so a save that went through would replace the changed
    // records.
    SaveSystemSettings(store);
    // Both writes come from the first save, one per record; the skipped one adds none.
    EXPECT_EQ(store.GetWriteCount(), 2);
    EXPECT_EQ(store.GetBinary("SysInfo", "SysInfoSave"), stored);
}

}  // namespace
