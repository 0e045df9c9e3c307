// A sandbox folder for install tests: <root>/target (where packages go), <root>/outside with a canary file
// that nothing may change, and Snapshot, a listing of everything below a folder (kind, mode, contents or
// link target) that shows any change at all.
#pragma once

#include <string>

namespace zlp_test {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Target() const { return m_root + "/target"; }
    std::string Outside() const { return m_root + "/outside"; }
    std::string Package() const { return m_root + "/package.zlp"; }

private:
    std::string m_root;
};

// One line per entry below the folder, sorted: "path kind mode contents"; "absent" when the folder is not.
std::string Snapshot(const std::string& folder);
// The umask the process runs with.
unsigned CurrentUmask();

}  // namespace zlp_test
