#pragma once

// Test-side writer of packed scrambled records, with the scrambler's own constants: plain records, and
// compressed records whose items are literals or references to the output of two earlier items.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textlib/scrambler.h"

namespace packed {

inline void AppendHeader(std::string& out, std::size_t length, bool compressed) {
    const auto header = static_cast<std::uint16_t>(length | (compressed ? kPackedCompressedBit : 0));
    out.push_back(static_cast<char>(header & 0xFF));
    out.push_back(static_cast<char>(header >> 8));
}

inline std::string PlainRecord(std::string_view text, std::uint8_t key) {
    std::string out;
    AppendHeader(out, text.size() + 2, false);
    for (char ch : text) {
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(ch) ^ key));
        key = static_cast<std::uint8_t>(key + kUnpackKeyStep);
    }
    return out;
}

struct Item {
    unsigned flag;       // 0 literal, else reference
    std::uint8_t value;  // the literal byte, or the low byte of the referenced index
};

// Items -> record bytes; the map size follows from the payload size, so it is searched for.
inline std::optional<std::string> EncodeCompressed(const std::vector<Item>& items, std::uint8_t key) {
    std::size_t mapSize = 0;
    while (mapSize <= kPackedMaxMapBytes && PackedMapSize(mapSize + items.size()) != mapSize) {
        ++mapSize;
    }
    if (mapSize > kPackedMaxMapBytes) {
        return std::nullopt;
    }
    std::string map(mapSize, '\0');
    std::string bytes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (i < 256) {
            map[i / 8] = static_cast<char>(map[i / 8] | (item.flag << (i % 8)));
        } else {
            const std::size_t at = 32 + (i - 256) / 4;
            map[at] = static_cast<char>(map[at] | (item.flag << (2 * ((i - 256) % 4))));
        }
        bytes.push_back(static_cast<char>(item.flag == 0 ? (item.value ^ key) : item.value));
        key = static_cast<std::uint8_t>(key + kUnpackKeyStep);
    }
    std::string out;
    AppendHeader(out, mapSize + items.size() + 2, true);
    return out + map + bytes;
}

// Compresses the text greedily: at each item, the longest output of two consecutive earlier items that the
// text continues with, else a literal.
inline std::vector<Item> CompressItems(std::string_view text) {
    std::vector<Item> items;
    std::vector<std::size_t> positions{0};
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t i = items.size();
        const std::size_t maxIndex = i < 256 ? 255 : 767;
        std::size_t bestIndex = 0, bestLength = 0;
        for (std::size_t index = 0; index + 2 <= i && index <= maxIndex; ++index) {
            const std::size_t from = positions[index];
            const std::size_t length = positions[index + 2] - from;
            if (length > bestLength && length <= text.size() - at &&
                text.substr(from, length) == text.substr(at, length)) {
                bestIndex = index;
                bestLength = length;
            }
        }
        if (bestLength >= 2) {
            items.push_back(
                {static_cast<unsigned>(bestIndex / 256 + 1), static_cast<std::uint8_t>(bestIndex % 256)});
            at += bestLength;
        } else {
            items.push_back({0, static_cast<std::uint8_t>(text[at])});
            ++at;
        }
        positions.push_back(at);
    }
    return items;
}

inline std::optional<std::string> CompressedRecord(std::string_view text, std::uint8_t key) {
    return EncodeCompressed(CompressItems(text), key);
}

}  // namespace packed
