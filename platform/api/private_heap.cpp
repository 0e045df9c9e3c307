/*
 * Hands out zero-filled blocks from malloc's heap, with a node in front of each that records its
 * size and links it into a doubly linked list. The list lets the destructor free what is still
 * live, and the byte and block counters change together with it. Callers see the address just past
 * the header, so the other methods step back kHeaderSize to find the node.
 */
#include "platform/api/private_heap.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The bookkeeping node sits in front of each block, padded so that the block keeps malloc's alignment.
constexpr std::size_t kHeaderSize = 32;
static_assert(kHeaderSize % alignof(std::max_align_t) == 0);

}  // namespace

PrivateHeap::PrivateHeap(std::size_t maximumSize) : m_nMaximumSize(maximumSize) {
    static_assert(sizeof(Node) <= kHeaderSize);
}

PrivateHeap::~PrivateHeap() {
    Node* node = m_pFirst;
    while (node) {
        // The next pointer is read before the node that holds it is freed.
        Node* next = node->next;
        std::free(node);
        node = next;
    }
}

// Tells whether a block may go from oldSize to newSize; a new block passes oldSize 0. The first
// test keeps the header addition from overflowing, even in a heap without a limit.
bool PrivateHeap::Fits(std::size_t oldSize, std::size_t newSize) const {
    if (newSize > std::numeric_limits<std::size_t>::max() - sizeof(Node) - kHeaderSize) {
        return false;
    }
    if (m_nMaximumSize == 0 || newSize <= oldSize) {
        return true;
    }
    // oldSize is part of the bytes in use, so the subtraction cannot wrap. With a limit of 100 and
    // 60 in use, growing a block from 20 to 70 would make 110 and is refused. The second test
    // catches growth so large that the sum itself wraps round.
    return m_nBytesInUse - oldSize + newSize <= m_nMaximumSize && newSize - oldSize <= m_nMaximumSize;
}

void PrivateHeap::Link(Node* node) {
    node->prev = nullptr;
    node->next = m_pFirst;
    if (m_pFirst) {
        m_pFirst->prev = node;
    }
    m_pFirst = node;
}

void PrivateHeap::Unlink(Node* node) {
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        m_pFirst = node->next;
    }
    if (node->next) {
        node->next->prev = node->prev;
    }
}

std::uint8_t* PrivateHeap::Allocate(std::size_t size) {
    if (!Fits(0, size)) {
        return nullptr;
    }
    // The header is allocated even for size 0, so such a block still has its own non-null address.
    void* memory = std::calloc(1, kHeaderSize + size);
    if (!memory) {
        return nullptr;
    }
    Node* node = static_cast<Node*>(memory);
    node->size = size;
    Link(node);
    m_nBytesInUse += size;
    ++m_nBlockCount;
    return static_cast<std::uint8_t*>(memory) + kHeaderSize;
}

std::uint8_t* PrivateHeap::Reallocate(std::uint8_t* block, std::size_t size) {
    if (!block) {
        return Allocate(size);
    }
    Node* node = reinterpret_cast<Node*>(block - kHeaderSize);
    const std::size_t oldSize = node->size;
    if (!Fits(oldSize, size)) {
        return nullptr;
    }
    // The node is unlinked while realloc may move it, and linked again wherever it ends up; on failure the
    // old allocation is untouched and goes back into the list.
    Unlink(node);
    void* memory = std::realloc(node, kHeaderSize + size);
    if (!memory) {
        Link(node);
        return nullptr;
    }
    node = static_cast<Node*>(memory);
    node->size = size;
    Link(node);
    std::uint8_t* data = static_cast<std::uint8_t*>(memory) + kHeaderSize;
    // realloc leaves the added bytes undefined, so they are cleared here to keep growth
    // zero-filled.
    if (size > oldSize) {
        std::memset(data + oldSize, 0, size - oldSize);
    }
    m_nBytesInUse = m_nBytesInUse - oldSize + size;
    return data;
}

void PrivateHeap::Free(std::uint8_t* block) {
    if (!block) {
        return;
    }
    // The pointer must come from this heap and still be live, as the bytes in front of it are
    // taken for a node unchecked.
    Node* node = reinterpret_cast<Node*>(block - kHeaderSize);
    assert(m_nBlockCount > 0);
    Unlink(node);
    m_nBytesInUse -= node->size;
    --m_nBlockCount;
    std::free(node);
}

std::size_t PrivateHeap::GetSize(const std::uint8_t* block) const {
    assert(block);
    return reinterpret_cast<const Node*>(block - kHeaderSize)->size;
}
