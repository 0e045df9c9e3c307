#pragma once
// How many pages of a range of this process's memory are in memory now, read from the process's page map.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// How many of the pages within the count bytes from start on are in the process's memory.
inline std::size_t PagesPresent(const char* start, std::size_t count) {
    constexpr std::size_t kPage = 4096;
    const int records = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::size_t present = 0;
    for (auto page = reinterpret_cast<std::uintptr_t>(start) / kPage;
         page * kPage < reinterpret_cast<std::uintptr_t>(start) + count; ++page) {
        std::uint64_t entry = 0;
        if (pread(records, &entry, sizeof entry, static_cast<off_t>(page * sizeof entry)) == sizeof entry &&
            (entry >> 63) != 0) {
            ++present;
        }
    }
    close(records);
    return present;
}
