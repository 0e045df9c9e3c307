/*
 * Runs file dialogs through a replaceable service and holds the rules for the names they return.
 * ShowFileDialog asks the service again and again while the caller wants no read-only files and
 * one is chosen. The ChosenPath functions complete a typed name: FilterExtension picks the
 * extension and WithDefaultExtension appends it. ShowFileDialog does not call them itself and
 * returns the service's paths as they are.
 */
#include "platform/api/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/api/file.h"
#include "platform/api/file_name_text.h"
#include "platform/api/message_box.h"

namespace {
// Not owned: nothing here deletes it, so a service must stay alive until another one or null is
// set.
FileDialogService* theFileDialogService = nullptr;
}

std::string WithDefaultExtension(std::string path, const std::string& extension) {
    if (extension.empty() || path.empty() || path.back() == '/') {
        return path;
    }
    std::size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.find_last_of('.');
    // The dot must lie after the first character of the name. In "/d.x/note" the name starts at 5
    // and the dot is at 2, so "zlt" gives "/d.x/note.zlt"; ".note" also gets the extension, while
    // "note." counts as having one.
    if (dot != std::string::npos && dot > nameStart) {
        return path;
    }
    return path + "." + extension;
}

std::string FilterExtension(const FileDialogRequest& request, int filterIndex) {
    if (request.mode != FileDialogMode::kSave || request.defaultExtension.empty() || filterIndex < 0 ||
        filterIndex >= static_cast<int>(request.filters.size())) {
        return request.defaultExtension;
    }
    const std::string& patterns = request.filters[static_cast<std::size_t>(filterIndex)].patterns;
    // "*.txt" yields "txt". "*.*", "*.txt;*.doc" and "*.tar.gz" each have a listed character after
    // the first two, so they fall back to the default extension.
    const bool single = patterns.size() > 2 && patterns.compare(0, 2, "*.") == 0 &&
                        patterns.find_first_of("*?;. ", 2) == std::string::npos;
    return single ? patterns.substr(2) : request.defaultExtension;
}

std::string ChosenPath(std::string path, const FileDialogRequest& request) {
    return ChosenPath(std::move(path), request, request.filterIndex);
}

std::string ChosenPath(std::string path, const FileDialogRequest& request, int filterIndex) {
    std::string extended = WithDefaultExtension(path, FilterExtension(request, filterIndex));
    if (request.mode == FileDialogMode::kSave || extended == path) {
        return extended;
    }
    std::error_code error;
    // The name as typed wins when it exists. The error_code overloads make a failed check count as
    // not existing instead of throwing.
    if (!std::filesystem::exists(path, error) && std::filesystem::exists(extended, error)) {
        return extended;
    }
    return path;
}

void SetFileDialogService(FileDialogService* service) {
    theFileDialogService = service;
}

FileDialogService* CurrentFileDialogService() {
    return theFileDialogService;
}

std::string ReadOnlyChoiceText(const std::string& path) {
    // 是只读文件,不能替换.请另选一个文件名.
    return FileNameToGbk(path) +
           "\xCA\xC7\xD6\xBB\xB6\xC1\xCE\xC4\xBC\xFE,\xB2\xBB\xC4\xDC\xCC\xE6\xBB\xBB."
           "\xC7\xEB\xC1\xED\xD1\xA1\xD2\xBB\xB8\xF6\xCE\xC4\xBC\xFE\xC3\xFB.";
}

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
    if (theFileDialogService == nullptr) {
        return FileDialogResult{false, {}, request.filterIndex};
    }
    // A copy, so that a new round can change the proposed path and filter while the caller's
    // request stays as it was.
    FileDialogRequest asked = request;
    for (;;) {
        FileDialogResult result = theFileDialogService->Show(asked);
        if (!result.accepted || (request.flags & kFileDialogNoReadOnlyReturn) == 0) {
            return result;
        }
        // A name that does not exist yet counts as writable and passes. In a multiple selection
        // one read-only file sends the whole choice back.
        const auto readOnly = std::find_if(result.paths.begin(), result.paths.end(),
                                           [](const std::string& path) { return !ModeAllowsWriting(path); });
        if (readOnly == result.paths.end()) {
            return result;
        }
        ShowMessageBox(ReadOnlyChoiceText(*readOnly), MessageBoxIcon::kExclamation);
        // The next dialog opens on the refused file, under the filter the user had last chosen.
        asked.initialPath = *readOnly;
        asked.filterIndex = result.filterIndex;
    }
}
