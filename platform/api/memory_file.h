#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/api/file.h"

// A file held in memory: a growable byte block with a position. Writing past the end grows it, in steps of
// the growth increment, so that many small writes do not reallocate each time.
class MemoryFile final : public File {
public:
    explicit MemoryFile(std::size_t growBy = 1024);
    // A file over a copy of the bytes, positioned at the start.
    explicit MemoryFile(std::span<const std::uint8_t> bytes, std::size_t growBy = 1024);

    std::uint64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::uint64_t Position() const override { return m_position; }
    std::uint64_t Length() const override { return m_length; }
    void SetLength(std::uint64_t length) override;
    void Flush() override {}
    // Keeps the bytes (Bytes and Detach still give them); further reads and writes raise FileError (Closed).
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }

    // The file's bytes, Length() of them.
    std::span<const std::uint8_t> Bytes() const { return {m_bytes.data(), m_length}; }
    // Hands the bytes to the caller and leaves the file empty.
    std::vector<std::uint8_t> Detach();

protected:
    std::size_t DoRead(std::span<std::uint8_t> buffer) override;
    void DoWrite(std::span<const std::uint8_t> bytes) override;

private:
    void RequireOpen(const char* operation) const;

    std::vector<std::uint8_t> m_bytes;  // capacity in use; m_length of them are the file
    std::size_t m_length = 0;
    std::size_t m_position = 0;
    std::size_t m_growBy;
    bool m_open = true;
};
