/*
 * Decodes a one-bit run-length PCX into packed rows, trims black margins at the right and bottom,
 * and draws the result. LoadFile and Decode empty the object first, so a failed load leaves no old
 * picture behind. Decode works in a local buffer and sets m_bits and m_size only at the end, which
 * keeps the two in step. Draw goes through CreateBitmap, which expands the rows anew on each call,
 * and Serialize stores the trimmed rows, not the PCX bytes.
 */
#include "formatter/pcx_picture.h"

#include <algorithm>

#include "formatter/picture.h"

const SerializableClass CPCXPic::theClass{"CPCXPic", 1,
                                          [] { return std::unique_ptr<Serializable>(new CPCXPic); }};

namespace {

int Word(std::span<const std::uint8_t> data, std::size_t at) {
    return data[at] | (data[at + 1] << 8);
}

}  // namespace

void CPCXPic::Free() {
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_size = {};
}

int CPCXPic::LoadFile(const std::string& path) {
    Free();
    std::vector<std::uint8_t> bytes;
    if (!ReadPictureFile(path, bytes)) {
        return 0;
    }
    return Decode(bytes);
}

int CPCXPic::Decode(std::span<const std::uint8_t> data) {
    Free();
    // More than 128 bytes means a full header and at least one data byte, so the fixed offsets
    // given to Word, which checks nothing itself, are in range.
    if (data.size() <= 128 || data[0] != 0x0A || data[1] != 3 || data[2] != 1 || data[3] != 1 || data[65] != 1) {
        return 0;
    }
    const int xMin = Word(data, 4);
    const int yMin = Word(data, 6);
    const int xMax = Word(data, 8);
    const int yMax = Word(data, 10);
    if (xMin >= xMax || yMin >= yMax) {
        return 0;
    }
    const int width = xMax - xMin;
    const int height = yMax - yMin;
    // Rounded up to an even count: 17 pixels need 3 bytes and get 4.
    int rowBytes = (width + 7) / 8;
    rowBytes += rowBytes % 2;
    // Checked before allocating: 16-bit corners allow 65535 x 65535 pixels, which would take about
    // 512 MB.
    if (static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height) > kMaxBits) {
        return 0;
    }
    // Starts as zero, so rows the data doesn't reach stay black and short data still decodes.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes) * height, 0);
    const int dataBytesPerRow = (width + 7) / 8;
    std::size_t in = 128;
    for (int row = 0; row < height && in < data.size(); ++row) {
        std::uint8_t* out = bits.data() + static_cast<std::size_t>(row) * rowBytes;
        int filled = 0;
        while (filled < dataBytesPerRow && in < data.size()) {
            const std::uint8_t b = data[in++];
            // Only bytes from 0xC1 up start a run; 0xC0 is a pixel byte like the lower ones.
            if (b < 0xC1) {
                out[filled++] = b;
                continue;
            }
            if (in >= data.size()) {
                break;
            }
            const std::uint8_t value = data[in++];
            // Held to the row: 0xC5 with 3 bytes left writes 3 and drops the other 2, so nothing
            // spills into the next row.
            const int run = std::min(b - 0xC0, dataBytesPerRow - filled);
            std::fill_n(out + filled, run, value);
            filled += run;
        }
    }
    // Trim the bottom: empty rows at the end go, keeping one.
    int rows = height;
    while (rows > 1) {
        const std::uint8_t* row = bits.data() + static_cast<std::size_t>(rows - 1) * rowBytes;
        if (std::any_of(row, row + rowBytes, [](std::uint8_t b) { return b != 0; })) {
            break;
        }
        --rows;
    }
    // Trim the right: the zero bytes every row ends in.
    int common = rowBytes;
    for (int r = 0; r < rows && common > 0; ++r) {
        const std::uint8_t* row = bits.data() + static_cast<std::size_t>(r) * rowBytes;
        int zeros = 0;
        while (zeros < rowBytes && row[rowBytes - 1 - zeros] == 0) {
            ++zeros;
        }
        common = std::min(common, zeros);
    }
    int newWidth = width;
    int newRowBytes = rowBytes;
    // Rows stay even, so at least 2 bytes must go: 10 bytes with 3 in common leave 7, rounded back
    // to 8, and a width of 64. An all-black picture keeps 2 bytes a row.
    if (common >= 2) {
        newRowBytes = rowBytes - common;
        newRowBytes += newRowBytes % 2;
        if (newRowBytes == 0) {
            newRowBytes = 2;
        }
        newWidth = 8 * newRowBytes;
    }
    m_bits.resize(static_cast<std::size_t>(newRowBytes) * rows);
    for (int r = 0; r < rows; ++r) {
        std::copy_n(bits.data() + static_cast<std::size_t>(r) * rowBytes, newRowBytes,
                    m_bits.data() + static_cast<std::size_t>(r) * newRowBytes);
    }
    m_size = {newWidth, rows};
    return 1;
}

Size CPCXPic::GetSizeLP(DeviceContext* dc) const {
    return dc != nullptr ? dc->DPtoLPSize(m_size) : Size{};
}

Bitmap CPCXPic::CreateBitmap() const {
    if (IsEmpty()) {
        return {};
    }
    Bitmap bitmap(m_size.cx, m_size.cy, PixelFormat::Mono1);
    const int rowBytes = RowBytes();
    for (int y = 0; y < m_size.cy; ++y) {
        const std::uint8_t* row = m_bits.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < m_size.cx && x / 8 < rowBytes; ++x) {
            // Pixel 10, for example, is bit 5 of byte 1.
            bitmap.SetMonoBit(x, y, (row[x / 8] >> (7 - x % 8)) & 1);
        }
    }
    return bitmap;
}

int CPCXPic::Draw(DeviceContext& dc, int x, int y, int scaleX, int scaleY, Rop3 rop) const {
    const Bitmap bitmap = CreateBitmap();
    if (bitmap.IsEmpty()) {
        return 0;
    }
    // Converted before UseDevicePixels, while the caller's mapping still applies; the bitmap's
    // size is already in pixels.
    const Point at = dc.LPtoDP(Point{x, y});
    int width = bitmap.Width();
    int height = bitmap.Height();
    if (scaleX != 1000 || scaleY != 1000) {
        width = MulDiv(width, scaleX, 1000);
        height = MulDiv(height, scaleY, 1000);
    }
    // A zero or negative scale ends here, as does one that rounds a side to nothing.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const int saved = UseDevicePixels(dc);
    dc.DrawBitmap(at.x, at.y, width, height, bitmap, 0, 0, bitmap.Width(), bitmap.Height(), rop ? rop : SRCCOPY);
    dc.RestoreDC(saved);
    return 1;
}

void CPCXPic::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        archive << kTag << static_cast<std::uint32_t>(m_bits.size());
        if (!m_bits.empty()) {
            archive << static_cast<std::uint32_t>(m_size.cx) << static_cast<std::uint32_t>(m_size.cy);
            archive.Write(std::span<const std::uint8_t>(m_bits));
        }
        return;
    }
    Free();
    if (archive.Read<std::uint16_t>() != kTag) {
        throw ArchiveError(ArchiveErrorCause::Generic, "CPCXPic tag");
    }
    const auto count = archive.Read<std::uint32_t>();
    if (count == 0) {
        return;
    }
    const auto width = archive.Read<std::int32_t>();
    const auto height = archive.Read<std::int32_t>();
    // The count comes from the archive, so it is checked before it sizes the buffer.
    archive.RequireRemaining(count);
    std::vector<std::uint8_t> bits(count);
    archive.ReadExact(std::span<std::uint8_t>(bits));
    // Bits that do not match the stated size are consumed and the picture stays empty.
    const std::int64_t rowBytes = height > 0 ? count / height : 0;
    // A count of 20 with height 10 gives 2-byte rows, enough for widths up to 16; a remainder, an
    // odd row length or a row too short for the width is refused.
    if (width > 0 && height > 0 && count % height == 0 && rowBytes * 8 >= width && rowBytes % 2 == 0) {
        m_bits = std::move(bits);
        m_size = {width, height};
    }
}
