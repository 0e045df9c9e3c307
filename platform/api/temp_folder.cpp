/*
 * Makes or checks a per-user folder and creates, finds and removes plainly named files in it. The
 * opening functions differ only in how they choose the parent and the name; each ends in Open, the
 * one place that builds a TempFolder, so an object exists only for a folder that passed its
 * checks. File methods append a checked name to the stored path and look at the entry itself, not
 * at a link's target. Failures come back as an empty result, with details in the optional error.
 */
#include "platform/api/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace {

using Kind = TempFolderError::Kind;

void Report(TempFolderError* error, Kind kind, const std::string& path, int systemError = 0) {
    if (error != nullptr) {
        *error = TempFolderError{kind, systemError, path};
    }
}

// A fixed name is one plain component.
bool IsPlainName(std::string_view name) {
    // A slash would lead out of the folder, and a zero byte would cut the C string short, so that
    // the system would see another name than the one checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Sorts out what an lstat found under a fixed name.
Kind KindOfEntry(const struct stat& info) {
    // Tested first because a link is not a regular file either and would otherwise be reported as
    // kNotAFile.
    if (S_ISLNK(info.st_mode)) {
        return Kind::kSymbolicLink;
    }
    if (!S_ISREG(info.st_mode)) {
        return Kind::kNotAFile;
    }
    if (info.st_uid != geteuid()) {
        return Kind::kNotOwned;
    }
    return Kind::kNone;
}

}  // namespace

std::optional<TempFolder> TempFolder::Open(const std::string& parent, const std::string& name,
                                           TempFolderError* error) {
    std::string path = parent;
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path += name;
    if (!IsPlainName(name)) {
        Report(error, Kind::kBadName, path);
        return std::nullopt;
    }
    // A name already there is no failure yet: the open and the checks below decide whether it can
    // be used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        Report(error, Kind::kSystem, path, errno);
        return std::nullopt;
    }
    // The descriptor pins what was opened, so the owner check and the mode change below act on the
    // same folder even if the name is replaced meanwhile.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved because the lstat below may overwrite errno.
        int reason = errno;
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0) {
            Report(error, S_ISLNK(info.st_mode) ? Kind::kSymbolicLink : Kind::kNotAFolder, path);
        } else {
            Report(error, Kind::kSystem, path, reason);
        }
        return std::nullopt;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    // Ownership comes before the mode, so another user's folder is refused rather than changed.
    // For an own folder of mode 0755, 0755 & 077 is 055, not zero, and it is set to 0700.
    if (ok && info.st_uid != geteuid()) {
        Report(error, Kind::kNotOwned, path);
        ok = false;
    } else if (ok && (info.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        Report(error, Kind::kSystem, path, errno);
        ok = false;
    }
    close(fd);
    if (!ok) {
        return std::nullopt;
    }
    return TempFolder(path + "/");
}

std::optional<TempFolder> TempFolder::OpenDefault(TempFolderError* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        struct stat info {};
        if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
            // Once the runtime folder exists, a failure inside it is final; /tmp is not tried
            // instead.
            return Open(runtime, "zolt98", error);
        }
    }
    // All users share /tmp, so the user id keeps their folders apart.
    return Open("/tmp", "zolt98-" + std::to_string(geteuid()), error);
}

std::optional<TempFolder> TempFolder::OpenState(TempFolderError* error) {
    std::string parent;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        parent = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            Report(error, Kind::kBadName, "~/.local/state");
            return std::nullopt;
        }
        parent = std::string(home) + "/.local/state";
    }
    // Makes each parent from the top down: /home/u/.local/state gives /home, /home/u,
    // /home/u/.local and, when no slash is left, the whole path. Existing ones are passed over.
    for (std::size_t slash = parent.find('/', 1);; slash = parent.find('/', slash + 1)) {
        const std::string prefix = parent.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            Report(error, Kind::kSystem, prefix, errno);
            return std::nullopt;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    return Open(parent, "zolt98", error);
}

std::optional<std::string> TempFolder::ExistingFile(std::string_view name, TempFolderError* error) const {
    std::string path = m_path + std::string(name);
    if (!IsPlainName(name)) {
        Report(error, Kind::kBadName, path);
        return std::nullopt;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        Report(error, Kind::kSystem, path, errno);
        return std::nullopt;
    }
    if (Kind kind = KindOfEntry(info); kind != Kind::kNone) {
        Report(error, kind, path);
        return std::nullopt;
    }
    return path;
}

std::optional<TempFolder> TempFolder::OpenPath(const std::string& path, TempFolderError* error) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        Report(error, Kind::kBadName, path);
        return std::nullopt;
    }
    // "/a/b/" becomes parent "/a" and name "b", and "/b" has parent "/". For "/" alone the name is
    // empty, which Open refuses.
    return Open(slash == 0 ? "/" : folder.substr(0, slash), folder.substr(slash + 1), error);
}

std::optional<std::string> TempFolder::CreateFile(std::string_view name, TempFolderError* error) const {
    std::string path = m_path + std::string(name);
    if (!IsPlainName(name)) {
        Report(error, Kind::kBadName, path);
        return std::nullopt;
    }
    // The first pass may find an old file and unlink it, and the second then creates the new one.
    // A name that is taken again by then ends in EEXIST instead of an endless loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_EXCL makes the call fail on any existing entry, links included, so an old file is
        // never opened or emptied in place.
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            Report(error, Kind::kSystem, path, errno);
            return std::nullopt;
        }
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            continue;  // gone meanwhile: try again
        }
        if (Kind kind = KindOfEntry(info); kind != Kind::kNone) {
            Report(error, kind, path);
            return std::nullopt;
        }
        // ENOENT means someone else removed it first, which serves as well.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            Report(error, Kind::kSystem, path, errno);
            return std::nullopt;
        }
    }
    Report(error, Kind::kSystem, path, EEXIST);
    return std::nullopt;
}

bool TempFolder::RemoveFile(std::string_view name) const {
    if (!IsPlainName(name)) {
        return false;
    }
    std::string path = m_path + std::string(name);
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}
