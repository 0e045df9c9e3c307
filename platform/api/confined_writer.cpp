/*
 * Writes a set of files below one target folder so that they appear together or the former state
 * is put back. Open takes the target, OpenFolder its direct subfolders, and CreateFile and Write
 * fill temporary files beside their final names. Commit closes and flushes them, renames them into
 * place and undoes the renames when one fails; Abandon deletes what was made. Folders and files
 * are handed out as indices into m_folders and m_files, which stay valid until Commit, Abandon or
 * a new Open.
 */
#include "platform/api/confined_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>

#include "platform/api/file.h"

namespace {

std::string TemporaryName() {
    // The process id separates running processes and the counter separates calls within one, also
    // across several writers. A leftover file may still hold the name, so CreateFile tries again
    // on a clash.
    static std::atomic<unsigned> counter{0};
    return ".zolt-install-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

ConfinedWriter::ConfinedWriter(FileSystemCalls* calls)
    : m_calls(calls != nullptr ? *calls : SystemFileSystemCalls()) {}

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
    // Drops unfinished work of an earlier target first, so one writer serves one target at a time.
    Abandon();
    m_failedName.clear();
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
        // The folder was just made here, so a symbolic link found at its name now is refused,
        // whereas the first open follows a link the caller named.
        fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fd = -1;
        // close may change errno, so the fstat error is put back for the branch below.
        errno = error;
    }
    if (fd < 0) {
        const int error = errno;
        if (m_createdTarget) {
            ::rmdir(target.c_str());
            m_createdTarget = false;
        }
        return Fail(error);
    }
    // The target is folder 0 with an empty name. It is marked as not created because
    // m_createdTarget records that, and it is not entered in m_openOrder, so its descriptor is
    // never closed to make room.
    m_folders.push_back(Folder{fd, {}, false, info.st_dev, info.st_ino});
    return true;
}

// Returns an open descriptor for a folder index, opening the folder again if it was closed to stay
// within kOpenFolders. The descriptor stays the writer's, and a later call for another folder may
// close it, so callers fetch it afresh instead of keeping it.
int ConfinedWriter::FolderFd(int folder) {
    if (folder < 0 || folder >= static_cast<int>(m_folders.size())) {
        Fail(EBADF);
        return -1;
    }
    Folder& entry = m_folders[static_cast<std::size_t>(folder)];
    if (entry.fd >= 0) {
        return entry.fd;
    }
    // The folder opened longest ago gives up its descriptor, in order of opening and not of last
    // use.
    if (m_openOrder.size() >= kOpenFolders) {
        Folder& oldest = m_folders[static_cast<std::size_t>(m_openOrder.front())];
        ::close(oldest.fd);
        oldest.fd = -1;
        m_openOrder.erase(m_openOrder.begin());
    }
    const int fd = ::openat(m_folders.front().fd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno == ELOOP ? ENOTDIR : errno);
        return -1;
    }
    struct stat info {};
    // The name may lead to another folder by now; device and inode must match those noted when the
    // folder was first opened, or the writer would go on in a different place.
    if (::fstat(fd, &info) != 0 || info.st_dev != entry.device || info.st_ino != entry.inode) {
        ::close(fd);
        Fail(ENOTDIR);
        return -1;
    }
    entry.fd = fd;
    m_openOrder.push_back(folder);
    return fd;
}

int ConfinedWriter::OpenFolder(const std::string& name) {
    if (!IsOpen()) {
        Fail(EBADF);
        return -1;
    }
    if (name.empty()) {
        // An empty name means the target itself.
        return 0;
    }
    if (!IsComponent(name)) {
        Fail(EINVAL);
        return -1;
    }
    // A name asked for again gives its former index, so each subfolder has one entry. The search
    // starts at 1 to pass over the target.
    for (std::size_t i = 1; i < m_folders.size(); ++i) {
        if (m_folders[i].name == name) {
            return FolderFd(static_cast<int>(i)) < 0 ? -1 : static_cast<int>(i);
        }
    }
    const int root = m_folders.front().fd;
    bool created = false;
    if (::mkdirat(root, name.c_str(), 0777) == 0) {
        // An existing entry is accepted here; the open below then refuses it unless it is a real
        // folder.
        created = true;
    } else if (errno != EEXIST) {
        Fail(errno);
        return -1;
    }
    struct stat info {};
    const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        Fail(errno == ELOOP ? ENOTDIR : errno);
        if (fd >= 0) {
            ::close(fd);
        }
        // Only a folder made by this very call is removed; one that was there before stays.
        if (created) {
            ::unlinkat(root, name.c_str(), AT_REMOVEDIR);
        }
        return -1;
    }
    // Entered with no descriptor until a place among the open ones has been freed.
    m_folders.push_back(Folder{-1, name, created, info.st_dev, info.st_ino});
    const int index = static_cast<int>(m_folders.size() - 1);
    if (m_openOrder.size() >= kOpenFolders) {
        Folder& oldest = m_folders[static_cast<std::size_t>(m_openOrder.front())];
        ::close(oldest.fd);
        oldest.fd = -1;
        m_openOrder.erase(m_openOrder.begin());
    }
    m_folders.back().fd = fd;
    m_openOrder.push_back(index);
    return index;
}

ConfinedWriter::Entry ConfinedWriter::Examine(int folder, const std::string& name) {
    Entry entry;
    struct stat info {};
    const int fd = IsComponent(name) ? FolderFd(folder) : -1;
    // Does not follow a symbolic link, so a link is reported as kOther, whatever it points to. Any
    // failure, not only a missing name, returns the default entry.
    if (fd < 0 || ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return entry;
    }
    entry.mode = info.st_mode & 07777;
    entry.kind = S_ISREG(info.st_mode)   ? EntryKind::kRegular
                 : S_ISDIR(info.st_mode) ? EntryKind::kDirectory
                                         : EntryKind::kOther;
    entry.writable = ModeBitsAllowWriting(info.st_mode, info.st_uid, info.st_gid);
    return entry;
}

std::vector<std::string> ConfinedWriter::List(int folder) {
    std::vector<std::string> names;
    const int folderFd = FolderFd(folder);
    if (folderFd < 0) {
        return names;
    }
    // Opens the folder a second time because closedir closes the descriptor given to fdopendir,
    // while folderFd must stay open for later calls.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    const int dirfd = IsComponent(name) ? FolderFd(folder) : -1;
    if (dirfd < 0) {
        // Keeps the error FolderFd has set, unless the name itself was the reason.
        Fail(IsComponent(name) ? m_error : EINVAL);
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TemporaryName();
        // O_EXCL makes the call fail rather than reuse an existing entry. The temporary file lies
        // in the same folder as its final name, so the later rename stays within one directory.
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
        // write may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the
        // remaining 6.
        bytes = bytes.subspan(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool ConfinedWriter::FinishFile(int file) {
    if (file < 0 || file >= static_cast<int>(m_files.size()) || m_files[static_cast<std::size_t>(file)].fd < 0) {
        return Fail(EBADF);
    }
    Pending& pending = m_files[static_cast<std::size_t>(file)];
    const int fd = pending.fd;
    // Cleared before close, so a failed close is not repeated by Abandon on a number that may
    // belong to another file by then.
    pending.fd = -1;
    return ::close(fd) == 0 || Fail(errno);
}

void ConfinedWriter::RemoveOnCommit(int folder, const std::string& name) {
    // Only noted here; the entry stays in place until Commit. A name that is not a single path
    // component is ignored.
    if (IsComponent(name)) {
        m_removals.emplace_back(folder, name);
    }
}

std::string ConfinedWriter::Shown(int folder, const std::string& name) const {
    const std::string& sub = m_folders[static_cast<std::size_t>(folder)].name;
    return sub.empty() ? name : sub + "/" + name;
}

bool ConfinedWriter::Flush() {
    // One flush per file system holds every file written there; the folders made are on the target's own
    // unless a mount point was met.
    std::set<unsigned long long> devices;
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        // insert reports false for a device already seen, so syncfs runs once for each file
        // system.
        if (!devices.insert(m_folders[i].device).second) {
            continue;
        }
        const int fd = FolderFd(static_cast<int>(i));
        if (fd < 0 || ::syncfs(fd) != 0) {
            return Fail(fd < 0 ? m_error : errno);
        }
    }
    return true;
}

bool ConfinedWriter::Rename(int folder, const std::string& from, const std::string& to) {
    const int fd = FolderFd(folder);
    if (fd < 0) {
        return false;
    }
    const int error = m_calls.RenameAt(fd, from, fd, to);
    return error == 0 || Fail(error);
}

void ConfinedWriter::PutBack(std::vector<Moved>& moved) {
    // Runs backwards because later moves build on earlier ones. For a replaced file "a", the moves
    // were a to aside, then temp to a; undone in reverse, the new file returns to temp before the
    // old one returns to "a".
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const int fd = FolderFd(it->folder);
        if (fd >= 0) {
            m_calls.RenameAt(fd, it->now, fd, it->was);
        }
    }
    moved.clear();
}

bool ConfinedWriter::Commit() {
    m_failedName.clear();
    // Names the phase before it begins, so every early return leaves the right reason behind;
    // kNone is set only after the last rename.
    m_commitFailure = CommitFailure::kWrite;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].fd >= 0 && !FinishFile(static_cast<int>(i))) {
            // Must be built before Abandon, which clears both the file and the folder lists it
            // reads.
            m_failedName = Shown(m_files[i].folder, m_files[i].name);
            const int error = m_error;
            Abandon();
            return Fail(error);
        }
    }
    // Contents reach the disk before any final name points to them, so a crash after the renames
    // does not leave a name with unwritten data.
    if (!m_files.empty() && !Flush()) {
        const int error = m_error;
        Abandon();
        return Fail(error);
    }
    m_commitFailure = CommitFailure::kRename;
    std::vector<Moved> moved;
    const auto failed = [&](int folder, const std::string& name) {
        // Saved first because PutBack and Abandon call FolderFd, which can overwrite m_error.
        const int error = m_error;
        m_failedName = Shown(folder, name);
        // Has to precede Abandon: it gives new files their temporary names back, and those are the
        // names Abandon deletes.
        PutBack(moved);
        Abandon();
        return Fail(error);
    };
    // An entry at a name (not a folder: a rename over one fails) steps aside under a temporary name first.
    const auto stepAside = [&](int folder, const std::string& name, bool regularOnly) {
        // Returning true here means there is nothing to move. A folder in the way of a new file
        // then makes the rename fail and the whole commit roll back; for a removal, anything but a
        // regular file is left alone.
        if (const Entry entry = Examine(folder, name);
            entry.kind == EntryKind::kMissing || entry.kind == EntryKind::kDirectory ||
            (regularOnly && entry.kind != EntryKind::kRegular)) {
            return true;
        }
        std::string aside = TemporaryName();
        if (!Rename(folder, name, aside)) {
            return false;
        }
        moved.push_back(Moved{folder, std::move(aside), name, true});
        return true;
    };
    for (const Pending& file : m_files) {
        // If the second rename fails, the old entry is already in moved and is put back with the
        // rest.
        if (!stepAside(file.folder, file.name, false) || !Rename(file.folder, file.temp, file.name)) {
            return failed(file.folder, file.name);
        }
        moved.push_back(Moved{file.folder, file.name, file.temp, false});
    }
    for (const auto& [folder, name] : m_removals) {
        if (!stepAside(folder, name, true)) {
            return failed(folder, name);
        }
    }
    // Old entries are deleted only after every rename has succeeded, since until then they are
    // needed for going back. Removed files are among them, as they were merely set aside.
    for (const Moved& entry : moved) {
        if (entry.replaced) {
            const int fd = FolderFd(entry.folder);
            if (fd >= 0) {
                ::unlinkat(fd, entry.now.c_str(), 0);
            }
        }
    }
    m_commitFailure = CommitFailure::kNone;
    // With the lists and the created marks cleared, the Abandon run by the destructor or the next
    // Open deletes nothing that was committed.
    m_files.clear();
    m_removals.clear();
    for (Folder& folder : m_folders) {
        folder.created = false;
    }
    m_createdTarget = false;
    // Sends the renames to disk while the folders are still open; its result is not used, as the
    // commit can no longer be undone.
    Flush();
    CloseAll();
    return true;
}

// Deletes files before folders because a folder must be empty to be removed. It does nothing when
// the writer holds no work, so the destructor and Open can call it at any time.
void ConfinedWriter::Abandon() {
    for (Pending& file : m_files) {
        if (file.fd >= 0) {
            ::close(file.fd);
        }
        if (const int fd = FolderFd(file.folder); fd >= 0) {
            ::unlinkat(fd, file.temp.c_str(), 0);
        }
    }
    m_files.clear();
    m_removals.clear();
    // Goes from the last folder down to index 1: with three entries it visits 2, then 1, and
    // leaves the target to the rmdir below.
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
    m_openOrder.clear();
}
