/*
 * Lists, copies, probes and deletes files through POSIX calls, with failures reported in the
 * return value. Both copy functions end in CopyBytes, which streams into a DiskFile opened with
 * FileMode::Replace: CopyFileToNew first claims the target name, then hands over to
 * CopyFileReplacing. No state is kept between calls.
 */
#include "platform/api/file_operations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "platform/api/file.h"

namespace {

// Copies every byte of `from` into `to` (already open for writing); FileError passes to the caller.
void CopyBytes(const std::string& from, File& to) {
    DiskFile source(from, FileMode::Read);
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (;;) {
        const std::size_t got = source.Read(buffer);
        // A read of 0 bytes ends the copy: with full reads, 150000 bytes arrive as 65536, 65536
        // and 18928.
        if (got == 0) {
            break;
        }
        // Only the first `got` bytes are fresh; after a short read the rest still holds the
        // previous block.
        to.Write(std::span<const std::uint8_t>(buffer.data(), got));
    }
}

}  // namespace

std::vector<std::string> ListRegularFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        return names;
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name(entry->d_name);
        if (name.empty() || name.front() == '.') {
            continue;
        }
        struct stat info {};
        // readdir gives bare names, so stat needs the folder prefix; an entry that vanished
        // meanwhile is skipped.
        if (::stat((prefix + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CopyFileToNew(const std::string& from, const std::string& to) {
    struct stat info {};
    // Checked before the target is created, so a missing source or a folder leaves no trace.
    if (::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // O_EXCL makes the existence test and the creation one step, so two callers cannot both claim
    // the name.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    // The name is ours now; its contents arrive whole through a replace, so that no half copy is ever seen.
    if (CopyFileReplacing(from, to)) {
        return true;
    }
    ::unlink(to.c_str());
    return false;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    try {
        DiskFile target(to, FileMode::Replace);
        CopyBytes(from, target);
        // Closed inside the try, so that a FileError from closing also counts as a failed copy.
        target.Close();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

bool DeleteFileAt(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

PathKind KindOfPath(const std::string& path, PathLinks links) {
    struct stat info {};
    const int got = links == PathLinks::kFollowed ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    // Any failure lands here, so a path that may not be searched also reads as kNothing.
    if (got != 0) {
        return PathKind::kNothing;
    }
    if (S_ISREG(info.st_mode)) {
        return PathKind::kRegularFile;
    }
    if (S_ISDIR(info.st_mode)) {
        return PathKind::kFolder;
    }
    // S_ISLNK can hold only after lstat, since stat has already followed the link.
    return S_ISLNK(info.st_mode) ? PathKind::kSymbolicLink : PathKind::kOther;
}

std::optional<std::pair<unsigned long long, unsigned long long>> FileIdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return std::pair<unsigned long long, unsigned long long>{info.st_dev, info.st_ino};
}
