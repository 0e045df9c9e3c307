#pragma once
// The folders the editor works with: the program folder (the menu and key definition, templates, pictures),
// the private temporary folder of the fixed temp names, the state folder of the crash backup, and the
// settings folder.

#include <optional>
#include <string>

#include "platform/api/executable_path.h"
#include "platform/api/temp_folder.h"

// Where an installed editor keeps its shipped files; set by the build.
#ifndef ZOLT_INSTALL_DATADIR
#define ZOLT_INSTALL_DATADIR "/usr/local/share/zolt98"
#endif

struct ProgramFolders {
    std::string programFolder;             // ends with '/'
    std::string programFolderNoSeparator;  // without the final '/', except for the root
    std::optional<TempFolder> tempFolder;
    std::optional<TempFolder> stateFolder;
    std::string configFolder;  // ends with '/', empty when unknown
};

// The folder of the executable when it holds ZOLT98.PRO, else the installed share folder; both end with '/'.
// Empty when the executable's path has no folder.
std::string FindProgramFolder(const std::string& executablePath, const std::string& installFolder);
// The program folder without its final separator ("/" stays).
std::string WithoutSeparator(const std::string& folder);
// The user's own picture folder: $XDG_DATA_HOME/zolt98/PIC when that variable names an absolute folder, else
// ~/.local/share/zolt98/PIC; empty when neither is known.
std::string FindUserPictureFolder();
