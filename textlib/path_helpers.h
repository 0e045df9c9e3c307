#pragma once
// File-name helpers and starting another program.
//
// File names here are the program's own byte strings (GBK, converted at the platform's file functions); the
// folder separator is "/" and names are compared byte for byte.

#include <span>
#include <string>
#include <string_view>

// Gives the file name the extension (written without its dot): an extension of up to three bytes after the
// last "." of the name's last component (a "." within the last 4 bytes) is replaced; otherwise "." and the
// extension are appended. A "." in a folder name never counts.
void SetExtension(std::string& name, std::string_view extension);

// Starts a program with the arguments given: arguments[0] is the program (a path, or a name looked up in
// PATH), the rest are handed to it unchanged, one argument each; no shell reads them. The program runs
// detached, with the standard streams of this process and no other open descriptor. Returns true when it was
// started (its executable was found and run), false otherwise or for an empty argument list.
bool RunProgram(std::span<const std::string> arguments);
