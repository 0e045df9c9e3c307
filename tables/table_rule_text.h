#pragma once
// What the rule commands and the table repair share: the arms of a grid position, a junction composed from
// arms, and one rule character written into a line over what stood there.

#include <string>
#include <string_view>

#include "textlib/display_width.h"

class CZOLTDoc;

// The four arms of a box-drawing character (0 none, 1 thin, 2 thick).
struct BoxArms {
    int right = 0;
    int up = 0;
    int left = 0;
    int down = 0;
    bool Any() const { return right != 0 || up != 0 || left != 0 || down != 0; }
};

namespace rule_text {

// "有文字被新增的表格线覆盖了"
inline constexpr char kTextOverwritten[] =
    "\xD3\xD0\xCE\xC4\xD7\xD6\xB1\xBB\xD0\xC2\xD4\xF6\xB5\xC4\xB1\xED\xB8\xF1\xCF\xDF\xB8\xB2\xB8\xC7\xC1\xCB";

bool HasLine(const CZOLTDoc& doc, int line);

// The line's text without its kind byte; empty for a missing line.
std::string_view TextOf(const CZOLTDoc& doc, int line);

// Whether a box-drawing character starts at pos.
bool IsBoxAt(std::string_view text, int pos);

// The arms of the box-drawing character at pos (none when there is none).
BoxArms ArmsOfChar(std::string_view text, int pos);

// The same for a pos known to start a character (the scans that step from character to character).
BoxArms ArmsOfUnit(std::string_view text, int pos);

// The arms at the display column of a line (the character covering it).
BoxArms ArmsAt(const CZOLTDoc& doc, int line, int column);

// pos moved past the code characters that start there.
int SkipCodes(std::string_view text, int pos);

// The junction with these arms, or two blanks when none fits.
std::string ComposeOrBlanks(const BoxArms& arms, BoxExtend extend);

// Writes the two-byte rule character at the even display column of the line: a character straddling the
// column becomes a blank before it and the rule starts there; code characters at the column stay in front;
// a single-byte character goes together with the next character (a double-byte one becomes a blank behind
// the rule), code characters between them too; a double-byte character goes exactly. At or past the line's
// end the rule is appended, the line padded with blanks. True when the rule overwrote text (a non-blank
// single byte, a code character between, a double-byte character that is no box-drawing character).
bool WriteRuleChar(CZOLTDoc& doc, int line, int column, std::string_view rule);

}  // namespace rule_text
