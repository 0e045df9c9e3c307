#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/api/archive.h"
#include "platform/api/private_heap.h"

// Handles of the block store are positive numbers; 0 means "no handle". A handle number is issued once per
// store and never again, so a stale handle can only ever meet "no such handle", never another owner's block.
using BlockHandle = std::uint32_t;

// Low-word attribute flags of a CDataManger handle. Bits not named here are the caller's, kept unchanged.
constexpr std::uint16_t BLOCK_NO_STORAGE = 0x0002;  // issued, no storage yet (kept by the store itself)
constexpr std::uint16_t BLOCK_SHARED = 0x0004;      // read-only block found by content, shared by owners
constexpr std::uint16_t BLOCK_PROPERTIES = 0x0008;  // the block is a sequence of tagged properties

// Tagged properties: entries {WORD key, WORD length, length bytes}. A length above PROPERTY_MAX_LENGTH is an
// entry without data standing for a boolean: PROPERTY_TRUE is true, the other such lengths false.
constexpr std::uint16_t PROPERTY_MAX_LENGTH = 0xFFFC;
constexpr std::uint16_t PROPERTY_TRUE = 0xFFFE;
constexpr std::uint16_t PROPERTY_FALSE = 0xFFFF;

// Default slack of a new block: spare bytes added on growth and tolerated behind the used size on shrinking.
constexpr std::uint16_t BLOCK_DEFAULT_SLACK = 10;

enum class UsedSizeMode { WriteOnly, Resize };
enum class BlockStorage { Keep, Shrink };
enum class PropertyMode { ExistingOnly, AddMissing };

// Growable zero-filled byte blocks behind integer handles, all taken from one private heap.
//
// Each allocation is an 8-byte header {DWORD used size, WORD slack, WORD 0} followed by the data; the data
// pointer handed out points behind the header and the capacity is the allocation's size less 8. Invariant:
// used size <= capacity, and every byte that became part of a block by growing it reads as zero until it is
// written. A data pointer is valid until the next operation that changes that block's size.
class CStorageAllocer : public Serializable {
public:
    // Run-time class record (schema 1, creatable); registering it is the caller's business, since the system
    // itself never archives a store.
    static const SerializableClass kClass;

    // heapMaximum 0: the private heap grows as needed; otherwise the blocks together may take at most that
    // many bytes, and growth beyond it fails like an exhausted heap.
    explicit CStorageAllocer(std::size_t heapMaximum = 0);
    virtual ~CStorageAllocer();
    CStorageAllocer(const CStorageAllocer&) = delete;
    CStorageAllocer& operator=(const CStorageAllocer&) = delete;

    // Makes a zero-filled block of size data bytes (slack 10) for the handle, replacing any block it had;
    // null on failure (the handle's old block then stays).
    std::uint8_t* AllocBlock(BlockHandle handle, std::uint32_t size);
    // The same under a new handle; 0 on failure.
    BlockHandle AllocNewBlock(std::uint32_t size);
    // Data pointer of the handle's block; null when it has none.
    std::uint8_t* GetBlock(BlockHandle handle) const;
    // Used size; 0 without a block.
    std::uint32_t GetBlockSize(BlockHandle handle) const;
    // Size of the whole allocation, header included; 0 without a block.
    std::uint32_t GetAllocSize(BlockHandle handle) const;
    // The handle whose data pointer is data; 0 when none.
    BlockHandle FindHandle(const std::uint8_t* data) const;
    // Stores a new slack and returns the previous one (0 without a block).
    std::uint16_t SetSlack(BlockHandle handle, std::uint16_t slack);
    // Sets the used size. Storage is reallocated to size + slack when the size does not fit or more than the
    // slack would be spare. Returns the (possibly moved) data pointer; null on failure, the block unchanged.
    std::uint8_t* ResizeBlock(BlockHandle handle, std::uint32_t size);
    // Resize: ResizeBlock. WriteOnly: writes the used size and keeps the storage; refused for a size beyond
    // the capacity.
    bool SetUsedSize(BlockHandle handle, std::uint32_t size, UsedSizeMode mode);
    // Frees the block and forgets it; the handle number is not issued again.
    void FreeBlock(BlockHandle handle);

    // Serial form: DWORD block count, then per block DWORD handle, DWORD L = used size + 8 and L bytes (the
    // header and the used data). Loading takes each block with its capacity equal to its used size, raises
    // the last handle number to the largest one read, and raises ArchiveError for a length that does not
    // match its header or runs past the data, a handle 0, or a block that cannot be allocated.
    const SerializableClass* GetClass() const override { return &kClass; }
    void Serialize(Archive& archive) override;

    // Number of handles with a block.
    std::size_t GetBlockCount() const { return m_blocks.size(); }
    const PrivateHeap& GetHeap() const { return *m_pHeap; }

protected:
    // The next handle number; 0 when the numbers are used up.
    BlockHandle IssueHandle();
    std::uint16_t GetSlack(BlockHandle handle) const;
    // Cuts the used size to size (size <= used size) and gives back storage when more than the slack would be
    // spare; when the storage cannot be given back it stays, so cutting never fails.
    void ShrinkBlock(BlockHandle handle, std::uint32_t size);
    // Whether bytes lies inside the storage of the block at data (and so may move with it).
    bool PointsInto(const std::uint8_t* data, const void* bytes) const;
    // The map entry holding the handle's data pointer; null when it has no block. Stays valid until that
    // handle's block is freed.
    std::uint8_t** FindBlockSlot(BlockHandle handle);
    // ResizeBlock on a map entry, updating it when the block moves.
    std::uint8_t* ResizeSlot(std::uint8_t*& data, std::uint32_t size);

    BlockHandle m_nLastHandle = 0;

private:
    // Records the block under the handle, freeing the block it had, and keeps the handle counter above it.
    void PutBlock(BlockHandle handle, std::uint8_t* data);

    std::unique_ptr<PrivateHeap> m_pHeap;
    std::unordered_map<BlockHandle, std::uint8_t*> m_blocks;  // handle -> data pointer
};

// The block store's manager: every handle gets an attribute DWORD (low word flags, high word reference
// count), blocks are edited bytewise, read-only blocks can be shared by content, blocks can hold tagged
// properties, and a sequential cursor reads or writes one block. Operations return true (or a handle) on
// success and false (0) on refusal or failure, the block then unchanged. data arguments are null or point to
// size bytes; a null data with a non-zero size inserts zero bytes.
class CDataManger : public CStorageAllocer {
public:
    static const SerializableClass kClass;

    explicit CDataManger(std::size_t heapMaximum = 0);
    ~CDataManger() override;

    // A new handle with the flags' low word | BLOCK_NO_STORAGE and reference count 1; no storage yet.
    BlockHandle NewHandle(std::uint16_t flags);
    // Drops one reference; at the last one frees the block and removes the handle.
    void Release(BlockHandle handle);
    std::uint8_t* GetData(BlockHandle handle) const { return GetBlock(handle); }
    std::uint32_t GetSize(BlockHandle handle) const { return GetBlockSize(handle); }

    bool Append(BlockHandle handle, const void* data, std::uint32_t size);
    // Inserts at pos; a pos beyond the used size first extends the block with zero bytes up to pos.
    bool InsertBytes(BlockHandle handle, std::uint32_t pos, const void* data, std::uint32_t size);
    // oldSize 0 or pos at or beyond the used size: InsertBytes. Null data or size 0: DeleteBytes. Otherwise
    // replaces oldSize bytes (cut at the end) by the new ones.
    bool ReplaceBytes(BlockHandle handle, std::uint32_t pos, std::uint32_t oldSize, const void* data,
                      std::uint32_t size);
    bool DeleteBytes(BlockHandle handle, std::uint32_t pos, std::uint32_t count);
    // Cuts the tail or appends zero bytes; size 0 is ClearBlock(Keep).
    bool SetBlockSize(BlockHandle handle, std::uint32_t size);
    // Used size 0; Shrink lets the storage fall back to the slack, Keep keeps it.
    bool ClearBlock(BlockHandle handle, BlockStorage storage);
    // Gives the handle a block (an empty Append) and sets its slack; returns the previous slack.
    std::uint16_t SetGrowth(BlockHandle handle, std::uint16_t slack);

    // Low word of the attribute; 0 for a handle that does not exist.
    std::uint16_t GetFlags(BlockHandle handle) const;
    // Replace, set or clear flag bits; the reference count and BLOCK_NO_STORAGE stay as they are.
    std::uint16_t SetFlags(BlockHandle handle, std::uint16_t flags);
    bool AddFlags(BlockHandle handle, std::uint16_t bits);
    bool RemoveFlags(BlockHandle handle, std::uint16_t bits);
    // Number of owners of the handle; 0 for a handle that does not exist.
    std::uint16_t GetReferenceCount(BlockHandle handle) const;

    // A handle whose block holds a copy of the bytes. With BLOCK_SHARED an existing shared block with equal
    // flags and bytes gains an owner and is returned instead. 0 for null data, size 0 or failure.
    BlockHandle NewData(std::uint16_t flags, const void* data, std::uint32_t size);
    // Turns the handle's block into a shared one. With BLOCK_SHARED and an equal shared block elsewhere, the
    // handle's block is freed, the caller's reference moves to that block, and that block's handle is
    // returned; otherwise the handle takes the flags and is returned. 0 when the handle has no block.
    BlockHandle ShareBlock(std::uint16_t flags, BlockHandle handle);
    // The first handle (lowest number) whose flags equal flags and whose block holds exactly these bytes.
    BlockHandle FindSharedBlock(std::uint16_t flags, const void* data, std::uint32_t size) const;

    // Copies the property's data into the buffer (at most buffer.size() bytes, the rest of the buffer
    // zero-filled) and returns the number copied; a boolean gives a little-endian DWORD 1 or 0 (as far as the
    // buffer reaches). 0 when the key is missing or the handle holds no properties.
    std::uint32_t GetProperty(BlockHandle handle, std::uint16_t key, std::span<std::uint8_t> buffer) const;
    // A property of 1 to 200 bytes as text up to its first zero byte, returning the text's length; otherwise
    // 0 and the string unchanged.
    std::uint32_t GetPropertyString(BlockHandle handle, std::uint16_t key, std::string& text) const;
    // Writes a property of 1 to PROPERTY_MAX_LENGTH bytes; null data with size 1 is a true boolean. A missing
    // key is appended with AddMissing and refused with ExistingOnly.
    bool SetProperty(BlockHandle handle, std::uint16_t key, const void* data, std::uint32_t size,
                     PropertyMode mode);
    bool DeleteProperty(BlockHandle handle, std::uint16_t key);

    // Sequential cursor over one block. Each operation returns the manager; IsCursorGood tells whether the
    // last one succeeded, and after a failure every operation fails until the next BeginRead or BeginWrite.
    CDataManger& BeginWrite(BlockHandle handle);
    CDataManger& BeginRead(BlockHandle handle);
    CDataManger& Write(const void* data, std::uint32_t size);
    CDataManger& Read(std::span<std::uint8_t> buffer);
    // Reads up to the next zero byte, which it passes.
    CDataManger& ReadString(std::string& text);
    bool IsCursorGood() const { return m_bCursorGood; }

    // The allocator's serial form, then the attributes: a count (WORD, or 0xFFFF and a DWORD), then per
    // handle DWORD handle and DWORD attribute. After loading, BLOCK_NO_STORAGE tells truly whether a handle
    // has a block.
    const SerializableClass* GetClass() const override { return &kClass; }
    void Serialize(Archive& archive) override;

    // Number of handles that exist.
    std::size_t GetHandleCount() const { return m_attributes.size(); }

private:
    std::uint32_t* FindAttribute(BlockHandle handle);
    const std::uint32_t* FindAttribute(BlockHandle handle) const;
    BlockHandle FindSharedBlockExcept(std::uint16_t flags, const void* data, std::uint32_t size,
                                      BlockHandle except) const;
    // Offset of the property entry with the key, or -1; only entries lying wholly inside the block count.
    std::int64_t FindProperty(BlockHandle handle, std::uint16_t key) const;
    bool HasPropertyBlock(BlockHandle handle) const;

    std::unordered_map<BlockHandle, std::uint32_t> m_attributes;
    BlockHandle m_hCursor = 0;
    std::uint32_t m_nCursorPos = 0;
    std::uint32_t m_nCursorMode = 0;  // 0 writing, 1 reading
    bool m_bCursorGood = false;
};

// The process-wide block store: built on first use (the start-up sequence touches it before the application
// object is made) and destroyed at exit after everything built later.
CDataManger& theDataManager();
