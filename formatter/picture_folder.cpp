#include "formatter/picture_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "formatter/picture_file_check.h"
#include "platform/api/file_name_text.h"
#include "platform/api/file_operations.h"
#include "platform/api/gbk_codec.h"
#include "textlib/file_name_case.h"

namespace {

std::string& PictureFolder() {
    static std::string folder;
    return folder;
}

std::string& UserPictureFolder() {
    static std::string folder;
    return folder;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// The path of a file-system name in the first picture folder that holds it (ignoring case), or nothing.
std::optional<std::string> FindInPictureFolders(const std::string& name) {
    for (const std::string* folder : {&PictureFolder(), &UserPictureFolder()}) {
        if (folder->empty()) {
            continue;
        }
        std::string path = FindFileIgnoringCase(InFolder(*folder, name));
        if (IsSaneBackgroundPicture(path)) {
            return path;
        }
    }
    return std::nullopt;
}

bool ReadWhole(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::vector<char> first;
    std::vector<char> second;
    return ReadWhole(a, first) && ReadWhole(b, second) && first == second;
}

bool EndsWithJpg(std::string_view name) {
    return name.size() > 4 && EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".jpg");
}

// The name a copy is made under: what a print command can carry and the lookup finds again. "\" and ":"
// are ordinary characters of a file name here, but a document's name is cut after them.
std::string NameForDocuments(std::string name) {
    for (char& c : name) {
        if (c == ',' || c == ')' || c == '\\' || c == ':') {
            c = '_';
        }
    }
    if (name.find('.') == std::string::npos) {
        name += ".jpg";
    } else if (EndsWithJpg(name)) {
        for (std::size_t i = 0; i + 4 < name.size(); ++i) {
            if (name[i] == '.') {
                name[i] = '_';
            }
        }
    }
    return name;
}

// "name-n.ext" for n above 0.
std::string NumberedName(const std::string& name, int n) {
    if (n == 0) {
        return name;
    }
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + "-" + std::to_string(n) + name.substr(cut);
}

}  // namespace

void SetPictureFolder(std::string folder) {
    PictureFolder() = std::move(folder);
}

const std::string& GetPictureFolder() {
    return PictureFolder();
}

void SetUserPictureFolder(std::string folder) {
    UserPictureFolder() = std::move(folder);
}

const std::string& GetUserPictureFolder() {
    return UserPictureFolder();
}

std::string_view PictureNameLastPart(std::string_view name) {
    // Walk by character as the conversion to a file name reads them, so that a GBK trail byte equal to "\"
    // does not cut a name, and a lead byte before a byte that is no trail ("/" included) stands alone.
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size();) {
        const GbkChar c = DecodeGbkChar(name.substr(i));
        if (c.byteCount == 1 && (name[i] == '\\' || name[i] == '/' || name[i] == ':')) {
            start = i + 1;
        }
        i += c.byteCount;
    }
    return name.substr(start);
}

std::optional<std::string> FindDocumentPicture(std::string_view gbkName) {
    std::string_view last = PictureNameLastPart(gbkName);
    if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string name = GbkToFileName(last);
    if (name.find('/') != std::string::npos) {
        return std::nullopt;  // never a sub-folder of a picture folder
    }
    if (name.find('.') == std::string::npos) {
        name += ".jpg";
    }
    return FindInPictureFolders(name);
}

AdoptedPicture AdoptPictureFile(const std::string& path) {
    AdoptedPicture result;
    const std::string base = NameForDocuments(std::filesystem::path(path).filename().string());
    std::string gbk;
    if (base.empty() || !Utf8ToGbkExact(base, gbk)) {
        result.status = AdoptedPicture::Status::kNoGbkName;
        return result;
    }
    constexpr int kMaxTries = 1000;
    for (int n = 0; n < kMaxTries; ++n) {
        const std::string name = NumberedName(base, n);
        std::string carried;
        if (!Utf8ToGbkExact(name, carried)) {
            result.status = AdoptedPicture::Status::kNoGbkName;
            return result;
        }
        if (EndsWithJpg(carried)) {
            carried.resize(carried.size() - 4);
        }
        if (carried.size() > kMaxPictureNameBytes) {
            result.status = AdoptedPicture::Status::kNameTooLong;
            return result;
        }
        if (const std::optional<std::string> found = FindInPictureFolders(name)) {
            if (SameBytes(*found, path)) {
                result = {AdoptedPicture::Status::kDone, name, *found};
                return result;
            }
            continue;
        }
        const std::string& folder = UserPictureFolder();
        if (folder.empty()) {
            return result;
        }
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string target = InFolder(folder, name);
        // A file the lookup passed over (a folder, an empty file) keeps the name taken.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
            continue;
        }
        if (!CopyFileToNew(path, target)) {
            return result;
        }
        result = {AdoptedPicture::Status::kDone, name, target};
        return result;
    }
    return result;
}
