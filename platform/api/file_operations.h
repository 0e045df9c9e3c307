#pragma once
// Whole-file operations on folders and paths: a folder's regular files, copies that refuse or replace an
// existing target, and deletion. Paths are file-system bytes.

#include <optional>
#include <string>
#include <utility>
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

// What stands at a path: with PathLinks::kFollowed what a symbolic link leads to (kNothing for a dangling
// one), with kNotFollowed the link itself.
enum class PathKind { kNothing, kRegularFile, kFolder, kSymbolicLink, kOther };
enum class PathLinks { kFollowed, kNotFollowed };
PathKind KindOfPath(const std::string& path, PathLinks links = PathLinks::kFollowed);
// The device and the file number of what the path leads to, which two paths to one file share; nothing when
// the path leads nowhere.
std::optional<std::pair<unsigned long long, unsigned long long>> FileIdentityOf(const std::string& path);
