/*
 * Decodes the payloads of fill records into small structs or a single colour, reading fields at
 * fixed offsets and keeping no state between calls.
 */
#include "formatter/fill_records.h"

#include <algorithm>

#include "formatter/byte_reader.h"

GradientFillRecord ReadGradientFill(std::span<const std::uint8_t> payload) {
    ByteReader reader(payload);
    GradientFillRecord record;
    record.direction = reader.I32(0);
    // The stated count is clamped to the array, and record.count follows the stops really present:
    // a 16-byte payload that states 5 stops yields 2.
    const int count = std::clamp(reader.I32(4), 0, kMaxGradientColours);
    for (int k = 0; k < count && reader.Has(8 + 4 * static_cast<std::size_t>(k), 4); ++k) {
        record.colours[static_cast<std::size_t>(k)] = reader.U32(8 + 4 * static_cast<std::size_t>(k));
        record.count = k + 1;
    }
    return record;
}

PictureFillRecord ReadPictureFill(std::span<const std::uint8_t> payload) {
    ByteReader reader(payload);
    PictureFillRecord record;
    record.placement = reader.I32(0);
    if (payload.size() > 4) {
        const auto name = payload.subspan(4);
        // Without a terminator the name runs to the end of the payload.
        const auto end = std::find(name.begin(), name.end(), 0);
        record.name.assign(name.begin(), end);
    }
    return record;
}

ColorRef ReadColourFill(std::span<const std::uint8_t> payload) {
    ByteReader reader(payload);
    return reader.U32(0);
}
