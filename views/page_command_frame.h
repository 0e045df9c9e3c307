#pragma once
// What one page-window command keeps while it runs: the block kind found at entry, whether a kind was lent
// for this command (an Alt-drag rectangle as a rectangle block, a Shift mouse selection as a line block) and
// whether the block is dropped afterwards.

#include <cstdint>

struct PageCommandFrame {
    std::int8_t entryKind = 0;
    bool substituted = false;
    bool dropBlock = true;
};
