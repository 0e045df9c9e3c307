/*
 * Runs a store of numbered byte blocks, which drops its oldest blocks to make room, over a file
 * mapping and over heap memory. SetUp gives each parameterised test an empty 100-byte area in the
 * wanted mode, reaching the heap one by making descriptors unavailable while the area is created.
 * The tests then add, remove and read blocks, mostly comparing ids, lengths and first bytes
 * through Dump. The last test drives the area class by itself: its failure callback, and bytes
 * that stay after unmapping.
 */
#include "textlib/mapped_block_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace {

std::vector<std::uint8_t> Block(char fill, std::size_t length) {
    return std::vector<std::uint8_t>(length, fill);
}

// A block that is not held has length -1 and a null pointer, so the pointer is tested before the
// length is cast to an unsigned size.
std::string Contents(CMappedBlockBuffer& buffer, std::uint32_t id) {
    const std::int64_t length = buffer.GetBlockLength(id);
    const std::uint8_t* data = buffer.GetBlock(id);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)) : "-";
}

// "id:length:first byte" for every block, oldest first.
std::string Dump(CMappedBlockBuffer& buffer) {
    std::string text;
    for (const std::uint32_t id : buffer.GetIds()) {
        const std::string contents = Contents(buffer, id);
        text +=
            std::to_string(id) + ":" + std::to_string(contents.size()) + ":" + contents.substr(0, 1) + " ";
    }
    return text;
}

// While it lives no file descriptor can be opened, so that creating a file mapping fails. The sanitizers
// need descriptors to check a type they have not met yet, so the code run meanwhile must have run before.
class NoFreeDescriptors {
public:
    // open returns the lowest free number, and the soft limit is one above the highest number
    // allowed. With 0, 1 and 2 in use the probe is 3, and a limit of 3 leaves nothing to open. The
    // hard limit stays as it was, so the destructor can raise the soft one again.
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int probe = open("/dev/null", O_RDONLY);
        close(probe);
        rlimit limit = m_saved;
        limit.rlim_cur = static_cast<rlim_t>(probe);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

class MappedBlockBufferTest : public ::testing::TestWithParam<CMappedBuffer::Mode> {
protected:
    void SetUp() override {
        if (GetParam() == CMappedBuffer::Mode::Heap) {
            // Rehearsal with descriptors still available; the area is given back so that the
            // second Create starts afresh.
            ASSERT_TRUE(m_buffer.Create(100, HeapFallback::Allow));
            m_buffer.Release();
            NoFreeDescriptors noDescriptors;
            ASSERT_TRUE(m_buffer.Create(100, HeapFallback::Allow));
        } else {
            ASSERT_TRUE(m_buffer.Create(100, HeapFallback::Refuse));
        }
        // Without this check a heap run that quietly got a mapping would test the same mode twice.
        ASSERT_EQ(m_buffer.GetMode(), GetParam());
    }

    CMappedBlockBuffer m_buffer;
};

TEST_P(MappedBlockBufferTest, OldestBlocksAreDroppedJustAsFarAsNeeded) {
    EXPECT_EQ(m_buffer.AddBlock(Block('a', 30)), 1u);
    EXPECT_EQ(m_buffer.AddBlock(Block('b', 30)), 2u);
    EXPECT_EQ(m_buffer.AddBlock(Block('c', 30)), 3u);
    EXPECT_EQ(Dump(m_buffer), "1:30:a 2:30:b 3:30:c ");

    // 90 bytes are in use and 20 more make 110, so block 1 goes; the remaining 60 + 20 fit.
    EXPECT_EQ(m_buffer.AddBlock(Block('d', 20)), 4u);
    EXPECT_EQ(Dump(m_buffer), "2:30:b 3:30:c 4:20:d ");
    EXPECT_EQ(Contents(m_buffer, 3), std::string(30, 'c'));

    // 80 + 41 is 121; dropping the 30 bytes of block 2 gives 91, so block 3 stays.
    EXPECT_EQ(m_buffer.AddBlock(Block('e', 41)), 5u);
    EXPECT_EQ(Dump(m_buffer), "3:30:c 4:20:d 5:41:e ");
    EXPECT_EQ(m_buffer.GetBlockLength(2), -1);
    EXPECT_EQ(m_buffer.GetBlock(2), nullptr);

    // A block larger than the whole area and an empty one are refused with 0 and use up no id: the
    // next block gets 6.
    EXPECT_EQ(m_buffer.AddBlock(Block('f', 101)), 0u);
    EXPECT_EQ(m_buffer.AddBlock({}), 0u);
    EXPECT_EQ(m_buffer.AddBlock(Block('g', 100)), 6u);
    EXPECT_EQ(Dump(m_buffer), "6:100:g ");
}

TEST_P(MappedBlockBufferTest, IdsAreNotIssuedAgainAfterTheListEmpties) {
    EXPECT_EQ(m_buffer.AddBlock(Block('a', 10)), 1u);
    EXPECT_EQ(m_buffer.AddBlock(Block('b', 10)), 2u);
    m_buffer.RemoveBlock(2);
    m_buffer.RemoveBlock(1);
    EXPECT_EQ(m_buffer.GetBlockCount(), 0u);
    EXPECT_EQ(m_buffer.AddBlock(Block('c', 10)), 3u);
    EXPECT_EQ(m_buffer.AddBlock(Block('d', 100)), 4u);
    EXPECT_EQ(Dump(m_buffer), "4:100:d ");
}

TEST_P(MappedBlockBufferTest, RemovingAMiddleBlockKeepsTheOthers) {
    m_buffer.AddBlock(Block('a', 10));
    m_buffer.AddBlock(Block('b', 20));
    m_buffer.AddBlock(Block('c', 30));
    int index = -1;
    ASSERT_NE(m_buffer.GetBlock(3, &index), nullptr);
    EXPECT_EQ(index, 2);
    const std::uint8_t* oldPlace = m_buffer.GetBlock(3);

    m_buffer.RemoveBlock(2);
    // Removing an id that is no longer held, or 0, changes nothing.
    m_buffer.RemoveBlock(2);
    m_buffer.RemoveBlock(0);
    EXPECT_EQ(Dump(m_buffer), "1:10:a 3:30:c ");
    EXPECT_EQ(Contents(m_buffer, 3), std::string(30, 'c'));
    // Blocks lie without gaps, so block 3 now begins right after the 10 bytes of block 1.
    EXPECT_EQ(m_buffer.GetBlock(3, &index), m_buffer.GetBlock(1) + 10);
    EXPECT_EQ(index, 1);
    // Block 3 moved from offset 30 to 10. A mapping may come back at another address when mapped
    // again, so old pointers are compared for the heap only.
    if (GetParam() == CMappedBuffer::Mode::Heap) {
        EXPECT_EQ(m_buffer.GetBlock(3), oldPlace - 20);
    }
    EXPECT_EQ(m_buffer.GetBlockLength(0), -1);
    EXPECT_EQ(m_buffer.GetBlock(0), nullptr);
}

TEST_P(MappedBlockBufferTest, ContentsOutliveUnmapping) {
    m_buffer.AddBlock(Block('a', 60));
    EXPECT_EQ(m_buffer.IsMapped(), GetParam() == CMappedBuffer::Mode::Heap);
    // Maps the area, so that Unmap has something to undo and Contents must map it anew.
    m_buffer.GetBlock(1);
    m_buffer.Unmap();
    EXPECT_EQ(Contents(m_buffer, 1), std::string(60, 'a'));
}

TEST_P(MappedBlockBufferTest, BlockCopiedFromTheAreaItselfSurvivesDropping) {
    std::vector<std::uint8_t> bytes(60);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    m_buffer.AddBlock(bytes);
    const std::uint8_t* inside = m_buffer.GetBlock(1);
    // 60 + 60 exceeds 100, so block 1 must go while the span still points at its bytes.
    EXPECT_EQ(m_buffer.AddBlock(std::span(inside, 60)), 2u);
    EXPECT_EQ(Contents(m_buffer, 2), std::string(bytes.begin(), bytes.end()));
}

TEST_P(MappedBlockBufferTest, ReleaseForgetsEverything) {
    m_buffer.AddBlock(Block('a', 10));
    m_buffer.Release();
    EXPECT_EQ(m_buffer.GetMode(), CMappedBuffer::Mode::None);
    EXPECT_EQ(m_buffer.GetBlockCount(), 0u);
    EXPECT_EQ(m_buffer.Map(), nullptr);
    EXPECT_EQ(m_buffer.AddBlock(Block('b', 10)), 0u);
    ASSERT_TRUE(m_buffer.Create(50, HeapFallback::Allow));
    // Release does not restart the ids: 1 was issued and the refused add took none, so 2 follows.
    EXPECT_EQ(m_buffer.AddBlock(Block('b', 50)), 2u);
}

INSTANTIATE_TEST_SUITE_P(Modes, MappedBlockBufferTest,
                         ::testing::Values(CMappedBuffer::Mode::Mapping, CMappedBuffer::Mode::Heap),
                         [](const auto& info) {
                             return info.param == CMappedBuffer::Mode::Mapping ? std::string("Mapping")
                                                                               : std::string("Heap");
                         });

TEST(MappedBufferTest, FailureCallsTheCallbackAndLeavesNoArea) {
    int failures = 0;
    CMappedBuffer buffer([&failures] { ++failures; });
    buffer.Release();
    {
        NoFreeDescriptors noDescriptors;
        EXPECT_FALSE(buffer.Create(0x80000, HeapFallback::Refuse));
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(buffer.GetMode(), CMappedBuffer::Mode::None);
    // Without an area Map gives null, but this does not count as another failure.
    EXPECT_EQ(buffer.Map(), nullptr);
    EXPECT_EQ(failures, 1);

    ASSERT_TRUE(buffer.Create(0x80000, HeapFallback::Refuse));
    std::uint8_t* area = buffer.Map();
    ASSERT_NE(area, nullptr);
    area[0x7FFFF] = 5;
    buffer.Unmap();
    EXPECT_FALSE(buffer.IsMapped());
    EXPECT_EQ(buffer.Map()[0x7FFFF], 5);
    EXPECT_EQ(failures, 1);
}

}  // namespace
