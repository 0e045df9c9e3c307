/*
 * Builds package bytes in memory from the production writer's own pieces, and moves files to and
 * from disk for the tests. A whole package is the head, one record per entry in the order given,
 * and the end mark; the smaller pieces let a test put together a damaged one. Entries can also be
 * gathered from a folder, in an order that does not depend on the file system.
 */
#include "tests/setup/zlp_writer_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/api/gbk_codec.h"
#include "setup/zlp_writer.h"

namespace zlp_test {

std::string Tag(std::uint16_t tag) {
    return zsetup::LittleEndian16(tag);
}

std::string Size32(std::uint32_t size) {
    return zsetup::LittleEndian32(size);
}

// The length is written as its 32-bit pattern, so -1 becomes four FF bytes. That lets a test claim
// a negative or oversized length.
std::string CountedAs(std::int32_t length, std::string_view bytes) {
    return Size32(static_cast<std::uint32_t>(length)) + std::string(bytes);
}

std::string Counted(std::string_view text) {
    return zsetup::CountedString(text);
}

// The head carries the data's size, so it is taken from the data itself and the two agree.
std::string Record(const ZlpEntry& entry) {
    return zsetup::RecordHead({entry.subFolder, entry.fileName, entry.itemTitle, entry.itemFormat},
                              static_cast<std::uint32_t>(entry.data.size())) +
           entry.data;
}

std::string PackageBytes(std::string_view title, const std::vector<ZlpEntry>& entries) {
    std::string bytes = zsetup::PackageHead(title);
    for (const ZlpEntry& entry : entries) {
        bytes += Record(entry);
    }
    return bytes + zsetup::PackageEnd();
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<ZlpEntry> EntriesFromFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<ZlpEntry> entries;
    std::vector<fs::path> top;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        top.push_back(entry.path());
    }
    // directory_iterator gives no fixed order, so sorting makes the package the same on each run.
    std::sort(top.begin(), top.end());
    std::vector<fs::path> folders;
    for (const fs::path& path : top) {
        if (fs::is_regular_file(path)) {
            entries.push_back({"", Utf8ToGbk(path.filename().string()), "", "", ReadBytes(path.string())});
        } else if (fs::is_directory(path)) {
            folders.push_back(path);
        }
    }
    // Folders come after all top-level files, whatever their names. Folders inside these are
    // skipped.
    for (const fs::path& sub : folders) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(sub)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            entries.push_back({Utf8ToGbk(sub.filename().string()), Utf8ToGbk(path.filename().string()), "", "",
                               ReadBytes(path.string())});
        }
    }
    return entries;
}

}  // namespace zlp_test
