#include "document/line_layout.h"

#include <algorithm>

namespace {

bool FitsStoredWidth(std::int32_t value) {
    return value >= 0 && value < 0xFFFF;
}

// The entries of a wide-width list at or past the line.
auto WideAtOrAfter(std::vector<std::pair<std::int32_t, std::int32_t>>& wide, std::int32_t line) {
    return std::lower_bound(wide.begin(), wide.end(), line,
                            [](const std::pair<std::int32_t, std::int32_t>& entry, std::int32_t l) {
                                return entry.first < l;
                            });
}

template <typename From, typename To>
void MoveIndexes(std::vector<From>& from, std::vector<To>& to, std::size_t capacity) {
    to.reserve(std::max(capacity, from.size()));
    to.assign(from.begin(), from.end());
    std::vector<From>().swap(from);
}

}  // namespace

int LineLayout::Capacity() const {
    return static_cast<int>(std::min(m_widths.capacity(), IndexCapacity()));
}

std::size_t LineLayout::IndexCapacity() const {
    switch (m_indexBytes) {
        case 1:
            return m_index8.capacity();
        case 2:
            return m_index16.capacity();
        default:
            return m_index32.capacity();
    }
}

std::uint64_t LineLayout::CombinationKey(std::uint16_t height, std::int16_t spacing, std::uint16_t flags) {
    return (std::uint64_t{height} << 32) | (std::uint64_t{static_cast<std::uint16_t>(spacing)} << 16) | flags;
}

std::uint32_t LineLayout::FindOrAddCombination(std::uint16_t height, std::int16_t spacing,
                                               std::uint16_t flags) {
    const std::uint64_t key = CombinationKey(height, spacing, flags);
    if (key == m_lastKey) {
        return m_lastIndex;
    }
    const auto [found, added] = m_combinationIndex.try_emplace(key, static_cast<std::uint32_t>(m_combinations.size()));
    if (added) {
        m_combinations.push_back({height, spacing, flags});
        const std::size_t count = m_combinations.size();
        if ((m_indexBytes == 1 && count > 256) || (m_indexBytes == 2 && count > 65536)) {
            WidenIndexes();
        }
    }
    m_lastKey = key;
    m_lastIndex = found->second;
    return m_lastIndex;
}

void LineLayout::WidenIndexes() {
    const std::size_t capacity = m_widths.capacity();
    if (m_indexBytes == 1) {
        MoveIndexes(m_index8, m_index16, capacity);
        m_indexBytes = 2;
    } else {
        MoveIndexes(m_index16, m_index32, capacity);
        m_indexBytes = 4;
    }
}

void LineLayout::AppendIndex(std::uint32_t index) {
    switch (m_indexBytes) {
        case 1:
            m_index8.push_back(static_cast<std::uint8_t>(index));
            break;
        case 2:
            m_index16.push_back(static_cast<std::uint16_t>(index));
            break;
        default:
            m_index32.push_back(index);
            break;
    }
}

void LineLayout::Append(std::int32_t lineValue, std::uint16_t height, std::int16_t spacing,
                        std::uint16_t flags) {
    const int line = Size();
    if (flags & LAYOUT_PARAGRAPH_HEAD) {
        m_paragraphHeads.push_back(line);
    }
    AppendIndex(FindOrAddCombination(height, spacing, flags));
    if (FitsStoredWidth(lineValue)) {
        m_widths.push_back(static_cast<std::uint16_t>(lineValue));
    } else {
        m_wideWidths.emplace_back(line, lineValue);
        m_widths.push_back(kWideWidth);
    }
}

void LineLayout::SetChangesState(int line, bool changes) {
    const Combination now = CombinationOf(line);
    const auto flags = static_cast<std::uint16_t>(changes ? now.flags | LAYOUT_STATE_CHANGE
                                                          : now.flags & ~LAYOUT_STATE_CHANGE);
    if (flags == now.flags) {
        return;
    }
    const std::uint32_t index = FindOrAddCombination(now.height, now.spacing, flags);
    switch (m_indexBytes) {
        case 1:
            m_index8[Index(line)] = static_cast<std::uint8_t>(index);
            break;
        case 2:
            m_index16[Index(line)] = static_cast<std::uint16_t>(index);
            break;
        default:
            m_index32[Index(line)] = index;
            break;
    }
}

void LineLayout::Reserve(int count) {
    if (count <= Capacity()) {
        return;
    }
    const auto room = static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 16;
    m_widths.reserve(room);
    switch (m_indexBytes) {
        case 1:
            m_index8.reserve(room);
            break;
        case 2:
            m_index16.reserve(room);
            break;
        default:
            m_index32.reserve(room);
            break;
    }
}

void LineLayout::Truncate(int count) {
    const auto keep = static_cast<std::size_t>(std::clamp(count, 0, Size()));
    m_widths.resize(keep);
    m_index8.resize(std::min(keep, m_index8.size()));
    m_index16.resize(std::min(keep, m_index16.size()));
    m_index32.resize(std::min(keep, m_index32.size()));
    const auto kept = static_cast<std::int32_t>(keep);
    m_wideWidths.erase(WideAtOrAfter(m_wideWidths, kept), m_wideWidths.end());
    const auto firstGone = std::lower_bound(m_paragraphHeads.begin(), m_paragraphHeads.end(), kept);
    m_paragraphHeads.erase(firstGone, m_paragraphHeads.end());
}

void LineLayout::Clear() {
    Truncate(0);
    m_combinations.clear();
    m_combinationIndex.clear();
    m_lastKey = ~std::uint64_t{0};
    m_lastIndex = 0;
    m_indexBytes = 1;
    std::vector<std::uint16_t>().swap(m_index16);
    std::vector<std::uint32_t>().swap(m_index32);
}

std::int32_t LineLayout::WideLineValue(int line) const {
    const auto found = std::lower_bound(
        m_wideWidths.begin(), m_wideWidths.end(), line,
        [](const std::pair<std::int32_t, std::int32_t>& entry, int l) { return entry.first < l; });
    return found != m_wideWidths.end() && found->first == line ? found->second : 0;
}

void LineLayout::SetLineValue(int line, std::int32_t value) {
    std::uint16_t& stored = m_widths[Index(line)];
    const auto wide = WideAtOrAfter(m_wideWidths, line);
    const bool wasWide = stored == kWideWidth;
    if (FitsStoredWidth(value)) {
        if (wasWide) {
            m_wideWidths.erase(wide);
        }
        stored = static_cast<std::uint16_t>(value);
    } else if (wasWide) {
        wide->second = value;
    } else {
        m_wideWidths.insert(wide, {line, value});
        stored = kWideWidth;
    }
}

std::int32_t LineLayout::ParagraphWidthAtOrBefore(int line) const {
    const auto behind = std::upper_bound(m_paragraphHeads.begin(), m_paragraphHeads.end(), line);
    if (behind == m_paragraphHeads.begin()) {
        return 0;
    }
    return LineValue(*(behind - 1));
}
