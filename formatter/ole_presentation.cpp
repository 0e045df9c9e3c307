/*
 * Finds a drawable picture and a type name in an embedded object's compound file.
 * ReadOlePresentation reads the name first, then tries three stream names in order and hands each
 * usable stream's format, extent and data to PictureOf, which picks the decoder. A null from
 * PictureOf sends the loop on to the next stream. Name and picture don't depend on each other, so
 * either can be present alone.
 */
#include "formatter/ole_presentation.h"

#include <vector>

#include "formatter/byte_reader.h"
#include "formatter/compound_file.h"
#include "formatter/dib_decoder.h"
#include "formatter/metafile_picture.h"

namespace {

constexpr std::uint32_t CF_METAFILEPICT = 3;
constexpr std::uint32_t CF_DIB = 8;
constexpr std::uint32_t CF_ENHMETAFILE = 14;

std::shared_ptr<const PictureContent> PictureOf(std::uint32_t format, std::span<const std::uint8_t> data, Size extent) {
    if (format == CF_DIB) {
        std::optional<Bitmap> bitmap = DecodePackedDib(data);
        return bitmap ? MakeBitmapContent(std::move(*bitmap), extent) : nullptr;
    }
    if (format == CF_ENHMETAFILE) {
        return MetafilePicture::Parse(data);
    }
    if (format == CF_METAFILEPICT) {
        // Tried as it stands first, so a frame the metafile brings itself wins over the extent.
        if (auto metafile = MetafilePicture::Parse(data)) {
            return metafile;
        }
        // A plain metafile without a window of its own: give it the extent as its frame, in 0.01 mm.
        std::vector<std::uint8_t> placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0};
        const auto word = [&](int v) {
            placeable.push_back(static_cast<std::uint8_t>(v));
            placeable.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        // The frame's fields are signed 16-bit, so an extent of 40000 is held to 32767 instead of
        // turning negative.
        word(std::min(extent.cx, 0x7FFF));
        word(std::min(extent.cy, 0x7FFF));
        // Units per inch: 2540 makes one unit 0.01 mm, the unit of extent.
        word(2540);
        placeable.insert(placeable.end(), {0, 0, 0, 0, 0, 0});
        placeable.insert(placeable.end(), data.begin(), data.end());
        return MetafilePicture::Parse(placeable);
    }
    return nullptr;
}

}  // namespace

OlePresentation ReadOlePresentation(std::span<const std::uint8_t> storage) {
    OlePresentation result;
    const CompoundFile file(storage);
    if (!file.IsValid()) {
        return result;
    }
    if (const auto compObj = file.ReadStream(u"\u0001CompObj")) {
        ByteReader r(*compObj);
        const std::uint32_t length = r.U32(28);
        // The stored length counts the terminating zero, so 1 means an empty name.
        if (r.Ok() && length > 1 && r.Has(32, length)) {
            const std::span<const std::uint8_t> name = r.Span(32, length - 1);
            result.typeName.assign(name.begin(), name.end());
        }
    }
    for (const char16_t* name : {u"\u0002OlePres000", u"\u0002OlePres001", u"\u0002OlePres002"}) {
        const auto stream = file.ReadStream(name);
        if (!stream) {
            continue;
        }
        ByteReader r(*stream);
        const std::uint32_t marker = r.U32(0);
        if (marker != 0xFFFFFFFF) {
            continue;  // no standard clipboard format: nothing this system can draw
        }
        const std::uint32_t format = r.U32(4);
        const std::uint32_t deviceSize = r.U32(8);
        // The size field counts its own 4 bytes, and smaller values are taken as 4: with 0 or 4,
        // at is 12, the extent is read at 28 and 32, and the data starts at 40.
        const std::size_t at = 8 + (deviceSize >= 4 ? deviceSize : 4);
        const Size extent{r.I32(at + 16), r.I32(at + 20)};
        const std::uint32_t size = r.U32(at + 24);
        const std::span<const std::uint8_t> data = r.Span(at + 28, size);
        if (!r.Ok() || extent.cx <= 0 || extent.cy <= 0) {
            continue;
        }
        // Set before decoding, so the extent is kept even if no stream yields a picture.
        result.extent = extent;
        result.picture = PictureOf(format, data, extent);
        if (result.picture) {
            break;
        }
    }
    return result;
}
