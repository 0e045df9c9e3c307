// Writing a set of files into one folder and nowhere else, all or nothing. The target folder is opened once
// and everything below it is reached relative to that handle: sub-folders are made with mkdirat and opened
// without following links, files are written under exclusive temporary names that no link can take over
// (O_CREAT | O_EXCL | O_NOFOLLOW) and renamed over their names only by Commit, once every file is complete and
// flushed. Until then nothing at a final name changes; Abandon (and the destructor) removes the temporaries,
// the folders made and the target when it was made. Entries are examined without following links, so a link,
// a FIFO or a device planted at a name is seen as what it is and never written through.
//
// Names are single path components in the file system's bytes; one with '/', an empty one, "." or ".." is
// refused. A failed call leaves the reason in LastError (an errno value).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ConfinedWriter {
public:
    enum class EntryKind { kMissing, kRegular, kDirectory, kOther };  // kOther: a link, FIFO, device, socket
    struct Entry {
        EntryKind kind = EntryKind::kMissing;
        unsigned mode = 0;
        bool writable = true;  // a regular file whose mode bits let the user write it (ModeBitsAllowWriting)
    };

    ConfinedWriter() = default;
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
    Entry Examine(int folder, const std::string& name) const;
    // The names in the folder (without "." and "..").
    std::vector<std::string> List(int folder) const;

    // A new file that will take the name on Commit, with the mode (less the umask); -1 on failure.
    int CreateFile(int folder, const std::string& name, unsigned mode);
    bool Write(int file, std::span<const std::uint8_t> bytes);
    // An entry removed on Commit after the files are in place (a regular file only).
    void RemoveOnCommit(int folder, const std::string& name);
    // Flushes every file, then renames each over its name and removes the entries marked. False when a flush
    // fails (then nothing has changed and everything is abandoned) or a rename fails (the files not yet renamed
    // are abandoned).
    bool Commit();
    void Abandon();

    int LastError() const { return m_error; }
    static bool IsComponent(const std::string& name);

private:
    struct Folder {
        int fd = -1;
        std::string name;  // below the target; empty for the target
        bool created = false;
    };
    struct Pending {
        int fd = -1;
        int folder = 0;
        std::string temp;
        std::string name;
    };
    bool Fail(int error);
    void CloseAll();

    std::string m_target;
    bool m_createdTarget = false;
    std::vector<Folder> m_folders;
    std::vector<Pending> m_files;
    std::vector<std::pair<int, std::string>> m_removals;
    int m_error = 0;
};
