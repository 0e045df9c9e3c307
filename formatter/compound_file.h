// A read-only view of a compound file (the storage format embedded objects keep their data in): its
// streams by name. Every sector number, chain and size comes from outside and is checked against the
// file before it is followed; a chain that loops or leaves the file ends the stream as unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CompoundFile {
public:
    // Null-like (IsValid false) unless the bytes begin with the compound file header and its tables read.
    explicit CompoundFile(std::span<const std::uint8_t> bytes);

    bool IsValid() const { return m_valid; }
    // The bytes of the first stream of that name (UTF-16 units as stored, without the terminator), wherever it
    // stands in the storage tree; nothing when there is none or it cannot be read whole.
    std::optional<std::vector<std::uint8_t>> ReadStream(std::u16string_view name) const;

    static constexpr std::size_t kSignatureSize = 8;
    static bool HasSignature(std::span<const std::uint8_t> bytes);

private:
    struct Entry {
        std::u16string name;
        int type = 0;  // 1 storage, 2 stream, 5 root
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };
    std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                                    std::size_t limit) const;
    std::optional<std::vector<std::uint8_t>> ReadChain(std::uint32_t start, std::uint64_t size, bool mini) const;

    std::span<const std::uint8_t> m_bytes;
    bool m_valid = false;
    std::size_t m_sectorSize = 512;
    std::size_t m_miniSectorSize = 64;
    std::uint32_t m_miniCutoff = 4096;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<Entry> m_entries;
    std::vector<std::uint8_t> m_miniStream;
};
