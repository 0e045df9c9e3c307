/*
 * Maps two-character command codes to the block or clipboard command they name, with the deletion
 * mode and block kind to run it with. The pairs sit in one constant table that a lookup scans from
 * the top. Callers get a copy of the matching row's command and hold no reference into the table.
 */
#include "views/block_codes.h"

#include <array>

#include "document/block_state.h"

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

struct BlockCodeRow {
    CommandCode code;
    BlockCode block;
};

// The array size is written out, so a new row needs the count raised with it; a count above the
// number of rows would leave zero-filled entries that the lookup still visits.
constexpr std::array<BlockCodeRow, 20> kBlockCodes = {{
    {C('7', '9'), {BlockCommand::Delete, 0, 0}},            // Kill-blk
    {C('9', '6'), {BlockCommand::Delete, 0, BLOCK_CHAR}},   // Kill-C-blk
    {C('3', '9'), {BlockCommand::Delete, 0, BLOCK_LINE}},   // Kill-L-blk
    {C('2', '9'), {BlockCommand::Delete, 0, BLOCK_RECT}},   // Kill-B-blk
    {C('1', '9'), {BlockCommand::Delete, 2, BLOCK_RECT}},   // Clear-B-blk
    {C('4', '9'), {BlockCommand::Delete, 3, BLOCK_RECT}},   // Blk-Erase-Line
    {C('5', '9'), {BlockCommand::Copy, 0, 0}},              // Copy-blk
    {C('4', '7'), {BlockCommand::Copy, 0, BLOCK_LINE}},     // Copy-L-blk
    {C('3', '7'), {BlockCommand::Copy, 0, BLOCK_RECT}},     // Copy-B-blk
    {C('5', '7'), {BlockCommand::Copy, 0, BLOCK_CHAR}},     // Copy-C-blk
    {C('6', '9'), {BlockCommand::Move, 0, 0}},              // Move-blk
    {C('7', '7'), {BlockCommand::Move, 0, BLOCK_LINE}},     // Move-L-blk
    {C('8', '7'), {BlockCommand::Move, 0, BLOCK_RECT}},     // Move-B-blk
    {C('9', '7'), {BlockCommand::Move, 0, BLOCK_CHAR}},     // Move-C-blk
    {C('0', '9'), {BlockCommand::Move, 0, BLOCK_TEMP}},     // MOver-B-blk
    {C('6', '7'), {BlockCommand::Overlay, 0, 0}},           // Overlay
    {C('8', '9'), {BlockCommand::OverlayClipboard, 0, 0}},  // Over-With-Clip
    {C('0', '7'), {BlockCommand::CopyToClipboard, 0, 0}},   // Copy-To-Clip
    {C('1', '7'), {BlockCommand::CutToClipboard, 0, 0}},    // Cut-To-Clip
    {C('2', '7'), {BlockCommand::Paste, 0, 0}},             // Ins-Clip
}};

}  // namespace

// For example '2' and '9' give Delete, mode 0, BLOCK_RECT; a code in no row runs through the loop
// to nullopt.
std::optional<BlockCode> FindBlockCode(CommandCode code) {
    for (const BlockCodeRow& row : kBlockCodes) {
        if (row.code == code) {
            return row.block;
        }
    }
    return std::nullopt;
}
