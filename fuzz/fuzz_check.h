#pragma once
// What the fuzz targets share: a failed contract aborts with its text, so that libFuzzer and the replay
// runner both stop on it and keep the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: contract failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes the first byte as a choice of the target (0 when there is none) and leaves the rest.
inline std::uint8_t TakeByte(std::string_view& input) {
    if (input.empty()) {
        return 0;
    }
    const auto byte = static_cast<std::uint8_t>(input.front());
    input.remove_prefix(1);
    return byte;
}

// A folder of the process's own for targets whose readers need files on disk; removed by the system's
// temporary-folder cleaning, never by the target.
std::string ScratchFolder();

}  // namespace fuzz
