// The programs a user runs carry none of the test hooks: no variable of the user's environment can answer
// their message boxes, type into them, take screenshots or end them. The program the tests drive has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::string ProgramBytes(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

TEST(TestHooks, TheShippedProgramsHoldNoneAndTheDrivenEditorHoldsThem) {
    const char* const hookNames[] = {"ZOLT98_TEST_", "ZOLT98_SCREENSHOT", "ZOLT98_QUIT_AFTER_SCREENSHOT"};
    for (const char* program : {ZOLT98_SHIPPED_PROGRAM, ZOLT_SETUP_PROGRAM}) {
        const std::string bytes = ProgramBytes(program);
        ASSERT_GT(bytes.size(), 100000u) << program;
        for (const char* name : hookNames) {
            EXPECT_EQ(bytes.find(name), std::string::npos) << program << " holds " << name;
        }
    }
    const std::string driven = ProgramBytes(ZOLT98_PROGRAM);
    for (const char* name : {"ZOLT98_TEST_INPUT", "ZOLT98_TEST_ANSWERS", "ZOLT98_SCREENSHOT"}) {
        EXPECT_NE(driven.find(name), std::string::npos) << name;
    }
}

}  // namespace
