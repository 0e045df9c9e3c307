#include "platform/api/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

namespace {

class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolt-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string PathOf(const char* name) const { return (m_folder / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_folder),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path m_folder;
};

TEST_F(DiskFileTest, WritesSeeksReadsAndSizes) {
    const std::string path = PathOf("a.bin");
    DiskFile file(path, FileMode::Create);
    file.Write(std::string_view("hello world"));
    EXPECT_EQ(file.Position(), 11u);
    EXPECT_EQ(file.Length(), 11u);
    EXPECT_EQ(file.Seek(-5, SeekOrigin::End), 6u);
    std::string buffer(10, '\0');
    EXPECT_EQ(file.Read(std::span<char>(buffer)), 5u);  // short only at the end
    EXPECT_EQ(buffer.substr(0, 5), "world");
    file.SetLength(5);
    EXPECT_EQ(file.Length(), 5u);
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
        DiskFile file(missing, FileMode::Read);
        FAIL() << "opened a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
        EXPECT_EQ(error.Path(), missing);
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
        EXPECT_FALSE(error.Reason().empty());
    }

    DiskFile file(PathOf("b.bin"), FileMode::Create);
    EXPECT_THROW(file.Seek(-1, SeekOrigin::Begin), FileError);
    file.Close();
    try {
        file.Write(std::string_view("x"));
        FAIL() << "wrote to a closed file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Cause(), FileErrorCause::Closed);
    }
    std::uint8_t byte = 0;
    EXPECT_THROW(file.Read(std::span<std::uint8_t>(&byte, 1)), FileError);
}

TEST_F(DiskFileTest, FullDiskAndReadFailuresAreErrorsNotShortCounts) {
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
        EXPECT_EQ(Contents(path), "old");
        EXPECT_EQ(EntryCount(), 2u);
        file.Close();
    }
    EXPECT_EQ(Contents(path), "new text");
    EXPECT_EQ(EntryCount(), 1u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    {
        DiskFile file(path, FileMode::Replace);
        file.Write(std::string_view("half"));
        // Destroyed without Close, as when a save ends with an exception.
    }
    EXPECT_EQ(Contents(path), "new text");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(DiskFileTest, ReplaceGathersSmallWritesWithoutChangingWhatOperationsSee) {
    const std::string path = PathOf("gathered.txt");
    DiskFile file(path, FileMode::Replace);
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string piece = "line " + std::to_string(i) + "\r\n";
        file.Write(piece);
        expected += piece;
    }
    file.Write(std::string(100000, 'b'));  // larger than what is gathered
    expected += std::string(100000, 'b');
    EXPECT_EQ(file.Position(), expected.size());
    EXPECT_EQ(file.Length(), expected.size());
    file.Write(std::string_view("tail"));
    expected += "tail";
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
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(target), "new");
}

}  // namespace
