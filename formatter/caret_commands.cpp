// The caret commands of the line formatter: "#NAME(" commands, direct-send text, graphic node commands,
// page-level values and the page break, the attribute nodes they build and their merge into the node list.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "formatter/attr_node_list.h"
#include "formatter/line_formatter.h"
#include "formatter/line_setting_list.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/units.h"

// LookupCaretCommand scans this from the top and stops at the row with number 0, so that row has
// to stay last. Names are in capitals because only the typed text is folded to capitals. The
// opening bracket is tested separately, which tells FC( and FCC( apart whatever the row order.
const std::array<CaretCommandName, 25> theCaretCommands = {{
    {"FC", CMD_FC},       {"-FC", CMD_NO_FC}, {"TC", CMD_TC},     {"-TC", CMD_NO_TC}, {"FO", CMD_FO},
    {"-FO", CMD_NO_FO},   {"FS", CMD_FS},     {"-FS", CMD_NO_FS}, {"FCC", CMD_FCC},   {"-FCC", CMD_NO_FCC},
    {"FP", CMD_FP},       {"-FP", CMD_NO_FP}, {"BC", CMD_BC},     {"-BC", CMD_NO_BC}, {"BCC", CMD_BCC},
    {"-BCC", CMD_NO_BCC}, {"BP", CMD_BP},     {"-BP", CMD_NO_BP}, {"FTS", CMD_FTS},   {"PF", CMD_PF},
    {"CC", CMD_CC},       {"RT", CMD_RT},     {"LN", CMD_LN},     {"CRT", CMD_CRT},   {"", 0},
}};

// Indexed by the hexadecimal digit of a direct-send colour command, so the order is part of the
// format: digit C is entry 12, MakeRgb(255, 0, 0).
const std::array<ColorRef, 16> theSixteenColours = {
    MakeRgb(0, 0, 0),       MakeRgb(0, 0, 128),   MakeRgb(0, 128, 0),   MakeRgb(0, 128, 128),
    MakeRgb(128, 0, 0),     MakeRgb(128, 0, 128), MakeRgb(128, 128, 0), MakeRgb(192, 192, 192),
    MakeRgb(128, 128, 128), MakeRgb(0, 0, 255),   MakeRgb(0, 255, 0),   MakeRgb(0, 255, 255),
    MakeRgb(255, 0, 0),     MakeRgb(255, 0, 255), MakeRgb(255, 255, 0), MakeRgb(255, 255, 255),
};

namespace {

// Longest command text a command collects.
constexpr std::size_t kMaxCommandText = 400;
// Highest preset number of the rectangle and gradient presets.
constexpr int kMaxPreset = 30;
// First rows of the colour and gradient presets in theNamedCodes. Presets 0 to 30 read rows 32 to
// 62 and 96 to 126, so moving rows in that table changes what the presets give.
constexpr std::size_t kColourRows = 32;
constexpr std::size_t kGradientRows = 96;

using Text = std::optional<std::string_view>;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// What a collecting loop gathered: the command text with half-width pairs unwrapped, and the raw bytes it
// took (the stop text included when it was found).
struct Collected {
    std::string text;
    std::size_t used = 0;
    bool closed = false;
};

// Collects from start while stop says go on; double-byte units are taken whole, half-width pairs as their
// byte. accept, when given, refuses any other byte (the collection then fails).
template <class Stop>
Collected Collect(std::string_view text, std::size_t start, Stop stop, std::string_view accept = {}) {
    Collected out;
    std::size_t pos = start;
    // The stop has to come while fewer than 400 bytes are gathered. Running out of room, reaching
    // the end and hitting half a double-byte unit all leave the loop and return a result that is
    // not closed. A half-width pair counts as one byte here, a double-byte unit as two.
    while (out.text.size() < kMaxCommandText) {
        int used = 0;
        const unsigned char c = CLineFormatter::ReadArgByte(text, pos, used);
        if (c == 0) {
            break;
        }
        // A high byte without the half-width mark starts a double-byte unit. It is copied whole
        // and not shown to stop, so a second byte that happens to equal a bracket cannot end the
        // command.
        if (c >= 0x80 && used == 1) {
            if (pos + 1 >= text.size() || text[pos + 1] == '\0') {
                break;
            }
            if (!accept.empty()) {
                return {};
            }
            out.text.append(text.substr(pos, 2));
            pos += 2;
            continue;
        }
        // stop gets the position behind the byte and answers 0 to go on, or the offset where the
        // command ends. It runs before the accept test, which lets ')' close a command whose
        // accept set does not contain it.
        const std::size_t stopUsed = stop(out.text, c, pos + static_cast<std::size_t>(used));
        if (stopUsed > 0) {
            out.used = stopUsed;
            out.closed = true;
            return out;
        }
        if (!accept.empty() && accept.find(static_cast<char>(c)) == std::string_view::npos) {
            return {};
        }
        out.text.push_back(static_cast<char>(c));
        pos += static_cast<std::size_t>(used);
    }
    return {};
}

// Up to eight colours from text, stopping at the first bad colour or "()"; count gets how many.
Text ReadColours(Text text, GradientColours& out) {
    out.m_count = 0;
    while (text && !text->empty() && out.m_count < kMaxGradientColours) {
        ColorRef colour = 0;
        const Text rest = ParseColorTriple(text, colour);
        if (!rest || colour == kNoColor) {
            break;
        }
        out.m_colours[static_cast<std::size_t>(out.m_count++)] = colour;
        text = rest;
    }
    return text;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                  static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    out.insert(out.end(), std::begin(bytes), std::end(bytes));
}

std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t pos) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(bytes[pos + i]) << (8 * i);
    }
    return v;
}

}  // namespace

unsigned char CLineFormatter::ReadArgByte(std::string_view text, std::size_t index, int& used) {
    if (index >= text.size() || text[index] == '\0') {
        used = 0;
        return 0;
    }
    const unsigned char byte = static_cast<unsigned char>(text[index]);
    // A half-width pair is a character with its top bit set followed by CODE_HALF_WIDTH: 0xA8 and
    // the mark give 0x28, '(', with used 2. Commands therefore read the same in both forms. The
    // end of the text and a zero byte give 0 with used 0.
    if (byte >= 0x80 && index + 1 < text.size() &&
        static_cast<unsigned char>(text[index + 1]) == CODE_HALF_WIDTH) {
        used = 2;
        return byte & 0x7F;
    }
    used = 1;
    return byte;
}

std::optional<std::size_t> CLineFormatter::LookupCaretCommand(std::string_view text, int& number) {
    for (const CaretCommandName& row : theCaretCommands) {
        if (row.number == 0) {
            break;
        }
        // The length includes the bracket, so the arguments begin right behind it: "fc(1" matches
        // FC and gives 3. Shorter text is passed over, which keeps the bracket test in range.
        const std::size_t length = row.name.size() + 1;
        if (text.size() < length) {
            continue;
        }
        bool match = text[row.name.size()] == '(';
        for (std::size_t i = 0; match && i < row.name.size(); ++i) {
            match = Upper(text[i]) == row.name[i];
        }
        if (match) {
            number = row.number;
            return length;
        }
    }
    return std::nullopt;
}

// The first character picks the kind of command. CARET_NONE comes with used 0, so nothing is taken
// from the line. Once a command is closed it is consumed, even if its name is unknown or its
// arguments turn out to be bad.
int CLineFormatter::ParseCaretCommand(std::string_view text, int& used, int column) {
    used = 0;
    if (column < 0) {
        // Without a column, the distance of text from the start of m_text serves. That holds when
        // text is a view into that buffer; otherwise 0 is used.
        const bool inLine = text.data() >= m_text.data() && text.data() <= m_text.data() + m_text.size();
        column = inLine ? static_cast<int>(text.data() - m_text.data()) : 0;
    }
    int firstUsed = 0;
    const unsigned char first = ReadArgByte(text, 0, firstUsed);
    const std::size_t start = static_cast<std::size_t>(firstUsed);
    switch (first) {
        case '#': {
            int depth = 0;
            const Collected c =
                Collect(text, start, [&depth](const std::string&, unsigned char b, std::size_t end) {
                    // Brackets nest, so in "#FC((1,2,3))" the depth goes 1, 2, 1, 0 and the last
                    // bracket closes. That bracket is not collected: RunNamedCommand gets
                    // "FC((1,2,3)". A ')' before the first '(' is ordinary text.
                    if (b == '(') {
                        ++depth;
                    } else if (b == ')' && depth > 0 && --depth == 0) {
                        return end;
                    }
                    return std::size_t{0};
                });
            if (!c.closed) {
                return CARET_NONE;
            }
            used = static_cast<int>(c.used);
            RunNamedCommand(c.text, column);
            return CARET_NAMED;
        }
        case '$': {
            const Collected c =
                Collect(text, start, [&text](const std::string&, unsigned char b, std::size_t end) {
                    int next = 0;
                    // A '$' ends the text together with a '^' behind it; alone it is collected.
                    // next is 1 or 2, as the '^' may be a half-width pair.
                    if (b == '$' && ReadArgByte(text, end, next) == '^') {
                        return end + static_cast<std::size_t>(next);
                    }
                    return std::size_t{0};
                });
            if (!c.closed) {
                return CARET_NONE;
            }
            used = static_cast<int>(c.used);
            RunDirectSend(c.text, column);
            return CARET_DIRECT;
        }
        case '&':
        case '*':
        case '\\': {
            auto closing = [](const std::string&, unsigned char b, std::size_t end) {
                return b == ')' ? end : std::size_t{0};
            };
            // Shades and slanted lines take digits, minus signs, commas and opening brackets, so a
            // blank or a letter before the ')' makes the whole text no command. A picture carries
            // a file name and has no such set; its first ')' ends it.
            const Collected c =
                first == '&' ? Collect(text, start, closing) : Collect(text, start, closing, "(0123456789-,");
            if (!c.closed || c.text.empty() || c.text[0] != '(') {
                return CARET_NONE;
            }
            used = static_cast<int>(c.used);
            BuildAttrNode(first == '&'   ? ATTR_NODE_PICTURE
                          : first == '*' ? ATTR_NODE_SHADE
                                         : ATTR_NODE_SLASH,
                          std::string_view(c.text).substr(1));
            return CARET_GRAPHIC;
        }
        case '@':
            used = static_cast<int>(text.size());
            return RunPageValue(text.substr(start));
        case '^':
            m_pageBreak = true;
            used = firstUsed;
            return CARET_PAGE_BREAK;
        default:
            return CARET_NONE;
    }
}

int CLineFormatter::RunPageValue(std::string_view text) {
    int used = 0;
    const unsigned char kind = ReadArgByte(text, 0, used);
    const std::string_view rest = text.substr(static_cast<std::size_t>(used));
    // Types count from 1, slots from 0. An empty value still fills its slot, and StorePageValues
    // tells that apart from a slot that was not set.
    auto set = [this](int type, std::string_view value) {
        m_pageValues[static_cast<std::size_t>(type - 1)] = std::string(value);
    };
    if (kind == '$' || kind == '%') {
        const int left = kind == '$' ? PAGE_VALUE_LEFT_FOOTER : PAGE_VALUE_LEFT_HEADER;
        int sideUsed = 0;
        const unsigned char side = ReadArgByte(rest, 0, sideUsed);
        // '<' addresses the first value of the pair, '>' the second, and neither of them both:
        // "$<A" sets the left footer, "$A" the whole pair. The second is left + 1, so the type
        // numbers of a pair must stay next to each other.
        if (side == '<') {
            set(left, rest.substr(static_cast<std::size_t>(sideUsed)));
        } else if (side == '>') {
            set(left + 1, rest.substr(static_cast<std::size_t>(sideUsed)));
        } else {
            set(left, rest);
            set(left + 1, rest);
        }
        return CARET_PAGE_VALUE;
    }
    if (kind == '<' || kind == '>') {
        set(kind == '<' ? PAGE_NUMBER_PREFIX : PAGE_NUMBER_SUFFIX, rest);
        return CARET_PAGE_VALUE;
    }
    int zUsed = 0;
    if (kind == 'Z' && ReadArgByte(rest, 0, zUsed) == 'z') {
        return CARET_AT_ZZ;
    }
    return CARET_OTHER_AT;
}

int CLineFormatter::RunDirectSend(std::string_view collected, int column) {
    // The accepted form is six bytes: escape, "r^(", one hexadecimal digit and a last byte that is
    // not tested. Other text changes nothing. Letters count in either case, so 'a' gives 10 and
    // the colour MakeRgb(0, 255, 0).
    if (collected.size() != 6 || collected.substr(0, 4) != "\x1Br^(") {
        return 0;
    }
    const char digit = collected[4];
    int value = -1;
    if (digit >= '0' && digit <= '9') {
        value = digit - '0';
    } else if (Upper(digit) >= 'A' && Upper(digit) <= 'F') {
        value = Upper(digit) - 'A' + 10;
    }
    if (value >= 0) {
        Change(StateField::TextColor,
               static_cast<std::int32_t>(theSixteenColours[static_cast<std::size_t>(value)]), column);
        Mark(CHANGED_TEXT_COLOR);
    }
    return 0;
}

// A record is a header of three 32-bit numbers (character index, command number, total length with
// the header) and then the payload; a colour of 4 bytes makes a record of 16. The index is the
// number of characters placed so far, thus that of the next one, where drawing looks the record
// up.
void CLineFormatter::AppendVarRecord(int number, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> record;
    record.reserve(12 + payload.size());
    PutU32(record, static_cast<std::uint32_t>(m_chars.size()));
    PutU32(record, static_cast<std::uint32_t>(number));
    PutU32(record, static_cast<std::uint32_t>(12 + payload.size()));
    record.insert(record.end(), payload.begin(), payload.end());
    theDataManager().Append(m_varRecords, record.data(), static_cast<std::uint32_t>(record.size()));
    m_varRecordsWritten = true;
}

std::optional<VarRecord> CLineFormatter::FindVarRecord(int charIndex, int number) const {
    const std::span<const std::uint8_t> bytes = VarRecords();
    std::size_t pos = 0;
    while (pos + 12 <= bytes.size()) {
        const std::uint32_t length = GetU32(bytes, pos + 8);
        // A length below 12 would put the next header inside this one, and 0 would loop forever;
        // one beyond the remaining bytes would reach past the range. Either ends the search. The
        // first record that matches wins.
        if (length < 12 || length > bytes.size() - pos) {
            break;
        }
        if (static_cast<int>(GetU32(bytes, pos)) == charIndex &&
            static_cast<int>(GetU32(bytes, pos + 4)) == number) {
            return VarRecord{charIndex, number, bytes.subspan(pos + 12, length - 12)};
        }
        pos += length;
    }
    return std::nullopt;
}

int CLineFormatter::RunNamedCommand(std::string_view collected, int column) {
    int number = 0;
    const std::optional<std::size_t> behind = LookupCaretCommand(collected, number);
    if (!behind) {
        return 0;
    }
    const std::string_view args = collected.substr(*behind);
    auto setEffect = [&](std::int32_t effect, ColorRef colour) {
        Change(StateField::Effect, effect, column);
        Change(StateField::EffectColor, static_cast<std::int32_t>(colour), column);
        Mark(CHANGED_EFFECT);
    };
    auto gradient = [&](bool& flag) {
        int direction = 0;
        GradientColours colours;
        // The flag and the record are written once the direction and at least two colours are
        // valid, so a bad command leaves an earlier gradient running. Three colours give a payload
        // of 8 + 12 = 20 bytes: direction, count, then the colours.
        const Text rest = ReadListNumber(args, direction, 1);
        if (!rest || direction < -4 || direction > 4 || direction == 0) {
            return;
        }
        ReadColours(rest, colours);
        if (colours.m_count < 2) {
            return;
        }
        flag = true;
        std::vector<std::uint8_t> payload;
        PutU32(payload, static_cast<std::uint32_t>(direction));
        PutU32(payload, static_cast<std::uint32_t>(colours.m_count));
        for (int i = 0; i < colours.m_count; ++i) {
            PutU32(payload, colours.m_colours[static_cast<std::size_t>(i)]);
        }
        AppendVarRecord(number, payload);
    };
    auto picture = [&](bool& flag) {
        int mode = 0;
        std::string name;
        const Text rest = ReadListItem(ReadListNumber(args, mode, 0), name);
        if (!rest || mode > 12) {
            return;
        }
        flag = true;
        std::vector<std::uint8_t> payload;
        PutU32(payload, static_cast<std::uint32_t>(mode));
        payload.insert(payload.end(), name.begin(), name.end());
        payload.push_back(0);
        AppendVarRecord(number, payload);
    };
    ColorRef colour = 0;
    switch (number) {
        case CMD_FC:
        case CMD_TC:
            if (ParseColorTriple(args, colour)) {
                const StateField field = number == CMD_FC ? StateField::TextColor : StateField::RuleColor;
                Change(field, colour == kNoColor ? 0 : static_cast<std::int32_t>(colour), column);
                Mark(number == CMD_FC ? CHANGED_TEXT_COLOR : CHANGED_RULE_COLOR);
            }
            break;
        case CMD_NO_FC:
            Change(StateField::TextColor, 0, column);
            Mark(CHANGED_TEXT_COLOR);
            break;
        case CMD_NO_TC:
            Change(StateField::RuleColor, 0, column);
            Mark(CHANGED_RULE_COLOR);
            break;
        case CMD_FO:
            if (args.empty()) {
                setEffect(1, kNoColor);
            } else if (ParseColorTriple(args, colour)) {
                setEffect(1, colour);
            }
            break;
        case CMD_NO_FO:
        case CMD_NO_FS:
            setEffect(0, kNoColor);
            break;
        case CMD_FS: {
            int direction = 0;
            int kind = 0;
            const Text rest = ReadListNumber(ReadListNumber(args, direction, 0), kind, 0);
            if (!rest || direction < 1 || direction > 4 || kind < 1 || kind > 7) {
                break;
            }
            colour = MakeRgb(192, 192, 192);
            if (!rest->empty() && !ParseColorTriple(rest, colour)) {
                break;
            }
            // The direction goes in the high byte, kind + 1 in the low one: direction 2 and kind 3
            // give 2 * 256 + 4 = 516. The smallest result is 258, clear of the 0 and 1 that -FO
            // and FO set.
            setEffect(direction * 256 + kind + 1, colour);
            break;
        }
        case CMD_FCC:
            gradient(m_gradientForeground);
            break;
        case CMD_NO_FCC:
            m_gradientForeground = false;
            break;
        case CMD_BCC:
            gradient(m_gradientBackground);
            break;
        case CMD_NO_BCC:
            m_gradientBackground = false;
            break;
        case CMD_FP:
            picture(m_pictureForeground);
            break;
        case CMD_NO_FP:
            m_pictureForeground = false;
            break;
        case CMD_BP:
            picture(m_pictureBackground);
            break;
        case CMD_NO_BP:
            m_pictureBackground = false;
            break;
        case CMD_BC:
            if (ParseColorTriple(args, colour)) {
                if (colour == kNoColor) {
                    m_colourBackground = false;
                } else {
                    m_colourBackground = true;
                    std::vector<std::uint8_t> payload;
                    PutU32(payload, colour);
                    AppendVarRecord(number, payload);
                }
            }
            break;
        case CMD_NO_BC:
            m_colourBackground = false;
            break;
        case CMD_FTS: {
            int width = 0;
            int height = 0;
            Text rest = ReadListNumber(args, width, 1);
            if (!rest || width <= 0) {
                break;
            }
            if (!rest->empty() && !ReadListNumber(rest, height, 1)) {
                break;
            }
            // A missing height, or one of 0 or less, takes the width. Both numbers are tested
            // before the first Change, so that a bad height cannot leave the size half changed.
            // The limit of 2500 also keeps the products below within 25000.
            if (height <= 0) {
                height = width;
            }
            if (width > 2500 || height > 2500) {
                break;
            }
            Change(StateField::Height, TenthMMToInch600(height * 10), column);
            Change(StateField::Width, TenthMMToInch600(width * 10), column);
            Mark(CHANGED_HEIGHT | CHANGED_WIDTH);
            break;
        }
        case CMD_PF:
            BuildAttrNode(ATTR_NODE_PICTURE_FILL, args);
            break;
        case CMD_CC:
            BuildAttrNode(ATTR_NODE_GRADIENT_FILL, args);
            break;
        case CMD_RT:
            BuildAttrNode(ATTR_NODE_RECT_FILL, args);
            break;
        case CMD_LN:
            BuildAttrNode(ATTR_NODE_STYLED_LINE, args);
            break;
        case CMD_CRT:
            BuildAttrNode(ATTR_NODE_GRADIENT_FRAME, args);
            break;
        default:
            break;
    }
    return number;
}

// ---- Attribute nodes --------------------------------------------------------------------------------------

bool CLineFormatter::ExtentValid(std::int32_t a, std::int32_t b) const {
    // A graphic needs an argument other than 0, and one that extends to the left needs a character
    // to walk back over: a 0 with b -2 is refused on an empty line and accepted after one
    // character.
    return (a != 0 || b != 0) && (b >= 0 || !m_chars.empty());
}

// Reads the arguments into a fresh node. An early return destroys it, so m_pending receives
// complete nodes alone. The x range stays open, because it depends on characters placed after the
// command; AttachAttrNodes fills it in.
void CLineFormatter::BuildAttrNode(int type, std::string_view args) {
    if (!m_attrNodes) {
        return;
    }
    std::unique_ptr<CGraphicNode> node = MakeAttrNode(type);
    if (!node) {
        return;
    }
    int a = 0;
    int b = 0;
    Text rest = args;
    if (type != ATTR_NODE_PICTURE) {
        rest = ReadListNumber(ReadListNumber(rest, a, type == ATTR_NODE_SLASH ? 1 : 0), b, 1);
        if (!rest) {
            return;
        }
        node->m_a = a;
        node->m_b = b;
        // Gradient frames skip this test: 0 for both a and b is allowed there, and their case
        // below refuses a leftward extent on an empty line itself.
        if (type != ATTR_NODE_GRADIENT_FRAME && !ExtentValid(a, b)) {
            return;
        }
    }
    const int ruleColour = Get(StateField::RuleColor);
    // The pen width is one sixteenth of the character height: 160 gives 10 before the conversion.
    // It and the rule colour are taken now, so later changes in the line do not alter this node.
    const int penWidth = Inch600ToTenthMM(Get(StateField::Height) / 16);
    switch (type) {
        case ATTR_NODE_SLASH: {
            auto& n = static_cast<CSlashNode&>(*node);
            n.m_penWidth = penWidth;
            n.m_colour = static_cast<ColorRef>(ruleColour);
            break;
        }
        case ATTR_NODE_SHADE: {
            int shade = 0;
            if (!ReadListNumber(rest, shade, 0) || shade < 1 || shade > 7) {
                return;
            }
            static_cast<CShadeNode&>(*node).m_shade = shade;
            break;
        }
        case ATTR_NODE_PICTURE: {
            auto& n = static_cast<CPictureNode&>(*node);
            rest = ReadListItem(rest, n.m_fileName);
            if (!rest) {
                return;
            }
            std::int32_t* numbers[] = {&n.m_p1, &n.m_p2, &n.m_p3, &n.m_p4};
            for (std::int32_t* p : numbers) {
                int value = 0;
                rest = ReadListNumber(rest, value, 1);
                if (!rest) {
                    break;
                }
                *p = value;
            }
            // The width is stored times 8; a width that cannot be is a bad argument.
            if (n.m_p4 > INT_MAX / 8 || n.m_p4 < INT_MIN / 8) {
                return;
            }
            n.m_p4 *= 8;
            break;
        }
        case ATTR_NODE_PICTURE_FILL: {
            auto& n = static_cast<CPictureFillNode&>(*node);
            int mode = 0;
            if (!ReadListItem(ReadListNumber(rest, mode, 0), n.m_fileName) || mode > 12) {
                return;
            }
            n.m_placement = mode;
            break;
        }
        case ATTR_NODE_GRADIENT_FILL: {
            auto& n = static_cast<CGradientFillNode&>(*node);
            int direction = 0;
            rest = ReadListNumber(rest, direction, 1);
            if (!rest) {
                return;
            }
            n.m_direction = direction;
            ReadColours(rest, n.m_gradient);
            // One colour makes no gradient. With none, the direction number is taken as a preset
            // number instead, so 5 reads row 101 of theNamedCodes.
            if (n.m_gradient.m_count == 1) {
                return;
            }
            if (n.m_gradient.m_count == 0) {
                if (direction < 0 || direction > kMaxPreset) {
                    return;
                }
                // Set first as the fallback: a preset without two usable colours still yields a
                // node, with direction 0 and no colours. A row of 5 bytes or more leaves at least
                // one behind the four that are skipped.
                n.m_direction = 0;
                const std::string_view preset =
                    theNamedCodes[kGradientRows + static_cast<std::size_t>(direction)].command;
                if (preset.size() >= 5) {
                    int presetDirection = 0;
                    GradientColours colours;
                    ReadColours(ReadListNumber(preset.substr(4), presetDirection, 1), colours);
                    if (colours.m_count >= 2) {
                        n.m_direction = presetDirection;
                        n.m_gradient = colours;
                    }
                }
            }
            break;
        }
        case ATTR_NODE_STYLED_LINE: {
            auto& n = static_cast<CStyledLineNode&>(*node);
            int style = 0;
            if (!ReadListNumber(rest, style, 1) || style < 1 || style > 5) {
                return;
            }
            n.m_style = style;
            n.m_penWidth = penWidth;
            n.m_colour = static_cast<ColorRef>(ruleColour);
            break;
        }
        case ATTR_NODE_RECT_FILL: {
            auto& n = static_cast<CRectFillNode&>(*node);
            int frame = 0;
            rest = ReadListNumber(rest, frame, 0);
            if (!rest || frame > 1) {
                return;
            }
            n.m_frame = frame;
            // Three forms: nothing means no fill, a '(' starts an explicit colour, and a number
            // picks a preset, 5 being row 37. A bad explicit colour drops the node, but a preset
            // row without a colour just gives no fill.
            if (rest->empty()) {
                n.m_colour = kNoColor;
            } else if ((*rest)[0] == '(') {
                ColorRef colour = 0;
                if (!ParseColorTriple(rest, colour)) {
                    return;
                }
                n.m_colour = colour;
            } else {
                int preset = 0;
                if (!ReadListNumber(rest, preset, 0) || preset > kMaxPreset) {
                    return;
                }
                const std::string_view text =
                    theNamedCodes[kColourRows + static_cast<std::size_t>(preset)].command;
                ColorRef colour = kNoColor;
                if (text.size() < 4 || !ParseColorTriple(text.substr(3), colour)) {
                    colour = kNoColor;
                }
                n.m_colour = colour;
            }
            break;
        }
        case ATTR_NODE_GRADIENT_FRAME: {
            auto& n = static_cast<CGradientFrameNode&>(*node);
            int direction = 0;
            int width = 0;
            rest = ReadListNumber(ReadListNumber(rest, direction, 1), width, 1);
            if (!rest || width < 1 || width > 100 || (b < 0 && m_chars.empty())) {
                return;
            }
            n.m_direction = direction;
            n.m_width = width;
            // Without a bracket the argument is a preset number. Its row supplies the colours,
            // while the direction stays the one from the command. The row's own direction is
            // stepped over, and a minus sign at index 4 makes it one byte longer, hence 7 instead
            // of 6.
            if (!rest->empty() && (*rest)[0] != '(') {
                int preset = 0;
                if (!ReadListNumber(rest, preset, 0) || preset > kMaxPreset) {
                    return;
                }
                const std::string_view text =
                    theNamedCodes[kGradientRows + static_cast<std::size_t>(preset)].command;
                if (text.size() >= 6) {
                    GradientColours colours;
                    ReadColours(text.substr(text[4] == '-' ? 7 : 6), colours);
                    if (colours.m_count >= 2) {
                        n.m_gradient = colours;
                    }
                }
            } else {
                ReadColours(rest, n.m_gradient);
                if (n.m_gradient.m_count < 2) {
                    return;
                }
            }
            break;
        }
        default:
            return;
    }
    // The index of the character to come, equal to the count when the command ends the line;
    // AnchorX has a branch for that. m_charIndex has 16 bits, so larger counts stay at 65535
    // instead of wrapping round.
    node->m_charIndex = static_cast<std::uint16_t>(std::min<std::size_t>(m_chars.size(), 0xFFFF));
    node->m_line = m_line;
    node->m_column = m_column;
    m_pending.push_back(std::move(node));
}

namespace {
bool IsDoubleWidth(const PlacedChar& c) {
    return c.charClass != CHAR_BLANK && c.charClass != CHAR_SINGLE;
}
}  // namespace

// The anchor of a node: k its character index. inMiddle and walkStart tell where the extent walk starts.
std::int32_t CLineFormatter::AnchorX(const CGraphicNode& node, bool& inMiddle,
                                     std::int32_t& walkStart) const {
    const std::int32_t width = Get(StateField::Width);
    const std::int32_t half = std::max(0, width / 2 + Get(StateField::CharSpacing));
    const std::int32_t k = node.m_charIndex;
    const std::int32_t last = static_cast<std::int32_t>(m_chars.size()) - 1;
    inMiddle = false;
    walkStart = k;
    // No character stands at the index. The anchor is the line's end plus half a width when a is 0
    // or more, or a full width when it is negative: line width 500 and character width 100 give
    // 550 or 600.
    if (k > last) {
        std::int32_t anchor = m_lineWidth + (k - last - 1) * half;
        if (node.GetType() != ATTR_NODE_PICTURE) {
            anchor += node.m_a >= 0 ? width / 2 : width;
        }
        return anchor;
    }
    const PlacedChar& c = m_chars[static_cast<std::size_t>(k)];
    std::int32_t anchor = c.x;
    if (node.GetType() == ATTR_NODE_PICTURE) {
        return anchor;
    }
    // A single-width character is anchored at its right edge whatever the sign of a. A walk to the
    // right then begins with the next character, since this one lies before the anchor; a walk to
    // the left begins with this one.
    if (!IsDoubleWidth(c)) {
        anchor += c.advance;
        walkStart = node.m_b > 0 ? k + 1 : k;
    } else if (node.m_a >= 0) {
        anchor += c.advance / 2;
        inMiddle = true;
    } else {
        anchor += c.advance;
        walkStart = node.m_b > 0 ? k + 1 : k;
    }
    return anchor;
}

// The end of a node's extent: 2|b| half-columns walked from the anchor, over the placed characters' pitches
// and, beyond the last character, half a full width each.
std::int32_t CLineFormatter::EndX(const CGraphicNode& node, std::int32_t anchor, bool inMiddle,
                                  std::int32_t i) const {
    const std::int32_t b = node.m_b;
    if (b == 0) {
        return anchor;
    }
    const std::int32_t width = Get(StateField::Width);
    const std::int32_t half = std::max(0, width / 2 + Get(StateField::CharSpacing));
    const std::int32_t last = static_cast<std::int32_t>(m_chars.size()) - 1;
    // With no characters to the right there is nothing to walk over: the end lies b full widths
    // on, and character spacing is left out.
    if (b > 0 && node.m_charIndex > last) {
        return anchor + b * width;
    }
    auto at = [this](std::int32_t index) -> const PlacedChar& {
        return m_chars[static_cast<std::size_t>(index)];
    };
    // Summed in 64 bits and clamped at the end, as b comes from the text and can be large.
    std::int64_t sum = 0;
    const std::int64_t steps = 2 * static_cast<std::int64_t>(std::abs(b));
    for (std::int64_t step = 0; step < steps; ++step) {
        if (b > 0) {
            if (i > last) {
                sum += half;
                ++i;
            } else if (!IsDoubleWidth(at(i))) {
                // Measured from the end of the character before, so that a gap between the two
                // belongs to the step.
                const std::int32_t before = i > 0 ? at(i - 1).x + at(i - 1).advance : at(i).x;
                sum += at(i).x + at(i).advance - before;
                ++i;
            } else if (!inMiddle) {
                sum += at(i).advance / 2;
                inMiddle = true;
            } else {
                // The second half runs from the middle to the start of the next character, gap
                // included. Say the walk starts in the middle of a character at 0 with advance
                // 100, and the next, equally wide, is at 110: b 1 takes 60 and 50, from 50 to 160,
                // the middle of the next one. On the last character an odd unit goes to this half:
                // an advance of 25 splits into 12 and 13.
                const std::int32_t middle = at(i).x + at(i).advance / 2;
                sum += i < last ? at(i + 1).x - middle : at(i).advance - at(i).advance / 2;
                ++i;
                inMiddle = false;
            }
        } else {
            // A leftward walk ends at the line's first character, however many steps are left.
            if (i < 0) {
                break;
            }
            if (i > last) {
                sum += half;
                --i;
            } else if (!IsDoubleWidth(at(i))) {
                sum += i > 0 ? at(i).x - at(i - 1).x : at(i).advance;
                --i;
            } else if (!inMiddle) {
                sum += at(i).advance / 2;
                inMiddle = true;
            } else {
                const std::int32_t middle = at(i).x + at(i).advance / 2;
                sum += i > 0 ? middle - (at(i - 1).x + at(i - 1).advance) : at(i).advance / 2;
                --i;
                inMiddle = false;
            }
        }
    }
    const std::int64_t end = b > 0 ? anchor + sum : std::max<std::int64_t>(0, anchor - sum);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, INT_MIN, INT_MAX));
}

// Merges the nodes built for this line into the list. Stored nodes without a match keep
// ATTR_FLAG_NOT_FOUND and stay in the list. If the line had A and B and now gives B and C, A keeps
// the mark, B loses it, C is appended, and m_nodeChangeBits gains 1 for the addition and 2 for the
// loss.
void CLineFormatter::AttachAttrNodes() {
    if (!m_attrNodes) {
        m_pending.clear();
        return;
    }
    if (m_pending.empty()) {
        // Nothing built: every node the line had is no longer found (most lines have none).
        if (m_attrNodes->Size() != 0) {
            for (CAttrNode* node : m_attrNodes->NodesOfLine(m_line)) {
                node->m_flags = ATTR_FLAG_NOT_FOUND;
                m_nodeChangeBits |= 2;
            }
        }
        return;
    }
    const std::vector<CAttrNode*>& ofLine = m_attrNodes->NodesOfLine(m_line);
    // Counted before the loop, because appended nodes join the line's vector; the fixed count
    // keeps a new node from being compared with the ones just added.
    const std::size_t existing = ofLine.size();
    for (CAttrNode* node : ofLine) {
        node->m_flags = ATTR_FLAG_OF_LINE | ATTR_FLAG_NOT_FOUND;
    }
    // The pending list is taken from the node built last to the one built first.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        CGraphicNode& node = **it;
        bool inMiddle = false;
        std::int32_t walkStart = 0;
        // IsEqual compares x positions, so these must be set before the search for a match.
        node.m_xStart = AnchorX(node, inMiddle, walkStart);
        if (node.GetType() != ATTR_NODE_PICTURE) {
            node.m_xEnd = EndX(node, node.m_xStart, inMiddle, walkStart);
        }
        bool found = false;
        for (std::size_t i = 0; i < existing; ++i) {
            CAttrNode* old = m_attrNodes->NodesOfLine(m_line)[i];
            // A node matched once is not matched again, so that a line holding the same graphic twice keeps
            // both of its nodes.
            if ((old->m_flags & ATTR_FLAG_OF_LINE) && (old->m_flags & ATTR_FLAG_NOT_FOUND) &&
                old->IsEqual(node)) {
                old->m_flags &= static_cast<std::uint16_t>(~ATTR_FLAG_NOT_FOUND);
                found = true;
                break;
            }
        }
        if (!found) {
            // Ownership passes to the list here. A node that found its match stays in m_pending
            // instead and is destroyed by the clear below, while the stored one lives on.
            m_attrNodes->Append(std::move(*it));
            m_nodeChangeBits |= 1;
        }
    }
    m_pending.clear();
    for (CAttrNode* node : m_attrNodes->NodesOfLine(m_line)) {
        if (node->m_flags & ATTR_FLAG_OF_LINE) {
            node->m_flags &= static_cast<std::uint16_t>(~ATTR_FLAG_OF_LINE);
            if (node->m_flags & ATTR_FLAG_NOT_FOUND) {
                m_nodeChangeBits |= 2;
            }
        }
    }
}

void CLineFormatter::StorePageValues() {
    if (!m_settingNodes) {
        return;
    }
    const auto set = [](const std::optional<std::string>& value) { return value.has_value(); };
    // With nothing stored and nothing set there is no work. Otherwise the types are looked up one
    // by one, since a stored value may have to be cleared.
    if (m_settingNodes->Size() == 0 && std::none_of(m_pageValues.begin(), m_pageValues.end(), set)) {
        return;
    }
    for (int type = 1; type <= kPageValueCount; ++type) {
        const std::optional<std::string>& value = m_pageValues[static_cast<std::size_t>(type - 1)];
        if (LineSettingNode* node = m_settingNodes->Find(m_line, type)) {
            // An existing node takes the slot as it is, also when unset, so a value whose command
            // is gone from the line is cleared while its node stays. The type's bit is set even if
            // the value did not change: type 3 gives 8.
            node->value = value;
            m_pageValueBits |= 1u << type;
        } else if (value) {
            m_settingNodes->Append(type, value, m_line);
            m_pageValueBits |= 1u << type;
        }
    }
}
