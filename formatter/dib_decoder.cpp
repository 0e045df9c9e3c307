/*
 * Turns device-independent bitmaps into 32-bit bitmaps. DecodePackedDib finds where the header,
 * masks and colour table end and hands the two parts to DecodeDib, which does the decoding. There
 * the header fields are checked first, then the palette or channel masks are set up, then the
 * length of the pixel data is compared with what the rows need. The pixel loop relies on that last
 * check and reads its rows without testing bounds again.
 */
#include "formatter/dib_decoder.h"

#include <vector>

#include "formatter/byte_reader.h"

std::optional<Bitmap> DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    ByteReader header(info);
    const std::uint32_t headerSize = header.U32(0);
    if (!header.Ok() || headerSize < 40 || headerSize > info.size()) {
        return std::nullopt;
    }
    const std::int32_t width = header.I32(4);
    const std::int32_t rawHeight = header.I32(8);
    const int bitCount = header.U16(14);
    const std::uint32_t compression = header.U32(16);
    const std::uint32_t used = header.U32(32);
    const bool topDown = rawHeight < 0;
    // Widened before the sign changes, because the lowest 32-bit value has no positive
    // counterpart; the pixel limit below then refuses such a height.
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxDibPixels ||
        (compression != 0 && compression != 3)) {
        return std::nullopt;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }
    std::vector<ColorRef> palette;
    if (bitCount <= 8) {
        // A stated count of 0 means the full table, 16 entries at 4 bits, and a larger count is
        // cut to what the depth can index. A table that ends early keeps the entries it has.
        const std::uint32_t entries = used ? std::min<std::uint32_t>(used, 1u << bitCount) : (1u << bitCount);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = headerSize + i * 4;
            if (!header.Has(at, 4)) {
                break;
            }
            palette.push_back(MakeRgb(header.U8(at + 2), header.U8(at + 1), header.U8(at)));
        }
        if (palette.empty()) {
            return std::nullopt;
        }
    }
    // Five bits a channel, used for 16-bit pixels that bring no masks of their own.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (compression == 3) {
        if (bitCount != 16 && bitCount != 32) {
            return std::nullopt;
        }
        ByteReader fields(info);
        for (int i = 0; i < 3; ++i) {
            masks[i] = fields.U32(40 + 4 * i);
        }
        if (!fields.Ok()) {
            return std::nullopt;
        }
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes hold 9 bytes of colour.
    const std::int64_t stride = ((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4;
    if (stride * height > static_cast<std::int64_t>(bits.size())) {
        return std::nullopt;
    }
    // Scales one masked channel to 0..255. Mask 0x7C00 gives shift 10 and maximum 31, so the value
    // 0x4000 becomes 16 * 255 / 31 = 131. A zero mask has to leave first, as the loop would find
    // no set bit to stop at.
    const auto component = [](std::uint32_t value, std::uint32_t mask) {
        if (mask == 0) {
            return 0;
        }
        int shift = 0;
        while (!((mask >> shift) & 1)) {
            ++shift;
        }
        const std::uint32_t max = mask >> shift;
        return static_cast<int>(((value & mask) >> shift) * 255 / max);
    };
    Bitmap bitmap(width, static_cast<int>(height), PixelFormat::Rgb32);
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* in = bits.data() + row * stride;
        // Bottom-up data starts with the lowest row: of 10 rows, input row 0 lands at y 9.
        const int y = static_cast<int>(topDown ? row : height - 1 - row);
        for (int x = 0; x < width; ++x) {
            ColorRef c = 0;
            switch (bitCount) {
            // The leftmost pixel sits in the highest bits of its byte. An index beyond a short
            // palette takes the last entry.
            case 1: c = palette[std::min<std::size_t>((in[x / 8] >> (7 - x % 8)) & 1, palette.size() - 1)]; break;
            case 4: c = palette[std::min<std::size_t>((in[x / 2] >> (x % 2 ? 0 : 4)) & 0xF, palette.size() - 1)]; break;
            case 8: c = palette[std::min<std::size_t>(in[x], palette.size() - 1)]; break;
            case 16: {
                const std::uint32_t v = in[x * 2] | (in[x * 2 + 1] << 8);
                c = MakeRgb(component(v, masks[0]), component(v, masks[1]), component(v, masks[2]));
                break;
            }
            case 24: c = MakeRgb(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]); break;
            default: {
                const std::uint32_t v = in[x * 4] | (in[x * 4 + 1] << 8) | (in[x * 4 + 2] << 16) |
                                        (static_cast<std::uint32_t>(in[x * 4 + 3]) << 24);
                c = MakeRgb(component(v, masks[0]), component(v, masks[1]), component(v, masks[2]));
                break;
            }
            }
            bitmap.SetRawPixel(x, y, PixelFromColor(c));
        }
    }
    return bitmap;
}

std::optional<Bitmap> DecodePackedDib(std::span<const std::uint8_t> dib) {
    ByteReader header(dib);
    const std::uint32_t headerSize = header.U32(0);
    const int bitCount = header.U16(14);
    const std::uint32_t compression = header.U32(16);
    const std::uint32_t used = header.U32(32);
    // The depth is bounded before it serves as a shift count; one such as 3 passes here and is
    // refused by DecodeDib.
    if (!header.Ok() || headerSize < 40 || headerSize > dib.size() || bitCount == 0 || bitCount > 32) {
        return std::nullopt;
    }
    // Must agree with what DecodeDib reads from the info part, or the pixel rows would start at
    // the wrong byte. With a 40-byte header, 8 bits and a stated count of 0 it is 40 + 4 * 256 =
    // 1064.
    std::size_t infoSize = headerSize;
    if (bitCount <= 8) {
        infoSize += 4 * static_cast<std::size_t>(used ? std::min<std::uint32_t>(used, 1u << bitCount) : (1u << bitCount));
    } else if (compression == 3 && headerSize == 40) {
        infoSize += 12;
    }
    if (infoSize > dib.size()) {
        return std::nullopt;
    }
    return DecodeDib(dib.first(infoSize), dib.subspan(infoSize));
}
