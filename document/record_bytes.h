#pragma once
// Field-by-field access to the byte-exact records of document files: little-endian numbers written to and
// read from a fixed span, each at the position where the previous field ended. Both sides stay inside the
// span: a write or read past its end is a contract violation the record sizes rule out (static_assert at each
// record).

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>

class RecordWriter {
public:
    explicit RecordWriter(std::span<std::uint8_t> out) : m_out(out) {}

    template <typename T>
    void Put(T value) {
        using Bits = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        const auto bits = std::bit_cast<Bits>(value);
        assert(m_at + sizeof(T) <= m_out.size());
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_out[m_at++] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    }
    void PutBytes(std::span<const std::uint8_t> bytes) {
        assert(m_at + bytes.size() <= m_out.size());
        if (!bytes.empty()) {
            std::memcpy(m_out.data() + m_at, bytes.data(), bytes.size());
        }
        m_at += bytes.size();
    }
    void PutZeros(std::size_t count) {
        assert(m_at + count <= m_out.size());
        std::memset(m_out.data() + m_at, 0, count);
        m_at += count;
    }
    std::size_t Position() const { return m_at; }

private:
    std::span<std::uint8_t> m_out;
    std::size_t m_at = 0;
};

class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> in) : m_in(in) {}

    template <typename T>
    T Get() {
        using Bits = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        assert(m_at + sizeof(T) <= m_in.size());
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<Bits>(bits | static_cast<Bits>(static_cast<Bits>(m_in[m_at++]) << (8 * i)));
        }
        return std::bit_cast<T>(bits);
    }
    void GetBytes(std::span<std::uint8_t> out) {
        assert(m_at + out.size() <= m_in.size());
        if (!out.empty()) {
            std::memcpy(out.data(), m_in.data() + m_at, out.size());
        }
        m_at += out.size();
    }
    void Skip(std::size_t count) {
        assert(m_at + count <= m_in.size());
        m_at += count;
    }
    std::size_t Position() const { return m_at; }

private:
    std::span<const std::uint8_t> m_in;
    std::size_t m_at = 0;
};
