/*
 * Holds bytes in a buffer that may be larger than the block's size, so small changes of size need
 * no allocation. SetSize gives up the old contents and serves assignment and loading, while Resize
 * carries them over. Both hand size 0 to Empty, which decides whether the buffer stays.
 */
#include "formatter/mem_block.h"

#include <algorithm>
#include <cstring>
#include <new>

const SerializableClass CMem::theClass{"CMem", 1, [] { return std::unique_ptr<Serializable>(new CMem); }};

CMem::CMem(const CMem& other) {
    *this = other;
}

// When memory runs out, SetSize has already emptied this block, so a failed copy leaves it empty
// and throws nothing.
CMem& CMem::operator=(const CMem& other) {
    if (this != &other) {
        if (other.m_size == 0) {
            Empty();
        } else if (SetSize(other.m_size) != nullptr) {
            std::memcpy(m_data.get(), other.m_data.get(), other.m_size);
        }
    }
    return *this;
}

bool CMem::Allocate(std::uint32_t capacity) {
    m_data.reset(new (std::nothrow) std::uint8_t[capacity]);
    m_capacity = m_data ? capacity : 0;
    return m_data != nullptr;
}

std::uint8_t* CMem::SetSize(std::uint32_t size, bool zero) {
    if (size == 0) {
        Empty();
        return nullptr;
    }
    if (size > m_capacity) {
        m_data.reset();
        m_capacity = 0;
        m_size = 0;
        // The comparison keeps size + kGrowth from wrapping past 32 bits; a size of 100 allocates
        // 612 bytes.
        if (size > UINT32_MAX - kGrowth || !Allocate(size + kGrowth)) {
            return nullptr;
        }
    }
    m_size = size;
    if (zero) {
        std::memset(m_data.get(), 0, size);
    }
    return m_data.get();
}

std::uint8_t* CMem::Resize(std::uint32_t size) {
    if (size == 0) {
        Empty();
        return nullptr;
    }
    if (size > m_capacity) {
        if (size > UINT32_MAX - kGrowth) {
            return nullptr;
        }
        // The old buffer stays until the new one exists, which leaves the block intact on failure.
        // Bytes past the old size are not initialised.
        std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[size + kGrowth]);
        if (!grown) {
            return nullptr;
        }
        if (m_size) {
            std::memcpy(grown.get(), m_data.get(), m_size);
        }
        m_data = std::move(grown);
        m_capacity = size + kGrowth;
    }
    m_size = size;
    return m_data.get();
}

void CMem::Empty() {
    m_size = 0;
    if (m_capacity > kKeepThreshold) {
        m_data.reset();
        m_capacity = 0;
    }
}

void CMem::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        archive << kTag << m_size;
        if (m_size) {
            archive.Write(std::span<const std::uint8_t>(m_data.get(), m_size));
        }
        return;
    }
    if (archive.Read<std::uint16_t>() != kTag) {
        throw ArchiveError(ArchiveErrorCause::Generic, "CMem tag");
    }
    const auto size = archive.Read<std::uint32_t>();
    if (size == 0) {
        Empty();
        return;
    }
    // The stored size is put to the archive before SetSize allocates for it and gives up the old
    // contents.
    archive.RequireRemaining(size);
    if (SetSize(size) == nullptr) {
        throw ArchiveError(ArchiveErrorCause::Generic, "CMem memory");
    }
    archive.ReadExact(std::span<std::uint8_t>(m_data.get(), size));
}
