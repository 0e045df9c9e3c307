#pragma once
// The per-line results of pagination, one entry per laid-out line (index = line index; the laid-out lines
// are always lines 0 to Size() - 1): the width the line was laid out to, its height and the spacing after it
// (1/600 inch) and its flags. Most lines change nothing in the print state: only those with
// LAYOUT_STATE_CHANGE keep a compact state-change record in the state block, so that replaying the records
// of a run of lines takes the next record for each line that has the flag and nothing for the others.
//
// A large document is laid out whole, so each entry is kept small. The width takes two bytes; a width outside
// 0 to 65,534 is kept apart in a list of exceptions ordered by line. Each distinct height/spacing/flags
// combination is stored once in a table. The lines go in blocks of 256, each block with a palette of the
// combinations its lines use (at most 256, as table indexes), and a line holds the one-byte slot of its
// combination in its block's palette: one byte a line however many combinations the document holds. A
// palette that is full when a line of its block needs a combination it lacks is rebuilt from the block's
// lines first (at most 256 of them).
//
// The arrays grow geometrically and are cut back by truncation; Reserve sizes them for a whole document up
// front, so that a document laid out whole holds no growth reserve beyond a sixteenth. The lines that head a
// wrapped paragraph are also kept in an ascending index, so that the paragraph width in force at a line is found
// by binary search instead of a walk towards line 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formatter/print_state.h"
#include "formatter/state_records.h"

// Flag bits of a laid-out line.
inline constexpr std::uint16_t LAYOUT_PAGE_BREAK = 1;      // a page-break command in the line ends the page
inline constexpr std::uint16_t LAYOUT_PARAGRAPH_HEAD = 2;  // first line of a wrapped paragraph, with a height
// The line changes the print state: its compact state-change record is in the state block. A line without it
// changed nothing and keeps no record there.
inline constexpr std::uint16_t LAYOUT_STATE_CHANGE = 4;

class LineLayout {
public:
    int Size() const { return static_cast<int>(m_widths.size()); }
    // The number of entries the arrays hold room for.
    int Capacity() const;
    int UpperBound() const { return Size() - 1; }

    // Appends the entry of line Size().
    void Append(std::int32_t lineValue, std::uint16_t height, std::int16_t spacing, std::uint16_t flags);
    // Makes room for count entries and a sixteenth more, when the arrays hold less than count; changes no entry.
    void Reserve(int count);
    // Keeps the entries of lines 0 to count - 1.
    void Truncate(int count);
    // Keeps no entry and forgets the combinations.
    void Clear();

    std::int32_t LineValue(int line) const {
        const std::uint16_t stored = m_widths[Index(line)];
        return stored != kWideWidth ? stored : WideLineValue(line);
    }
    std::uint16_t Height(int line) const { return CombinationOf(line).height; }
    std::int16_t Spacing(int line) const { return CombinationOf(line).spacing; }
    std::uint16_t Flags(int line) const { return CombinationOf(line).flags; }
    void SetLineValue(int line, std::int32_t value);
    // Whether the line keeps a state-change record (LAYOUT_STATE_CHANGE).
    bool ChangesState(int line) const { return (Flags(line) & LAYOUT_STATE_CHANGE) != 0; }
    // Sets or clears LAYOUT_STATE_CHANGE on a laid-out line; its height, spacing and other flags stay.
    void SetChangesState(int line, bool changes);

    // The lineValue of the nearest laid-out line at or before line whose flags hold LAYOUT_PARAGRAPH_HEAD;
    // 0 when there is none.
    std::int32_t ParagraphWidthAtOrBefore(int line) const;

    // The number of distinct height/spacing/flags combinations stored.
    int CombinationCount() const { return static_cast<int>(m_combinations.size()); }
    // The combinations in the palette of the block holding the line (used or not by its lines).
    int PaletteSize(int line) const { return static_cast<int>(m_palettes[Block(line)].size()); }

private:
    struct Combination {
        std::uint16_t height;
        std::int16_t spacing;
        std::uint16_t flags;
    };
    // The stored width of a line whose width is in m_wideWidths.
    static constexpr std::uint16_t kWideWidth = 0xFFFF;

    static constexpr int kBlockShift = 8;
    static constexpr std::size_t kPaletteSlots = std::size_t{1} << kBlockShift;

    static std::size_t Index(int line) { return static_cast<std::size_t>(line); }
    static std::size_t Block(int line) { return static_cast<std::size_t>(line) >> kBlockShift; }
    static std::uint64_t CombinationKey(std::uint16_t height, std::int16_t spacing, std::uint16_t flags);

    std::uint32_t CombinationIndex(int line) const { return m_palettes[Block(line)][m_slots[Index(line)]]; }
    const Combination& CombinationOf(int line) const { return m_combinations[CombinationIndex(line)]; }
    // The index of the combination, added to the table when it is new.
    std::uint32_t FindOrAddCombination(std::uint16_t height, std::int16_t spacing, std::uint16_t flags);
    // The slot of the combination in the palette of the line's block, added when the palette lacks it (the
    // palette rebuilt from the block's other lines when it is full).
    std::uint8_t SlotFor(int line, std::uint32_t combination);
    void RebuildPalette(std::size_t block, int except);
    // The first slot of the combination index to look at for the key (mask: the table's size - 1).
    static std::size_t SlotOfKey(std::uint64_t key, std::size_t mask);
    std::int32_t WideLineValue(int line) const;

    std::vector<std::uint16_t> m_widths;
    // Lines whose width does not fit two bytes below kWideWidth, ascending by line.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_wideWidths;
    std::vector<Combination> m_combinations;
    // The combinations' index by key: an open-addressing table of keys and indexes side by side (a text can
    // hold tens of thousands of combinations, looked up once for every line laid out; a node per entry would
    // cost a cache miss or more for each), at most half full, kEmptyKey where free.
    struct IndexSlot {
        std::uint64_t key;
        std::uint32_t index;
    };
    static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};
    std::vector<IndexSlot> m_combinationIndex;
    // The combinations of the lines appended last, the latest first, to skip the table lookup for the few
    // combinations a stretch of text goes back and forth between (a paragraph's lines, blank lines, rules).
    static constexpr std::size_t kRecentCombinations = 4;
    std::array<std::uint64_t, kRecentCombinations> m_recentKeys{kEmptyKey, kEmptyKey, kEmptyKey, kEmptyKey};
    std::array<std::uint32_t, kRecentCombinations> m_recentIndexes{};
    // The slots the lines appended last took in the block of the next line to append, by combination key,
    // the latest first: a stretch of text goes back and forth among a few combinations and finds its slot
    // without the table and palette searches. Forgotten when the block changes, when a palette is rebuilt
    // (its slots change) and at a truncation; a changed flag only adds to a palette.
    static constexpr std::size_t kAppendSlots = 8;
    std::array<std::uint64_t, kAppendSlots> m_appendKeys{};
    std::array<std::uint8_t, kAppendSlots> m_appendSlotOf{};
    std::size_t m_appendCount = 0;
    std::size_t m_appendBlock = SIZE_MAX;
    // Per line, the slot of its combination in its block's palette; per block of 256 lines, the palette.
    std::vector<std::uint8_t> m_slots;
    std::vector<std::vector<std::uint32_t>> m_palettes;
    // Ascending indexes of the lines with LAYOUT_PARAGRAPH_HEAD.
    std::vector<std::int32_t> m_paragraphHeads;
};

// Replays a laid-out line's state change: when the line keeps a record, applies the record at the front of
// records to the state and moves records past it; a line without one leaves both as they are.
inline void ApplyLaidOutRecord(const LineLayout& layout, int line, PrintState& state,
                               std::span<const std::uint8_t>& records) {
    if (layout.ChangesState(line)) {
        ApplyCompactRecord(state, records);
    }
}
