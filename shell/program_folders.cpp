/*
 * Works out where the shipped files and the user's pictures lie, from paths, environment variables
 * and one test for the definition file. It creates no folder.
 */
#include "shell/program_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/definition_loader.h"

std::string FindProgramFolder(const std::string& executablePath, const std::string& installFolder) {
    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    const std::string own = executablePath.substr(0, slash + 1);
    std::error_code error;
    // The overload with an error code does not throw on a file system error; the answer is then
    // false and the installed folder is used.
    if (std::filesystem::is_regular_file(own + kDefinitionFileName, error)) {
        return own;
    }
    std::string shared = installFolder;
    if (shared.empty() || shared.back() != '/') {
        shared += '/';
    }
    return shared;
}

std::string WithoutSeparator(const std::string& folder) {
    if (folder.size() > 1 && folder.back() == '/') {
        return folder.substr(0, folder.size() - 1);
    }
    return folder;
}


std::string FindUserPictureFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative value is passed over in favour of HOME. An accepted base starts with '/', so
    // back() below never meets an empty string.
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + "zolt98/PIC";
}
