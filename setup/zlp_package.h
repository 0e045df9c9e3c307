// The installation package (ZlpPackage): little-endian, no compression, no checksum.
//
//   head tag 0x5A4C, title (counted string), tag 0x5A4C,
//   records, each: tag 0x5AFF, counted strings sub-folder, file name, item title, item command format,
//                  a 4-byte unsigned size N and N bytes of file data,
//   end tag 0x5A4C.
//
// A counted string is a signed 4-byte length L and L bytes; L <= 0 is an empty string with no bytes, and the
// string ends at its first zero byte. Reading trusts nothing of the file: every length is checked against the
// bytes left and its field's limit before anything is allocated, and a package whose names could reach
// outside the target folder is refused as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/file.h"

namespace zsetup {

inline constexpr std::uint16_t kZlpTag = 0x5A4C;
inline constexpr std::uint16_t kZlpRecordTag = 0x5AFF;
// A sub-folder or file name: at most this many bytes once converted to UTF-8, the form it takes on disk.
inline constexpr std::size_t kMaxNameBytes = 255;
// The title, an item title and an item command format.
inline constexpr std::size_t kMaxTextBytes = 4096;

// A package file read from its start, every read checked against the file's length.
class PackageReader {
public:
    explicit PackageReader(File& file);
    std::uint64_t Left() const { return m_length - m_position; }
    std::uint64_t Position() const { return m_position; }
    bool ReadTag(std::uint16_t& tag);
    bool ReadSize(std::uint32_t& size);
    // Moves on by `count` bytes; false (and nothing moved) when fewer are left.
    bool Skip(std::uint64_t count);
    // Reads exactly out.size() bytes.
    bool ReadBytes(std::span<std::uint8_t> out);

private:
    File& m_file;
    std::uint64_t m_length = 0;
    std::uint64_t m_position = 0;
};

// A counted string: `out` emptied, the length read (false when fewer than 4 bytes come); L <= 0 is an empty
// string. With keep 1 the L bytes are read into out (up to its first zero byte), otherwise skipped. False
// when L exceeds the bytes left or `limit`, before anything is allocated.
bool ReadPackageString(PackageReader& reader, std::string& out, int keep, std::size_t limit = kMaxTextBytes);

struct PackageRecord {
    std::string subFolder;  // GBK as stored; empty: the target folder itself
    std::string fileName;
    std::string itemTitle;
    std::string itemFormat;
    std::string subFolderOnDisk;  // the names in UTF-8
    std::string fileNameOnDisk;
    std::uint32_t size = 0;
    std::uint64_t dataOffset = 0;
};

struct PackageContents {
    std::string title;  // GBK
    std::vector<PackageRecord> records;
    std::string listing;  // one ListingLine per record
};

// Why a package was refused: the record's name (GBK, empty for the package as a whole) and a reason text.
struct PackageProblem {
    std::string name;
    std::string reason;  // GBK
};

// Opens a package for reading: a regular file only (a FIFO or device is refused without waiting on it).
std::unique_ptr<File> OpenPackage(const std::string& path);
// Reads the package from its start to its end tag: every tag, length and size checked, every name checked
// (CheckPackageName) and no two records naming the same file (nor a file and a sub-folder the same name),
// ignoring ASCII case. The data is skipped. Nothing, with the problem, when the package is refused.
std::optional<PackageContents> ReadPackage(File& file, PackageProblem* problem);
// Null when the GBK name is one path component that may be created: not empty (unless `mayBeEmpty`), not
// "." or "..", without '/', '\' or a control byte, every character decodable, at most kMaxNameBytes in
// UTF-8. Otherwise the reason (GBK).
const char* CheckPackageName(std::string_view gbk, bool mayBeEmpty);
// "title: sub\name\r\n": the item title and ": " when there is one, the sub-folder and '\' when there is
// one, the file name.
std::string ListingLine(const PackageRecord& record);

}  // namespace zsetup
