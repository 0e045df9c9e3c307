/*
 * Grows a reusable byte buffer without keeping its old contents; a smaller request reuses it.
 */
#include "setup/mem.h"

#include <cstring>
#include <limits>
#include <new>

namespace zsetup {

std::uint8_t* CMem::SetSize(int size, int zero) {
    if (size < 0) {
        size = 0;
    }
    // The null test gives even size 0 a real buffer, so null means failure only. After
    // SetSize(100) the capacity is 612.
    if (m_capacity < size || m_data == nullptr) {
        m_data.reset();
        m_capacity = 0;
        m_size = 0;
        if (size > std::numeric_limits<int>::max() - kGrowth) {
            return nullptr;
        }
        m_data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) + kGrowth]);
        if (m_data == nullptr) {
            return nullptr;
        }
        m_capacity = size + kGrowth;
    }
    m_size = size;
    if (zero == 1) {
        std::memset(m_data.get(), 0, static_cast<std::size_t>(size));
    }
    return m_data.get();
}

}  // namespace zsetup
