/*
 * Keeps settings in an INI text file that is parsed afresh on each read or write; a store object
 * holds just the path. A getter goes through GetRaw, which parses the file into sections of
 * still-encoded values and picks one, and then decodes it according to its prefix. A setter
 * encodes its value first and goes through SetRaw, which parses the file, changes one entry,
 * formats all of it and hands the text to ReplaceFile. Values stay encoded in between, so entries
 * that are not being changed are written back as they were read.
 */
#include "platform/api/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// The prefix records the kind of a value, so the getter of the other kind gives nullopt. It also
// keeps an empty value apart from a missing one: no bytes are stored as "hex:".
constexpr std::string_view kBinaryPrefix = "hex:";
constexpr std::string_view kTextPrefix = "text:";
// A settings file larger than this is taken as damaged rather than read into memory.
constexpr std::uintmax_t kMaximumFileSize = 16 * 1024 * 1024;
constexpr char kHexDigits[] = "0123456789abcdef";

struct IniValue {
    std::string name;
    std::string encoded;
};

struct IniSection {
    std::string name;
    std::vector<IniValue> values;
};

using IniFile = std::vector<IniSection>;

// A carriage return is cut at the end only, which lets files with CRLF line ends parse like those
// with LF.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Gives -1 for a character that is no hex digit; callers test for that before they shift. Upper
// case is accepted although the writers here produce lower case.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A name as its line holds it: a first ';', '#' or backslash is written "\xNN", so that the line is not taken
// for a comment and the escape itself stays readable.
std::string EncodeName(std::string_view name) {
    if (!name.empty() && (name.front() == ';' || name.front() == '#' || name.front() == '\\')) {
        const auto byte = static_cast<std::uint8_t>(name.front());
        // For example, "#a" becomes "\x23a": 0x23 >> 4 picks '2' and 0x23 & 0x0F picks '3'.
        return std::string("\\x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0x0F] +
               std::string(name.substr(1));
    }
    return std::string(name);
}

// Undoes EncodeName. An escape is looked for at the start alone, since no other byte of a name is
// ever escaped; a backslash further on is an ordinary character.
std::string DecodeName(std::string_view name) {
    if (name.size() >= 4 && name[0] == '\\' && name[1] == 'x' && HexValue(name[2]) >= 0 &&
        HexValue(name[3]) >= 0) {
        return static_cast<char>(HexValue(name[2]) << 4 | HexValue(name[3])) + std::string(name.substr(4));
    }
    return std::string(name);
}

// The pointer leads into the vector and holds until a section is added to the file. Names are
// compared byte by byte, so case matters.
IniSection* FindSection(IniFile& file, std::string_view name) {
    for (auto& section : file) {
        if (section.name == name) {
            return &section;
        }
    }
    return nullptr;
}

IniValue* FindValue(IniSection& section, std::string_view name) {
    for (auto& value : section.values) {
        if (value.name == name) {
            return &value;
        }
    }
    return nullptr;
}

// Adds to what the file already holds. A section that appears twice is merged into its first
// appearance, and of two values with the same name in a section the later one wins.
void ParseIni(const std::string& content, IniFile& file) {
    IniSection* current = nullptr;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        const std::string_view line = Trim(std::string_view(content).substr(start, end - start));
        // After a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Cleared before the header is checked, so that values below a malformed header are
            // skipped instead of landing in the section before it.
            current = nullptr;
            // A lone "[" is turned away here, as its last character is '[' too; the size() - 2
            // below therefore cannot wrap around.
            if (line.back() != ']') {
                continue;
            }
            const std::string_view name = line.substr(1, line.size() - 2);
            if (!IsValidSettingsName(name)) {
                continue;
            }
            current = FindSection(file, name);
            if (!current) {
                file.push_back(IniSection{std::string(name), {}});
                // Taken anew from the vector, because push_back may have moved the sections.
                current = &file.back();
            }
            continue;
        }
        // The first '=' divides the line. A valid name holds none, while a text value may hold
        // more of them.
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) {
            continue;
        }
        const std::string name = DecodeName(Trim(line.substr(0, equals)));
        // Checked after decoding, so an escape cannot bring in a forbidden first byte such as a
        // newline.
        if (!IsValidSettingsName(name)) {
            continue;
        }
        // Not trimmed on its left: a blank between '=' and the prefix stays, and the decoders then
        // do not recognise the value.
        const std::string encoded(line.substr(equals + 1));
        if (IniValue* value = FindValue(*current, name)) {
            value->encoded = encoded;
        } else {
            current->values.push_back(IniValue{std::string(name), encoded});
        }
    }
}

// Missing and Failed are kept apart for SetRaw: a missing file is started empty, but one that
// exists and cannot be read must not be replaced by a nearly empty one.
enum class ReadResult { Read, Missing, Failed };

ReadResult ReadIni(const std::filesystem::path& path, IniFile& file) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Tested before the error code, which may be set for a missing file as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        return ReadResult::Missing;
    }
    if (error || status.type() != std::filesystem::file_type::regular) {
        return ReadResult::Failed;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaximumFileSize) {
        return ReadResult::Failed;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return ReadResult::Failed;
    }
    std::ostringstream content;
    content << stream.rdbuf();
    // An empty file sets the fail bit of the string stream, not of this one, and so counts as
    // read, with no sections.
    if (stream.bad()) {
        return ReadResult::Failed;
    }
    ParseIni(content.str(), file);
    return ReadResult::Read;
}

std::string FormatIni(const IniFile& file) {
    std::string text;
    for (const auto& section : file) {
        if (!text.empty()) {
            text += '\n';
        }
        text += '[' + section.name + "]\n";
        for (const auto& value : section.values) {
            text += EncodeName(value.name) + '=' + value.encoded + '\n';
        }
    }
    return text;
}

// Creates the missing folders of the path one by one, each readable only by the user.
bool MakeFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // An absolute path begins with the part "/", which exists already like most upper folders;
        // existing folders keep their permissions.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the result is checked
    // to be a folder.
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A single write may take fewer bytes than asked; the loop goes on with the rest and repeats a
// call that a signal interrupted.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes the file through a temporary file in the same folder, flushed and renamed over the old file.
bool ReplaceFile(const std::filesystem::path& path, std::string_view content) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    if (!MakeFolders(folder)) {
        return false;
    }
    std::string pattern = (folder / (path.filename().string() + ".XXXXXX")).string();
    // Fills in the XXXXXX within pattern itself, so pattern is afterwards the real name that
    // rename and unlink need.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    bool ok = WriteAll(descriptor, content) && fsync(descriptor) == 0;
    // The close stands first so that it runs even after a failed write.
    ok = close(descriptor) == 0 && ok;
    if (ok) {
        ok = std::rename(pattern.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        unlink(pattern.c_str());
        return false;
    }
    // Flushes the folder entry that the rename changed. A failure here is not reported, since the
    // new file is already in place.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return true;
}

// The bytes 0x0A, 0xFF become "hex:0aff".
std::string EncodeBinary(std::span<const std::uint8_t> bytes) {
    std::string encoded(kBinaryPrefix);
    encoded.reserve(kBinaryPrefix.size() + bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        encoded += kHexDigits[byte >> 4];
        encoded += kHexDigits[byte & 0x0F];
    }
    return encoded;
}

// One bad digit or an odd number of digits rejects the whole value; "hex:" alone gives an empty
// vector, not nullopt.
std::optional<std::vector<std::uint8_t>> DecodeBinary(std::string_view encoded) {
    if (!encoded.starts_with(kBinaryPrefix)) {
        return std::nullopt;
    }
    encoded.remove_prefix(kBinaryPrefix.size());
    if (encoded.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(encoded.size() / 2);
    for (std::size_t i = 0; i < encoded.size(); i += 2) {
        const int high = HexValue(encoded[i]);
        const int low = HexValue(encoded[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// A text value as its line holds it: a backslash, control bytes, 0x7F and a last blank (which the reader
// would trim with the line) are written "\xNN".
std::string EncodeText(std::string_view text) {
    std::string encoded(kTextPrefix);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Compared as unsigned: with a signed char, bytes from 0x80 up would be negative and pass
        // for control bytes. They are written unchanged, which keeps UTF-8 text readable.
        const auto byte = static_cast<std::uint8_t>(c);
        // For example, "a b " becomes "text:a b\x20": the inner blank stays, the last one is
        // escaped.
        if (byte < 0x20 || byte == 0x7F || c == '\\' || (c == ' ' && i + 1 == text.size())) {
            encoded += "\\x";
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::optional<std::string> DecodeText(std::string_view encoded) {
    if (!encoded.starts_with(kTextPrefix)) {
        return std::nullopt;
    }
    encoded.remove_prefix(kTextPrefix.size());
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '\\') {
            text += encoded[i];
            continue;
        }
        // An escape needs three more characters after the backslash, so i + 3 must still be an
        // index within the text.
        if (i + 3 >= encoded.size() || encoded[i + 1] != 'x') {
            return std::nullopt;
        }
        const int high = HexValue(encoded[i + 2]);
        const int low = HexValue(encoded[i + 3]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text += static_cast<char>(high << 4 | low);
        // Together with the loop's own step this passes the four characters of the escape.
        i += 3;
    }
    return text;
}

// Makes one path component of a name: "a/b" becomes "a_b", ".." becomes "_.." and an empty name
// becomes "_".
std::string SafePathPart(std::string_view name) {
    std::string part(name);
    for (char& c : part) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    if (part.empty() || part == "." || part == "..") {
        part = "_" + part;
    }
    return part;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

// These rules are what lets ParseIni find a name again: brackets mark a header, '=' ends a name,
// outer blanks are trimmed and a newline would split the line. Blanks inside a name are allowed.
bool IsValidSettingsName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F || c == '[' || c == ']' || c == '=') {
            return false;
        }
    }
    return true;
}

std::filesystem::path GetConfigFolder() {
    if (const char* own = std::getenv("ZOLT98_CONFIG_HOME"); own && *own) {
        return own;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "zolt98";
    }
    const std::filesystem::path home = HomeFolder();
    // Without this check the path below would become relative to the current folder.
    if (home.empty()) {
        return {};
    }
    return home / ".config" / "zolt98";
}

// Does not touch the disk. With an empty path each get gives nullopt and each set gives false.
IniSettingsStore::IniSettingsStore(std::filesystem::path file) : m_path(std::move(file)) {}

std::optional<std::string> IniSettingsStore::GetRaw(std::string_view section, std::string_view name) {
    if (m_path.empty() || !IsValidSettingsName(section) || !IsValidSettingsName(name)) {
        return std::nullopt;
    }
    IniFile file;
    if (ReadIni(m_path, file) != ReadResult::Read) {
        return std::nullopt;
    }
    IniSection* found = FindSection(file, section);
    IniValue* value = found ? FindValue(*found, name) : nullptr;
    if (!value) {
        return std::nullopt;
    }
    return value->encoded;
}

bool IniSettingsStore::SetRaw(std::string_view section, std::string_view name, const std::string& encoded) {
    if (m_path.empty() || !IsValidSettingsName(section) || !IsValidSettingsName(name)) {
        return false;
    }
    IniFile file;
    if (ReadIni(m_path, file) == ReadResult::Failed) {
        return false;
    }
    IniSection* target = FindSection(file, section);
    if (!target) {
        file.push_back(IniSection{std::string(section), {}});
        // Stays valid to the end, as from here on only the section's own values grow.
        target = &file.back();
    }
    if (IniValue* value = FindValue(*target, name)) {
        value->encoded = encoded;
    } else {
        target->values.push_back(IniValue{std::string(name), encoded});
    }
    return ReplaceFile(m_path, FormatIni(file));
}

std::optional<std::vector<std::uint8_t>> IniSettingsStore::GetBinary(std::string_view section,
                                                                     std::string_view name) {
    const auto raw = GetRaw(section, name);
    return raw ? DecodeBinary(*raw) : std::nullopt;
}

bool IniSettingsStore::SetBinary(std::string_view section, std::string_view name,
                                 std::span<const std::uint8_t> bytes) {
    return SetRaw(section, name, EncodeBinary(bytes));
}

std::optional<std::string> IniSettingsStore::GetString(std::string_view section, std::string_view name) {
    const auto raw = GetRaw(section, name);
    return raw ? DecodeText(*raw) : std::nullopt;
}

bool IniSettingsStore::SetString(std::string_view section, std::string_view name, std::string_view text) {
    return SetRaw(section, name, EncodeText(text));
}

// Never returns null: without a config folder the store gets an empty path. Key "A/B" and
// application "C" lead to "A_B/C.ini" in the config folder.
std::unique_ptr<SettingsStore> OpenSettingsStore(std::string_view registryKey, std::string_view application) {
    const std::filesystem::path folder = GetConfigFolder();
    std::filesystem::path file;
    if (!folder.empty()) {
        file = folder / SafePathPart(registryKey) / (SafePathPart(application) + ".ini");
    }
    return std::make_unique<IniSettingsStore>(std::move(file));
}
