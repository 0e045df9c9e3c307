// Message boxes, file dialogs and context menus that answer from a script. Each installs itself as the current service while
// it lives (and puts the former one back), records every request, and answers in the order the test queued
// the answers. A box with no answer left gets its default button and a dialog with none is cancelled, and
// both are counted as unexpected (a menu with no answer left is dismissed and counted too), so a test that forgot an answer fails instead of hanging.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/api/file_dialog.h"
#include "platform/api/message_box.h"
#include "platform/api/popup_menu.h"

class ScriptedMessageBoxes : public MessageBoxService {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Answer(DialogAnswer answer) { m_answers.push_back(answer); }
    DialogAnswer Show(const MessageBoxRequest& request) override;

    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
    int Unexpected() const { return m_unexpected; }
    std::size_t AnswersLeft() const { return m_answers.size(); }

private:
    MessageBoxService* m_previous;
    std::deque<DialogAnswer> m_answers;
    std::vector<MessageBoxRequest> m_shown;
    int m_unexpected = 0;
};

class ScriptedFileDialogs : public FileDialogService {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    // The next dialog ends with OK on these paths (with the default extension as ChosenPath adds it) and the
    // given filter, or with the request's filter when filterIndex is negative.
    void Choose(std::vector<std::string> paths, int filterIndex = -1);
    void Cancel();
    FileDialogResult Show(const FileDialogRequest& request) override;

    const std::vector<FileDialogRequest>& Shown() const { return m_shown; }
    int Unexpected() const { return m_unexpected; }

private:
    struct Scripted {
        bool accept = false;
        std::vector<std::string> paths;
        int filterIndex = -1;
    };
    FileDialogService* m_previous;
    std::deque<Scripted> m_answers;
    std::vector<FileDialogRequest> m_shown;
    int m_unexpected = 0;
};

class ScriptedPopupMenus : public PopupMenuService {
public:
    struct Request {
        std::vector<PopupMenuEntry> entries;
        Point screen;
    };
    ScriptedPopupMenus();
    ~ScriptedPopupMenus() override;
    ScriptedPopupMenus(const ScriptedPopupMenus&) = delete;
    ScriptedPopupMenus& operator=(const ScriptedPopupMenus&) = delete;

    // The next menu answers this command id (0: dismissed).
    void Choose(int commandId) { m_answers.push_back(commandId); }
    int Track(const std::vector<PopupMenuEntry>& entries, Point screen) override;

    const std::vector<Request>& Shown() const { return m_shown; }
    int Unexpected() const { return m_unexpected; }

private:
    PopupMenuService* m_previous;
    std::deque<int> m_answers;
    std::vector<Request> m_shown;
    int m_unexpected = 0;
};
