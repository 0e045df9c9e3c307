// File open and save dialogs. Titles and filter descriptions are GBK program text; paths in and out are
// file-system paths as the system spells them (bytes, UTF-8 on Linux). As with message boxes, the service is
// the Qt one in the program and a scripted one in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileDialogMode { kOpen, kSave };

// Flags, with the traditional bit values the callers pass.
inline constexpr std::uint32_t kFileDialogOverwritePrompt = 0x0002;
inline constexpr std::uint32_t kFileDialogHideReadOnly = 0x0004;
inline constexpr std::uint32_t kFileDialogAllowMultiSelect = 0x0200;
inline constexpr std::uint32_t kFileDialogPathMustExist = 0x0800;
inline constexpr std::uint32_t kFileDialogFileMustExist = 0x1000;
// A chosen file that exists and is read-only (ModeAllowsWriting) is not returned: the user is told and asked
// again.
inline constexpr std::uint32_t kFileDialogNoReadOnlyReturn = 0x8000;

struct FileFilter {
    std::string description;  // GBK, shown as given
    std::string patterns;     // "*.zlt", or several joined by ';'; "*.*" matches every file
};

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::kOpen;
    std::string title;  // GBK; empty: the system's own title
    std::vector<FileFilter> filters;
    int filterIndex = 0;           // the filter chosen at the start (0-based)
    std::string defaultExtension;  // without the dot, e.g. "zlt": added to a chosen name without extension
    std::string initialPath;       // a folder, or a file name to propose; empty: the current folder
    std::uint32_t flags = 0;
};

struct FileDialogResult {
    bool accepted = false;
    std::vector<std::string> paths;  // one path unless kFileDialogAllowMultiSelect; absolute
    int filterIndex = 0;             // the filter chosen at the end
};

// The path with ".extension" appended when its last component has no extension; unchanged otherwise or when
// the extension is empty.
std::string WithDefaultExtension(std::string path, const std::string& extension);

// The extension a name without one takes under the filter at filterIndex: in a save dialog the filter's own when
// it names exactly one ("*.txt"), else the request's default extension; none when the request has no default
// extension.
std::string FilterExtension(const FileDialogRequest& request, int filterIndex);

// What a dialog returns for a chosen path under the filter chosen at the end: a save dialog adds the filter's
// extension (FilterExtension) to a name without one; an open dialog adds it only when the name does not exist
// as typed and does with the extension.
std::string ChosenPath(std::string path, const FileDialogRequest& request, int filterIndex);
// The same under the filter the request chose at the start.
std::string ChosenPath(std::string path, const FileDialogRequest& request);

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogResult Show(const FileDialogRequest& request) = 0;
};

// The service ShowFileDialog uses; null (the start) cancels every dialog.
void SetFileDialogService(FileDialogService* service);
FileDialogService* CurrentFileDialogService();

// Shows the dialog through the current service and applies kFileDialogNoReadOnlyReturn.
FileDialogResult ShowFileDialog(const FileDialogRequest& request);

// The text that refuses a read-only file (GBK).
std::string ReadOnlyChoiceText(const std::string& path);
