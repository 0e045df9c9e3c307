// The package writer and the packaging program zlp_pack: what they write reads back through the installer's
// own reader and installs byte for byte; a package the installer would refuse, or one with a source missing,
// is not left behind.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/api/gbk_codec.h"
#include "setup/install.h"
#include "setup/zlp_package.h"
#include "setup/zlp_writer.h"
#include "tests/setup/sandbox_fixture.h"
#include "tests/setup/zlp_writer_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace zlp_test;

// A file that cannot be opened and one the reader refuses both give an empty optional, so a test
// can check that there is no usable package with one call.
std::optional<zsetup::PackageContents> ReadBack(const std::string& path) {
    std::unique_ptr<File> file = zsetup::OpenPackage(path);
    if (file == nullptr) {
        return std::nullopt;
    }
    return zsetup::ReadPackage(*file, nullptr);
}

// Byte i is the low eight bits of i * 131 / 4: the data starts 0, 32, 65, 98. Neighbouring bytes
// differ, so a copy that slips by a byte shows up in the comparison.
std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>((i * 131) >> 2);
    }
    return data;
}

TEST(WritePackage, APackageWrittenReadsBackAndInstallsByteForByte) {
    Sandbox box;
    const std::string source = box.Root() + "/source/";
    fs::create_directories(source);
    const std::string big = Pattern(200 * 1024 + 3);  // more than one piece of the copy
    WriteBytes(source + "big", big);
    WriteBytes(source + "empty", "");
    WriteBytes(source + "doc", "\xd6\xd0\r\n");
    const std::string chinese = "\xd6\xd0\xce\xc4";  // 中文
    // Each source is sub-folder, file name, item title and item format in GBK, then the path to
    // read from. The three cover a top-level file, an empty file in a sub-folder, and Chinese
    // names with an item.
    const std::vector<zsetup::PackageSource> sources = {
        {{"", "BIG.DAT", "", ""}, source + "big"},
        {{"PIC", "EMPTY", "", ""}, source + "empty"},
        {{chinese, chinese + ".ZLT", "\xca\xbe\xc0\xfd", "^^ %s"}, source + "doc"},
    };
    std::string problem;
    ASSERT_TRUE(zsetup::WritePackage(box.Package(), "Title", sources, &problem)) << problem;
    const std::optional<zsetup::PackageContents> contents = ReadBack(box.Package());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->title, "Title");
    // One line per record, ended by CR LF: the sub-folder and a backslash when there is a
    // sub-folder, and the item title with a colon in front when there is an item.
    EXPECT_EQ(contents->listing, "BIG.DAT\r\nPIC\\EMPTY\r\n\xca\xbe\xc0\xfd: " + chinese + "\\" + chinese + ".ZLT\r\n");
    ASSERT_EQ(contents->records.size(), 3u);
    EXPECT_EQ(contents->records[0].size, big.size());
    EXPECT_EQ(contents->records[2].itemFormat, "^^ %s");

    zsetup::InstallRequest request;
    request.packagePath = box.Package();
    request.target = box.Target();
    // The request holds just a package and a target, and registration is expected to fail. The
    // files checked below must be in place all the same.
    EXPECT_EQ(zsetup::InstallPackage(request).result, zsetup::InstallResult::kRegistrationFailed);
    EXPECT_EQ(ReadBytes(box.Target() + "/BIG.DAT"), big);
    EXPECT_EQ(ReadBytes(box.Target() + "/PIC/EMPTY"), "");
    // The names turn from GBK in the package to UTF-8 on disk, while the file's own GBK bytes must
    // stay as they are.
    EXPECT_EQ(ReadBytes(box.Target() + "/" + GbkToUtf8(chinese) + "/" + GbkToUtf8(chinese) + ".ZLT"), "\xd6\xd0\r\n");
}

TEST(WritePackage, APackageTheInstallerWouldRefuseOrReadOtherwiseOrAMissingSourceLeavesNothing) {
    Sandbox box;
    WriteBytes(box.Root() + "/a", "a");
    struct Case {
        const char* name;
        std::vector<zsetup::PackageSource> sources;
    };
    // "A" and "a" count as the same name, since letter case does not tell two entries apart. The
    // strings with a zero byte are built with an explicit length, because a plain literal would
    // end at the zero.
    const std::vector<Case> cases = {
        {"parent name", {{{"", "../a", "", ""}, box.Root() + "/a"}}},
        {"two the same", {{{"", "A", "", ""}, box.Root() + "/a"}, {{"", "a", "", ""}, box.Root() + "/a"}}},
        {"missing source", {{{"", "A", "", ""}, box.Root() + "/missing"}}},
        // The reader ends a text at its first zero byte: each of these would read back as another text.
        {"zero in a name", {{{"", std::string("A\0B", 3), "", ""}, box.Root() + "/a"}}},
        {"zero in a sub-folder", {{{std::string("P\0", 2), "A", "", ""}, box.Root() + "/a"}}},
        {"zero in an item", {{{"", "A", std::string("t\0", 2), "%s"}, box.Root() + "/a"}}},
        {"zero in a format", {{{"", "A", "t", std::string("%s\0 rm", 6)}, box.Root() + "/a"}}},
    };
    for (const Case& c : cases) {
        // Each case starts with a file already at the package path, so the refusal is tried over
        // existing content.
        WriteBytes(box.Package(), "an earlier package");
        std::string problem;
        EXPECT_FALSE(zsetup::WritePackage(box.Package(), "T", c.sources, &problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
        EXPECT_FALSE(ReadBack(box.Package())) << c.name;
    }
    std::string problem;
    EXPECT_FALSE(zsetup::WritePackage(box.Package(), std::string("T\0x", 3), {}, &problem));
    EXPECT_NE(problem.find("the title"), std::string::npos) << problem;
    EXPECT_FALSE(ReadBack(box.Package()));
}

// Runs zlp_pack with the arguments; its exit status.
int Pack(const std::string& arguments) {
    // The shell splits the arguments, so callers put their own single quotes around paths and
    // non-ASCII words.
    const int status = std::system((std::string("'") + ZOLT_ZLP_PACK + "' " + arguments + " 2>/dev/null").c_str());
    // std::system returns a wait status, not an exit code. An abnormal end gives -1, which matches
    // none of the statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ZlpPack, TheProgramPackagesFilesAndFoldersWithItems) {
    Sandbox box;
    const std::string pictures = box.Root() + "/PIC";
    // The nested folder is empty and has no line in the listing expected below.
    fs::create_directories(pictures + "/nested");
    WriteBytes(pictures + "/001.jpg", "one");
    // Written after 001.jpg but listed before it: the order comes from the names, not from when
    // the files were made.
    WriteBytes(pictures + "/000.jpg", "zero");
    WriteBytes(box.Root() + "/editor", "#!/bin/sh\n");
    WriteBytes(box.Root() + "/sample", "sample");
    const std::string out = "'" + box.Package() + "'";
    // The quote opened here is closed at each use, after the rest of the path.
    const std::string root = "'" + box.Root();
    // An --item names an entry given earlier by its packaged name. The same folder goes in twice,
    // once under PIC and once with "." for the top of the package.
    ASSERT_EQ(Pack(out + " '\xe7\xb3\xbb\xe7\xbb\x9f' --file " + root + "/editor' ZOLT98 --folder " + root +
                   "/PIC' PIC --file " + root + "/sample' SAMPLE.ZLT --item ZOLT98 '\xe7\xbc\x96\xe8\xbe\x91' '%s'" +
                   " --item SAMPLE.ZLT '\xe7\xa4\xba\xe4\xbe\x8b' '^^ %s' --folder " + root + "/PIC' ."),
              0);
    const std::optional<zsetup::PackageContents> contents = ReadBack(box.Package());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->title, "\xcf\xb5\xcd\xb3");  // 系统 in GBK
    EXPECT_EQ(contents->listing, "\xb1\xe0\xbc\xad: ZOLT98\r\nPIC\\000.jpg\r\nPIC\\001.jpg\r\n"
                                 "\xca\xbe\xc0\xfd: SAMPLE.ZLT\r\n000.jpg\r\n001.jpg\r\n");
    EXPECT_EQ(contents->records[3].itemFormat, "^^ %s");

    struct Case {
        const char* name;
        std::string arguments;
        int status;
    };
    // Status 2 stands for a command line that cannot be understood, 1 for one that is understood
    // but cannot be carried out.
    const std::vector<Case> refused = {
        {"no title", out, 2},
        {"unknown option", out + " T --files x y", 2},
        {"item without entry", out + " T --file " + root + "/sample' A --item B t f", 1},
        {"name without GBK form", out + " T --file " + root + "/sample' '\xf0\x9f\x98\x80'", 1},
        {"parent name", out + " T --file " + root + "/sample' ../A", 1},
        {"missing folder", out + " T --folder " + root + "/missing' M", 1},
    };
    for (const Case& c : refused) {
        // Clears the good package made above before the first case, so a file found afterwards
        // comes from the refused run.
        fs::remove(box.Package());
        EXPECT_EQ(Pack(c.arguments), c.status) << c.name;
        EXPECT_FALSE(fs::exists(box.Package())) << c.name;
    }
}

}  // namespace
