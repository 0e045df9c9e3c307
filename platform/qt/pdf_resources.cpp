/*
 * Writes pictures and brush tiles as PDF objects and gives back the short names under which page
 * contents draw them. Stencil, Image and Pattern each build a key from the content and pass it to
 * Intern, which returns the known name or has the object written under a new one. Intern also adds
 * each new object to the resource entries, which Entries returns once the last page is drawn. A
 * returned name is a view into m_names, so it should be used before the next call that may clear
 * that map.
 */
#include "platform/qt/pdf_resources.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Pictures larger than this are told apart by two independent 64-bit digests of their bytes instead of the
// bytes themselves, so that a page-sized picture drawn on every sheet is kept once without keeping its
// pixels twice.
constexpr std::size_t kDigestFrom = 4096;

// The cast keeps bytes from 0x80 up from being sign-extended into the high bits of the digest. The
// product wraps modulo 2^64, as the hash intends.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : bytes) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return h;
}

// The key of a picture: its size and its bytes, or their digests.
std::string PictureKey(int width, int height, std::string_view bytes) {
    // The size is part of the key because the same bytes can form different pictures, such as 2 x
    // 8 and 8 x 2.
    std::string key(reinterpret_cast<const char*>(&width), sizeof width);
    key.append(reinterpret_cast<const char*>(&height), sizeof height);
    if (bytes.size() < kDigestFrom) {
        key += bytes;
        return key;
    }
    // A digest cannot be mistaken for raw pixels: within one kind of picture, equal width and
    // height mean equal byte counts, so both keys would be built the same way.
    const std::uint64_t digests[2] = {std::hash<std::string_view>()(bytes), Fnv1a(bytes)};
    key.append(reinterpret_cast<const char*>(digests), sizeof digests);
    return key;
}

}  // namespace

template <typename Write>
std::string_view PdfResources::Intern(char prefix, std::string key, Write&& write) {
    // The prefix keeps a stencil, an image and a pattern with equal bytes apart, and it also
    // begins the object's name.
    key.insert(key.begin(), prefix);
    if (auto it = m_names.find(key); it != m_names.end()) {
        return it->second;
    }
    // Only the memory of what was written is dropped. The resource entries stay, so names already
    // used in page contents still lead to their objects.
    if (m_keyBytes + key.size() > kLimitBytes) {
        m_names.clear();
        m_keyBytes = 0;
    }
    const int object = m_writer.NewObject();
    std::string name = std::string(1, prefix) + std::to_string(object);
    // The number is taken before write runs, and write may take further ones, as Image does for
    // its mask. Object 12 with prefix M is listed as "/M12 12 0 R".
    write(object);
    (prefix == 'P' ? m_patterns : m_xobjects) += '/' + name + ' ' + std::to_string(object) + " 0 R";
    m_keyBytes += key.size();
    return m_names.emplace(std::move(key), std::move(name)).first->second;
}

std::string_view PdfResources::Stencil(const Bitmap& mask, int width, int height) {
    // Rows are one bit per pixel, padded to whole bytes, so a width of 10 takes 2 bytes. A set bit
    // in an image mask is not painted, hence the fill with 0xFF for whatever the mask does not
    // cover.
    const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
    std::string bits(rowBytes * static_cast<std::size_t>(height), '\xFF');
    const int rows = std::min(height, mask.Height());
    const int columns = std::min(width, mask.Width());
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = mask.Row(y);
        char* to = bits.data() + static_cast<std::size_t>(y) * rowBytes;
        const int whole = columns / 8;
        std::memcpy(to, from, static_cast<std::size_t>(whole));
        // With 10 columns one byte is copied whole and the next is combined with 0x3F, which keeps
        // its top two bits and sets the other six.
        if (columns % 8 != 0) {
            // Past the mask's width nothing is painted: those bits set.
            to[whole] = static_cast<char>(from[whole] | (0xFF >> (columns % 8)));
        }
    }
    return Intern('M', PictureKey(width, height, bits), [&](int object) {
        m_writer.WriteStream(object,
                             "/Type/XObject/Subtype/Image/Width " + std::to_string(width) + "/Height " +
                                 std::to_string(height) + "/ImageMask true/BitsPerComponent 1",
                             bits);
    });
}

// The bytes must hold width x height pixels of 4 bytes each in the machine's own byte order, since
// they are read back as 32-bit values.
std::string_view PdfResources::Image(std::string_view argb, int width, int height) {
    return Intern('I', PictureKey(width, height, argb), [&](int object) {
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::string rgb(pixels * 3, '\0');
        std::string alpha(pixels, '\xFF');
        bool transparent = false;
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint32_t p;
            std::memcpy(&p, argb.data() + i * 4, 4);
            rgb[i * 3] = static_cast<char>((p >> 16) & 0xFF);
            rgb[i * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
            rgb[i * 3 + 2] = static_cast<char>(p & 0xFF);
            // Alpha is treated as two-valued: 0 hides the pixel, any other value leaves it fully
            // opaque.
            if ((p >> 24) == 0) {
                alpha[i] = '\0';
                transparent = true;
            }
        }
        const std::string size = "/Width " + std::to_string(width) + "/Height " + std::to_string(height);
        std::string entries =
            "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB/BitsPerComponent 8";
        // The soft mask is written only if some pixel is hidden, so an opaque picture does not
        // carry one.
        if (transparent) {
            const int mask = m_writer.NewObject();
            m_writer.WriteStream(
                mask, "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray/BitsPerComponent 8",
                alpha);
            entries += "/SMask " + std::to_string(mask) + " 0 R";
        }
        m_writer.WriteStream(object, entries, rgb);
    });
}

std::string_view PdfResources::Pattern(const PaperBrush& brush) {
    std::string key;
    // The key is the 64 cells in order, with kNoColor for an empty one, followed by the origin.
    for (const std::optional<ColorRef>& cell : brush.tile) {
        const ColorRef c = cell ? *cell : kNoColor;
        key.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
    // The tile repeats every 8 pixels, so only the origin's remainder matters and brushes 8 pixels
    // apart share a pattern. The second % is for negative origins: -3 % 8 is -3 in C++, and adding
    // 8 gives 5.
    const int ox = ((brush.origin.x % 8) + 8) % 8;
    const int oy = ((brush.origin.y % 8) + 8) % 8;
    key += static_cast<char>(ox);
    key += static_cast<char>(oy);
    return Intern('P', std::move(key), [&](int object) {
        // Runs of one colour along each row, one rectangle each.
        std::string cells;
        for (int y = 0; y < 8; ++y) {
            // A row whose first two cells are red and third is blue gives a rectangle 2 wide at 0
            // and one 1 wide at 2. Empty cells give none, so the page shows through them.
            for (int x = 0; x < 8;) {
                const std::optional<ColorRef>& c = brush.tile[static_cast<std::size_t>(y * 8 + x)];
                int end = x + 1;
                while (end < 8 && brush.tile[static_cast<std::size_t>(y * 8 + end)] == c) {
                    ++end;
                }
                if (c) {
                    AppendPdfColor(cells, *c);
                    cells += " rg " + std::to_string(x) + ' ' + std::to_string(y) + ' ' +
                             std::to_string(end - x) + " 1 re f\n";
                }
                x = end;
            }
        }
        std::string entries =
            "/Type/Pattern/PatternType 1/PaintType 1/TilingType 1/BBox[0 0 8 8]/XStep 8"
            "/YStep 8/Resources<<>>/Matrix[";
        // A pattern's matrix leads to the page's default coordinates and ignores the transform at
        // the start of the content, so the scale and the flip of y are repeated here. With a scale
        // of 0.12, an origin of 3 pixels shifts the tile by 0.36 point.
        AppendPdfNumber(entries, m_scale);
        entries += " 0 0 ";
        AppendPdfNumber(entries, -m_scale);
        entries += ' ';
        AppendPdfNumber(entries, ox * m_scale);
        entries += ' ';
        AppendPdfNumber(entries, m_pageHeight - oy * m_scale);
        entries += ']';
        m_writer.WriteStream(object, entries, cells);
    });
}

// A kind without objects is left out altogether instead of giving an empty dictionary.
std::string PdfResources::Entries() const {
    std::string out;
    if (!m_xobjects.empty()) {
        out += "/XObject<<" + m_xobjects + ">>";
    }
    if (!m_patterns.empty()) {
        out += "/Pattern<<" + m_patterns + ">>";
    }
    return out;
}
