/*
 * Checks how TempFolder opens a folder under a given parent and handles fixed file names inside
 * it, using real files, links and permission bits. The fixture supplies a scratch parent; a test
 * opens a folder there, then compares what the calls return with what the file system shows.
 * Refusals are checked by their error kind as well as by the empty result. The last test changes
 * XDG_RUNTIME_DIR for the whole process and puts it back at its end.
 */
#include "platform/api/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A scratch parent folder for each test, removed afterwards.
class TempFolderTest : public testing::Test {
protected:
    // Reads the mode of the name itself without following a link, so a link cannot pass off its
    // target's permissions as its own.
    static fs::perms Mode(const fs::path& path) { return fs::symlink_status(path).permissions(); }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScratchFolder m_scratch{"zolt_temp_folder"};
    // Initialised from m_scratch, so it must stay declared after it.
    const fs::path m_parent = m_scratch.Path();
};

}  // namespace

TEST_F(TempFolderTest, MakesAPrivateFolderAndTightensTheUsersOwn) {
    std::optional<TempFolder> folder = TempFolder::Open(m_parent.string(), "zolt98");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->Path(), m_parent.string() + "/zolt98/");
    EXPECT_EQ(Mode(m_parent / "zolt98"), fs::perms::owner_all);

    // Widens the existing folder from 0700 to 0777, so the second Open has to bring an already
    // present folder back to 0700.
    fs::permissions(m_parent / "zolt98", fs::perms::all);
    ASSERT_TRUE(TempFolder::Open(m_parent.string(), "zolt98").has_value());
    EXPECT_EQ(Mode(m_parent / "zolt98"), fs::perms::owner_all);
}

TEST_F(TempFolderTest, RefusesAFolderThatIsALinkOrAFile) {
    fs::create_directory(m_parent / "elsewhere");
    fs::create_directory_symlink(m_parent / "elsewhere", m_parent / "linked");
    TempFolderError error;
    EXPECT_FALSE(TempFolder::Open(m_parent.string(), "linked", &error).has_value());
    EXPECT_EQ(error.kind, TempFolderError::Kind::kSymbolicLink);
    std::ofstream(m_parent / "plain").put('x');
    EXPECT_FALSE(TempFolder::Open(m_parent.string(), "plain", &error).has_value());
    EXPECT_EQ(error.kind, TempFolderError::Kind::kNotAFolder);
    // A name that climbs out of the parent is refused as a name, whatever exists at that place.
    EXPECT_FALSE(TempFolder::Open(m_parent.string(), "../up", &error).has_value());
    EXPECT_EQ(error.kind, TempFolderError::Kind::kBadName);
}

TEST_F(TempFolderTest, CreatesFixedNamesExclusivelyAndRefusesAPlantedLink) {
    std::optional<TempFolder> folder = TempFolder::Open(m_parent.string(), "zolt98");
    ASSERT_TRUE(folder.has_value());
    std::optional<std::string> backup = folder->CreateFile("ZOLTBAK.TMP");
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(*backup, folder->Path() + "ZOLTBAK.TMP");
    EXPECT_EQ(Mode(*backup), fs::perms::owner_read | fs::perms::owner_write);
    // The temporary stream closes at the end of this statement, so the ten bytes are on file
    // before the name is created again and the size of 0 below shows they are gone.
    std::ofstream(*backup) << "old backup";
    // Creating it again gives a fresh empty file.
    ASSERT_TRUE(folder->CreateFile("ZOLTBAK.TMP").has_value());
    EXPECT_EQ(fs::file_size(*backup), 0u);
    // Compares two optionals: the lookup must both succeed and give the same path as the creation
    // did.
    EXPECT_EQ(folder->ExistingFile("ZOLTBAK.TMP"), backup);

    const fs::path victim = m_parent / "victim.txt";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, folder->Path() + "ZOLTLIST.TMP");
    TempFolderError error;
    EXPECT_FALSE(folder->CreateFile("ZOLTLIST.TMP", &error).has_value());
    EXPECT_EQ(error.kind, TempFolderError::Kind::kSymbolicLink);
    EXPECT_FALSE(folder->ExistingFile("ZOLTLIST.TMP", &error).has_value());
    EXPECT_EQ(error.kind, TempFolderError::Kind::kSymbolicLink);
    // The refused creation neither emptied nor wrote to the link's target.
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(folder->Path() + "ZOLTLIST.TMP"));

    // Removing the name removes the link, not the file it points to.
    EXPECT_TRUE(folder->RemoveFile("ZOLTLIST.TMP"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder->Path() + "ZOLTLIST.TMP")));
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_TRUE(folder->RemoveFile("ZOLTGZ.TMP"));  // already absent
    EXPECT_FALSE(folder->CreateFile("../ZOLTGZ.TMP", &error).has_value());
    EXPECT_EQ(error.kind, TempFolderError::Kind::kBadName);
}

TEST_F(TempFolderTest, DefaultFolderFollowsTheRuntimeFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the setenv calls below may invalidate the pointer getenv returned.
    std::string savedValue = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", m_parent.c_str(), 1);
    std::optional<TempFolder> folder = TempFolder::OpenDefault();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->Path(), m_parent.string() + "/zolt98/");
    // A relative value is not used: the folder then comes from /tmp, with the effective user id in
    // its name.
    setenv("XDG_RUNTIME_DIR", "relative/path", 1);
    folder = TempFolder::OpenDefault();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->Path(), "/tmp/zolt98-" + std::to_string(geteuid()) + "/");
    // A variable that was unset is removed again, since setting it to an empty string would leave
    // it present.
    if (saved != nullptr) {
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}
