/*
 * Wraps POSIX descriptors in calls that either finish their work or throw a FileError built from
 * errno. The plain modes work straight on the named file; Replace mode works on a temporary file,
 * gathers small writes in m_pending and puts the result in place only in Close. The system knows
 * nothing of gathered bytes, so reading, seeking and measuring pass them on first. Close and Abort
 * use m_fd and m_tempPath as the record of what is still to be cleaned up, so calling either again
 * does no harm.
 */
#include "platform/api/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/api/error_text.h"
#include "platform/api/gbk_codec.h"

namespace {

// Bytes a Replace file gathers before it passes them on.
constexpr std::size_t kGatherSize = 64 * 1024;

// Builds the what() text: a failed open with ENOENT gives open "a.txt": followed by the C
// library's wording. Error 0 leaves out the colon and the reason.
std::string DescribeFailure(std::string_view path, std::string_view operation, int systemError) {
    std::string text(operation);
    text += " \"";
    text += path;
    text += '"';
    if (systemError != 0) {
        text += ": ";
        text += std::strerror(systemError);
    }
    return text;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// handed to realpath.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// realpath allocates the result when given a null buffer, hence the free. Empty means it could not
// be resolved, as with a link to nothing.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// The path a Replace file renames onto: a symbolic link to a file in its own folder is followed, so that the
// link stays a link. A link that leads out of its folder is never written through (false).
bool ResolveTarget(const std::string& path, std::string& target) {
    target = path;
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it. A missing path or an ordinary
    // file stays its own target.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return true;
    }
    const std::string resolved = RealPath(path);
    if (resolved.empty()) {
        return false;
    }
    // Both sides are fully resolved, so links higher up in the path do not matter. With /d/a
    // linking to b the target is /d/b and both folders are /d; linking to /e/b compares /e with /d
    // and is refused.
    if (FolderOf(resolved) != RealPath(FolderOf(path))) {
        return false;
    }
    target = resolved;
    return true;
}

bool InGroup(gid_t group) {
    // The effective group is checked first because getgroups need not list it.
    if (getegid() == group) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    // A second call that fails gives -1, which counts as not being a member.
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

bool ModeAllowsWriting(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return true;
    }
    return ModeBitsAllowWriting(info.st_mode, info.st_uid, info.st_gid);
}

// The first class that fits decides alone, as in the kernel's own check: with mode 0466 the owner
// is refused although group and others may write. The superuser is refused for 0444 but not for
// 0466.
bool ModeBitsAllowWriting(unsigned mode, unsigned owner, unsigned group) {
    const uid_t user = geteuid();
    if (user == 0) {
        return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    }
    if (owner == user) {
        return (mode & S_IWUSR) != 0;
    }
    if (InGroup(group)) {
        return (mode & S_IWGRP) != 0;
    }
    return (mode & S_IWOTH) != 0;
}

namespace {}  // namespace

FileError::FileError(FileErrorCause cause, std::string path, std::string_view operation, int systemError)
    : std::runtime_error(DescribeFailure(path, operation, systemError)),
      m_cause(cause),
      m_path(std::move(path)),
      m_systemError(systemError) {}

std::string FileError::Reason() const {
    // The program's messages give the reason in Chinese, as the installer's do.
    return GbkToUtf8(SystemReason(m_systemError));
}

// Folds errno values into the causes callers tell apart; several share one, such as EISDIR with
// the permission errors and EFBIG with a full disk. SystemError() still gives the exact number.
FileErrorCause FileError::CauseFromErrno(int systemError) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:
            return FileErrorCause::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return FileErrorCause::AccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileErrorCause::DiskFull;
        case EINVAL:
        case ESPIPE:
            return FileErrorCause::BadSeek;
        case EBADF:
            return FileErrorCause::Closed;
        case EIO:
            return FileErrorCause::Io;
        default:
            return FileErrorCause::Generic;
    }
}

DiskFile::DiskFile(std::string path, FileMode mode) : m_path(std::move(path)), m_mode(mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::Read:
            flags |= O_RDONLY;
            break;
        case FileMode::ReadWrite:
            flags |= O_RDWR;
            break;
        case FileMode::Create:
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
        case FileMode::Replace:
            // O_EXCL makes the open fail on a name already in use, so another writer's temporary
            // file is not taken over.
            flags |= O_RDWR | O_CREAT | O_EXCL;
            break;
    }
    if (mode != FileMode::Replace) {
        m_fd = ::open(m_path.c_str(), flags, 0666);
        if (m_fd < 0) {
            Fail("open", errno);
        }
        return;
    }

    std::string target;
    if (!ResolveTarget(m_path, target)) {
        Fail("replace", EPERM);
    }
    // The rename needs write permission on the folder only, so without this check a read-only file
    // would be replaced.
    if (!ModeAllowsWriting(target)) {
        Fail("replace", EACCES);
    }
    // The folder keeps its slash and may be empty, so that plain joining works: /d/a.txt becomes
    // /d/.a.txt.123-0.tmp for process 123. The same folder also means the same file system in the
    // ordinary case, which rename requires.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Shared by all DiskFile objects in the process, so two writers of one target get different
    // names; the process number separates programs.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tempPath = folder + "." + name + "." + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)) + ".tmp";
        m_fd = ::open(m_tempPath.c_str(), flags, 0666);
        // Only a name collision is worth another try with the next number; other errors would come
        // back each time.
        if (m_fd < 0 && errno != EEXIST) {
            Fail("create", errno);
        }
    }
    if (m_fd < 0) {
        Fail("create", EEXIST);
    }
    // Owner and group are set before the mode, because changing them can clear the set-user and
    // set-group bits. A new target skips this and keeps the mode from open and the umask.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        // The owner stays where the system allows it (the superuser), the group where the user belongs to it.
        if (::fchown(m_fd, info.st_uid, info.st_gid) != 0) {
            (void)::fchown(m_fd, static_cast<uid_t>(-1), info.st_gid);
        }
        (void)::fchmod(m_fd, info.st_mode & 07777);
    }
    // From here on messages and the rename in Close use the resolved target, not the link.
    m_path = target;
}

DiskFile::~DiskFile() {
    if (m_mode == FileMode::Replace) {
        Abort();
    } else if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void DiskFile::Fail(std::string_view operation, int systemError) const {
    throw FileError(FileError::CauseFromErrno(systemError), m_path, operation, systemError);
}

void DiskFile::RequireOpen(std::string_view operation) const {
    if (m_fd < 0) {
        throw FileError(FileErrorCause::Closed, m_path, operation, EBADF);
    }
}

std::size_t DiskFile::DoRead(std::span<std::uint8_t> buffer) {
    RequireOpen("read");
    // Gathered bytes must reach the file first, or the read would start at the wrong offset and
    // miss them.
    WritePending();
    std::size_t done = 0;
    // One read call may return less than asked before the end, so the loop goes on until the
    // buffer is full or read gives 0.
    while (done < buffer.size()) {
        const ssize_t got = ::read(m_fd, buffer.data() + done, buffer.size() - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("read", errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void DiskFile::DoWrite(std::span<const std::uint8_t> bytes) {
    RequireOpen("write");
    if (m_mode == FileMode::Replace) {
        // With 60000 bytes gathered, a write of 10000 would make 70000, above 65536: the 60000 go
        // out and the 10000 start a new batch. Larger blocks skip the buffer, after the older
        // bytes, so the order is kept.
        if (m_pending.size() + bytes.size() <= kGatherSize) {
            m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
            return;
        }
        WritePending();
        if (bytes.size() < kGatherSize) {
            m_pending.assign(bytes.begin(), bytes.end());
            return;
        }
    }
    WriteDirect(bytes);
}

void DiskFile::WritePending() const {
    if (!m_pending.empty()) {
        std::vector<std::uint8_t> pending;
        // The buffer is emptied before the write, so a batch that fails is not sent a second time
        // by a later call.
        pending.swap(m_pending);
        WriteDirect(pending);
    }
}

void DiskFile::WriteDirect(std::span<const std::uint8_t> bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("write", errno);
        }
        // A short count is not an error; the next round continues after the bytes already taken.
        done += static_cast<std::size_t>(put);
    }
}

std::uint64_t DiskFile::Seek(std::int64_t offset, SeekOrigin origin) {
    RequireOpen("seek");
    // Gathered bytes belong at the old position, so they go out before it moves.
    WritePending();
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        Fail("seek", errno);
    }
    return static_cast<std::uint64_t>(at);
}

std::uint64_t DiskFile::Position() const {
    RequireOpen("position");
    WritePending();
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) {
        Fail("position", errno);
    }
    return static_cast<std::uint64_t>(at);
}

std::uint64_t DiskFile::Length() const {
    RequireOpen("length");
    // Without the pending bytes passed on above, fstat would report too small a size.
    WritePending();
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        Fail("length", errno);
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void DiskFile::SetLength(std::uint64_t length) {
    RequireOpen("set length");
    WritePending();
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        Fail("set length", errno);
    }
}

void DiskFile::Flush() {
    RequireOpen("flush");
    WritePending();
    // EINVAL and EROFS are let through because fsync gives them for files that do not support
    // syncing, such as a pipe or a device.
    if (m_mode != FileMode::Read && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        Fail("flush", errno);
    }
}

void DiskFile::Close() {
    if (m_fd < 0) {
        return;
    }
    if (m_mode == FileMode::Replace) {
        try {
            WritePending();
        } catch (const FileError&) {
            Abort();
            throw;
        }
        // Data is synced before the rename, so that after a crash the name cannot point to
        // contents that never reached the disk.
        if (::fsync(m_fd) != 0) {
            // errno is saved because the close and unlink in Abort may overwrite it.
            const int error = errno;
            Abort();
            Fail("write", error);
        }
        if (::close(m_fd) != 0) {
            const int error = errno;
            // Linux releases the descriptor even when close fails; closing it again in Abort could
            // hit another file's reused number.
            m_fd = -1;
            Abort();
            Fail("write", error);
        }
        m_fd = -1;
        if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
            const int error = errno;
            Abort();
            Fail("replace", error);
        }
        // The temporary name no longer exists, and clearing it leaves the destructor's Abort
        // nothing to remove.
        m_tempPath.clear();
        return;
    }
    const int fd = m_fd;
    // Cleared before the close, so that the destructor does not close it again if this raises.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        Fail("close", errno);
    }
}

// Cleans up only what is still recorded, so it suits a half-finished Close as well as a file in
// full use. errno may change here.
void DiskFile::Abort() noexcept {
    m_pending.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}
