/*
 * Keeps memory in a memfd object that is reached through one mapped view at a time. The descriptor
 * keeps the contents alive while no view is mapped.
 */
#include "platform/api/file_mapping.h"

#include <sys/mman.h>
#include <unistd.h>

std::unique_ptr<FileMapping> FileMapping::CreateAnonymous(std::size_t size) {
    const int descriptor = memfd_create("zolt98-area", MFD_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    // A new memfd is empty; this gives it its size, and the added bytes read as zero.
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FileMapping>(new FileMapping(descriptor, size));
}

FileMapping::~FileMapping() {
    UnmapView();
    close(m_nDescriptor);
}

std::uint8_t* FileMapping::MapView() {
    // Repeated calls return the same view without counting, so a single UnmapView ends it for
    // every user. Size 0 stops here because mmap refuses it.
    if (m_pView || m_nSize == 0) {
        return m_pView;
    }
    // MAP_SHARED sends writes to the object itself; with a private mapping they would be lost on
    // unmapping.
    void* view = mmap(nullptr, m_nSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_nDescriptor, 0);
    if (view == MAP_FAILED) {
        return nullptr;
    }
    m_pView = static_cast<std::uint8_t*>(view);
    return m_pView;
}

void FileMapping::UnmapView() {
    if (m_pView) {
        munmap(m_pView, m_nSize);
        m_pView = nullptr;
    }
}
