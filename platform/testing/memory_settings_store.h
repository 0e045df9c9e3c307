#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "platform/api/settings_store.h"

// A settings store in memory for tests: values kept as written, a binary value and a text under the same name
// replacing each other as in a file. SetFailWrites makes every write fail without a change.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section,
                                                       std::string_view name) override;
    bool SetBinary(std::string_view section, std::string_view name,
                   std::span<const std::uint8_t> bytes) override;
    std::optional<std::string> GetString(std::string_view section, std::string_view name) override;
    bool SetString(std::string_view section, std::string_view name, std::string_view text) override;

    void SetFailWrites(bool fail) { m_bFailWrites = fail; }
    // Number of successful writes so far.
    int GetWriteCount() const { return m_nWriteCount; }
    bool Contains(std::string_view section, std::string_view name) const;

private:
    using Key = std::pair<std::string, std::string>;
    using Value = std::variant<std::vector<std::uint8_t>, std::string>;

    bool Store(std::string_view section, std::string_view name, Value value);

    std::map<Key, Value> m_values;
    bool m_bFailWrites = false;
    int m_nWriteCount = 0;
};
