// Little-endian reads from a byte range that never go past it: every read of outside data (metafile
// records, compound files) goes through one of these, and a read past the end gives 0 and marks the reader
// failed, so that a caller checks once after a group of reads.
#pragma once

#include <cstdint>
#include <span>

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    std::size_t Size() const { return m_bytes.size(); }
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    std::uint8_t U8(std::size_t offset) { return Has(offset, 1) ? m_bytes[offset] : Fail<std::uint8_t>(); }
    std::uint16_t U16(std::size_t offset) {
        return Has(offset, 2) ? static_cast<std::uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8))
                              : Fail<std::uint16_t>();
    }
    std::int16_t I16(std::size_t offset) { return static_cast<std::int16_t>(U16(offset)); }
    std::uint32_t U32(std::size_t offset) {
        if (!Has(offset, 4)) {
            return Fail<std::uint32_t>();
        }
        return static_cast<std::uint32_t>(m_bytes[offset]) | (static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24);
    }
    std::int32_t I32(std::size_t offset) { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset) {
        const std::uint32_t bits = U32(offset);
        float value;
        static_assert(sizeof value == sizeof bits);
        __builtin_memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The sub-range, or an empty one (and a failed reader) when it does not lie inside.
    std::span<const std::uint8_t> Span(std::size_t offset, std::size_t count) {
        if (!Has(offset, count)) {
            m_ok = false;
            return {};
        }
        return m_bytes.subspan(offset, count);
    }

private:
    template <typename T>
    T Fail() {
        m_ok = false;
        return T{};
    }

    std::span<const std::uint8_t> m_bytes;
    bool m_ok = true;
};
