/*
 * Reads, lists, numbers and rewrites template files. ReadTemplateSection works backwards from the
 * file's end and is the one check of what counts as a template; both rewrites run it on an
 * in-memory copy before they change anything. They then use its tagOffset to find the bytes to
 * patch or cut, and write the whole file back. File errors become an empty result or false, except
 * in ReadTemplateSection itself, which lets them pass.
 */
#include "document/template_file.h"

#include <filesystem>
#include <system_error>

#include "document/document_trailer.h"
#include "platform/api/file_operations.h"
#include "platform/api/make_folders.h"
#include "platform/api/memory_file.h"
#include "platform/api/settings_store.h"
#include "textlib/archive_helpers.h"
#include "textlib/file_name_case.h"

// 通用类 纸型类 行文类 表格类 计算类 自定义类 演示类
const char* const kTemplateCategoryNames[kTemplateCategoryCount] = {
    "\xCD\xA8\xD3\xC3\xC0\xE0", "\xD6\xBD\xD0\xCD\xC0\xE0", "\xD0\xD0\xCE\xC4\xC0\xE0",
    "\xB1\xED\xB8\xF1\xC0\xE0", "\xBC\xC6\xCB\xE3\xC0\xE0", "\xD7\xD4\xB6\xA8\xD2\xE5\xC0\xE0",
    "\xD1\xDD\xCA\xBE\xC0\xE0"};

namespace {

constexpr std::size_t kTemplateNameLength = 12;  // NNNNNNNN.ZTP
constexpr std::size_t kTemplateNumberDigits = 8;

// Low byte first. A short read throws, so a partly filled value never reaches the caller. The top
// byte is widened before the shift because shifting it as an int could reach the sign bit.
std::uint32_t ReadDword(File& file) {
    std::uint8_t b[4]{};
    if (file.Read(std::span<std::uint8_t>(b, 4)) < 4) {
        throw FileError(FileErrorCause::Io, file.Path(), "read", 0);
    }
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
}

void AppendDword(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The length goes first as a DWORD and no terminator follows, so an empty string takes four bytes.
void AppendCountedString(std::vector<std::uint8_t>& bytes, const std::string& text) {
    AppendDword(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The length test comes first, since size() - 4 would wrap around for a shorter name.
bool HasTemplateExtension(std::string_view name) {
    return name.size() >= 4 && EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".ZTP");
}

// An empty folder stays empty; adding a slash would turn it into the root folder.
std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    try {
        DiskFile file(path, FileMode::Read);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Length()));
        // A short read counts as failure; otherwise the unread rest would pass as zero bytes of
        // the file.
        if (file.Read(std::span<std::uint8_t>(bytes)) < bytes.size()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    try {
        DiskFile file(path, FileMode::Replace);
        file.Write(std::span<const std::uint8_t>(bytes));
        // Closing inside the try lets an error at that point come back as false too.
        file.Close();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

std::optional<TemplateSection> ReadTemplateSection(File& file) {
    const std::uint64_t length = file.Length();
    if (length < 8) {
        return std::nullopt;
    }
    file.Seek(static_cast<std::int64_t>(length - 8), SeekOrigin::Begin);
    // L stands before the end tag, so it is read first. Taken as signed, a value with the top bit
    // set is negative and refused; the upper limit keeps the subtraction below from wrapping. In a
    // 1000-byte file with L = 200, end is 992 and the tag stands at 792.
    const auto sectionLength = static_cast<std::int32_t>(ReadDword(file));
    if (ReadDword(file) != TAG_TEMPLATE_END || sectionLength <= 0 ||
        static_cast<std::uint64_t>(sectionLength) > length - 8) {
        return std::nullopt;
    }
    const std::uint64_t end = length - 8;
    TemplateSection section;
    section.tagOffset = end - static_cast<std::uint64_t>(sectionLength);
    file.Seek(static_cast<std::int64_t>(section.tagOffset), SeekOrigin::Begin);
    // The tag and TemplateInfo need 52 bytes before the trailer, so a smaller L is refused before
    // the info is read.
    if (end - section.tagOffset < 4 + TemplateInfo::kStoredSize || ReadDword(file) != TAG_TEMPLATE) {
        return std::nullopt;
    }
    TemplateInfo::Bytes info{};
    if (file.Read(std::span<std::uint8_t>(info)) < info.size()) {
        return std::nullopt;
    }
    section.info = TemplateInfo::FromBytes(info);
    // The category serves as an index into seven names, so a value outside 0-6 makes the file no
    // template.
    if (section.info.category < 0 || section.info.category >= kTemplateCategoryCount) {
        return std::nullopt;
    }
    // The list order is the order in the file. A string reaching past end would have taken in the
    // trailer and is refused; bytes left over before end are accepted.
    for (std::string* text : {&section.pageSummary, &section.printSummary, &section.name, &section.description}) {
        if (ReadCountedString(file, *text) == 0 || file.Position() > end) {
            return std::nullopt;
        }
    }
    return section;
}

std::optional<TemplateSection> ReadTemplateFile(const std::string& path) {
    try {
        DiskFile file(path, FileMode::Read);
        return ReadTemplateSection(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::string GetTemplateFolder(const std::string& programFolder) {
    namespace fs = std::filesystem;
    const fs::path config = GetConfigFolder();
    if (config.empty()) {
        return {};
    }
    const fs::path folder = config / std::string(kTemplateFolderName);
    std::error_code error;
    // An existing folder is returned as it is, so shipped templates the user has deleted do not
    // come back.
    if (fs::is_directory(folder, error)) {
        return WithSlash(folder.string());
    }
    // The error is not looked at here; the result of MakePrivateFolder decides whether there is a
    // folder.
    fs::create_directories(config, error);
    if (!MakePrivateFolder(folder.string())) {
        return {};
    }
    const std::string shipped = WithSlash(programFolder) + std::string(kTemplateFolderName) + "/";
    const std::string target = WithSlash(folder.string());
    for (const std::string& name : ListTemplateFiles(shipped)) {
        CopyFileToNew(shipped + name, target + name);
    }
    return target;
}

std::vector<std::string> ListTemplateFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (std::string& name : ListRegularFiles(folder)) {
        if (HasTemplateExtension(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Takes the largest number plus one and leaves gaps unfilled: 00000001 and 00000003 lead to
// 00000004. Nothing is created or reserved, so a second call before the file exists gives the same
// name.
void NextTemplateFileName(const std::string& folder, std::string& name, std::string& path) {
    long largest = 0;
    for (const std::string& entry : ListTemplateFiles(folder)) {
        if (entry.size() != kTemplateNameLength || entry[kTemplateNumberDigits] != '.') {
            continue;
        }
        long number = 0;
        bool digits = true;
        // The loop stops at the first non-digit; number is then meaningless, and the digits test
        // below discards it.
        for (std::size_t i = 0; i < kTemplateNumberDigits && digits; ++i) {
            digits = entry[i] >= '0' && entry[i] <= '9';
            number = number * 10 + (entry[i] - '0');
        }
        if (digits && number > largest) {
            largest = number;
        }
    }
    FormatPaddedNumber(largest + 1, name, static_cast<int>(kTemplateNumberDigits));
    name += ".ZTP";
    path = WithSlash(folder) + name;
}

bool WriteTemplateCategory(const std::string& path, int category) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes || category < 0 || category >= kTemplateCategoryCount) {
        return false;
    }
    MemoryFile memory(*bytes);
    std::optional<TemplateSection> section = ReadTemplateSection(memory);
    if (!section) {
        return false;
    }
    section->info.category = category;
    const TemplateInfo::Bytes info = section->info.ToBytes();
    // TemplateInfo follows the 4-byte tag and keeps its size, so the strings, L and the end tag
    // stay valid. With the tag at 792, bytes 796 to 843 are replaced.
    std::copy(info.begin(), info.end(), bytes->begin() + static_cast<std::ptrdiff_t>(section->tagOffset + 4));
    return WriteWholeFile(path, *bytes);
}

bool WriteTemplateStrings(const std::string& path, const std::string& pageSummary,
                          const std::string& printSummary, const std::string& name,
                          const std::string& description) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes) {
        return false;
    }
    MemoryFile memory(*bytes);
    std::optional<TemplateSection> section = ReadTemplateSection(memory);
    if (!section) {
        return false;
    }
    const std::size_t stringsStart = static_cast<std::size_t>(section->tagOffset) + 4 + TemplateInfo::kStoredSize;
    // Cuts off the old strings, L and the end tag together, while everything up to the end of
    // TemplateInfo stays.
    bytes->resize(stringsStart);
    for (const std::string* text : {&pageSummary, &printSummary, &name, &description}) {
        AppendCountedString(*bytes, *text);
    }
    // The size is taken before L is appended, so L counts neither itself nor the end tag. With
    // strings of 10, 0, 5 and 20 bytes, L is 52 + 16 + 35 = 103.
    AppendDword(*bytes, static_cast<std::uint32_t>(bytes->size() - section->tagOffset));
    AppendDword(*bytes, TAG_TEMPLATE_END);
    return WriteWholeFile(path, *bytes);
}
