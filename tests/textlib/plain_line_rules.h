#pragma once
// Test helper: the plain rules of the line cleaning done when text is read in (tabs, imported-text cleaning,
// catalogue to text order, trailing blanks), one unit at a time as the unit walk states them. The library
// searches for what to change instead; tests compare the two byte for byte.

#include <algorithm>
#include <string>
#include <string_view>

#include "textlib/char_class.h"

namespace plain {

// Into a new string, the bytes behind the text (from its NUL on) kept.
inline void ExpandTabs(std::string& line, int maxLength, int tabWidth) {
    int width = 8;
    if (tabWidth >= 2 && tabWidth <= 16) {
        width = tabWidth;
    } else if (theDefaultTabWidth >= 2 && theDefaultTabWidth <= 16) {
        width = theDefaultTabWidth;
    }
    const std::size_t length = std::min(line.find('\0'), line.size());
    long room = static_cast<long>(maxLength) - static_cast<long>(length);
    if (room <= width) {
        return;
    }
    std::string out;
    auto finish = [&](std::size_t rest) {
        out.append(line, rest);
        line = out;
    };
    for (std::size_t i = 0; i < length;) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x80 && i + 1 >= length) {
            return finish(i + 1);  // a lone lead byte is dropped
        }
        if (byte >= 0x80) {
            out.append(line, i, 2);
            i += 2;
        } else if (byte == '\t') {
            const std::size_t fill =
                static_cast<std::size_t>(width) - out.size() % static_cast<std::size_t>(width);
            out.append(fill, ' ');
            room -= static_cast<long>(fill) - 1;
            if (++i; room <= width) {
                return finish(i);
            }
        } else {
            out += line[i++];
        }
    }
    finish(length);
}

inline int LineToTextOrder(std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] != '\0') {
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= line.size() || line[i + 1] == '\0') {
            break;
        }
        const auto first = static_cast<unsigned char>(line[i]);
        const auto second = static_cast<unsigned char>(line[i + 1]);
        if (first >= 0x81 && first <= 0x9F && second >= 0x80) {
            line[i] = static_cast<char>(second);
            line[i + 1] = static_cast<char>(first - 0x60);
        }
        i += 2;
    }
    return static_cast<int>(i);
}

// The length of the first count bytes of the text (up to its NUL) without the blanks at their end, walked
// unit by unit from the start: a blank is cut only as a unit of its own, never as a lead byte's second byte.
inline int TrimmedLength(std::string_view text, int count) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::size_t runStart = std::string_view::npos;
    std::size_t i = 0;
    while (i < end) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            runStart = std::string_view::npos;
            i += 2;
        } else {
            if (!IsBlank(byte)) {
                runStart = std::string_view::npos;
            } else if (runStart == std::string_view::npos) {
                runStart = i;
            }
            ++i;
        }
    }
    return static_cast<int>(runStart != std::string_view::npos ? runStart : std::min(i, end));
}

// Into a new string.
inline std::string CleanImportedText(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80) {
            if (byte == 0x1E) {
                out += '-';
            } else if (byte >= 0x1B) {
                out += line[i];
            }
            ++i;
        } else if (i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 0x1B) {
            ++i;  // a lead byte before a control byte is dropped with it
        } else if (i + 1 < line.size()) {
            out += line.substr(i, 2) == "\xA1\xA1" ? std::string_view("  ") : line.substr(i, 2);
            i += 2;
        } else {
            break;
        }
    }
    return out;
}

// TrimBlanks (leading) and TrimTrailingBlanks: a unit walk over the whole text from its first non-blank byte
// (or from its start) that remembers where the last blank run began.
inline std::size_t Trim(std::string& text, bool leading) {
    text.resize(std::min(text.find('\0'), text.size()));
    std::size_t first = 0;
    while (leading && first < text.size() && IsBlank(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    std::size_t runStart = std::string::npos;
    for (std::size_t i = first; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            if (i + 1 >= text.size()) {
                text.resize(i);
                break;
            }
            runStart = std::string::npos;
            i += 2;
            continue;
        }
        if (!IsBlank(byte)) {
            runStart = std::string::npos;
        } else if (runStart == std::string::npos) {
            runStart = i;
        }
        ++i;
    }
    if (runStart != std::string::npos) {
        text.resize(runStart);
    }
    return std::min(first, text.size());
}

}  // namespace plain
