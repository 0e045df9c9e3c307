/*
 * Finds unit boundaries, measures runs, expands tabs and rewrites two-byte codes in lines where a
 * byte of 0x80 or above forms a unit with the byte after it. Whether a high byte is the first or
 * second of its unit depends on what stands before it, so the code walks from the start or counts
 * high bytes back to a known unit start. The line converters work in place and keep the length;
 * ExpandTabs changes it. The one piece of shared state is theDefaultTabWidth, the fallback for an
 * unusable tab width.
 */
#include "textlib/char_class.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "textlib/byte_walk.h"

namespace {

// Walks a line with the two-byte-unit rule and calls convert(unit) on every two-byte unit; returns the bytes
// walked (a broken unit at the end is not walked).
template <typename Convert>
int WalkUnits(std::span<char> line, Convert convert) {
    // The size is fixed before the first conversion, so nothing convert writes can shorten or
    // lengthen the walk.
    const std::size_t size = TerminatedText(std::string_view(line.data(), line.size())).size();
    std::size_t i = 0;
    while (i < size) {
        // Since i starts a unit here, eight bytes below 0x80 are eight whole units and can be
        // skipped together. One high byte in the word sends the walk on by single units, with the
        // test repeated at the next unit.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, line.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= size) {
            break;
        }
        convert(std::span<char, 2>(line.data() + i, 2));
        i += 2;
    }
    return static_cast<int>(i);
}

// The result lies within 2 to 16 whatever the argument and the global hold, so ExpandTabs can
// divide by it.
int ValidTabWidth(int tabWidth) {
    if (tabWidth >= 2 && tabWidth <= 16) {
        return tabWidth;
    }
    if (theDefaultTabWidth >= 2 && theDefaultTabWidth <= 16) {
        return theDefaultTabWidth;
    }
    return 8;
}

}  // namespace

// Read on each ExpandTabs call whose own width is out of range; a value outside 2 to 16 counts as
// 8.
int theDefaultTabWidth = 8;

bool IsAsciiAlnum(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// Returns 0 just for the second byte of a unit: in the bytes B0 A1, position 1 gives 0. Positions
// below 1, or at or behind the end, count as starts. The cost grows with the position, as the walk
// begins at the front.
int IsCharStart(std::string_view text, std::ptrdiff_t position) {
    if (position < 1 || static_cast<std::size_t>(position) >= text.size()) {
        return 1;
    }
    bool inUnit = false;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(position); ++i) {
        const unsigned char byte = ByteAt(text, i);
        if (byte == 0) {
            return 1;  // the string ends before the position
        }
        if (inUnit) {
            if (i == static_cast<std::size_t>(position)) {
                return 0;
            }
            inUnit = false;
        } else if (byte >= 0x80) {
            inUnit = true;
        }
    }
    return 1;
}

int CountRepeatedChar(std::string_view text, int limit) {
    if (text.empty()) {
        return 1;
    }
    const char first = text[0];
    int count = 1;
    while (count < limit && static_cast<std::size_t>(count) < text.size() && text[count] == first) {
        ++count;
    }
    return count;
}

// A run of two-byte units also ends where IsBoxChar changes its answer. Units are not split at the
// limit, so a limit of 3 over two such units returns 4. A lead byte without a partner gives 1,
// which lets a caller still advance.
int GetClassRunLength(std::string_view text, int limit) {
    if (text.empty() || limit <= 0) {
        return 0;
    }
    const std::size_t size = text.size();
    std::size_t count = 0;
    const std::size_t max = static_cast<std::size_t>(limit);
    if (ByteAt(text, 0) < 0x80) {
        while (count < max && count < size && ByteAt(text, count) < 0x80) {
            ++count;
        }
        return static_cast<int>(count);
    }
    auto wholeUnit = [&](std::size_t i) {
        return i + 1 < size && ByteAt(text, i) >= 0x80 && text[i + 1] != '\0';
    };
    if (!wholeUnit(0)) {
        return 1;
    }
    const bool box = IsBoxChar(ByteAt(text, 0), ByteAt(text, 1));
    while (count < max && wholeUnit(count) &&
           IsBoxChar(ByteAt(text, count), ByteAt(text, count + 1)) == box) {
        count += 2;
    }
    return static_cast<int>(count);
}

void ExpandTabs(std::string& line, int maxLength, int tabWidth) {
    const int width = ValidTabWidth(tabWidth);
    std::size_t length = TerminatedText(line).size();
    // A tab adds at most width - 1 bytes, so keeping room above width means that no replacement
    // can pass maxLength. With less room the line stays as it is, tabs included.
    long room = static_cast<long>(maxLength) - static_cast<long>(length);
    if (room <= width) {
        return;
    }
    // Without a TAB the walk changes nothing but a lone lead byte at the end.
    if (std::memchr(line.data(), '\t', length) == nullptr) {
        if (IsLeadBefore(line, length)) {
            line.erase(length - 1, 1);
        }
        return;
    }
    int column = 0;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x80) {
            if (i + 1 >= length) {
                line.erase(i, 1);
                return;
            }
            i += 2;
            column += 2;
        } else if (byte == '\t') {
            // With width 8 and column 3 the tab becomes 5 spaces: the column moves to 8, the
            // length grows by 4 and room falls by 4.
            const int fill = width - column % width;
            line.replace(i, 1, static_cast<std::size_t>(fill), ' ');
            i += static_cast<std::size_t>(fill);
            length += static_cast<std::size_t>(fill - 1);
            column += fill;
            room -= fill - 1;
            if (room <= width) {
                return;
            }
        } else {
            ++i;
            ++column;
        }
    }
}

int CodeToCatalogOrder(std::span<char, 2> output, std::span<const char, 2> input) {
    // Both bytes are read before either is written, because LineToCatalogOrder passes the same two
    // bytes as input and output.
    const unsigned char first = static_cast<unsigned char>(input[0]);
    const unsigned char second = static_cast<unsigned char>(input[1]);
    if (IsCodeChar(first, second)) {
        output[0] = static_cast<char>(second + kCatalogLeadOffset);
        output[1] = static_cast<char>(first);
        return 1;
    }
    output[0] = static_cast<char>(first);
    output[1] = static_cast<char>(second);
    return 0;
}

// Steps by whole units, so a matching pair made of one unit's second byte and the next unit's
// first is not reported.
bool HasCatalogOrderCodes(std::string_view text) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size && text[i] != '\0') {
        if (ByteAt(text, i) < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= size || text[i + 1] == '\0') {
            return false;
        }
        if (IsCatalogCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            return true;
        }
        i += 2;
    }
    return false;
}

int LineToTextOrder(std::span<char> line) {
    // Catalogue codes are searched eight bytes at a time, as a byte 0x81-0x9F followed by one of 0x80 or
    // above; whether one found starts a unit follows from the count of high bytes back to the last unit start
    // known.
    const std::string_view text = TerminatedText(std::string_view(line.data(), line.size()));
    const std::size_t size = text.size();
    std::size_t unitStart = 0;  // a unit starts here, and every pair in front of it is done
    // Expects positions in rising order. Conversions change bytes in front of unitStart only, and
    // the count in IsLeadBefore stops there, so rewritten bytes cannot upset it. A mark on the
    // second byte of a unit just converted is dropped by the first test.
    auto visit = [&](std::size_t at) {
        if (at < unitStart) {
            return;
        }
        if (IsLeadBefore(text, at, unitStart)) {
            unitStart = at + 1;  // the byte is the second one of a unit
            return;
        }
        CodeToTextOrder(std::span<char, 2>(line.data() + at, 2),
                        std::span<const char, 2>(line.data() + at, 2));
        unitStart = at + 2;
    };
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::size_t i = 0;
    // Nine bytes are needed because the second load, one byte further on, supplies the follower of
    // each of the eight.
    for (; i + 9 <= size; i += 8) {
        // Flipping the top bit takes 0x81-0x9F to 0x01-0x1F; the sums stay within each byte, so the marks are
        // exact.
        const std::uint64_t flipped = LoadWord(text, i) ^ kHighs;
        const std::uint64_t low7 = flipped & ~kHighs;
        const std::uint64_t belowSpace = ~((low7 + 0x6060606060606060ull) | flipped) & kHighs;
        const std::uint64_t notZero = ((low7 + 0x7F7F7F7F7F7F7F7Full) | flipped) & kHighs;
        // The lowest mark is the earliest byte, and clearing it each time gives visit its rising
        // order. A mark at bit 23 means byte 2 of the word.
        for (std::uint64_t found = belowSpace & notZero & LoadWord(text, i + 1); found != 0;
             found &= found - 1) {
            visit(i + static_cast<std::size_t>(std::countr_zero(found)) / 8);
        }
    }
    for (; i + 1 < size; ++i) {
        if (IsCatalogCodeChar(ByteAt(text, i), ByteAt(text, i + 1))) {
            visit(i);
        }
    }
    // An odd number of high bytes behind unitStart leaves a lone lead at the end, which is not
    // counted, as in WalkUnits.
    return static_cast<int>(IsLeadBefore(text, size, unitStart) ? size - 1 : size);
}

int LineToCatalogOrder(std::span<char> line) {
    return WalkUnits(line, [](std::span<char, 2> unit) { CodeToCatalogOrder(unit, unit); });
}

// Not repeatable: a second pass would move codes already converted, as 0x81 behind 0x92 becomes
// 0x82 and then 0x84.
void ConvertOldVersionCodes(std::span<char> line, OldShapeMode shapeMode) {
    WalkUnits(line, [shapeMode](std::span<char, 2> unit) {
        const unsigned char lead = static_cast<unsigned char>(unit[0]);
        const unsigned char param = static_cast<unsigned char>(unit[1]);
        if (lead == 0x92 && shapeMode == OldShapeMode::Set) {
            // The two ranges land apart: 0x80-0x97 spread to the even values 0x80-0xAE (0x90 gives
            // 0xA0), while 0x98-0x9F move to 0xB0-0xB7.
            if (param >= 0x80 && param <= 0x97) {
                unit[1] = static_cast<char>(0x80 + 2 * (param - 0x80));
            } else if (param >= 0x98 && param <= 0x9F) {
                unit[1] = static_cast<char>(param + 0x18);
            }
        } else if (lead >= 0x9A && lead <= 0x9E && shapeMode == OldShapeMode::Clear) {
            unit[0] = static_cast<char>(lead + 1);
        }
    });
}
