/*
 * Runs a throwaway cupsd for the print tests and clears it away again. Start builds a temporary
 * folder with two configuration files, points the CUPS variables at it, forks the daemon, polls
 * until it answers and then makes the queues with the command-line tools. Those commands go
 * through Run, which needs the folder and the variables in place. The destructor calls Stop, which
 * undoes whatever part of Start was reached, so a failed Start needs no clean-up of its own.
 */
#include "tests/platform_qt/cups_scheduler.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";

void Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

}  // namespace

PrivateCupsScheduler* SharedCupsScheduler(std::string& why) {
    static std::unique_ptr<PrivateCupsScheduler> shared;
    static std::string error;
    // One attempt per process: after a failure the error text stays set, so later calls return
    // null with the same reason instead of waiting again.
    if (!shared && error.empty()) {
        if (!PrivateCupsScheduler::Available()) {
            error = "cupsd is not installed";
        } else {
            auto scheduler = std::make_unique<PrivateCupsScheduler>();
            if (scheduler->Start()) {
                shared = std::move(scheduler);
            } else {
                error = scheduler->Error();
            }
        }
    }
    why = error;
    return shared.get();
}

PrivateCupsScheduler::PrivateCupsScheduler() = default;

PrivateCupsScheduler::~PrivateCupsScheduler() { Stop(); }

bool PrivateCupsScheduler::Available() {
    return ::access(kCupsd, X_OK) == 0 && ::access("/usr/sbin/lpadmin", X_OK) == 0 &&
           ::access("/usr/sbin/cupsdisable", X_OK) == 0 && ::access("/usr/bin/lpstat", X_OK) == 0;
}

bool PrivateCupsScheduler::Run(const std::string& command) {
    const std::string line =
        "timeout 20 " + command + " 2>>'" + (m_folder / "log/commands").string() + "'";
    // std::system gives the raw wait status, so a command that exits with 1 is reported as 256.
    const int status = std::system(line.c_str());
    if (status != 0) {
        m_error = "failed (" + std::to_string(status) + "): " + command;
        return false;
    }
    return true;
}

bool PrivateCupsScheduler::Start() {
    char pattern[] = "/tmp/zolt-cups-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        m_error = "no temporary folder";
        return false;
    }
    m_folder = pattern;
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd"}) {
        fs::create_directories(m_folder / sub);
    }
    // mkdtemp leaves the folder to its owner alone; mode 0711 lets other accounts pass through to
    // a path they know, such as the socket, without listing the folder.
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string socket = (m_folder / "cups.sock").string();
    Write(m_folder / "cupsd.conf",
          "Listen " + socket +
              "\n"
              "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\nMaxJobs 0\n"
              "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // Spool, cache, state and logs all move under the temporary folder, away from the system's own
    // scheduler. FileDevice is needed because the queues print to a file: address.
    Write(m_folder / "cups-files.conf",
          "ServerRoot " + m_folder.string() + "\nRequestRoot " + (m_folder / "spool").string() + "\nTempDir " +
              (m_folder / "spool/tmp").string() + "\nCacheDir " + (m_folder / "cache").string() + "\nStateDir " +
              (m_folder / "state").string() + "\nErrorLog " + (m_folder / "log/error_log").string() +
              "\nAccessLog " + (m_folder / "log/access_log").string() + "\nPageLog " +
              (m_folder / "log/page_log").string() +
              "\nFileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
    // Set before the variables change, so that Stop restores them even when a later step fails.
    // The old values are copied, since setenv may overwrite what getenv points at.
    m_envSet = true;
    m_hadServer = std::getenv("CUPS_SERVER") != nullptr;
    if (m_hadServer) {
        m_previousServer = std::getenv("CUPS_SERVER");
    }
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // A scheduler on a socket alone names its queues without a usable address; clients read the printer
    // descriptions from its folder instead.
    m_hadRoot = std::getenv("CUPS_SERVERROOT") != nullptr;
    if (m_hadRoot) {
        m_previousRoot = std::getenv("CUPS_SERVERROOT");
    }
    ::setenv("CUPS_SERVERROOT", m_folder.c_str(), 1);
    const std::string conf = (m_folder / "cupsd.conf").string();
    const std::string files = (m_folder / "cups-files.conf").string();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The scheduler ends with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (m_pid < 0) {
        m_error = "cannot start cupsd";
        return false;
    }
    // The scheduler answers once its socket is there; ten seconds at most.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    bool running = false;
    while (Clock::now() < deadline) {
        int status = 0;
        // A child that has ended is reaped here; clearing m_pid keeps Stop from signalling a
        // number the system may have given to another process.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "cupsd ended at once";
            return false;
        }
        // The socket is looked for first, so lpstat is not run before there is something to
        // connect to.
        if (fs::exists(socket) && Run("lpstat -r | grep -q 'is running'")) {
            running = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!running) {
        m_error = "cupsd does not answer";
        return false;
    }
    const std::string ppd = std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/cups/zolt-test.ppd";
    const std::string device = std::string(" -v ") + kDeviceUri;
    // The -E after -p enables a queue and lets it take jobs; cupsdisable then stops only the
    // printing, so jobs are accepted and held. The refusing queue is closed by cupsreject as well.
    // The chain ends at the first command that fails, and m_error names it.
    return Run(std::string("lpadmin -p ") + kQueue + " -E" + device + " -P '" + ppd + "' -L '" + kLocation + "'") &&
           Run(std::string("cupsdisable ") + kQueue) &&
           Run(std::string("lpadmin -p ") + kQueueWithoutLocation + " -E" + device + " -P '" + ppd + "'") &&
           Run(std::string("cupsdisable ") + kQueueWithoutLocation) &&
           Run(std::string("lpadmin -p ") + kRefusingQueue + " -E" + device + " -P '" + ppd + "'") &&
           Run(std::string("cupsreject -r '") + kRefusingReason + "' " + kRefusingQueue) &&
           Run(std::string("cupsdisable -r '") + kRefusingReason + "' " + kRefusingQueue) &&
           Run(std::string("lpadmin -p ") + kRawQueue + " -E" + device) && Run(std::string("cupsdisable ") + kRawQueue) &&
           Run(std::string("lpstat -p ") + kQueue);
}

bool PrivateCupsScheduler::AddQueue(const std::string& name) {
    const std::string ppd = std::string(ZOLT_SOURCE_DIR) + "/data/fixtures/cups/zolt-test.ppd";
    return Run("lpadmin -p '" + name + "' -E -v " + kDeviceUri + " -P '" + ppd + "'") &&
           Run("cupsdisable '" + name + "'");
}

bool PrivateCupsScheduler::RemoveQueue(const std::string& name) { return Run("lpadmin -x '" + name + "'"); }

std::vector<fs::path> PrivateCupsScheduler::SpooledDocuments(std::size_t count, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<fs::path> documents;
    while (true) {
        documents.clear();
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty round instead of an
        // exception.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder / "spool", error)) {
            // Document files begin with d, which leaves out the control files, c00001 and the
            // like.
            if (entry.is_regular_file() && entry.path().filename().string().starts_with("d")) {
                documents.push_back(entry.path());
            }
        }
        // The numbers in the names are padded with zeros, so name order is job order: d00001-001
        // comes before d00002-001.
        std::sort(documents.begin(), documents.end());
        // Checked after the scan, so a time-out of 0 still looks once; at the deadline whatever
        // was found is returned, which may be fewer than count.
        if (documents.size() >= count || Clock::now() >= deadline) {
            return documents;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void PrivateCupsScheduler::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        // waitpid returns 0 while the daemon still runs. It gets five seconds to end on SIGTERM,
        // then SIGKILL and a blocking wait, so that no zombie is left.
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_pid = -1;
    }
    // Done after the daemon has gone, as it would otherwise go on writing here. The error code
    // keeps a failed removal from throwing out of the destructor.
    if (!m_folder.empty()) {
        std::error_code error;
        fs::remove_all(m_folder, error);
        m_folder.clear();
    }
    if (!m_envSet) {
        return;
    }
    m_envSet = false;
    if (m_hadServer) {
        ::setenv("CUPS_SERVER", m_previousServer.c_str(), 1);
    } else {
        ::unsetenv("CUPS_SERVER");
    }
    if (m_hadRoot) {
        ::setenv("CUPS_SERVERROOT", m_previousRoot.c_str(), 1);
    } else {
        ::unsetenv("CUPS_SERVERROOT");
    }
}
