#include "platform/api/run_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

class RunProgramTest : public testing::Test {
protected:
    // Waits (up to 10 s) for the started program to leave its file and returns its content.
    std::string WaitForFile(const std::filesystem::path& file) {
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    ScratchFolder m_scratch{"zolt-run"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(RunProgramTest, HandsEveryArgumentOverUnchanged) {
    const std::filesystem::path out = m_folder / "args";
    // The script writes its argument count and each argument on a line of its own, then renames the file into
    // place so that the test never reads it half written.
    const std::string script =
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"; "
        "printf '%s\\n' \"$#\" >> \"$0.tmp\"; mv \"$0.tmp\" \"$0\"";
    const std::string tricky = "a b 'c' \"d\"; touch " + (m_folder / "injected").string() + " $(id) `id` | &";
    const std::vector<std::string> arguments = {"sh", "-c", script, out.string(), tricky, "", "*"};
    ASSERT_TRUE(RunProgram(arguments));
    EXPECT_EQ(WaitForFile(out), tricky + "\n\n*\n3\n");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "injected"));
}

TEST_F(RunProgramTest, ReportsProgramsThatCannotStart) {
    const std::string missing = (m_folder / "no-such-program").string();
    const std::string notExecutable = (m_folder / "plain-file").string();
    std::ofstream(notExecutable) << "data";
    const std::vector<std::vector<std::string>> refused = {
        {}, {""}, {missing}, {"zolt-no-such-program-in-path"}, {notExecutable}, {m_folder.string()},
    };
    for (const std::vector<std::string>& arguments : refused) {
        EXPECT_FALSE(RunProgram(arguments)) << (arguments.empty() ? "(none)" : arguments[0]);
    }
}

TEST_F(RunProgramTest, TheProgramInheritsNoOpenFiles) {
    const std::filesystem::path out = m_folder / "fds";
    // A descriptor of this process that is not close-on-exec, at a number the shell leaves alone.
    const int kept = dup2(STDERR_FILENO, 57);
    ASSERT_EQ(kept, 57);
    const std::string script =
        "if [ -e /proc/$$/fd/57 ]; then r=open; else r=closed; fi; "
        "if [ -e /proc/$$/fd/2 ]; then r=\"$r stderr\"; fi; echo \"$r\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"";
    const bool started = RunProgram(std::vector<std::string>{"/bin/sh", "-c", script, out.string()});
    close(kept);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForFile(out), "closed stderr\n");
}

}  // namespace
