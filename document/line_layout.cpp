/*
 * Keeps a value and a combination of height, spacing and flags for each line in little room: 16
 * bits for the value and a one-byte slot. The slot picks an entry in the palette of the line's
 * block, and that entry is an index into one list of combinations shared by all blocks. Values
 * that do not fit go to a side list, and paragraph heads have a list too. Lines are added and cut
 * at the end, which keeps both lists sorted for binary search. A full palette is rebuilt with new
 * slot numbers, so remembered slots must then be dropped.
 */
#include "document/line_layout.h"

#include <algorithm>

namespace {

// 65534 is the largest value stored directly; 65535 and negative values go to the wide list.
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

}  // namespace

int LineLayout::Capacity() const {
    // The smaller of the two, since a line needs room in both vectors.
    return static_cast<int>(std::min(m_widths.capacity(), m_slots.capacity()));
}

std::uint64_t LineLayout::CombinationKey(std::uint16_t height, std::int16_t spacing, std::uint16_t flags) {
    // Height, spacing and flags take 16 bits each. The cast keeps a negative spacing from
    // spreading its sign over the height: height 2, spacing -1 and flags 1 give 0x2FFFF0001.
    return (std::uint64_t{height} << 32) | (std::uint64_t{static_cast<std::uint16_t>(spacing)} << 16) | flags;
}

// Looks among the recent keys, then in the hash table, and adds the combination if neither has it.
// The index returned is its place in m_combinations and holds until Clear.
std::uint32_t LineLayout::FindOrAddCombination(std::uint16_t height, std::int16_t spacing,
                                               std::uint16_t flags) {
    const std::uint64_t key = CombinationKey(height, spacing, flags);
    for (std::size_t i = 0; i < kRecentCombinations; ++i) {
        if (m_recentKeys[i] == key) {
            const std::uint32_t index = m_recentIndexes[i];
            // The one found moves to the front.
            for (std::size_t k = i; k > 0; --k) {
                m_recentKeys[k] = m_recentKeys[k - 1];
                m_recentIndexes[k] = m_recentIndexes[k - 1];
            }
            m_recentKeys[0] = key;
            m_recentIndexes[0] = index;
            return index;
        }
    }
    // The table stays at most half full, so a probe always meets an empty slot and ends. With 64
    // slots it grows once 32 combinations are stored, as 2 * 33 is more than 64. Sizes start at 64
    // and double, which the mask relies on.
    if (2 * (m_combinations.size() + 1) > m_combinationIndex.size()) {
        // Twice the room, every combination entered again.
        std::vector<IndexSlot> table(std::max<std::size_t>(64, 2 * m_combinationIndex.size()),
                                     {kEmptyKey, 0});
        const std::size_t mask = table.size() - 1;
        for (std::uint32_t index = 0; index < m_combinations.size(); ++index) {
            const Combination& c = m_combinations[index];
            const std::uint64_t k = CombinationKey(c.height, c.spacing, c.flags);
            // A key's slot depends on the mask, so the old positions cannot be copied over.
            std::size_t at = SlotOfKey(k, mask);
            while (table[at].key != kEmptyKey) {
                at = (at + 1) & mask;
            }
            table[at] = {k, index};
        }
        m_combinationIndex = std::move(table);
    }
    const std::size_t mask = m_combinationIndex.size() - 1;
    std::size_t at = SlotOfKey(key, mask);
    while (m_combinationIndex[at].key != key && m_combinationIndex[at].key != kEmptyKey) {
        at = (at + 1) & mask;
    }
    if (m_combinationIndex[at].key == kEmptyKey) {
        // The index is the list's size before the push, which is where the new combination lands.
        m_combinationIndex[at] = {key, static_cast<std::uint32_t>(m_combinations.size())};
        m_combinations.push_back({height, spacing, flags});
    }
    for (std::size_t k = kRecentCombinations - 1; k > 0; --k) {
        m_recentKeys[k] = m_recentKeys[k - 1];
        m_recentIndexes[k] = m_recentIndexes[k - 1];
    }
    m_recentKeys[0] = key;
    m_recentIndexes[0] = m_combinationIndex[at].index;
    return m_recentIndexes[0];
}

std::size_t LineLayout::SlotOfKey(std::uint64_t key, std::size_t mask) {
    // The lowest bits of the product depend on the flags alone; from bit 32 up, spacing and height
    // count as well.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

std::uint8_t LineLayout::SlotFor(int line, std::uint32_t combination) {
    const std::size_t block = Block(line);
    // Runs of alike lines: the line before in the same block most often holds the combination.
    if (line > 0 && Block(line - 1) == block && Index(line - 1) < m_slots.size() &&
        m_palettes[block][m_slots[Index(line - 1)]] == combination) {
        return m_slots[Index(line - 1)];
    }
    std::vector<std::uint32_t>* palette = &m_palettes[block];
    auto found = std::find(palette->begin(), palette->end(), combination);
    if (found == palette->end()) {
        // Entries that no line uses any more stay in a palette until it is full; the rebuild drops
        // them and so makes room.
        if (palette->size() == kPaletteSlots) {
            RebuildPalette(block, line);
            palette = &m_palettes[block];
        }
        palette->push_back(combination);
        found = palette->end() - 1;
    }
    return static_cast<std::uint8_t>(found - palette->begin());
}

void LineLayout::RebuildPalette(std::size_t block, int except) {
    // The block's lines other than except use at most 255 combinations, which leaves a slot free. Their
    // slots change, so the slots Append remembers go.
    m_appendCount = 0;
    std::vector<std::uint32_t>& palette = m_palettes[block];
    std::vector<std::uint32_t> used;
    const std::size_t first = block << kBlockShift;
    const std::size_t end = std::min(m_slots.size(), first + kPaletteSlots);
    for (std::size_t l = first; l < end; ++l) {
        // The caller is about to give this line a new slot, so its old combination need not be
        // kept; until then its slot is stale.
        if (l == Index(except)) {
            continue;
        }
        // Read through the old palette, which stays whole until the end. Slots 0, 3, 0 over a, b,
        // c, d become 0, 1, 0 over a, d.
        const std::uint32_t combination = palette[m_slots[l]];
        auto found = std::find(used.begin(), used.end(), combination);
        if (found == used.end()) {
            used.push_back(combination);
            found = used.end() - 1;
        }
        m_slots[l] = static_cast<std::uint8_t>(found - used.begin());
    }
    palette = std::move(used);
}

void LineLayout::Append(std::int32_t lineValue, std::uint16_t height, std::int16_t spacing,
                        std::uint16_t flags) {
    const int line = Size();
    if (flags & LAYOUT_PARAGRAPH_HEAD) {
        m_paragraphHeads.push_back(line);
    }
    const std::size_t block = Block(line);
    if (block == m_palettes.size()) {
        m_palettes.emplace_back();
    }
    // Remembered slots are valid only within the palette of one block.
    if (block != m_appendBlock) {
        m_appendBlock = block;
        m_appendCount = 0;
    }
    const std::uint64_t key = CombinationKey(height, spacing, flags);
    std::size_t hit = 0;
    while (hit < m_appendCount && m_appendKeys[hit] != key) {
        ++hit;
    }
    std::uint8_t slot = 0;
    if (hit < m_appendCount) {
        slot = m_appendSlotOf[hit];
    } else {
        slot = SlotFor(line, FindOrAddCombination(height, spacing, flags));
        // SlotFor may have rebuilt the palette (which empties the memory): the slot goes in front.
        hit = std::min(m_appendCount, kAppendSlots - 1);
        // When the memory is full, hit is its last place, so the count stays the same and the
        // oldest entry is overwritten.
        m_appendCount = hit + 1;
    }
    for (std::size_t k = hit; k > 0; --k) {
        m_appendKeys[k] = m_appendKeys[k - 1];
        m_appendSlotOf[k] = m_appendSlotOf[k - 1];
    }
    m_appendKeys[0] = key;
    m_appendSlotOf[0] = slot;
    m_slots.push_back(slot);
    if (FitsStoredWidth(lineValue)) {
        m_widths.push_back(static_cast<std::uint16_t>(lineValue));
    } else {
        // Lines are appended in rising order, so the wide list stays sorted without a search.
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
    // Other lines may share the combination, so it is not changed in place; this line gets the
    // slot of another one. Its slot is stored after SlotFor returns, since a rebuild skips this
    // line.
    const std::uint8_t slot = SlotFor(line, FindOrAddCombination(now.height, now.spacing, flags));
    m_slots[Index(line)] = slot;
}

void LineLayout::Reserve(int count) {
    if (count <= Capacity()) {
        return;
    }
    // A sixteenth is added as spare room: a count of 1600 reserves 1700.
    const auto room = static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 16;
    m_widths.reserve(room);
    m_slots.reserve(room);
    m_palettes.reserve((room >> kBlockShift) + 1);
}

void LineLayout::Truncate(int count) {
    m_appendCount = 0;
    // A negative count empties the layout, and one above Size() changes nothing.
    const auto keep = static_cast<std::size_t>(std::clamp(count, 0, Size()));
    m_widths.resize(keep);
    m_slots.resize(keep);
    // Rounds up, so a partly filled block keeps its palette: 300 lines keep two.
    m_palettes.resize((keep + kPaletteSlots - 1) >> kBlockShift);
    const auto kept = static_cast<std::int32_t>(keep);
    m_wideWidths.erase(WideAtOrAfter(m_wideWidths, kept), m_wideWidths.end());
    const auto firstGone = std::lower_bound(m_paragraphHeads.begin(), m_paragraphHeads.end(), kept);
    m_paragraphHeads.erase(firstGone, m_paragraphHeads.end());
}

void LineLayout::Clear() {
    Truncate(0);
    m_combinations.clear();
    m_combinationIndex.clear();
    // The recent indexes point into the list just emptied, so their keys must go too, or a later
    // lookup would return an index with no combination behind it.
    m_recentKeys.fill(kEmptyKey);
    m_recentIndexes.fill(0);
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
    // If the line was wide, the search above has found its own entry, which may be erased or
    // changed; otherwise it gives the place where a new entry keeps the order.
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
