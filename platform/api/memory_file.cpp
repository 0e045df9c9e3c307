/*
 * Implements a file over a vector whose size is the reserved room, while m_length marks the end of
 * the file, so bytes between the two may be left over from earlier content. Reads stop at
 * m_length; writes and SetLength move it and zero the gap they open. Seek may put the position
 * past the end without growing the file.
 */
#include "platform/api/memory_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

// At least 1, because DoWrite divides by it.
MemoryFile::MemoryFile(std::size_t growBy) : m_growBy(std::max<std::size_t>(growBy, 1)) {}

MemoryFile::MemoryFile(std::span<const std::uint8_t> bytes, std::size_t growBy)
    : m_bytes(bytes.begin(), bytes.end()),
      m_length(bytes.size()),
      m_growBy(std::max<std::size_t>(growBy, 1)) {}

void MemoryFile::RequireOpen(const char* operation) const {
    if (!m_open) {
        throw FileError(FileErrorCause::Closed, {}, operation, EBADF);
    }
}

std::uint64_t MemoryFile::Seek(std::int64_t offset, SeekOrigin origin) {
    RequireOpen("seek");
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? static_cast<std::int64_t>(m_position)
                                                              : static_cast<std::int64_t>(m_length);
    // Tested before adding, so the sum cannot overflow: from base 10, offset -10 gives 0 and -11
    // throws.
    if ((offset < 0 && -offset > base) ||
        (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base)) {
        throw FileError(FileErrorCause::BadSeek, {}, "seek", EINVAL);
    }
    m_position = static_cast<std::size_t>(base + offset);
    return m_position;
}

void MemoryFile::SetLength(std::uint64_t length) {
    RequireOpen("set length");
    if (length > m_bytes.size()) {
        m_bytes.resize(static_cast<std::size_t>(length));
    }
    // Shrinking keeps the old bytes: after going from 10 to 4, a length of 8 must zero bytes 4 to
    // 7.
    if (length > m_length) {
        std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_length),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(length), 0);
    }
    m_length = static_cast<std::size_t>(length);
}

std::vector<std::uint8_t> MemoryFile::Detach() {
    // Cuts off the reserve, so the caller gets exactly the file's bytes.
    m_bytes.resize(m_length);
    std::vector<std::uint8_t> bytes = std::move(m_bytes);
    m_bytes.clear();
    m_length = 0;
    m_position = 0;
    return bytes;
}

std::size_t MemoryFile::DoRead(std::span<std::uint8_t> buffer) {
    RequireOpen("read");
    if (m_position >= m_length) {
        return 0;
    }
    const std::size_t count = std::min(buffer.size(), m_length - m_position);
    std::memcpy(buffer.data(), m_bytes.data() + m_position, count);
    m_position += count;
    return count;
}

void MemoryFile::DoWrite(std::span<const std::uint8_t> bytes) {
    RequireOpen("write");
    if (bytes.empty()) {
        return;
    }
    const std::size_t end = m_position + bytes.size();
    if (end > m_bytes.size()) {
        // Rounds up to whole steps: with 1024 bytes held and a step of 1024, an end of 1030 adds
        // one step.
        const std::size_t steps = (end - m_bytes.size() + m_growBy - 1) / m_growBy;
        m_bytes.resize(m_bytes.size() + steps * m_growBy);
    }
    if (m_position > m_length) {
        std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_length),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), 0);
    }
    std::memcpy(m_bytes.data() + m_position, bytes.data(), bytes.size());
    m_position = end;
    m_length = std::max(m_length, end);
}
