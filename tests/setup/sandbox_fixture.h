// A sandbox folder for install tests: <root>/target (where packages go), <root>/outside with a canary file
// that nothing may change, and Snapshot, a listing of everything below a folder (kind, mode, contents or
// link target) that shows any change at all.
#pragma once

#include <functional>
#include <string>

#include "tests/scratch_folder.h"

namespace zlp_test {

class Sandbox {
public:
    // In the system's temporary folder, or in `base` when one is given.
    explicit Sandbox(const std::string& base = {});
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Target() const { return m_root + "/target"; }
    std::string Outside() const { return m_root + "/outside"; }
    std::string Package() const { return m_root + "/package.zlp"; }

private:
    ScratchFolder m_scratch;
    std::string m_root;
};

// A folder in memory (/dev/shm) for a test of many files, where the disk would only slow it; empty (the
// system's temporary folder) when there is none.
std::string MemoryFolder();
// One line per entry below the folder, sorted: "path kind mode contents"; "absent" when the folder is not.
std::string Snapshot(const std::string& folder);
// The umask the process runs with.
unsigned CurrentUmask();
// Runs `body` in a child process (to change its limits, its user or its environment there alone) and answers
// the child's exit status: what `body` returned, or -1 when it did not exit.
int InChild(const std::function<int()>& body);

}  // namespace zlp_test
