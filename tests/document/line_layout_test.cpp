/*
 * Checks LineLayout against a plain vector of entries that goes through the same changes.
 * ModelLayout applies an append, truncation, width change, flag change or clear to both sides, and
 * FirstDifference then reads the layout back line by line and returns the first mismatch as text.
 * The tests differ in the data they feed in: boundary values, 70000 distinct combinations,
 * palettes that fill up, and seeded random sequences. A combination here is height, spacing and
 * flags without the width, and a palette serves a block of 256 lines.
 */
#include "document/line_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::int32_t width;
    std::uint16_t height;
    std::int16_t spacing;
    std::uint16_t flags;
};

// The plain layout the compact one must give back: one entry per line, as appended and changed.
class ModelLayout {
public:
    void Append(const Entry& e) {
        entries.push_back(e);
        layout.Append(e.width, e.height, e.spacing, e.flags);
    }
    void Truncate(int count) {
        // Out-of-range counts are clamped here while the raw count goes to the layout, which
        // therefore has to treat them alike: with 5 entries, 9 keeps all 5 and -1 leaves none. The
        // clamp also means that resize cannot add entries.
        entries.resize(static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(entries.size()))));
        layout.Truncate(count);
    }
    // The line must exist, as the vector is indexed without a check. The line's combination stays
    // the same, but on a paragraph head the new width also changes the paragraph width expected
    // for the lines up to the next head.
    void SetLineValue(int line, std::int32_t value) {
        entries[static_cast<std::size_t>(line)].width = value;
        layout.SetLineValue(line, value);
    }
    void SetChangesState(int line, bool changes) {
        std::uint16_t& flags = entries[static_cast<std::size_t>(line)].flags;
        flags = static_cast<std::uint16_t>(changes ? flags | LAYOUT_STATE_CHANGE
                                                   : flags & ~LAYOUT_STATE_CHANGE);
        layout.SetChangesState(line, changes);
    }
    void Clear() {
        entries.clear();
        layout.Clear();
    }

    // The first line whose entry differs, as "line: expected / got"; empty when every entry is given back.
    std::string FirstDifference() const {
        if (layout.Size() != static_cast<int>(entries.size())) {
            return "size " + std::to_string(entries.size()) + " / " + std::to_string(layout.Size());
        }
        std::int32_t paragraphWidth = 0;
        for (int line = 0; line < layout.Size(); ++line) {
            const Entry& e = entries[static_cast<std::size_t>(line)];
            if (e.flags & LAYOUT_PARAGRAPH_HEAD) {
                paragraphWidth = e.width;
            }
            if (layout.LineValue(line) != e.width || layout.Height(line) != e.height ||
                layout.Spacing(line) != e.spacing || layout.Flags(line) != e.flags ||
                layout.ParagraphWidthAtOrBefore(line) != paragraphWidth) {
                return std::to_string(line) + ": " + Dump(e) + " / " +
                       Dump({layout.LineValue(line), layout.Height(line), layout.Spacing(line),
                             layout.Flags(line)}) +
                       " paragraph " + std::to_string(paragraphWidth) + " / " +
                       std::to_string(layout.ParagraphWidthAtOrBefore(line));
            }
        }
        return {};
    }

    std::vector<Entry> entries;
    // Public so that tests can read counts and palette sizes and call Reserve. A change of content
    // has to go through the methods above, or the two sides part.
    LineLayout layout;

private:
    static std::string Dump(const Entry& e) {
        return std::to_string(e.width) + "," + std::to_string(e.height) + "," + std::to_string(e.spacing) + "," +
               std::to_string(e.flags);
    }
};

constexpr std::int32_t kWidths[] = {0,      1,     4962,   0xFFFE,
                                    0xFFFF, 65536, 80400,  -1,
                                    -80,    std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
constexpr std::uint16_t kHeights[] = {0, 1, 80, 160, 0x7FFF, 0xFFFF};
constexpr std::int16_t kSpacings[] = {0, 20, -20, 1, std::numeric_limits<std::int16_t>::min(),
                                      std::numeric_limits<std::int16_t>::max()};
// Besides the named flags, the top bit alone and all 16 bits set: flag values have to come back
// whole.
constexpr std::uint16_t kFlags[] = {0, LAYOUT_PAGE_BREAK, LAYOUT_PARAGRAPH_HEAD,
                                    LAYOUT_PAGE_BREAK | LAYOUT_PARAGRAPH_HEAD, 0x8000, 0xFFFF};

TEST(LineLayoutTest, GivesBackEveryWidthAndEveryKindOfCombination) {
    ModelLayout model;
    for (std::int32_t width : kWidths) {
        for (std::uint16_t height : kHeights) {
            for (std::int16_t spacing : kSpacings) {
                for (std::uint16_t flags : kFlags) {
                    model.Append({width, height, spacing, flags});
                }
            }
        }
    }
    ASSERT_EQ(model.FirstDifference(), "");
    // The 11 widths do not multiply the count: a combination leaves the width out, so the 2376
    // lines share 216.
    EXPECT_EQ(model.layout.CombinationCount(), 6 * 6 * 6);

    // Every width over every width, in place: wide to narrow, narrow to wide, wide to another wide.
    for (int line = 0; line < model.layout.Size(); line += 7) {
        model.SetLineValue(line, kWidths[static_cast<std::size_t>(line / 7) % std::size(kWidths)]);
    }
    ASSERT_EQ(model.FirstDifference(), "");
    for (int line = model.layout.Size() - 1; line >= 0; line -= 5) {
        model.SetLineValue(line, kWidths[static_cast<std::size_t>(line) % std::size(kWidths)]);
    }
    ASSERT_EQ(model.FirstDifference(), "");

    model.Truncate(1000);
    ASSERT_EQ(model.FirstDifference(), "");
    model.Append({0xFFFF, 80, 20, LAYOUT_PARAGRAPH_HEAD});
    model.Append({5, 80, 20, 0});
    ASSERT_EQ(model.FirstDifference(), "");
}

TEST(LineLayoutTest, ManyDistinctCombinationsKeepEveryEntry) {
    ModelLayout model;
    model.layout.Reserve(40);
    // Height and spacing together identify k: 12345 gives height 345 and spacing 12 - 40 = -28.
    // For k below 70000 the spacing runs from -40 to 29, so no pair repeats.
    const auto entryOf = [](int k) {
        return Entry{k, static_cast<std::uint16_t>(k % 1000), static_cast<std::int16_t>(k / 1000 - 40),
                     static_cast<std::uint16_t>(k % 3 == 0 ? LAYOUT_PARAGRAPH_HEAD : 0)};
    };
    // Every line of a different combination: every block's palette full.
    for (int k = 0; k < 70000; ++k) {
        model.Append(entryOf(k));
    }
    ASSERT_EQ(model.FirstDifference(), "");
    EXPECT_EQ(model.layout.CombinationCount(), 70000);
    EXPECT_EQ(model.layout.PaletteSize(0), 256);
    EXPECT_GE(model.layout.Capacity(), model.layout.Size());
    model.Append(entryOf(0));
    EXPECT_EQ(model.layout.CombinationCount(), 70000) << "a combination seen before adds none";

    model.Truncate(300);
    model.Append(entryOf(69999));
    model.Append(entryOf(12));
    ASSERT_EQ(model.FirstDifference(), "");

    model.Clear();
    EXPECT_EQ(model.layout.CombinationCount(), 0);
    model.Append(entryOf(7));
    ASSERT_EQ(model.FirstDifference(), "");
}

// A full palette takes a combination its block lacks by being rebuilt from the block's lines: toggling the
// state-change flag of lines whose 256 combinations all differ gives each a new one, over and over.
TEST(LineLayoutTest, AFullPaletteIsRebuiltFromItsLines) {
    ModelLayout model;
    for (int k = 0; k < 600; ++k) {
        model.Append({k, static_cast<std::uint16_t>(k), 20, 0});
    }
    ASSERT_EQ(model.layout.PaletteSize(0), 256);
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        const int line = static_cast<int>(random() % 600);
        model.SetChangesState(line, random() % 2 == 0);
        ASSERT_LE(model.layout.PaletteSize(line), 256);
        ASSERT_EQ(model.FirstDifference(), "") << "round " << round;
    }
    // Cuts exactly at a block's end, so the next append has to start a new block.
    model.Truncate(256);
    model.Append({1, 1, 1, LAYOUT_STATE_CHANGE});
    ASSERT_EQ(model.FirstDifference(), "");
}

// Two frequent combinations appended between lines of their own, in a block whose palette still holds the
// combinations of lines truncated away: the palette fills up and is rebuilt, which gives the frequent ones
// other slots, once by an append (block 0) and once by flag changes between appends (block 1).
TEST(LineLayoutTest, FrequentCombinationsAppendedAroundPaletteRebuildsKeepEveryEntry) {
    ModelLayout model;
    std::uint16_t distinct = 1000;
    const auto appendDistinct = [&](int count) {
        for (int k = 0; k < count; ++k) {
            model.Append({k, distinct++, 20, 0});
        }
    };
    const auto appendPattern = [&](int rounds) {
        for (int k = 0; k < rounds; ++k) {
            // Braced lists are evaluated left to right, so the first round after 200 distinct
            // lines gives heights 1200, 80, 1201, 160.
            for (const std::uint16_t height :
                 {distinct++, std::uint16_t{80}, distinct++, std::uint16_t{160}}) {
                model.Append({k, height, 20, 0});
                ASSERT_EQ(model.FirstDifference(), "") << "line " << model.layout.UpperBound();
            }
        }
    };
    appendDistinct(200);
    model.Truncate(4);
    // The palette still has 200 combinations from before the cut. Thirty rounds bring 60 new
    // heights and the two frequent ones, 262 together, which is more than 256 and forces the
    // rebuild; the lines left use 4 + 62 = 66.
    appendPattern(30);
    ASSERT_LT(model.layout.PaletteSize(0), 200) << "rebuilt";

    model.Truncate(256);
    appendDistinct(220);
    model.Truncate(260);
    appendPattern(12);
    for (int line = 256; line <= model.layout.UpperBound(); ++line) {
        model.SetChangesState(line, true);
    }
    ASSERT_LT(model.layout.PaletteSize(256), 200) << "rebuilt";
    // The lines already in this block now carry the state-change flag, so the same heights with
    // flags 0 are different combinations and must not come back flagged.
    for (int k = 0; k < 8; ++k) {
        model.Append({k, static_cast<std::uint16_t>(k % 2 == 0 ? 80 : 160), 20, 0});
        ASSERT_EQ(model.FirstDifference(), "") << "append " << k;
    }
}

TEST(LineLayoutTest, RandomAppendsTruncationsWidthAndFlagChangesEqualAPlainLayout) {
    std::mt19937 random(48);
    ModelLayout model;
    const auto pick = [&random](const auto& values) {
        return values[random() % std::size(values)];
    };
    for (int round = 0; round < 400; ++round) {
        switch (random() % 9) {
            case 0:
                // The remainder reaches size + 1, so counts that cut nothing are tried too.
                model.Truncate(static_cast<int>(random() % (model.entries.size() + 2)));
                break;
            case 8:
                for (int count = static_cast<int>(random() % 20); count > 0; --count) {
                    if (!model.entries.empty()) {
                        const auto line = static_cast<int>(random() % model.entries.size());
                        model.SetChangesState(line, random() % 2 == 0);
                    }
                }
                break;
            case 1:
                if (!model.entries.empty()) {
                    model.SetLineValue(static_cast<int>(random() % model.entries.size()), pick(kWidths));
                }
                break;
            case 2:
                if (random() % 10 == 0) {
                    model.Clear();
                }
                model.layout.Reserve(static_cast<int>(model.entries.size() + random() % 200));
                break;
            default: {
                // Mostly a few combinations, now and then one of a wide range.
                const bool rare = random() % 4 == 0;
                for (int count = static_cast<int>(random() % 60); count > 0; --count) {
                    model.Append({rare ? static_cast<std::int32_t>(random()) : pick(kWidths),
                                  rare ? static_cast<std::uint16_t>(random()) : pick(kHeights),
                                  rare ? static_cast<std::int16_t>(random()) : pick(kSpacings), pick(kFlags)});
                }
                break;
            }
        }
        ASSERT_EQ(model.FirstDifference(), "") << "round " << round;
    }
}

}  // namespace
