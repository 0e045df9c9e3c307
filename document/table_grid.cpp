/*
 * Turns even display columns into byte offsets and finds box-drawing characters in a line's text.
 * The two searches walk the text unit by unit and share one filter test, so an offset inside a
 * double-byte character does not match. The other helpers measure units or settle where a
 * character starts; nothing here changes a text or keeps state.
 */
#include "document/table_grid.h"

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

bool Passes(std::string_view unit, int filter) {
    if (unit.size() != 2) {
        return false;
    }
    const auto first = static_cast<unsigned char>(unit[0]);
    const auto second = static_cast<unsigned char>(unit[1]);
    if (!IsBoxChar(first, second)) {
        return false;
    }
    if (filter == 0) {
        return true;
    }
    const int arm = GetBoxArms(first, second, filter > 0 ? filter : -filter);
    return filter > 0 ? arm != 0 : arm == 0;
}

}  // namespace

int GridBytePos(std::string_view text, int column) {
    int pos = ColumnToByte(text, column, CodeDisplay::Hidden);
    // When column 6 maps to byte 7, the odd difference moves the result on to byte 8.
    if (((pos - column) & 1) != 0) {
        ++pos;
    }
    return pos;
}

int UnitColumns(std::string_view unit) {
    if (unit.size() < 2) {
        return 1;
    }
    return IsCodeChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1])) ? 0 : 2;
}

int ColumnOfPos(std::string_view text, int pos) {
    int position = pos;
    return ByteToColumn(text, position);
}

int FirstBoxCharFrom(std::string_view text, int pos, int filter) {
    int found = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        if (static_cast<int>(offset) >= pos && Passes(unit, filter)) {
            found = static_cast<int>(offset);
            return false;
        }
        return true;
    });
    return found;
}

int LastBoxCharBefore(std::string_view text, int pos, int filter) {
    int found = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        if (static_cast<int>(offset) >= pos) {
            return false;
        }
        // Each match overwrites the one before, so the last one left of pos remains.
        if (Passes(unit, filter)) {
            found = static_cast<int>(offset);
        }
        return true;
    });
    return found;
}

int CharStartOf(std::string_view text, int pos) {
    if (pos > 0 && pos < static_cast<int>(text.size()) && IsCharStart(text, pos) == 0) {
        return pos - 1;
    }
    return pos;
}

bool IsHorizontalPiece(std::string_view text, int pos) {
    // The character-start test rejects two bytes that straddle characters: in B0 A9 A4 A1, offset
    // 1 reads as A9 A4 but lies inside the first pair.
    if (pos < 0 || static_cast<std::size_t>(pos) + 2 > text.size() || CharStartOf(text, pos) != pos) {
        return false;
    }
    const std::string_view piece = text.substr(static_cast<std::size_t>(pos), 2);
    return piece == kThinHorizontal || piece == kThickHorizontal;
}
