#pragma once

#include <cstddef>
#include <cstdint>

// A private heap of zero-filled byte blocks. Every block is taken from it and all of them are freed with it,
// so one owner's many small blocks stay apart from the rest of the process's memory and can be counted.
//
// Invariant: every pointer handed out and not yet freed is a live block of exactly GetSize bytes; the blocks'
// sizes add up to GetBytesInUse.
class PrivateHeap {
public:
    // maximumSize 0: the heap grows as needed. Otherwise an allocation that would take the sum of the live
    // blocks past maximumSize bytes fails.
    explicit PrivateHeap(std::size_t maximumSize = 0);
    ~PrivateHeap();
    PrivateHeap(const PrivateHeap&) = delete;
    PrivateHeap& operator=(const PrivateHeap&) = delete;

    // A zero-filled block of size bytes (size 0 allowed); null when it cannot be had.
    std::uint8_t* Allocate(std::size_t size);
    // The block resized to size bytes: contents kept up to the smaller size, any growth zero-filled; the
    // block may move. Null on failure, and the old block is then unchanged and still valid.
    std::uint8_t* Reallocate(std::uint8_t* block, std::size_t size);
    // Frees a block of this heap; null is ignored.
    void Free(std::uint8_t* block);

    // Size of a live block of this heap.
    std::size_t GetSize(const std::uint8_t* block) const;
    std::size_t GetBytesInUse() const { return m_nBytesInUse; }
    std::size_t GetBlockCount() const { return m_nBlockCount; }

private:
    struct Node {
        Node* prev;
        Node* next;
        std::size_t size;
    };

    bool Fits(std::size_t oldSize, std::size_t newSize) const;
    void Link(Node* node);
    void Unlink(Node* node);

    std::size_t m_nMaximumSize;
    std::size_t m_nBytesInUse = 0;
    std::size_t m_nBlockCount = 0;
    Node* m_pFirst = nullptr;
};
