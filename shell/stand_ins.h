#pragma once
// Temporary stand-ins for library pieces that land soon; removed when they do.

#include <string>
#include <string_view>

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

}  // namespace stand_in
