/*
 * Exercises DiskFile on real files: positions and lengths, errors raised as FileError, and the
 * Replace mode. In that mode the new contents are gathered beside the old file and take its place
 * only at Close, so an abandoned write leaves the old file whole. The tests therefore read the
 * path through a separate stream and count the folder's entries to see whether a temporary file
 * exists. Links, modes and ownership are checked as well, since a replacement must keep them.
 */
#include "platform/api/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "tests/scratch_folder.h"

namespace {

class DiskFileTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return (m_folder / name).string(); }
    // Reads through its own stream, so it sees what is on disk and not what an open DiskFile still
    // holds. A file that cannot be opened reads as empty.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Counts everything in the folder, so a temporary file beside the target shows up as one entry
    // more.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_folder),
                                                      std::filesystem::directory_iterator()));
    }

    ScratchFolder m_scratch{"zolt-file"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(DiskFileTest, WritesSeeksReadsAndSizes) {
    const std::string path = PathOf("a.bin");
    DiskFile file(path, FileMode::Create);
    file.Write(std::string_view("hello world"));
    EXPECT_EQ(file.Position(), 11u);
    EXPECT_EQ(file.Length(), 11u);
    // Five back from the end of 11 bytes is position 6, the "w", which leaves five bytes for a
    // read that asks for ten.
    EXPECT_EQ(file.Seek(-5, SeekOrigin::End), 6u);
    std::string buffer(10, '\0');
    EXPECT_EQ(file.Read(std::span<char>(buffer)), 5u);  // short only at the end
    EXPECT_EQ(buffer.substr(0, 5), "world");
    file.SetLength(5);
    EXPECT_EQ(file.Length(), 5u);
    // The position stood at 11, past the new end of 5, so the read has to start over from the
    // beginning.
    file.SeekToBegin();
    EXPECT_EQ(file.Read(std::span<char>(buffer)), 5u);
    EXPECT_EQ(buffer.substr(0, 5), "hello");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(path), "hello");
}

TEST_F(DiskFileTest, RefusalsRaiseFileErrorWithPathAndReason) {
    const std::string missing = PathOf("missing.txt");
    try {
        // The constructor itself opens the file, so a missing one raises here and no object comes
        // to exist.
        DiskFile file(missing, FileMode::Read);
        FAIL() << "opened a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
        EXPECT_EQ(error.Path(), missing);
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
        EXPECT_FALSE(error.Reason().empty());
    }

    DiskFile file(PathOf("b.bin"), FileMode::Create);
    // A seek before the start must raise, not stop at 0.
    EXPECT_THROW(file.Seek(-1, SeekOrigin::Begin), FileError);
    file.Close();
    try {
        file.Write(std::string_view("x"));
        FAIL() << "wrote to a closed file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Cause(), FileErrorCause::Closed);
    }
    std::uint8_t byte = 0;
    // Reading a closed file raises just as writing does.
    EXPECT_THROW(file.Read(std::span<std::uint8_t>(&byte, 1)), FileError);
}

TEST_F(DiskFileTest, FullDiskAndReadFailuresAreErrorsNotShortCounts) {
    // On Linux this device refuses each write with "no space left", which gives a full disk
    // without filling one. The check is skipped where it does not exist.
    if (std::filesystem::exists("/dev/full")) {
        DiskFile full("/dev/full", FileMode::ReadWrite);
        try {
            full.Write(std::string_view("abc"));
            FAIL() << "a write to a full disk succeeded";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Cause(), FileErrorCause::DiskFull);
        }
    }
    // A folder opens for reading but every read fails: the failure is raised, never taken for the end.
    DiskFile folder(m_folder.string(), FileMode::Read);
    std::uint8_t buffer[8];
    EXPECT_THROW(folder.Read(std::span<std::uint8_t>(buffer)), FileError);
}

TEST_F(DiskFileTest, ReplaceKeepsTheOldFileUntilClose) {
    const std::string path = PathOf("doc.zlt");
    { std::ofstream(path) << "old"; }
    chmod(path.c_str(), 0640);
    {
        DiskFile file(path, FileMode::Replace);
        file.Write(std::string_view("new text"));
        // Until Close the path still holds the old text.
        EXPECT_EQ(Contents(path), "old");
        // The two entries are the old file and the temporary one with the new contents.
        EXPECT_EQ(EntryCount(), 2u);
        file.Close();
    }
    EXPECT_EQ(Contents(path), "new text");
    EXPECT_EQ(EntryCount(), 1u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The replacement takes over the 0640 of the old file.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    {
        DiskFile file(path, FileMode::Replace);
        file.Write(std::string_view("half"));
        // Destroyed without Close, as when a save ends with an exception.
    }
    // Leaving the scope without Close must discard "half" and remove its temporary file.
    EXPECT_EQ(Contents(path), "new text");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(DiskFileTest, ReplaceGathersSmallWritesWithoutChangingWhatOperationsSee) {
    const std::string path = PathOf("gathered.txt");
    DiskFile file(path, FileMode::Replace);
    std::string expected;
    // Many small pieces make the file gather and flush repeatedly, and expected grows alongside as
    // the reference.
    for (int i = 0; i < 20000; ++i) {
        const std::string piece = "line " + std::to_string(i) + "\r\n";
        file.Write(piece);
        expected += piece;
    }
    file.Write(std::string(100000, 'b'));  // larger than what is gathered
    expected += std::string(100000, 'b');
    // Position and length must include bytes that are gathered but not yet written out.
    EXPECT_EQ(file.Position(), expected.size());
    EXPECT_EQ(file.Length(), expected.size());
    file.Write(std::string_view("tail"));
    expected += "tail";
    // The tail was written just before, so the seek and read must see it even if it is still only
    // gathered.
    file.Seek(-4, SeekOrigin::End);
    std::string back(4, '\0');
    EXPECT_EQ(file.Read(std::span<char>(back)), 4u);
    EXPECT_EQ(back, "tail");
    file.Close();
    EXPECT_EQ(Contents(path), expected);
}

TEST_F(DiskFileTest, ReplaceWritesThroughASymbolicLink) {
    const std::string target = PathOf("target.txt");
    const std::string link = PathOf("link.txt");
    std::ofstream(target) << "old";
    std::filesystem::create_symlink(target, link);
    DiskFile file(link, FileMode::Replace);
    file.Write(std::string_view("new"));
    file.Close();
    // The link must remain a link: the new text goes to the file it names, and the link itself is
    // not replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(target), "new");
}

// A file whose mode gives the user no write permission is never replaced, whoever the user is (the superuser
// too); a writable one keeps its mode, owner and group.
TEST_F(DiskFileTest, ReplaceRefusesReadOnlyTargetsAndKeepsModeOwnerAndGroup) {
    const struct {
        const char* name;
        mode_t mode;
        bool replaced;
    } cases[] = {
        {"normal", 0644, true},     {"group-writable", 0664, true},    {"private", 0600, true},
        {"read-only", 0444, false}, {"nobody may write", 0400, false},
    };
    // The superuser can give the file away; others keep their own owner and group.
    const bool superuser = geteuid() == 0;
    const uid_t owner = superuser ? 4321 : geteuid();
    const gid_t group = superuser ? 8765 : getegid();
    for (const auto& c : cases) {
        const std::string path = PathOf(c.name);
        { std::ofstream(path) << "old"; }
        ASSERT_EQ(chown(path.c_str(), owner, group), 0);
        // Set after creation, because the umask would otherwise take bits from the mode.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(ModeAllowsWriting(path), c.replaced) << c.name;
        try {
            DiskFile file(path, FileMode::Replace);
            file.Write(std::string_view("new"));
            file.Close();
            // Reached only when nothing was raised, so a read-only row that gets here fails the
            // test; the catch below does the same for a writable row.
            EXPECT_TRUE(c.replaced) << c.name;
        } catch (const FileError& error) {
            EXPECT_FALSE(c.replaced) << c.name;
            EXPECT_EQ(error.Cause(), FileErrorCause::AccessDenied) << c.name;
        }
        EXPECT_EQ(Contents(path), c.replaced ? "new" : "old") << c.name;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The mask 07777 takes in the set-id and sticky bits along with the permissions, so a
        // replacement that gained one would fail.
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(info.st_uid, owner) << c.name;
        EXPECT_EQ(info.st_gid, group) << c.name;
    }
    // One entry for each row means that refused and successful replacements alike left nothing
    // extra.
    EXPECT_EQ(EntryCount(), std::size(cases));  // no temporary file left behind
    // A path with no file counts as writable, so a new file can be created there.
    EXPECT_TRUE(ModeAllowsWriting(PathOf("not there")));
}

TEST_F(DiskFileTest, ReplaceNeverFollowsALinkOutOfItsFolder) {
    const std::filesystem::path elsewhere = m_folder / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    const std::string target = (elsewhere / "target.txt").string();
    std::ofstream(target) << "outside";
    const std::string link = PathOf("link.txt");
    std::filesystem::create_symlink(target, link);
    // The target lies in a subfolder, not in the link's own folder, and that alone is enough for a
    // refusal.
    EXPECT_THROW(DiskFile(link, FileMode::Replace), FileError);
    EXPECT_EQ(Contents(target), "outside");
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // Relative links within the folder are followed; a dangling link is refused.
    std::ofstream(PathOf("near.txt")) << "near";
    // The link stores the bare name, which is resolved from the folder the link is in and not from
    // the current folder.
    std::filesystem::create_symlink("near.txt", PathOf("relative.txt"));
    DiskFile file(PathOf("relative.txt"), FileMode::Replace);
    file.Write(std::string_view("new"));
    file.Close();
    EXPECT_EQ(Contents(PathOf("near.txt")), "new");
    std::filesystem::create_symlink("gone.txt", PathOf("dangling.txt"));
    // A link whose target does not exist is refused, not used to create the target.
    EXPECT_THROW(DiskFile(PathOf("dangling.txt"), FileMode::Replace), FileError);
}

}  // namespace
