#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// An anonymous memory object of fixed size that lives outside the process heap. Its view is mapped into the
// address space on demand and may be unmapped between uses; the contents survive unmapping, and the next
// mapping may lie anywhere. A new object holds zero bytes.
class FileMapping {
public:
    // Null when the object cannot be created.
    static std::unique_ptr<FileMapping> CreateAnonymous(std::size_t size);

    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Start of the view, mapping it when it is not mapped; null when the mapping fails or the size is 0.
    std::uint8_t* MapView();
    // Unmaps the view; pointers into it are invalid afterwards. Nothing when it is not mapped.
    void UnmapView();
    bool IsMapped() const { return m_pView != nullptr; }
    std::size_t GetSize() const { return m_nSize; }

private:
    FileMapping(int descriptor, std::size_t size) : m_nDescriptor(descriptor), m_nSize(size) {}

    int m_nDescriptor;
    std::size_t m_nSize;
    std::uint8_t* m_pView = nullptr;
};
