// File-system calls for the installer's tests: renames go through to the system, except the one with the
// index given (counted from 1 since the last Reset), which fails with the error given.
#pragma once

#include <cerrno>

#include "platform/api/file_system_calls.h"

class FailingRenames : public FileSystemCalls {
public:
    // 0: no rename fails.
    void FailRename(int index, int error = EBUSY) {
        m_failAt = index;
        m_error = error;
    }
    int RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) override;
    int Renames() const { return m_renames; }
    void Reset() { m_renames = 0; }

private:
    int m_failAt = 0;
    int m_error = EBUSY;
    int m_renames = 0;
};
