#pragma once
// What the key-path tests of the table commands share: tables written in UTF-8 turned into GBK lines, and
// keys bound to one command code each for the test's run, with the table tools installed.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/document/table_test_support.h"
#include "tables/install_table_services.h"
#include "tests/views/bound_keys.h"

namespace tablekeys {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// Enter and the function keys the tests bind, as the platform numbers them.
constexpr KeyNumber kEnter = 0x1C0D;
constexpr KeyNumber kF5 = 0x3F74;
constexpr KeyNumber kF6 = 0x4075;
constexpr KeyNumber kF7 = 0x4176;
constexpr KeyNumber kF8 = 0x4277;
constexpr KeyNumber kF9 = 0x4378;

inline std::vector<std::string> Gbk(const std::vector<std::string>& utf8) {
    return tabletest::GbkLines(utf8);
}

// The table tools installed before the keys are bound.
struct TableServicesInstalled {
    TableServicesInstalled() { InstallTableServices(); }
};

class TableBoundKeys : private TableServicesInstalled, public ::BoundKeys {
public:
    explicit TableBoundKeys(std::initializer_list<std::pair<KeyNumber, CommandCode>> bindings)
        : ::BoundKeys(bindings) {}
};

}  // namespace tablekeys
