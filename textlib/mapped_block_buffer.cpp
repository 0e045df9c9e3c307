/*
 * Provides a fixed-size byte area, backed by a file mapping or a heap block, and on top of it a
 * queue of blocks that evicts the oldest to make room. Block positions are not stored: an offset
 * is the sum of the lengths in front, so ids, lengths and bytes must change together. Create has
 * to succeed before blocks can be added. Adding or removing a block may move others, so callers
 * should keep ids rather than pointers.
 */
#include "textlib/mapped_block_buffer.h"

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <utility>

CMappedBuffer::CMappedBuffer(FailureCallback callback) : m_failureCallback(std::move(callback)) {}

CMappedBuffer::~CMappedBuffer() {
    CMappedBuffer::Release();
}

void CMappedBuffer::Fail() const {
    if (m_failureCallback) {
        m_failureCallback();
    }
}

bool CMappedBuffer::Create(std::uint32_t size, HeapFallback allowHeap) {
    // Virtual, so on a block buffer this also forgets the blocks. The id counter runs on, and ids
    // from before stay unknown afterwards.
    Release();
    m_mapping = FileMapping::CreateAnonymous(size);
    if (m_mapping) {
        m_mode = Mode::Mapping;
        m_nSize = size;
        return true;
    }
    if (allowHeap != HeapFallback::Allow) {
        Fail();
        return false;
    }
    // The nothrow form turns lack of memory into the null tested below; the trailing parentheses
    // zero the block.
    m_heapBlock.reset(new (std::nothrow) std::uint8_t[size]());
    if (!m_heapBlock) {
        Fail();
        return false;
    }
    m_mode = Mode::Heap;
    m_nSize = size;
    return true;
}

std::uint8_t* CMappedBuffer::Map() {
    if (m_mode == Mode::None || m_nSize == 0) {
        return nullptr;
    }
    if (m_mode == Mode::Heap) {
        return m_heapBlock.get();
    }
    std::uint8_t* view = m_mapping->MapView();
    if (!view) {
        Fail();
    }
    return view;
}

void CMappedBuffer::Unmap() {
    if (m_mode == Mode::Mapping) {
        m_mapping->UnmapView();
    }
}

bool CMappedBuffer::IsMapped() const {
    // A heap block counts as mapped at all times, as Unmap leaves it alone.
    return (m_mode == Mode::Mapping && m_mapping->IsMapped()) || m_mode == Mode::Heap;
}

void CMappedBuffer::Release() {
    m_mapping.reset();
    m_heapBlock.reset();
    m_mode = Mode::None;
    m_nSize = 0;
}

CMappedBlockBuffer::CMappedBlockBuffer(FailureCallback callback) : CMappedBuffer(std::move(callback)) {}

void CMappedBlockBuffer::Release() {
    m_ids.clear();
    m_lengths.clear();
    CMappedBuffer::Release();
}

int CMappedBlockBuffer::FindIndex(std::uint32_t id) const {
    if (id == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::uint32_t CMappedBlockBuffer::UsedBytes() const {
    return std::accumulate(m_lengths.begin(), m_lengths.end(), std::uint32_t{0});
}

std::uint32_t CMappedBlockBuffer::AddBlock(std::span<const std::uint8_t> data) {
    const std::uint32_t size = GetSize();
    // Refusing at the highest id keeps the increment below from wrapping to 0, the value that
    // reports failure.
    if (data.empty() || data.size() > size || m_nLastId == std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const auto length = static_cast<std::uint32_t>(data.size());
    std::uint8_t* area = Map();
    if (!area) {
        return 0;
    }
    // Bytes taken from the area itself would be moved by dropping old blocks.
    std::vector<std::uint8_t> copy;
    // std::less orders pointers even when they belong to unrelated objects, which the plain
    // operator does not guarantee.
    if (!std::less<const std::uint8_t*>()(data.data(), area) &&
        std::less<const std::uint8_t*>()(data.data(), area + size)) {
        copy.assign(data.begin(), data.end());
        data = copy;
    }
    std::uint32_t used = UsedBytes();
    // The lengths never add up to more than size, so this subtraction cannot wrap.
    if (size - used < length) {
        // Signed, because the last block dropped may free more than is needed. With size 100,
        // blocks of 40, 30 and 20 and 25 new bytes, need is 15; dropping the 40 leaves used at 50,
        // where the new block goes.
        std::int64_t need = std::int64_t{length} - (size - used);
        std::uint32_t dropped = 0;
        std::size_t count = 0;
        while (need > 0 && count < m_lengths.size()) {
            need -= m_lengths[count];
            dropped += m_lengths[count];
            ++count;
        }
        m_ids.erase(m_ids.begin(), m_ids.begin() + static_cast<std::ptrdiff_t>(count));
        m_lengths.erase(m_lengths.begin(), m_lengths.begin() + static_cast<std::ptrdiff_t>(count));
        // Source and target can overlap, hence memmove. It runs before the copy below, which
        // relies on the remaining blocks starting at offset 0.
        std::memmove(area, area + dropped, size - dropped);
        used -= dropped;
    }
    std::memcpy(area + used, data.data(), length);
    Unmap();
    const std::uint32_t id = ++m_nLastId;
    m_ids.push_back(id);
    m_lengths.push_back(length);
    return id;
}

std::uint8_t* CMappedBlockBuffer::GetBlock(std::uint32_t id, int* index) {
    const int found = FindIndex(id);
    if (found < 0) {
        return nullptr;
    }
    std::uint8_t* area = Map();
    if (!area) {
        return nullptr;
    }
    if (index) {
        *index = found;
    }
    const std::uint32_t offset =
        std::accumulate(m_lengths.begin(), m_lengths.begin() + found, std::uint32_t{0});
    return area + offset;
}

std::int64_t CMappedBlockBuffer::GetBlockLength(std::uint32_t id) const {
    const int found = FindIndex(id);
    return found < 0 ? std::int64_t{-1} : std::int64_t{m_lengths[static_cast<std::size_t>(found)]};
}

void CMappedBlockBuffer::RemoveBlock(std::uint32_t id) {
    int index = -1;
    // Besides finding the block, this leaves the area mapped for the move below.
    std::uint8_t* block = GetBlock(id, &index);
    if (!block) {
        return;
    }
    const std::uint32_t length = m_lengths[static_cast<std::size_t>(index)];
    std::uint8_t* areaEnd = Map() + GetSize();
    // Closes the gap by moving everything behind the block, free bytes included. In an area of
    // 100, removing 30 bytes at offset 40 moves the 30 bytes from offset 70 down to 40.
    std::memmove(block, block + length, static_cast<std::size_t>(areaEnd - block) - length);
    m_ids.erase(m_ids.begin() + index);
    m_lengths.erase(m_lengths.begin() + index);
}
