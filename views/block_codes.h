#pragma once
// The block and clipboard codes as both editing windows read them: which block
// command each code names and the deletion mode and block kind it runs with, and
// the refusals both windows show on the status line.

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

// "临时块消失后再继续操作"
inline constexpr char kTempBlockFirst[] =
    "\xC1\xD9\xCA\xB1\xBF\xE9\xCF\xFB\xCA\xA7\xBA\xF3\xD4\xD9\xBC\xCC\xD0\xF8\xB2\xD9\xD7\xF7";
// "没有长久块"
inline constexpr char kNoLastingBlock[] = "\xC3\xBB\xD3\xD0\xB3\xA4\xBE\xC3\xBF\xE9";
// "剪贴板中无内容"
inline constexpr char kClipboardEmpty[] = "\xBC\xF4\xCC\xF9\xB0\xE5\xD6\xD0\xCE\xDE\xC4\xDA\xC8\xDD";
// "剪贴板中不是矩形块"
inline constexpr char kClipboardNotRect[] =
    "\xBC\xF4\xCC\xF9\xB0\xE5\xD6\xD0\xB2\xBB\xCA\xC7\xBE\xD8\xD0\xCE\xBF\xE9";
// "行块和矩形块不能用来替代临时块"
inline constexpr char kNoLinesOverTemp[] =
    "\xD0\xD0\xBF\xE9\xBA\xCD\xBE\xD8\xD0\xCE\xBF\xE9\xB2\xBB\xC4\xDC\xD3\xC3\xC0\xB4\xCC\xE6\xB4\xFA\xC1\xD9"
    "\xCA\xB1\xBF\xE9";
// "当前文档中没有可移动的文字块"
inline constexpr char kNothingToMove[] =
    "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5\xD6\xD0\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xC6\xB6\xAF\xB5\xC4\xCE\xC4\xD7\xD6"
    "\xBF\xE9";
