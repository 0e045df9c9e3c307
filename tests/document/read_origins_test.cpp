#include "document/read_origins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {

using Origin = ReadOrigins::Origin;

// The identity of a line of the text buffer (its offset, its length above bit 34) and of one stored on its
// own (bit 47 and a slot).
std::uint64_t BufferLine(std::uint64_t offset, std::uint64_t length) {
    return offset | length << 34;
}
std::uint64_t OwnLine(std::uint64_t slot) {
    return std::uint64_t{1} << 47 | slot;
}

// Origins of every kind a step cannot hold between ones it can: lines packed one after another, a place
// far behind the one before, what the file held far behind or before what it held of the one before, a
// long original, a line of the longest length, the buffer's far end, and lines stored on their own.
std::vector<Origin> Mixed() {
    std::vector<Origin> all;
    std::uint64_t offset = 1;
    std::size_t begin = 0;
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t length = 1 + static_cast<std::uint64_t>(i * 37 % 4095);
        const std::size_t original = static_cast<std::size_t>(i % 50 == 7 ? 70000 : length + 2);
        all.push_back({BufferLine(offset, length), begin, original});
        offset += length + (i % 40 == 3 ? 100000 : 0);
        begin += original + (i % 30 == 5 ? (std::size_t{3} << 20) : static_cast<std::size_t>(i % 5));
    }
    all.push_back({BufferLine(offset + 10, 4095), begin - 5000, 3});  // held before the one before
    all.push_back({BufferLine((std::uint64_t{1} << 34) - 100, 99), (std::size_t{1} << 44) - 10, (1u << 20) - 1});
    for (std::uint64_t slot = 0; slot < 40; slot += 3) {
        all.push_back({OwnLine(slot), static_cast<std::size_t>(slot * 11), static_cast<std::size_t>(slot)});
    }
    return all;
}

void ExpectHolds(const ReadOrigins& origins, const std::vector<Origin>& all) {
    ASSERT_EQ(origins.Size(), all.size());
    std::vector<Origin> visited;
    origins.ForEach([&visited](const Origin& origin) { visited.push_back(origin); });
    ASSERT_EQ(visited.size(), all.size());
    ReadOrigins::Cursor cursor;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(visited[i].identity, all[i].identity) << i;
        EXPECT_EQ(visited[i].begin, all[i].begin) << i;
        EXPECT_EQ(visited[i].length, all[i].length) << i;
        Origin found;
        ASSERT_TRUE(origins.Find(all[i].identity, found, cursor)) << i;
        EXPECT_EQ(found.begin, all[i].begin) << i;
        EXPECT_EQ(found.length, all[i].length) << i;
        // Found again at the cursor, and without one.
        ASSERT_TRUE(origins.Find(all[i].identity, found, cursor)) << i;
        EXPECT_EQ(found.begin, all[i].begin) << i;
        ASSERT_TRUE(origins.Find(all[i].identity, found)) << i;
        EXPECT_EQ(found.length, all[i].length) << i;
    }
    // From an origin's order on, up to where the visit stops.
    for (const std::size_t from : {std::size_t{0}, std::size_t{33}, all.size() - 1}) {
        std::vector<std::uint64_t> seen;
        const std::uint64_t id = all[from].identity;
        origins.ForEachFrom((id >> 47) != 0 ? id : id & ((std::uint64_t{1} << 34) - 1), [&](const Origin& origin) {
            seen.push_back(origin.identity);
            return seen.size() < 10;
        });
        ASSERT_FALSE(seen.empty()) << from;
        EXPECT_EQ(seen.front(), all[from].identity) << from;
        EXPECT_EQ(seen.size(), std::min<std::size_t>(10, all.size() - from)) << from;
    }
    // Backwards and by leaps, from a cursor left anywhere.
    for (std::size_t i = all.size(); i-- > 0;) {
        Origin found;
        ASSERT_TRUE(origins.Find(all[(i * 97) % all.size()].identity, found, cursor)) << i;
        EXPECT_EQ(found.begin, all[(i * 97) % all.size()].begin) << i;
    }
    // Identities not there: before the first, between two, with the place of one but another length,
    // behind the last line of the buffer and behind every line.
    Origin found;
    for (const std::uint64_t absent :
         {BufferLine(0, 5), BufferLine(2, 1), all[5].identity + (std::uint64_t{1} << 34), all[5].identity + 1,
          OwnLine(1), OwnLine(1000)}) {
        EXPECT_FALSE(origins.Find(absent, found)) << absent;
        EXPECT_FALSE(origins.Find(absent, found, cursor)) << absent;
    }
}

// Origins added in order, in order in pieces appended one behind another, or out of order and put in order,
// are found by identity with what the file held of them, whatever steps they take.
TEST(ReadOrigins, EveryOriginIsFoundWithWhatTheFileHeldHoweverItWasAdded) {
    const std::vector<Origin> all = Mixed();
    ReadOrigins inOrder;
    for (const Origin& origin : all) {
        inOrder.Add(origin);
    }
    inOrder.Finish();
    ExpectHolds(inOrder, all);
    // Lines placed one behind another take 6 bytes each.
    ReadOrigins packed;
    for (std::uint64_t i = 0; i < 10000; ++i) {
        packed.Add({BufferLine(1 + i * 40, 40), static_cast<std::size_t>(i * 60), 50});
    }
    packed.Finish();
    EXPECT_LT(packed.MemoryUse(), 10000u * 7);

    ReadOrigins pieces;
    pieces.Reserve(all.size());
    for (std::size_t from = 0; from < all.size(); from += 77) {
        ReadOrigins piece;
        for (std::size_t i = from; i < std::min(all.size(), from + 77); ++i) {
            piece.Add(all[i]);
        }
        pieces.Append(std::move(piece));
        EXPECT_EQ(piece.Size(), 0u);
    }
    pieces.Finish();
    ExpectHolds(pieces, all);

    // Pieces of every size (empty ones too) put together at once, on one thread or several, behind origins
    // already held or none; and pieces out of order, which Finish puts in order.
    for (const int threads : {1, 3}) {
        for (const std::size_t held : {std::size_t{0}, std::size_t{5}}) {
            for (const bool shuffle : {false, true}) {
                std::vector<ReadOrigins> parts;
                std::size_t from = held;
                for (std::size_t size = 0; from < all.size(); size = (size * 7 + 3) % 90) {
                    ReadOrigins part;
                    for (std::size_t i = from; i < std::min(all.size(), from + size); ++i) {
                        part.Add(all[i]);
                    }
                    from += size;
                    parts.push_back(std::move(part));
                }
                if (shuffle) {
                    std::reverse(parts.begin(), parts.end());
                }
                ReadOrigins joined;
                for (std::size_t i = 0; i < held; ++i) {
                    joined.Add(all[i]);
                }
                std::vector<ReadOrigins*> each;
                for (ReadOrigins& part : parts) {
                    each.push_back(&part);
                }
                joined.AppendAll(each, threads);
                EXPECT_EQ(joined.Size(), all.size());
                EXPECT_TRUE(std::ranges::all_of(parts, [](const ReadOrigins& p) { return p.Size() == 0; }));
                joined.Finish();
                ExpectHolds(joined, all);
            }
        }
    }

    std::vector<Origin> shuffled = all;
    std::reverse(shuffled.begin(), shuffled.begin() + 100);
    std::rotate(shuffled.begin(), shuffled.begin() + 150, shuffled.end());
    ReadOrigins outOfOrder;
    ReadOrigins back;
    for (std::size_t i = 0; i < shuffled.size(); ++i) {
        (i < 200 ? outOfOrder : back).Add(shuffled[i]);
    }
    outOfOrder.Append(std::move(back));
    outOfOrder.Finish();
    ExpectHolds(outOfOrder, all);

    ReadOrigins none;
    none.Finish();
    Origin found;
    EXPECT_FALSE(none.Find(BufferLine(1, 1), found));
    inOrder.Clear();
    EXPECT_EQ(inOrder.Size(), 0u);
    EXPECT_FALSE(inOrder.Find(all[0].identity, found));
}

// The usual lines of a converted text, one right behind the other with lengths near each other, take 2
// bytes each (3 behind lines read as the file's bytes, which have no origin); where a length is long, far from the other, or what the file held is not right behind, they
// take a long step, and are found as they were added.
TEST(ReadOrigins, UsualLinesOfAConvertedTextTakeTwoBytesEach) {
    std::vector<Origin> usual;
    std::vector<Origin> edges;
    std::uint64_t offset = 1;
    std::size_t begin = 0;
    for (std::uint64_t i = 0; i < 20000; ++i) {
        const std::uint64_t length = 1 + i % 127;
        const auto original = static_cast<std::size_t>(length + (i * 7) % 192);
        usual.push_back({BufferLine(offset, length), begin, original});
        offset += length;
        begin += original;
    }
    ReadOrigins packed;
    for (const Origin& origin : usual) {
        packed.Add(origin);
    }
    packed.Finish();
    EXPECT_LT(packed.MemoryUse(), 20000u * 3);
    ExpectHolds(packed, usual);
        // Each edge of the short steps and just past it, three times over: the lengths 127 and 128, the original
    // 64 shorter and 65, 191 longer and 192, right behind the one before, 255 bytes behind and 256.
    offset = 1;
    begin = 0;
    for (int round = 0; round < 3; ++round) {
        for (const auto& [length, original, gap] : std::vector<std::tuple<std::uint64_t, std::size_t, std::size_t>>{
                 {127, 63, 0}, {127, 62, 0}, {128, 150, 0}, {100, 36, 0}, {100, 35, 0}, {100, 291, 0},
                 {100, 292, 0}, {40, 50, 1}, {40, 50, 255}, {40, 50, 256}, {40, 50, 0}, {1, 0, 0}, {1, 192, 0},
                 {1, 193, 0}}) {
            begin += gap;
            edges.push_back({BufferLine(offset, length), begin, original});
            offset += length;
            begin += original;
        }
    }
    ReadOrigins mixed;
    for (const Origin& origin : edges) {
        mixed.Add(origin);
    }
    mixed.Finish();
    ExpectHolds(mixed, edges);
}

}  // namespace
