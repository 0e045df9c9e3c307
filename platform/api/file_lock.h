#pragma once
// An advisory lock that one process holds on a lock file for as long as it lives; the system drops it when
// the process ends, however it ends, so a lock file left behind by a dead process can be taken again.

#include <optional>
#include <string>

class FileLock {
public:
    // Takes the lock on the path without waiting. The file is made (mode 0600) when missing and never opened
    // through a symbolic link. Nothing when another process holds it or the file cannot be opened.
    static std::optional<FileLock> TryLock(const std::string& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    const std::string& Path() const { return m_path; }

private:
    FileLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::string m_path;
};

// Whether some live process holds the lock on the path (a missing file counts as not held).
bool IsLockHeld(const std::string& path);
