#pragma once
// Temporary stand-ins for library pieces that land soon; removed when they do.

#include <string>
#include <string_view>

#include "platform/api/file.h"

namespace stand_in {

inline std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == 0x7F; };
    std::size_t begin = 0;
    while (begin < text.size() && blank(text[begin])) {
        ++begin;
    }
    std::size_t end = text.size();
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Reads lines ended by CR LF, CR CR or LF; -1 at the end (0x1A or end of file).
class LineReader {
public:
    explicit LineReader(File& file) : m_file(file) {}
    int ReadLine(std::string& line, bool doubleByte) {
        line.clear();
        bool any = false;
        for (;;) {
            int c = Next();
            if (c < 0 || c == 0x1A) {
                return any ? 0 : -1;
            }
            any = true;
            if (c == '\r') {
                int d = Next();
                if (d == '\n' || d == '\r' || d < 0) {
                    return 0;
                }
                m_back = d;
                continue;
            }
            if (c == '\n') {
                return 0;
            }
            if (c >= 0x80 && doubleByte) {
                int d = Next();
                if (d >= 0x20) {
                    line += static_cast<char>(c);
                    line += static_cast<char>(d);
                } else {
                    m_back = d;
                }
                continue;
            }
            if (c == '\t' || c >= 0x1B) {
                line += static_cast<char>(c);
            }
        }
    }

private:
    int Next() {
        if (m_back != -2) {
            int c = m_back;
            m_back = -2;
            return c;
        }
        unsigned char byte = 0;
        return m_file.Read(std::span<std::uint8_t>(&byte, 1)) == 1 ? byte : -1;
    }
    File& m_file;
    int m_back = -2;
};

}  // namespace stand_in
