#pragma once
// Test helper: GBK fixtures written as readable UTF-8 literals and converted once at test time.

#include <string>
#include <string_view>

// The GBK (CP936) bytes of a UTF-8 text; the test fails (and an empty string is returned) when the text does
// not convert.
std::string Gbk(std::string_view utf8);
