/*
 * Resolves paths against the process-wide current folder, which ChangeCurrentFolder moves.
 */
#include "platform/api/full_path.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

std::string FullPathOf(std::string_view path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    if (error) {
        return std::string(path);
    }
    // Purely textual: /a/link/../b becomes /a/b, wherever link leads.
    return absolute.lexically_normal().string();
}

bool ChangeCurrentFolder(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0;
}
