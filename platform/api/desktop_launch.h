// Help and mail through the desktop: a help file is opened with `xdg-open`, a document is offered to the mail
// program with `xdg-email`. The programs are started directly with their arguments (never through a shell, so
// no character of a path or a subject can change what runs), detached, and the call returns at once. Paths
// are passed absolute, so one that begins with '-' cannot be taken for an option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A program and its arguments.
struct LaunchCommand {
    std::string program;
    std::vector<std::string> arguments;
    friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

// `path` is a file-system path; `subject` is GBK program text (converted to UTF-8 here).
LaunchCommand OpenFileCommand(std::string_view path);
LaunchCommand MailFileCommand(std::string_view path, std::string_view subject);

class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // Starts the command; false when it could not be started.
    virtual bool Launch(const LaunchCommand& command) = 0;
};

// The launcher the functions below use; null (the start) starts nothing and answers false.
void SetDesktopLauncher(DesktopLauncher* launcher);
DesktopLauncher* CurrentDesktopLauncher();

bool OpenWithDesktop(std::string_view path);
bool SendFileByMail(std::string_view path, std::string_view subject);
