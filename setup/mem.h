// The installer's growable byte block: one block serves every file record of an install, sized to each piece
// of data as it is read. Its own copy, apart from the editor's picture memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zsetup {

class CMem {
public:
    CMem() = default;
    CMem(const CMem&) = delete;
    CMem& operator=(const CMem&) = delete;

    // Makes room for `size` bytes and returns the buffer: when the capacity is below the size, the old
    // buffer is freed and size + 512 bytes are allocated (a failed allocation leaves the block empty and
    // returns null). The buffer is zero-filled when `zero` is 1. A negative size counts as 0.
    std::uint8_t* SetSize(int size, int zero = 0);
    std::uint8_t* GetData() const { return m_data.get(); }
    int GetSize() const { return m_size; }
    int Capacity() const { return m_capacity; }

    static constexpr int kGrowth = 512;

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    int m_size = 0;
    int m_capacity = 0;
};

}  // namespace zsetup
