#pragma once
// The per-line results of pagination, one entry per laid-out line (index = line index; the laid-out lines
// are always lines 0 to Size() - 1): the width the line was laid out to, its height and the spacing after it
// (1/600 inch) and its flags.
//
// The arrays grow geometrically and are cut back by truncation; Reserve sizes them for a whole document up
// front, so that a document laid out whole holds no growth reserve beyond a sixteenth. The lines that head a wrapped paragraph are
// also kept in an ascending index, so that the paragraph width in force at a line is found by binary search
// instead of a walk towards line 0.

#include <cstdint>
#include <vector>

// Flag bits of a laid-out line.
inline constexpr std::uint16_t LAYOUT_PAGE_BREAK = 1;      // a page-break command in the line ends the page
inline constexpr std::uint16_t LAYOUT_PARAGRAPH_HEAD = 2;  // first line of a wrapped paragraph, with a height

class LineLayout {
public:
    int Size() const { return static_cast<int>(m_flags.size()); }
    int Capacity() const { return static_cast<int>(m_flags.capacity()); }
    int UpperBound() const { return Size() - 1; }

    // Appends the entry of line Size().
    void Append(std::int32_t lineValue, std::uint16_t height, std::int16_t spacing, std::uint16_t flags);
    // Makes room for count entries and a sixteenth more, when the arrays hold less than count; changes no entry.
    void Reserve(int count);
    // Keeps the entries of lines 0 to count - 1.
    void Truncate(int count);
    void Clear() { Truncate(0); }

    std::int32_t LineValue(int line) const { return m_lineValue[Index(line)]; }
    std::uint16_t Height(int line) const { return m_height[Index(line)]; }
    std::int16_t Spacing(int line) const { return m_spacing[Index(line)]; }
    std::uint16_t Flags(int line) const { return m_flags[Index(line)]; }
    void SetLineValue(int line, std::int32_t value) { m_lineValue[Index(line)] = value; }

    // The lineValue of the nearest laid-out line at or before line whose flags hold LAYOUT_PARAGRAPH_HEAD;
    // 0 when there is none.
    std::int32_t ParagraphWidthAtOrBefore(int line) const;

private:
    static std::size_t Index(int line) { return static_cast<std::size_t>(line); }

    std::vector<std::int32_t> m_lineValue;
    std::vector<std::uint16_t> m_height;
    std::vector<std::int16_t> m_spacing;
    std::vector<std::uint16_t> m_flags;
    // Ascending indexes of the lines with LAYOUT_PARAGRAPH_HEAD.
    std::vector<std::int32_t> m_paragraphHeads;
};
