/*
 * Scrambles text lines with a running one-byte key, turns a password into a scrambled key text,
 * and unpacks scrambled records. MakePasswordKey ends by calling ScrambleLine on its own result.
 * UnpackScrambledRecord reads the header and either unscrambles a plain payload itself or hands a
 * compressed one to UnpackCompressed; both write the text over the record.
 */
#include "textlib/scrambler.h"

#include <cstring>

void ScrambleLine(std::span<char> line, std::uint8_t key) {
    for (char& ch : line) {
        const auto byte = static_cast<std::uint8_t>(ch);
        if (byte == 0) {
            break;
        }
        if (byte < 0x20) {
            continue;
        }
        key = static_cast<std::uint8_t>(key + kScrambleLineKeyStep);
        auto result = static_cast<std::uint8_t>(byte ^ key);
        // Equal top three bits would give a control byte, so they are put back from the key: with
        // key 0x3B, 0x30 gives 0x0B, stored as 0x2B, and 0x2B gives 0x30 again.
        if (result < 0x20) {
            result = static_cast<std::uint8_t>(result | (key & 0xE0));
        }
        ch = static_cast<char>(result);
    }
}

void MakePasswordKey(std::string& text) {
    const std::size_t end = text.find('\0');
    if (end != std::string::npos) {
        text.resize(end);
    }
    if (text.size() > kPasswordKeyLength) {
        text.resize(kPasswordKeyLength);
    }
    std::uint8_t seed = kPasswordSeed;
    for (char& ch : text) {
        auto byte = kPasswordSubstitution[static_cast<std::uint8_t>(ch)];
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
        }
        ch = static_cast<char>(byte);
        seed = static_cast<std::uint8_t>(seed ^ byte);
    }
    ScrambleLine(text, seed);
}

namespace {

// Items that a flag map of the given size can describe.
std::size_t ItemsCovered(std::size_t mapSize) {
    // One flag bit for each of the first 256 items, then two bits an item: 33 bytes cover 256 + 4
    // = 260.
    return mapSize <= 32 ? 8 * mapSize : 256 + 4 * (mapSize - 32);
}

int UnpackCompressed(std::span<std::uint8_t> room, std::size_t payloadSize, std::uint8_t key) {
    const std::size_t mapSize = PackedMapSize(payloadSize);
    if (mapSize > kPackedMaxMapBytes || mapSize > payloadSize) {
        return -1;
    }
    const std::size_t itemCount = payloadSize - mapSize;
    if (itemCount > kPackedMaxItems || itemCount > ItemsCovered(mapSize)) {
        return -1;
    }
    // The payload is copied out because the text is written over it from the span's first byte.
    std::array<std::uint8_t, kPackedMaxMapBytes + kPackedMaxItems> work{};
    std::memcpy(work.data(), room.data() + 2, payloadSize);
    const std::uint8_t* map = work.data();
    const std::uint8_t* items = work.data() + mapSize;

    std::array<std::size_t, kPackedMaxItems + 1> positions{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < itemCount; ++i) {
        unsigned flag;
        if (i < 256) {
            flag = (map[i / 8] >> (i % 8)) & 1u;
        } else {
            flag = (map[32 + (i - 256) / 4] >> (2 * ((i - 256) % 4))) & 3u;
        }
        if (flag == 0) {
            if (out >= room.size()) {
                return -1;
            }
            room[out++] = static_cast<std::uint8_t>(items[i] ^ key);
        } else {
            // A reference repeats the output of two successive items, index and index + 1. After
            // "a", "b" and reference 0, reference 1 adds "bab".
            const std::size_t index = (flag - 1) * 256 + items[i];
            if (index + 2 > i) {
                return -1;
            }
            const std::size_t from = positions[index];
            const std::size_t count = positions[index + 2] - from;
            if (count > room.size() - out) {
                return -1;
            }
            std::memcpy(room.data() + out, room.data() + from, count);
            out += count;
        }
        positions[i + 1] = out;
        // The key moves on for references too, though their bytes are not XORed.
        key = static_cast<std::uint8_t>(key + kUnpackKeyStep);
    }
    return static_cast<int>(out);
}

}  // namespace

int UnpackScrambledRecord(std::span<std::uint8_t> record, std::uint8_t key) {
    if (record.size() < 2) {
        return -1;
    }
    const auto header = static_cast<std::uint16_t>(record[0] | (record[1] << 8));
    const std::size_t length = header & kPackedLengthMask;
    if (length < 2 || length > record.size()) {
        return -1;
    }
    const std::size_t payloadSize = length - 2;
    if ((header & kPackedCompressedBit) != 0) {
        return UnpackCompressed(record, payloadSize, key);
    }
    // Reading two bytes ahead of the write lets the payload move down in place, first byte first.
    for (std::size_t i = 0; i < payloadSize; ++i) {
        record[i] = static_cast<std::uint8_t>(record[i + 2] ^ key);
        key = static_cast<std::uint8_t>(key + kUnpackKeyStep);
    }
    return static_cast<int>(payloadSize);
}
