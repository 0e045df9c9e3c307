/*
 * Checks that settings kept in an ini file come back byte for byte. IniSettingsStore is tested
 * through its setters and getters, often with a second instance on the same file to show that
 * values come from disk, and on a hand-written file with damaged lines. A getter answers nullopt
 * for what is missing, damaged or of the other kind. GetConfigFolder and OpenSettingsStore run
 * with the environment changed by ScopedEnvironment, which puts it back afterwards.
 */
#include "platform/api/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

#include "platform/testing/memory_settings_store.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    // The folder "key" does not exist at first, so the first write has to create it.
    fs::path File() const { return m_folder / "key" / "app.ini"; }

    static std::string ReadText(const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    static void WriteText(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a store reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    ScratchFolder m_scratch{"zolt98-store"};
    // Initialised from m_scratch, so it has to stay declared after it.
    const fs::path m_folder = m_scratch.Path();
};

TEST_F(SettingsStoreTest, BinaryAndTextValuesRoundTripExactly) {
    std::vector<std::uint8_t> every(256);
    std::iota(every.begin(), every.end(), 0);
    // The length is given because the text holds a zero byte: 15 characters plus the literal's own
    // closing zero make 16. The four bytes added after them are not valid UTF-8, so the store has
    // to keep bytes as they are.
    const std::string text = std::string("a\\b\r\n\t\x7F=[x]\0end", 16) + "\xCB\xCE\xCC\xE5";

    IniSettingsStore store(File());
    ASSERT_TRUE(store.SetBinary("SysInfo", "SysInfoSave", every));
    ASSERT_TRUE(store.SetBinary("SysInfo", "Empty", {}));
    ASSERT_TRUE(store.SetString("Recent File List", "File1", text));

    IniSettingsStore again(File());
    EXPECT_EQ(again.GetBinary("SysInfo", "SysInfoSave"), every);
    // An empty value that was stored differs from a missing one, which gives nullopt.
    EXPECT_EQ(again.GetBinary("SysInfo", "Empty"), std::vector<std::uint8_t>{});
    EXPECT_EQ(again.GetString("Recent File List", "File1"), text);
    // A value is either binary or text.
    EXPECT_EQ(again.GetString("SysInfo", "SysInfoSave"), std::nullopt);
    EXPECT_EQ(again.GetBinary("Recent File List", "File1"), std::nullopt);
    EXPECT_EQ(again.GetBinary("SysInfo", "Missing"), std::nullopt);
    EXPECT_EQ(again.GetBinary("Missing", "SysInfoSave"), std::nullopt);
}

// Every valid name and every text round-trip, also those the INI form would take for comments or trim.
TEST_F(SettingsStoreTest, NamesAndTextsTheIniFormCannotHoldAsTheyAreRoundTrip) {
    const struct {
        const char* section;
        const char* name;
        const char* text;
    } cases[] = {
        {"S", ";", "semicolon name"},
        {"S", ";rest", "x"},
        {"S", "#hash", "y"},
        {"S", "\\x41", "a name that looks escaped"},
        {"S", "\\", "backslash name"},
        {"S", "a;b#c", "inner marks"},
        {"S", "trailing", "blanks at the end  "},
        {"S", "one", " "},
        {"S", "leading", "  blanks in front"},
        {";section", "name", "a section name that starts like a comment"},
    };
    IniSettingsStore store(File());
    for (const auto& c : cases) {
        ASSERT_TRUE(store.SetString(c.section, c.name, c.text)) << c.name;
    }
    IniSettingsStore again(File());
    for (const auto& c : cases) {
        EXPECT_EQ(again.GetString(c.section, c.name), std::string(c.text)) << c.name;
    }
    EXPECT_EQ(again.GetString("S", "A"), std::nullopt);  // "\x41" is not the name "A"
}

TEST_F(SettingsStoreTest, WritesKeepValuesWrittenByAnotherInstance) {
    IniSettingsStore first(File());
    // Both instances exist before the first write, so neither may rely on what it saw when it was
    // opened: second has to keep A while it writes B, and later see A change from 1, 2, 3 to 4, 5.
    IniSettingsStore second(File());
    const std::vector<std::uint8_t> a{1, 2, 3};
    const std::vector<std::uint8_t> b{4, 5};
    ASSERT_TRUE(first.SetBinary("SysInfo", "A", a));
    ASSERT_TRUE(second.SetBinary("Other", "B", b));
    ASSERT_TRUE(first.SetBinary("SysInfo", "A", b));
    EXPECT_EQ(second.GetBinary("SysInfo", "A"), b);
    EXPECT_EQ(first.GetBinary("Other", "B"), b);
}

TEST_F(SettingsStoreTest, WritingLeavesOnlyTheFileInAPrivateFolder) {
    IniSettingsStore store(File());
    ASSERT_TRUE(store.SetString("S", "V", "x"));
    ASSERT_TRUE(store.SetString("S", "V", "y"));
    std::vector<std::string> names;
    // Two writes have been made by now, so a temporary file left behind by either would show up
    // here.
    for (const auto& entry : fs::directory_iterator(File().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"app.ini"});
    struct stat info {};
    ASSERT_EQ(stat(File().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadText(File()), "[S]\nV=text:y\n");
}

TEST_F(SettingsStoreTest, DamagedLinesReadAsMissingWithoutLosingOthers) {
    // The orphan line stands before any section. The SysInfo header and Good end in CR LF, and the
    // CR must not count as part of them. The broken header lacks its closing bracket but still
    // ends SysInfo, so Lost is not found there.
    WriteText(File(),
              "garbage line\n"
              "orphan=hex:00\n"
              "[SysInfo]\r\n"
              "Good=hex:0a0B\r\n"
              "OddDigits=hex:abc\n"
              "NotHex=hex:zz\n"
              "NoPrefix=0a0b\n"
              "BadEscape=text:a\\q\n"
              "ShortEscape=text:a\\x4\n"
              "[broken\n"
              "Lost=hex:00\n");
    IniSettingsStore store(File());
    EXPECT_EQ(store.GetBinary("SysInfo", "Good"), (std::vector<std::uint8_t>{0x0A, 0x0B}));
    for (const char* name : {"OddDigits", "NotHex", "NoPrefix", "Lost"}) {
        EXPECT_EQ(store.GetBinary("SysInfo", name), std::nullopt) << name;
    }
    for (const char* name : {"BadEscape", "ShortEscape"}) {
        EXPECT_EQ(store.GetString("SysInfo", name), std::nullopt) << name;
    }
    // This write must carry the undamaged values over into the new content.
    ASSERT_TRUE(store.SetString("SysInfo", "New", "n"));
    EXPECT_EQ(store.GetBinary("SysInfo", "Good"), (std::vector<std::uint8_t>{0x0A, 0x0B}));
}

TEST_F(SettingsStoreTest, BadNamesAndUnwritablePlacesFail) {
    IniSettingsStore store(File());
    for (const char* name : {"", "a=b", "[a", "a]", " a", "a ", "a\nb"}) {
        EXPECT_FALSE(store.SetString("S", name, "x")) << name;
        // Section names follow the same rule, and reading with a bad one gives nullopt instead of
        // raising.
        EXPECT_FALSE(store.SetString(name, "V", "x")) << name;
        EXPECT_EQ(store.GetString(name, "V"), std::nullopt) << name;
    }

    // A folder standing where the file should be: nothing is written over it.
    fs::create_directories(File());
    EXPECT_FALSE(store.SetString("S", "V", "x"));
    EXPECT_TRUE(fs::is_directory(File()));

    // A file standing where the folder should be.
    WriteText(m_folder / "blocked", "x");
    IniSettingsStore blocked(m_folder / "blocked" / "app.ini");
    EXPECT_FALSE(blocked.SetString("S", "V", "x"));
    EXPECT_EQ(ReadText(m_folder / "blocked"), "x");
}

// Sets environment variables for the length of a scope. A null value unsets the variable, which is
// not the same as setting it to an empty string. Each name belongs in the list once, since the old
// values are put back in the order they were saved.
struct ScopedEnvironment {
    explicit ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied, since setenv may invalidate the pointer that getenv gave.
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(ConfigFolderTest, OwnVariableThenXdgThenHome) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The own folder is used as it is, while the other two get zolt98 appended. An empty own
    // variable counts as unset, and a relative XDG path is passed over for HOME.
    const Case cases[] = {
        {"/tmp/own", "/x/config", "/home/u", "/tmp/own"},
        {"", "/x/config", "/home/u", "/x/config/zolt98"},
        {nullptr, "/x/config", "/home/u", "/x/config/zolt98"},
        {nullptr, "relative", "/home/u", "/home/u/.config/zolt98"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/zolt98"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment(
            {{"ZOLT98_CONFIG_HOME", c.own}, {"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}});
        EXPECT_EQ(GetConfigFolder(), fs::path(c.expected));
    }
}

TEST_F(SettingsStoreTest, OpenedStoreLivesUnderTheKeyInTheConfigFolder) {
    ScopedEnvironment environment({{"ZOLT98_CONFIG_HOME", m_folder.c_str()}});
    auto store = OpenSettingsStore("ZOLT80 REGISTRY KEY", "ZOLT98");
    ASSERT_TRUE(store->SetString("S", "V", "x"));
    EXPECT_TRUE(fs::is_regular_file(m_folder / "ZOLT80 REGISTRY KEY" / "ZOLT98.ini"));
    // Key and file name must each stay a single path part: the slash in "../up" becomes an
    // underscore and ".." gets one in front, so neither leads out of the config folder.
    auto odd = OpenSettingsStore("../up", "..");
    ASSERT_TRUE(odd->SetString("S", "V", "x"));
    EXPECT_TRUE(fs::is_regular_file(m_folder / ".._up" / "_...ini"));
}

TEST(MemorySettingsStoreTest, KeepsValuesAndCanRefuseWrites) {
    MemorySettingsStore store;
    const std::vector<std::uint8_t> bytes{9, 8};
    EXPECT_TRUE(store.SetBinary("S", "B", bytes));
    EXPECT_TRUE(store.SetString("S", "T", "t"));
    EXPECT_EQ(store.GetBinary("S", "B"), bytes);
    EXPECT_EQ(store.GetString("S", "T"), "t");
    EXPECT_EQ(store.GetString("S", "B"), std::nullopt);
    store.SetFailWrites(true);
    // A refused write leaves the old value in place and is not counted, so the count stays at the
    // two writes that went through.
    EXPECT_FALSE(store.SetBinary("S", "B", {}));
    EXPECT_EQ(store.GetBinary("S", "B"), bytes);
    EXPECT_EQ(store.GetWriteCount(), 2);
}

}  // namespace
