// A program manager that records every call as one line and answers from a switch, for the installer's
// tests: "group <name>", "replace <title>", "add <title> | <arg> | <arg>...", "type <editor path>".
#pragma once

#include <string>
#include <vector>

#include "platform/api/program_manager.h"

class RecordingProgramManager : public ProgramManager {
public:
    bool CreateGroup(std::string_view name) override;
    bool ReplaceItem(std::string_view title) override;
    bool AddItem(const std::vector<std::string>& arguments, std::string_view title) override;
    bool RegisterDocumentType(const std::string& editorPath) override;

    const std::vector<std::string>& Calls() const { return m_calls; }
    // From the call with this index on (0: every call), the calls fail; -1 (the start): none fails.
    void FailFrom(int index) { m_failFrom = index; }

private:
    bool Record(std::string line);
    std::vector<std::string> m_calls;
    int m_failFrom = -1;
};
