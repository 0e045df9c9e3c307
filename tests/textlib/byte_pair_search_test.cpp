#include "textlib/byte_pair_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Against a plain find on every length up to 140 (the steps of two sixteen-byte blocks, the single blocks
// behind them, the last one taken back, the short texts walked byte by byte), with the pair at every place,
// its first byte alone, and its bytes the other way round.
TEST(BytePairSearch, HoldsBytesAgreesWithAPlainFind) {
    std::uint32_t state = 86;
    const auto next = [&](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    const char alphabet[] = {'\xB5', '\xC4', 'a', '\x81', ' ', '\xFF'};
    for (const std::string& bytes : {std::string("\xB5\xC4"), std::string("\xC4\xB5"), std::string("a"),
                                     std::string("\xB5\xB5"), std::string()}) {
        for (std::size_t length = 0; length <= 140; ++length) {
            for (int round = 0; round < 60; ++round) {
                std::string text(length, '\0');
                for (char& c : text) {
                    c = alphabet[next(round < 30 ? 3 : 6)];
                }
                // The view's bytes behind its end hold the pair, so that a read past the end would show.
                std::string padded = text + bytes + bytes;
                const std::string_view view(padded.data(), length);
                ASSERT_EQ(HoldsBytes(view, bytes), view.find(bytes) != std::string_view::npos)
                    << testing::PrintToString(text) << " " << testing::PrintToString(bytes);
            }
        }
    }
}

}  // namespace
