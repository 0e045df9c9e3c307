#pragma once
// The block and clipboard codes as both editing windows read them: which block
// command each code names and the deletion mode and block kind it runs with.

#include <optional>

#include "controls/command_table.h"

enum class BlockCommand {
    Delete,
    Copy,
    Move,
    Overlay,
    OverlayClipboard,
    CopyToClipboard,
    CutToClipboard,
    Paste
};

struct BlockCode {
    BlockCommand command;
    // Delete: a rectangle deleted with its place (0), its contents blanked (2) or
    // its table rules erased (3).
    int mode = 0;
    // Delete, Copy and Move: the block kind the command takes the block as (0
    // keeps it); Move's 4 is the overlay move of a rectangle (MOver-B-blk).
    int kind = 0;
};

// The code's block command; empty for any other code.
std::optional<BlockCode> FindBlockCode(CommandCode code);
