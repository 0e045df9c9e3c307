#pragma once
// Whole-file operations on folders and paths: a folder's regular files, copies that refuse or replace an
// existing target, and deletion. Paths are file-system bytes.

#include <string>
#include <vector>

// The names of the folder's regular files (a symbolic link counts when it leads to one), dot files left out,
// sorted by name; empty when the folder cannot be read.
std::vector<std::string> ListRegularFiles(const std::string& folder);

// Copies the file to a new path; false when the target exists already or anything fails, and then no target
// is left behind (an existing one is untouched).
bool CopyFileToNew(const std::string& from, const std::string& to);

// Copies the file over the target through a temporary file renamed over it (FileMode::Replace), so that a
// failure leaves the old target as it was; false on failure.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Removes the file; false when it could not be removed (a missing file included).
bool DeleteFileAt(const std::string& path);
