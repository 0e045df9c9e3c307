#include "platform/api/confined_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/api/file.h"

namespace {

std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    return ".zolt-install-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

ConfinedWriter::~ConfinedWriter() {
    Abandon();
}

bool ConfinedWriter::IsComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool ConfinedWriter::Fail(int error) {
    m_error = error;
    return false;
}

bool ConfinedWriter::Open(const std::string& target) {
    Abandon();
    if (target.empty() || target.front() != '/') {
        return Fail(EINVAL);
    }
    m_target = target;
    int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdir(target.c_str(), 0777) != 0) {
            return Fail(errno);
        }
        m_createdTarget = true;
        fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        const int error = errno;
        if (m_createdTarget) {
            ::rmdir(target.c_str());
            m_createdTarget = false;
        }
        return Fail(error);
    }
    m_folders.push_back(Folder{fd, {}, false});
    return true;
}

int ConfinedWriter::OpenFolder(const std::string& name) {
    if (!IsOpen()) {
        Fail(EBADF);
        return -1;
    }
    if (name.empty()) {
        return 0;
    }
    if (!IsComponent(name)) {
        Fail(EINVAL);
        return -1;
    }
    for (std::size_t i = 1; i < m_folders.size(); ++i) {
        if (m_folders[i].name == name) {
            return static_cast<int>(i);
        }
    }
    const int root = m_folders.front().fd;
    bool created = false;
    if (::mkdirat(root, name.c_str(), 0777) == 0) {
        created = true;
    } else if (errno != EEXIST) {
        Fail(errno);
        return -1;
    }
    const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno == ELOOP ? ENOTDIR : errno);
        if (created) {
            ::unlinkat(root, name.c_str(), AT_REMOVEDIR);
        }
        return -1;
    }
    m_folders.push_back(Folder{fd, name, created});
    return static_cast<int>(m_folders.size() - 1);
}

ConfinedWriter::Entry ConfinedWriter::Examine(int folder, const std::string& name) const {
    Entry entry;
    struct stat info {};
    if (folder < 0 || folder >= static_cast<int>(m_folders.size()) || !IsComponent(name) ||
        ::fstatat(m_folders[static_cast<std::size_t>(folder)].fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) !=
            0) {
        return entry;
    }
    entry.mode = info.st_mode & 07777;
    entry.kind = S_ISREG(info.st_mode)   ? EntryKind::kRegular
                 : S_ISDIR(info.st_mode) ? EntryKind::kDirectory
                                         : EntryKind::kOther;
    entry.writable = ModeBitsAllowWriting(info.st_mode, info.st_uid, info.st_gid);
    return entry;
}

std::vector<std::string> ConfinedWriter::List(int folder) const {
    std::vector<std::string> names;
    if (folder < 0 || folder >= static_cast<int>(m_folders.size())) {
        return names;
    }
    const int fd = ::openat(m_folders[static_cast<std::size_t>(folder)].fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return names;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

int ConfinedWriter::CreateFile(int folder, const std::string& name, unsigned mode) {
    if (folder < 0 || folder >= static_cast<int>(m_folders.size()) || !IsComponent(name)) {
        Fail(EINVAL);
        return -1;
    }
    const int dirfd = m_folders[static_cast<std::size_t>(folder)].fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TemporaryName();
        const int fd = ::openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_files.push_back(Pending{fd, folder, std::move(temp), name});
            return static_cast<int>(m_files.size() - 1);
        }
        if (errno != EEXIST) {
            Fail(errno);
            return -1;
        }
    }
    Fail(EEXIST);
    return -1;
}

bool ConfinedWriter::Write(int file, std::span<const std::uint8_t> bytes) {
    if (file < 0 || file >= static_cast<int>(m_files.size()) || m_files[static_cast<std::size_t>(file)].fd < 0) {
        return Fail(EBADF);
    }
    const int fd = m_files[static_cast<std::size_t>(file)].fd;
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(wrote));
    }
    return true;
}

void ConfinedWriter::RemoveOnCommit(int folder, const std::string& name) {
    if (IsComponent(name)) {
        m_removals.emplace_back(folder, name);
    }
}

bool ConfinedWriter::Commit() {
    for (Pending& file : m_files) {
        if (::fsync(file.fd) != 0 || ::close(file.fd) != 0) {
            file.fd = -1;
            const int error = errno;
            Abandon();
            return Fail(error);
        }
        file.fd = -1;
    }
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const Pending& file = m_files[i];
        const int dirfd = m_folders[static_cast<std::size_t>(file.folder)].fd;
        if (::renameat(dirfd, file.temp.c_str(), dirfd, file.name.c_str()) != 0) {
            const int error = errno;
            m_files.erase(m_files.begin(), m_files.begin() + static_cast<std::ptrdiff_t>(i));
            for (Folder& folder : m_folders) {
                folder.created = false;  // they hold files now
            }
            m_createdTarget = false;
            Abandon();
            return Fail(error);
        }
    }
    for (const auto& [folder, name] : m_removals) {
        const int dirfd = m_folders[static_cast<std::size_t>(folder)].fd;
        struct stat info {};
        if (::fstatat(dirfd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            ::unlinkat(dirfd, name.c_str(), 0);
        }
    }
    m_files.clear();
    m_removals.clear();
    for (Folder& folder : m_folders) {
        folder.created = false;
    }
    m_createdTarget = false;
    for (Folder& folder : m_folders) {
        ::fsync(folder.fd);
    }
    CloseAll();
    return true;
}

void ConfinedWriter::Abandon() {
    for (Pending& file : m_files) {
        if (file.fd >= 0) {
            ::close(file.fd);
        }
        ::unlinkat(m_folders[static_cast<std::size_t>(file.folder)].fd, file.temp.c_str(), 0);
    }
    m_files.clear();
    m_removals.clear();
    for (std::size_t i = m_folders.size(); i-- > 1;) {
        if (m_folders[i].created) {
            ::unlinkat(m_folders.front().fd, m_folders[i].name.c_str(), AT_REMOVEDIR);
        }
    }
    CloseAll();
    if (m_createdTarget) {
        ::rmdir(m_target.c_str());
        m_createdTarget = false;
    }
}

void ConfinedWriter::CloseAll() {
    for (Folder& folder : m_folders) {
        if (folder.fd >= 0) {
            ::close(folder.fd);
        }
    }
    m_folders.clear();
}
