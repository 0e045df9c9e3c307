#pragma once
// Runs a command through sh and waits for it: for tests where another program acts on a file.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The command is started and waited for on a thread of its own while the calling thread waits for that
// thread: a change the command makes to a file the calling thread holds a view of is told to the calling
// thread by a signal, which it then takes at once, never only once the command has ended.
inline void RunShellCommand(const std::string& command) {
    int spawned = -1;
    pid_t waited = 0;
    int status = 0;
    std::thread runner([&] {
        pid_t pid = 0;
        std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                                   const_cast<char*>(command.c_str()), nullptr};
        spawned = posix_spawnp(&pid, "sh", nullptr, nullptr, argv.data(), environ);
        if (spawned == 0) {
            waited = waitpid(pid, &status, 0) == pid ? pid : -1;
        }
    });
    runner.join();
    ASSERT_EQ(spawned, 0) << command;
    ASSERT_GT(waited, 0) << command;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}
