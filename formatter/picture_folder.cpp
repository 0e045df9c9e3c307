#include "formatter/picture_folder.h"

#include "formatter/picture_file_check.h"
#include "platform/api/file_name_text.h"
#include "textlib/file_name_case.h"

namespace {

std::string& PictureFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetPictureFolder(std::string folder) {
    PictureFolder() = std::move(folder);
}

const std::string& GetPictureFolder() {
    return PictureFolder();
}

std::string_view PictureNameLastPart(std::string_view name) {
    // Walk by character so that a GBK trail byte equal to "\" does not cut a name.
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < name.size()) {
            i += 2;
            continue;
        }
        if (byte == '\\' || byte == '/' || byte == ':') {
            start = i + 1;
        }
        ++i;
    }
    return name.substr(start);
}

std::optional<std::string> FindDocumentPicture(std::string_view gbkName) {
    const std::string& folder = GetPictureFolder();
    std::string_view last = PictureNameLastPart(gbkName);
    if (folder.empty() || last.empty() || last == "." || last == ".." ||
        last.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string name = GbkToFileName(last);
    if (name.find('.') == std::string::npos) {
        name += ".jpg";
    }
    std::string path = FindFileIgnoringCase(folder + (folder.back() == '/' ? "" : "/") + name);
    if (!IsSaneBackgroundPicture(path)) {
        return std::nullopt;
    }
    return path;
}
