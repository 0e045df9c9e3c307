// Writing a set of files into one folder and nowhere else, all or nothing. The target folder is opened once
// and everything below it is reached relative to that handle: sub-folders are made with mkdirat and opened
// without following links, files are written under exclusive temporary names that no link can take over
// (O_CREAT | O_EXCL | O_NOFOLLOW) and renamed over their names only by Commit, once every file is complete and
// flushed. Until then nothing at a final name changes. Commit either puts every file in place or, when a
// rename fails part-way, puts back what it had moved: an entry replaced waits under a temporary name until
// every file is in place, so the target ends as it was before. Abandon (and the destructor) removes the
// temporaries, the folders made and the target when it was made. Entries are examined without following
// links, so a link, a FIFO or a device planted at a name is seen as what it is and never written through.
//
// Open files stay bounded whatever the number of files: a file is closed once written (FinishFile), and at
// most kOpenFolders sub-folders are held open at once; one closed is opened again by name without following
// links and must still be the very folder it was.
//
// Names are single path components in the file system's bytes; one with '/', an empty one, "." or ".." is
// refused. A failed call leaves the reason in LastError (an errno value) and, for Commit, the entry it
// concerns in FailedName.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/api/file_system_calls.h"

class ConfinedWriter {
public:
    enum class EntryKind { kMissing, kRegular, kDirectory, kOther };  // kOther: a link, FIFO, device, socket
    struct Entry {
        EntryKind kind = EntryKind::kMissing;
        unsigned mode = 0;
        bool writable = true;  // a regular file whose mode bits let the user write it (ModeBitsAllowWriting)
    };
    static constexpr std::size_t kOpenFolders = 16;

    // The calls that move entries into place; null: the system's.
    explicit ConfinedWriter(FileSystemCalls* calls = nullptr);
    ~ConfinedWriter();
    ConfinedWriter(const ConfinedWriter&) = delete;
    ConfinedWriter& operator=(const ConfinedWriter&) = delete;

    // Opens the target folder (an absolute path; a link to a folder is followed, as the user named it),
    // making it, one level, when it does not exist. False when it cannot be opened or made.
    bool Open(const std::string& target);
    bool IsOpen() const { return !m_folders.empty(); }
    bool CreatedTarget() const { return m_createdTarget; }

    // The folder handle of a sub-folder one level below the target (0 is the target itself), made when
    // missing; -1 when the name is taken by anything but a real folder, or it cannot be made.
    int OpenFolder(const std::string& name);
    Entry Examine(int folder, const std::string& name);
    // The names in the folder (without "." and "..").
    std::vector<std::string> List(int folder);

    // A new file that will take the name on Commit, with the mode (less the umask); -1 on failure.
    int CreateFile(int folder, const std::string& name, unsigned mode);
    bool Write(int file, std::span<const std::uint8_t> bytes);
    // Closes the file once its bytes are written; false when closing reports an error.
    bool FinishFile(int file);
    // An entry removed on Commit along with the files put in place (a regular file only).
    void RemoveOnCommit(int folder, const std::string& name);
    // Closes and flushes every file, then renames each over its name and removes the entries marked. False
    // when a flush or a rename fails: then every entry is back as it was and everything is abandoned.
    bool Commit();
    void Abandon();

    // What a failed Commit could not do: close or flush the files written, or move an entry.
    enum class CommitFailure { kNone, kWrite, kRename };
    CommitFailure LastCommitFailure() const { return m_commitFailure; }

    int LastError() const { return m_error; }
    // The entry a failed Commit concerns, as "name" or "sub-folder/name"; empty for a flush.
    const std::string& FailedName() const { return m_failedName; }
    static bool IsComponent(const std::string& name);

private:
    struct Folder {
        int fd = -1;  // -1 while closed
        std::string name;  // below the target; empty for the target
        bool created = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    struct Pending {
        int fd = -1;  // -1 once finished
        int folder = 0;
        std::string temp;
        std::string name;
    };
    // A rename that Commit made, to be undone: the entry now at `now` goes back to `was`.
    struct Moved {
        int folder = 0;
        std::string now;
        std::string was;
        bool replaced = false;  // `now` is the temporary name of an entry replaced or removed
    };
    bool Fail(int error);
    // The folder's open handle, opening it again when it was closed; -1 when it is gone or another entry.
    int FolderFd(int folder);
    bool Flush();
    bool Rename(int folder, const std::string& from, const std::string& to);
    void PutBack(std::vector<Moved>& moved);
    std::string Shown(int folder, const std::string& name) const;
    void CloseAll();

    FileSystemCalls& m_calls;
    std::string m_target;
    bool m_createdTarget = false;
    std::vector<Folder> m_folders;
    std::vector<int> m_openOrder;  // sub-folders with an open handle, the oldest first
    std::vector<Pending> m_files;
    std::vector<std::pair<int, std::string>> m_removals;
    int m_error = 0;
    CommitFailure m_commitFailure = CommitFailure::kNone;
    std::string m_failedName;
};
