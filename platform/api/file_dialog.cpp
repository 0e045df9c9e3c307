#include "platform/api/file_dialog.h"

#include <filesystem>
#include <system_error>

namespace {
FileDialogService* theFileDialogService = nullptr;
}

std::string WithDefaultExtension(std::string path, const std::string& extension) {
    if (extension.empty() || path.empty() || path.back() == '/') {
        return path;
    }
    std::size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > nameStart) {
        return path;
    }
    return path + "." + extension;
}

std::string ChosenPath(std::string path, const FileDialogRequest& request) {
    std::string extended = WithDefaultExtension(path, request.defaultExtension);
    if (request.mode == FileDialogMode::kSave || extended == path) {
        return extended;
    }
    std::error_code error;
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

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
    if (theFileDialogService == nullptr) {
        return FileDialogResult{false, {}, request.filterIndex};
    }
    return theFileDialogService->Show(request);
}
