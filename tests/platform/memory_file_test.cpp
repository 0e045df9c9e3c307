/*
 * Exercises MemoryFile as a growing byte buffer with one position that reads and writes share, so
 * a test that reads back what it wrote has to seek first. Text compares the whole content wherever
 * that position stands. A refused seek or write must raise FileError and leave the state as it
 * was.
 */
#include "platform/api/memory_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const MemoryFile& file) {
    const auto bytes = file.Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(MemoryFileTest, GrowsOnWriteAndReadsBack) {
    MemoryFile file(4);
    for (int i = 0; i < 100; ++i) {
        file.Write(std::string_view("ab"));
    }
    EXPECT_EQ(file.Length(), 200u);
    file.SeekToBegin();
    std::string buffer(300, '\0');
    // The buffer is larger than the 200 bytes held, so the read stops at the end and the next one
    // gives 0.
    EXPECT_EQ(file.Read(std::span<char>(buffer)), 200u);
    EXPECT_EQ(buffer.substr(0, 4), "abab");
    EXPECT_EQ(file.Read(std::span<char>(buffer)), 0u);
}

TEST(MemoryFileTest, WritingPastTheEndFillsWithZerosAndOverwritesInPlace) {
    MemoryFile file;
    file.Write(std::string_view("abc"));
    file.Seek(2, SeekOrigin::Current);
    file.Write(std::string_view("z"));
    file.Seek(1, SeekOrigin::Begin);
    file.Write(std::string_view("B"));
    EXPECT_EQ(Text(file), std::string("aBc\0\0z", 6));
    // Cutting to 2 drops the c, so growing back to 4 has to show zeros and not the old byte.
    file.SetLength(2);
    file.SetLength(4);
    EXPECT_EQ(Text(file), std::string("aB\0\0", 4));
}

TEST(MemoryFileTest, StartsOverGivenBytesAndDetachesThem) {
    const std::uint8_t bytes[] = {1, 2, 3};
    MemoryFile file(bytes);
    std::uint8_t first = 0;
    EXPECT_EQ(file.Read(std::span<std::uint8_t>(&first, 1)), 1u);
    EXPECT_EQ(first, 1);
    const std::vector<std::uint8_t> taken = file.Detach();
    EXPECT_EQ(taken, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(file.Length(), 0u);
}

TEST(MemoryFileTest, BadSeekAndClosedFileRaise) {
    MemoryFile file;
    file.Write(std::string_view("abc"));
    EXPECT_THROW(file.Seek(-4, SeekOrigin::End), FileError);
    EXPECT_EQ(file.Position(), 3u);
    file.Close();
    EXPECT_THROW(file.Write(std::string_view("x")), FileError);
    EXPECT_EQ(Text(file), "abc");
}

}  // namespace
