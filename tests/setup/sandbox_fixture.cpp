/*
 * Builds a throwaway folder tree for install tests and gives them the means to see what an action
 * did to it. The constructor makes the target and outside folders and plants the canary. Snapshot
 * turns a tree into sorted text, so results taken before and after an action compare as plain
 * strings. InChild forks, so that a change of user or environment ends with the child.
 */
#include "tests/setup/sandbox_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "tests/setup/zlp_writer_fixture.h"

namespace zlp_test {

Sandbox::Sandbox(const std::string& base) : m_scratch("zolt-setup", base), m_root(m_scratch.Path().string()) {
    // Open to others as a folder made under the umask is: some tests install as another user below it.
    std::filesystem::permissions(m_root, static_cast<std::filesystem::perms>(0777 & ~CurrentUmask()));
    std::filesystem::create_directories(Target());
    std::filesystem::create_directories(Outside());
    WriteBytes(Outside() + "/canary", "canary\n");
}

Sandbox::~Sandbox() = default;

std::string MemoryFolder() {
    return ::access("/dev/shm", W_OK | X_OK) == 0 && std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
}

std::string Snapshot(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The status of the link itself is asked for, so a dangling link is not reported as absent.
    if (!fs::exists(fs::symlink_status(folder, error))) {
        return "absent";
    }
    // Directory order is unspecified; the set sorts the lines so equal trees give equal text.
    std::set<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = it->path().string();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        char mode[8];
        std::snprintf(mode, sizeof(mode), "%04o", static_cast<unsigned>(info.st_mode & 07777));
        std::string line = path.substr(folder.size()) + " " + mode + " ";
        if (S_ISLNK(info.st_mode)) {
            line += "link->" + fs::read_symlink(path, error).string();
        } else if (S_ISDIR(info.st_mode)) {
            line += "dir";
        } else if (S_ISREG(info.st_mode)) {
            line += "file:" + ReadBytes(path);
        } else {
            line += "special";
        }
        lines.insert(line);
    }
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

unsigned CurrentUmask() {
    // The mask can only be read by setting one, so the old value is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

int InChild(const std::function<int()>& body) {
    // Output still buffered would be copied into the child and might be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zlp_test
