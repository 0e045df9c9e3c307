// Packages for the installer's tests and its benchmark, made in memory with the installer's own writer: a
// package from a list of entries (which may come from a folder), and the byte pieces a test puts together to
// make a damaged one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zlp_test {

struct ZlpEntry {
    std::string subFolder;  // GBK
    std::string fileName;   // GBK
    std::string itemTitle;  // GBK
    std::string itemFormat;  // GBK
    std::string data;
};

std::string Tag(std::uint16_t tag);
std::string Size32(std::uint32_t size);
// A counted string with its own length.
std::string Counted(std::string_view text);
// A counted string with the length given (which need not match the bytes).
std::string CountedAs(std::int32_t length, std::string_view bytes);
// One record.
std::string Record(const ZlpEntry& entry);
// A whole package.
std::string PackageBytes(std::string_view title, const std::vector<ZlpEntry>& entries);

// The files of a folder: those at its top and those of its sub-folders one level down, in name order, with
// the names (UTF-8 on disk) as GBK. No items.
std::vector<ZlpEntry> EntriesFromFolder(const std::string& folder);
bool WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

}  // namespace zlp_test
