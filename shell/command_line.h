#pragma once
// The editor's command line: plain words up to the first flag are joined into one file name (with one blank
// between words, since a name may hold blanks); flags begin with "-" (absolute paths begin with "/", so
// they are names). From the first flag on every word stands by itself.

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ShellCommand {
    kFileNew,
    kFileOpen,
    kFilePrint,
    kFilePrintTo,
    kFileDde,
    // Started as an embedding or automation server, or asked to unregister: refused with a message.
    kServerRefused,
};

struct CommandLineInfo {
    ShellCommand command = ShellCommand::kFileNew;
    std::string fileName;
    std::string printerName;
    std::string driverName;
    std::string portName;
    // The flag words (without their "-") that asked for a server start.
    std::vector<std::string> serverFlags;
    // Flag words that mean nothing to the editor.
    std::vector<std::string> unknownFlags;
};

// One parameter as the walk passes it on.
struct CommandLineParameter {
    std::string text;
    bool flag = false;
    bool last = false;
};

// The walk over the arguments after the program name.
std::vector<CommandLineParameter> SplitCommandLine(std::span<const std::string> arguments);
// Interprets the parameters: -p prints, -pt prints to the printer, driver and port that follow, -dde waits
// for a command, -Embedding, -Automation, -Unregister (and -Unregserver) are server starts; the first plain
// parameter is the file name, which makes a new-file command an open command.
CommandLineInfo ParseCommandLine(std::span<const std::string> arguments);

// The folder part (up to the last "/", without it; "/" for a file at the root) and the bare name of a path;
// the folder is empty for a bare name.
struct SplitName {
    std::string folder;
    std::string name;
};
SplitName SplitFolder(std::string_view path);
