#include "platform/api/text_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/memory_file.h"
#include "tests/platform/file_size_limit.h"
#include "tests/platform/shell_command.h"
#include "tests/pages_present.h"
#include "tests/scratch_folder.h"

namespace {

// The page boundary at or after the address, and at or before it.
const char* PageAfter(const char* at) {
    return reinterpret_cast<const char*>((reinterpret_cast<std::uintptr_t>(at) + 4095) / 4096 * 4096);
}
const char* PageBefore(const char* at) {
    return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(at) / 4096 * 4096);
}

class TextBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = (m_folder / "text").string();
        for (int i = 0; m_contents.size() < 20000; ++i) {
            m_contents += "line " + std::to_string(i) + "\r\n";
        }
        std::ofstream(m_path, std::ios::binary) << m_contents;
    }

    static std::string Rest(const TextBytes& bytes, std::size_t front) {
        return {bytes.Data() + front, bytes.Size() - front};
    }

    // On a view whose spare room lies in a file (used bytes of it, want what they hold): writes in place
    // the room's first byte (in the file's last page unless the file ends on a page boundary) and bytes in
    // two pages of the file's, then checks that giving back the unchanged pages keeps exactly the written
    // ones, and that every byte holds through a truncation of the viewed file. Returns the pages written.
    std::size_t WriteReleaseAndTruncate(TextBytes& bytes, std::string& want, std::size_t used) {
        char* const spare = bytes.Data() + bytes.Size();
        const char* const pages = PageAfter(spare);
        const auto pageBytes = static_cast<std::size_t>(PageBefore(spare + used) - pages);
        std::size_t written = 2;
        for (const std::size_t at : std::vector<std::size_t>{0, 100000, used - 5000}) {
            spare[at] = '#';
            want[at] = '#';
        }
        if (spare == pages) {
            ++written;
        }
        EXPECT_EQ(bytes.ReleaseUnchangedPages(spare, used), pageBytes - written * 4096);
        EXPECT_EQ(PagesPresent(pages, pageBytes), written);
        EXPECT_TRUE(std::string_view(spare, used) == want);
        RunShellCommand(": > '" + m_path + "'");
        EXPECT_EQ(Rest(bytes, 1), m_contents);
        EXPECT_TRUE(std::string_view(spare, used) == want);
        return written;
    }

    ScratchFolder m_scratch{"zolt-bytes"};
    const std::filesystem::path m_folder = m_scratch.Path();
    std::string m_path;
    std::string m_contents;
};

// A file on disk opened for reading is viewed from any position, behind the front bytes asked for, and the
// file is left at its end; a file in memory, and one that is open for writing elsewhere, are read into the
// heap with the same bytes.
TEST_F(TextBytesTest, ViewsFilesTheSystemKeepsAndReadsTheOthers) {
    for (const std::uint64_t position : {0, 1, 4095, 4096, 10001}) {
        for (const std::size_t front : {0, 1, 17}) {
            DiskFile file(m_path, FileMode::Read);
            file.Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin);
            TextBytes bytes = TextBytes::ReadRest(file, front);
            EXPECT_TRUE(bytes.IsFileView()) << position;
            ASSERT_EQ(bytes.Size(), front + m_contents.size() - position);
            EXPECT_EQ(Rest(bytes, front), m_contents.substr(position));
            EXPECT_EQ(file.Position(), m_contents.size());
            std::memset(bytes.Data(), 'f', front);
            bytes.Data()[bytes.Size() - 1] = '!';
            EXPECT_EQ(bytes.Data()[bytes.Size() - 1], '!');
        }
    }
    {
        DiskFile writer(m_path, FileMode::ReadWrite);
        DiskFile file(m_path, FileMode::Read);
        const TextBytes bytes = TextBytes::ReadRest(file, 1);
        EXPECT_FALSE(bytes.IsFileView());
        EXPECT_EQ(Rest(bytes, 1), m_contents);
    }
    MemoryFile memory(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(m_contents.data()),
                                                    m_contents.size()));
    const TextBytes bytes = TextBytes::ReadRest(memory, 1);
    EXPECT_FALSE(bytes.IsFileView());
    EXPECT_EQ(Rest(bytes, 1), m_contents);
    // The written byte is the view's own: the file is unchanged.
    std::ifstream in(m_path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), m_contents);
}

// A large file open for writing elsewhere is read into the heap in parts at once: the same bytes from any
// position, behind the front bytes, the file left at its end, every byte writable, and a file in memory of
// the same size read alike.
TEST_F(TextBytesTest, LargeFilesReadIntoTheHeapInPartsKeepEveryByte) {
    std::string large;
    for (std::uint64_t i = 0; large.size() < (std::size_t{13} << 20) + 12345; ++i) {
        large += "row " + std::to_string(i * 7919) + "\r\n";
    }
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << large;
    DiskFile writer(m_path, FileMode::ReadWrite);
    for (const std::uint64_t position : {0, 1, 4097}) {
        DiskFile file(m_path, FileMode::Read);
        file.Seek(static_cast<std::int64_t>(position), SeekOrigin::Begin);
        TextBytes bytes = TextBytes::ReadRest(file, 1);
        EXPECT_FALSE(bytes.IsFileView());
        ASSERT_EQ(bytes.Size(), 1 + large.size() - position);
        EXPECT_TRUE(Rest(bytes, 1) == std::string_view(large).substr(position)) << position;
        EXPECT_EQ(file.Position(), large.size());
        bytes.Data()[0] = '?';
        bytes.Data()[bytes.Size() - 1] = '!';
    }
    MemoryFile memory(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(large.data()), large.size()));
    const TextBytes bytes = TextBytes::ReadRest(memory, 1);
    EXPECT_TRUE(Rest(bytes, 1) == large);
}

// More views than the system's table of them holds at once: the last ones are read into the heap. A
// truncation on disk leaves every one of them, moved views included, with its bytes.
TEST_F(TextBytesTest, ManyViewsKeepTheirBytesWhenTheFileIsTruncated) {
    std::vector<TextBytes> all;
    for (int i = 0; i < 80; ++i) {
        DiskFile file(m_path, FileMode::Read);
        all.push_back(TextBytes::ReadRest(file, 1));
        all.back().Data()[1] = static_cast<char>('A' + i % 26);
    }
    EXPECT_TRUE(all.front().IsFileView());
    EXPECT_FALSE(all.back().IsFileView());
    RunShellCommand(": > '" + m_path + "'");
    for (int i = 0; i < 80; ++i) {
        std::string want = m_contents;
        want[0] = static_cast<char>('A' + i % 26);
        ASSERT_EQ(Rest(all[static_cast<std::size_t>(i)], 1), want) << i;
    }
    all.erase(all.begin(), all.begin() + 40);
    DiskFile file(m_path, FileMode::Read);
    EXPECT_EQ(TextBytes::ReadRest(file, 1).Size(), 1u);  // empty now
}

// The file's own pages of a view go back to the file cache and are read again with the same bytes; pages
// written keep what was written, through a truncation of the file on disk too; heap bytes stay.
TEST_F(TextBytesTest, UnchangedPagesGoBackAndKeepTheirBytesWhenTheFileIsTruncated) {
    DiskFile file(m_path, FileMode::Read);
    TextBytes view = TextBytes::ReadRest(file, 1);
    ASSERT_TRUE(view.IsFileView());
    std::string want = m_contents;
    EXPECT_EQ(Rest(view, 1), want);  // every page entered
    // A byte written on the third page of the file's bytes, and one in the last page (whose bytes behind the
    // file's end are the spare room).
    view.Data()[1 + 2 * 4096 + 5] = '#';
    want[2 * 4096 + 5] = '#';
    view.Data()[view.Size() - 1] = '$';
    want.back() = '$';
    const std::size_t pages = PagesPresent(view.Data(), view.Size());
    const std::size_t released = view.ReleaseUnchangedPages(view.Data(), view.Size());
    // Every page but the two written ones (the front byte's page, never touched, is not present).
    ASSERT_GE(pages, 4u);
    EXPECT_EQ(released, (pages - 2) * 4096);
    EXPECT_EQ(PagesPresent(view.Data(), view.Size()), 2u);
    EXPECT_EQ(Rest(view, 1), want);
    EXPECT_EQ(view.ReleaseUnchangedPages(view.Data() + 100, 4000), 0u);  // no whole page
    view.ReleaseUnchangedPages(view.Data(), view.Size());
    RunShellCommand(": > '" + m_path + "'");
    EXPECT_EQ(Rest(view, 1), want);
    EXPECT_EQ(view.ReleaseUnchangedPages(view.Data(), view.Size()), 0u);  // a copy now

    MemoryFile memory(std::vector<std::uint8_t>(m_contents.begin(), m_contents.end()));
    TextBytes heap = TextBytes::ReadRest(memory, 1);
    EXPECT_EQ(heap.ReleaseUnchangedPages(heap.Data(), heap.Size()), 0u);
    EXPECT_EQ(Rest(heap, 1), m_contents);
}

// Whether the folder's files are kept in memory (where a spare room is not moved to a file).
bool KeptInMemory(const std::filesystem::path& folder) {
    struct statfs place {};
    return statfs(folder.c_str(), &place) == 0 && (place.f_type == TMPFS_MAGIC || place.f_type == RAMFS_MAGIC);
}

// A view's spare room moved to a file keeps its bytes at the same addresses, through a move of the object
// while the file is written, writes in place, pages given back and read again, and a truncation of the
// viewed file on disk; the written pages are the only ones it keeps in memory.
TEST_F(TextBytesTest, SpareRoomMovedToAFileKeepsItsBytesThroughWritesReleasesAndATruncation) {
    ScratchFolder disk("zolt-spare", std::filesystem::current_path());
    if (KeptInMemory(disk.Path())) {
        GTEST_SKIP() << "no folder on a disk";
    }
    constexpr std::size_t kUsed = (std::size_t{3} << 20) + 1234;
    {
        // Bytes that go while their file is being written.
        DiskFile file(m_path, FileMode::Read);
        TextBytes gone = TextBytes::ReadRest(file, 1, kUsed);
        ASSERT_TRUE(gone.IsFileView());
        EXPECT_TRUE(gone.MoveSpareToFile(disk.Path().c_str(), kUsed));
    }
    DiskFile file(m_path, FileMode::Read);
    TextBytes view = TextBytes::ReadRest(file, 1, kUsed + 4096);
    ASSERT_TRUE(view.IsFileView());
    char* const spare = view.Data() + view.Size();
    std::string want(kUsed, '\0');
    for (std::size_t i = 0; i < kUsed; ++i) {
        want[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    }
    std::memcpy(spare, want.data(), kUsed);
    ASSERT_TRUE(view.MoveSpareToFile(disk.Path().c_str(), kUsed));
    EXPECT_TRUE(view.SpareMovePending());
    EXPECT_FALSE(view.MoveSpareToFile(disk.Path().c_str(), kUsed));  // one move at a time
    TextBytes moved(std::move(view));
    ASSERT_TRUE(moved.FinishSpareMove(true));
    EXPECT_TRUE(moved.SpareInFile());
    EXPECT_FALSE(moved.SpareMovePending());
    ASSERT_EQ(moved.Data() + moved.Size(), spare);
    // The room's whole pages behind the file's last page.
    const char* const pages = PageAfter(spare);
    const auto pageBytes = static_cast<std::size_t>(PageBefore(spare + kUsed) - pages);
    EXPECT_EQ(PagesPresent(pages, pageBytes), 0u);  // a fresh mapping of the file
    EXPECT_TRUE(std::string_view(spare, kUsed) == want);
    EXPECT_EQ(Rest(moved, 1), m_contents);
    const std::size_t written = WriteReleaseAndTruncate(moved, want, kUsed);
    // The room's pages go back after the view is copied too.
    EXPECT_EQ(moved.ReleaseUnchangedPages(spare, kUsed), pageBytes - written * 4096);
    EXPECT_EQ(PagesPresent(pages, pageBytes), written);
    EXPECT_TRUE(std::string_view(spare, kUsed) == want);
}

// Bytes for a spare room, different on every page.
std::string SpareBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    }
    return bytes;
}

// Puts bytes into the spare room from offset on in pieces of about 64 KiB, from four threads at once, each
// taking every fourth piece (as the reading of a text puts its blocks).
void WriteSpareInPieces(TextBytes& bytes, std::size_t offset, const std::string& from) {
    constexpr std::size_t kPiece = 65536 - 100;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t at = t * kPiece; at < from.size(); at += 4 * kPiece) {
                bytes.WriteSpare(offset + at, from.data() + at, std::min(kPiece, from.size() - at));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// A spare room kept in a file while it is written reads as written at the same addresses, without taking
// the program's memory for its pages, through the file's unused room given back, a move of the object,
// writes in place, pages given back and a truncation of the viewed file on disk; the pages written in place are the only ones it keeps in memory.
TEST_F(TextBytesTest, SpareRoomKeptInAFileReadsAsWrittenWithoutTakingMemory) {
    ScratchFolder disk("zolt-spare", std::filesystem::current_path());
    if (KeptInMemory(disk.Path())) {
        GTEST_SKIP() << "no folder on a disk";
    }
    constexpr std::size_t kUsed = (std::size_t{3} << 20) + 1234;
    DiskFile file(m_path, FileMode::Read);
    TextBytes view = TextBytes::ReadRest(file, 1, kUsed + 4096);
    ASSERT_TRUE(view.IsFileView());
    char* const spare = view.Data() + view.Size();
    ASSERT_TRUE(view.KeepSpareInFile(disk.Path().c_str()));
    EXPECT_TRUE(view.KeepSpareInFile(disk.Path().c_str()));  // already
    EXPECT_TRUE(view.SpareInFile());
    EXPECT_EQ(spare + view.SpareFileOffset(), PageAfter(spare));
    std::string want = SpareBytes(kUsed);
    WriteSpareInPieces(view, 0, want);
    view.TrimSpareFile(kUsed, SIZE_MAX);  // the disk room of the pages behind the bytes goes back
    EXPECT_GT(view.SpareFileSlice(), 0u);
    // The room is in a file already: nothing to move.
    EXPECT_FALSE(view.MoveSpareToFile(disk.Path().c_str(), kUsed));
    EXPECT_TRUE(view.FinishSpareMove(true));
    TextBytes kept(std::move(view));
    ASSERT_EQ(kept.Data() + kept.Size(), spare);
    const char* const pages = PageAfter(spare);
    const auto pageBytes = static_cast<std::size_t>(PageBefore(spare + kUsed) - pages);
    EXPECT_EQ(PagesPresent(pages, pageBytes), 0u);
    EXPECT_TRUE(std::string_view(spare, kUsed) == want);
    EXPECT_EQ(Rest(kept, 1), m_contents);
    WriteReleaseAndTruncate(kept, want, kUsed);
}

// A spare room whose file is dropped (a reading that gave up) is private memory again, as it was made: what
// is put there then stays in memory, and giving pages back keeps it.
TEST_F(TextBytesTest, SpareRoomWhoseFileIsDroppedIsMemoryAgain) {
    ScratchFolder disk("zolt-spare", std::filesystem::current_path());
    if (KeptInMemory(disk.Path())) {
        GTEST_SKIP() << "no folder on a disk";
    }
    constexpr std::size_t kUsed = std::size_t{1} << 20;
    DiskFile file(m_path, FileMode::Read);
    TextBytes view = TextBytes::ReadRest(file, 1, kUsed);
    char* const spare = view.Data() + view.Size();
    ASSERT_TRUE(view.KeepSpareInFile(disk.Path().c_str()));
    view.WriteSpare(0, SpareBytes(kUsed).data(), kUsed);
    view.DropSpareFile();
    EXPECT_FALSE(view.SpareInFile());
    EXPECT_EQ(view.SpareFileOffset(), 0u);
    EXPECT_EQ(view.SpareFileSlice(), 0u);
    const std::string want(kUsed, 'q');
    view.WriteSpare(0, want.data(), kUsed);
    EXPECT_EQ(view.ReleaseUnchangedPages(spare, kUsed), 0u);
    EXPECT_TRUE(std::string_view(spare, kUsed) == want);
    EXPECT_EQ(Rest(view, 1), m_contents);
    // A file again, for another reading.
    EXPECT_TRUE(view.KeepSpareInFile(disk.Path().c_str()));
}

// While the calling process may make no file that long (as with a full disk), a spare room is not put in a
// file; and once its file takes no more, what is put after goes into memory: every byte reads as written,
// giving the pages back keeps them, and the pages the file took are the only ones given back.
TEST_F(TextBytesTest, SpareRoomKeepsEveryByteWhereItsFileTakesNoMore) {
    ScratchFolder disk("zolt-spare", std::filesystem::current_path());
    if (KeptInMemory(disk.Path())) {
        GTEST_SKIP() << "no folder on a disk";
    }
    FileSizeLimit limit;
    constexpr std::size_t kTaken = std::size_t{1} << 20;  // what the file takes
    constexpr std::size_t kUsed = (std::size_t{3} << 20) + 1234;
    const std::string want = SpareBytes(kUsed);
    {
        DiskFile file(m_path, FileMode::Read);
        TextBytes view = TextBytes::ReadRest(file, 1, kUsed);
        ASSERT_TRUE(limit.Lower(kTaken));
        EXPECT_FALSE(view.KeepSpareInFile(disk.Path().c_str()));
        EXPECT_FALSE(view.SpareInFile());
        ASSERT_TRUE(limit.Restore());
        view.WriteSpare(0, want.data(), kUsed);
        EXPECT_TRUE(std::string_view(view.Data() + view.Size(), kUsed) == want);
    }
    DiskFile file(m_path, FileMode::Read);
    TextBytes view = TextBytes::ReadRest(file, 1, kUsed);
    char* const spare = view.Data() + view.Size();
    ASSERT_TRUE(view.KeepSpareInFile(disk.Path().c_str()));
    const std::size_t first = view.SpareFileOffset();
    ASSERT_TRUE(limit.Lower(kTaken));
    // The first bytes, which the file takes, before the rest from several threads at once.
    constexpr std::size_t kFront = std::size_t{256} << 10;
    view.WriteSpare(0, want.data(), kFront);
    WriteSpareInPieces(view, kFront, want.substr(kFront));
    ASSERT_TRUE(limit.Restore());
    EXPECT_TRUE(std::string_view(spare, kUsed) == want);
    // Of the room's whole pages, those the file took before the first write it refused go back.
    const char* const pages = spare + first;
    const auto pageBytes = static_cast<std::size_t>(PageBefore(spare + kUsed) - pages);
    const std::size_t released = view.ReleaseUnchangedPages(spare, kUsed);
    EXPECT_GE(released, kFront - 4096);
    EXPECT_LT(released, pageBytes);  // the pages of the bytes the files refused stay
    EXPECT_EQ(PagesPresent(pages, pageBytes) * 4096, pageBytes - released);
    EXPECT_TRUE(std::string_view(spare, kUsed) == want);
}

// Where no file can hold it (no folder, not a folder, a folder kept in memory), a spare room stays where it
// is with its bytes, and so does one with none of it used; the heap's bytes have no spare room to move.
TEST_F(TextBytesTest, SpareRoomStaysInMemoryWhereNoFileCanHoldIt) {
    std::vector<std::string> folders = {"", (m_folder / "no such folder").string(), m_path};
    if (KeptInMemory("/dev/shm")) {
        folders.emplace_back("/dev/shm");
    }
    constexpr std::size_t kUsed = 3 * 4096;
    for (const std::string& folder : folders) {
        DiskFile file(m_path, FileMode::Read);
        TextBytes view = TextBytes::ReadRest(file, 1, kUsed + 4096);
        ASSERT_TRUE(view.IsFileView());
        char* const spare = view.Data() + view.Size();
        EXPECT_FALSE(view.KeepSpareInFile(folder.c_str())) << folder;
        EXPECT_EQ(view.SpareFileOffset(), 0u);
        view.WriteSpare(0, std::string(kUsed, 'z').data(), kUsed);
        EXPECT_FALSE(view.MoveSpareToFile(folder.c_str(), kUsed)) << folder;
        EXPECT_FALSE(view.SpareMovePending());
        EXPECT_FALSE(view.FinishSpareMove(true));
        EXPECT_FALSE(view.SpareInFile());
        EXPECT_EQ(view.ReleaseUnchangedPages(spare, kUsed), 0u);
        EXPECT_EQ(std::string_view(spare, kUsed), std::string(kUsed, 'z')) << folder;
        EXPECT_EQ(Rest(view, 1), m_contents);
    }
    DiskFile file(m_path, FileMode::Read);
    TextBytes unused = TextBytes::ReadRest(file, 1, kUsed);
    EXPECT_FALSE(unused.MoveSpareToFile(m_folder.c_str(), 0));
    TextBytes heap = TextBytes::Allocate(100);
    EXPECT_FALSE(heap.MoveSpareToFile(m_folder.c_str(), 100));
    EXPECT_FALSE(heap.KeepSpareInFile(m_folder.c_str()));
}

}  // namespace
