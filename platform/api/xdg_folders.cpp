/*
 * Finds the user's folders and tests for user id 0. Environment values count only when they begin
 * with a slash, and the account entry backs up HOME.
 */
#include "platform/api/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr &&
                                                       entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return {};
}

std::string XdgBaseFolder(const char* variable, const char* belowHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return value;
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return {};
    }
    // A home of "/" already ends in the separator, so it gives "/.config", while "/home/u" gives
    // "/home/u/.config".
    return (home == "/" ? home : home + "/") + belowHome;
}

bool RunsAsAdministrator() {
    return ::geteuid() == 0;
}
