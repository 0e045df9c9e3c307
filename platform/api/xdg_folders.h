// The user's home folder and XDG base directories, as the installer and its desktop entries place files.
#pragma once

#include <string>

// $HOME when it is an absolute path, else the home folder of the user's account entry; empty when neither.
std::string HomeFolder();
// The base directory named by the variable when it holds an absolute path (the XDG rules ignore a relative
// one), else the home folder and `belowHome` (".local/share", ".config"); empty without a home folder.
std::string XdgBaseFolder(const char* variable, const char* belowHome);
inline std::string XdgDataHome() { return XdgBaseFolder("XDG_DATA_HOME", ".local/share"); }
inline std::string XdgConfigHome() { return XdgBaseFolder("XDG_CONFIG_HOME", ".config"); }
inline std::string XdgCacheHome() { return XdgBaseFolder("XDG_CACHE_HOME", ".cache"); }
// Whether the program runs as the system's administrator (user id 0), who installs for every user.
bool RunsAsAdministrator();
