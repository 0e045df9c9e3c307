/*
 * Keeps byte blocks of varying size in a private heap under numeric handles, and adds reference
 * counts, flags, sharing and property lists. The base class maps a handle to a data pointer with a
 * small header in front of it; the derived class maps the same handle to a DWORD, reference count
 * in the high word and flags in the low one. A handle can exist before it has storage, which
 * BLOCK_NO_STORAGE records. Content edits refuse shared blocks and end in the base's resizing,
 * which may move a block, so pointers from GetBlock must be fetched again after an edit.
 */
#include "textlib/block_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The header lies directly before the data pointer: used size at offset 0, slack at offset 4.
// Stored pointers skip it, so each call to the heap must subtract these 8 bytes.
constexpr std::uint32_t kHeaderSize = 8;
// Largest used size a block may have, so that size, slack and header still fit one DWORD.
constexpr std::uint32_t kMaximumBlockSize = std::numeric_limits<std::uint32_t>::max() - kHeaderSize - 0xFFFF;
// Adding or subtracting this changes only the count in the high word: 0x00010004 becomes
// 0x00020004 with the same flags.
constexpr std::uint32_t kOneReference = 0x10000;
constexpr std::uint16_t kMaximumReferences = 0xFFFF;

// The header is copied in host byte order and memcpy makes no demand on alignment. Property
// entries differ: they are read byte by byte as little-endian words.
std::uint32_t ReadUsed(const std::uint8_t* data) {
    std::uint32_t used;
    std::memcpy(&used, data - kHeaderSize, sizeof used);
    return used;
}

void WriteUsed(std::uint8_t* data, std::uint32_t used) {
    std::memcpy(data - kHeaderSize, &used, sizeof used);
}

std::uint16_t ReadSlack(const std::uint8_t* data) {
    std::uint16_t slack;
    std::memcpy(&slack, data - kHeaderSize + 4, sizeof slack);
    return slack;
}

void WriteSlack(std::uint8_t* data, std::uint16_t slack) {
    std::memcpy(data - kHeaderSize + 4, &slack, sizeof slack);
}

std::uint16_t ReadWord(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void WriteWord(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t LowWord(std::uint32_t attribute) {
    return static_cast<std::uint16_t>(attribute);
}
std::uint16_t References(std::uint32_t attribute) {
    return static_cast<std::uint16_t>(attribute >> 16);
}

// Compares b with the room left under the limit instead of adding first, so the sum cannot wrap.
// On false, sum is not written.
bool SumFits(std::uint32_t a, std::uint32_t b, std::uint32_t& sum) {
    if (a > kMaximumBlockSize || b > kMaximumBlockSize - a) {
        return false;
    }
    sum = a + b;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CStorageAllocer

const SerializableClass CStorageAllocer::kClass = {
    "CStorageAllocer", 1,
    []() -> std::unique_ptr<Serializable> { return std::make_unique<CStorageAllocer>(); }};

CStorageAllocer::CStorageAllocer(std::size_t heapMaximum)
    : m_pHeap(std::make_unique<PrivateHeap>(heapMaximum)) {
    m_blocks.reserve(512);
}

CStorageAllocer::~CStorageAllocer() = default;

// Counts upwards and does not reuse freed numbers, so an old handle cannot come to mean a new
// block. When the range is used up it returns 0, which serves as "no handle" throughout.
BlockHandle CStorageAllocer::IssueHandle() {
    if (m_nLastHandle == std::numeric_limits<BlockHandle>::max()) {
        return 0;
    }
    return ++m_nLastHandle;
}

// Allocates exactly header plus size; the slack is only recorded here and first adds storage when
// ResizeSlot reallocates. Returns null for handle 0, an oversized request or a full heap, leaving
// the map unchanged.
std::uint8_t* CStorageAllocer::AllocBlock(BlockHandle handle, std::uint32_t size) {
    if (handle == 0 || size > kMaximumBlockSize) {
        return nullptr;
    }
    std::uint8_t* allocation = m_pHeap->Allocate(size + kHeaderSize);
    if (!allocation) {
        return nullptr;
    }
    std::uint8_t* data = allocation + kHeaderSize;
    WriteUsed(data, size);
    WriteSlack(data, BLOCK_DEFAULT_SLACK);
    PutBlock(handle, data);
    return data;
}

// Takes ownership of the allocation behind data. A block already held under the handle is freed
// and replaced.
void CStorageAllocer::PutBlock(BlockHandle handle, std::uint8_t* data) {
    auto [entry, added] = m_blocks.try_emplace(handle, data);
    if (!added) {
        m_pHeap->Free(entry->second - kHeaderSize);
        entry->second = data;
    }
    // Handles read from an archive arrive here without IssueHandle, so the counter must move past
    // them or they would be issued a second time.
    m_nLastHandle = std::max(m_nLastHandle, handle);
}

// A failed allocation does not give the number back; the next call goes on with the following one.
BlockHandle CStorageAllocer::AllocNewBlock(std::uint32_t size) {
    const BlockHandle handle = IssueHandle();
    if (handle == 0 || !AllocBlock(handle, size)) {
        return 0;
    }
    return handle;
}

std::uint8_t* CStorageAllocer::GetBlock(BlockHandle handle) const {
    const auto found = m_blocks.find(handle);
    return found == m_blocks.end() ? nullptr : found->second;
}

std::uint32_t CStorageAllocer::GetBlockSize(BlockHandle handle) const {
    const std::uint8_t* data = GetBlock(handle);
    return data ? ReadUsed(data) : 0;
}

// The result includes the 8 header bytes and any slack, so it is larger than what GetBlockSize
// reports.
std::uint32_t CStorageAllocer::GetAllocSize(BlockHandle handle) const {
    const std::uint8_t* data = GetBlock(handle);
    return data ? static_cast<std::uint32_t>(m_pHeap->GetSize(data - kHeaderSize)) : 0;
}

// Searches the whole map, so the cost grows with the number of blocks. Only the exact start of a
// block's data matches, not a pointer into its middle.
BlockHandle CStorageAllocer::FindHandle(const std::uint8_t* data) const {
    for (const auto& [handle, block] : m_blocks) {
        if (block == data) {
            return handle;
        }
    }
    return 0;
}

std::uint16_t CStorageAllocer::GetSlack(BlockHandle handle) const {
    const std::uint8_t* data = GetBlock(handle);
    return data ? ReadSlack(data) : 0;
}

// Changes the header only; the storage itself follows at a later resize. A result of 0 can mean
// either a previous slack of 0 or a missing block.
std::uint16_t CStorageAllocer::SetSlack(BlockHandle handle, std::uint16_t slack) {
    std::uint8_t* data = GetBlock(handle);
    if (!data) {
        return 0;
    }
    const std::uint16_t previous = ReadSlack(data);
    WriteSlack(data, slack);
    return previous;
}

// Gives access to the map entry itself, so that ResizeSlot can store a moved address without a
// second lookup.
std::uint8_t** CStorageAllocer::FindBlockSlot(BlockHandle handle) {
    const auto found = m_blocks.find(handle);
    return found == m_blocks.end() ? nullptr : &found->second;
}

std::uint8_t* CStorageAllocer::ResizeBlock(BlockHandle handle, std::uint32_t size) {
    std::uint8_t** slot = FindBlockSlot(handle);
    return slot ? ResizeSlot(*slot, size) : nullptr;
}

// Keeps the storage while the unused part lies between 0 and the slack, so small changes cost no
// reallocation. With slack 100 and an allocation of 208, size 150 leaves 50 spare and stays; size
// 220 gives -20 and size 40 gives 160, so both reallocate, to 328 and 148 bytes. New bytes between
// the old and new used size are zeroed.
std::uint8_t* CStorageAllocer::ResizeSlot(std::uint8_t*& slot, std::uint32_t size) {
    if (size > kMaximumBlockSize) {
        return nullptr;
    }
    std::uint8_t* data = slot;
    const std::uint32_t used = ReadUsed(data);
    const std::uint16_t slack = ReadSlack(data);
    // Signed 64-bit arithmetic is needed because the difference is negative when the block must
    // grow.
    const std::int64_t spare =
        static_cast<std::int64_t>(m_pHeap->GetSize(data - kHeaderSize)) - size - kHeaderSize;
    if (spare < 0 || spare > slack) {
        // The sum cannot overflow, as kMaximumBlockSize leaves room for the header and the largest
        // slack. On failure the slot and the used size keep their old values.
        std::uint8_t* allocation = m_pHeap->Reallocate(data - kHeaderSize, size + slack + kHeaderSize);
        if (!allocation) {
            return nullptr;
        }
        data = allocation + kHeaderSize;
        slot = data;
    }
    // Storage kept from an earlier, larger content may still hold its old bytes.
    if (size > used) {
        std::memset(data + used, 0, size - used);
    }
    WriteUsed(data, size);
    return data;
}

// Resize mode may move the block. The other mode only rewrites the used size within the present
// allocation and fails if size does not fit there.
bool CStorageAllocer::SetUsedSize(BlockHandle handle, std::uint32_t size, UsedSizeMode mode) {
    if (mode == UsedSizeMode::Resize) {
        return ResizeBlock(handle, size) != nullptr;
    }
    std::uint8_t* data = GetBlock(handle);
    // The missing block must be ruled out first: its allocation size is 0, and subtracting the
    // header would wrap to a huge limit.
    if (!data || size > GetAllocSize(handle) - kHeaderSize) {
        return false;
    }
    const std::uint32_t used = ReadUsed(data);
    if (size > used) {
        std::memset(data + used, 0, size - used);
    }
    WriteUsed(data, size);
    return true;
}

// Reducing the size must succeed even when the heap cannot reallocate, so the fallback keeps the
// large storage and lowers the used size alone. The handle must have a block, and size must not
// exceed its used size.
void CStorageAllocer::ShrinkBlock(BlockHandle handle, std::uint32_t size) {
    if (!ResizeBlock(handle, size)) {
        WriteUsed(GetBlock(handle), size);
    }
}

// Covers the whole allocation, header and slack included. std::less is used because the built-in
// comparison gives no dependable order for pointers into unrelated storage.
bool CStorageAllocer::PointsInto(const std::uint8_t* data, const void* bytes) const {
    if (!data || !bytes) {
        return false;
    }
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    const std::uint8_t* start = data - kHeaderSize;
    return !std::less<const std::uint8_t*>()(byte, start) &&
           std::less<const std::uint8_t*>()(byte, start + m_pHeap->GetSize(start));
}

void CStorageAllocer::FreeBlock(BlockHandle handle) {
    const auto found = m_blocks.find(handle);
    if (found == m_blocks.end()) {
        return;
    }
    m_pHeap->Free(found->second - kHeaderSize);
    m_blocks.erase(found);
}

// Loading adds to the present contents: a block with a handle already in use is replaced, others
// stay. Blocks read before a failure remain in the map.
void CStorageAllocer::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        std::vector<BlockHandle> handles;
        handles.reserve(m_blocks.size());
        for (const auto& entry : m_blocks) {
            handles.push_back(entry.first);
        }
        // Sorting makes the stored order depend on the handles alone, not on how the map iterates.
        std::sort(handles.begin(), handles.end());
        archive << static_cast<std::uint32_t>(handles.size());
        for (const BlockHandle handle : handles) {
            const std::uint8_t* data = m_blocks.at(handle);
            const std::uint32_t used = ReadUsed(data);
            // The length counts the header and the data. A block of 5 bytes is stored as handle,
            // 13, 5, slack, a zero word and then the 5 bytes.
            archive << handle << used + kHeaderSize << used << ReadSlack(data) << std::uint16_t{0};
            archive.Write(std::span<const std::uint8_t>(data, used));
        }
        return;
    }
    const auto count = archive.Read<std::uint32_t>();
    archive.RequireRemaining(std::uint64_t{count} * 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto handle = archive.Read<BlockHandle>();
        const auto length = archive.Read<std::uint32_t>();
        // The lower bound is tested first, since the subtraction would wrap for a length under 8.
        if (length < kHeaderSize || length - kHeaderSize > kMaximumBlockSize) {
            throw ArchiveError(ArchiveErrorCause::Generic, "block length");
        }
        archive.RequireRemaining(length);
        const auto used = archive.Read<std::uint32_t>();
        const auto slack = archive.Read<std::uint16_t>();
        archive.Read<std::uint16_t>();
        // The used size is stored twice in effect and both must agree: length 13 requires used 5.
        // Handle 0 is refused because it means "none".
        if (handle == 0 || used != length - kHeaderSize) {
            throw ArchiveError(ArchiveErrorCause::Generic, "block header");
        }
        std::uint8_t* allocation = m_pHeap->Allocate(length);
        if (!allocation) {
            throw ArchiveError(ArchiveErrorCause::Generic, "block allocation");
        }
        std::uint8_t* data = allocation + kHeaderSize;
        try {
            archive.ReadExact(std::span<std::uint8_t>(data, used));
        } catch (...) {
            // Until PutBlock runs, no map entry owns the allocation, so a failed read has to free
            // it here.
            m_pHeap->Free(allocation);
            throw;
        }
        WriteUsed(data, used);
        WriteSlack(data, slack);
        PutBlock(handle, data);
    }
}

// ---------------------------------------------------------------------------------------------------------
// CDataManger

const SerializableClass CDataManger::kClass = {
    "CDataManger", 1, []() -> std::unique_ptr<Serializable> { return std::make_unique<CDataManger>(); }};

CDataManger::CDataManger(std::size_t heapMaximum) : CStorageAllocer(heapMaximum) {
    m_attributes.reserve(512);
}

CDataManger::~CDataManger() = default;

std::uint32_t* CDataManger::FindAttribute(BlockHandle handle) {
    const auto found = m_attributes.find(handle);
    return found == m_attributes.end() ? nullptr : &found->second;
}

const std::uint32_t* CDataManger::FindAttribute(BlockHandle handle) const {
    const auto found = m_attributes.find(handle);
    return found == m_attributes.end() ? nullptr : &found->second;
}

// Creates only the attribute, with a count of 1 and no block; storage follows with the first
// insert or append.
BlockHandle CDataManger::NewHandle(std::uint16_t flags) {
    const BlockHandle handle = IssueHandle();
    if (handle == 0) {
        return 0;
    }
    m_attributes[handle] = kOneReference | flags | BLOCK_NO_STORAGE;
    return handle;
}

// Gives up one reference. The block and the attribute go away with the last one; unknown handles
// are ignored.
void CDataManger::Release(BlockHandle handle) {
    std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute) {
        return;
    }
    if (References(*attribute) > 1) {
        *attribute -= kOneReference;
        return;
    }
    // FreeBlock does nothing for a handle without storage, so such handles need no case of their
    // own.
    FreeBlock(handle);
    m_attributes.erase(handle);
}

void CDataManger::Serialize(Archive& archive) {
    // The blocks must be loaded before the attributes, because the storage bit below is set from
    // what GetBlock finds.
    CStorageAllocer::Serialize(archive);
    if (archive.IsStoring()) {
        std::vector<std::pair<BlockHandle, std::uint32_t>> entries(m_attributes.begin(), m_attributes.end());
        std::sort(entries.begin(), entries.end());
        archive.WriteCount(static_cast<std::uint32_t>(entries.size()));
        for (const auto& [handle, attribute] : entries) {
            archive << handle << attribute;
        }
        return;
    }
    const std::uint32_t count = archive.ReadCount();
    archive.RequireRemaining(std::uint64_t{count} * 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto handle = archive.Read<BlockHandle>();
        auto attribute = archive.Read<std::uint32_t>();
        if (handle == 0) {
            throw ArchiveError(ArchiveErrorCause::Generic, "handle 0");
        }
        // The storage bit must tell the truth, or a release would keep a block or free a missing one.
        if (GetBlock(handle)) {
            attribute &= ~std::uint32_t{BLOCK_NO_STORAGE};
        } else {
            attribute |= BLOCK_NO_STORAGE;
        }
        m_attributes[handle] = attribute;
        // A handle without storage never passed through PutBlock, so the counter has to be raised
        // here as well.
        m_nLastHandle = std::max(m_nLastHandle, handle);
    }
}

// A handle without storage has size 0, so its first append inserts at 0 and allocates the block.
// Appending 0 bytes is enough to create an empty one.
bool CDataManger::Append(BlockHandle handle, const void* data, std::uint32_t size) {
    return InsertBytes(handle, GetBlockSize(handle), data, size);
}

// Opens room at pos and copies data there; null data inserts zeros into an existing block. A
// position past the end is allowed and widens the block up to it. Unknown and shared handles are
// refused.
bool CDataManger::InsertBytes(BlockHandle handle, std::uint32_t pos, const void* data, std::uint32_t size) {
    std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute || (*attribute & BLOCK_SHARED)) {
        return false;
    }
    if (*attribute & BLOCK_NO_STORAGE) {
        std::uint32_t total;
        if (!SumFits(pos, size, total)) {
            return false;
        }
        std::uint8_t* block = AllocBlock(handle, total);
        if (!block) {
            return false;
        }
        *attribute &= ~std::uint32_t{BLOCK_NO_STORAGE};
        if (data && size > 0) {
            std::memcpy(block + pos, data, size);
        }
        return true;
    }
    if (size == 0) {
        return true;
    }
    std::uint8_t** slot = FindBlockSlot(handle);
    if (!slot) {
        return false;
    }
    const std::uint32_t used = ReadUsed(*slot);
    // With 10 bytes used, pos 14 and size 3, the gap is 4 and the block grows to 17; ResizeSlot
    // zeroes bytes 10 to 13.
    const std::uint32_t gap = pos > used ? pos - used : 0;
    std::uint32_t grown;
    if (!SumFits(used + gap, size, grown)) {
        return false;
    }
    // Bytes taken from this very block would move with it.
    std::vector<std::uint8_t> copy;
    if (PointsInto(*slot, data)) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        copy.assign(bytes, bytes + size);
        data = copy.data();
    }
    std::uint8_t* block = ResizeSlot(*slot, grown);
    if (!block) {
        return false;
    }
    // The tail moves up before the new bytes are written over its old place. Inserting 3 bytes at
    // 4 in a block of 10 moves 6 bytes from 4 to 7; the ranges overlap, hence memmove.
    if (pos < used) {
        std::memmove(block + pos + size, block + pos, used - pos);
    }
    if (data) {
        std::memcpy(block + pos, data, size);
    } else {
        // ResizeSlot zeroes only bytes past the old end, so an insert in the middle would
        // otherwise still show old content here.
        std::memset(block + pos, 0, size);
    }
    return true;
}

// Replaces oldSize bytes at pos with size new ones, moving the tail as needed. Nothing to replace,
// or a position at or past the end, becomes an insert; no new data becomes a delete.
bool CDataManger::ReplaceBytes(BlockHandle handle, std::uint32_t pos, std::uint32_t oldSize, const void* data,
                               std::uint32_t size) {
    const std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute) {
        return false;
    }
    const std::uint32_t used = GetBlockSize(handle);
    if (oldSize == 0 || pos >= used) {
        return InsertBytes(handle, pos, data, size);
    }
    if (!data || size == 0) {
        return DeleteBytes(handle, pos, oldSize);
    }
    if (*attribute & (BLOCK_SHARED | BLOCK_NO_STORAGE)) {
        return false;
    }
    // Clamping to the bytes after pos keeps the tail length from wrapping below zero.
    oldSize = std::min(oldSize, used - pos);
    const std::uint32_t tail = used - pos - oldSize;
    std::vector<std::uint8_t> copy;
    if (PointsInto(GetBlock(handle), data)) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        copy.assign(bytes, bytes + size);
        data = copy.data();
    }
    std::uint8_t* block = GetBlock(handle);
    if (size > oldSize) {
        std::uint32_t grown;
        if (!SumFits(used, size - oldSize, grown)) {
            return false;
        }
        // Growth comes before the move because the tail needs the new room: with 10 bytes used,
        // replacing 3 at position 2 by 5 grows to 12 and moves 5 bytes from 5 to 7.
        block = ResizeBlock(handle, grown);
        if (!block) {
            return false;
        }
        std::memmove(block + pos + size, block + pos + oldSize, tail);
    } else if (size < oldSize) {
        // Here the tail moves first, as shrinking could cut it off. Replacing those 3 bytes by 1
        // moves it from 5 to 3 and leaves 8 used.
        std::memmove(block + pos + size, block + pos + oldSize, tail);
        ShrinkBlock(handle, used - (oldSize - size));
        block = GetBlock(handle);
    }
    std::memcpy(block + pos, data, size);
    return true;
}

// Closes the gap by moving the tail down, then shrinks. A count past the end is cut to what
// exists, but a start at or past the end fails. Deleting 0 bytes succeeds even without storage.
bool CDataManger::DeleteBytes(BlockHandle handle, std::uint32_t pos, std::uint32_t count) {
    const std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute || (*attribute & BLOCK_SHARED)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    std::uint8_t* block = GetBlock(handle);
    const std::uint32_t used = GetBlockSize(handle);
    if ((*attribute & BLOCK_NO_STORAGE) || !block || pos >= used) {
        return false;
    }
    count = std::min(count, used - pos);
    std::memmove(block + pos, block + pos + count, used - pos - count);
    ShrinkBlock(handle, used - count);
    return true;
}

// Cuts or zero-extends at the end through the editing routines, so shared blocks are refused
// unless the size already matches. Size 0 empties the block but keeps its allocation for reuse.
bool CDataManger::SetBlockSize(BlockHandle handle, std::uint32_t size) {
    if (size == 0) {
        return ClearBlock(handle, BlockStorage::Keep);
    }
    if (!FindAttribute(handle)) {
        return false;
    }
    const std::uint32_t used = GetBlockSize(handle);
    if (size < used) {
        return DeleteBytes(handle, size, used - size);
    }
    if (size > used) {
        return InsertBytes(handle, used, nullptr, size - used);
    }
    return true;
}

// The handle, its flags and its references survive. Having no storage counts as already clear and
// returns true.
bool CDataManger::ClearBlock(BlockHandle handle, BlockStorage storage) {
    const std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute || (*attribute & BLOCK_SHARED)) {
        return false;
    }
    if ((*attribute & BLOCK_NO_STORAGE) || !GetBlock(handle)) {
        return true;
    }
    if (storage == BlockStorage::Shrink) {
        ShrinkBlock(handle, 0);
    } else {
        SetUsedSize(handle, 0, UsedSizeMode::WriteOnly);
    }
    return true;
}

std::uint16_t CDataManger::SetGrowth(BlockHandle handle, std::uint16_t slack) {
    // Slack is kept in the block header, so a handle without storage first gets an empty block to
    // hold it.
    Append(handle, nullptr, 0);
    return SetSlack(handle, slack);
}

std::uint16_t CDataManger::GetFlags(BlockHandle handle) const {
    const std::uint32_t* attribute = FindAttribute(handle);
    return attribute ? LowWord(*attribute) : 0;
}

// Replaces the flags but carries the storage bit over, since that bit describes the block and not
// a caller's wish. The reference count is untouched.
std::uint16_t CDataManger::SetFlags(BlockHandle handle, std::uint16_t flags) {
    std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute) {
        return 0;
    }
    const std::uint16_t previous = LowWord(*attribute);
    const std::uint16_t kept = previous & BLOCK_NO_STORAGE;
    *attribute = (*attribute & 0xFFFF0000u) | (flags & ~BLOCK_NO_STORAGE) | kept;
    return previous;
}

bool CDataManger::AddFlags(BlockHandle handle, std::uint16_t bits) {
    std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute) {
        return false;
    }
    *attribute |= bits & ~BLOCK_NO_STORAGE;
    return true;
}

// The storage bit is masked out of the request, so callers cannot clear it this way.
bool CDataManger::RemoveFlags(BlockHandle handle, std::uint16_t bits) {
    std::uint32_t* attribute = FindAttribute(handle);
    if (!attribute) {
        return false;
    }
    *attribute &= ~std::uint32_t{static_cast<std::uint16_t>(bits & ~BLOCK_NO_STORAGE)};
    return true;
}

std::uint16_t CDataManger::GetReferenceCount(BlockHandle handle) const {
    const std::uint32_t* attribute = FindAttribute(handle);
    return attribute ? References(*attribute) : 0;
}

// Returns a handle holding one reference for the caller. With BLOCK_SHARED an equal block is
// reused and its count raised, so two equal requests can return the same handle. Empty data gives
// 0.
BlockHandle CDataManger::NewData(std::uint16_t flags, const void* data, std::uint32_t size) {
    if (!data || size == 0) {
        return 0;
    }
    if (flags & BLOCK_SHARED) {
        const BlockHandle found = FindSharedBlock(flags, data, size);
        std::uint32_t* attribute = found ? FindAttribute(found) : nullptr;
        // A block whose reference count is full is not shared further; the bytes get a block of their own.
        if (attribute && References(*attribute) < kMaximumReferences) {
            *attribute = (*attribute & 0xFFFF0000u) + kOneReference + flags;
            return found;
        }
    }
    // The shared flag is held back until the bytes are in, because inserting into a shared block
    // is refused.
    const BlockHandle handle = NewHandle(flags & ~BLOCK_SHARED);
    if (handle == 0) {
        return 0;
    }
    if (!Append(handle, data, size)) {
        // Without this the handle would remain in the attribute map with no owner to release it.
        Release(handle);
        return 0;
    }
    if (flags & BLOCK_SHARED) {
        AddFlags(handle, BLOCK_SHARED);
    }
    return handle;
}

// Applies flags to an existing block and, when they include BLOCK_SHARED, merges it into an equal
// one. The caller must go on with the returned handle, which may differ from the one passed in; 0
// means the handle has no block.
BlockHandle CDataManger::ShareBlock(std::uint16_t flags, BlockHandle handle) {
    std::uint32_t* attribute = FindAttribute(handle);
    const std::uint8_t* block = GetBlock(handle);
    if (!attribute || !block) {
        return 0;
    }
    if (flags & BLOCK_SHARED) {
        // The block itself is excluded, or it could be found as its own match and then be freed.
        const BlockHandle match = FindSharedBlockExcept(flags, block, GetBlockSize(handle), handle);
        std::uint32_t* matchAttribute = match ? FindAttribute(match) : nullptr;
        if (matchAttribute && References(*matchAttribute) < kMaximumReferences) {
            *matchAttribute = (*matchAttribute & 0xFFFF0000u) + kOneReference + flags;
            // The caller's reference moves to the match; owners that still hold the old handle keep a
            // handle without storage.
            FreeBlock(handle);
            *attribute |= BLOCK_NO_STORAGE;
            Release(handle);
            return match;
        }
    }
    *attribute = (*attribute & 0xFFFF0000u) | static_cast<std::uint16_t>(flags & ~BLOCK_NO_STORAGE);
    return handle;
}

BlockHandle CDataManger::FindSharedBlock(std::uint16_t flags, const void* data, std::uint32_t size) const {
    return FindSharedBlockExcept(flags, data, size, 0);
}

// Compares size and bytes of each candidate and returns the lowest matching handle, so the result
// does not depend on the map's iteration order. Calls cost time in proportion to the number of
// handles.
BlockHandle CDataManger::FindSharedBlockExcept(std::uint16_t flags, const void* data, std::uint32_t size,
                                               BlockHandle except) const {
    if (!data) {
        return 0;
    }
    BlockHandle best = 0;
    for (const auto& [handle, attribute] : m_attributes) {
        // The whole flag word must be equal, not just the shared bit, so equal bytes under
        // different flags stay separate.
        if (handle == except || LowWord(attribute) != flags || (best != 0 && handle > best)) {
            continue;
        }
        const std::uint8_t* block = GetBlock(handle);
        if (block && GetBlockSize(handle) == size && std::memcmp(block, data, size) == 0) {
            best = handle;
        }
    }
    return best;
}

bool CDataManger::HasPropertyBlock(BlockHandle handle) const {
    const std::uint32_t* attribute = FindAttribute(handle);
    return attribute && (*attribute & BLOCK_PROPERTIES) && !(*attribute & BLOCK_NO_STORAGE) &&
           GetBlock(handle);
}

// Walks entries made of a key word, a length word and the value. A length above
// PROPERTY_MAX_LENGTH is a boolean marker with no value bytes. After an entry with a 3-byte value
// at 0, the next starts at 7. Returns the entry's offset, or -1 when the key is absent or an entry
// runs past the end.
std::int64_t CDataManger::FindProperty(BlockHandle handle, std::uint16_t key) const {
    const std::uint8_t* block = GetBlock(handle);
    const std::uint32_t used = GetBlockSize(handle);
    std::uint32_t pos = 0;
    // An entry has been checked to fit before pos advances, so pos cannot pass used and the
    // subtraction cannot wrap.
    while (block && used - pos >= 4) {
        const std::uint16_t length = ReadWord(block + pos + 2);
        const std::uint32_t entry = 4 + (length > PROPERTY_MAX_LENGTH ? 0 : length);
        if (entry > used - pos) {
            return -1;
        }
        if (ReadWord(block + pos) == key) {
            return pos;
        }
        pos += entry;
    }
    return -1;
}

// Copies as much of the value as fits, zeroes the rest of the buffer and returns the number of
// bytes copied. A return of 0 leaves the buffer as it was if the property was not found.
std::uint32_t CDataManger::GetProperty(BlockHandle handle, std::uint16_t key,
                                       std::span<std::uint8_t> buffer) const {
    if (buffer.empty() || !HasPropertyBlock(handle)) {
        return 0;
    }
    buffer = buffer.first(std::min<std::size_t>(buffer.size(), 0xFFFF));
    const std::int64_t pos = FindProperty(handle, key);
    if (pos < 0) {
        return 0;
    }
    const std::uint8_t* entry = GetBlock(handle) + pos;
    const std::uint16_t length = ReadWord(entry + 2);
    if (length > PROPERTY_MAX_LENGTH) {
        // A boolean is delivered as four bytes, 1 0 0 0 for true and all zero otherwise, cut to
        // the buffer. Bytes after them are not cleared.
        const std::array<std::uint8_t, 4> value{length == PROPERTY_TRUE ? std::uint8_t{1} : std::uint8_t{0}};
        const std::size_t count = std::min<std::size_t>(value.size(), buffer.size());
        std::memcpy(buffer.data(), value.data(), count);
        return static_cast<std::uint32_t>(count);
    }
    const std::size_t count = std::min<std::size_t>(length, buffer.size());
    std::memcpy(buffer.data(), entry + 4, count);
    std::memset(buffer.data() + count, 0, buffer.size() - count);
    return static_cast<std::uint32_t>(count);
}

std::uint32_t CDataManger::GetPropertyString(BlockHandle handle, std::uint16_t key, std::string& text) const {
    std::array<std::uint8_t, 201> buffer{};
    const std::uint32_t count = GetProperty(handle, key, buffer);
    // The buffer holds one byte more than the limit, so a value over 200 bytes shows up as 201 and
    // is refused instead of being cut.
    if (count < 1 || count > 200) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const char*>(buffer.data());
    text.assign(bytes, std::find(bytes, bytes + count, '\0'));
    return static_cast<std::uint32_t>(text.size());
}

// Updates the entry if the key exists, otherwise appends one unless mode forbids it. Null data
// with size 1 stands for boolean true. An existing entry keeps its kind: a boolean takes no bytes,
// and a value takes no null data.
bool CDataManger::SetProperty(BlockHandle handle, std::uint16_t key, const void* data, std::uint32_t size,
                              PropertyMode mode) {
    const std::uint32_t* attribute = FindAttribute(handle);
    if (size < 1 || size > PROPERTY_MAX_LENGTH || !attribute || !(*attribute & BLOCK_PROPERTIES)) {
        return false;
    }
    const std::int64_t pos = HasPropertyBlock(handle) ? FindProperty(handle, key) : -1;
    if (pos >= 0) {
        if (*attribute & BLOCK_SHARED) {
            return false;
        }
        const auto entry = static_cast<std::uint32_t>(pos);
        const std::uint16_t length = ReadWord(GetBlock(handle) + entry + 2);
        if (length > PROPERTY_MAX_LENGTH) {
            if (data || size != 1) {
                return false;
            }
            WriteWord(GetBlock(handle) + entry + 2, PROPERTY_TRUE);
            return true;
        }
        if (!data) {
            return false;
        }
        if (length == size) {
            // memmove allows data to overlap the stored value.
            std::memmove(GetBlock(handle) + entry + 4, data, size);
            return true;
        }
        if (!ReplaceBytes(handle, entry + 4, length, data, size)) {
            return false;
        }
        // The length word is written after the replacement succeeded, so a failure leaves the old
        // entry consistent. The block may have moved, hence the new GetBlock.
        WriteWord(GetBlock(handle) + entry + 2, static_cast<std::uint16_t>(size));
        return true;
    }
    if (mode == PropertyMode::ExistingOnly) {
        return false;
    }
    const bool boolean = !data && size == 1;
    std::array<std::uint8_t, 4> head{};
    WriteWord(head.data(), key);
    WriteWord(head.data() + 2, boolean ? PROPERTY_TRUE : static_cast<std::uint16_t>(size));
    const std::uint32_t before = GetBlockSize(handle);
    if (!Append(handle, head.data(), head.size())) {
        return false;
    }
    if (!boolean && !Append(handle, data, size)) {
        // Removes the head just appended; left behind, its length would announce value bytes that
        // are not there.
        ShrinkBlock(handle, before);
        return false;
    }
    return true;
}

bool CDataManger::DeleteProperty(BlockHandle handle, std::uint16_t key) {
    if (!HasPropertyBlock(handle)) {
        return false;
    }
    const std::int64_t pos = FindProperty(handle, key);
    if (pos < 0) {
        return false;
    }
    // The entry's extent must be worked out as in FindProperty, or the delete would cut into the
    // next entry: 4 bytes for a boolean, 4 plus the length otherwise.
    const std::uint16_t length = ReadWord(GetBlock(handle) + pos + 2);
    return DeleteBytes(handle, static_cast<std::uint32_t>(pos),
                       4 + (length > PROPERTY_MAX_LENGTH ? 0 : length));
}

// Starts a chain of Write calls, which append at the block's end and so need no position. The
// manager has a single cursor, so starting another chain ends this one.
CDataManger& CDataManger::BeginWrite(BlockHandle handle) {
    m_hCursor = handle;
    m_nCursorMode = 0;
    m_bCursorGood = true;
    return *this;
}

CDataManger& CDataManger::BeginRead(BlockHandle handle) {
    m_hCursor = handle;
    m_nCursorMode = 1;
    m_nCursorPos = 0;
    m_bCursorGood = true;
    return *this;
}

// A failed append clears the good flag, and later writes in the chain are skipped until a new
// Begin call.
CDataManger& CDataManger::Write(const void* data, std::uint32_t size) {
    if (m_hCursor != 0 && m_bCursorGood && m_nCursorMode == 0) {
        m_bCursorGood = Append(m_hCursor, data, size);
    }
    return *this;
}

CDataManger& CDataManger::Read(std::span<std::uint8_t> buffer) {
    if (m_hCursor == 0 || !m_bCursorGood || m_nCursorMode != 1) {
        return *this;
    }
    // Assumed failed until the copy is done, so each early way out stops the rest of the chain.
    m_bCursorGood = false;
    const std::uint32_t used = GetBlockSize(m_hCursor);
    // The buffer is filled completely or not at all; with 10 bytes used and the cursor at 8, a
    // read of 4 fails and the cursor stays at 8.
    if (m_nCursorPos <= used && buffer.size() <= used - m_nCursorPos) {
        if (!buffer.empty()) {
            std::memcpy(buffer.data(), GetBlock(m_hCursor) + m_nCursorPos, buffer.size());
        }
        m_nCursorPos += static_cast<std::uint32_t>(buffer.size());
        m_bCursorGood = true;
    }
    return *this;
}

// Reads up to a zero byte, which must lie inside the used size; without one the read fails and
// text is unchanged.
CDataManger& CDataManger::ReadString(std::string& text) {
    if (m_hCursor == 0 || !m_bCursorGood || m_nCursorMode != 1) {
        return *this;
    }
    m_bCursorGood = false;
    const std::uint8_t* block = GetBlock(m_hCursor);
    const std::uint32_t used = GetBlockSize(m_hCursor);
    if (!block || m_nCursorPos >= used) {
        return *this;
    }
    const auto* start = reinterpret_cast<const char*>(block) + m_nCursorPos;
    const auto* end = reinterpret_cast<const char*>(block) + used;
    const auto* zero = std::find(start, end, '\0');
    if (zero == end) {
        return *this;
    }
    text.assign(start, zero);
    // The cursor also skips the zero: from 4, "ab" ends at 6 and the next read starts at 7.
    m_nCursorPos += static_cast<std::uint32_t>(zero - start) + 1;
    m_bCursorGood = true;
    return *this;
}

// The one manager is built at the first call and shared by its callers, its read and write cursor
// included.
CDataManger& theDataManager() {
    static CDataManger manager;
    return manager;
}
