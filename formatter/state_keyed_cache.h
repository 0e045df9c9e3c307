#pragma once
// What the line formatter measured per measuring key of the print state (a font, a height, a width), with
// the few keys used last looked at first: a line that goes back and forth between fonts or sizes (a table's
// rules and the text of its cells) finds its entries without a hash look-up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

struct StateMeasureKey {
    std::int32_t font = -1;
    std::int32_t height = -1;
    std::int32_t width = -1;
    bool operator==(const StateMeasureKey&) const = default;
};

template <typename Value>
class StateKeyedCache {
public:
    // The entry of the key, made with its default when missing (past the limit the cache starts again).
    // The reference stays valid until an entry is made.
    Value& Of(const StateMeasureKey& key) {
        for (std::size_t i = 0; i < m_recentCount; ++i) {
            if (m_recent[i].first == key) {
                if (i != 0) {
                    std::swap(m_recent[i], m_recent[i - 1]);
                    return *m_recent[i - 1].second;
                }
                return *m_recent[0].second;
            }
        }
        if (m_map.size() >= kLimit) {
            m_map.clear();
            m_recentCount = 0;
        }
        Value* value = &m_map[key];
        const std::size_t kept = std::min(m_recentCount, m_recent.size() - 1);
        for (std::size_t i = kept; i > 0; --i) {
            m_recent[i] = m_recent[i - 1];
        }
        m_recent[0] = {key, value};
        m_recentCount = kept + 1;
        return *value;
    }

private:
    // More states than a document uses.
    static constexpr std::size_t kLimit = 4096;
    struct Hash {
        std::size_t operator()(const StateMeasureKey& key) const {
            return (static_cast<std::size_t>(key.font) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<std::size_t>(key.height) << 24) ^ static_cast<std::size_t>(key.width);
        }
    };
    std::unordered_map<StateMeasureKey, Value, Hash> m_map;
    std::array<std::pair<StateMeasureKey, Value*>, 4> m_recent{};
    std::size_t m_recentCount = 0;
};
