/*
 * Checks a keyed byte scrambler, the making of password keys and the unpacking of scrambled
 * records. Scrambling a line twice with one key gives the line back, so Scrambled serves for both
 * directions. Records come either from the writer in the packed namespace, for round trips, or as
 * fixed bytes, which also catch a change made alike on the writing and the reading side. Unpack
 * turns a refusal into a readable string, so that good and bad records can be compared the same
 * way.
 */
#include "textlib/scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/textlib/packed_records.h"

namespace {

using namespace std::string_literals;

std::string Scrambled(std::string text, std::uint8_t key) {
    ScrambleLine(text, key);
    return text;
}

TEST(ScramblerTest, ScrambleLineRestoresEveryByteAndNeverMakesControlBytes) {
    // Starts at 1 because a zero byte would end the walk.
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    for (int key = 0; key < 256; ++key) {
        const std::string once = Scrambled(all, static_cast<std::uint8_t>(key));
        ASSERT_EQ(once.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto in = static_cast<std::uint8_t>(all[i]);
            const auto out = static_cast<std::uint8_t>(once[i]);
            // Control bytes pass through unchanged and other bytes never become one, so a
            // scrambled line gains no terminator, tab or line break. The second pass therefore
            // skips the same places and restores the text.
            if (in < 0x20) {
                ASSERT_EQ(out, in);
            } else {
                ASSERT_GE(out, 0x20) << "key " << key << " byte " << int(in);
            }
        }
        ASSERT_EQ(Scrambled(once, static_cast<std::uint8_t>(key)), all) << "key " << key;
    }
}

TEST(ScramblerTest, ControlBytesKeepTheirPlaceAndDoNotAdvanceTheKey) {
    const std::string plain = Scrambled("ab", 0x42);
    const std::string tabbed = Scrambled("a\tb", 0x42);
    // The b comes out the same with and without the tab before it, which shows that the tab used
    // up no key step.
    EXPECT_EQ(tabbed, plain.substr(0, 1) + "\t" + plain.substr(1));
    // The walk ends at the terminator.
    EXPECT_EQ(Scrambled("ab\0cd"s, 0x42).substr(2), "\0cd"s);
}

TEST(ScramblerTest, PasswordKeyUsesTheFirstEightBytes) {
    std::string key = "secret";
    MakePasswordKey(key);
    // Pinned: a change of the scrambler's constants would make every protected file unreadable.
    EXPECT_EQ(key, "\x58\xEB\xE2\x7A\x3A\x22");

    std::string longer = "abcdefghIJK";
    std::string eight = "abcdefgh";
    MakePasswordKey(longer);
    MakePasswordKey(eight);
    EXPECT_EQ(longer, eight);
    EXPECT_EQ(longer.size(), 8u);

    // The pairs differ in a single byte, in the order of bytes, or only in the eighth byte, the
    // last one that counts; six distinct keys mean that each difference matters.
    std::set<std::string> keys;
    for (const char* password : {"a", "b", "ab", "ba", "12345678", "12345679"}) {
        std::string text = password;
        MakePasswordKey(text);
        keys.insert(text);
    }
    EXPECT_EQ(keys.size(), 6u);
}

TEST(ScramblerTest, SubstitutionIsAPermutationKeepingOnlyZero) {
    std::set<std::uint8_t> images(kPasswordSubstitution.begin(), kPasswordSubstitution.end());
    // With 256 entries, that many distinct images means no two bytes share one; as 0 maps to 0, no
    // other byte can turn into it.
    EXPECT_EQ(images.size(), 256u);
    EXPECT_EQ(kPasswordSubstitution[0], 0);
}

// The record is unpacked in place, so the buffer is padded up to the room the text may need. A
// record longer than the room is not cut; the unpacker is just given a span that ends too early. A
// count of 0 is an empty text, not a refusal.
std::string Unpack(std::string record, std::uint8_t key, std::size_t room = 4096) {
    record.resize(std::max(room, record.size()));
    auto* bytes = reinterpret_cast<std::uint8_t*>(record.data());
    const int count = UnpackScrambledRecord(std::span<std::uint8_t>(bytes, room), key);
    return count < 0 ? "(refused)" : record.substr(0, static_cast<std::size_t>(count));
}

TEST(ScramblerTest, EachFormGivesItsFixedBytes) {
    // Pinned: files of the protected and packed forms read only with the bytes they were written with, so a
    // scrambler that changed its walk, its key steps, or did nothing would make every such file unreadable.
    EXPECT_EQ(Scrambled("\xD6\xD0\xCE\xC4 text", 0x5D), "\x4E\xC3\xC0\x8D\xA4\xCB\x9F\x4D\x64");
    EXPECT_EQ(Scrambled("Ab\t~\x7F\x80\xFF", 0x00), "\x7A\x74\x09\xCF\x93\xA7\x9D");
    EXPECT_EQ(Unpack("\x09\x00\xFF\x89\x55\x1D\xC1\xF1\x49"s, 0x99), "first\r\n");
    EXPECT_EQ(Unpack("\x09\x20\x18\xF8\x82\x44\x00\x02\x9F"s, 0x99), "abcabcabc");
}

TEST(ScramblerTest, UnpacksPlainAndCompressedRecords) {
    const std::string text = "\xB1\xED\xB8\xF1 \xA9\xB0\xA9\xA4\xA9\xB4 abab abab abab\r\n";
    EXPECT_EQ(Unpack(packed::PlainRecord(text, 0x99), 0x99), text);
    EXPECT_NE(Unpack(packed::PlainRecord(text, 0x99), 0x98), text);
    EXPECT_EQ(Unpack(*packed::CompressedRecord(text, 0x99), 0x99), text);

    // Past 256 items the map gives two bits per item, reaching items up to 767.
    std::string varied;
    // A fixed seed gives the same text on each run. With only 16 letters short repeats are common,
    // giving references, while long ones are rare, which keeps the number of items high.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 800; ++i) {
        seed = seed * 1103515245u + 12345u;
        varied.push_back(static_cast<char>('A' + (seed >> 16) % 16));
    }
    std::vector<packed::Item> items = packed::CompressItems(varied);
    // These checks make sure the text really exercises the two-bit part of the map. A flag of 2 or
    // more means a referenced index from 256 on: index 300 is stored as flag 2 and value 44.
    ASSERT_GT(items.size(), 256u);
    ASSERT_LE(items.size(), kPackedMaxItems);
    ASSERT_TRUE(
        std::any_of(items.begin(), items.end(), [](const packed::Item& item) { return item.flag >= 2; }));
    EXPECT_EQ(Unpack(*packed::EncodeCompressed(items, 0x05), 0x05), varied);
}

TEST(ScramblerTest, RefusesRecordsBreakingTheLimits) {
    std::vector<packed::Item> literal(769, packed::Item{0, 'x'});
    std::string tooManyItems;
    // Built by hand, since the encoder refuses so many items. 160 map bytes describe 32 * 8 + 128
    // * 4 = 768 items, and a payload of 929 would be 160 map bytes plus 769 items.
    packed::AppendHeader(tooManyItems, 929 + 2, true);
    tooManyItems += std::string(929, '\0');
    // A reference repeats the output of the item it names and of the one after it. Item 2 naming
    // index 1 would need its own output; naming index 0 it repeats "ab".
    const std::vector<packed::Item> selfReference{{0, 'a'}, {0, 'b'}, {1, 1}};
    const std::vector<packed::Item> backReference{{0, 'a'}, {0, 'b'}, {1, 0}};
    struct Case {
        const char* what;
        std::string record;
        std::size_t room;
        const char* result;
    };
    const Case cases[] = {
        {"header only", "\x02\x00"s, 64, ""},
        {"length 1", "\x01\x00"s, 64, "(refused)"},
        {"length beyond the room", packed::PlainRecord("abcdef", 1), 7, "(refused)"},
        {"more than 160 map bytes", tooManyItems, 4096, "(refused)"},
        {"reference to the item itself", *packed::EncodeCompressed(selfReference, 1), 64, "(refused)"},
        {"reference to complete items", *packed::EncodeCompressed(backReference, 1), 64, "abab"},
        {"text longer than the room", *packed::CompressedRecord(std::string(100, 'z'), 1), 64, "(refused)"},
        {"text exactly the room", *packed::CompressedRecord(std::string(64, 'z'), 1), 64,
         "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Unpack(c.record, 1, c.room), c.result) << c.what;
    }
    EXPECT_FALSE(packed::EncodeCompressed(literal, 1).has_value());
}

}  // namespace
