/*
 * Wraps the platform file dialog: the constructor turns its arguments into a request, DoModal
 * shows it and keeps the result, and the path getters read that result. Until DoModal has run, the
 * paths are empty.
 */
#include "controls/my_file_dialog.h"

#include "platform/api/dialog_desc.h"

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    while (!filter.empty()) {
        std::size_t bar = filter.find('|');
        // Without a further bar, the substring takes the whole rest.
        parts.push_back(filter.substr(0, bar));
        if (bar == std::string_view::npos) {
            break;
        }
        filter.remove_prefix(bar + 1);
    }
    std::vector<FileFilter> filters;
    // "Text|*.txt||" splits into "Text", "*.txt" and an empty part; the empty part has no partner,
    // so one filter results.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) {
            break;
        }
        filters.push_back(FileFilter{std::string(parts[i]), std::string(parts[i + 1])});
    }
    return filters;
}

CMyFileDialog::CMyFileDialog(bool openFileDialog, const char* defaultExtension, const char* fileName,
                             std::uint32_t flags, const char* filter, MessageTarget* parent)
    : m_parent(parent) {
    m_ofn.mode = openFileDialog ? FileDialogMode::kOpen : FileDialogMode::kSave;
    m_ofn.defaultExtension = defaultExtension ? defaultExtension : "";
    m_ofn.initialPath = fileName ? fileName : "";
    m_ofn.flags = flags;
    if (filter) {
        m_ofn.filters = ParseFileFilter(filter);
    }
}

int CMyFileDialog::DoModal() {
    m_result = ShowFileDialog(m_ofn);
    if (m_result.accepted) {
        // A cancelled dialog leaves the caller's filter index as it was.
        m_ofn.filterIndex = m_result.filterIndex;
    }
    return m_result.accepted ? IDOK : IDCANCEL;
}

std::string CMyFileDialog::GetPathName() const {
    return m_result.paths.empty() ? std::string() : m_result.paths.front();
}
