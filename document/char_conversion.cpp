// The character conversions at the caret or over a temporary block: code form and plain form, case, half and
// full width, and the next or previous character in code order.

#include <algorithm>
#include <vector>

#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/string_transforms.h"

namespace {

// Changes the character at the caret, or the characters of a temporary block, from one form into
// another. ConvertChars splits the modes in two: those that IsSameLengthMode accepts go through
// ConvertCharStep and are written over the old bytes, the rest go through ConvertedUnit, after
// which the old character is deleted and the new one typed. A block takes the first group alone;
// with another mode it is dropped and its text stays as it was. Line and caret are references
// moved by the single-character path, and the return code tells a mere step from a conversion.
constexpr int kUnCode = 0;
constexpr int kToCode = 1;
constexpr int kToFullWidth = 4;
constexpr int kToHalfWidth = 5;

constexpr int kNothingDone = 0;
constexpr int kCaretMoved = 1;
constexpr int kConverted = 2;
constexpr int kConvertedToCodes = 9;

// The character that a length-changing mode turns the unit into; empty when it does not convert.
std::string ConvertedUnit(std::string_view unit, int mode) {
    // A one-byte unit has no second byte, so the size tests below decide whether second may be
    // used.
    const unsigned char first = ByteAt(unit, 0);
    const unsigned char second = ByteAt(unit, 1);
    switch (mode) {
        case kUnCode:
            // The code form is the character with its high bit set, followed by CODE_HALF_WIDTH;
            // clearing the bit gives the character back, so 0xC1 becomes 0x41, 'A'.
            if (unit.size() == 2 && second == CODE_HALF_WIDTH && IsLeadByte(first)) {
                return std::string(1, static_cast<char>(first & 0x7F));
            }
            if (unit.size() == 1 && first == SOFT_SPACE) {
                return " ";
            }
            break;
        case kToCode:
            // The blank has a one-byte form of its own, SOFT_SPACE, and is therefore kept out of
            // the two-byte rule below.
            if (unit.size() == 1 && first == ' ') {
                return std::string(1, static_cast<char>(SOFT_SPACE));
            }
            if (unit.size() == 1 && first > ' ' && first < 0x7F) {
                return {static_cast<char>(first | 0x80), static_cast<char>(CODE_HALF_WIDTH)};
            }
            break;
        case kToFullWidth:
            // Full-width forms stand in row 0xA3 with the ASCII code plus 0x80: 'A' (0x41) becomes
            // A3 C1.
            if (unit.size() == 1 && first >= 0x21 && first <= 0x7E) {
                return {static_cast<char>(0xA3), static_cast<char>(first | 0x80)};
            }
            break;
        case kToHalfWidth:
            // The open bounds admit 0xA1 to 0xFE, which map back onto 0x21 to 0x7E, the same range
            // that kToFullWidth takes.
            if (unit.size() == 2 && first == 0xA3 && second > 0xA0 && second < 0xFF) {
                return std::string(1, static_cast<char>(second & 0x7F));
            }
            break;
        default:
            break;
    }
    return {};
}

bool IsSameLengthMode(int mode) {
    return mode == kStepLowerCase || mode == kStepUpperCase || mode == kStepNext || mode == kStepPrevious;
}

}  // namespace

int CZOLTDoc::ConvertChars(int& line, int& caret, int mode) {
    if (m_block.type == BLOCK_TEMP && m_block.lineCount > 0) {
        if (!IsSameLengthMode(mode)) {
            m_block.type = BLOCK_NONE;
            return kNothingDone;
        }
        struct Range {
            int line;
            int start;
            int end;
        };
        // The extents are gathered while m_block still describes the block and before its text is
        // touched; the block type is cleared after that.
        std::vector<Range> ranges;
        int cellColumn = -1;
        for (int k = 0; k < m_block.lineCount && LineExists(m_block.startLine + k); ++k) {
            int start = 0;
            int end = 0;
            GetCharBlockExtent(k, start, end, cellColumn);
            ranges.push_back({m_block.startLine + k, start, end});
        }
        m_block.type = BLOCK_NONE;
        for (const Range& r : ranges) {
            const std::string_view text = TextOf(r.line);
            const int end = std::min(r.end, static_cast<int>(text.size()));
            // The extent may reach past the text of a short line. Skipping such rows also keeps
            // the start given to substr within the text.
            if (r.start >= end) {
                continue;
            }
            std::string converted;
            ForEachUnit(text.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(end - r.start)),
                        [&](std::size_t, std::string_view unit) {
                            std::string out;
                            ConvertCharStep(unit, out, mode | kStepCodesAsChars);
                            converted += out;
                        });
            // The number of bytes replaced is the length of the converted text, not of the old
            // range, so ConvertCharStep must hand back every unit, changed or not, in its own
            // length. The position is one-based.
            ReplaceBytes(r.line, r.start + 1, static_cast<int>(converted.size()), converted,
                         static_cast<int>(converted.size()));
        }
        return kConverted;
    }
    if (!LineExists(line)) {
        return kNothingDone;
    }
    const std::string_view text = TextOf(line);
    caret = std::max(caret, 0);
    // Past the end the caret goes to the start of the next line without a check that it exists; if
    // it does not, the next call stops at LineExists.
    if (caret >= static_cast<int>(text.size())) {
        ++line;
        caret = 0;
        return kCaretMoved;
    }
    // At least one byte is taken, so that the caret still advances if the unit length comes back
    // as 0.
    const std::size_t unitLength = std::max<std::size_t>(UnitLengthAt(text, static_cast<std::size_t>(caret)), 1);
    const std::string unit(text.substr(static_cast<std::size_t>(caret), unitLength));
    if (IsSameLengthMode(mode)) {
        std::string out;
        if (ConvertCharStep(unit, out, mode) == 0) {
            caret += static_cast<int>(unit.size());
            return kCaretMoved;
        }
        ReplaceBytes(line, caret + 1, static_cast<int>(unit.size()), out, static_cast<int>(out.size()));
        // The case modes step past the character. Next and previous leave the caret on it, so that
        // repeated calls go on through the code order at the same place.
        if (mode == kStepLowerCase || mode == kStepUpperCase) {
            caret += static_cast<int>(out.size());
        }
        return kConverted;
    }
    const std::string out = ConvertedUnit(unit, mode);
    if (out.empty()) {
        caret += static_cast<int>(unit.size());
        return kCaretMoved;
    }
    // The old character is gone before the new one is typed, so the new one goes in without overwriting.
    const int autoReform = m_bAutoReform;
    const int insertMode = m_bInsertMode;
    // Automatic reform is off while the text is between deletion and typing; both settings are put
    // back afterwards.
    m_bAutoReform = 0;
    DeleteAtCaret(line, caret);
    m_bInsertMode = 1;
    TypeText(out, line, caret);
    m_bInsertMode = insertMode;
    m_bAutoReform = autoReform;
    return mode == kToCode ? kConvertedToCodes : kConverted;
}
