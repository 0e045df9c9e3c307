#pragma once
// The cells of table rows as the n-th cell of a model line finds them: the display columns where the model's
// cells begin, and whether a row has the cells of a row of the same shape without walking it again.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textlib/display_width.h"

// Display columns just after each counted rule character with a down arm, in order: a later one counts only
// when bytes lie between it and the one before. Entry n - 1 is where the n-th cell of a row begins.
std::vector<int> ColumnsAfterRules(std::string_view text);

// Whether every byte is 0x01 to 0x7F (each a unit of one column).
bool AllSingleColumn(std::string_view bytes);

// Whether the text has the cells (ListLineCells) of the known text, whose cell insides hold only bytes of
// 0x01 to 0x7F: the rows of a table differ in the insides of their cells alone, and a text that matches the
// known one byte for byte outside the insides, with such bytes inside them too, is walked alike.
bool HasCellsOf(std::string_view known, std::span<const LineCell> cells, std::string_view text);

// Whether the n bytes at a and b are the same, compared eight at a time in line: the texts compared here are
// table rows of some tens of bytes, compared piece by piece.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) {
            return false;
        }
    }
    for (; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

inline bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

// The cells of the row listed last with the bytes outside their insides, to tell at once whether another row
// has the same cells: the same text, or, when that row's insides hold single-column bytes only, the same
// bytes outside the insides and single-column bytes inside them (HasCellsOf, compared eight bytes at a time
// through a mask of the insides).
class RowShape {
public:
    // Lists the cells of the text (ListLineCells).
    void Take(std::string_view text);
    bool Matches(std::string_view text) const;
    const std::vector<LineCell>& Cells() const { return m_cells; }

private:
    std::string m_text;
    std::string m_outside;  // 0xFF for each byte outside the insides, 0 inside
    std::vector<LineCell> m_cells;
    bool m_known = false;
    bool m_single = false;
};
