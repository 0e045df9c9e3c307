/*
 * Turns the program's arguments into a command with its file and printer names. SplitCommandLine
 * first reduces the words to parameters, marking flags and the last one; ParseCommandLine then
 * walks these in order, each flag or plain word updating the same CommandLineInfo. SplitFolder
 * stands apart and only cuts a path in two.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

namespace {

// Whether the word is the flag, ASCII letters compared regardless of case.
bool SameFlag(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                             [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// For example my, file.txt, -p, x gives "my file.txt", the flag "p" and the plain word "x", which
// is marked last.
std::vector<CommandLineParameter> SplitCommandLine(std::span<const std::string> arguments) {
    std::vector<CommandLineParameter> parameters;
    std::string joined;
    bool haveJoined = false;
    bool flagsBegun = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const bool last = i + 1 == arguments.size();
        // A lone "-" counts as a plain word.
        const bool flag = word.size() > 1 && word[0] == '-';
        if (!flagsBegun && !flag) {
            if (haveJoined) {
                joined += ' ';
            }
            joined += word;
            haveJoined = true;
            continue;
        }
        // The first flag closes the joined name, which cannot be the last parameter since the flag
        // follows it.
        if (!flagsBegun) {
            flagsBegun = true;
            if (haveJoined) {
                parameters.push_back({joined, false, false});
                joined.clear();
                haveJoined = false;
            }
        }
        parameters.push_back({flag ? word.substr(1) : word, flag, last});
    }
    // Still set only when no flag came at all, so the joined name is the sole parameter and the
    // last.
    if (haveJoined) {
        parameters.push_back({joined, false, true});
    }
    return parameters;
}

CommandLineInfo ParseCommandLine(std::span<const std::string> arguments) {
    CommandLineInfo info;
    for (const CommandLineParameter& parameter : SplitCommandLine(arguments)) {
        if (parameter.flag) {
            const std::string_view flag = parameter.text;
            if (SameFlag(flag, "p")) {
                info.command = ShellCommand::kFilePrint;
            } else if (SameFlag(flag, "pt")) {
                info.command = ShellCommand::kFilePrintTo;
            } else if (SameFlag(flag, "dde")) {
                info.command = ShellCommand::kFileDde;
            } else if (SameFlag(flag, "Embedding") || SameFlag(flag, "Automation") ||
                       SameFlag(flag, "Unregister") || SameFlag(flag, "Unregserver")) {
                info.command = ShellCommand::kServerRefused;
                info.serverFlags.push_back(parameter.text);
            } else {
                info.unknownFlags.push_back(parameter.text);
            }
        } else if (info.fileName.empty()) {
            // The file name is taken first, also after a flag, so with -pt the printer, driver and
            // port are the second to fourth plain words; further ones are dropped.
            info.fileName = parameter.text;
        } else if (info.command == ShellCommand::kFilePrintTo) {
            if (info.printerName.empty()) {
                info.printerName = parameter.text;
            } else if (info.driverName.empty()) {
                info.driverName = parameter.text;
            } else if (info.portName.empty()) {
                info.portName = parameter.text;
            }
        }
        // Decided at the last parameter, when a later flag can no longer choose another command:
        // "a.txt -p" stays a print, while "a.txt" followed by an unknown flag opens the file.
        if (parameter.last && info.command == ShellCommand::kFileNew && !info.fileName.empty()) {
            info.command = ShellCommand::kFileOpen;
        }
    }
    return info;
}

SplitName SplitFolder(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {std::string(), std::string(path)};
    }
    // "/d/a.txt" gives "/d" and "a.txt"; for "/a.txt" the part before the slash would be empty,
    // the sign of a bare name, so "/" is returned instead.
    return {slash == 0 ? std::string("/") : std::string(path.substr(0, slash)),
            std::string(path.substr(slash + 1))};
}
