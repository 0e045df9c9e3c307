/*
 * Fails the chosen rename before the base class is called, so nothing moves.
 */
#include "platform/testing/failing_renames.h"

int FailingRenames::RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    if (++m_renames == m_failAt) {
        return m_error;
    }
    return FileSystemCalls::RenameAt(fromFolder, from, toFolder, to);
}
