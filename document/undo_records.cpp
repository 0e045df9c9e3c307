/*
 * Sizes the fixed undo payloads and converts record texts to and from a compact form. Packing
 * shortens only leading runs of soft spaces or blanks; any other text is copied raw. Unpacking
 * depends on the count's sign, so the caller must store the character count negated whenever coded
 * was set.
 */
#include "document/undo_records.h"

#include <algorithm>
#include <cassert>

#include "textlib/char_class.h"

std::uint32_t FixedUndoPayloadSize(unsigned kind) {
    switch (kind) {
        case UNDO_MOVE_TEXT:
            return 16;
        case UNDO_INSERT_LINE:
        case UNDO_LINE_END_KIND:
            return 4;
        case UNDO_APPEND_LINES:
        case UNDO_DELETE_EMPTY_LINE:
        case UNDO_MOVE_LINE:
        case UNDO_COPY_LINE:
        case UNDO_OBJECT_DELETED:
        case UNDO_OBJECT_INSERTED:
        case UNDO_ITEM_DELETED:
        case UNDO_ITEM_INSERTED:
            return 8;
        case UNDO_OBJECT_MOVED:
        case UNDO_ITEM_MOVED:
            return 44;
        default:
            // Covers UNDO_LINE_CYCLE and unknown kinds too, so 0 means no fixed size rather than
            // an empty payload.
            return 0;
    }
}

std::uint32_t PackUndoText(std::span<std::uint8_t> out, std::string_view text, bool& coded) {
    const std::size_t n = text.size();
    coded = false;
    if (n == 0) {
        return 0;
    }
    assert(out.size() >= n + 2);
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t c = 0;
    // The cap of 127 keeps the run length within a signed byte, whose sign tells the two kinds of
    // run apart.
    while (c < n && c < 127 && byteAt(c) == SOFT_SPACE) {
        ++c;
    }
    std::size_t d = 0;
    while (c + d < n && d < 127 && byteAt(c + d) == 0x20) {
        ++d;
    }
    if (d <= 2) {
        d = 0;
    }
    if (c <= 2 && d == 0) {
        c = 0;
    }
    const std::size_t rest = n - c - d;
    // The coded form has no place for literal text after two runs, so such a text is stored raw.
    if (c > 0 && d > 0 && rest > 0) {
        c = d = 0;
    }
    if (c == 0 && d == 0) {
        std::copy(text.begin(), text.end(), out.begin());
        return static_cast<std::uint32_t>(n);
    }
    std::size_t written = 0;
    if (c > 0) {
        out[written++] = static_cast<std::uint8_t>(-static_cast<int>(c));
    }
    if (d > 0) {
        out[written++] = static_cast<std::uint8_t>(d);
    }
    if (rest > 0) {
        // The zero marks literal text, as a blank run is never 0 long: five blanks and "ab" become
        // 5, 0, 'a', 'b'.
        out[written++] = 0;
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(c + d), text.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(written));
        written += rest;
    }
    coded = true;
    return static_cast<std::uint32_t>(written);
}

// With a null out it only measures, letting a caller step over the text.
std::uint32_t UnpackUndoText(std::string* out, std::span<const std::uint8_t> in, int count) {
    if (out != nullptr) {
        out->clear();
    }
    if (count == 0) {
        return 0;
    }
    if (count > 0) {
        if (out != nullptr) {
            out->assign(reinterpret_cast<const char*>(in.data()), static_cast<std::size_t>(count));
        }
        return static_cast<std::uint32_t>(count);
    }
    // Characters still to produce; for count -7 and first byte 5, two remain after the run.
    int m = -count;
    const auto first = static_cast<std::int8_t>(in[0]);
    const int run = std::min(first > 0 ? static_cast<int>(first) : -static_cast<int>(first), m);
    if (out != nullptr) {
        out->append(static_cast<std::size_t>(run), first > 0 ? ' ' : static_cast<char>(SOFT_SPACE));
    }
    m -= run;
    if (m <= 0) {
        return 1;
    }
    // The second run's length is not read: blanks fill whatever remains of the count.
    if (in[1] != 0) {
        if (out != nullptr) {
            out->append(static_cast<std::size_t>(m), ' ');
        }
        return 2;
    }
    if (out != nullptr) {
        out->append(reinterpret_cast<const char*>(in.data()) + 2, static_cast<std::size_t>(m));
    }
    return 2 + static_cast<std::uint32_t>(m);
}
