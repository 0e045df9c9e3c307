/*
 * Checks how program arguments become a command, a file name and printer details. Most checks turn
 * the parsed result into one line of text and compare it with the expected line; the others look
 * at the splitting step and at cutting a path into folder and name.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace {

std::string Dump(const CommandLineInfo& info) {
    static const char* const names[] = {"new", "open", "print", "printto", "dde", "refused"};
    // The names stand in the order of the command's enum values, so a change to that order must be
    // made here too.
    std::string out = names[static_cast<int>(info.command)];
    out += " [" + info.fileName + "]";
    if (!info.printerName.empty()) {
        out += " printer=" + info.printerName + "," + info.driverName + "," + info.portName;
    }
    for (const std::string& flag : info.unknownFlags) {
        out += " ?" + flag;
    }
    return out;
}

TEST(CommandLine, WordsJoinUntilTheFirstFlag) {
    // Words before the first flag join with a space, so an unquoted path with a space still opens.
    // A leading slash starts a path, not a flag, and a lone "-" is a plain word. An unknown flag
    // is reported without stopping the open.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "new []"},
        {{"/home/u/My", "Docs/a.zlt"}, "open [/home/u/My Docs/a.zlt]"},
        {{"a.zlt"}, "open [a.zlt]"},
        {{"a", "b", "-p"}, "print [a b]"},
        {{"-p", "x.zlt"}, "print [x.zlt]"},
        {{"-pt", "x.zlt", "lp0", "drv", "port"}, "printto [x.zlt] printer=lp0,drv,port"},
        {{"x.zlt", "-dde"}, "dde [x.zlt]"},
        {{"-Embedding"}, "refused []"},
        {{"-automation"}, "refused []"},
        {{"-Unregister"}, "refused []"},
        {{"a.zlt", "-zz"}, "open [a.zlt] ?zz"},
        {{"-"}, "open [-]"},
        {{"/abs/path.zlt"}, "open [/abs/path.zlt]"},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(Dump(ParseCommandLine(arguments)), expected);
    }
}

TEST(CommandLine, TheLastWordIsMarkedLast) {
    // Four arguments give three parameters, because "My" and "Docs" join into one.
    const std::vector<std::string> arguments = {"My", "Docs", "-p", "x"};
    const std::vector<CommandLineParameter> parameters = SplitCommandLine(arguments);
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].text, "My Docs");
    EXPECT_FALSE(parameters[0].last);
    EXPECT_TRUE(parameters[1].flag);
    EXPECT_EQ(parameters[1].text, "p");
    EXPECT_TRUE(parameters[2].last);
}

TEST(CommandLine, SplitFolder) {
    EXPECT_EQ(SplitFolder("/home/u/My Docs/a.zlt").folder, "/home/u/My Docs");
    EXPECT_EQ(SplitFolder("/home/u/My Docs/a.zlt").name, "a.zlt");
    // The root keeps its slash, so it stays distinct from the empty folder of a bare name.
    EXPECT_EQ(SplitFolder("/a.zlt").folder, "/");
    EXPECT_EQ(SplitFolder("a.zlt").folder, "");
}

}  // namespace
