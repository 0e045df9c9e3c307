/*
 * Builds the xdg-open and xdg-email commands as a program with separate arguments and hands each
 * to the single launcher pointer held here; && tests the pointer first, so without a launcher no
 * command is even built.
 */
#include "platform/api/desktop_launch.h"

#include "platform/api/full_path.h"
#include "platform/api/gbk_codec.h"

namespace {
DesktopLauncher* theDesktopLauncher = nullptr;
}

LaunchCommand OpenFileCommand(std::string_view path) {
    return {"xdg-open", {FullPathOf(path)}};
}

LaunchCommand MailFileCommand(std::string_view path, std::string_view subject) {
    LaunchCommand command{"xdg-email", {"--attach", FullPathOf(path)}};
    // An empty subject leaves the option out, since --subject must be followed by a value.
    if (!subject.empty()) {
        command.arguments.push_back("--subject");
        command.arguments.push_back(GbkToUtf8(subject));
    }
    return command;
}

void SetDesktopLauncher(DesktopLauncher* launcher) {
    theDesktopLauncher = launcher;
}

DesktopLauncher* CurrentDesktopLauncher() {
    return theDesktopLauncher;
}

bool OpenWithDesktop(std::string_view path) {
    return theDesktopLauncher != nullptr && theDesktopLauncher->Launch(OpenFileCommand(path));
}

bool SendFileByMail(std::string_view path, std::string_view subject) {
    return theDesktopLauncher != nullptr && theDesktopLauncher->Launch(MailFileCommand(path, subject));
}
