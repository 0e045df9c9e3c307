/*
 * Forwards renames to renameat and hands out one process-wide FileSystemCalls, built on first use.
 */
#include "platform/api/file_system_calls.h"

#include <cerrno>
#include <cstdio>

int FileSystemCalls::RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0 ? 0 : errno;
}

FileSystemCalls& SystemFileSystemCalls() {
    static FileSystemCalls calls;
    return calls;
}
