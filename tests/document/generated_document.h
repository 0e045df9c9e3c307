#pragma once

// A generated document text in file form: hard and soft lines of GB2312 text, ASCII, text-order code
// characters, half-width pairs, fillers and box-drawing table lines, each ended CR LF or CR CR, the whole
// ended by the end mark. The same seed gives the same text.

#include <cstdint>
#include <string>

namespace generated {

class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t Next(std::uint32_t bound) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    std::uint32_t m_state;
};

// Text units until the line holds at least byteCount bytes; without code characters a unit that would be one
// is a GB2312 character.
inline void AppendText(std::string& out, Random& random, std::size_t byteCount, bool codeCharacters = true) {
    const std::size_t start = out.size();
    while (out.size() - start < byteCount) {
        const std::uint32_t what = random.Next(20);
        if (what < 12 || (what == 16 && !codeCharacters)) {  // a GB2312 character
            out.push_back(static_cast<char>(0xB0 + random.Next(0x48)));
            out.push_back(static_cast<char>(0xA1 + random.Next(0x5E)));
        } else if (what < 16) {
            out.push_back(static_cast<char>('a' + random.Next(26)));
            out.push_back(' ');
        } else if (what < 17) {  // a code character in text order
            out.push_back(static_cast<char>(0x80 + random.Next(0x80)));
            out.push_back(static_cast<char>(0x21 + random.Next(0x1F)));
        } else if (what < 18) {  // a half-width pair
            out.push_back(static_cast<char>(0x80 | ('A' + random.Next(26))));
            out.push_back(0x29);
        } else if (what < 19) {
            out.push_back(0x7F);
        } else {
            out.push_back('0' + static_cast<char>(random.Next(10)));
        }
    }
}

// The damaged ends some lines of other programs' files have: a lone lead byte, a lead byte before a blank that
// cannot follow it (at the end, and before more text).
inline constexpr const char* kBrokenEnds[] = {"\xEA", "\xEA ", "\xEA x", "\xA9\xEA\xEA "};

inline void AppendTableLine(std::string& out, Random& random, int cells) {
    static const char* const kRules[] = {"\xA9\xB0", "\xA9\xA4", "\xA9\xB4",
                                         "\xA9\xA6", "\xA9\xC0", "\xA9\xD0"};
    for (int cell = 0; cell < cells; ++cell) {
        out += kRules[random.Next(6)];
        for (int i = 0; i < 4; ++i) {
            out += "\xA9\xA4";
        }
    }
}

// About byteCount bytes of document text: paragraphs of wrapped soft lines filled to a right bound of 60-78
// bytes, each ended by a shorter hard line; tables of box-drawing lines; empty lines between them.
inline std::string DocumentText(std::size_t byteCount, std::uint32_t seed = 1) {
    Random random(seed);
    std::string out;
    out.reserve(byteCount + 256);
    while (out.size() < byteCount) {
        if (random.Next(4) == 0) {
            const int cells = 2 + static_cast<int>(random.Next(7));
            for (std::uint32_t row = 0, rows = 2 + random.Next(10); row < rows; ++row) {
                AppendTableLine(out, random, cells);
                out += "\r\n";
            }
        } else {
            const std::size_t bound = 60 + random.Next(19);
            for (std::uint32_t line = 0, lines = random.Next(6); line < lines; ++line) {
                AppendText(out, random, bound - 1);
                out += "\r\r";
            }
            AppendText(out, random, 1 + random.Next(static_cast<std::uint32_t>(bound)));
            out += "\r\n";
        }
        if (random.Next(3) == 0) {
            out += "\r\n";
        }
    }
    out.push_back('\x1A');
    return out;
}

}  // namespace generated
