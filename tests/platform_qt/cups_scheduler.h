// A print scheduler of the tests' own: cupsd in the foreground on a private folder and socket, with a queue
// "zolt-test" made from the small printer description in data/fixtures/cups (A4, Letter, A3, 18-point
// margins) and paused, so that jobs stay in its spool where a test reads them; beside it the same printer
// as a paused queue without a location, one that is stopped and takes no jobs (with its reason), and a
// queue without a printer description; tests add and remove queues of their own. The process's CUPS_SERVER
// points at the socket while the scheduler lives. Every wait is bounded; the scheduler is killed and its
// folder removed when the object goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class PrivateCupsScheduler;

// The scheduler shared by every test of the process, started on first use (the client library keeps the
// first server it talks to for the whole process); null when it cannot run, with the reason in `why`.
PrivateCupsScheduler* SharedCupsScheduler(std::string& why);

class PrivateCupsScheduler {
public:
    static constexpr const char* kQueue = "zolt-test";
    static constexpr const char* kMakeAndModel = "ZOLT Test Printer";
    static constexpr const char* kLocation = "Test Bench";
    // The same printer, paused, set up without a location.
    static constexpr const char* kQueueWithoutLocation = "zolt-nowhere";
    static constexpr const char* kDeviceUri = "file:///dev/null";
    // Stopped and not accepting jobs, for the reason below.
    static constexpr const char* kRefusingQueue = "zolt-refusing";
    static constexpr const char* kRefusingReason = "Out of toner";
    // A queue of no printer description, paused.
    static constexpr const char* kRawQueue = "zolt-raw";

    PrivateCupsScheduler();
    ~PrivateCupsScheduler();
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;

    // Whether cupsd and its tools are installed (tests skip without them).
    static bool Available();
    // Starts the scheduler and makes the paused queue; false (with the reason in Error()) when either fails.
    bool Start();
    const std::string& Error() const { return m_error; }
    // Sets up one more paused queue of the test printer (without a location), or removes a queue, as an
    // administrator does while the program runs; true when the print system did it.
    bool AddQueue(const std::string& name);
    bool RemoveQueue(const std::string& name);
    // The document files of the jobs held in the spool, oldest first; waits up to the time-out for at least
    // `count` of them.
    std::vector<std::filesystem::path> SpooledDocuments(std::size_t count = 1, int timeoutMs = 15000) const;

private:
    // Runs a command with CUPS_SERVER set, killed after 20 seconds; true when it exits with 0.
    bool Run(const std::string& command);
    void Stop();

    std::filesystem::path m_folder;
    pid_t m_pid = -1;
    std::string m_error;
    std::string m_previousServer;
    bool m_hadServer = false;
    std::string m_previousRoot;
    bool m_hadRoot = false;
    bool m_envSet = false;
};
