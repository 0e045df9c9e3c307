// Finishing a parsed line: top offsets from raises, centre and right alignment with the leading blanks
// spread, and justification that squeezes and restores the empty halves of full-width punctuation.

#include <algorithm>
#include <cstdlib>

#include "formatter/line_formatter.h"

namespace {

// A total split over count parts (count above 0) part by part, each taking the rest divided by
// the parts left: the same as every part taking total / count and the last total % count parts one more,
// which needs no division per part (for a total of 0 or more). Without the short cuts each share is
// divided out as it comes.
class EvenShares {
public:
    // The short cut is limited to totals of 0 or more because C++ division rounds towards zero: -7
    // over 3 would give a base of -2 and a remainder of -1, so three shares would add up to -6
    // instead of -7.
    EvenShares(std::int32_t total, std::int32_t count, bool shortCut)
        : m_rest(total),
          m_count(count),
          m_base(total / count),
          m_firstMore(count - total % count),
          m_shortCut(shortCut && total >= 0) {}

    // The share of the next part.
    std::int32_t Next() {
        // With 7 over 3 parts the base is 2 and the larger shares start at part 2, giving 2, 2, 3;
        // the running division gives 7/3, 5/2 and 3/1, the same. Next may be called at most count
        // times, as the running division would then divide by zero.
        const std::int32_t share =
            m_shortCut ? m_base + (m_part >= m_firstMore ? 1 : 0) : m_rest / (m_count - m_part);
        m_rest -= share;
        ++m_part;
        return share;
    }

private:
    std::int32_t m_rest;
    std::int32_t m_count;
    std::int32_t m_base;
    std::int32_t m_firstMore;
    bool m_shortCut;
    std::int32_t m_part = 0;
};

}  // namespace

// Moves positions only; a caller that changes the line's extent must adjust m_lineWidth itself.
void CLineFormatter::ShiftFrom(std::size_t first, std::int32_t by) {
    for (std::size_t i = first; i < m_chars.size(); ++i) {
        m_chars[i].x += by;
    }
}

// Calls change(p) in rising order for the points whose character exists, adds the result to that
// character's advance and returns the sum of the changes. With -10 at characters 2 and 5,
// characters 0 to 2 stay, 3 to 5 move by -10, those behind by -20, and -20 is returned.
template <typename Delta>
std::int32_t CLineFormatter::ResizeAtPoints(Delta change) {
    // The points lie in character order, so one walk moves each character by the changes before it.
    std::int32_t moved = 0;
    std::size_t next = 0;
    for (std::size_t p = 0; p < m_squeeze.size(); ++p) {
        const auto index = static_cast<std::size_t>(m_squeeze[p].charIndex);
        if (index >= m_chars.size()) {
            continue;
        }
        const std::int32_t by = change(p);
        if (by == 0) {
            continue;
        }
        // Runs up to and including the point's own character before moved grows, because a change
        // of advance shifts only the characters behind it.
        for (; next <= index; ++next) {
            m_chars[next].x += moved;
        }
        m_chars[index].advance += by;
        moved += by;
    }
    for (; next < m_chars.size(); ++next) {
        m_chars[next].x += moved;
    }
    return moved;
}

// Takes the point's amount off its character's advance and closes the gap behind it. The sign of
// the amount plays no part here; Justify reads it when it decides which points may be widened
// again.
void CLineFormatter::SqueezeAt(std::size_t point) {
    if (point >= m_squeeze.size()) {
        return;
    }
    const SqueezePoint& p = m_squeeze[point];
    const std::int32_t amount = std::abs(p.amount);
    const std::size_t index = static_cast<std::size_t>(p.charIndex);
    if (index >= m_chars.size()) {
        return;
    }
    m_chars[index].advance -= amount;
    ShiftFrom(index + 1, -amount);
    m_lineWidth -= amount;
}

void CLineFormatter::PlaceVertically() {
    std::int64_t lowest = 0;
    for (PlacedChar& c : m_chars) {
        switch (c.vertical) {
            case VerticalMode::Top:
                c.top = 0;
                break;
            case VerticalMode::TopSubscript:
                c.top = c.height;
                break;
            case VerticalMode::Raise:
                // A height of 40 raised by 10 in a line of 100 gets top 50, so its bottom edge
                // lies at 90.
                c.top = m_lineHeight - c.height - c.raise;
                break;
        }
        lowest = std::max<std::int64_t>(lowest, static_cast<std::int64_t>(c.top) + c.height);
    }
    // If a bottom edge falls below the line, all characters go up by the same excess, which keeps
    // their offsets to each other. With a raise of -10 the bottom lies at 110 in a line of 100, so
    // each top drops by 10, also for characters set to the top.
    if (lowest > m_lineHeight) {
        const std::int32_t lift = static_cast<std::int32_t>(lowest - m_lineHeight);
        for (PlacedChar& c : m_chars) {
            c.top -= lift;
        }
    }
}

void CLineFormatter::PlaceLine() {
    if (m_chars.empty()) {
        return;
    }
    m_lineWidth = m_chars.back().x + m_chars.back().advance;
    if (!m_sizesOnly) {
        PlaceVertically();
    }

    std::int32_t shift = 0;
    if (m_alignment == 1) {
        // Centres the text without its leading blanks, first in the justify width and, if that
        // leaves less than 1 on each side, in the full width. A line of 400 with 40 of blanks in
        // 1000 has 360 visible, so s is 320 and the shift 280, which takes the text from 40 to
        // 320.
        const std::int32_t visible = m_lineWidth - m_leadingBlanks;
        std::int32_t s = (m_justifyWidth - visible) / 2;
        if (s < 1) {
            s = (m_width - visible) / 2;
        }
        if (s >= 1) {
            shift = s - m_leadingBlanks;
        }
    } else if (m_alignment == 2) {
        if (m_lineWidth < m_justifyWidth) {
            shift = m_justifyWidth - m_lineWidth;
        } else if (m_lineWidth < m_width) {
            shift = m_width - m_lineWidth;
        }
    }

    std::size_t leading = 0;
    while (leading < m_chars.size() && (m_chars[leading].attributes & ATTR_BLANK)) {
        ++leading;
    }

    // An aligned line that moved ends here and is not justified. The leading blanks are laid out
    // again from 0 in equal steps up to the first visible character: 4 blanks before x 320 get 80
    // each. In a line of blanks alone the shift moves nothing, and they are spread over the old
    // width.
    if (shift != 0) {
        ShiftFrom(leading, shift);
        m_lineWidth = m_chars.back().x + m_chars.back().advance;
        if (leading > 0) {
            const std::int32_t end = leading >= m_chars.size() ? m_lineWidth : m_chars[leading].x;
            const std::int32_t step = std::max<std::int32_t>(1, end / static_cast<std::int32_t>(leading));
            for (std::size_t k = 0; k < leading; ++k) {
                m_chars[k].x = static_cast<std::int32_t>(k) * step;
                m_chars[k].advance = step;
            }
        }
        return;
    }
    if (m_justifyAllowed && Get(StateField::ParagraphJustify)) {
        Justify(leading);
    }
}

// Needs at least one character, which PlaceLine ensures. It squeezes an edge mark, picks the
// target width, squeezes the other points, and then either compresses the line or widens it to the
// target. The early returns keep whatever has been squeezed up to then.
void CLineFormatter::Justify(std::size_t leading) {
    const std::size_t last = m_chars.size() - 1;
    std::vector<bool> squeezed(m_squeeze.size(), false);
    // The edge marks first: an opening mark that starts the line, else a closing mark that ends it.
    if (!m_squeeze.empty()) {
        if (leading < m_chars.size() && (m_chars[leading].attributes & ATTR_OPENING) &&
            m_squeeze.front().charIndex == static_cast<std::int32_t>(leading)) {
            SqueezeAt(0);
            squeezed[0] = true;
        } else if ((m_chars[last].attributes & ATTR_CLOSING) &&
                   m_squeeze.back().charIndex == static_cast<std::int32_t>(last)) {
            SqueezeAt(m_squeeze.size() - 1);
            squeezed.back() = true;
        }
    }
    std::int32_t target = m_justifyWidth;
    const std::int32_t d = m_lineWidth - target;
    const std::int32_t eighth = Get(StateField::Width) / 8;
    if (m_chars.size() == 1) {
        return;
    }
    // A paragraph head short by an eighth or more stays short, unless the carried width is within
    // an eighth of its own. With an eighth of 100, a line of 650 for 800 is left alone without a
    // carried width, but with one of 700 it is set to 700.
    if (m_paragraphHead && d < 0 && -d >= eighth) {
        if (m_carriedWidth == 0 || std::abs(m_lineWidth - m_carriedWidth) > eighth) {
            return;
        }
        target = m_carriedWidth;
    } else if (!m_paragraphHead && m_lineKind != 0) {
        // Lines of a non-zero kind are not stretched. One that is too long by more than an eighth
        // of the justify width is fitted to the full width instead, provided it exceeds that by no
        // more than eighth; otherwise it stays as it is.
        if (d < 0) {
            return;
        }
        if (d > m_justifyWidth / 8) {
            const std::int32_t d2 = m_lineWidth - m_width;
            if (d2 < 0 || d2 > eighth) {
                return;
            }
            target = m_width;
        }
    }

    // Every point not squeezed yet is squeezed now (without the short cuts, one after the other).
    if (m_shortCuts) {
        // The squeezed flags keep the edge mark from being narrowed twice. The returned sum is
        // negative, so adding it narrows the line.
        m_lineWidth += ResizeAtPoints([&](std::size_t p) {
            const bool done = squeezed[p];
            squeezed[p] = true;
            return done ? 0 : -std::abs(m_squeeze[p].amount);
        });
    } else {
        for (std::size_t p = 0; p < m_squeeze.size(); ++p) {
            if (!squeezed[p]) {
                SqueezeAt(p);
                squeezed[p] = true;
            }
        }
    }
    const std::int32_t over = m_lineWidth - target;
    if (over >= 1) {
        // Compress: each character after the leading blanks moves left by its running share, unless a
        // character would reach the middle of the one before it.
        std::vector<std::int32_t>& moved = m_moved;
        moved.assign(m_chars.size(), 0);
        // One share for each character behind the first visible one. The maximum keeps the count
        // at 1 or more when that character is the last one or the line is all blanks.
        EvenShares shares(over, static_cast<std::int32_t>(std::max<std::size_t>(last, leading + 1) - leading),
                          m_shortCuts);
        std::int32_t sum = 0;
        for (std::size_t i = leading + 1; i <= last; ++i) {
            sum += shares.Next();
            moved[i] = sum;
            const PlacedChar& before = m_chars[i - 1];
            // The whole line is tested before any position changes, so giving up here leaves the
            // squeezed layout and its width intact. An excess of 7 over three characters gives
            // running moves of 2, 4 and 7, so the last one takes up the full excess.
            if (m_chars[i].x - sum <= before.x - moved[i - 1] + before.advance / 2) {
                return;
            }
        }
        const std::int32_t oldWidth = m_lineWidth;
        for (std::size_t i = leading + 1; i <= last; ++i) {
            PlacedChar& c = m_chars[i];
            // The inner maximum keeps the upper bound from falling below 0, since std::clamp
            // requires ordered bounds.
            c.x = std::clamp(c.x - moved[i], 0, std::max(0, oldWidth - c.advance));
        }
        m_lineWidth = target;
        return;
    }
    if (over < 0) {
        std::int32_t e = -over;
        m_lineWidth = target;
        // Leading run of blanks and punctuation, trailing run of punctuation.
        std::size_t headRun = 0;
        while (headRun < m_chars.size() &&
               (m_chars[headRun].attributes & (ATTR_BLANK | ATTR_OPENING | ATTR_CLOSING))) {
            ++headRun;
        }
        std::size_t tailRun = m_chars.size();
        while (tailRun > 0 && (m_chars[tailRun - 1].attributes & (ATTR_OPENING | ATTR_CLOSING))) {
            --tailRun;
        }
        std::vector<std::int32_t> amounts(m_squeeze.size());
        std::int32_t count = static_cast<std::int32_t>(m_squeeze.size());
        for (std::size_t p = 0; p < m_squeeze.size(); ++p) {
            const SqueezePoint& point = m_squeeze[p];
            const std::size_t index = static_cast<std::size_t>(point.charIndex);
            bool zero = false;
            // In a run of neighbouring points with negative amounts only the last may widen again;
            // a positive one stays squeezed if the character just before it has a point too. With
            // -50 at characters 4 and 5, the point at 4 is held.
            if (point.amount < 0 && p + 1 < m_squeeze.size() && m_squeeze[p + 1].amount < 0 &&
                m_squeeze[p + 1].charIndex == point.charIndex + 1) {
                zero = true;
            } else if (point.amount > 0 && p > 0 && m_squeeze[p - 1].charIndex == point.charIndex - 1) {
                zero = true;
            }
            // Points in the punctuation at either end of the line stay squeezed, so the edges
            // remain tight.
            if (index < headRun || index >= tailRun) {
                zero = true;
            }
            amounts[p] = zero ? 0 : std::abs(point.amount);
            if (zero) {
                --count;
            }
        }
        if (count > 0) {
            // Each point gets back at most what it lost, and what is left goes between the
            // characters. For 100 and amounts of 25, 50 and 50 the share is 33, so 25, 33 and 33
            // return and 9 remain in e.
            const std::int32_t share = e / count;
            if (share > 0 && m_shortCuts) {
                e -= ResizeAtPoints([&](std::size_t p) { return std::min(share, amounts[p]); });
            } else if (share > 0) {
                for (std::size_t p = 0; p < m_squeeze.size(); ++p) {
                    if (amounts[p] == 0) {
                        continue;
                    }
                    const std::int32_t back = std::min(share, amounts[p]);
                    const std::size_t index = static_cast<std::size_t>(m_squeeze[p].charIndex);
                    m_chars[index].advance += back;
                    ShiftFrom(index + 1, back);
                    e -= back;
                }
            }
        }
        EvenShares shares(e, static_cast<std::int32_t>(std::max<std::size_t>(last, leading + 1) - leading),
                          m_shortCuts);
        std::int32_t sum = 0;
        // Only positions grow, not advances; the last character moves by all of e, which brings
        // its right edge to the target.
        for (std::size_t i = leading + 1; i <= last; ++i) {
            sum += shares.Next();
            m_chars[i].x += sum;
        }
    }
}

// Returns the width Justify would leave and changes nothing, so both must keep the same order of
// tests. The list of plain characters must not be empty.
std::int32_t CLineFormatter::JustifiedPlainWidth(std::size_t leading, std::int32_t lineWidth) const {
    // Justify's steps, on the widths alone.
    const std::vector<PlainChar>& chars = m_plainChars;
    const std::size_t last = chars.size() - 1;
    // The edge mark first: an opening mark that starts the line, else a closing mark that ends it.
    std::size_t edge = chars.size();
    if (leading < chars.size() && chars[leading].charClass == CHAR_OPENING) {
        edge = leading;
    } else if (chars[last].charClass == CHAR_CLOSING) {
        edge = last;
    }
    if (edge < chars.size()) {
        lineWidth -= chars[edge].squeeze;
    }
    std::int32_t target = m_justifyWidth;
    const std::int32_t d = lineWidth - target;
    const std::int32_t eighth = Get(StateField::Width) / 8;
    if (chars.size() == 1) {
        return lineWidth;
    }
    if (m_paragraphHead && d < 0 && -d >= eighth) {
        if (m_carriedWidth == 0 || std::abs(lineWidth - m_carriedWidth) > eighth) {
            return lineWidth;
        }
        target = m_carriedWidth;
    } else if (!m_paragraphHead && m_lineKind != 0) {
        if (d < 0) {
            return lineWidth;
        }
        if (d > m_justifyWidth / 8) {
            const std::int32_t d2 = lineWidth - m_width;
            if (d2 < 0 || d2 > eighth) {
                return lineWidth;
            }
            target = m_width;
        }
    }
    // The edge mark's squeeze has already come off the width.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i != edge) {
            lineWidth -= chars[i].squeeze;
        }
    }
    const std::int32_t over = lineWidth - target;
    // Stretching ends exactly at the target, so no shares are needed for it.
    if (over < 1) {
        return over < 0 ? target : lineWidth;
    }
    // Compressing keeps the width unless a character would reach the middle of the one before it; every
    // squeeze has moved the characters behind its mark left by its amount.
    EvenShares shares(over, static_cast<std::int32_t>(std::max<std::size_t>(last, leading + 1) - leading),
                      true);
    std::int32_t squeezedBefore = 0;
    for (std::size_t i = 0; i <= leading && i < chars.size(); ++i) {
        squeezedBefore += chars[i].squeeze;
    }
    std::int32_t sum = 0;
    std::int32_t movedBefore = 0;
    for (std::size_t i = leading + 1; i <= last; ++i) {
        sum += shares.Next();
        const PlainChar& before = chars[i - 1];
        // squeezedBefore already includes the previous character's own squeeze, which narrows that
        // character without moving it, so it is taken out again. With 80 in total and 50 of its
        // own, the previous character moved by 30 and the current one by 80.
        const std::int32_t beforeX = before.x - (squeezedBefore - before.squeeze);
        const std::int32_t x = chars[i].x - squeezedBefore;
        if (x - sum <= beforeX - movedBefore + (before.advance - before.squeeze) / 2) {
            return lineWidth;
        }
        squeezedBefore += chars[i].squeeze;
        movedBefore = sum;
    }
    return target;
}
