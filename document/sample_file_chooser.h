#pragma once
// The file chooser of the database report command for its sample files.

#include <string>

// Shows an open dialog for sample files, starting at the initial path when one is given: a folder, or a file
// name it proposes in its folder (file-system bytes). Returns
// -1 when the dialog was cancelled; otherwise path receives the chosen path and the result is 1 when the file
// exists, 2 when it does not.
int ChooseSampleFile(const std::string* initialPath, std::string& path);
