/*
 * Judges a path by its type and size without opening the file; an error from either query rejects
 * it, so a failed size is never compared.
 */
#include "formatter/picture_file_check.h"

#include <filesystem>
#include <system_error>

bool IsSaneBackgroundPicture(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > 0 && size <= kMaxBackgroundPictureBytes;
}
