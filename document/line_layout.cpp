#include "document/line_layout.h"

#include <algorithm>

void LineLayout::Append(std::int32_t lineValue, std::uint16_t height, std::int16_t spacing,
                        std::uint16_t flags) {
    if (flags & LAYOUT_PARAGRAPH_HEAD) {
        m_paragraphHeads.push_back(Size());
    }
    m_lineValue.push_back(lineValue);
    m_height.push_back(height);
    m_spacing.push_back(spacing);
    m_flags.push_back(flags);
}

void LineLayout::Reserve(int count) {
    if (count <= Capacity()) {
        return;
    }
    const auto room = static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 16;
    m_lineValue.reserve(room);
    m_height.reserve(room);
    m_spacing.reserve(room);
    m_flags.reserve(room);
}

void LineLayout::Truncate(int count) {
    const auto keep = static_cast<std::size_t>(std::clamp(count, 0, Size()));
    m_lineValue.resize(keep);
    m_height.resize(keep);
    m_spacing.resize(keep);
    m_flags.resize(keep);
    const auto firstGone =
        std::lower_bound(m_paragraphHeads.begin(), m_paragraphHeads.end(), static_cast<std::int32_t>(keep));
    m_paragraphHeads.erase(firstGone, m_paragraphHeads.end());
}

std::int32_t LineLayout::ParagraphWidthAtOrBefore(int line) const {
    const auto behind = std::upper_bound(m_paragraphHeads.begin(), m_paragraphHeads.end(), line);
    if (behind == m_paragraphHeads.begin()) {
        return 0;
    }
    return m_lineValue[Index(*(behind - 1))];
}
