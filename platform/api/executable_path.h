// The path of the running program, for the programs that find their own files beside themselves.
#pragma once

#include <string>

// The path of the running executable (/proc/self/exe), empty when it cannot be read.
std::string ExecutablePath();
