/*
 * Tests a store that keeps byte blocks behind numbered handles, together with the allocator that
 * sizes their storage. Most tests fill a handle, edit it and compare the result as text from Dump
 * or Bytes. They cover editing, growth and slack, shared blocks with reference counts, property
 * lists, the read and write cursor, and the stored form in an archive. The later tests load that
 * form back, both as written and with single bytes damaged. Nearly every test makes its own store,
 * so handle numbers start afresh in each.
 */
#include "textlib/block_store.h"

#include "platform/api/memory_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The handle's state as one line: flags, reference count, used size and the bytes (printable ones as they
// are, others as \xNN).
std::string Dump(const CDataManger& store, BlockHandle handle) {
    // Large enough for the longest case: with three 32-bit values the text takes 47 characters and
    // a zero byte.
    char head[64];
    std::snprintf(head, sizeof head, "flags=%x refs=%u size=%u ", store.GetFlags(handle),
                  store.GetReferenceCount(handle), store.GetSize(handle));
    std::string text = head;
    const std::uint8_t* data = store.GetData(handle);
    // A handle without storage prints null and one with empty storage prints two quotes. Tests
    // rely on this difference, which the size alone, 0 in both cases, does not show.
    text += data ? "\"" : "null";
    for (std::uint32_t i = 0; data && i < store.GetSize(handle); ++i) {
        if (data[i] >= 0x20 && data[i] < 0x7F) {
            text += static_cast<char>(data[i]);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", data[i]);
            text += escaped;
        }
    }
    return data ? text + "\"" : text;
}

// Gives an empty string both for a handle without storage and for an empty block, so a test that
// must tell them apart uses Dump.
std::string Bytes(const CDataManger& store, BlockHandle handle) {
    const std::uint8_t* data = store.GetData(handle);
    return data ? std::string(reinterpret_cast<const char*>(data), store.GetSize(handle)) : std::string();
}

BlockHandle HandleWith(CDataManger& store, const std::string& text) {
    const BlockHandle handle = store.NewHandle(0);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in
    // a function that returns a handle.
    EXPECT_TRUE(store.Append(handle, text.data(), static_cast<std::uint32_t>(text.size())));
    return handle;
}

TEST(BlockStoreTest, NewHandleHasNoStorageUntilItsFirstAppend) {
    CDataManger store;
    const BlockHandle handle = store.NewHandle(0x40);
    // The requested 0x40 gains the bit 2, which marks a handle without storage. The append of no
    // bytes below is enough to create storage and clear that bit; its 8 bytes are the block's
    // header alone.
    EXPECT_EQ(Dump(store, handle), "flags=42 refs=1 size=0 null");
    EXPECT_EQ(store.GetAllocSize(handle), 0u);
    ASSERT_TRUE(store.Append(handle, nullptr, 0));
    EXPECT_EQ(Dump(store, handle), "flags=40 refs=1 size=0 \"\"");
    EXPECT_EQ(store.GetAllocSize(handle), 8u);

    const BlockHandle grown = store.NewHandle(0);
    // SetGrowth returns the value it replaces, first the default and then the 150 just set. It
    // also gives the handle storage, as the empty quotes in the dump show.
    EXPECT_EQ(store.SetGrowth(grown, 150), BLOCK_DEFAULT_SLACK);
    EXPECT_EQ(store.SetGrowth(grown, 20), 150);
    EXPECT_EQ(Dump(store, grown), "flags=0 refs=1 size=0 \"\"");
}

TEST(BlockStoreTest, ByteEditing) {
    struct Case {
        const char* name;
        std::function<bool(CDataManger&, BlockHandle)> edit;
        bool result;
        const char* expected;
    };
    // Each edit starts from ABCDEF. A null source means zero bytes for InsertBytes but deletion
    // for ReplaceBytes. An edit of no bytes succeeds even at position 99, whereas deleting one
    // byte at position 6, the end, is refused. An insertion at 8 first fills positions 6 and 7
    // with zeros.
    const Case cases[] = {
        {"insert inside", [](auto& s, auto h) { return s.InsertBytes(h, 2, "xy", 2); }, true, "ABxyCDEF"},
        {"insert at end", [](auto& s, auto h) { return s.InsertBytes(h, 6, "xy", 2); }, true, "ABCDEFxy"},
        {"insert beyond end", [](auto& s, auto h) { return s.InsertBytes(h, 8, "x", 1); }, true,
         "ABCDEF\\x00\\x00x"},
        {"insert zeros", [](auto& s, auto h) { return s.InsertBytes(h, 1, nullptr, 2); }, true,
         "A\\x00\\x00BCDEF"},
        {"insert nothing", [](auto& s, auto h) { return s.InsertBytes(h, 99, "x", 0); }, true, "ABCDEF"},
        {"replace growing", [](auto& s, auto h) { return s.ReplaceBytes(h, 1, 2, "wxyz", 4); }, true,
         "AwxyzDEF"},
        {"replace shrinking", [](auto& s, auto h) { return s.ReplaceBytes(h, 1, 4, "w", 1); }, true, "AwF"},
        {"replace equal", [](auto& s, auto h) { return s.ReplaceBytes(h, 4, 2, "wx", 2); }, true, "ABCDwx"},
        {"replace past end is cut", [](auto& s, auto h) { return s.ReplaceBytes(h, 4, 99, "w", 1); }, true,
         "ABCDw"},
        {"replace of nothing inserts", [](auto& s, auto h) { return s.ReplaceBytes(h, 3, 0, "w", 1); }, true,
         "ABCwDEF"},
        {"replace at end inserts", [](auto& s, auto h) { return s.ReplaceBytes(h, 6, 3, "w", 1); }, true,
         "ABCDEFw"},
        {"replace by null deletes", [](auto& s, auto h) { return s.ReplaceBytes(h, 1, 2, nullptr, 5); }, true,
         "ADEF"},
        {"replace by nothing deletes", [](auto& s, auto h) { return s.ReplaceBytes(h, 0, 5, "w", 0); }, true,
         "F"},
        {"delete middle", [](auto& s, auto h) { return s.DeleteBytes(h, 2, 2); }, true, "ABEF"},
        {"delete past end is cut", [](auto& s, auto h) { return s.DeleteBytes(h, 4, 99); }, true, "ABCD"},
        {"delete nothing", [](auto& s, auto h) { return s.DeleteBytes(h, 99, 0); }, true, "ABCDEF"},
        {"delete at end refused", [](auto& s, auto h) { return s.DeleteBytes(h, 6, 1); }, false, "ABCDEF"},
        {"size smaller", [](auto& s, auto h) { return s.SetBlockSize(h, 2); }, true, "AB"},
        {"size larger", [](auto& s, auto h) { return s.SetBlockSize(h, 8); }, true, "ABCDEF\\x00\\x00"},
        {"size same", [](auto& s, auto h) { return s.SetBlockSize(h, 6); }, true, "ABCDEF"},
        {"size zero", [](auto& s, auto h) { return s.SetBlockSize(h, 0); }, true, ""},
        {"clear", [](auto& s, auto h) { return s.ClearBlock(h, BlockStorage::Shrink); }, true, ""},
    };
    for (const Case& c : cases) {
        CDataManger store;
        const BlockHandle handle = HandleWith(store, "ABCDEF");
        EXPECT_EQ(c.edit(store, handle), c.result) << c.name;
        const std::string dump = Dump(store, handle);
        // Compares from the opening quote on, so flags and counts play no part. The quote must be
        // there: even the cases that empty the block have to leave it with storage.
        EXPECT_EQ(dump.substr(dump.find('"')), std::string("\"") + c.expected + "\"") << c.name;
    }
}

TEST(BlockStoreTest, OperationsOnMissingOrEmptyHandlesAreRefused) {
    CDataManger store;
    const BlockHandle empty = store.NewHandle(0);
    // Position 0 is already the end of an empty block, so there is no byte to delete. Handle 999
    // was not issued by this store and stands for an unknown one.
    EXPECT_FALSE(store.DeleteBytes(empty, 0, 1));
    EXPECT_FALSE(store.InsertBytes(999, 0, "x", 1));
    EXPECT_FALSE(store.ReplaceBytes(999, 0, 1, "x", 1));
    EXPECT_FALSE(store.SetBlockSize(999, 4));
    EXPECT_FALSE(store.ClearBlock(999, BlockStorage::Keep));
    EXPECT_TRUE(store.ClearBlock(empty, BlockStorage::Keep));
    EXPECT_EQ(store.GetFlags(999), 0);
    EXPECT_EQ(Dump(store, empty), "flags=2 refs=1 size=0 null");
}

TEST(BlockStoreTest, StorageGrowsBySlackAndShrinksOnlyPastIt) {
    CStorageAllocer allocator;
    const BlockHandle handle = allocator.AllocNewBlock(5);
    ASSERT_NE(handle, 0u);
    // A first allocation gets no slack: 5 bytes and the header of 8.
    EXPECT_EQ(allocator.GetAllocSize(handle), 13u);
    EXPECT_EQ(allocator.FindHandle(allocator.GetBlock(handle)), handle);

    struct Step {
        std::uint32_t size;
        std::uint32_t allocSize;
    };
    // Growth takes the slack at once; shrinking keeps the storage while at most the slack would be spare.
    const Step steps[] = {{6, 24}, {16, 24}, {7, 24}, {6, 24}, {5, 23}, {30, 48}, {0, 18}};
    for (const Step& step : steps) {
        ASSERT_NE(allocator.ResizeBlock(handle, step.size), nullptr) << step.size;
        EXPECT_EQ(allocator.GetBlockSize(handle), step.size);
        EXPECT_EQ(allocator.GetAllocSize(handle), step.allocSize) << step.size;
    }
    EXPECT_EQ(allocator.SetSlack(handle, 150), BLOCK_DEFAULT_SLACK);
    ASSERT_NE(allocator.ResizeBlock(handle, 20), nullptr);
    // The 20 bytes and the header need 28, more than the 18 in place, so the new slack takes
    // effect: 20 + 150 + 8.
    EXPECT_EQ(allocator.GetAllocSize(handle), 178u);

    CDataManger store;
    const BlockHandle kept = HandleWith(store, std::string(40, 'x'));
    const std::uint32_t before = store.GetAllocSize(kept);
    // Setting the size to 0 through the store keeps the storage, though 40 bytes or more fall
    // free; only clearing with Shrink cuts it down, to 0 + 10 + 8.
    ASSERT_TRUE(store.SetBlockSize(kept, 0));
    EXPECT_EQ(store.GetAllocSize(kept), before);
    ASSERT_TRUE(store.ClearBlock(kept, BlockStorage::Shrink));
    EXPECT_EQ(store.GetAllocSize(kept), 18u);
}

TEST(BlockStoreTest, BytesAddedByGrowingReadAsZero) {
    CDataManger store;
    // Filled with 0xFF so that bytes left over in the kept storage would show up when the block
    // grows again.
    const BlockHandle handle = HandleWith(store, std::string(50, '\xFF'));
    ASSERT_TRUE(store.ClearBlock(handle, BlockStorage::Keep));
    ASSERT_TRUE(store.SetBlockSize(handle, 20));
    EXPECT_EQ(Bytes(store, handle), std::string(20, '\0'));

    ASSERT_TRUE(store.ReplaceBytes(handle, 0, 20, std::string(50, '\xEE').data(), 50));
    ASSERT_TRUE(store.ClearBlock(handle, BlockStorage::Keep));
    // The block is empty, so positions 0 to 29 are a gap over old 0xEE bytes and must be cleared
    // before the new byte is put at 30.
    ASSERT_TRUE(store.InsertBytes(handle, 30, "x", 1));
    EXPECT_EQ(Bytes(store, handle), std::string(30, '\0') + "x");

    ASSERT_TRUE(store.SetUsedSize(handle, 0, UsedSizeMode::WriteOnly));
    ASSERT_TRUE(store.SetUsedSize(handle, 10, UsedSizeMode::WriteOnly));
    EXPECT_EQ(Bytes(store, handle), std::string(10, '\0'));
    // The allocated size includes the 8 header bytes, so as a used size it is 8 more than the
    // storage can hold.
    EXPECT_FALSE(store.SetUsedSize(handle, store.GetAllocSize(handle), UsedSizeMode::WriteOnly));
}

TEST(BlockStoreTest, BytesTakenFromTheSameBlockSurviveItsMove) {
    CDataManger store;
    const BlockHandle handle = HandleWith(store, "0123456789");
    // The source points into the block being changed. Growing can move the block or shift its
    // bytes, so the source has to be treated as it was before the call; the second insertion does
    // the same at the end and doubles the text again.
    ASSERT_TRUE(store.InsertBytes(handle, 0, store.GetData(handle), 10));
    ASSERT_TRUE(store.InsertBytes(handle, 20, store.GetData(handle), 20));
    EXPECT_EQ(Bytes(store, handle), "0123456789012345678901234567890123456789");
    // Offset 30 holds the last run of ten digits. They replace the first two bytes, 0 and 1, so
    // the old text goes on behind them with 2 and 3, although the change itself shifts the source
    // by 8.
    ASSERT_TRUE(store.ReplaceBytes(handle, 0, 2, store.GetData(handle) + 30, 10));
    EXPECT_EQ(Bytes(store, handle).substr(0, 12), "012345678923");
}

TEST(BlockStoreTest, ExhaustedHeapLeavesTheBlockAsItWas) {
    // The store is limited to 200 bytes, which holds one block of 100 but not its growth to about
    // twice that. The pointer comparison below shows that a refused change does not even move the
    // block.
    CDataManger store(200);
    const BlockHandle handle = HandleWith(store, std::string(100, 'a'));
    const std::uint8_t* data = store.GetData(handle);
    EXPECT_FALSE(store.Append(handle, std::string(100, 'b').data(), 100));
    EXPECT_FALSE(store.ReplaceBytes(handle, 0, 1, std::string(100, 'b').data(), 100));
    EXPECT_FALSE(store.SetBlockSize(handle, 1000));
    EXPECT_EQ(store.GetData(handle), data);
    EXPECT_EQ(Bytes(store, handle), std::string(100, 'a'));
    EXPECT_EQ(store.NewData(0, std::string(150, 'c').data(), 150), 0u);
    // The count is still 1, so the refused NewData left no handle behind.
    EXPECT_EQ(store.GetHandleCount(), 1u);
    // Shrinking still works.
    EXPECT_TRUE(store.DeleteBytes(handle, 0, 90));
    EXPECT_EQ(Bytes(store, handle), std::string(10, 'a'));
}

TEST(BlockStoreTest, ReferencesKeepTheBlockUntilTheLastRelease) {
    CDataManger store;
    const std::string bytes = "shared";
    const BlockHandle first = store.NewData(BLOCK_SHARED, bytes.data(), 6);
    const BlockHandle second = store.NewData(BLOCK_SHARED, bytes.data(), 6);
    // Equal bytes with equal flags give the same handle and add a reference. With an extra flag,
    // or without the shared one, a separate handle is made. Null data or a length of 0 cannot be
    // shared and gives 0.
    EXPECT_EQ(first, second);
    EXPECT_EQ(Dump(store, first), "flags=4 refs=2 size=6 \"shared\"");
    EXPECT_NE(store.NewData(BLOCK_SHARED | 0x100, bytes.data(), 6), first);
    EXPECT_NE(store.NewData(0, bytes.data(), 6), first);
    EXPECT_EQ(store.NewData(BLOCK_SHARED, nullptr, 6), 0u);
    EXPECT_EQ(store.NewData(BLOCK_SHARED, bytes.data(), 0), 0u);

    // Shared blocks are read-only.
    EXPECT_FALSE(store.Append(first, "x", 1));
    EXPECT_FALSE(store.InsertBytes(first, 0, "x", 1));
    EXPECT_FALSE(store.ReplaceBytes(first, 0, 1, "x", 1));
    EXPECT_FALSE(store.DeleteBytes(first, 0, 1));
    EXPECT_FALSE(store.ClearBlock(first, BlockStorage::Keep));
    EXPECT_FALSE(store.SetBlockSize(first, 2));
    EXPECT_EQ(Bytes(store, first), "shared");

    store.Release(first);
    EXPECT_EQ(Dump(store, first), "flags=4 refs=1 size=6 \"shared\"");
    // The second release takes the count from 1 to 0 and frees the block. From then on the handle
    // reads like one never issued, with no flags, references or data.
    store.Release(first);
    EXPECT_EQ(Dump(store, first), "flags=0 refs=0 size=0 null");
}

TEST(BlockStoreTest, ShareBlockJoinsAnEqualSharedBlockOrBecomesOne) {
    CDataManger store;
    const BlockHandle shared = store.NewData(BLOCK_SHARED, "abc", 3);
    const BlockHandle own = HandleWith(store, "abc");
    const std::size_t blocks = store.GetBlockCount();
    // An equal shared block exists, so the reference passes to it: its count goes to 2, the
    // caller's own block is freed, and its handle is dead afterwards. The caller must go on with
    // the returned handle.
    EXPECT_EQ(store.ShareBlock(BLOCK_SHARED, own), shared);
    EXPECT_EQ(store.GetReferenceCount(shared), 2);
    EXPECT_EQ(store.GetBlockCount(), blocks - 1);
    EXPECT_EQ(store.GetFlags(own), 0);

    const BlockHandle other = HandleWith(store, "xyz");
    // Nothing equal exists, so the block keeps its handle and becomes the shared one itself, where
    // FindSharedBlock then finds it. The match needs the full length: the first two bytes alone
    // find nothing.
    EXPECT_EQ(store.ShareBlock(BLOCK_SHARED, other), other);
    EXPECT_EQ(Dump(store, other), "flags=4 refs=1 size=3 \"xyz\"");
    EXPECT_EQ(store.FindSharedBlock(BLOCK_SHARED, "xyz", 3), other);
    EXPECT_EQ(store.FindSharedBlock(BLOCK_SHARED, "xy", 2), 0u);
    EXPECT_EQ(store.ShareBlock(BLOCK_SHARED, store.NewHandle(0)), 0u);
}

TEST(BlockStoreTest, HandleNumbersAreNeverIssuedAgain) {
    CDataManger store;
    const BlockHandle first = HandleWith(store, "first");
    const BlockHandle last = HandleWith(store, "last");
    store.Release(last);
    const BlockHandle next = store.NewHandle(0);
    // Handles with and without storage draw on one rising count of numbers. Releasing or freeing
    // the last one does not turn the count back, so an old number cannot come to mean a new block.
    EXPECT_GT(next, last);
    const BlockHandle block = store.AllocNewBlock(4);
    EXPECT_GT(block, next);
    store.FreeBlock(block);
    EXPECT_GT(store.AllocNewBlock(4), block);

    // A stale handle reaches nothing.
    ASSERT_TRUE(store.Append(next, "new owner", 9));
    EXPECT_FALSE(store.Append(last, "stale", 5));
    EXPECT_EQ(store.GetData(last), nullptr);
    store.Release(last);
    EXPECT_EQ(Bytes(store, next), "new owner");
    EXPECT_EQ(Bytes(store, first), "first");
}

TEST(BlockStoreTest, FlagsKeepTheReferenceCountAndTheStorageBit) {
    CDataManger store;
    const BlockHandle handle = store.NewHandle(0x10);
    // The previous flags, 0x10 with the storage bit 0x02, are returned. The new value is 0x21 with
    // the same bit kept, hence 0x23.
    EXPECT_EQ(store.SetFlags(handle, 0x21), 0x12);
    EXPECT_EQ(store.GetFlags(handle), 0x23);
    EXPECT_TRUE(store.AddFlags(handle, 0x100 | BLOCK_NO_STORAGE));
    EXPECT_TRUE(store.RemoveFlags(handle, 0x01 | BLOCK_NO_STORAGE));
    // Adding 0x100 gives 0x123 and removing 0x01 gives 0x122. The storage bit named in both calls
    // is ignored, since it tells whether the handle has storage and is not the caller's to change.
    EXPECT_EQ(Dump(store, handle), "flags=122 refs=1 size=0 null");
    EXPECT_FALSE(store.AddFlags(999, 1));
}

TEST(BlockStoreTest, Properties) {
    CDataManger store;
    const BlockHandle handle = store.NewHandle(BLOCK_PROPERTIES);
    ASSERT_TRUE(store.SetProperty(handle, 1, "abc", 3, PropertyMode::AddMissing));
    // Null data makes an entry without bytes of its own, marked by 0xFFFE in place of a length.
    // The size of 19 is made up of 4 + 3, then 4, then 4 + 4, with two bytes each for the number
    // and the length.
    ASSERT_TRUE(store.SetProperty(handle, 2, nullptr, 1, PropertyMode::AddMissing));
    ASSERT_TRUE(store.SetProperty(handle, 3, "tail", 4, PropertyMode::AddMissing));
    EXPECT_EQ(
        Dump(store, handle),
        "flags=8 refs=1 size=19 \"\\x01\\x00\\x03\\x00abc\\x02\\x00\\xFE\\xFF\\x03\\x00\\x04\\x00tail\"");

    std::uint8_t buffer[6];
    // Filled with 0x55 to show that GetProperty sets the rest of the buffer to zero behind a
    // shorter value.
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(store.GetProperty(handle, 1, buffer), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), std::string("abc\0\0\0", 6));
    // An entry without data reads as the four-byte number 1, low byte first, and so reports a
    // length of 4.
    EXPECT_EQ(store.GetProperty(handle, 2, buffer), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), std::string("\x01\0\0\0", 4));
    // Given room for 2 bytes, the 4-byte value is cut, and the result counts the bytes copied, not
    // those stored.
    EXPECT_EQ(store.GetProperty(handle, 3, std::span(buffer, 2)), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "ta");
    EXPECT_EQ(store.GetProperty(handle, 9, buffer), 0u);

    // Other lengths move the entries behind; equal lengths are written in place.
    ASSERT_TRUE(store.SetProperty(handle, 1, "wxyz!", 5, PropertyMode::ExistingOnly));
    ASSERT_TRUE(store.SetProperty(handle, 3, "TAIL", 4, PropertyMode::ExistingOnly));
    EXPECT_FALSE(store.SetProperty(handle, 9, "x", 1, PropertyMode::ExistingOnly));
    // An entry keeps its kind: one with data cannot turn into one without, nor the other way
    // round. A length of 0 is refused as well, and AddMissing does not change that.
    EXPECT_FALSE(store.SetProperty(handle, 1, nullptr, 1, PropertyMode::AddMissing));
    EXPECT_FALSE(store.SetProperty(handle, 2, "x", 1, PropertyMode::AddMissing));
    EXPECT_FALSE(store.SetProperty(handle, 1, "x", 0, PropertyMode::AddMissing));
    std::string text;
    EXPECT_EQ(store.GetPropertyString(handle, 1, text), 5u);
    EXPECT_EQ(text, "wxyz!");
    EXPECT_EQ(store.GetPropertyString(handle, 3, text), 4u);
    EXPECT_EQ(text, "TAIL");

    ASSERT_TRUE(store.DeleteProperty(handle, 2));
    EXPECT_FALSE(store.DeleteProperty(handle, 2));
    ASSERT_TRUE(store.DeleteProperty(handle, 1));
    EXPECT_EQ(Dump(store, handle), "flags=8 refs=1 size=8 \"\\x03\\x00\\x04\\x00TAIL\"");

    // A string of more than 200 bytes is not taken.
    ASSERT_TRUE(store.SetProperty(handle, 4, std::string(201, 's').data(), 201, PropertyMode::AddMissing));
    text = "kept";
    EXPECT_EQ(store.GetPropertyString(handle, 4, text), 0u);
    EXPECT_EQ(text, "kept");

    const BlockHandle plain = HandleWith(store, "\x01\x00\x01\x00x");
    EXPECT_EQ(store.GetProperty(plain, 1, buffer), 0u);
    EXPECT_FALSE(store.SetProperty(plain, 1, "y", 1, PropertyMode::AddMissing));
}

TEST(BlockStoreTest, DamagedPropertyBlockIsNotReadPastItsEnd) {
    CDataManger store;
    const BlockHandle handle = store.NewHandle(BLOCK_PROPERTIES);
    ASSERT_TRUE(store.Append(handle,
                             "\x01\x00\x02\x00"
                             "ab"
                             "\x07\x00\x50\x00"
                             "xy",
                             12));
    // Larger than the 80 bytes that entry 7 claims, so the refusal can only come from the block,
    // where 2 bytes are left.
    std::uint8_t buffer[100];
    EXPECT_EQ(store.GetProperty(handle, 1, buffer), 2u);
    EXPECT_EQ(store.GetProperty(handle, 7, buffer), 0u);
    EXPECT_FALSE(store.DeleteProperty(handle, 7));
}

TEST(BlockStoreTest, CursorReadsWhatWasWrittenAndStopsAtTheFirstFailure) {
    CDataManger store;
    const BlockHandle handle = store.NewHandle(0);
    const std::uint32_t number = 0x01020304;
    // Writes 4 + 5 + 1 = 10 bytes; the 5 includes the zero byte that ReadString needs to find the
    // end of the name.
    EXPECT_TRUE(store.BeginWrite(handle).Write(&number, 4).Write("name", 5).Write("x", 1).IsCursorGood());

    std::uint32_t read = 0;
    std::string name;
    EXPECT_TRUE(store.BeginRead(handle)
                    .Read(std::span(reinterpret_cast<std::uint8_t*>(&read), 4))
                    .ReadString(name)
                    .IsCursorGood());
    EXPECT_EQ(read, number);
    EXPECT_EQ(name, "name");

    std::uint8_t two[2] = {9, 9};
    // One byte is left, so a read of two fails and leaves the buffer alone. The read of a single
    // byte after it would fit but fails too, because a failure lasts until the cursor is started
    // again.
    EXPECT_FALSE(store.Read(two).IsCursorGood());
    EXPECT_EQ(two[0], 9);
    std::uint8_t one[1];
    EXPECT_FALSE(store.Read(one).IsCursorGood());
    // After BeginRead the cursor starts over; a string without its zero byte fails and is left unchanged.
    EXPECT_TRUE(store.BeginRead(handle).Read(std::span(two, 2)).IsCursorGood());
    // Moves past the number and the name to the last byte, which has no zero byte behind it.
    store.BeginRead(handle).Read(std::span(reinterpret_cast<std::uint8_t*>(&read), 4)).ReadString(name);
    name = "unchanged";
    EXPECT_FALSE(store.ReadString(name).IsCursorGood());
    EXPECT_EQ(name, "unchanged");
    EXPECT_FALSE(store.BeginWrite(999).Write("x", 1).IsCursorGood());
}

// Closes the archive before the bytes are copied, so the result is the complete form. Load below
// is its counterpart; errors raised while loading pass through it to the caller.
std::vector<std::uint8_t> Stored(CDataManger& store) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    store.Serialize(archive);
    archive.Close();
    return std::vector<std::uint8_t>(file.Bytes().begin(), file.Bytes().end());
}

void Load(CDataManger& store, const std::vector<std::uint8_t>& bytes) {
    MemoryFile file(bytes);
    Archive archive(file, ArchiveMode::Load);
    store.Serialize(archive);
}

TEST(BlockStoreTest, SerialFormRoundTripsAndIsLaidOutAsDocumented) {
    CDataManger store;
    const BlockHandle a = HandleWith(store, "ab");
    const BlockHandle empty = store.NewHandle(0x10);
    const BlockHandle shared = store.NewData(BLOCK_SHARED, "s", 1);
    store.NewData(BLOCK_SHARED, "s", 1);
    store.SetSlack(a, 150);
    const std::vector<std::uint8_t> bytes = Stored(store);
    // A block's length field counts the 8 header bytes with the data, 10 for two bytes and 9 for
    // one. Handle 2 has no storage and so appears only among the attributes. The second reference
    // to the shared block adds no record, just a count of 2.
    const std::vector<std::uint8_t> expected = {
        2, 0, 0, 0,                                                     // blocks
        1, 0, 0, 0, 10,   0, 0, 0, 2, 0, 0, 0, 150, 0, 0, 0, 'a', 'b',  // handle 1: L, used, slack, 0, data
        3, 0, 0, 0, 9,    0, 0, 0, 1, 0, 0, 0, 10,  0, 0, 0, 's',       // handle 3
        3, 0,                                                           // attributes
        1, 0, 0, 0, 0,    0, 1, 0,                                      // handle 1: flags 0, one reference
        2, 0, 0, 0, 0x12, 0, 1, 0,                                      // handle 2: no storage
        3, 0, 0, 0, 4,    0, 2, 0,                                      // handle 3: shared, two references
    };
    EXPECT_EQ(bytes, expected);

    CDataManger loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Dump(loaded, a), "flags=0 refs=1 size=2 \"ab\"");
    // Loading allocates just the stored length, without slack. The slack of 150 is restored all
    // the same and shows at the next growth, where 3 + 150 + 8 bytes are taken.
    EXPECT_EQ(loaded.GetAllocSize(a), 10u);
    EXPECT_EQ(Dump(loaded, empty), "flags=12 refs=1 size=0 null");
    EXPECT_EQ(Dump(loaded, shared), "flags=4 refs=2 size=1 \"s\"");
    // Numbering goes on after the highest handle loaded, so a new handle cannot collide with one
    // from the file.
    EXPECT_EQ(loaded.NewHandle(0), 4u);
    ASSERT_TRUE(loaded.Append(a, "c", 1));
    EXPECT_EQ(loaded.GetAllocSize(a), 3u + 150 + 8);
}

TEST(BlockStoreTest, DamagedSerialFormRaisesAnArchiveError) {
    CDataManger store;
    HandleWith(store, "abcd");
    const std::vector<std::uint8_t> good = Stored(store);
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        ArchiveErrorCause cause;
    };
    // In the undamaged form byte 4 starts the handle, byte 8 the length, 8 + 4 = 12, byte 20 the
    // data and byte 24 the attribute count; 34 bytes in all. Claims that run past the data raise
    // TooLong, and values that contradict each other, such as a length of 11 beside 4 used bytes,
    // raise Generic.
    const Case cases[] = {
        {"count beyond the data", [](auto& b) { b[0] = 9; }, ArchiveErrorCause::TooLong},
        {"length beyond the data", [](auto& b) { b[8] = 200; }, ArchiveErrorCause::TooLong},
        {"length below the header", [](auto& b) { b[8] = 7; }, ArchiveErrorCause::Generic},
        {"length against the header", [](auto& b) { b[8] = 11; }, ArchiveErrorCause::Generic},
        {"handle 0", [](auto& b) { b[4] = 0; }, ArchiveErrorCause::Generic},
        {"attribute count beyond the data", [](auto& b) { b[24] = 5; }, ArchiveErrorCause::TooLong},
        {"cut inside the attributes", [](auto& b) { b.resize(b.size() - 3); }, ArchiveErrorCause::TooLong},
        {"cut inside a block", [](auto& b) { b.resize(20); }, ArchiveErrorCause::TooLong},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so one change does not carry over into the next.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        CDataManger loaded;
        try {
            Load(loaded, bytes);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.Cause(), c.cause) << c.name;
        }
    }
}

TEST(BlockStoreTest, TheProcessWideStoreIsOneObject) {
    CDataManger& store = theDataManager();
    EXPECT_EQ(&store, &theDataManager());
    const BlockHandle handle = store.NewHandle(0);
    EXPECT_NE(handle, 0u);
    // The store is shared by the whole process, so the handle is given back and does not outlive
    // the test.
    store.Release(handle);
}

}  // namespace
