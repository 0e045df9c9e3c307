/*
 * Keeps a lock as an open descriptor with flock on it, so holding the lock and holding the
 * descriptor are the same thing. TryLock hands the descriptor to a FileLock, moves pass it on, and
 * the last holder's close releases the lock. The lock file itself stays on disk.
 */
#include "platform/api/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

std::optional<FileLock> FileLock::TryLock(const std::string& path) {
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the
    // lock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::nullopt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return std::nullopt;
    }
    return FileLock(fd, path);
}

// The source is left with -1, so its destructor does not release the lock that moved here.
FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // A lock already held here is released before the new one is taken over.
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

FileLock::~FileLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool IsLockHeld(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A shared lock is refused while someone holds the exclusive one, this process included, since
    // this is a separate open. Probes do not block each other, and the close drops the lock at
    // once.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    close(fd);
    return held;
}
