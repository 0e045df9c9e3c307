// CMem: a growable byte block with a serial form, used for picture pixels and colour stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/api/archive.h"

// Invariant: size <= capacity; the buffer exists exactly when capacity > 0. Growing allocates the size asked
// plus kGrowth bytes; emptying keeps a buffer of at most kKeepThreshold bytes for reuse.
class CMem : public Serializable {
public:
    static constexpr std::uint32_t kKeepThreshold = 0x2800;
    static constexpr std::uint32_t kGrowth = 0x200;
    static constexpr std::uint16_t kTag = 0x4D59;
    static const SerializableClass theClass;

    CMem() = default;
    CMem(const CMem& other);
    CMem& operator=(const CMem& other);

    // Null when the size is 0.
    std::uint8_t* GetData() { return m_size ? m_data.get() : nullptr; }
    const std::uint8_t* GetData() const { return m_size ? m_data.get() : nullptr; }
    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t GetCapacity() const { return m_capacity; }

    // Room for size bytes; the old contents are not kept. With zero true the bytes are cleared. Null when
    // the memory cannot be had (the block is then empty with no buffer).
    std::uint8_t* SetSize(std::uint32_t size, bool zero = false);
    // The same, keeping the first bytes; size 0 empties. Null when memory runs out (the block unchanged).
    std::uint8_t* Resize(std::uint32_t size);
    // Size 0; a buffer larger than kKeepThreshold is freed.
    void Empty();

    const SerializableClass* GetClass() const override { return &theClass; }
    // WORD kTag, DWORD size, the bytes. Loading a stored size of 0 empties the block.
    void Serialize(Archive& archive) override;

private:
    bool Allocate(std::uint32_t capacity);

    std::unique_ptr<std::uint8_t[]> m_data;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_size = 0;
};
