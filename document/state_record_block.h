#pragma once
// The block in theDataManager() that holds a layout's compact state-change records in line order, one for
// each laid-out line that changes the print state (LAYOUT_STATE_CHANGE). Appending grows the block's storage
// geometrically, so that laying out a long text copies the records a bounded number of times; cutting back is
// a truncation that keeps the storage.

#include <cstdint>
#include <span>

#include "textlib/block_store.h"

class StateRecordBlock {
public:
    explicit StateRecordBlock(BlockHandle handle) : m_handle(handle) {}

    BlockHandle Handle() const { return m_handle; }
    std::uint32_t Size() const;
    // The records; valid until the next change of the block.
    std::span<const std::uint8_t> Bytes() const;
    // False (the block unchanged) when the storage cannot grow.
    bool Append(std::span<const std::uint8_t> bytes);
    // Keeps the first size bytes (size at most Size()).
    void Truncate(std::uint32_t size);
    // Replaces oldSize bytes at pos by bytes; false (unchanged) on failure.
    bool Replace(std::uint32_t pos, std::uint32_t oldSize, std::span<const std::uint8_t> bytes);

private:
    BlockHandle m_handle;
};
