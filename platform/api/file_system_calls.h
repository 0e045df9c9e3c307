// The file-system calls by which ConfinedWriter puts an install's files in place, behind an interface so that
// tests can make any one of them fail (platform/testing's FailingRenames). Each answers 0 or an errno value.
#pragma once

#include <string>

class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    // renameat(2) of a name in one folder to a name in another (or the same) folder.
    virtual int RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to);
};

// The real calls.
FileSystemCalls& SystemFileSystemCalls();
