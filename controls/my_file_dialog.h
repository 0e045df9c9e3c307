// The file dialog of every open and save dialog of the program: the framework's file dialog under a class
// name of its own. Callers set the request (title, filter index, initial folder) before DoModal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/file_dialog.h"
#include "platform/api/message.h"

class CMyFileDialog {
public:
    // The six values go to the file dialog as given: open (true) or save, the default extension (without the
    // dot; null: none), the proposed file name (null: none), the flags, the filter in the framework's form
    // "description|patterns|...|" (null: none) and the parent.
    CMyFileDialog(bool openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                  std::uint32_t flags = kFileDialogHideReadOnly | kFileDialogOverwritePrompt,
                  const char* filter = nullptr, MessageTarget* parent = nullptr);

    static const char* ClassName() { return "CMyFileDialog"; }

    // IDOK or IDCANCEL.
    int DoModal();
    std::string GetPathName() const;
    const std::vector<std::string>& GetPathNames() const { return m_result.paths; }

    FileDialogRequest m_ofn;

private:
    MessageTarget* m_parent;
    FileDialogResult m_result;
};

// The filters of a filter string in the framework's form: pairs of description and patterns separated by
// '|', ended by "||" (an unpaired last description is left out).
std::vector<FileFilter> ParseFileFilter(std::string_view filter);
