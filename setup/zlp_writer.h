// Writing an installation package: the byte pieces of the format (see zlp_package.h), so that a package is
// written piece by piece with each file's data streamed after its record head. The reader's own checks tell
// whether a package written is one the installer takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zsetup {

// A record's texts, GBK as stored.
struct PackageEntry {
    std::string subFolder;  // empty: the target folder itself
    std::string fileName;
    std::string itemTitle;   // empty with an empty format: no program item
    std::string itemFormat;
};

std::string LittleEndian16(std::uint16_t value);
std::string LittleEndian32(std::uint32_t value);
// A counted string: its length as 4 bytes, then its bytes.
std::string CountedString(std::string_view text);
// The head tag, the title and the tag that opens the records.
std::string PackageHead(std::string_view title);
// A record up to its data: the tag, the four texts and the data's size.
std::string RecordHead(const PackageEntry& entry, std::uint32_t size);
// The end tag.
std::string PackageEnd();

// One file to package: its record's texts and the file whose bytes it carries.
struct PackageSource {
    PackageEntry entry;
    std::string path;
};
// Writes the package to `output` (replacing it only once it is whole), each file's data streamed from its
// source, then reads it back with the installer's own checks. False with the problem (UTF-8) when a source
// cannot be read, a file is too large for the format, the output cannot be written, or the installer would
// refuse the package or read one of its texts otherwise (a text holding a zero byte, where the reader ends
// it); then no package is left at `output`.
bool WritePackage(const std::string& output, std::string_view titleGbk, const std::vector<PackageSource>& sources,
                  std::string* problem);

}  // namespace zsetup
