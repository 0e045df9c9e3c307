#pragma once
// Test helper: a file in memory on a disk that runs full.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "platform/api/file.h"
#include "platform/api/memory_file.h"

// A file on a disk that has room for a number of bytes more than the file holds: a write that would grow
// the file past that writes what fits and fails. Writes within the file's length always succeed.
class FullDiskFile final : public File {
public:
    FullDiskFile(std::span<const std::uint8_t> bytes, std::size_t room)
        : m_file(bytes), m_limit(bytes.size() + room) {}
    std::uint64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        return m_file.Seek(offset, origin);
    }
    std::uint64_t Position() const override { return m_file.Position(); }
    std::uint64_t Length() const override { return m_file.Length(); }
    void SetLength(std::uint64_t length) override { m_file.SetLength(length); }
    void Flush() override {}
    void Close() override { m_file.Close(); }
    bool IsOpen() const override { return m_file.IsOpen(); }
    std::string Contents() const {
        return {reinterpret_cast<const char*>(m_file.Bytes().data()), m_file.Bytes().size()};
    }

protected:
    std::size_t DoRead(std::span<std::uint8_t> buffer) override { return m_file.Read(buffer); }
    void DoWrite(std::span<const std::uint8_t> bytes) override {
        const std::uint64_t at = m_file.Position();
        const std::size_t fits =
            at >= m_limit ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), m_limit - at));
        m_file.Write(bytes.first(fits));
        if (fits < bytes.size()) {
            throw FileError(FileErrorCause::DiskFull, "full", "write", ENOSPC);
        }
    }

private:
    MemoryFile m_file;
    std::uint64_t m_limit;
};
