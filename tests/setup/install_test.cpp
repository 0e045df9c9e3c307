// Installing packages: a round trip from a folder through a package into a target, file by file with modes;
// the .PRO question; the program items; and a table of hostile packages, each refused with the target, the
// folder around it and a canary outside left exactly as they were.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/api/error_text.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/failing_renames.h"
#include "platform/testing/recording_program_manager.h"
#include "setup/install.h"
#include "setup/setup_texts.h"
#include "setup/zlp_package.h"
#include "tests/setup/sandbox_fixture.h"
#include "tests/setup/zlp_writer_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace zlp_test;
using zsetup::InstallOutcome;
using zsetup::InstallRequest;
using zsetup::InstallResult;

const std::string kChineseName = "\xd6\xd0\xce\xc4.txt";  // 中文.txt
const std::string kPic = "PIC";

std::string BigData() {
    std::string data(3 * 1024 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>((i * 7919) >> 3);
    }
    return data;
}

InstallOutcome Install(const Sandbox& box, RecordingProgramManager* programs = nullptr,
                       std::function<bool(const std::string&)> ask = {}) {
    InstallRequest request;
    request.packagePath = box.Package();
    request.target = box.Target();
    request.programs = programs;
    request.askOverwrite = std::move(ask);
    return zsetup::InstallPackage(request);
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(InstallPackage, RoundTripFromAFolderGivesEveryFileWithItsMode) {
    Sandbox box;
    const std::string source = box.Root() + "/source";
    fs::create_directories(source + "/PIC");
    WriteBytes(source + "/README.TXT", "read me\r\n");
    WriteBytes(source + "/EMPTY", "");
    WriteBytes(source + "/" + GbkToUtf8(kChineseName), "\xd6\xd0");
    WriteBytes(source + "/BIG.DAT", BigData());
    WriteBytes(source + "/run.sh", "#!/bin/sh\necho hi\n");
    WriteBytes(source + "/PIC/000.BMP", "BM....");
    WriteBytes(source + "/PIC/ZOLT98", std::string("\x7f" "ELF\x02\x01", 6));
    const std::vector<ZlpEntry> entries = EntriesFromFolder(source);
    ASSERT_EQ(entries.size(), 7u);
    ASSERT_TRUE(WriteBytes(box.Package(), PackageBytes("Test", entries)));

    std::unique_ptr<File> file = zsetup::OpenPackage(box.Package());
    ASSERT_NE(file, nullptr);
    const std::optional<zsetup::PackageContents> contents = zsetup::ReadPackage(*file, nullptr);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->title, "Test");
    EXPECT_EQ(contents->listing, "BIG.DAT\r\nEMPTY\r\nREADME.TXT\r\nrun.sh\r\n" + kChineseName +
                                     "\r\nPIC\\000.BMP\r\nPIC\\ZOLT98\r\n");

    RecordingProgramManager programs;
    const InstallOutcome outcome = Install(box, &programs);
    EXPECT_EQ(outcome.result, InstallResult::kDone) << GbkToUtf8(zsetup::OutcomeMessage(outcome));
    EXPECT_LE(outcome.largestBuffer, (1 << 20) + 512);
    const unsigned mask = CurrentUmask();
    std::size_t compared = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), source).string();
        const std::string installed = box.Target() + "/" + relative;
        EXPECT_EQ(ReadBytes(installed), ReadBytes(entry.path().string())) << relative;
        const bool program = relative == "run.sh" || relative == "PIC/ZOLT98";
        EXPECT_EQ(ModeOf(installed), (program ? 0755u : 0644u) & ~mask) << relative;
        ++compared;
    }
    EXPECT_EQ(compared, 7u);
    // Nothing but the package's files: no temporaries stay.
    std::size_t present = 0;
    for (auto it = fs::recursive_directory_iterator(box.Target()); it != fs::recursive_directory_iterator(); ++it) {
        present += it->is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(present, 7u);
    EXPECT_EQ(programs.Calls(), std::vector<std::string>{"group " + GbkToUtf8(zsetup::kProgramGroup)});
}

TEST(InstallPackage, AHeadOnlyPackageInstallsNothingAndRegistersTheGroup) {
    Sandbox box;
    WriteBytes(box.Package(), PackageBytes("Empty", {}));
    RecordingProgramManager programs;
    const std::string before = Snapshot(box.Target());
    EXPECT_EQ(Install(box, &programs).result, InstallResult::kDone);
    EXPECT_EQ(Snapshot(box.Target()), before);
    EXPECT_EQ(programs.Calls().size(), 1u);
}

TEST(InstallPackage, ARecordInPicGoesIntoANewSubFolderAndOtherFilesAreReplacedWithoutAsking) {
    Sandbox box;
    WriteBytes(box.Target() + "/OLD.TXT", "old");
    WriteBytes(box.Package(), PackageBytes("P", {{"PIC", "A.BMP", "", "", "bmp"}, {"", "OLD.TXT", "", "", "new"}}));
    int asked = 0;
    EXPECT_EQ(Install(box, nullptr, [&](const std::string&) { return ++asked, true; }).result,
              InstallResult::kRegistrationFailed);
    EXPECT_EQ(ReadBytes(box.Target() + "/PIC/A.BMP"), "bmp");
    EXPECT_EQ(ReadBytes(box.Target() + "/OLD.TXT"), "new");
    EXPECT_EQ(asked, 0);
}

TEST(InstallPackage, AnExistingDefinitionFileInAnyCaseIsReplacedOnlyOnYesAndKeepsItsItem) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Sandbox box;
        WriteBytes(box.Target() + "/zolt98.pro", "mine");
        WriteBytes(box.Package(), PackageBytes("P", {{"", "ZOLT98.PRO", "keys", "^^ %s", "shipped"},
                                                     {"", "A.TXT", "", "", "a"}}));
        std::vector<std::string> questions;
        RecordingProgramManager programs;
        const InstallOutcome outcome = Install(box, &programs, [&](const std::string& path) {
            questions.push_back(path);
            return yes;
        });
        EXPECT_EQ(outcome.result, InstallResult::kDone);
        // The item opens the definition file that is there after the install, whichever it is.
        const std::string t = box.Target() + "/";
        EXPECT_EQ(programs.Calls(),
                  (std::vector<std::string>{"group " + GbkToUtf8(zsetup::kProgramGroup), "replace keys",
                                            "add keys | " + t + "ZOLT98 | " + t + (yes ? "ZOLT98.PRO" : "zolt98.pro")}));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], box.Target() + "/ZOLT98.PRO");
        EXPECT_EQ(ReadBytes(box.Target() + "/A.TXT"), "a");
        if (yes) {
            EXPECT_EQ(ReadBytes(box.Target() + "/ZOLT98.PRO"), "shipped");
            EXPECT_FALSE(fs::exists(box.Target() + "/zolt98.pro"));
        } else {
            EXPECT_EQ(ReadBytes(box.Target() + "/zolt98.pro"), "mine");
            EXPECT_FALSE(fs::exists(box.Target() + "/ZOLT98.PRO"));
        }
    }
}

TEST(InstallPackage, ProgramItemsAreRegisteredInOrderWithTheEditorAndTheDocumentType) {
    Sandbox box;
    const std::string elf("\x7f" "ELF", 4);
    WriteBytes(box.Package(), PackageBytes("P", {{"", "ZOLT98", "\xb1\xe0\xbc\xad\xc6\xf7", "", elf}}));
    RecordingProgramManager programs;
    EXPECT_EQ(Install(box, &programs).result, InstallResult::kDone);
    const std::string t = box.Target() + "/";
    EXPECT_EQ(programs.Calls(),
              (std::vector<std::string>{"group " + GbkToUtf8(zsetup::kProgramGroup),
                                        "type " + t + "ZOLT98"}))
        << "items without a format get none";

    Sandbox again;
    WriteBytes(again.Package(), PackageBytes("P", {{"", "ZOLT98", "\xb1\xe0\xbc\xad\xc6\xf7", "%s", elf},
                                                   {"", "S.ZLT", "\xca\xbe\xc0\xfd", "^^ %s", "text"},
                                                   {"", "R.TXT", "readme", "%s /p", "text"}}));
    RecordingProgramManager items;
    EXPECT_EQ(Install(again, &items).result, InstallResult::kDone);
    const std::string a = again.Target() + "/";
    EXPECT_EQ(items.Calls(), (std::vector<std::string>{
                                 "group " + GbkToUtf8(zsetup::kProgramGroup),
                                 "replace \xe7\xbc\x96\xe8\xbe\x91\xe5\x99\xa8",
                                 "add \xe7\xbc\x96\xe8\xbe\x91\xe5\x99\xa8 | " + a + "ZOLT98",
                                 "replace \xe7\xa4\xba\xe4\xbe\x8b",
                                 "add \xe7\xa4\xba\xe4\xbe\x8b | " + a + "ZOLT98 | " + a + "S.ZLT",
                                 "replace readme",
                                 "add readme | xdg-open | " + a + "R.TXT",
                                 "type " + a + "ZOLT98",
                             }));

    RecordingProgramManager failing;
    failing.FailFrom(2);
    const InstallOutcome outcome = Install(again, &failing);
    EXPECT_EQ(outcome.result, InstallResult::kRegistrationFailed);
    EXPECT_EQ(zsetup::OutcomeMessage(outcome), zsetup::kRegistrationFailed);
}

TEST(ItemArguments, TheThreeFormsAreFilledByTextReplacementOnly) {
    const std::string editor = "/opt/my zolt/ZOLT98";
    const std::string file = "/opt/my zolt/a b.zlt";
    struct Case {
        std::string format;
        bool executable;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {"", true, {file}},
        {"", false, {"xdg-open", file}},
        {"no placeholder", true, {file}},
        {"^^ %s", false, {editor, file}},
        {"^^%s", false, {editor + file}},
        {"%s /p", true, {file, "/p"}},
        {"%s /p", false, {"xdg-open", file}},  // the desktop opens it; its further words go
        {"viewer --page=1 %s", false, {"viewer", "--page=1", file}},
        // Only "%s" is filled: other conversions stay as they are, and a second "%s" stays too.
        {"tool %d %n %s %s %x", true, {"tool", "%d", "%n", file, "%s", "%x"}},
        {"^^ %s %s", false, {editor, file, "%s"}},
        {std::string(990, 'x') + " %s", false, {}},  // 991 + the path: more than 999 characters
        {std::string(970, 'x') + " %s", false, {std::string(970, 'x'), file}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zsetup::ItemArguments(c.format, editor, file, c.executable), c.arguments) << c.format;
    }
}

TEST(ReadPackageString, CountedStringsReadOnlyTheirBytesWithinTheLimits) {
    struct Case {
        std::string bytes;
        int keep;
        bool ok;
        std::string text;
        std::uint64_t consumed;
    };
    const std::vector<Case> cases = {
        {CountedAs(-1, "rest"), 1, true, "", 4},
        {CountedAs(0, "rest"), 1, true, "", 4},
        {CountedAs(3, "abcd"), 1, true, "abc", 7},
        {CountedAs(4, std::string("ab\0d", 4)), 1, true, "ab", 8},
        {CountedAs(3, "abcd"), 0, true, "", 7},
        {std::string("\x03\x00\x00", 3), 1, false, "", 0},
        {CountedAs(5, "abcd"), 1, false, "", 4},
        {CountedAs(0x7FFFFFFF, "abcd"), 1, false, "", 4},
        {CountedAs(5000, std::string(6000, 'a')), 1, false, "", 4},
    };
    Sandbox box;
    for (const Case& c : cases) {
        WriteBytes(box.Package(), c.bytes);
        DiskFile file(box.Package(), FileMode::Read);
        zsetup::PackageReader reader(file);
        std::string out = "old";
        EXPECT_EQ(zsetup::ReadPackageString(reader, out, c.keep), c.ok) << c.bytes.size();
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(reader.Position(), c.consumed);
    }
}

// A hostile package and what is planted in the target before it is installed.
struct Hostile {
    const char* name;
    std::function<std::string()> package;
    std::function<void(const Sandbox&)> plant;
    InstallResult result;
};

std::string OneFile(const std::string& folder, const std::string& name) {
    return PackageBytes("H", {{"", "GOOD.TXT", "", "", "good"}, {folder, name, "", "", "evil"}});
}

const std::vector<Hostile>& HostilePackages() {
    static const std::vector<Hostile> table = {
        {"backslash parent", [] { return OneFile("", "..\\x"); }, {}, InstallResult::kPackageFailed},
        {"slash parent", [] { return OneFile("", "../x"); }, {}, InstallResult::kPackageFailed},
        {"absolute", [] { return OneFile("", "/etc/x"); }, {}, InstallResult::kPackageFailed},
        {"leading backslash", [] { return OneFile("", "\\x"); }, {}, InstallResult::kPackageFailed},
        {"two components", [] { return OneFile("", "a/b"); }, {}, InstallResult::kPackageFailed},
        {"newline", [] { return OneFile("", "a\nb"); }, {}, InstallResult::kPackageFailed},
        {"broken GBK", [] { return OneFile("", "a\x81"); }, {}, InstallResult::kPackageFailed},
        {"broken GBK pair", [] { return OneFile("", "\xff\xff"); }, {}, InstallResult::kPackageFailed},
        {"dot", [] { return OneFile("", "."); }, {}, InstallResult::kPackageFailed},
        {"empty name", [] { return OneFile("", ""); }, {}, InstallResult::kPackageFailed},
        {"sub-folder parent", [] { return OneFile("..", "x"); }, {}, InstallResult::kPackageFailed},
        {"sub-folder path", [] { return OneFile("a/b", "x"); }, {}, InstallResult::kPackageFailed},
        {"too long", [] {
             std::string name;
             for (int i = 0; i < 86; ++i) {
                 name += "\xd6\xd0";  // 172 GBK bytes, 258 in UTF-8
             }
             return OneFile("", name);
         }, {}, InstallResult::kPackageFailed},
        {"duplicate in another case", [] { return OneFile("", "good.txt"); }, {}, InstallResult::kPackageFailed},
        {"file and folder alike", [] {
             return PackageBytes("H", {{"", "PIC", "", "", "f"}, {"pic", "A", "", "", "a"}});
         }, {}, InstallResult::kPackageFailed},
        {"title length 0x7FFFFFFF", [] {
             return Tag(0x5A4C) + CountedAs(0x7FFFFFFF, "T") + Tag(0x5A4C) + Tag(0x5A4C);
         }, {}, InstallResult::kPackageFailed},
        {"name length 0x7FFFFFFF", [] {
             return Tag(0x5A4C) + Counted("T") + Tag(0x5A4C) + Tag(0x5AFF) + Counted("") +
                    CountedAs(0x7FFFFFFF, "x") + Tag(0x5A4C);
         }, {}, InstallResult::kPackageFailed},
        {"size 0xFFFFFFFF", [] {
             return Tag(0x5A4C) + Counted("T") + Tag(0x5A4C) + Tag(0x5AFF) + Counted("") + Counted("X") +
                    Counted("") + Counted("") + Size32(0xFFFFFFFF) + "data" + Tag(0x5A4C);
         }, {}, InstallResult::kPackageFailed},
        {"bad head tag", [] { return Tag(0x5A4D) + Counted("T") + Tag(0x5A4C) + Tag(0x5A4C); }, {},
         InstallResult::kPackageFailed},
        {"bad second tag", [] { return Tag(0x5A4C) + Counted("T") + Tag(0x4C5A) + Tag(0x5A4C); }, {},
         InstallResult::kPackageFailed},
        {"bad record tag", [] {
             std::string bytes = OneFile("", "X");
             bytes[bytes.size() - 2 - (4 + 4 + 1 + 4 + 4 + 4 + 4) - 2] = '\xFE';
             return bytes;
         }, {}, InstallResult::kPackageFailed},
        {"no end tag", [] {
             const std::string bytes = OneFile("", "X");
             return bytes.substr(0, bytes.size() - 2);
         }, {}, InstallResult::kPackageFailed},
        {"link at PIC", [] { return OneFile("PIC", "x"); },
         [](const Sandbox& box) { fs::create_directory_symlink(box.Outside(), box.Target() + "/PIC"); },
         InstallResult::kSubFolderFailed},
        {"file at PIC", [] { return OneFile("PIC", "x"); },
         [](const Sandbox& box) { WriteBytes(box.Target() + "/PIC", "file"); }, InstallResult::kSubFolderFailed},
        {"link at ZOLT98.PRO", [] { return OneFile("", "ZOLT98.PRO"); },
         [](const Sandbox& box) { fs::create_symlink(box.Outside() + "/canary", box.Target() + "/ZOLT98.PRO"); },
         InstallResult::kFileFailed},
        {"link at zolt98.pro", [] { return OneFile("", "ZOLT98.PRO"); },
         [](const Sandbox& box) { fs::create_symlink(box.Outside() + "/canary", box.Target() + "/zolt98.pro"); },
         InstallResult::kFileFailed},
        {"link at a file", [] { return OneFile("", "X"); },
         [](const Sandbox& box) { fs::create_symlink(box.Outside() + "/canary", box.Target() + "/X"); },
         InstallResult::kFileFailed},
        {"FIFO at a file", [] { return OneFile("", "X"); },
         [](const Sandbox& box) { ASSERT_EQ(::mkfifo((box.Target() + "/X").c_str(), 0644), 0); },
         InstallResult::kFileFailed},
        {"folder at a file", [] { return OneFile("", "X"); },
         [](const Sandbox& box) { fs::create_directory(box.Target() + "/X"); }, InstallResult::kFileFailed},
        {"read-only file", [] { return OneFile("", "X"); },
         [](const Sandbox& box) {
             WriteBytes(box.Target() + "/X", "mine");
             fs::permissions(box.Target() + "/X", fs::perms::owner_read);
         },
         InstallResult::kFileFailed},
    };
    return table;
}

TEST(InstallPackage, HostilePackagesAreRefusedAndChangeNothing) {
    for (const Hostile& hostile : HostilePackages()) {
        SCOPED_TRACE(hostile.name);
        Sandbox box;
        WriteBytes(box.Target() + "/KEEP.TXT", "keep");
        if (hostile.plant) {
            hostile.plant(box);
        }
        WriteBytes(box.Package(), hostile.package());
        const std::string target = Snapshot(box.Target());
        const std::string outside = Snapshot(box.Outside());
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(box.Root())) {
            names.push_back(entry.path().string());
        }
        RecordingProgramManager programs;
        int asked = 0;
        const InstallOutcome outcome = Install(box, &programs, [&](const std::string&) { return ++asked, true; });
        EXPECT_EQ(outcome.result, hostile.result) << GbkToUtf8(zsetup::OutcomeMessage(outcome));
        EXPECT_FALSE(outcome.reason.empty());
        EXPECT_EQ(zsetup::OutcomeMessage(outcome).find(zsetup::kInstallFailed), std::string::npos)
            << "the disk-space line is for write failures";
        EXPECT_EQ(Snapshot(box.Target()), target);
        EXPECT_EQ(Snapshot(box.Outside()), outside);
        EXPECT_EQ(ReadBytes(box.Outside() + "/canary"), "canary\n");
        std::size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(box.Root())) {
            count += 1;
            static_cast<void>(entry);
        }
        EXPECT_EQ(count, names.size());
        EXPECT_TRUE(programs.Calls().empty());
        EXPECT_EQ(asked, 0);
        EXPECT_LE(outcome.largestBuffer, (1 << 20) + 512);
    }
}

TEST(InstallPackage, EveryTruncationIsRefusedAndANewTargetIsNotLeftBehind) {
    Sandbox box;
    const std::string whole = PackageBytes(
        "Title", {{"", "A.TXT", "t", "%s", "abc"}, {"PIC", "B.BMP", "", "", "bmp"}, {"", "C", "", "", ""}});
    const std::string target = box.Target() + "/new";
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteBytes(box.Package(), whole.substr(0, length));
        InstallRequest request;
        request.packagePath = box.Package();
        request.target = target;
        RecordingProgramManager programs;
        request.programs = &programs;
        EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kPackageFailed) << length;
        EXPECT_FALSE(fs::exists(target)) << length;
        EXPECT_TRUE(programs.Calls().empty());
    }
    WriteBytes(box.Package(), whole);
    InstallRequest request;
    request.packagePath = box.Package();
    request.target = target;
    EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kRegistrationFailed);
    EXPECT_EQ(ReadBytes(target + "/PIC/B.BMP"), "bmp");
}

TEST(InstallPackage, APackageThatIsNotARegularFileIsRefusedWithoutWaiting) {
    Sandbox box;
    ASSERT_EQ(::mkfifo(box.Package().c_str(), 0644), 0);
    EXPECT_EQ(zsetup::OpenPackage(box.Package()), nullptr);
    EXPECT_EQ(Install(box).result, InstallResult::kPackageFailed);
    EXPECT_EQ(zsetup::OpenPackage(box.Root()), nullptr);
}

TEST(InstallPackage, AFailureNamesTheFileAndTheReasonAfterTheMessage) {
    Sandbox box;
    WriteBytes(box.Package(), OneFile("", "../x"));
    const InstallOutcome outcome = Install(box);
    EXPECT_EQ(zsetup::OutcomeMessage(outcome),
              std::string(zsetup::kPackageUnusable) + "\n../x: " + zsetup::kReasonSeparator);
    InstallRequest request;
    request.packagePath = box.Package();
    request.target = box.Outside() + "/canary/sub";
    EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kPackageFailed);
    WriteBytes(box.Package(), PackageBytes("P", {}));
    EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kTargetFailed);
    EXPECT_EQ(ReadBytes(box.Outside() + "/canary"), "canary\n");
}

TEST(InstallPackage, ARenameFailingAtAnyPointOfTheCommitLeavesEverythingAsItWas) {
    Sandbox box;
    WriteBytes(box.Target() + "/A.TXT", "old a");
    fs::permissions(box.Target() + "/A.TXT", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(box.Target() + "/PIC");
    WriteBytes(box.Target() + "/PIC/B.BMP", "old b");
    WriteBytes(box.Target() + "/zolt98.pro", "mine");
    WriteBytes(box.Target() + "/KEEP", "keep");
    WriteBytes(box.Package(), PackageBytes("P", {{"", "A.TXT", "", "", "new a"},
                                                 {"PIC", "B.BMP", "", "", "new b"},
                                                 {"PIC", "C.BMP", "", "", "c"},
                                                 {"NEW", "D", "", "", "d"},
                                                 {"", "ZOLT98.PRO", "", "", "shipped"},
                                                 {"", "E", "", "", "e"}}));
    const std::string before = Snapshot(box.Root());
    FailingRenames renames;
    int failures = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        renames.Reset();
        renames.FailRename(n, EBUSY);
        InstallRequest request;
        request.packagePath = box.Package();
        request.target = box.Target();
        request.askOverwrite = [](const std::string&) { return true; };
        request.fileSystem = &renames;
        const InstallOutcome outcome = zsetup::InstallPackage(request);
        if (n > renames.Renames()) {
            EXPECT_EQ(outcome.result, InstallResult::kRegistrationFailed) << GbkToUtf8(zsetup::OutcomeMessage(outcome));
            break;
        }
        ++failures;
        EXPECT_EQ(outcome.result, InstallResult::kFileFailed);
        const std::string message = zsetup::OutcomeMessage(outcome);
        EXPECT_EQ(message.find(std::string(zsetup::kCannotCreateFile) + "\n"), 0u) << GbkToUtf8(message);
        EXPECT_NE(message.find(": " + SystemReason(EBUSY)), std::string::npos) << GbkToUtf8(message);
        ASSERT_EQ(Snapshot(box.Root()), before);
    }
    // Each file once, each file replaced once more to step aside, and the other case of the definition file.
    EXPECT_EQ(failures, 6 + 2 + 1);
    EXPECT_EQ(ReadBytes(box.Target() + "/A.TXT"), "new a");
    EXPECT_EQ(ReadBytes(box.Target() + "/PIC/B.BMP"), "new b");
    EXPECT_EQ(ReadBytes(box.Target() + "/NEW/D"), "d");
    EXPECT_EQ(ReadBytes(box.Target() + "/ZOLT98.PRO"), "shipped");
    EXPECT_FALSE(fs::exists(box.Target() + "/zolt98.pro"));
    EXPECT_EQ(ReadBytes(box.Target() + "/KEEP"), "keep");
    std::size_t entries = 0;
    for (auto it = fs::recursive_directory_iterator(box.Target()); it != fs::recursive_directory_iterator(); ++it) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u + 7u) << "PIC, NEW and the files: no temporary stays";
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(InstallPackage, AFiveThousandFilePackageInstallsUnderALowLimitOfOpenFiles) {
    Sandbox box(MemoryFolder());
    std::vector<ZlpEntry> entries;
    constexpr int kFiles = 5000;
    constexpr int kFolders = 40;  // more than the writer keeps open at once
    for (int i = 0; i < kFiles; ++i) {
        const int folder = i * (kFolders + 1) / kFiles;  // the folders one after another, the last the target
        entries.push_back({folder == kFolders ? "" : "D" + std::to_string(folder), "F" + std::to_string(i) + ".TXT", "",
                           "", "file " + std::to_string(i)});
    }
    WriteBytes(box.Package(), PackageBytes("Many", entries));
    const int status = InChild([&] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = OpenDescriptors() + 24;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return 99;
        }
        const InstallOutcome outcome = Install(box);
        return outcome.result == InstallResult::kRegistrationFailed ? 0 : 10 + static_cast<int>(outcome.result);
    });
    ASSERT_EQ(status, 0);
    std::size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(box.Target()); it != fs::recursive_directory_iterator(); ++it) {
        files += it->is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, static_cast<std::size_t>(kFiles));
    EXPECT_EQ(ReadBytes(box.Target() + "/D0/F0.TXT"), "file 0");
    EXPECT_EQ(ReadBytes(box.Target() + "/F4999.TXT"), "file 4999");
}

TEST(InstallPackage, OnlyAWriteFailureIsHeadedByTheDiskSpaceLine) {
    Sandbox box;
    WriteBytes(box.Target() + "/BIG.DAT", "old");
    WriteBytes(box.Package(), PackageBytes("P", {{"", "A.TXT", "", "", "a"},
                                                 {"", "BIG.DAT", "", "", std::string(20000, 'x')}}));
    const std::string before = Snapshot(box.Target());
    const std::string messageFile = box.Root() + "/message";
    // A limit on the size of files written makes the write fail as a full disk would.
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 99;
        }
        const InstallOutcome outcome = Install(box);
        WriteBytes(messageFile, zsetup::OutcomeMessage(outcome));
        return static_cast<int>(outcome.result);
    });
    EXPECT_EQ(status, static_cast<int>(InstallResult::kWriteFailed));
    EXPECT_EQ(ReadBytes(messageFile),
              std::string(zsetup::kInstallFailed) + "\nBIG.DAT: " + SystemReason(EFBIG));
    EXPECT_EQ(Snapshot(box.Target()), before);
}

TEST(InstallPackage, MissingFoldersAboveTheTargetAreMadeAndGoAgainWhenTheInstallFails) {
    Sandbox box;
    const std::string home = box.Root() + "/home";
    fs::create_directory(home);
    const std::string base = home + "/.local/share";
    InstallRequest request;
    request.packagePath = box.Package();
    request.target = base + "/zolt98";
    request.makeParents = true;
    request.privateBase = base;

    WriteBytes(box.Package(), OneFile("", "../x"));
    EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kPackageFailed);
    EXPECT_FALSE(fs::exists(home + "/.local"));

    WriteBytes(box.Package(), PackageBytes("P", {{"", "A.TXT", "", "", "a"}}));
    EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kRegistrationFailed);
    EXPECT_EQ(ReadBytes(request.target + "/A.TXT"), "a");
    const unsigned mask = CurrentUmask();
    EXPECT_EQ(ModeOf(home + "/.local"), 0700u);
    EXPECT_EQ(ModeOf(base), 0700u);
    EXPECT_EQ(ModeOf(request.target), 0777u & ~mask);

    request.target = box.Root() + "/typed/deeper/zolt98";
    request.privateBase.clear();
    EXPECT_EQ(zsetup::InstallPackage(request).result, InstallResult::kRegistrationFailed);
    EXPECT_EQ(ModeOf(box.Root() + "/typed"), 0777u & ~mask);
    EXPECT_EQ(ReadBytes(request.target + "/A.TXT"), "a");

    request.target = box.Outside() + "/canary/sub/zolt98";
    const InstallOutcome outcome = zsetup::InstallPackage(request);
    EXPECT_EQ(outcome.result, InstallResult::kTargetFailed);
    EXPECT_EQ(zsetup::OutcomeMessage(outcome),
              std::string(zsetup::kCannotCreateTarget) + "\n" + request.target + ": " + SystemReason(ENOTDIR));
}

}  // namespace
