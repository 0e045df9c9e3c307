/*
 * Converts UTF-8 to CP936 with one iconv call, recording a test failure and returning an empty
 * string on error.
 */
#include "tests/textlib/gbk_fixture.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <vector>

std::string Gbk(std::string_view utf8) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert UTF-8 to CP936";
        return {};
    }
    std::string input(utf8);
    // CP936 takes at most two bytes per character, so "中", three bytes in, gets ten here.
    std::vector<char> output(input.size() * 2 + 4);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "not convertible to GBK: " << utf8;
        return {};
    }
    // iconv lowered outLeft by the bytes written.
    return std::string(output.data(), output.size() - outLeft);
}
