/*
 * Keeps settings in one map from a section and name pair to a variant that holds either bytes or
 * text. Both setters go through Store, which alone checks, writes and counts; the getters look the
 * pair up and answer only when the variant holds the type asked for.
 */
#include "platform/testing/memory_settings_store.h"

std::optional<std::vector<std::uint8_t>> MemorySettingsStore::GetBinary(std::string_view section,
                                                                        std::string_view name) {
    const auto found = m_values.find(Key(section, name));
    // A text stored under this name counts as no value here, and std::get below would throw on it.
    if (found == m_values.end() || !std::holds_alternative<std::vector<std::uint8_t>>(found->second)) {
        return std::nullopt;
    }
    return std::get<std::vector<std::uint8_t>>(found->second);
}

bool MemorySettingsStore::SetBinary(std::string_view section, std::string_view name,
                                    std::span<const std::uint8_t> bytes) {
    return Store(section, name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<std::string> MemorySettingsStore::GetString(std::string_view section, std::string_view name) {
    const auto found = m_values.find(Key(section, name));
    if (found == m_values.end() || !std::holds_alternative<std::string>(found->second)) {
        return std::nullopt;
    }
    return std::get<std::string>(found->second);
}

bool MemorySettingsStore::SetString(std::string_view section, std::string_view name, std::string_view text) {
    return Store(section, name, std::string(text));
}

// Looks at the key alone, so it can be true while one of the two getters returns nullopt.
bool MemorySettingsStore::Contains(std::string_view section, std::string_view name) const {
    return m_values.contains(Key(section, name));
}

bool MemorySettingsStore::Store(std::string_view section, std::string_view name, Value value) {
    // Tested before the map is touched, so a refused write leaves the old value and the count as
    // they were.
    if (m_bFailWrites || !IsValidSettingsName(section) || !IsValidSettingsName(name)) {
        return false;
    }
    m_values[Key(section, name)] = std::move(value);
    ++m_nWriteCount;
    return true;
}
