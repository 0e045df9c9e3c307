#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/api/file_mapping.h"

enum class HeapFallback { Refuse, Allow };

// A fixed-size byte area of its own outside the process heap: an anonymous file mapping whose view is mapped
// only while it is used, with an ordinary heap block as the fallback. A pointer into the area is valid until
// the next Unmap (or Release).
class CMappedBuffer {
public:
    enum class Mode { None, Mapping, Heap };
    // Called when the area cannot be created or mapped; may be empty.
    using FailureCallback = std::function<void()>;

    explicit CMappedBuffer(FailureCallback callback = {});
    virtual ~CMappedBuffer();
    CMappedBuffer(const CMappedBuffer&) = delete;
    CMappedBuffer& operator=(const CMappedBuffer&) = delete;

    // Releases whatever existed, then creates an area of size zero bytes: a file mapping, or with Allow a
    // heap block when the mapping cannot be made. False (after the callback) when neither could be made; the
    // buffer then works without an area and every Map gives null.
    bool Create(std::uint32_t size, HeapFallback allowHeap);
    // Start of the area, mapping the view when needed; null when nothing was created, the size is 0 or the
    // mapping fails (after the callback).
    std::uint8_t* Map();
    // Unmaps the view of a file mapping; nothing for a heap block.
    void Unmap();
    // Frees the area and returns to Mode::None.
    virtual void Release();

    Mode GetMode() const { return m_mode; }
    std::uint32_t GetSize() const { return m_nSize; }
    bool IsMapped() const;

private:
    void Fail() const;

    FailureCallback m_failureCallback;
    Mode m_mode = Mode::None;
    std::uint32_t m_nSize = 0;
    std::unique_ptr<FileMapping> m_mapping;
    std::unique_ptr<std::uint8_t[]> m_heapBlock;
};

// A first-in, first-out list of variable-length blocks tagged by ids inside a CMappedBuffer. The blocks lie
// back to back from offset 0 in list order, oldest first; the bytes behind the last block are free. A new
// block that does not fit drops just as many of the oldest blocks as it needs.
//
// Ids are positive and issued in increasing order; an id is never issued twice by one buffer, so a record
// that names a dropped block can never reach a newer one.
class CMappedBlockBuffer : public CMappedBuffer {
public:
    explicit CMappedBlockBuffer(FailureCallback callback = {});

    // Copies the bytes in as the newest block and returns its id; 0 for no bytes, more bytes than the area
    // holds, or an area that cannot be mapped. The area is unmapped afterwards.
    std::uint32_t AddBlock(std::span<const std::uint8_t> data);
    // Pointer to the block inside the mapped area, and its index in the list when index is given; null when
    // the id is 0 or absent. The area stays mapped.
    std::uint8_t* GetBlock(std::uint32_t id, int* index = nullptr);
    // The block's length; -1 when the id is 0 or absent.
    std::int64_t GetBlockLength(std::uint32_t id) const;
    // Removes the block, moving the newer ones down; nothing when the id is 0 or absent. The area stays
    // mapped.
    void RemoveBlock(std::uint32_t id);
    // Also forgets every block.
    void Release() override;

    std::size_t GetBlockCount() const { return m_ids.size(); }
    // Ids of the blocks, oldest first.
    const std::vector<std::uint32_t>& GetIds() const { return m_ids; }

private:
    // Index of the id in the list, or -1.
    int FindIndex(std::uint32_t id) const;
    std::uint32_t UsedBytes() const;

    std::vector<std::uint32_t> m_ids;
    std::vector<std::uint32_t> m_lengths;
    std::uint32_t m_nLastId = 0;
};
