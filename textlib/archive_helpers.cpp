/*
 * Stores and loads strings in counted form, through an archive in either direction or through a
 * plain file with explicit byte order. Failures surface in two ways: the archive routines and the
 * file writer let exceptions pass, while the file reader and the object copy turn them into 0 or
 * null. An object is copied by running its own Serialize twice over one memory file, first
 * storing, then loading into a fresh object. The template path is built on the zero-padded number.
 */
#include "textlib/archive_helpers.h"

#include <charconv>
#include <limits>

#include "platform/api/memory_file.h"

namespace {

constexpr std::size_t kCloneFileGrowth = 1024;
constexpr std::size_t kCloneArchiveBuffer = 4096;
constexpr int kTemplateNumberWidth = 8;

}  // namespace

std::uint32_t SerializeString(std::string& text, Archive& archive) {
    if (archive.IsStoring()) {
        archive.WriteString(text);
        return CountedStringSize(text);
    }
    text.clear();
    text = archive.ReadString();
    // Taken before the cut below, because the result counts the stored bytes: "ab", a zero byte
    // and "cd" return 9 while text keeps 2 characters.
    const auto storedSize = static_cast<std::uint32_t>(text.size() + 4);
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return storedSize;
}

std::uint32_t CountedStringSize(std::string_view text) {
    return static_cast<std::uint32_t>(text.size() + 4);
}

std::uint32_t WriteCountedString(File& file, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    // Shifting fixes the byte order whatever the host uses: length 258 is written as 02 01 00 00.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                   static_cast<std::uint8_t>(length >> 16),
                                   static_cast<std::uint8_t>(length >> 24)};
    file.Write(std::span<const std::uint8_t>(bytes, 4));
    if (length > 0) {
        file.Write(text);
    }
    return length + 4;
}

int ReadCountedString(File& file, std::string& text) {
    text.clear();
    try {
        std::uint8_t bytes[4];
        if (file.Read(std::span<std::uint8_t>(bytes, 4)) < 4) {
            return 0;
        }
        // The top byte is widened to unsigned before its shift, since as an int it could reach the
        // sign bit.
        const std::uint32_t length =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
        if (length == 0) {
            return 1;
        }
        const std::uint64_t position = file.Position();
        const std::uint64_t fileLength = file.Length();
        // Testing the position first keeps the subtraction from wrapping, so resize gets no length
        // beyond what the file reports.
        if (position > fileLength || length > fileLength - position) {
            return 0;
        }
        text.resize(length);
        if (file.Read(std::span<char>(text)) < length) {
            text.clear();
            return 0;
        }
        return 1;
    } catch (const FileError&) {
        text.clear();
        return 0;
    }
}

std::uint32_t SerializeStringArray(std::vector<std::string>& strings, Archive& archive) {
    if (archive.IsStoring()) {
        const auto count = static_cast<std::uint32_t>(strings.size());
        archive.WriteCount(count);
        for (std::string& text : strings) {
            SerializeString(text, archive);
        }
        return count;
    }
    const std::uint32_t count = archive.ReadCount();
    // Even an empty string takes 4 bytes, so a count of 1000 needs at least 4000 remaining bytes.
    archive.RequireRemaining(std::uint64_t{count} * 4);
    strings.assign(count, std::string());
    for (std::string& text : strings) {
        SerializeString(text, archive);
    }
    return count;
}

std::unique_ptr<Serializable> CloneObject(Serializable& object) {
    const SerializableClass* record = object.GetClass();
    if (record == nullptr || record->create == nullptr) {
        return nullptr;
    }
    try {
        MemoryFile file(kCloneFileGrowth);
        Archive store(file, ArchiveMode::Store, kCloneArchiveBuffer);
        object.Serialize(store);
        // Storing is finished before the rewind, since both archives work on the same file and its
        // one position.
        store.Close();
        std::unique_ptr<Serializable> copy = record->create();
        if (!copy) {
            return nullptr;
        }
        file.SeekToBegin();
        Archive load(file, ArchiveMode::Load, kCloneArchiveBuffer);
        copy->Serialize(load);
        return copy;
    } catch (const ArchiveError&) {
        return nullptr;
    } catch (const FileError&) {
        return nullptr;
    }
}

std::string& FormatPaddedNumber(long value, std::string& text, int width) {
    // digits10 is one short of the longest value, so there is room for that digit, a sign and a
    // spare: 18 + 3 = 21 for a 64-bit long, which needs at most 20.
    char digits[std::numeric_limits<long>::digits10 + 3];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view number(digits, static_cast<std::size_t>(result.ptr - digits));
    text.clear();
    // The sign of width is tested before the cast, which would turn a negative width into a huge
    // one. Value 12 at width 8 gets 6 zeros.
    if (width > 0 && number.size() < static_cast<std::size_t>(width)) {
        text.assign(static_cast<std::size_t>(width) - number.size(), '0');
    }
    text += number;
    return text;
}

std::string& MakeTemplatePath(std::string_view programFolder, int number, std::string& path) {
    std::string digits;
    FormatPaddedNumber(number, digits, kTemplateNumberWidth);
    path.assign(programFolder);
    // An empty folder gets no slash, so the path then starts with the template folder and stays
    // relative.
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    path += kTemplateFolderName;
    path += '/';
    path += digits;
    path += ".ZTP";
    return path;
}
