/*
 * Packs the print settings for one printer into a little-endian byte record and unpacks them
 * again. WriteDevModeRecord appends the fields in a fixed order; ReadDevModeRecord checks the
 * block against that layout, then takes the fields in the same order through a moving cursor. A
 * field added or widened on one side needs the same change on the other and in the size constants.
 */
#include "printing/dev_mode_record.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'Z', 'D', 'M', '1'};
constexpr std::size_t kHeaderSize = 10;
// Four 32-bit fields (paper code, width, height, resolution) and three 16-bit ones: 16 + 6 = 22.
constexpr std::size_t kFieldsSize = 22;

void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
    }
}

// A cursor over the block. It relies on its caller to have checked the length before a read.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    int U16() {
        const int value = m_bytes[m_at] | (m_bytes[m_at + 1] << 8);
        m_at += 2;
        return value;
    }
    // The cast brings the sign back: -1 is stored as FF FF, read as 65535 and returned as -1.
    int I16() { return static_cast<std::int16_t>(U16()); }
    int I32() {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | m_bytes[m_at + static_cast<std::size_t>(i)];
        }
        m_at += 4;
        return static_cast<std::int32_t>(value);
    }
    std::size_t At() const { return m_at; }
    void Skip(std::size_t n) { m_at += n; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteDevModeRecord(std::string_view device, const PrinterSettings& settings) {
    // The name is cut to 65503 bytes so that the whole record's size still fits its 16-bit field.
    const std::size_t nameLength = std::min<std::size_t>(device.size(), 0xFFFF - kHeaderSize - kFieldsSize);
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    Put16(out, kDevModeVersion);
    Put16(out, static_cast<int>(kHeaderSize + nameLength + kFieldsSize));
    Put16(out, static_cast<int>(nameLength));
    out.insert(out.end(), device.begin(), device.begin() + static_cast<std::ptrdiff_t>(nameLength));
    Put32(out, settings.paperCode);
    Put32(out, settings.paperSize.cx);
    Put32(out, settings.paperSize.cy);
    Put16(out, settings.orientation);
    Put16(out, settings.duplex);
    Put16(out, settings.color);
    Put32(out, settings.resolution);
    return out;
}

std::optional<PrinterSettings> ReadDevModeRecord(std::span<const std::uint8_t> block, std::string_view device) {
    if (block.size() < kHeaderSize + kFieldsSize || std::memcmp(block.data(), kMagic, 4) != 0) {
        return std::nullopt;
    }
    Reader reader(block);
    reader.Skip(4);
    const int version = reader.U16();
    const auto size = static_cast<std::size_t>(reader.U16());
    const auto nameLength = static_cast<std::size_t>(reader.U16());
    // The stored size must match both the block and the sum of its parts, so the reads below stay
    // inside it: a 3-byte name needs 10 + 3 + 22 = 35.
    if (version != kDevModeVersion || size != block.size() || size != kHeaderSize + nameLength + kFieldsSize) {
        return std::nullopt;
    }
    const std::string_view name(reinterpret_cast<const char*>(block.data()) + kHeaderSize, nameLength);
    if (name != device) {
        return std::nullopt;
    }
    // The name was compared through a view, so the cursor still stands at its first byte.
    reader.Skip(nameLength);
    PrinterSettings settings;
    settings.paperCode = reader.I32();
    settings.paperSize.cx = reader.I32();
    settings.paperSize.cy = reader.I32();
    settings.orientation = reader.I16();
    settings.duplex = reader.I16();
    settings.color = reader.I16();
    settings.resolution = reader.I32();
    if (settings.paperSize.cx <= 0 || settings.paperSize.cy <= 0 ||
        (settings.orientation != DMORIENT_PORTRAIT && settings.orientation != DMORIENT_LANDSCAPE)) {
        return std::nullopt;
    }
    return settings;
}
