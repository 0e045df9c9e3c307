/*
 * Builds the bytes of a package from small string pieces and writes them out, streaming each
 * source file's data behind its record head. WritePackage then opens the finished output with
 * OpenPackage and ReadPackage, so the limits on names and texts are checked by the reader rather
 * than while writing. TextReadOtherwise compares what came back with what was given. A package
 * that fails either check is deleted again.
 */
#include "setup/zlp_writer.h"

#include <array>
#include <limits>
#include <optional>

#include "platform/api/file.h"
#include "platform/api/file_operations.h"
#include "platform/api/gbk_codec.h"
#include "setup/zlp_package.h"

namespace zsetup {

// Low byte first whatever the machine's own order: 0x5A4C becomes 4C 5A.
std::string LittleEndian16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string LittleEndian32(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

// Sets no limit of its own on the text; an empty one becomes four zero bytes and nothing more.
std::string CountedString(std::string_view text) {
    return LittleEndian32(static_cast<std::uint32_t>(text.size())) + std::string(text);
}

std::string PackageHead(std::string_view title) {
    return LittleEndian16(kZlpTag) + CountedString(title) + LittleEndian16(kZlpTag);
}

std::string RecordHead(const PackageEntry& entry, std::uint32_t size) {
    return LittleEndian16(kZlpRecordTag) + CountedString(entry.subFolder) + CountedString(entry.fileName) +
           CountedString(entry.itemTitle) + CountedString(entry.itemFormat) + LittleEndian32(size);
}

std::string PackageEnd() {
    return LittleEndian16(kZlpTag);
}

namespace {

// What of the package read back (named in UTF-8: the title, or a record by its source) holds a text otherwise
// than written; nothing when every text reads back as it is.
std::optional<std::string> TextReadOtherwise(const PackageContents& contents, std::string_view titleGbk,
                                             const std::vector<PackageSource>& sources) {
    // The stored length counts zero bytes too, but the reader stops at the first: a title of "ab",
    // a zero byte and "c" is written with length 4 and comes back as "ab".
    if (contents.title != titleGbk) {
        return "the title";
    }
    // Must come before the loop, which uses one index for both lists.
    if (contents.records.size() != sources.size()) {
        return "the records";
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const PackageEntry& entry = sources[i].entry;
        const PackageRecord& record = contents.records[i];
        if (record.subFolder != entry.subFolder || record.fileName != entry.fileName ||
            record.itemTitle != entry.itemTitle || record.itemFormat != entry.itemFormat) {
            return sources[i].path;
        }
    }
    return std::nullopt;
}

}  // namespace

bool WritePackage(const std::string& output, std::string_view titleGbk, const std::vector<PackageSource>& sources,
                  std::string* problem) {
    // Returns false so that a failing step can set the problem and leave in one statement.
    const auto refuse = [&](std::string why) {
        *problem = std::move(why);
        return false;
    };
    try {
        DiskFile out(output, FileMode::Replace);
        out.Write(PackageHead(titleGbk));
        std::array<std::uint8_t, 1 << 16> piece{};
        for (const PackageSource& source : sources) {
            DiskFile in(source.path, FileMode::Read);
            const std::uint64_t length = in.Length();
            // The record's size field has 32 bits; a longer length would be cut by the cast below.
            if (length > std::numeric_limits<std::uint32_t>::max()) {
                return refuse(source.path + ": too large for a package (4 GiB at most)");
            }
            out.Write(RecordHead(source.entry, static_cast<std::uint32_t>(length)));
            // The record head has already promised `length` bytes, so exactly that many must
            // follow, even if the source changes meanwhile.
            std::uint64_t left = length;
            while (left > 0) {
                const std::size_t got = in.Read(std::span<std::uint8_t>(piece.data(), piece.size()));
                if (got == 0) {
                    return refuse(source.path + ": changed while it was read");
                }
                // A source that has grown is cut at the promised size: with 10 bytes left and 50
                // read, 10 are written.
                const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(got, left));
                out.Write(std::span<const std::uint8_t>(piece.data(), used));
                left -= used;
            }
        }
        out.Write(PackageEnd());
        // Closed before the package is opened again below, and inside the try so that a FileError
        // raised here is reported too.
        out.Close();
    } catch (const FileError& error) {
        return refuse(error.what());
    }
    std::unique_ptr<File> written = OpenPackage(output);
    PackageProblem refused;
    std::optional<PackageContents> contents;
    if (written != nullptr) {
        contents = ReadPackage(*written, &refused);
    }
    if (!contents) {
        DeleteFileAt(output);
        // The reader gives its name and reason in GBK while `problem` is UTF-8, hence the
        // conversion; the name is empty when the refusal concerns the whole package.
        return refuse(written == nullptr ? output + ": cannot be read back"
                                         : "the installer would refuse the package: " +
                                               GbkToUtf8(refused.name.empty() ? refused.reason
                                                                              : refused.name + ": " + refused.reason));
    }
    // The reader ends a text at its first zero byte: a package it would read otherwise is no package of
    // these texts.
    if (const std::optional<std::string> text = TextReadOtherwise(*contents, titleGbk, sources)) {
        DeleteFileAt(output);
        return refuse(*text + ": the installer would read a text otherwise (a text ends at its first zero byte)");
    }
    return true;
}

}  // namespace zsetup
