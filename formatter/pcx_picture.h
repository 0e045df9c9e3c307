// CPCXPic: a monochrome picture read from a 1-bit run-length PCX file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/api/archive.h"
#include "platform/api/device_context.h"

// Empty, or bits and a size: rows of an even number of bytes, top row first, 8 pixels a byte with the
// leftmost in the top bit, a set bit white.
class CPCXPic : public Serializable {
public:
    static constexpr std::uint16_t kTag = 0x5058;
    // The largest picture decoded: rows times row bytes.
    static constexpr std::size_t kMaxBits = 64u * 1024 * 1024;
    static const SerializableClass theClass;

    CPCXPic() = default;
    explicit CPCXPic(const std::string& path) { LoadFile(path); }
    explicit CPCXPic(std::span<const std::uint8_t> bytes) { Decode(bytes); }

    // Reads and decodes a regular file of 1 byte to 64 MB; 1, or 0 with the picture empty.
    int LoadFile(const std::string& path);
    // Decodes 1-bit run-length PCX bytes (version 3, one plane); 1, or 0 with the picture empty.
    int Decode(std::span<const std::uint8_t> data);
    void Free();

    bool IsEmpty() const { return m_bits.empty(); }
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }
    Size GetPixelSize() const { return m_size; }
    int RowBytes() const { return m_size.cy > 0 ? static_cast<int>(m_bits.size() / m_size.cy) : 0; }
    // Width and height in pixels converted to the device context's logical units.
    Size GetSizeLP(DeviceContext* dc) const;
    // The bits as a 1-bit bitmap; empty when there are none.
    Bitmap CreateBitmap() const;
    // At the logical point, at the natural pixel size when both scales are 1000 per mille, else stretched to
    // width x scaleX / 1000 by height x scaleY / 1000 pixels; 1 or 0.
    int Draw(DeviceContext& dc, int x, int y, int scaleX, int scaleY, Rop3 rop) const;

    const SerializableClass* GetClass() const override { return &theClass; }
    // WORD kTag, DWORD byte count (0 when empty); then DWORD width, DWORD height and the bits.
    void Serialize(Archive& archive) override;

private:
    std::vector<std::uint8_t> m_bits;
    Size m_size;
};
