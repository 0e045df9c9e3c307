// Pictures and PDF text for the drawing tests: a small BMP file of four coloured quarters, and the text
// pdftotext reads from a PDF file with blanks, line ends and page breaks left out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/api/geometry.h"

namespace testpictures {

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A 16 x 16 BMP file of four coloured quarters.
inline std::vector<std::uint8_t> QuarterBmp() {
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    PutU32(bmp, 54 + 16 * 16 * 3);
    PutU32(bmp, 0);
    PutU32(bmp, 54);
    for (std::uint32_t v : {40u, 16u, 16u}) {
        PutU32(bmp, v);
    }
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i) {
        PutU32(bmp, i == 1 ? 16 * 16 * 3 : (i == 2 || i == 3 ? 3780 : 0));
    }
    for (int y = 15; y >= 0; --y) {
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8, left = x < 8;
            const ColorRef c = top ? (left ? MakeRgb(220, 40, 40) : MakeRgb(40, 160, 40))
                                   : (left ? MakeRgb(40, 40, 220) : MakeRgb(230, 200, 40));
            bmp.insert(bmp.end(),
                       {static_cast<std::uint8_t>(BlueOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                        static_cast<std::uint8_t>(RedOf(c))});
        }
    }
    return bmp;
}

// The text of a PDF file as pdftotext reads it, blanks, line ends and page breaks squeezed out; false when
// pdftotext fails.
inline bool ReadPdfText(const std::string& path, std::string& raw) {
    const std::string command = "pdftotext -enc UTF-8 '" + path + "' -";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    raw.clear();
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        raw += buffer;
    }
    return pclose(pipe) == 0;
}

inline std::string Squeezed(std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    return s;
}

}  // namespace testpictures
