/*
 * Reads named streams out of a compound file, a container that keeps each stream as a chain of
 * fixed-size sectors. The constructor loads the tables in the order they depend on each other: the
 * FAT, the directory read through it, then the mini FAT and the mini stream, which the root entry
 * locates. m_valid is set only after all of that has succeeded, and ReadStream returns nothing
 * without it. ReadStream finds the name in the directory and leaves the rest to ReadChain, which
 * gets the sector numbers from Chain and joins their bytes.
 */
#include "formatter/compound_file.h"

#include <algorithm>

#include "formatter/byte_reader.h"

namespace {

constexpr std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;

}  // namespace

bool CompoundFile::HasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignatureSize && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// The bytes are kept as a view, so the caller's buffer has to outlive the object.
CompoundFile::CompoundFile(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {
    ByteReader r(bytes);
    if (!HasSignature(bytes) || bytes.size() < 512) {
        return;
    }
    const int sectorShift = r.U16(0x1E);
    const int miniShift = r.U16(0x20);
    if (sectorShift != 9 && sectorShift != 12) {
        return;
    }
    if (miniShift != 6) {
        return;
    }
    m_sectorSize = std::size_t{1} << sectorShift;
    m_miniSectorSize = std::size_t{1} << miniShift;
    const std::uint32_t fatSectors = r.U32(0x2C);
    const std::uint32_t firstDirectory = r.U32(0x30);
    m_miniCutoff = r.U32(0x38);
    const std::uint32_t firstMiniFat = r.U32(0x3C);
    const std::uint32_t miniFatSectors = r.U32(0x40);
    std::uint32_t difatSector = r.U32(0x44);
    const std::uint32_t difatCount = r.U32(0x48);
    const std::size_t sectorCount = bytes.size() / m_sectorSize;
    // Counts above the number of sectors the file can hold are refused, which also bounds the
    // loops below.
    if (fatSectors > sectorCount || miniFatSectors > sectorCount || difatCount > sectorCount) {
        return;
    }

    // The FAT's own sectors: 109 in the header, the rest through the DIFAT chain.
    std::vector<std::uint32_t> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) {
        fatList.push_back(r.U32(0x4C + i * 4));
    }
    // The last word of a DIFAT sector names the next one: 512 bytes hold 127 FAT sector numbers
    // and that link.
    const std::size_t perDifat = m_sectorSize / 4 - 1;
    for (std::uint32_t d = 0; d < difatCount && fatList.size() < fatSectors; ++d) {
        // sectorCount includes the header's block. The subtraction cannot wrap, as a sectorCount
        // of 0 lets only a difatCount of 0 get this far.
        if (difatSector >= sectorCount - 1) {
            return;
        }
        const std::size_t at = (static_cast<std::size_t>(difatSector) + 1) * m_sectorSize;
        for (std::size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) {
            fatList.push_back(r.U32(at + i * 4));
        }
        difatSector = r.U32(at + perDifat * 4);
    }
    for (std::uint32_t sector : fatList) {
        const std::size_t at = (static_cast<std::size_t>(sector) + 1) * m_sectorSize;
        if (sector >= kDifatSector || !r.Has(at, m_sectorSize)) {
            return;
        }
        // Joined in list order, the words make m_fat[n] the successor of sector n. With 512-byte
        // sectors, sector 200 has its word at position 72 of the second FAT sector.
        for (std::size_t i = 0; i < m_sectorSize / 4; ++i) {
            m_fat.push_back(r.U32(at + i * 4));
        }
    }
    if (!r.Ok()) {
        return;
    }

    const std::optional<std::vector<std::uint8_t>> directory = ReadChain(firstDirectory, 0, false);
    if (!directory) {
        return;
    }
    ByteReader d(*directory);
    for (std::size_t at = 0; at + 128 <= directory->size(); at += 128) {
        Entry entry;
        const int nameBytes = std::min<int>(d.U16(at + 0x40), 64);
        for (int i = 0; i + 1 < nameBytes; i += 2) {
            const char16_t unit = d.U16(at + i);
            if (unit == 0) {
                break;
            }
            entry.name.push_back(unit);
        }
        entry.type = d.U8(at + 0x42);
        entry.start = d.U32(at + 0x74);
        entry.size = d.U32(at + 0x78);
        m_entries.push_back(std::move(entry));
    }
    if (m_entries.empty() || m_entries[0].type != 5) {
        return;
    }

    if (miniFatSectors > 0) {
        const std::optional<std::vector<std::uint8_t>> miniFat =
            ReadChain(firstMiniFat, static_cast<std::uint64_t>(miniFatSectors) * m_sectorSize, false);
        if (!miniFat) {
            return;
        }
        ByteReader m(*miniFat);
        for (std::size_t at = 0; at + 4 <= miniFat->size(); at += 4) {
            m_miniFat.push_back(m.U32(at));
        }
        const Entry& root = m_entries[0];
        // The mini stream itself lies in ordinary sectors. A size of 0 must not reach ReadChain,
        // which would take it as a request for the whole chain.
        if (root.size > 0) {
            const std::optional<std::vector<std::uint8_t>> mini = ReadChain(root.start, root.size, false);
            if (!mini) {
                return;
            }
            m_miniStream = *mini;
        }
    }
    m_valid = true;
}

// Follows the table from start to the end mark. The limit also stops a chain that loops back on
// itself. With a table of 1, 2, end mark, start 0 gives 0, 1, 2 under a limit of 3 and nothing
// under a limit of 2.
std::optional<std::vector<std::uint32_t>> CompoundFile::Chain(std::uint32_t start,
                                                             const std::vector<std::uint32_t>& table,
                                                             std::size_t limit) const {
    std::vector<std::uint32_t> chain;
    std::uint32_t sector = start;
    while (sector != kEndOfChain) {
        if (sector >= table.size() || chain.size() >= limit) {
            return std::nullopt;
        }
        chain.push_back(sector);
        sector = table[sector];
    }
    return chain;
}

std::optional<std::vector<std::uint8_t>> CompoundFile::ReadChain(std::uint32_t start, std::uint64_t size,
                                                                bool mini) const {
    const std::size_t unit = mini ? m_miniSectorSize : m_sectorSize;
    const std::uint64_t available = mini ? m_miniStream.size() : m_bytes.size();
    // Size 0 reads the whole chain (the directory), at most the file's sectors.
    const bool whole = size == 0;
    if (whole) {
        if (start == kEndOfChain) {
            return std::vector<std::uint8_t>();
        }
        size = available / unit * unit;
    }
    if (size > available) {
        return std::nullopt;
    }
    // Rounded up: 1000 bytes in sectors of 512 need 2, from which the loop below takes 512 and 488
    // bytes.
    const std::size_t wanted = static_cast<std::size_t>((size + unit - 1) / unit);
    const std::optional<std::vector<std::uint32_t>> chain = Chain(start, mini ? m_miniFat : m_fat, wanted);
    if (!chain || (mini && chain->size() < wanted)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(size));
    for (std::uint32_t sector : *chain) {
        // The header fills the file's first block, so ordinary sector 3 of 512 bytes starts at
        // 2048; the mini stream has no header, and its sector 3 of 64 bytes starts at 192.
        const std::size_t at = mini ? static_cast<std::size_t>(sector) * unit : (static_cast<std::size_t>(sector) + 1) * unit;
        const std::span<const std::uint8_t> source = mini ? std::span<const std::uint8_t>(m_miniStream) : m_bytes;
        if (at > source.size()) {
            return std::nullopt;
        }
        const std::size_t take = std::min<std::size_t>({unit, source.size() - at, static_cast<std::size_t>(size) - out.size()});
        out.insert(out.end(), source.begin() + static_cast<std::ptrdiff_t>(at),
                   source.begin() + static_cast<std::ptrdiff_t>(at + take));
        if (out.size() == size) {
            break;
        }
    }
    // For a whole chain size was only an upper bound, so a shorter result is accepted.
    if (out.size() != size && !whole) {
        return std::nullopt;
    }
    return out;
}

// Searches the directory as a flat list: the storage a stream belongs to plays no part, and the
// first match decides even if reading it fails.
std::optional<std::vector<std::uint8_t>> CompoundFile::ReadStream(std::u16string_view name) const {
    if (!m_valid) {
        return std::nullopt;
    }
    for (const Entry& entry : m_entries) {
        if (entry.type == 2 && entry.name == name) {
            // With a cutoff of 4096, a stream of 4095 bytes comes from the mini stream and one of
            // 4096 from ordinary sectors.
            return ReadChain(entry.start, entry.size, entry.size < m_miniCutoff);
        }
    }
    return std::nullopt;
}
