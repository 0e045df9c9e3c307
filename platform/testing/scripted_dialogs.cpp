/*
 * Three scripted services work alike: the constructor saves the current service and takes its
 * place, and the destructor puts it back. A request is recorded first, then answered with the
 * oldest queued answer, or counted as unexpected when the queue is empty. Nested objects of one
 * kind must end in reverse order, or a destroyed one could become current again.
 */
#include "platform/testing/scripted_dialogs.h"

#include <utility>

ScriptedMessageBoxes::ScriptedMessageBoxes() : m_previous(CurrentMessageBoxService()) {
    SetMessageBoxService(this);
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
    SetMessageBoxService(m_previous);
}

DialogAnswer ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
    m_shown.push_back(request);
    if (m_answers.empty()) {
        ++m_unexpected;
        return DefaultAnswer(request);
    }
    DialogAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(CurrentFileDialogService()) {
    SetFileDialogService(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs() {
    SetFileDialogService(m_previous);
}

void ScriptedFileDialogs::Choose(std::vector<std::string> paths, int filterIndex) {
    m_answers.push_back(Scripted{true, std::move(paths), filterIndex});
}

void ScriptedFileDialogs::Cancel() {
    // A default entry has accept false, and it takes its turn in the queue like a choice.
    m_answers.push_back(Scripted{});
}

FileDialogResult ScriptedFileDialogs::Show(const FileDialogRequest& request) {
    m_shown.push_back(request);
    FileDialogResult result;
    // Set before the early returns, so a cancelled dialog also reports the request's filter.
    result.filterIndex = request.filterIndex;
    if (m_answers.empty()) {
        ++m_unexpected;
        return result;
    }
    Scripted answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (!answer.accept) {
        return result;
    }
    result.accepted = true;
    // Settled before the paths, because ChosenPath receives the final filter: request 1 with
    // scripted 2 passes 2, with scripted -1 it passes 1.
    if (answer.filterIndex >= 0) {
        result.filterIndex = answer.filterIndex;
    }
    for (std::string& path : answer.paths) {
        result.paths.push_back(ChosenPath(std::move(path), request, result.filterIndex));
    }
    return result;
}

ScriptedPopupMenus::ScriptedPopupMenus() : m_previous(CurrentPopupMenuService()) {
    SetPopupMenuService(this);
}

ScriptedPopupMenus::~ScriptedPopupMenus() {
    SetPopupMenuService(m_previous);
}

int ScriptedPopupMenus::Track(const std::vector<PopupMenuEntry>& entries, Point screen) {
    m_shown.push_back({entries, screen});
    if (m_answers.empty()) {
        ++m_unexpected;
        return 0;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
