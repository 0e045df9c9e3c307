#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program's lasting settings: named sections of named values, each either a byte string (binary) or a
// text. One store stands for one program key and application name, the way a desktop registry keeps them.
//
// Section and value names are non-empty, hold no control byte and none of '[', ']', '=', and neither begin
// nor end with a blank; operations with another name fail (nullopt, false).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The bytes exactly as last written; nullopt when the value is missing, unreadable or a text.
    virtual std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section,
                                                               std::string_view name) = 0;
    // Writes the value; false when it could not be stored (what was stored before then stays).
    virtual bool SetBinary(std::string_view section, std::string_view name,
                           std::span<const std::uint8_t> bytes) = 0;

    // The text exactly as last written; nullopt when the value is missing, unreadable or binary.
    virtual std::optional<std::string> GetString(std::string_view section, std::string_view name) = 0;
    virtual bool SetString(std::string_view section, std::string_view name, std::string_view text) = 0;
};

// Whether a section or value name may be used in a store.
bool IsValidSettingsName(std::string_view name);

// The folder that holds the settings: $ZOLT98_CONFIG_HOME when set and not empty, else
// $XDG_CONFIG_HOME/zolt98 (when that is an absolute path), else ~/.config/zolt98. Empty when no home folder
// is known.
std::filesystem::path GetConfigFolder();

// A store kept in an INI file. Every read takes the file as it is now and every write reads it, changes the
// one value and writes the whole file to a temporary file in the same folder, flushed to disk and renamed
// over the old one, so that another program instance's values are kept and a crash never leaves half a file.
// Missing folders are created, private to the user.
//
// File form: "[section]" lines, then "name=hex:<two hex digits per byte>" for binary values and
// "name=text:<text>" for texts, where a backslash, control bytes, 0x7F and a last blank are written as "\xNN";
// a name whose first byte is ';', '#' or a backslash has that byte written as "\xNN", so that every valid
// name and every text round-trip. Lines that do not parse are ignored when reading and dropped at the next
// write.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(std::filesystem::path file);

    const std::filesystem::path& GetPath() const { return m_path; }

    std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section,
                                                       std::string_view name) override;
    bool SetBinary(std::string_view section, std::string_view name,
                   std::span<const std::uint8_t> bytes) override;
    std::optional<std::string> GetString(std::string_view section, std::string_view name) override;
    bool SetString(std::string_view section, std::string_view name, std::string_view text) override;

private:
    std::optional<std::string> GetRaw(std::string_view section, std::string_view name);
    bool SetRaw(std::string_view section, std::string_view name, const std::string& encoded);

    std::filesystem::path m_path;
};

// The store of a program key and application name: an INI file "<application>.ini" in the folder named after
// the key inside GetConfigFolder(). Path separators in either name are replaced by '_'.
std::unique_ptr<SettingsStore> OpenSettingsStore(std::string_view registryKey, std::string_view application);
