#pragma once
// A private folder of a test's own under the system's temporary folder: made empty when the object is made,
// with a name no other test or process can have, and removed with everything in it when the object goes.

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

class ScratchFolder {
public:
    // prefix starts the folder's name, so that a folder left behind by a crashed test shows whose it is; the
    // folder is made in parent, or in the system's temporary folder when parent is empty.
    explicit ScratchFolder(std::string_view prefix = "zolt-test", const std::filesystem::path& parent = {}) {
        std::string pattern =
            ((parent.empty() ? std::filesystem::temp_directory_path() : parent) / (std::string(prefix) + "-XXXXXX"))
                .string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern,
                                                    std::error_code(errno, std::generic_category()));
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        // A test that took the folder's own rights away leaves it removable all the same.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The path of a file or folder in the folder.
    std::string PathOf(std::string_view name) const { return (m_path / name).string(); }
    // Writes the bytes into a file of the folder and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};
