/*
 * Each call becomes one line of text for Record, which stores it and decides the result that the
 * caller passes on.
 */
#include "platform/testing/recording_program_manager.h"

bool RecordingProgramManager::Record(std::string line) {
    m_calls.push_back(std::move(line));
    // The line is already stored, so failed calls are listed too: with m_failFrom 2, the third
    // call makes the size 3 and fails.
    return m_failFrom < 0 || static_cast<int>(m_calls.size()) <= m_failFrom;
}

bool RecordingProgramManager::CreateGroup(std::string_view name) {
    return Record("group " + std::string(name));
}

bool RecordingProgramManager::ReplaceItem(std::string_view title) {
    return Record("replace " + std::string(title));
}

bool RecordingProgramManager::AddItem(const std::vector<std::string>& arguments, std::string_view title) {
    std::string line = "add " + std::string(title);
    for (const std::string& argument : arguments) {
        line += " | " + argument;
    }
    return Record(std::move(line));
}

bool RecordingProgramManager::RegisterDocumentType(const std::string& editorPath) {
    return Record("type " + editorPath);
}
