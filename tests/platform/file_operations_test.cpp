/*
 * Runs the folder listing, copy and delete helpers on real files in a scratch folder. Each test
 * sets up its files with plain streams and then checks both the returned value and what is left on
 * disk. The folder's listing also serves as the check that a replacing copy leaves nothing extra
 * behind.
 */
#include "platform/api/file_operations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/scratch_folder.h"

namespace {

class FileOperationsTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScratchFolder m_scratch{"zolt-fileops"};
    // Initialised from m_scratch, so it has to be declared after it.
    const std::filesystem::path m_folder = m_scratch.Path();
};

}  // namespace

TEST_F(FileOperationsTest, AFolderListsItsRegularFilesWithoutDotFiles) {
    WriteBytes("b.ZTP", "b");
    WriteBytes("a.txt", "a");
    WriteBytes(".hidden", "h");
    std::filesystem::create_directory(m_folder / "sub");
    std::filesystem::create_symlink(PathOf("a.txt"), PathOf("link"));
    std::filesystem::create_symlink(PathOf("sub"), PathOf("dirlink"));
    std::filesystem::create_symlink(PathOf("gone"), PathOf("dangling"));
    // The names come back sorted, though b.ZTP was written first. A link to a file counts as a
    // file, while a folder, a link to a folder and a dangling link are left out.
    EXPECT_EQ(ListRegularFiles(m_folder.string()), (std::vector<std::string>{"a.txt", "b.ZTP", "link"}));
    EXPECT_EQ(ListRegularFiles(m_folder.string() + "/"), ListRegularFiles(m_folder.string()));
    EXPECT_TRUE(ListRegularFiles(PathOf("missing")).empty());
}

TEST_F(FileOperationsTest, CopiesRefuseOrReplaceAnExistingTargetAndDeleteRemoves) {
    // The distinct ending shows that a long copy arrives whole and not only its first part.
    WriteBytes("from", std::string(100000, 'x') + "end");
    WriteBytes("taken", "old");
    EXPECT_TRUE(CopyFileToNew(PathOf("from"), PathOf("new")));
    EXPECT_EQ(ReadBytes("new"), ReadBytes("from"));
    EXPECT_FALSE(CopyFileToNew(PathOf("from"), PathOf("taken")));
    EXPECT_EQ(ReadBytes("taken"), "old");
    EXPECT_FALSE(CopyFileToNew(PathOf("missing"), PathOf("other")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("other"))) << "a failed copy leaves no target";

    EXPECT_TRUE(CopyFileReplacing(PathOf("from"), PathOf("taken")));
    EXPECT_EQ(ReadBytes("taken"), ReadBytes("from"));
    WriteBytes("locked", "kept");
    ::chmod(PathOf("locked").c_str(), 0444);
    // The target's mode is 0444, so the replace must be refused and the old bytes kept.
    EXPECT_FALSE(CopyFileReplacing(PathOf("from"), PathOf("locked")));
    EXPECT_EQ(ReadBytes("locked"), "kept");
    EXPECT_FALSE(CopyFileReplacing(PathOf("missing"), PathOf("taken")));
    EXPECT_EQ(ReadBytes("taken"), ReadBytes("from")) << "a failed replace keeps the old target";
    EXPECT_EQ(ListRegularFiles(m_folder.string()),
              (std::vector<std::string>{"from", "locked", "new", "taken"}))
        << "no temporary file left behind";

    EXPECT_TRUE(DeleteFileAt(PathOf("new")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("new")));
    // Deleting a file that is already gone reports failure.
    EXPECT_FALSE(DeleteFileAt(PathOf("new")));
}
