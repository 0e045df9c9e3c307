// Generated input files for the benchmarks that read and write large documents.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/api/file.h"

// A private temporary folder for the files one benchmark program generates; removed with the object.
class BenchFolder {
public:
    explicit BenchFolder(std::string_view prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(m_folder); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string Path(std::string_view name) const { return (m_folder / name).string(); }

private:
    std::filesystem::path m_folder;
};

// Writes `block` (a document text without its end mark) repeated until at least `totalBytes`, then the end mark
// 0x1A, so the reader sees the same mix of lines throughout. Returns the bytes written.
inline std::size_t WriteRepeatedText(const std::string& path, std::string_view block, std::size_t totalBytes) {
    DiskFile file(path, FileMode::Create);
    std::size_t written = 0;
    while (written < totalBytes) {
        file.Write(block);
        written += block.size();
    }
    file.Write(std::string_view("\x1A"));
    file.Close();
    return written + 1;
}
