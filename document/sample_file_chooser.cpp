/*
 * Shows an open dialog and writes to the caller's path only after a file was accepted, so a
 * cancelled dialog leaves the old value in place.
 */
#include "document/sample_file_chooser.h"

#include <filesystem>
#include <system_error>

#include "platform/api/file_dialog.h"

int ChooseSampleFile(const std::string* initialPath, std::string& path) {
    FileDialogRequest request;
    request.mode = FileDialogMode::kOpen;
    request.flags = kFileDialogHideReadOnly | kFileDialogPathMustExist;
    request.filters = {{"\xD1\xF9\xB1\xBE\xCE\xC4\xBC\xFE(*.zlt;*.txt;*.1;*.sam)", "*.zlt;*.txt;*.1;*.sam"},
                       {"\xCB\xF9\xD3\xD0\xCE\xC4\xBC\xFE(*.*)", "*.*"}};
    request.title = "\xC7\xEB\xD1\xA1\xD4\xF1\xD1\xF9\xB1\xBE\xCE\xC4\xBC\xFE:";
    if (initialPath != nullptr) {
        request.initialPath = *initialPath;
    }
    const FileDialogResult result = ShowFileDialog(request);
    if (!result.accepted || result.paths.empty()) {
        return -1;
    }
    path = result.paths.front();
    // With the error code, a failed lookup does not throw; it gives 2, just like a file that is
    // not there.
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    return exists && !error ? 1 : 2;
}
