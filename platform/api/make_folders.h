// Making a folder with its missing parents, as the installer and the desktop entries need them on a new
// account, where even ~/.local/share may be missing.
#pragma once

#include <string>
#include <vector>

// Makes the folder (an absolute path) and every missing folder above it. A folder made that is
// `privateBase` or above it gets mode 0700, as the XDG rules ask of a base directory that a program makes
// (empty: none); the others 0777 less the umask. `made` gets the folders made, the outermost first, also
// when a later one fails. False with the errno value in `error` when a folder cannot be made or a name on
// the way is not a folder.
bool MakeFolders(const std::string& path, const std::string& privateBase, std::vector<std::string>* made,
                 int* error);
// Makes the one folder (its parent must exist) readable by its owner only (0700); false when it exists
// already or cannot be made.
bool MakePrivateFolder(const std::string& path);
// Removes the folders of `made` that are empty again, the innermost first.
void RemoveFoldersMade(const std::vector<std::string>& made);
