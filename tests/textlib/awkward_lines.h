#pragma once
// Test helper: generated lines that lean on the bytes where a fast path over a line could part from the plain
// unit walk: NUL and the other bytes below 0x1B, TAB, 0x1B, 0x1E, 0x1F, blanks and fillers, the soft-return
// leads, 0x80, the catalogue-order leads 0x81-0x9F, 0xA1 (halves of the full-width space), 0xFF, whole GBK
// characters, code characters in both orders, and lone lead bytes anywhere, the end included. The same seed
// gives the same lines.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/document/generated_document.h"

namespace awkward {

using generated::Random;

// A line of length bytes (the last unit may be cut, leaving a lone lead byte).
inline std::string Line(Random& random, std::size_t length) {
    static const unsigned char kSingles[] = {0x00, 0x01, 0x05, 0x09, 0x0A, 0x0D, 0x1A, 0x1B, 0x1E, 0x1F,
                                             0x20, 0x20, 0x20, 0x7F, 0x7F, 'a',  'Z',  '^',  '~',  0x3F};
    static const unsigned char kHighs[] = {0x80, 0x81, 0x8C, 0x8D, 0x9F, 0xA0, 0xA1, 0xA1, 0xB0, 0xD6, 0xFF};
    std::string line;
    while (line.size() < length) {
        const std::uint32_t what = random.Next(16);
        if (what < 3) {
            line.push_back(static_cast<char>(kSingles[random.Next(sizeof kSingles)]));
        } else if (what < 5) {
            line.push_back(static_cast<char>(kHighs[random.Next(sizeof kHighs)]));
        } else if (what < 7) {  // a GBK character
            line.push_back(static_cast<char>(0xB0 + random.Next(0x48)));
            line.push_back(static_cast<char>(0xA1 + random.Next(0x5E)));
        } else if (what < 8) {
            line += "\xA1\xA1";
        } else if (what < 9) {  // a catalogue-order code character
            line.push_back(static_cast<char>(0x81 + random.Next(0x1F)));
            line.push_back(static_cast<char>(0x80 + random.Next(0x80)));
        } else if (what < 10) {  // a text-order code character
            line.push_back(static_cast<char>(0x80 + random.Next(0x80)));
            line.push_back(static_cast<char>(0x21 + random.Next(0x1F)));
        } else if (what < 11) {  // a run of blanks and fillers
            for (std::uint32_t n = 1 + random.Next(12); n > 0; --n) {
                line.push_back(random.Next(3) == 0 ? '\x7F' : ' ');
            }
        } else if (what < 12) {  // a run of high bytes of either parity
            for (std::uint32_t n = 1 + random.Next(20); n > 0; --n) {
                line.push_back(static_cast<char>(kHighs[random.Next(sizeof kHighs)]));
            }
        } else {
            line.push_back(static_cast<char>('a' + random.Next(26)));
        }
    }
    line.resize(length);
    return line;
}

// A line of a random length: mostly short, sometimes around 2000 bytes, where the line limits lie.
inline std::string Line(Random& random) {
    const std::uint32_t kind = random.Next(10);
    const std::size_t length = kind < 7   ? random.Next(48)
                               : kind < 9 ? 1990 + random.Next(30)
                                          : random.Next(300);
    return Line(random, length);
}

// A line without the bytes a particular fast path reacts to, so that the path is taken: the bytes of drop are
// replaced by 'x'.
inline std::string Without(std::string line, std::string_view drop) {
    for (char& c : line) {
        if (drop.find(c) != std::string_view::npos) {
            c = 'x';
        }
    }
    return line;
}

// Each pattern behind every prefix of 0-17 bytes, of ASCII or of high bytes (either parity in front of the
// pattern), with 0-9 ASCII or high bytes behind it: the pattern lands on every place of an eight-byte step.
inline std::vector<std::string> Placements(std::initializer_list<std::string_view> patterns) {
    std::vector<std::string> lines;
    for (std::string_view pattern : patterns) {
        for (std::size_t before = 0; before < 18; ++before) {
            for (const char fill : {'a', '\xB0'}) {
                for (std::size_t after = 0; after < 10; ++after) {
                    std::string line(before, fill);
                    line += pattern;
                    line.append(after, after % 2 == 0 ? 'b' : '\xC4');
                    lines.push_back(std::move(line));
                }
            }
        }
    }
    return lines;
}

}  // namespace awkward
