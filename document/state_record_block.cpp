/*
 * Keeps a byte sequence in a block of theDataManager(), reached through a handle, so size and
 * contents are asked for anew on each call. Append alone enlarges the storage ahead of need;
 * Truncate only lowers the used size, which lets later appends reuse the room.
 */
#include "document/state_record_block.h"

#include <algorithm>
#include <cstring>

std::uint32_t StateRecordBlock::Size() const {
    return theDataManager().GetSize(m_handle);
}

std::span<const std::uint8_t> StateRecordBlock::Bytes() const {
    const std::uint8_t* data = theDataManager().GetData(m_handle);
    // A block without data gives an empty span, not a null pointer with a size.
    return data ? std::span<const std::uint8_t>(data, Size()) : std::span<const std::uint8_t>();
}

bool StateRecordBlock::Append(std::span<const std::uint8_t> bytes) {
    CDataManger& manager = theDataManager();
    const std::uint32_t used = Size();
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (size == 0) {
        return true;
    }
    if (size > UINT32_MAX - used) {
        return false;
    }
    if (!manager.SetUsedSize(m_handle, used + size, UsedSizeMode::WriteOnly)) {
        // Grow to twice what is needed, then write the used size back while the storage stays.
        const std::uint64_t wanted = std::max<std::uint64_t>((std::uint64_t{used} + size) * 2, 4096);
        const auto grown = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, UINT32_MAX / 2));
        if (grown < used + size) {
            return false;
        }
        // An append of no bytes gives an empty handle a block that can be resized.
        if (!manager.GetData(m_handle) && !manager.Append(m_handle, bytes.data(), 0)) {
            return false;
        }
        if (!manager.ResizeBlock(m_handle, grown)) {
            return false;
        }
        manager.SetUsedSize(m_handle, used + size, UsedSizeMode::WriteOnly);
    }
    // The pointer is fetched again because resizing may move the storage; for the same reason
    // bytes must not point into this block.
    std::memcpy(manager.GetData(m_handle) + used, bytes.data(), size);
    return true;
}

void StateRecordBlock::Truncate(std::uint32_t size) {
    // A size at or above the current one changes nothing, so this cannot expose unwritten bytes.
    if (size < Size()) {
        theDataManager().SetUsedSize(m_handle, size, UsedSizeMode::WriteOnly);
    }
}

bool StateRecordBlock::Replace(std::uint32_t pos, std::uint32_t oldSize,
                               std::span<const std::uint8_t> bytes) {
    return theDataManager().ReplaceBytes(m_handle, pos, oldSize, bytes.data(),
                                         static_cast<std::uint32_t>(bytes.size()));
}
