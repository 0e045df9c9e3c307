/*
 * Checks the blocks of PrivateHeap: zero filling, resizing with the content kept, the size limit
 * and the counts of bytes and blocks. Reallocate may move a block, so the tests go on with the
 * pointer it returns; after a null return the old block must still be there unchanged.
 */
#include "platform/api/private_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

TEST(PrivateHeapTest, BlocksAreZeroFilledAndGrowthIsZeroed) {
    PrivateHeap heap;
    std::uint8_t* block = heap.Allocate(64);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, 64));
    // The 0xAB fill tells the old bytes from the zeros that growth has to add after them.
    std::fill(block, block + 64, 0xAB);

    block = heap.Reallocate(block, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.GetSize(block), 4096u);
    EXPECT_EQ(std::count(block, block + 64, 0xAB), 64);
    EXPECT_TRUE(AllZero(block + 64, 4096 - 64));

    block = heap.Reallocate(block, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(block, block + 10, 0xAB), 10);
    EXPECT_EQ(heap.GetBytesInUse(), 10u);
    heap.Free(block);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
}

TEST(PrivateHeapTest, MaximumSizeRefusesGrowthAndKeepsTheOldBlock) {
    PrivateHeap heap(100);
    std::uint8_t* first = heap.Allocate(60);
    ASSERT_NE(first, nullptr);
    first[0] = 7;
    EXPECT_EQ(heap.Allocate(41), nullptr);
    EXPECT_EQ(heap.Reallocate(first, 101), nullptr);
    EXPECT_EQ(first[0], 7);
    EXPECT_EQ(heap.GetSize(first), 60u);
    // 60 + 40 reaches the limit of 100 exactly and fits, where 60 + 41 did not; the refused calls
    // must have used up nothing.
    std::uint8_t* second = heap.Allocate(40);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(heap.GetBytesInUse(), 100u);
}

TEST(PrivateHeapTest, DestructionFreesEveryLiveBlock) {
    // Blocks left live are freed with the heap; the leak checker of the sanitizer build watches this test.
    PrivateHeap heap;
    std::vector<std::uint8_t*> blocks;
    for (int i = 0; i < 100; ++i) {
        blocks.push_back(heap.Allocate(static_cast<std::size_t>(i)));
    }
    for (int i = 0; i < 100; i += 3) {
        blocks[static_cast<std::size_t>(i)] = heap.Reallocate(blocks[static_cast<std::size_t>(i)], 500);
    }
    for (int i = 0; i < 100; i += 2) {
        heap.Free(blocks[static_cast<std::size_t>(i)]);
    }
    // The 50 even indices are freed; the odd ones stay live, some of them at 500 bytes.
    EXPECT_EQ(heap.GetBlockCount(), 50u);
}

}  // namespace
