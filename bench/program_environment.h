// The environment the program benchmarks start the ZOLT98 program and its yardstick with: their own settings
// first, then the benchmark's own environment.
#pragma once

#include <string>
#include <vector>

extern char** environ;

class ProgramEnvironment {
public:
    explicit ProgramEnvironment(std::vector<std::string> settings) : m_entries(std::move(settings)) {
        for (char** e = environ; *e != nullptr; ++e) {
            m_entries.emplace_back(*e);
        }
        for (std::string& entry : m_entries) {
            m_pointers.push_back(entry.data());
        }
        m_pointers.push_back(nullptr);
    }
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    // For posix_spawn: valid while the object lives.
    char* const* Pointers() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};
