#pragma once
// Starting another program, directly from its arguments (no shell), detached from this process.

#include <span>
#include <string>

// Starts a program with the arguments given: arguments[0] is the program (a path, or a name looked up in
// PATH), the rest are handed to it unchanged, one argument each; no shell reads them. The program runs
// detached, with the standard streams of this process and no other open descriptor. Returns true when it was
// started (its executable was found and run), false otherwise or for an empty argument list.
bool RunProgram(std::span<const std::string> arguments);
