#pragma once

#include <string>
#include <string_view>

// The absolute, normalised form of a path ("." and ".." resolved by name, relative paths from the current
// folder), as the program hands paths to other processes; the path unchanged when the current folder is gone.
std::string FullPathOf(std::string_view path);
// Makes the folder the process's current folder; false when it cannot be entered.
bool ChangeCurrentFolder(const std::string& folder);
