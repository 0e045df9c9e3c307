#pragma once
// File-name helpers.
//
// File names here are the program's own byte strings (GBK, converted at the platform's file functions); the
// folder separator is "/" and names are compared byte for byte.

#include <string>
#include <string_view>

// Gives the file name the extension (written without its dot): an extension of up to three bytes after the
// last "." of the name's last component (a "." within the last 4 bytes) is replaced; otherwise "." and the
// extension are appended. A "." in a folder name never counts.
void SetExtension(std::string& name, std::string_view extension);
