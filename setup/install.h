// Installing a package into a target folder, all or nothing: the whole package is read and checked first,
// every file is written under a temporary name in its folder and renamed into place only when all are
// written; on any failure (a rename part-way through included) the temporaries and the folders made go
// again and the target stays as it was, files replaced over an earlier install included. One file of the
// target is open at a time, so a package of any number of files installs.
// Nothing is written outside the target (a link, folder, FIFO or device at a file's name is never written
// through or replaced). After the files, the program items are registered with the program manager.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/api/file_system_calls.h"
#include "platform/api/program_manager.h"

namespace zsetup {

// The editor's file in the target folder.
inline constexpr char kEditorFileName[] = "ZOLT98";

enum class InstallResult {
    kDone,                // files installed, items registered
    kRegistrationFailed,  // files installed, an item could not be registered
    kTargetFailed,        // the target folder (or a folder above it) cannot be opened or made
    kSubFolderFailed,     // a sub-folder cannot be made (or its name is taken)
    kFileFailed,          // a file cannot be created or put in place (or its name is taken)
    kWriteFailed,         // writing or flushing a file failed: a full disk, an input/output error
    kPackageFailed,       // the package cannot be read, is damaged or names a file it may not
    kMemoryFailed,        // no memory for the data
};

struct InstallRequest {
    std::string packagePath;
    std::string target;  // an absolute folder path
    ProgramManager* programs = nullptr;
    // The question before an existing menu and key definition file (any ASCII case of a name ending
    // ".PRO") is replaced; the path is GBK. True: replace it.
    std::function<bool(const std::string& pathGbk)> askOverwrite;
    // The folders above the target are made when missing; those at or above `privateBase` get mode 0700
    // (the XDG base directory a default target lies in). They go again when the install fails.
    bool makeParents = false;
    std::string privateBase;
    FileSystemCalls* fileSystem = nullptr;  // null: the system's
};

struct InstallOutcome {
    InstallResult result = InstallResult::kPackageFailed;
    std::string file;    // GBK: the file or folder the failure concerns, when there is one
    std::string reason;  // GBK
    int largestBuffer = 0;  // the most bytes the data buffer held at once
};

InstallOutcome InstallPackage(const InstallRequest& request);

// The message for the outcome (GBK): the text of the result, and after a failure a line with the file and
// the reason. "安装失败!请查看磁盘空间是否够用." heads write failures only.
std::string OutcomeMessage(const InstallOutcome& outcome);

// The arguments of a program item: the format's words (split at blanks) with "%s" filled by text
// replacement: empty or without "%s", the installed file itself; beginning "^^", those two characters read
// as "%s" and the two placeholders take the editor's path and the file's; any other, its first placeholder
// takes the file's path. When the item would run the installed file and that file is not executable, the
// desktop opens it (xdg-open) and further words are dropped. Empty when the command made by replacement
// exceeds 999 characters. Paths are file-system bytes; the format is GBK.
std::vector<std::string> ItemArguments(const std::string& formatGbk, const std::string& editorPath,
                                       const std::string& filePath, bool fileExecutable);
// Replaces the item of the title and adds it with the command; false when either fails or the command is
// too long.
bool AddProgramItem(ProgramManager& programs, const std::string& editorPath, const std::string& filePath,
                    const std::string& titleGbk, const std::string& formatGbk, bool fileExecutable);

// The mode an installed file gets: 0755 for an ELF file or a script ("#!"), 0644 for others.
unsigned InstalledFileMode(std::span<const std::uint8_t> head);

}  // namespace zsetup
