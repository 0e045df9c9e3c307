#pragma once
// Lowers this process's file-size limit for a test, with SIGXFSZ ignored so that a write past the limit
// fails (EFBIG) instead of ending the process; both are as they were once it goes.

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

class FileSizeLimit {
public:
    FileSizeLimit() : m_handler(signal(SIGXFSZ, SIG_IGN)) { m_known = getrlimit(RLIMIT_FSIZE, &m_had) == 0; }
    ~FileSizeLimit() {
        Restore();
        signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Files may grow to bytes at most; false where the limit cannot be set.
    bool Lower(std::size_t bytes) {
        rlimit lower = m_had;
        lower.rlim_cur = bytes;
        return m_known && setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // The limit as it was; false where it cannot be put back.
    bool Restore() { return m_known && setrlimit(RLIMIT_FSIZE, &m_had) == 0; }

private:
    void (*m_handler)(int);
    rlimit m_had{};
    bool m_known = false;
};
