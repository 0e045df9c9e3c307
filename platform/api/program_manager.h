// Program items on the desktop's menu, made by the installer: a group, items that each run one command, and
// the document type by which files ending ".zlt" open with the editor. The desktop implementation writes
// desktop entries under the XDG folders it is given (XdgProgramManager); tests use a recording fake.
// Titles and names are UTF-8; command arguments are file-system bytes. Every call answers whether it
// succeeded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ProgramManager {
public:
    virtual ~ProgramManager() = default;
    // The group the items appear in.
    virtual bool CreateGroup(std::string_view name) = 0;
    // Removes the item of the title when there is one (no item is no failure).
    virtual bool ReplaceItem(std::string_view title) = 0;
    // An item of the title that runs the program and arguments (arguments[0] is the program).
    virtual bool AddItem(const std::vector<std::string>& arguments, std::string_view title) = 0;
    // Files ending ".zlt" open with the editor at the path; nothing of it is shown in the menus.
    virtual bool RegisterDocumentType(const std::string& editorPath) = 0;
};

// Where desktop entries go: the data folder (applications/, desktop-directories/, mime/) and the config
// folder (menus/). Both absolute. The user's own base directories, when missing, are made with mode 0700.
struct DesktopFolders {
    std::string dataHome;
    std::string configHome;
    bool personal = true;  // the user's own, not the system's
};

// The folders for an install into the target: per user $XDG_DATA_HOME and $XDG_CONFIG_HOME (by default
// ~/.local/share and ~/.config); for the superuser with a target outside every home folder the system's
// (/usr/local/share and /etc/xdg). Relative XDG values are ignored, as the XDG rules say.
DesktopFolders DesktopFoldersFor(const std::string& target);

// Writes the desktop's files:
// - the group: desktop-directories/zolt98.directory (Type=Directory) and menus/applications-merged/zolt98.menu,
//   a submenu that holds every entry of the category X-ZOLT98;
// - an item: applications/zolt98-<16 hex digits of the title's hash>.desktop (Type=Application), so the same
//   title always names the same file and an install again replaces it;
// - the document type: mime/packages/zolt98.xml (application/x-zolt98-document, glob "*.zlt") and
//   applications/zolt98-documents.desktop, a hidden entry that opens such files with the editor; then the
//   desktop launcher (when one is installed) starts update-mime-database and update-desktop-database on them.
// Every file is written whole under a temporary name and renamed into place.
class XdgProgramManager : public ProgramManager {
public:
    explicit XdgProgramManager(DesktopFolders folders) : m_folders(std::move(folders)) {}
    bool CreateGroup(std::string_view name) override;
    bool ReplaceItem(std::string_view title) override;
    bool AddItem(const std::vector<std::string>& arguments, std::string_view title) override;
    bool RegisterDocumentType(const std::string& editorPath) override;

    // The item file's name for a title.
    static std::string ItemFileName(std::string_view title);

private:
    // Writes the file into the folder below the base directory (made when missing).
    bool WriteFile(const std::string& base, const std::string& folder, const std::string& name,
                   const std::string& bytes);
    DesktopFolders m_folders;
};

// Desktop entry values. A string value escapes '\' and the line breaks and tab ("\\", "\n", "\r", "\t");
// other control characters become blanks, so no value can start a new key.
std::string DesktopStringValue(std::string_view utf8);
// An Exec value: an argument that is empty or holds a character the desktop entry rules reserve (blanks,
// quotes, '\', '>', '<', '~', '|', '&', ';', '$', '*', '?', '#', '(', ')', '`') in double quotes with '"', '`',
// '$' and '\' escaped by a backslash, any other as it is; '%' doubled; then escaped as a string value. Parsed
// back as the desktop entry rules say, it gives exactly the arguments, and launchers that split the value at
// blanks without reading quotes run a plain path as it is.
std::string DesktopExecValue(const std::vector<std::string>& arguments);
