/*
 * Reads the /proc/self/exe link through the error_code overload, so a failed read raises no
 * exception.
 */
#include "platform/api/executable_path.h"

#include <filesystem>
#include <system_error>

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}
