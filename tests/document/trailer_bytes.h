#pragma once
// Test-side builders of trailer bytes from the stored forms: little-endian DWORDs and sections scrambled as
// the trailer scrambles them (byte n - 1 XOR byte n mod 4 of the key, lowest first).

#include <array>
#include <cstdint>
#include <string>

namespace trailer_bytes {

inline std::string Dw(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

template <std::size_t N>
std::string Scrambled(const std::array<std::uint8_t, N>& bytes, std::uint32_t key) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        out.push_back(static_cast<char>(bytes[i] ^ static_cast<std::uint8_t>(key >> (8 * ((i + 1) % 4)))));
    }
    return out;
}

}  // namespace trailer_bytes
