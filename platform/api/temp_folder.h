// The private temporary folder of the user: $XDG_RUNTIME_DIR/zolt98 when that variable names an absolute
// folder, else /tmp/zolt98-<uid>. It is made with mode 0700 and, when it already exists, used only when it is
// a real folder (not a symbolic link) owned by this user; a looser mode of the user's own folder is
// tightened. The program's fixed temporary names (the crash backup, the result lists and so on) live in it,
// and are created exclusively and never through a symbolic link, so nothing another user plants can redirect
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TempFolderError {
    enum class Kind { kNone, kBadName, kNotAFolder, kNotOwned, kSymbolicLink, kNotAFile, kSystem };
    Kind kind = Kind::kNone;
    int systemError = 0;  // errno for kSystem
    std::string path;
};

class TempFolder {
public:
    // The folder `name` inside `parent` (an existing folder), made or checked as above.
    static std::optional<TempFolder> Open(const std::string& parent, const std::string& name,
                                          TempFolderError* error = nullptr);
    // The folder at a full path (a trailing '/' allowed), made or checked as Open does inside its parent.
    static std::optional<TempFolder> OpenPath(const std::string& path, TempFolderError* error = nullptr);
    // The user's folder as described at the top.
    static std::optional<TempFolder> OpenDefault(TempFolderError* error = nullptr);
    // The user's state folder, which outlives a reboot: $XDG_STATE_HOME/zolt98 when that variable names an
    // absolute folder, else ~/.local/state/zolt98; missing parents are made (mode 0700), the folder itself is
    // made or checked as above.
    static std::optional<TempFolder> OpenState(TempFolderError* error = nullptr);

    // The folder's path, ending with '/'.
    const std::string& Path() const { return m_path; }

    // The full path of a fixed name that exists as a regular file of this user; nothing when it is missing
    // or is anything else (a symbolic link, a folder, another user's file).
    std::optional<std::string> ExistingFile(std::string_view name, TempFolderError* error = nullptr) const;
    // Creates the fixed name as a new, empty file (mode 0600) and returns its full path. An earlier regular
    // file of this user under the name is replaced; a symbolic link or anything else there is refused and
    // left alone.
    std::optional<std::string> CreateFile(std::string_view name, TempFolderError* error = nullptr) const;
    // Removes the fixed name (a link itself, never what it points to); true when it is gone afterwards.
    bool RemoveFile(std::string_view name) const;

private:
    explicit TempFolder(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};
