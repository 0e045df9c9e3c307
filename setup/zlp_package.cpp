/*
 * Reads and checks a package without unpacking it. The layout is a tag, the title and the tag
 * again, then records made of a record tag, four strings, a size and the data, until the first tag
 * closes the list. ReadPackage walks this through a PackageReader, which tracks the position and
 * refuses to go past the file's end. It stops at the first problem, described through Refuse, so a
 * caller gets either the whole contents or none.
 */
#include "setup/zlp_package.h"


#include <set>

#include "platform/api/file_name_text.h"
#include "platform/api/file_operations.h"
#include "platform/api/gbk_codec.h"
#include "setup/setup_texts.h"

namespace zsetup {

namespace {

// Meant for names already converted from GBK: there the second byte of a character can lie between
// 'A' and 'Z', and lowering it would make another character.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A null problem is allowed, for callers that need no reason.
bool Refuse(PackageProblem* problem, std::string name, const char* reason) {
    if (problem != nullptr) {
        problem->name = std::move(name);
        problem->reason = reason;
    }
    return false;
}

}  // namespace

PackageReader::PackageReader(File& file) : m_file(file) {
    m_length = file.Length();
    m_position = file.Position();
    // Keeps the position within the file, so that the count of bytes left cannot fall below zero.
    if (m_position > m_length) {
        m_position = m_length;
    }
}

bool PackageReader::ReadBytes(std::span<std::uint8_t> out) {
    if (out.size() > Left()) {
        return false;
    }
    const std::size_t got = m_file.Read(out);
    m_position += got;
    return got == out.size();
}

bool PackageReader::ReadTag(std::uint16_t& tag) {
    std::uint8_t bytes[2];
    if (!ReadBytes(bytes)) {
        return false;
    }
    // The low byte comes first: 0x34 0x12 gives 0x1234.
    tag = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool PackageReader::ReadSize(std::uint32_t& size) {
    std::uint8_t bytes[4];
    if (!ReadBytes(bytes)) {
        return false;
    }
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    size = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool PackageReader::Skip(std::uint64_t count) {
    // Seeking beyond the end of a file is commonly allowed, so a truncated package has to be
    // caught here by the count.
    if (count > Left()) {
        return false;
    }
    m_position = m_file.Seek(static_cast<std::int64_t>(m_position + count), SeekOrigin::Begin);
    return true;
}

bool ReadPackageString(PackageReader& reader, std::string& out, int keep, std::size_t limit) {
    out.clear();
    std::uint32_t raw = 0;
    if (!reader.ReadSize(raw)) {
        return false;
    }
    const auto length = static_cast<std::int32_t>(raw);
    // The length is read as signed: 0xFFFFFFFF is -1 and counts as an empty string, with no
    // further bytes consumed.
    if (length <= 0) {
        return true;
    }
    const auto count = static_cast<std::uint64_t>(length);
    // Checked before the buffer is resized, so a damaged length cannot cause a huge allocation.
    if (count > reader.Left() || count > limit) {
        return false;
    }
    if (keep != 1) {
        return reader.Skip(count);
    }
    out.resize(static_cast<std::size_t>(count));
    if (!reader.ReadBytes({reinterpret_cast<std::uint8_t*>(out.data()), out.size()})) {
        out.clear();
        return false;
    }
    // Text ends at the first zero byte, though all counted bytes are consumed: six bytes "abc\0xy"
    // give "abc", and the next read starts after the "y".
    if (const std::size_t zero = out.find('\0'); zero != std::string::npos) {
        out.resize(zero);
    }
    return true;
}

std::unique_ptr<File> OpenPackage(const std::string& path) {
    // The kind is tested before opening because opening a named pipe for reading can block.
    if (KindOfPath(path) != PathKind::kRegularFile) {
        return nullptr;
    }
    try {
        return std::make_unique<DiskFile>(path, FileMode::Read);
    } catch (const FileError&) {
        return nullptr;
    }
}

const char* CheckPackageName(std::string_view gbk, bool mayBeEmpty) {
    if (gbk.empty()) {
        return mayBeEmpty ? nullptr : kReasonEmptyName;
    }
    if (gbk == "." || gbk == "..") {
        return kReasonDotName;
    }
    std::size_t utf8Bytes = 0;
    for (std::size_t i = 0; i < gbk.size();) {
        // Decoding goes by whole characters because the second byte of a GBK character may equal
        // '\\'; a bytewise search would refuse valid names.
        const GbkChar c = DecodeGbkChar(gbk.substr(i));
        if (c.codePoint == kReplacementChar) {
            return kReasonBadGbk;
        }
        if (c.codePoint < 0x20 || c.codePoint == 0x7F || c.codePoint == '/' || c.codePoint == '\\') {
            return kReasonSeparator;
        }
        // The limit applies to the name in UTF-8, which is longer: 100 Chinese characters of two
        // GBK bytes each usually take 300 bytes there.
        utf8Bytes += c.codePoint < 0x80 ? 1 : c.codePoint < 0x800 ? 2 : c.codePoint < 0x10000 ? 3 : 4;
        i += c.byteCount;
    }
    return utf8Bytes > kMaxNameBytes ? kReasonTooLong : nullptr;
}

// Title "Read me", sub-folder "DOC" and file "A.TXT" give "Read me: DOC\A.TXT"; the line ends in
// CR LF for the multi-line edit that shows it.
std::string ListingLine(const PackageRecord& record) {
    std::string line;
    if (!record.itemTitle.empty()) {
        line += record.itemTitle + ": ";
    }
    if (!record.subFolder.empty()) {
        line += record.subFolder + "\\";
    }
    return line + record.fileName + "\r\n";
}

std::optional<PackageContents> ReadPackage(File& file, PackageProblem* problem) {
    PackageContents contents;
    try {
        PackageReader reader(file);
        std::uint16_t tag = 0;
        // The order of the operands is the order in the file, as each read moves the position.
        if (!reader.ReadTag(tag) || tag != kZlpTag || !ReadPackageString(reader, contents.title, 1) ||
            !reader.ReadTag(tag) || tag != kZlpTag) {
            Refuse(problem, {}, kReasonNotPackage);
            return std::nullopt;
        }
        std::set<std::string> files;
        std::set<std::string> folders;
        while (true) {
            // A file that ends before the closing tag is damaged, even if every record so far was
            // whole.
            if (!reader.ReadTag(tag)) {
                Refuse(problem, {}, kReasonDamaged);
                return std::nullopt;
            }
            if (tag == kZlpTag) {
                break;
            }
            PackageRecord record;
            if (tag != kZlpRecordTag || !ReadPackageString(reader, record.subFolder, 1) ||
                !ReadPackageString(reader, record.fileName, 1) || !ReadPackageString(reader, record.itemTitle, 1) ||
                !ReadPackageString(reader, record.itemFormat, 1) || !reader.ReadSize(record.size)) {
                Refuse(problem, record.fileName, kReasonDamaged);
                return std::nullopt;
            }
            const std::string shown = record.subFolder.empty() ? record.fileName
                                                               : record.subFolder + "\\" + record.fileName;
            // As separators are refused, a sub-folder is a single level, and HoldsOtherFiles can
            // take it whole as a top-level name.
            if (const char* why = CheckPackageName(record.subFolder, true)) {
                Refuse(problem, shown, why);
                return std::nullopt;
            }
            if (const char* why = CheckPackageName(record.fileName, false)) {
                Refuse(problem, shown, why);
                return std::nullopt;
            }
            // Noted before the skip, so the data can be found later without parsing the package
            // again.
            record.dataOffset = reader.Position();
            if (!reader.Skip(record.size)) {
                Refuse(problem, shown, kReasonDataPastEnd);
                return std::nullopt;
            }
            record.subFolderOnDisk = GbkToFileName(record.subFolder);
            record.fileNameOnDisk = GbkToFileName(record.fileName);
            const std::string folder = AsciiLower(record.subFolderOnDisk);
            const std::string name = AsciiLower(record.fileNameOnDisk);
            // A name may stand for one file only, and a root file may not take a sub-folder's name.
            const bool clash = !files.insert(folder + "/" + name).second ||
                               (folder.empty() && folders.count(name) != 0) ||
                               (!folder.empty() && files.count("/" + folder) != 0);
            if (clash) {
                Refuse(problem, shown, kReasonDuplicate);
                return std::nullopt;
            }
            if (!folder.empty()) {
                folders.insert(folder);
            }
            // The line must be made before the record is moved away below.
            contents.listing += ListingLine(record);
            contents.records.push_back(std::move(record));
        }
    } catch (const FileError&) {
        Refuse(problem, {}, kReasonDamaged);
        return std::nullopt;
    }
    return contents;
}

}  // namespace zsetup
