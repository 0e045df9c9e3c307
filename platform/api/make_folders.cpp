/*
 * Walks an absolute path from the root down and makes each missing level with its own mkdir.
 * MakeFolders lists just the folders it made itself, so RemoveFoldersMade can undo a failed run
 * without touching what stood there before; rmdir refuses a folder that is not empty.
 */
#include "platform/api/make_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool IsAtOrAbove(const std::string& folder, const std::string& base) {
    // The prefix must end at a separator: "/home/a" is above "/home/a/b" but not above "/home/ab".
    return !base.empty() &&
           (folder == base || (base.compare(0, folder.size(), folder) == 0 && base.size() > folder.size() &&
                               (folder == "/" || base[folder.size()] == '/')));
}

}  // namespace

bool MakeFolders(const std::string& path, const std::string& privateBase, std::vector<std::string>* made,
                 int* error) {
    if (path.empty() || path.front() != '/') {
        *error = EINVAL;
        return false;
    }
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('/', end + 1);
        const std::string folder = path.substr(0, end);
        // A doubled or trailing slash, or the root itself, gives no new level.
        if (folder.empty() || folder.back() == '/') {
            continue;
        }
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                *error = ENOTDIR;
                return false;
            }
            continue;
        }
        if (errno != ENOENT) {
            *error = errno;
            return false;
        }
        const bool personal = IsAtOrAbove(folder, privateBase);
        if (::mkdir(folder.c_str(), personal ? 0700 : 0777) != 0) {
            // Made by someone else since the stat: it counts as present but stays out of `made`.
            if (errno == EEXIST) {
                continue;
            }
            *error = errno;
            return false;
        }
        // The umask may have cleared owner bits that mkdir was given.
        if (personal) {
            ::chmod(folder.c_str(), 0700);
        }
        if (made != nullptr) {
            made->push_back(folder);
        }
    }
    return true;
}

void RemoveFoldersMade(const std::vector<std::string>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        ::rmdir(it->c_str());
    }
}

bool MakePrivateFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0;
}
