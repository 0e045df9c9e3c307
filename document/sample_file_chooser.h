#pragma once
// The file chooser of the database report command for its sample files.

#include <string>

// Shows an open dialog for sample files, in the initial folder when one is given (file-system bytes). Returns
// -1 when the dialog was cancelled; otherwise path receives the chosen path and the result is 1 when the file
// exists, 2 when it does not.
int ChooseSampleFile(const std::string* initialFolder, std::string& path);
