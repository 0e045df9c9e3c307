/*
 * Reads the arms of box-drawing characters, composes junctions from arms and puts one rule
 * character into a line. Byte offsets count from the text TextOf returns, with the kind byte
 * stripped. WriteRuleChar turns a display column into such an offset, measures what the rule will
 * cover and edits the document last, in a single call.
 */
#include "tables/table_rule_text.h"

#include <array>
#include <span>

#include "document/zolt_doc.h"
#include "textlib/char_class.h"

namespace rule_text {

bool HasLine(const CZOLTDoc& doc, int line) {
    return line >= 0 && line <= doc.Lines().GetUpperBound();
}

std::string_view TextOf(const CZOLTDoc& doc, int line) {
    if (!HasLine(doc, line)) {
        return {};
    }
    const std::string_view stored = doc.Lines().GetAt(line);
    // substr(1) on an empty view would throw std::out_of_range, so an empty entry is returned as
    // it is.
    return stored.empty() ? stored : stored.substr(1);
}

bool IsBoxAt(std::string_view text, int pos) {
    return pos >= 0 && static_cast<std::size_t>(pos) + 1 < text.size() && IsCharStart(text, pos) != 0 &&
           IsBoxChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                     static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]));
}

BoxArms ArmsOfChar(std::string_view text, int pos) {
    return IsBoxAt(text, pos) ? ArmsOfUnit(text, pos) : BoxArms{};
}

// IsCharStart is not asked here: from a character's second byte, that byte and the next one could
// pass for a box-drawing pair.
BoxArms ArmsOfUnit(std::string_view text, int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) + 1 >= text.size() ||
        !IsBoxChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                   static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]))) {
        return {};
    }
    const auto first = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
    const auto second = static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]);
    // The braces fill BoxArms in field order, so both orders must change together.
    return {GetBoxArms(first, second, kDirectionRight), GetBoxArms(first, second, kDirectionUp),
            GetBoxArms(first, second, kDirectionLeft), GetBoxArms(first, second, kDirectionDown)};
}

BoxArms ArmsAt(const CZOLTDoc& doc, int line, int column) {
    return {doc.GetArmsAt(line, column, kDirectionRight), doc.GetArmsAt(line, column, kDirectionUp),
            doc.GetArmsAt(line, column, kDirectionLeft), doc.GetArmsAt(line, column, kDirectionDown)};
}

int SkipCodes(std::string_view text, int pos) {
    while (pos >= 0 && static_cast<std::size_t>(pos) + 1 < text.size() &&
           IsCodeChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                      static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]))) {
        pos += 2;
    }
    return pos;
}

std::string ComposeOrBlanks(const BoxArms& arms, BoxExtend extend) {
    // ComposeBoxChar's outcome is not checked; these blanks are what remains when no junction
    // fits.
    std::array<char, 2> out{' ', ' '};
    ComposeBoxChar(std::span<char, 2>(out), arms.right, arms.up, arms.left, arms.down, extend);
    return std::string(out.data(), 2);
}

bool WriteRuleChar(CZOLTDoc& doc, int line, int column, std::string_view rule) {
    if (line < 0) {
        return false;
    }
    const std::string_view text = TextOf(doc, line);
    const auto size = static_cast<int>(text.size());
    int pos = ColumnToByte(text, column, CodeDisplay::Hidden);
    std::string written;
    bool overwritten = false;
    int start = pos;
    int covered = column;
    // A lead byte alone at the line's end counts as one byte, which keeps the loop from reading
    // past the text.
    auto unitAt = [&](int at) {
        return static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) >= 0x80 && at + 1 < size ? 2 : 1;
    };
    // With column 4 and a double-byte character on columns 3 and 4, the blank keeps column 3 and
    // covered starts at 5.
    if (pos < size && IsCharStart(text, pos) == 0) {
        start = pos - 1;
        overwritten = !IsBoxAt(text, start);
        written.push_back(' ');
        covered = column + 1;
        pos = start + 2;
    } else {
        pos = SkipCodes(text, pos);
        start = pos;
    }
    if (start >= size) {
        doc.InsertBytes(line, start, rule, static_cast<int>(rule.size()));
        return overwritten;
    }
    written.append(rule);
    // Code characters have no width: they are replaced without advancing covered, while those
    // after the second column stay.
    while (covered < column + 2 && pos < size) {
        const int unit = unitAt(pos);
        const auto first = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
        if (unit == 1) {
            overwritten |= first != ' ' && first != SOFT_SPACE;
            covered += 1;
        } else if (IsCodeChar(first, static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]))) {
            overwritten = true;
        } else {
            overwritten |= !IsBoxAt(text, pos);
            // Continuing with covered 5, a double-byte character on columns 5 and 6 reaches 7,
            // past 6; the blank fills column 6, so the text behind does not shift.
            if (covered + 2 > column + 2) {
                written.push_back(' ');
            }
            covered += 2;
        }
        pos += unit;
    }
    doc.ReplaceBytes(line, start + 1, pos - start, written, static_cast<int>(written.size()));
    return overwritten;
}

}  // namespace rule_text
