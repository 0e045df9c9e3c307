// The desktop's program items as files in temporary XDG folders inside the build tree: they pass
// desktop-file-validate, their Exec values parse back into exactly the arguments and quote only what needs it,
// both desktop launchers (gio launch and xdg-open without a desktop environment) run them, no title adds a
// key, and an item of the same title is replaced.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/api/program_manager.h"
#include "platform/testing/recording_services.h"
#include "tests/setup/zlp_writer_fixture.h"

namespace {

namespace fs = std::filesystem;

// The Exec value read back as the desktop entry rules say: the string escapes first, then the quoting, then
// "%%" as '%'.
std::vector<std::string> ParseExec(const std::string& value) {
    // The first pass undoes the string escapes: a backslash and its follower become one character,
    // and a follower with no special meaning stands for itself. The file text "a\\"b" (quotes
    // included) becomes "a\"b" here, and the quoting pass below then reads it as the argument a"b.
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            text += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    // Tells an argument that is empty from no argument at all: the pair "" sets it without adding
    // to current, so an empty quoted argument is kept while a run of spaces adds nothing.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the quoted part.
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any) {
                arguments.push_back(current);
            }
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no space after it to push it, so it is added here.
    if (any) {
        arguments.push_back(current);
    }
    // Percent signs are undone last, on the finished arguments: 100%% becomes 100%, while a single
    // % as in %f stays as it is.
    for (std::string& argument : arguments) {
        std::string out;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            out += argument[i];
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') {
                // Skips the second % of the pair, so that %%%% gives %% and not a shorter run.
                ++i;
            }
        }
        argument = out;
    }
    return arguments;
}

// Splits a key file into its keys and counts its lines. A line without "=", such as the group
// header, is counted but adds no key. A repeated key overwrites the earlier one in the map, so it
// shows up in the line count alone.
std::map<std::string, std::string> Keys(const std::string& path, int* lines) {
    std::map<std::string, std::string> keys;
    const std::string text = zlp_test::ReadBytes(path);
    *lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a final newline end is npos, and substr then takes the rest of the text.
        const std::string line = text.substr(start, end - start);
        ++*lines;
        // The first "=" separates key and value, so a value such as --x=%s keeps its own.
        if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return keys;
}

// desktop-file-validate's verdict: empty when the file passes, else what it printed.
std::string Validate(const std::string& path) {
    // What the tool prints goes into a file beside the entry, which is removed again once read, so
    // the folder is left as it was.
    const std::string output = path + ".validate";
    const std::string command = "desktop-file-validate '" + path + "' > '" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string printed = zlp_test::ReadBytes(output);
    fs::remove(output);
    // 127 is the shell's status for a command it cannot find. It gets a message of its own, so a
    // machine without the tool fails with a clear reason.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return "desktop-file-validate is not installed";
    }
    // Both the exit status and the text must be good. Hints or warnings printed with status 0
    // still count as a pass and give an empty string.
    return status == 0 && printed.find("error") == std::string::npos ? std::string() : printed;
}

// Gives each test its own data and config folders below one root. SetUp clears the root but does
// not make it, so the code under test has to create the folders it writes to, and a test that
// needs the root earlier makes it itself.
class XdgItems : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side in the same build folder apart.
        m_root = (fs::current_path() / ("test-xdg-" + std::to_string(::getpid()))).string();
        fs::remove_all(m_root);
        m_folders = {m_root + "/data", m_root + "/config"};
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string m_root;
    DesktopFolders m_folders;
};

TEST_F(XdgItems, EntriesValidateAndTheirCommandsParseBackToTheExactArguments) {
    XdgProgramManager programs(m_folders);
    const std::string group = "ZOLT98\xe5\xad\x97\xe8\xa1\xa8\xe7\xbc\x96\xe8\xbe\x91";
    ASSERT_TRUE(programs.CreateGroup(group));
    // One path with spaces, double and single quotes, a dollar sign, backquotes, a backslash, a
    // percent sign and bytes outside ASCII, so that string escapes, quoting and percent doubling
    // all have to work together.
    const std::string target = "/opt/my \"quoted\" $HOME `id` back\\slash 100% \xe4\xb8\xad\xe6\x96\x87 'one'";
    const std::vector<std::vector<std::string>> commands = {
        {target + "/ZOLT98", target + "/sample.zlt"},
        {"xdg-open", target + "/readme.txt"},
        {target + "/tool", "--x=%s", "a;b|c&d>e<f*g?h#i(j)k~"},
    };
    // The last title carries a line break followed by an Exec key. If it were written raw, the
    // entry would get a second command, which the line count below would show.
    const std::vector<std::string> titles = {"\xe7\xa4\xba\xe4\xbe\x8b", "read me", "tool\nExec=/bin/evil"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // No item of this title exists yet, so this also checks that replacing nothing succeeds.
        ASSERT_TRUE(programs.ReplaceItem(titles[i]));
        ASSERT_TRUE(programs.AddItem(commands[i], titles[i]));
        const std::string path = m_folders.dataHome + "/applications/" + XdgProgramManager::ItemFileName(titles[i]);
        EXPECT_EQ(Validate(path), "") << path;
        int lines = 0;
        std::map<std::string, std::string> keys = Keys(path, &lines);
        EXPECT_EQ(ParseExec(keys["Exec"]), commands[i]);
        EXPECT_EQ(keys.size(), 4u) << "Type, Name, Exec, Categories and nothing else";
        // The group header and the four keys. The map would hide a key written twice, but this
        // count would not.
        EXPECT_EQ(lines, 5);
    }
    EXPECT_EQ(Validate(m_folders.dataHome + "/desktop-directories/zolt98.directory"), "");
    const std::string menu = zlp_test::ReadBytes(m_folders.configHome + "/menus/applications-merged/zolt98.menu");
    EXPECT_NE(menu.find("<Category>X-ZOLT98</Category>"), std::string::npos);
    EXPECT_NE(menu.find("<Directory>zolt98.directory</Directory>"), std::string::npos);

    RecordingLauncher launcher;
    ASSERT_TRUE(programs.RegisterDocumentType(target + "/ZOLT98"));
    // The vectors compare element by element, so the order counts as well: first the MIME
    // database, then the desktop database.
    EXPECT_EQ(launcher.Launched(),
              (std::vector<LaunchCommand>{{"update-mime-database", {m_folders.dataHome + "/mime"}},
                                          {"update-desktop-database", {m_folders.dataHome + "/applications"}}}));
    const std::string editor = m_folders.dataHome + "/applications/zolt98-documents.desktop";
    EXPECT_EQ(Validate(editor), "");
    int lines = 0;
    std::map<std::string, std::string> keys = Keys(editor, &lines);
    // The document type's entry stays out of the menus and serves to tie the MIME type to the
    // editor.
    EXPECT_EQ(keys["NoDisplay"], "true");
    EXPECT_EQ(keys["MimeType"], "application/x-zolt98-document;");
    // %f is the field code a launcher replaces with the document's path, so it has to come through
    // as a code, unlike the %s in the item's argument above, which is plain text.
    EXPECT_EQ(ParseExec(keys["Exec"]), (std::vector<std::string>{target + "/ZOLT98", "%f"}));
    const std::string types = zlp_test::ReadBytes(m_folders.dataHome + "/mime/packages/zolt98.xml");
    EXPECT_NE(types.find("<glob pattern=\"*.zlt\"/>"), std::string::npos);
}

TEST(DesktopExecValue, OnlyArgumentsWithReservedCharactersAreQuoted) {
    struct Case {
        std::vector<std::string> arguments;
        std::string exec;
    };
    // Each case pairs arguments with the exact text expected. A percent sign is doubled but does
    // not call for quotes by itself: /a/100% gives /a/100%%, and the space in "/a b/100%" is what
    // brings them. An empty argument needs quotes, or it would vanish between the spaces. A tab is
    // quoted and written as the string escape \t.
    const std::vector<Case> cases = {
        {{"/opt/zolt98/ZOLT98", "/home/u/a.zlt"}, "/opt/zolt98/ZOLT98 /home/u/a.zlt"},
        {{"/a/\xe4\xb8\xad-x_y.z+1=2,@:"}, "/a/\xe4\xb8\xad-x_y.z+1=2,@:"},
        {{"/my dir/ZOLT98"}, "\"/my dir/ZOLT98\""},
        {{"/a/100%"}, "/a/100%%"},
        {{"/a b/100%"}, "\"/a b/100%%\""},
        {{""}, "\"\""},
        {{"it's"}, "\"it's\""},
        {{"a\"b"}, "\"a\\\\\"b\""},           // \" inside the quotes, its backslash escaped as a string
        {{"a\\b"}, "\"a\\\\\\\\b\""},         // \\ inside the quotes, each escaped as a string
        {{"$HOME`id`"}, "\"\\\\$HOME\\\\`id\\\\`\""},
        {{"~/x", "a|b", "a&b", "a;b", "a*b", "a?b", "#a", "(a)", "a>b", "a<b", "a\tb"},
         "\"~/x\" \"a|b\" \"a&b\" \"a;b\" \"a*b\" \"a?b\" \"#a\" \"(a)\" \"a>b\" \"a<b\" \"a\\tb\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecValue(c.arguments), c.exec) << c.exec;
        // Reading the text back checks the other direction: the arguments must survive unchanged,
        // whatever was escaped on the way.
        EXPECT_EQ(ParseExec(DesktopExecValue(c.arguments)), c.arguments) << c.exec;
    }
}

// Runs the command with only the environment given (and PATH); its exit status.
int RunWith(const std::vector<std::string>& environment, const std::string& command) {
    std::string line = "env -i PATH=/usr/local/bin:/usr/bin:/bin";
    for (const std::string& variable : environment) {
        // The single quotes keep a value with spaces together as one variable for the shell.
        line += " '" + variable + "'";
    }
    const int status = std::system((line + " " + command + " > /dev/null 2>&1").c_str());
    // A shell that did not exit normally gives -1, which no real exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the stub program was started with, one argument a line; waits a little for a launcher that returns
// before the program has run.
std::string RanWith(const std::string& record) {
    // At most 100 waits of 50 milliseconds, about five seconds. If the record never appears, the
    // loop ends and the caller's comparison fails instead of the test hanging.
    for (int i = 0; i < 100 && !fs::exists(record); ++i) {
        ::usleep(50 * 1000);
    }
    std::string text = zlp_test::ReadBytes(record);
    // The record is removed so that the next call waits for the next launch and does not read this
    // one's arguments again.
    fs::remove(record);
    return text;
}

TEST_F(XdgItems, BothLaunchersRunTheDocumentTypeAndTheItems) {
    // Checked first, so that a missing tool is named here and does not turn up later as a launch
    // that failed for no visible reason.
    ASSERT_EQ(std::system("command -v gio > /dev/null && command -v xdg-open > /dev/null && "
                          "command -v mimetype > /dev/null"),
              0)
        << "gio (libglib2.0-bin), xdg-open (xdg-utils) and mimetype (libfile-mimeinfo-perl) are needed";
    fs::create_directories(m_root + "/home");
    fs::create_directories(m_root + "/my docs");
    // The stub script prints "$@" one argument a line, so an argument with a space stays on one
    // line and a wrongly split one would show as two.
    const std::string record = m_root + "/ran";
    // The record is written whole under another name and then renamed, so that it exists only once complete:
    // gio launch returns before the program it starts has run.
    const std::string script =
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record + "'\n";
    const std::string editor = m_root + "/ZOLT98";
    const std::string spaced = m_root + "/my docs/ZOLT98";
    for (const std::string& path : {editor, spaced}) {
        zlp_test::WriteBytes(path, script);
        fs::permissions(path, fs::perms::owner_all);
    }
    const std::string document = m_root + "/a.zlt";
    const std::string spacedDocument = m_root + "/my docs/b c.zlt";
    zlp_test::WriteBytes(document, "text");
    zlp_test::WriteBytes(spacedDocument, "text");

    RecordingLauncher launcher;
    XdgProgramManager programs(m_folders);
    ASSERT_TRUE(programs.RegisterDocumentType(editor));
    ASSERT_TRUE(programs.AddItem({spaced, spacedDocument, "--x=100%"}, "spaced"));
    const std::string applications = m_folders.dataHome + "/applications";
    // The launchers find the document type through these databases, so both are built, and their
    // exit statuses checked, before the first launch.
    ASSERT_EQ(RunWith({}, "update-mime-database '" + m_folders.dataHome + "/mime'"), 0);
    ASSERT_EQ(RunWith({}, "update-desktop-database '" + applications + "'"), 0);
    // No variable names a desktop, which sends xdg-open down its generic path. The home, data and
    // config folders all lie in the test's root, so the user's own associations play no part.
    const std::vector<std::string> environment = {"HOME=" + m_root + "/home", "XDG_DATA_HOME=" + m_folders.dataHome,
                                                  "XDG_CONFIG_HOME=" + m_folders.configHome,
                                                  "XDG_DATA_DIRS=/usr/share", "DISPLAY=:0"};

    // xdg-open without a desktop environment finds the type's entry and runs its command.
    EXPECT_EQ(RunWith(environment, "xdg-open '" + document + "'"), 0);
    EXPECT_EQ(RanWith(record), document + "\n");

    // Starts an entry by its file path. An empty file name leaves the argument off, as for an item
    // whose command already names its document.
    const auto gio = [&](const std::string& entry, const std::string& file) {
        return RunWith(environment, "gio launch '" + applications + "/" + entry + "'" +
                                        (file.empty() ? "" : " '" + file + "'"));
    };
    EXPECT_EQ(gio("zolt98-documents.desktop", spacedDocument), 0);
    EXPECT_EQ(RanWith(record), spacedDocument + "\n");
    EXPECT_EQ(gio(XdgProgramManager::ItemFileName("spaced"), ""), 0);
    // The doubled percent sign in the entry has become a single one again, and the document with
    // spaces in its path arrived as one argument.
    EXPECT_EQ(RanWith(record), spacedDocument + "\n--x=100%\n");
}

TEST_F(XdgItems, MissingBaseFoldersAreMadePrivate) {
    XdgProgramManager programs(m_folders);
    ASSERT_TRUE(programs.CreateGroup("g"));
    for (const std::string& base : {m_folders.dataHome, m_folders.configHome}) {
        // The mask leaves the permission and set-id bits, so the comparison asks for exactly 0700:
        // full access for the owner and none for others.
        EXPECT_EQ(fs::status(base).permissions() & fs::perms::all, fs::perms::owner_all) << base;
    }
    EXPECT_EQ(fs::status(m_root).permissions() & fs::perms::all, fs::perms::owner_all) << "made as a parent";
}

TEST_F(XdgItems, TheSameTitleNamesTheSameFileAndReplaceRemovesIt) {
    XdgProgramManager programs(m_folders);
    ASSERT_TRUE(programs.AddItem({"/a/one"}, "title"));
    const std::string path = m_folders.dataHome + "/applications/" + XdgProgramManager::ItemFileName("title");
    ASSERT_TRUE(fs::exists(path));
    ASSERT_TRUE(programs.ReplaceItem("title"));
    EXPECT_FALSE(fs::exists(path));
    // With the file already gone there is nothing to remove, and that counts as success.
    EXPECT_TRUE(programs.ReplaceItem("title"));
    ASSERT_TRUE(programs.AddItem({"/a/two"}, "title"));
    int lines = 0;
    EXPECT_EQ(ParseExec(Keys(path, &lines)["Exec"]), std::vector<std::string>{"/a/two"});
    // Titles differing only in case get files of their own, so neither item replaces the other.
    EXPECT_NE(XdgProgramManager::ItemFileName("title"), XdgProgramManager::ItemFileName("Title"));
    // An argument with a control byte cannot be written as a command.
    EXPECT_FALSE(programs.AddItem({"/a/b\x01"}, "other"));
    // An empty command has no program to run and is refused too.
    EXPECT_FALSE(programs.AddItem({}, "other"));
}

TEST_F(XdgItems, AWriteThatFailsIsReported) {
    fs::create_directories(m_root);
    // A regular file in the place of the data folder makes every folder below it impossible to
    // create. Unlike a folder without write permission, this also stops the superuser, so the test
    // holds for any account.
    zlp_test::WriteBytes(m_root + "/data", "a file where the folder should be");
    XdgProgramManager programs(m_folders);
    EXPECT_FALSE(programs.AddItem({"/a/one"}, "title"));
    EXPECT_FALSE(programs.CreateGroup("g"));
    EXPECT_FALSE(programs.RegisterDocumentType("/a/ZOLT98"));
}

TEST(DesktopFoldersFor, AUserGetsTheXdgFoldersAndRootOutsideAHomeTheSystemOnes) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The values are copied before setenv, which may invalidate what getenv returned. Afterwards
    // the pointers serve only to tell a variable that was set from one that was not.
    const std::string savedData = data ? data : "";
    const std::string savedConfig = config ? config : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/root";
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const DesktopFolders user = DesktopFoldersFor(home + "/zolt98");
    EXPECT_EQ(user.dataHome, "/x/data");
    // A relative path in an XDG variable is ignored, so the config folder falls back to the one
    // under the home folder.
    EXPECT_EQ(user.configHome, home + "/.config");
    const DesktopFolders opt = DesktopFoldersFor("/opt/zolt98");
    // The target under the home folder gives the user's folders whoever runs the test. For /opt
    // the answer depends on the account, so each kind has its own expectation.
    if (::geteuid() == 0) {
        EXPECT_EQ(opt.dataHome, "/usr/local/share");
        EXPECT_EQ(opt.configHome, "/etc/xdg");
    } else {
        EXPECT_EQ(opt.dataHome, "/x/data");
    }
    data ? ::setenv("XDG_DATA_HOME", savedData.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    config ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
