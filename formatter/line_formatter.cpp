/*
 * Turns one line of coded text into placed characters, its height and width, and an end state.
 * SetLine clears the last line's records and loads the request's state; ReadAllTokens then takes
 * the text token by token, codes changing m_state and characters being placed at the pen. Changes
 * that hold from a certain column also go into records, which drawing replays. A line wanted for
 * its sizes alone first tries MeasurePlainLine, then MeasureTableLine, which needs to know where
 * the first stopped; both have to match the full parse. Measured advances are kept across lines
 * and checked against the face once a line.
 */
#include "formatter/line_formatter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "formatter/attr_node_list.h"
#include "formatter/line_setting_list.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/line_break.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"

namespace {

constexpr std::uint16_t kStateRecordSlack = 150;

// The 16 character sizes of the size codes, 1/600 inch.
constexpr std::int32_t kSizes[16] = {300, 272, 240, 200, 160, 144, 132, 120, 108, 96, 80, 72, 64, 56, 48, 40};

// Keeps character widths even, so that the half-width advance, width / 2, loses nothing. For
// example 72 * 4 / 5 is 57 and becomes 58. Meant for values of 0 or more.
std::int32_t UpToEven(std::int32_t v) {
    return v + (v & 1);
}

// Whether the lead byte starts a full-width mark of either punctuation set: most characters are none, and
// are told so without a search through the sets.
const std::array<bool, 256> theMarkLeads = [] {
    std::array<bool, 256> marks{};
    for (const MarkSet* set : {&theLineStartForbidden, &theLineEndForbidden}) {
        for (std::size_t i = 0; i + 1 < set->fullWidth.size(); i += 2) {
            marks[static_cast<unsigned char>(set->fullWidth[i])] = true;
        }
    }
    return marks;
}();

inline bool MayBeFullWidthMark(unsigned char lead) {
    return theMarkLeads[lead];
}

// The full-width marks of both punctuation sets numbered from 0, with their classes: closing for those no
// line may begin with, opening for those no line may end with.
class MarkTable {
public:
    // Rows exist just for lead bytes that start a mark, and marks are numbered in the order of
    // their codes. The start set is tested first, so a mark in both sets counts as closing.
    // Numbers are kept in signed bytes with -1 for no mark, which leaves room for 128 marks.
    MarkTable() {
        for (unsigned lead = 0; lead < 256; ++lead) {
            if (!theMarkLeads[lead]) {
                continue;
            }
            m_rowOfLead[lead] = static_cast<std::uint8_t>(m_rows.size());
            std::array<std::int8_t, 256>& row = m_rows.emplace_back();
            row.fill(-1);
            for (unsigned trail = 0; trail < 256; ++trail) {
                const auto l = static_cast<unsigned char>(lead);
                const auto t = static_cast<unsigned char>(trail);
                const CharClass charClass = theLineStartForbidden.HasFullWidth(l, t) ? CHAR_CLOSING
                                            : theLineEndForbidden.HasFullWidth(l, t) ? CHAR_OPENING
                                                                                     : CHAR_DOUBLE;
                if (charClass != CHAR_DOUBLE) {
                    row[trail] = static_cast<std::int8_t>(m_classes.size());
                    m_classes.push_back(charClass);
                }
            }
        }
    }
    // The mark's number, -1 for a character that is no full-width mark.
    int Index(unsigned char lead, unsigned char trail) const {
        // The lead must be tested first: m_rowOfLead is 0 both for the first row and for a lead
        // without a row.
        return theMarkLeads[lead] ? m_rows[m_rowOfLead[lead]][trail] : -1;
    }
    CharClass ClassOf(int index) const { return m_classes[static_cast<std::size_t>(index)]; }
    std::size_t Count() const { return m_classes.size(); }

private:
    std::array<std::uint8_t, 256> m_rowOfLead{};
    std::vector<std::array<std::int8_t, 256>> m_rows;
    std::vector<CharClass> m_classes;
};

// Must stay below theMarkLeads, which its constructor reads: objects at namespace scope in one
// file are initialised in the order they are defined. The same holds for thePlainStarts.
const MarkTable theMarkTable;

inline const MarkTable& theMarks() {
    return theMarkTable;
}

// The class of a two-byte character: CHAR_CLOSING or CHAR_OPENING for a full-width mark, else CHAR_DOUBLE.
inline CharClass DoubleByteClass(unsigned char lead, unsigned char trail) {
    if (!MayBeFullWidthMark(lead)) {
        return CHAR_DOUBLE;
    }
    const int index = theMarks().Index(lead, trail);
    return index < 0 ? CHAR_DOUBLE : theMarks().ClassOf(index);
}

// The named codes whose caret command changes nothing but the state (or is none): colours of text and
// rules, outline and shadow effects, the character size.
const std::array<bool, kNamedCodeCount> theStateOnlyNamedCodes = [] {
    std::array<bool, kNamedCodeCount> stateOnly{};
    for (std::size_t i = 0; i < kNamedCodeCount; ++i) {
        const std::string_view command = theNamedCodes[i].command;
        int number = 0;
        // An empty or unknown command does nothing, so it counts as state-only. A known one does
        // so when it is in the list below; the others stay false and send the line to the full
        // parse.
        stateOnly[i] = command.empty() || !CLineFormatter::LookupCaretCommand(command, number);
        switch (number) {
            case CMD_FC:
            case CMD_NO_FC:
            case CMD_TC:
            case CMD_NO_TC:
            case CMD_FO:
            case CMD_NO_FO:
            case CMD_FS:
            case CMD_NO_FS:
            case CMD_FTS:
                stateOnly[i] = true;
                break;
            default:
                break;
        }
    }
    return stateOnly;
}();

// Marks a squeeze amount that has not been measured yet. 0 cannot serve, since it is a real
// result: a mark with no empty room to give up.
constexpr std::int32_t kUnknownAmount = INT32_MIN;

// What a byte may start, for PlainCharLength.
enum PlainStart : std::uint8_t {
    kNotPlain = 0,
    kPlainSingle,
    // A lead byte whose character is plain with any trail byte of a two-byte character.
    kPlainLead,
    // A lead byte whose character is plain with some trail bytes only.
    kMaybePlainLead,
};

const std::array<PlainStart, 256> thePlainStarts = [] {
    std::array<PlainStart, 256> starts{};
    for (unsigned b = 0x20; b < SOFT_SPACE; ++b) {
        starts[b] = b == '^' ? kNotPlain : kPlainSingle;
    }
    // 0x80 and 0xFF stay not plain, as ReadToken takes neither for the lead of a two-byte
    // character. 0xB0 is a sample trail byte that tells whether this lead starts box characters at
    // all.
    for (unsigned b = 0x81; b <= 0xFE; ++b) {
        starts[b] = MayBeFullWidthMark(static_cast<unsigned char>(b)) ? kNotPlain
                    : IsBoxChar(static_cast<unsigned char>(b), 0xB0)  ? kMaybePlainLead
                                                                      : kPlainLead;
    }
    return starts;
}();

// Whether the text holds a byte below 0x20 or 0x7F (a control character, a filler or a NUL, alone or behind
// a lead byte), eight bytes at a look: no short way takes a line that does.
bool HoldsControlByte(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        // The copy avoids reading at an unaligned address. A borrow can pass into the next byte
        // just from a byte that is itself a hit, so the yes or no is right, though the marked bits
        // would not tell reliably which byte it was.
        std::uint64_t x = 0;
        std::memcpy(&x, text.data() + i, 8);
        // A byte below 0x20 borrows into its top bit, as no byte of 0x80 or more and no other byte does;
        // 0x7F is the byte the exclusive or makes 0.
        const std::uint64_t below = (x - kOnes * 0x20) & ~x & kHigh;
        const std::uint64_t filler = x ^ (kOnes * 0x7F);
        if ((below | ((filler - kOnes) & ~filler & kHigh)) != 0) {
            return true;
        }
    }
    for (; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == SOFT_SPACE) {
            return true;
        }
    }
    return false;
}

// Trail bytes of a two-byte character.
const std::array<bool, 256> theTrails = [] {
    std::array<bool, 256> trails{};
    for (unsigned b = 0; b < 256; ++b) {
        trails[b] = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
    }
    return trails;
}();

// A plain character: one the state does not change and that carries no class of its own beyond double,
// single or blank: a two-byte character that is no code, box or full-width punctuation character, or a
// printable ASCII byte other than the caret. Returns its byte length, 0 for any other character.
inline std::size_t PlainCharLength(std::string_view text, std::size_t pos) {
    // Needs pos inside the text. A lead byte at the very end gives 0, so ReadToken gets to see it
    // and ends the line there.
    const auto first = static_cast<unsigned char>(text[pos]);
    switch (thePlainStarts[first]) {
        case kPlainSingle:
            return 1;
        case kPlainLead:
            return pos + 1 < text.size() && theTrails[static_cast<unsigned char>(text[pos + 1])] ? 2 : 0;
        case kMaybePlainLead: {
            if (pos + 1 >= text.size()) {
                return 0;
            }
            const auto second = static_cast<unsigned char>(text[pos + 1]);
            return theTrails[second] && !IsBoxChar(first, second) ? 2 : 0;
        }
        default:
            return 0;
    }
}

}  // namespace

CLineFormatter::CLineFormatter(DeviceContext& displayDC, DeviceContext& measuringDC)
    : m_displayDC(displayDC), m_measuringDC(measuringDC) {
    CDataManger& store = theDataManager();
    // The two record blocks live in the shared data store and belong to this formatter until the
    // destructor releases them.
    m_varRecords = store.NewHandle(0);
    m_stateRecords = store.NewHandle(0);
    store.SetGrowth(m_stateRecords, kStateRecordSlack);
    CSystemSettings& settings = theSystemSettings();
    m_displayChinese =
        std::make_unique<CCharRenderer>(displayDC, settings.m_ChineseFonts, kHighestChineseFont);
    m_displayWestern =
        std::make_unique<CCharRenderer>(displayDC, settings.m_WesternFonts, kHighestWesternFont);
    // Layout is measured through these two renderers alone and drawing uses the other two, so
    // advances do not depend on the context the line is shown on.
    m_measureChinese =
        std::make_unique<CCharRenderer>(measuringDC, settings.m_ChineseFonts, kHighestChineseFont);
    m_measureWestern =
        std::make_unique<CCharRenderer>(measuringDC, settings.m_WesternFonts, kHighestWesternFont);
    m_chars.reserve(64);
    m_squeeze.reserve(16);
}

CLineFormatter::~CLineFormatter() {
    m_measureWestern.reset();
    m_measureChinese.reset();
    m_displayWestern.reset();
    m_displayChinese.reset();
    CDataManger& store = theDataManager();
    store.Release(m_stateRecords);
    store.Release(m_varRecords);
}

std::span<const std::uint8_t> CLineFormatter::LineRecords() const {
    const CDataManger& store = theDataManager();
    const std::uint8_t* data = store.GetData(m_stateRecords);
    return data ? std::span<const std::uint8_t>(data, store.GetSize(m_stateRecords))
                : std::span<const std::uint8_t>{};
}

std::span<const std::uint8_t> CLineFormatter::VarRecords() const {
    const CDataManger& store = theDataManager();
    const std::uint8_t* data = store.GetData(m_varRecords);
    return data ? std::span<const std::uint8_t>(data, store.GetSize(m_varRecords))
                : std::span<const std::uint8_t>{};
}

const std::optional<std::string>& CLineFormatter::PageValue(int type) const {
    static const std::optional<std::string> kNone;
    // Types 1 to 6 map to slots 0 to 5. Another type gets the static empty value, which lets the
    // function return a reference in either case.
    return type >= 1 && type <= 6 ? m_pageValues[static_cast<std::size_t>(type - 1)] : kNone;
}

void CLineFormatter::SetLine(const LineRequest& request, int parseNow) {
    // The records describe the line before, so they have to go before anything of the new line can
    // be appended.
    ClearRecords();
    m_displayChinese->Reset();
    m_displayWestern->Reset();
    m_measureChinese->Reset();
    m_measureWestern->Reset();

    m_line = request.line;
    m_width = request.width;
    m_justifyWidth = request.justifyWidth > 0 ? request.justifyWidth : request.width;
    m_requestState = request.state;
    m_settingNodes = request.settingNodes;
    m_attrNodes = request.attrNodes;
    m_paragraphHead = request.paragraphHead;
    m_carriedWidth = request.carriedWidth;
    // Kept twice: codes may change m_alignment and m_justifyAllowed during the parse, and
    // ParseLine compares them with the requested values to see whether a second pass is needed.
    // Justification is allowed for alignment 0.
    m_requestedAlignment = m_alignment = static_cast<int>(request.alignment);
    m_requestedJustifyAllowed = m_justifyAllowed = m_alignment == 0;
    m_sizesOnly = request.sizesOnly;

    std::string_view text = request.text;
    // The first byte may tell how the line ends the one before or after it in storage terms:
    // LINE_SOFT gives kind 0 and LINE_HARD kind 1, and both are removed from the text. With kind 2
    // the first byte is ordinary text and stays.
    const unsigned char kind = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    if (kind == LINE_SOFT) {
        m_lineKind = 0;
        text.remove_prefix(1);
    } else if (kind == LINE_HARD) {
        m_lineKind = 1;
        text.remove_prefix(1);
    } else {
        m_lineKind = 2;
    }
    // A line's text ends at a NUL. The short ways of a sizes-only line take no control character, so they
    // look at the whole text; the line is cut at its NUL before it goes the whole way.
    m_text = m_sizesOnly && parseNow == 1 ? text : text.substr(0, std::min(text.size(), text.find('\0')));

    m_changedFields = 0;
    m_nodeChangeBits = 0;
    // Must rise before anything is measured: the kept advances and squeeze amounts compare it with
    // their checkedInLine to check the face once in this line.
    ++m_lineCount;
    ResetLine();
    // Copied after ResetLine has loaded the request's state and before parsing changes it;
    // DrawLine starts from this copy.
    m_startState = m_state;
    if (parseNow == 1) {
        m_suppressRecords = false;
        m_secondPass = false;
        // The order matters: MeasureTableLine starts its check at m_plainStop, which
        // MeasurePlainLine sets. When both decline, the line is parsed in full.
        if (!m_sizesOnly || (!MeasurePlainLine() && !MeasureTableLine())) {
            m_text = m_text.substr(0, std::min(m_text.size(), m_text.find('\0')));
            ParseLine();
        }
        AttachAttrNodes();
        StorePageValues();
    }
}

void CLineFormatter::ClearRecords() {
    // The flag spares a call into the store for the lines that wrote no record.
    if (m_stateRecordsWritten) {
        theDataManager().ClearBlock(m_stateRecords, BlockStorage::Keep);
        m_stateRecordsWritten = false;
    }
    ClearVarRecords();
}

void CLineFormatter::ClearVarRecords() {
    if (m_varRecordsWritten) {
        theDataManager().ClearBlock(m_varRecords, BlockStorage::Keep);
        m_varRecordsWritten = false;
    }
}

void CLineFormatter::ResetLine() {
    // Leaves m_alignment, m_justifyAllowed and m_changedFields as they are, because ParseLine's
    // second pass builds on what the first one found. Code that wants a complete fresh start, as
    // LeavePlainLine does, has to reset those itself.
    m_column = 0;
    // INT_MAX means that no box character has been met; EnterBoxCell tests for it.
    m_firstBoxX = INT_MAX;
    m_firstBoxColumn = 0;
    // Two positions run side by side: the pen moves by measured advances, the grid by half a
    // character width for a single byte. MoveBack with 0 brings the pen back to the grid.
    m_penX = 0;
    m_gridX = 0;
    m_leadingBlanks = 0;
    m_lineWidth = 0;
    m_lineHeight = 0;
    m_spacing = 0;
    for (auto& value : m_pageValues) {
        value.reset();
    }
    m_pageValueBits = 0;
    m_inFrame = false;
    m_backgroundPattern = 0;
    m_overline = false;
    m_underlineStyle = 0;
    m_gradientForeground = false;
    m_pictureForeground = false;
    m_gradientBackground = false;
    m_colourBackground = false;
    m_pictureBackground = false;
    m_seenVisible = false;
    m_hasFiller = false;
    m_pageBreak = false;
    m_pending.clear();
    m_squeeze.clear();
    m_chars.clear();
    m_state = m_requestState ? ExtendedPrintState(*m_requestState) : ExtendedPrintState();
    m_state.ResetLineLocal();
}

void CLineFormatter::CopyStateOut() const {
    // ResetLine reads the same object again for a second pass, so it may be written just when the
    // parse is over. Without a request state there is nothing to write to.
    if (m_requestState) {
        *m_requestState = m_state.Base();
    }
}

void CLineFormatter::BuildStateRecord() {
    if (m_changedFields == 0) {
        // The record of a line that changes nothing is its end mark alone.
        m_compact.bytes[0] = kStateRecordEnd;
        m_compact.length = 1;
        return;
    }
    m_compact = BuildCompactRecord(m_state.Base(), m_changedFields);
}

// ---- Tokens -----------------------------------------------------------------------------------------------

void CLineFormatter::ReadAllTokens() {
    std::size_t pos = 0;
    while (pos < m_text.size()) {
        // A run of plain characters changes no state, so it is placed in one go. What stopped the
        // run still needs ReadToken.
        if (m_shortCuts && PlainCharLength(m_text, pos) != 0) {
            pos = ReadPlainRun(pos);
            if (pos >= m_text.size()) {
                break;
            }
        }
        const Token token = ReadToken(pos);
        // 31 ends the line at a NUL or at a lead byte without its trail byte.
        if (token.code == 31) {
            break;
        }
        // Token codes 32 to 500 are characters: a single byte gives its own value, two-byte and
        // box characters give 300. Codes lie below and leave the height alone. A raise counts in
        // either direction, so height 160 with raise -20 needs 180.
        if (token.code >= 32 && token.code <= 500) {
            const std::int32_t raise = Get(StateField::VerticalTop) ? 0 : std::abs(Get(StateField::Raise));
            m_lineHeight = std::max(m_lineHeight, Get(StateField::Height) + raise);
        }
        // The token of a caret command that ends the reading of the line: what stands behind it is
        // not parsed.
        if (token.code == 1) {
            break;
        }
        // At least one byte is taken, so a token that reports no length cannot stop the loop from
        // advancing.
        pos += std::max<std::size_t>(token.used, 1);
    }
}

void CLineFormatter::ParseLine() {
    const std::int32_t startJustify = Get(StateField::ParagraphJustify);
    ReadAllTokens();
    // A line without characters is as high as the character size in force at its end.
    if (m_chars.empty()) {
        m_lineHeight = Get(StateField::Height);
    }
    const std::int32_t endJustify = Get(StateField::ParagraphJustify);
    if (m_hasFiller && (endJustify != startJustify || m_justifyAllowed != m_requestedJustifyAllowed ||
                        m_alignment != m_requestedAlignment)) {
        // Every filler of the line follows the justification the line ends with. The alignment and
        // justifyAllowed that the first pass ended with stay: the codes that set them are ignored now.
        const std::int32_t firstHeight = m_lineHeight;
        ResetLine();
        ClearVarRecords();
        // ResetLine has just loaded the request's state again, so the final justification is put
        // in after it; from there the fillers are judged by it from the first byte on.
        m_state.Set(StateField::ParagraphJustify, endJustify);
        // The first pass's state records are still in the store. Writing them again would double
        // them and break the ascending columns that DrawLine relies on. The variable records were
        // cleared and may be written anew.
        m_suppressRecords = true;
        m_secondPass = true;
        ReadAllTokens();
        m_lineHeight = firstHeight;
    }
    PlaceLine();
}

CLineFormatter::Token CLineFormatter::ReadToken(std::size_t pos) {
    const unsigned char first = static_cast<unsigned char>(m_text[pos]);
    if (first >= 0x80) {
        if (pos + 1 >= m_text.size()) {
            return {31, 1};
        }
        const unsigned char second = static_cast<unsigned char>(m_text[pos + 1]);
        // The tests run from the special to the general: codes, then box characters, then ordinary
        // two-byte characters. A pair that fits none of them is skipped as two bytes with token 0.
        if (IsCodeChar(first, second)) {
            // The two bytes are used in reverse: the second, shifted by kCatalogLeadOffset, gives
            // the code's group, and the first gives the value within it.
            return ReadCodeChar(pos, static_cast<unsigned char>(second + kCatalogLeadOffset), first);
        }
        if (IsBoxChar(first, second)) {
            return ReadBoxChar(pos, second);
        }
        if (first != 0x80 && first != 0xFF &&
            ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))) {
            return ReadDoubleByte(pos, first * 256u + second);
        }
        return {0, 2};
    }
    return ReadSingleByte(pos, first);
}

void CLineFormatter::AppendStateRecord(int column, StateField field, std::int32_t value) {
    if (m_suppressRecords) {
        return;
    }
    LineStateRecord record;
    // The record stores the column in 16 bits, so a larger one is held at 0xFFFF instead of
    // wrapping round to a small column that DrawLine would meet too early.
    record.column = static_cast<std::uint16_t>(std::clamp(column, 0, 0xFFFF));
    record.field = static_cast<std::uint8_t>(field);
    record.size = static_cast<std::uint8_t>(StateFieldSize(field));
    record.value = static_cast<std::uint32_t>(value);
    std::array<std::uint8_t, LineStateRecord::kBytes> bytes{};
    WriteLineRecord(bytes, record);
    theDataManager().Append(m_stateRecords, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    m_stateRecordsWritten = true;
}

void CLineFormatter::Change(StateField field, std::int32_t value, int column) {
    m_state.Set(field, value);
    // The value is read back from the state, so the record holds what the field took, not what was
    // asked. Settings that concern the line as a whole, such as line spacing or paragraph
    // justification, go through m_state.Set alone and leave no record.
    AppendStateRecord(column, field, m_state.Get(field));
}

void CLineFormatter::SetSize(std::int32_t height, std::int32_t width, int column) {
    Change(StateField::Height, height, column);
    Change(StateField::Width, width, column);
    Mark(CHANGED_HEIGHT | CHANGED_WIDTH);
}

CLineFormatter::Token CLineFormatter::ReadCodeChar(std::size_t pos, unsigned char lead, unsigned char p) {
    const int column = static_cast<int>(pos);
    const int n = p - 0x80;
    // A code takes two bytes, and 16 lies outside the range of characters, so it adds nothing to
    // the line height.
    Token token{16, 2};
    switch (lead) {
        case 0x81:
        case 0x82:
        case 0x83:
        case 0x84: {
            // Four groups of 128 codes in one row: lead 0x82 with p 0x85 is 128 + 5 = 133. An
            // index past the table, or one with an empty command, does nothing.
            const std::size_t index = static_cast<std::size_t>((lead - 0x81) * 128 + n);
            if (index < kNamedCodeCount && !theNamedCodes[index].command.empty()) {
                std::string command = "#";
                command += theNamedCodes[index].command;
                // The length the command reports is not needed: its text comes from the table, and
                // in the line the code is two bytes long.
                int used = 0;
                ParseCaretCommand(command, used, column);
            }
            break;
        }
        case 0x88:
            if (p <= 0xBF) {
                // Gives -5 for p 0x80 down to -320 for 0xBF. Group 0x9B sets the spacings from 0
                // upwards.
                m_state.Set(StateField::LineSpacing, -(p - 0x7F) * 5);
                Mark(CHANGED_LINE_SPACING);
            } else if (p == 0xFC || p == 0xFD) {
                // In the second pass the final justification is already in force from the start of
                // the line; taking the code again would undo that for the fillers before it.
                if (!m_secondPass) {
                    m_state.Set(StateField::ParagraphJustify, p == 0xFC ? 1 : 0);
                    Mark(CHANGED_PARAGRAPH_JUSTIFY);
                }
            } else if (p == 0xFE || p == 0xFF) {
                Change(StateField::BoldStroke, p == 0xFE ? 1 : 0, column);
                Mark(CHANGED_BOLD_STROKE);
            }
            break;
        case 0x89:
            if (p == 0xDE) {
                // The command's text follows the two bytes of this code. If no command is
                // recognised there, the code alone is skipped and the text behind it is read as
                // usual.
                const Token command = ReadCaretAt(pos, pos + 2);
                if (command.used > 0) {
                    return command;
                }
            }
            break;
        case 0x91:
            Change(StateField::ChineseFont, n, column);
            Mark(CHANGED_CHINESE_FONT);
            break;
        case 0x92:
            if (p <= 0xAF) {
                // The low four bits pick the size and the block above them the width. p 0x84 is
                // 160 by 160, 0x94 has width 128 and 0xA4 width 200.
                const std::int32_t size = kSizes[n % 16];
                std::int32_t width = size;
                if (p >= 0x90 && p <= 0x9F) {
                    width = UpToEven(size * 4 / 5);
                } else if (p >= 0xA0) {
                    width = UpToEven(size * 5 / 4);
                }
                SetSize(size, width, column);
            } else if (p >= 0xB0 && p <= 0xB7) {
                SetSize(kSizes[p - 0xB0], kSizes[p - 0xB0], column);
            } else if (p >= 0xC0 && p <= 0xDF) {
                const std::int32_t size = kSizes[n % 16];
                // Two thirds or one and a half times the size: p 0xC3 gives 200 * 2 / 3 = 133,
                // made even as 134.
                SetSize(size, UpToEven(p <= 0xCF ? size * 2 / 3 : size * 3 / 2), column);
            }
            break;
        case 0x93:
            if (p <= 0xF5) {
                // Square sizes in steps of 6 units, from 12 for p 0x80 to 714 for 0xF5.
                SetSize((p - 126) * 6, (p - 126) * 6, column);
            }
            break;
        case 0x94:
            switch (p) {
                case 0x80:
                case 0x81:
                    Change(StateField::Effect, p == 0x80 ? 1 : 0, column);
                    Change(StateField::EffectColor, kNoColor, column);
                    Mark(CHANGED_EFFECT);
                    break;
                case 0x82:
                    m_inFrame = true;
                    if (!m_chars.empty()) {
                        // The start is marked on the character before the frame; those placed from
                        // here on carry ATTR_IN_FRAME through GlyphTemplate.
                        m_chars.back().attributes |= ATTR_FRAME_START;
                    }
                    break;
                case 0x83:
                    m_inFrame = false;
                    break;
                case 0x84:
                case 0x85:
                    Change(StateField::TextPattern, p == 0x84 ? 8 : 0, column);
                    Mark(CHANGED_TEXT_PATTERN);
                    break;
                case 0x86:
                case 0x87:
                case 0x88:
                case 0x89:
                    Change(StateField::SuperSub, p == 0x86 ? 1 : p == 0x88 ? 2 : 0, column);
                    break;
                case 0x8A:
                case 0x8B:
                case 0x8C:
                case 0x8D: {
                    constexpr std::int32_t kRotation[] = {90, 270, 180, 0};
                    Change(StateField::Rotation, kRotation[p - 0x8A], column);
                    Mark(CHANGED_ROTATION);
                    break;
                }
                case 0x8E:
                case 0x8F:
                case 0x90:
                    Change(StateField::Italic, p == 0x8E ? 1 : p == 0x8F ? 2 : 0, column);
                    Mark(CHANGED_ITALIC);
                    break;
                case 0x91:
                case 0x92:
                    m_overline = p == 0x91;
                    break;
                case 0x9A:
                    m_underlineStyle = 0;
                    break;
                case 0x9B:
                case 0x9C:
                    Change(StateField::VerticalTop, p == 0x9B ? 1 : 0, column);
                    break;
                case 0x9D:
                case 0x9E:
                    m_justifyAllowed = false;
                    // Justification is switched off in both passes, but the alignment is left
                    // alone in the second, which runs with the alignment the first one ended with.
                    if (!m_secondPass) {
                        m_alignment = p == 0x9D ? 1 : 2;
                    }
                    break;
                case 0xA0:
                case 0xA1:
                    Change(StateField::TableOpen, p == 0xA0 ? 1 : 0, column);
                    Mark(CHANGED_TABLE_OPEN);
                    break;
                case 0xA2:
                case 0xA3:
                    m_state.Set(StateField::TablePageBreak, p == 0xA2 ? 1 : 0);
                    Mark(CHANGED_TABLE_PAGE_BREAK);
                    break;
                default:
                    if (p >= 0x93 && p <= 0x99) {
                        m_underlineStyle = p - 0x92;
                    }
                    break;
            }
            break;
        case 0x95:
            if (p <= 0x86) {
                // Patterns 1 to 7 for p 0x80 to 0x86; 7 is the black band, in which DrawLine turns
                // black text white.
                m_backgroundPattern = p - 0x7F;
            } else if (p == 0x87) {
                m_backgroundPattern = 0;
            } else if (p <= 0x8E) {
                // Packs a shadow in the form SetEffects takes apart: 4 in the upper bits and 2 to
                // 8 in the low byte, for p 0x88 to 0x8E.
                Change(StateField::Effect, 0x400 + (p - 0x86), column);
                Change(StateField::EffectColor, static_cast<std::int32_t>(MakeRgb(192, 192, 192)), column);
                Mark(CHANGED_EFFECT);
            } else if (p == 0x8F) {
                Change(StateField::Effect, 0, column);
                Change(StateField::EffectColor, kNoColor, column);
                Mark(CHANGED_EFFECT);
            } else if (p <= 0x97) {
                Change(StateField::TextPattern, p == 0x97 ? 0 : p - 0x8F, column);
                Mark(CHANGED_TEXT_PATTERN);
            }
            break;
        case 0x96:
            Change(StateField::WesternFont, n, column);
            Mark(CHANGED_WESTERN_FONT);
            break;
        case 0x97:
            MoveBack(n);
            break;
        case 0x98:
            // Adds to the raise in force, whereas the character spacing below replaces the old
            // value. p 0xBF changes nothing, 0xC5 adds 6 * 10 / 3 = 20 and 0xB9 takes 20 away.
            Change(StateField::Raise, Get(StateField::Raise) + (p - 0xBF) * 10 / 3, column);
            token.code = 30;
            break;
        case 0x99:
            Change(StateField::CharSpacing, (p - 0xBF) * 10 / 3, column);
            Mark(CHANGED_CHAR_SPACING);
            break;
        case 0x9B:
            m_state.Set(StateField::LineSpacing, n * 5);
            Mark(CHANGED_LINE_SPACING);
            break;
        case 0x9C:
        case 0x9D:
        case 0x9E:
        case 0x9F: {
            // The code holds a width step and, in its low three bits, the ratio of height to
            // width. Lead 0x9D with p 0x8A gives n = 10 and k = 16 + 1 = 17, so the width is 18 *
            // 8 = 144; n % 8 is 2, so the height is two thirds of it, 96.
            const int k = (lead - 0x9C) * 16 + n / 8;
            const std::int32_t width = UpToEven((k + 1) * 8);
            std::int32_t height = width;
            switch (n % 8) {
                case 0:
                    height = width / 3;
                    break;
                case 1:
                    height = width / 2;
                    break;
                case 2:
                    height = width * 2 / 3;
                    break;
                case 3:
                    height = width * 3 / 4;
                    break;
                case 4:
                    height = width * 4 / 3;
                    break;
                case 5:
                    height = width * 3 / 2;
                    break;
                case 6:
                    height = width * 2;
                    break;
                default:
                    height = width * 3;
                    break;
            }
            SetSize(height, width, column);
            break;
        }
        default:
            break;
    }
    return token;
}

CLineFormatter::Token CLineFormatter::ReadBoxChar(std::size_t pos, unsigned char trail) {
    // EnterBoxCell sets the pen and the state for the cell, and LeaveBoxCell moves on, so the
    // glyph has to be added between them. MeasureTableLine uses the same pair without a glyph.
    const std::int32_t ruleWidth = EnterBoxCell(pos, trail);
    m_charClass = CHAR_BOX;
    AddGlyph(ruleWidth, pos);
    LeaveBoxCell(ruleWidth);
    return {300, 2};
}

std::int32_t CLineFormatter::EnterBoxCell(std::size_t pos, unsigned char trail) {
    const int column = static_cast<int>(pos);
    // Box characters have to stay in their columns, so a line that holds one is not stretched.
    m_justifyAllowed = false;
    m_spacing = 2 * Get(StateField::CharSpacing);
    const bool topLeft = trail >= 0xB0 && trail <= 0xB3;
    // A top-left corner, or a box character met while no cell is set, takes the current character
    // size as the table's cell. Later box characters bring the size back to that cell if a code
    // has changed it.
    if (Get(StateField::RuleHeight) == 0 || topLeft) {
        m_state.Set(StateField::RuleHeight, Get(StateField::Height));
        m_state.Set(StateField::RuleWidth, Get(StateField::Width));
        m_state.Set(StateField::RuleSpacing, Get(StateField::CharSpacing));
        Mark(CHANGED_RULE_CELL);
    } else {
        // Inside a table the characters keep the box cell; the changed-field bits go with the records so
        // that the line's compact record still gives its end state.
        if (Get(StateField::Height) != Get(StateField::RuleHeight)) {
            Change(StateField::Height, Get(StateField::RuleHeight), column);
            Mark(CHANGED_HEIGHT);
        }
        if (Get(StateField::Width) != Get(StateField::RuleWidth)) {
            Change(StateField::Width, Get(StateField::RuleWidth), column);
            Mark(CHANGED_WIDTH);
        }
        if (Get(StateField::CharSpacing) != static_cast<std::int16_t>(Get(StateField::RuleSpacing))) {
            Change(StateField::CharSpacing, Get(StateField::RuleSpacing), column);
            Mark(CHANGED_CHAR_SPACING);
        }
    }
    const std::int32_t ruleWidth = Get(StateField::RuleWidth);
    const std::int32_t ruleSpacing = static_cast<std::int16_t>(Get(StateField::RuleSpacing));
    if (m_firstBoxX == INT_MAX) {
        m_firstBoxX = m_gridX;
        m_firstBoxColumn = m_column;
        m_penX = m_firstBoxX;
    } else {
        // The pen is worked out from the column count and not from the advances before it, so
        // vertical rules line up whatever the characters between them measure. With a rule width
        // of 160, no spacing and the first box at column 0 and x 0, a box at column 10 stands at
        // 800.
        m_penX = (m_column - m_firstBoxColumn) * std::max(0, ruleWidth / 2 + ruleSpacing) + m_firstBoxX;
    }
    if (topLeft) {
        // Font 10 is one of those whose bytes take half a character width, so Western text inside
        // the table keeps to the columns. The bottom-right corner returns to font 0.
        Change(StateField::WesternFont, 10, column);
        Mark(CHANGED_WESTERN_FONT);
    } else if (trail >= 0xBC && trail <= 0xBF) {
        Change(StateField::WesternFont, 0, column);
        Mark(CHANGED_WESTERN_FONT);
    }
    return ruleWidth;
}

void CLineFormatter::LeaveBoxCell(std::int32_t ruleWidth) {
    m_column += 2;
    // The pen moves by the rule cell and the grid by the character's width. Negative spacing can
    // bring a step down to 0 but not move either of them backwards.
    m_penX += std::max(0, ruleWidth + m_spacing);
    m_gridX += std::max(0, Get(StateField::Width) + m_spacing);
    m_seenVisible = true;
}

std::int32_t CLineFormatter::SqueezeAmount(unsigned code, CharClass charClass) {
    const int mark =
        theMarks().Index(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code));
    if (!m_shortCuts || mark < 0) {
        return MeasureSqueezeAmount(code, charClass);
    }
    return KeptSqueezeAmount(SqueezeState(), mark, code, charClass);
}

CLineFormatter::SqueezeAmounts& CLineFormatter::SqueezeState() {
    // The first part of the key is a fixed 0 because marks are measured in face 0 whatever Chinese
    // font the state names.
    SqueezeAmounts& kept = m_squeezeAmounts.Of({0, Get(StateField::Height), Get(StateField::Width)});
    if (kept.checkedInLine != m_lineCount) {
        const std::string_view face = m_measureChinese->FaceOfIndex(0).value_or(std::string_view());
        // The face behind the index may have changed since an earlier line; then the amounts no
        // longer hold and are measured again as they are needed.
        if (kept.checkedInLine == 0 || kept.face != face) {
            kept.face.assign(face);
            kept.amounts.assign(theMarks().Count(), kUnknownAmount);
        }
        kept.checkedInLine = m_lineCount;
    }
    return kept;
}

std::int32_t CLineFormatter::KeptSqueezeAmount(SqueezeAmounts& state, int mark, unsigned code,
                                               CharClass charClass) {
    std::int32_t& amount = state.amounts[static_cast<std::size_t>(mark)];
    if (amount == kUnknownAmount) {
        amount = MeasureSqueezeAmount(code, charClass);
    }
    return amount;
}

std::int32_t CLineFormatter::MeasureSqueezeAmount(unsigned code, CharClass charClass) {
    const std::int32_t width = Get(StateField::Width);
    const std::int32_t height = Get(StateField::Height);
    // Remembers the last size converted, so a row of marks in one size is not converted again for
    // each of them.
    if (m_squeezeSize.width != width || m_squeezeSize.height != height) {
        m_squeezeSize = {width, height, Inch600ToTenthMM(width), Inch600ToTenthMM(height)};
    }
    const int width10 = m_squeezeSize.width10;
    const GlyphRecord glyph =
        m_measured.ChineseGlyph(*m_measureChinese, m_squeezeSize.height10, width10 / 2, code);
    std::int32_t amount = 0;
    if (charClass == CHAR_CLOSING) {
        // A closing mark gives up its right bearing beyond a sixth of the width. With a width of
        // 96 tenths of a millimetre and a bearing of 60, 16 stay and 44 go. An opening mark gives
        // up its left bearing beyond a sixteenth.
        if (width10 / 6 < glyph.rightBearing) {
            amount = TenthMMToInch600(glyph.rightBearing - width10 / 6);
        }
    } else if (width10 / 16 < glyph.leftBearing) {
        amount = TenthMMToInch600(glyph.leftBearing - width10 / 16);
    }
    // A mark keeps at least half its width: with a width of 240, an amount of 130 is cut to 120.
    if (width - amount < width / 2) {
        amount = width / 2;
    }
    return amount;
}

void CLineFormatter::NoteSqueezePoint(unsigned code) {
    const std::int32_t amount = SqueezeAmount(code, m_charClass);
    // Must run before AddGlyph, so that the size of m_chars is the index the mark is about to get.
    // The sign tells the side: negative for a closing mark, positive for an opening one.
    m_squeeze.push_back(
        {static_cast<std::int32_t>(m_chars.size()), m_charClass == CHAR_CLOSING ? -amount : amount});
}

CLineFormatter::Token CLineFormatter::ReadDoubleByte(std::size_t pos, unsigned code) {
    // Full-width punctuation: closing marks (those no line may begin with) lose their empty right half,
    // opening marks (those no line may end with) their empty left half.
    const auto lead = static_cast<unsigned char>(code >> 8);
    const auto trail = static_cast<unsigned char>(code & 0xFF);
    m_charClass = DoubleByteClass(lead, trail);
    // A turned mark is not squeezed. GlyphTemplate applies the same test, so such a mark gets
    // neither ATTR_CLOSING nor ATTR_OPENING.
    if (m_charClass != CHAR_DOUBLE && Get(StateField::Rotation) == 0) {
        NoteSqueezePoint(code);
    }
    const std::int32_t width = Get(StateField::Width);
    AddGlyph(width, pos);
    m_column += 2;
    m_spacing = 2 * Get(StateField::CharSpacing);
    m_penX += std::max(0, width + m_spacing);
    m_gridX += std::max(0, width + m_spacing);
    m_seenVisible = true;
    return {300, 2};
}

std::int32_t CLineFormatter::MeasureWestern(unsigned char byte) {
    if (!m_shortCuts || byte >= 0x80) {
        return MeasureWesternNow(byte);
    }
    return KeptWestern(WesternState(), byte);
}

CLineFormatter::WesternAdvances& CLineFormatter::WesternState() {
    // The key holds the state values that MeasureWesternNow reads. If it comes to depend on
    // another one, that has to join the key, or advances kept for a different state would be
    // returned.
    const StateMeasureKey key{Get(StateField::WesternFont), Get(StateField::Height), Get(StateField::Width)};
    WesternAdvances& state = m_western.Of(key);
    if (state.checkedInLine != m_lineCount) {
        const std::string_view face = m_measureWestern->FaceOfIndex(key.font).value_or(std::string_view());
        if (state.checkedInLine == 0 || state.face != face) {
            state.face.assign(face);
            state.known = {};
        }
        state.checkedInLine = m_lineCount;
    }
    return state;
}

inline std::int32_t CLineFormatter::KeptWestern(WesternAdvances& state, unsigned char byte) {
    // One bit per byte tells whether its advance is known: byte 65 has bit 1 of word 1. Clearing
    // the bits in WesternState is thus enough to discard the advances.
    std::uint64_t& known = state.known[byte / 64];
    const std::uint64_t bit = std::uint64_t{1} << (byte % 64);
    if (!(known & bit)) {
        state.advances[byte] = MeasureWesternNow(byte);
        known |= bit;
    }
    return state.advances[byte];
}

std::int32_t CLineFormatter::MeasureWesternNow(unsigned char byte) {
    const std::int32_t width = Get(StateField::Width);
    const std::int32_t font = Get(StateField::WesternFont);
    if (font >= 10 && font <= 20) {
        return width / 2;
    }
    std::int32_t advance = TenthMMToInch600(
        m_measured.WesternAdvance(*m_measureWestern, font, Inch600ToTenthMM(Get(StateField::Height)), byte));
    // A narrow character gets a sixteenth of what it lacks to the full width: at width 160 an
    // advance of 80 becomes 85.
    if (advance < width) {
        advance += (width - advance) / 16;
    }
    // The marks . , : ; ! (the first five of those no line may begin with) keep room after them.
    if (const int mark = theLineStartForbidden.AsciiIndex(byte); mark >= 1 && mark <= 5) {
        // An advance of 47 at width 160 becomes 47 + 20 = 67. The widening stops at half the
        // width, and a mark that is wider already keeps its advance.
        advance = std::max(advance, std::min(advance + width / 8, width / 2));
    }
    return advance;
}

CLineFormatter::Token CLineFormatter::ReadCaretAt(std::size_t pos, std::size_t textStart) {
    int used = 0;
    const int code = ParseCaretCommand(m_text.substr(textStart), used, static_cast<int>(textStart));
    if (code == CARET_NONE) {
        return {0, 0};
    }
    // The length counts from the start of the token, so it includes what introduces the command:
    // one byte for a caret, two for a code character.
    const std::size_t total = textStart - pos + static_cast<std::size_t>(used);
    // These three results become token 1, which makes ReadAllTokens stop behind the command.
    if (code == CARET_OTHER_AT || code == CARET_AT_ZZ || code == CARET_PAGE_VALUE) {
        return {1, total};
    }
    return {code, total};
}

CLineFormatter::Token CLineFormatter::ReadSingleByte(std::size_t pos, unsigned char byte) {
    if (byte == 0) {
        return {31, 1};
    }
    if (byte == '^') {
        // A caret that starts no command falls through and is placed as an ordinary character.
        const Token command = ReadCaretAt(pos, pos + 1);
        if (command.used > 0) {
            return command;
        }
    }
    std::int32_t advance = 0;
    const std::int32_t width = Get(StateField::Width);
    const std::int32_t charSpacing = Get(StateField::CharSpacing);
    if (byte == SOFT_SPACE) {
        // Noted even when the filler is dropped below, since ParseLine needs it to decide on a
        // second pass.
        m_hasFiller = true;
        // Behind visible text in a justified paragraph the filler takes no room and is not placed.
        // Elsewhere, and so also at the start of the line, it stands as a blank of half the width.
        if (m_seenVisible && Get(StateField::ParagraphJustify) && (m_justifyAllowed || m_alignment != 0)) {
            return {0, 1};
        }
    } else if (byte < 0x20) {
        return {0, 1};
    }
    if (byte == ' ' || byte == SOFT_SPACE) {
        advance = width / 2;
        if (!m_seenVisible) {
            // Blanks before the first visible character are summed separately with their spacing,
            // so the indent is known apart from the text.
            m_leadingBlanks += std::max(0, advance + charSpacing);
        }
        m_charClass = CHAR_BLANK;
    } else {
        advance = MeasureWestern(byte);
        m_charClass = CHAR_SINGLE;
        m_seenVisible = true;
    }
    AddGlyph(advance, pos);
    m_column += 1;
    m_spacing = charSpacing;
    m_penX += std::max(0, advance + charSpacing);
    // The grid takes half a character width whatever the byte measured; the pen above takes the
    // real advance.
    m_gridX += std::max(0, width / 2 + charSpacing);
    return {byte, 1};
}

std::size_t CLineFormatter::ReadPlainRun(std::size_t pos) {
    // What ReadToken does for each plain character, with the state's values read once for the run.
    std::size_t length = PlainCharLength(m_text, pos);
    if (length == 0) {
        return pos;
    }
    const std::int32_t width = Get(StateField::Width);
    const std::int32_t charSpacing = Get(StateField::CharSpacing);
    const std::int32_t raise = Get(StateField::VerticalTop) ? 0 : std::abs(Get(StateField::Raise));
    const std::int32_t tokenHeight = Get(StateField::Height) + raise;
    const std::int32_t doubleStep = std::max(0, width + 2 * charSpacing);
    const std::int32_t halfStep = std::max(0, width / 2 + charSpacing);
    // GlyphTemplate looks at m_charClass. With CHAR_DOUBLE it sets none of the box, blank, closing
    // and opening bits, so one template serves the three kinds of character below.
    m_charClass = CHAR_DOUBLE;
    const PlacedChar glyph = GlyphTemplate();
    PlacedChar blankChar = glyph;
    blankChar.charClass = CHAR_BLANK;
    blankChar.attributes |= ATTR_BLANK;
    PlacedChar singleChar = glyph;
    singleChar.charClass = CHAR_SINGLE;
    PlacedChar doubleChar = glyph;
    doubleChar.charClass = CHAR_DOUBLE;
    doubleChar.advance = width;
    m_lineHeight = std::max(m_lineHeight, tokenHeight);
    // Every character takes a byte or more, so the characters to come fit in this room.
    m_chars.reserve(m_chars.size() + (m_text.size() - pos));
    std::int32_t penX = m_penX;
    std::int32_t gridX = m_gridX;
    std::int32_t spacing = m_spacing;
    bool seenVisible = m_seenVisible;
    CharClass charClass = m_charClass;
    // The state stays the same over the run: its Western advances are found once.
    WesternAdvances* western = nullptr;
    const std::size_t start = pos;
    do {
        PlacedChar c;
        const auto byte = static_cast<unsigned char>(m_text[pos]);
        if (length == 2) {
            // A run of two-byte characters, each of the same advance.
            charClass = CHAR_DOUBLE;
            spacing = 2 * charSpacing;
            seenVisible = true;
            do {
                PlacedChar& placed = m_chars.emplace_back(doubleChar);
                placed.offset = static_cast<std::int32_t>(pos);
                placed.x = penX;
                placed.gridX = gridX;
                penX += doubleStep;
                gridX += doubleStep;
                pos += 2;
            } while (pos + 1 < m_text.size() &&
                     thePlainStarts[static_cast<unsigned char>(m_text[pos])] == kPlainLead &&
                     theTrails[static_cast<unsigned char>(m_text[pos + 1])]);
            // In a do loop continue goes to the condition, which finds the length of the character
            // now at pos; the single-byte code below is skipped.
            continue;
        }
        if (byte == ' ') {
            c = blankChar;
            c.advance = width / 2;
            if (!seenVisible) {
                m_leadingBlanks += std::max(0, c.advance + charSpacing);
            }
            charClass = CHAR_BLANK;
            spacing = charSpacing;
        } else {
            c = singleChar;
            if (western == nullptr) {
                western = &WesternState();
            }
            c.advance = KeptWestern(*western, byte);
            charClass = CHAR_SINGLE;
            spacing = charSpacing;
            seenVisible = true;
        }
        c.offset = static_cast<std::int32_t>(pos);
        c.x = penX;
        c.gridX = gridX;
        m_chars.push_back(c);
        penX += std::max(0, c.advance + spacing);
        gridX += halfStep;
        ++pos;
    } while (pos < m_text.size() && (length = PlainCharLength(m_text, pos)) != 0);
    // The run worked on local copies; they must be written back before another token is read, as
    // the next character is placed from the members.
    m_penX = penX;
    m_gridX = gridX;
    m_spacing = spacing;
    m_seenVisible = seenVisible;
    m_charClass = charClass;
    // A single-byte character takes one column and a two-byte one two, so the columns passed equal
    // the bytes read.
    m_column += static_cast<int>(pos - start);
    return pos;
}

bool CLineFormatter::MeasurePlainLine() {
    // On true the height, width, leading blanks and end state are set as a full parse would set
    // them, without placing characters in m_chars. On false the line is as SetLine left it, and
    // m_plainStop tells where to look for a box character.
    m_plainStop = 0;
    if (!m_shortCuts || m_alignment != 0) {
        return false;
    }
    const std::string_view text = m_text;
    std::vector<PlainChar>& chars = m_plainChars;
    chars.clear();
    std::int32_t penX = 0;
    std::int32_t gridX = 0;
    std::int32_t leadingBlanks = 0;
    std::int32_t lineHeight = 0;
    std::size_t leading = 0;
    bool seenVisible = false;
    // Where the first code character taken is (npos: none yet).
    std::size_t firstCode = std::string_view::npos;
    // The state stays the same between code characters: its measures are found once for each stretch.
    std::int32_t width = 0;
    std::int32_t charSpacing = 0;
    std::int32_t doubleStep = 0;
    std::int32_t halfStep = 0;
    std::int32_t charHeight = 0;
    bool upright = true;
    bool heightTaken = false;
    WesternAdvances* western = nullptr;
    SqueezeAmounts* squeeze = nullptr;
    const auto takeState = [&] {
        width = Get(StateField::Width);
        charSpacing = Get(StateField::CharSpacing);
        doubleStep = std::max(0, width + 2 * charSpacing);
        halfStep = std::max(0, width / 2 + charSpacing);
        charHeight =
            Get(StateField::Height) + (Get(StateField::VerticalTop) ? 0 : std::abs(Get(StateField::Raise)));
        upright = Get(StateField::Rotation) == 0;
        // Cleared with each new stretch, so a size counts towards the line height just when a
        // character follows in it. A size code with no character behind it does not make the line
        // higher.
        heightTaken = false;
        // Both point to measures for the old state, so they have to be looked up again after a
        // code.
        western = nullptr;
        squeeze = nullptr;
    };
    takeState();
    for (std::size_t pos = 0; pos < text.size();) {
        const auto first = static_cast<unsigned char>(text[pos]);
        if (first < 0x80) {
            if (first < 0x20 || first == '^' || first == SOFT_SPACE) {
                return LeavePlainLine(pos, firstCode);
            }
            PlainChar& c = chars.emplace_back();
            c.x = penX;
            if (first == ' ') {
                c.advance = width / 2;
                c.charClass = CHAR_BLANK;
                if (!seenVisible) {
                    leadingBlanks += std::max(0, c.advance + charSpacing);
                    ++leading;
                }
            } else {
                if (western == nullptr) {
                    western = &WesternState();
                }
                c.advance = KeptWestern(*western, first);
                c.charClass = CHAR_SINGLE;
                seenVisible = true;
            }
            penX += std::max(0, c.advance + charSpacing);
            gridX += halfStep;
            if (!heightTaken) {
                lineHeight = std::max(lineHeight, charHeight);
                heightTaken = true;
            }
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size()) {
            return LeavePlainLine(pos, firstCode);
        }
        const auto second = static_cast<unsigned char>(text[pos + 1]);
        if (IsCodeChar(first, second)) {
            // A code character that only changes the state is taken as the whole way takes it; any other
            // sends the line the whole way, with what the codes before it changed undone.
            const auto lead = static_cast<unsigned char>(second + kCatalogLeadOffset);
            if (!ChangesStateOnly(lead, first)) {
                return LeavePlainLine(pos, firstCode);
            }
            if (firstCode == std::string_view::npos) {
                // Codes come mostly with more than plain characters: a line holding a control character or
                // a filler behind its first code goes the whole way before any code is taken.
                if (HoldsControlByte(text.substr(pos))) {
                    // No code has been taken yet, so there is nothing to undo here, unlike in
                    // LeavePlainLine.
                    m_plainStop = pos;
                    return false;
                }
                firstCode = pos;
            }
            // Moving back looks at the characters passed, and on this way they are in m_plainChars
            // while m_chars stays empty, so ReadCodeChar cannot be used for it.
            if (lead == 0x97) {
                MoveBackPlain(first - 0x80, penX, gridX);
            } else {
                ReadCodeChar(pos, lead, first);
            }
            takeState();
            pos += 2;
            continue;
        }
        if (thePlainStarts[first] == kPlainLead && theTrails[second]) {
            // A run of two-byte characters that are no marks, each of the same advance.
            do {
                chars.push_back({penX, width, 0, CHAR_DOUBLE});
                penX += doubleStep;
                gridX += doubleStep;
                pos += 2;
            } while (pos + 1 < text.size() &&
                     thePlainStarts[static_cast<unsigned char>(text[pos])] == kPlainLead &&
                     theTrails[static_cast<unsigned char>(text[pos + 1])]);
            seenVisible = true;
            if (!heightTaken) {
                lineHeight = std::max(lineHeight, charHeight);
                heightTaken = true;
            }
            continue;
        }
        if (first == 0x80 || first == 0xFF || !theTrails[second] || IsBoxChar(first, second)) {
            return LeavePlainLine(pos, firstCode);
        }
        PlainChar& c = chars.emplace_back();
        c.x = penX;
        if (upright && MayBeFullWidthMark(first)) {
            if (const int mark = theMarks().Index(first, second); mark >= 0) {
                c.charClass = theMarks().ClassOf(mark);
                if (squeeze == nullptr) {
                    squeeze = &SqueezeState();
                }
                // Stored without a sign: the side is known from the class.
                c.squeeze = std::abs(KeptSqueezeAmount(*squeeze, mark, first * 256u + second, c.charClass));
            }
        }
        c.advance = width;
        penX += doubleStep;
        gridX += doubleStep;
        seenVisible = true;
        if (!heightTaken) {
            lineHeight = std::max(lineHeight, charHeight);
            heightTaken = true;
        }
        pos += 2;
    }
    m_leadingBlanks = leadingBlanks;
    // The same rule as in ParseLine: without characters the height is that of the size in force at
    // the end.
    if (chars.empty()) {
        m_lineHeight = Get(StateField::Height);
        return true;
    }
    m_lineHeight = lineHeight;
    // The width ends at the right edge of the last character, without the spacing that would
    // follow it.
    m_lineWidth = chars.back().x + chars.back().advance;
    if (m_justifyAllowed && Get(StateField::ParagraphJustify)) {
        m_lineWidth = JustifiedPlainWidth(leading, m_lineWidth);
    }
    return true;
}

bool CLineFormatter::LeavePlainLine(std::size_t pos, std::size_t firstCode) {
    if (firstCode == std::string_view::npos) {
        m_plainStop = pos;
        return false;
    }
    // The codes taken changed the state, wrote records and set the line's flags: the line starts again as
    // SetLine began it. MeasureTableLine takes no line with a code, so it stops at the first.
    m_plainStop = firstCode;
    ClearRecords();
    m_changedFields = 0;
    // MoveBackPlain may have cleared this. The alignment needs no such step, because
    // ChangesStateOnly turns away the codes that set it.
    m_justifyAllowed = m_requestedJustifyAllowed;
    ResetLine();
    return false;
}

bool CLineFormatter::ChangesStateOnly(unsigned char lead, unsigned char p) {
    switch (lead) {
        case 0x81:
        case 0x82:
        case 0x83:
        case 0x84: {
            // A named code runs its caret command: those of colours, effects and sizes change the state
            // alone; fills, pictures and nodes do more.
            const std::size_t index = static_cast<std::size_t>((lead - 0x81) * 128 + (p - 0x80));
            // An index past the table does nothing in ReadCodeChar, so it may be taken too.
            return index >= kNamedCodeCount || theStateOnlyNamedCodes[index];
        }
        case 0x89:
            return p != 0xDE;  // the caret-at command
        case 0x94:
            // The frame's start marks the character before it; centring and right alignment place the line.
            return p != 0x82 && p != 0x9D && p != 0x9E;
        default:
            // Includes group 0x97, which moves the pen; MeasurePlainLine tests for that group and
            // hands it to MoveBackPlain.
            return true;
    }
}

namespace {

// Where moving the pen back n display columns over the characters placed so far (a non-empty run) puts
// it: at the start of the character reached, or in its middle when n ends halfway through a double-width
// one; past the first character it stays there.
template <typename Placed>
std::int32_t MoveBackTarget(const std::vector<Placed>& chars, int n) {
    // Walks from the last character back, counting columns. With two double-width characters, n =
    // 2 gives the start of the second, n = 3 the middle of the first, and n = 5 stays at the start
    // of the first.
    int count = 0;
    std::size_t i = chars.size();
    std::int32_t target = chars.front().x;
    while (i > 0) {
        --i;
        const Placed& c = chars[i];
        const int columns = c.charClass == CHAR_BLANK || c.charClass == CHAR_SINGLE ? 1 : 2;
        if (count + columns >= n) {
            return count + columns == n ? c.x : c.x + c.advance / 2;
        }
        count += columns;
        target = c.x;
    }
    return target;
}

}  // namespace

void CLineFormatter::MoveBackPlain(int n, std::int32_t& penX, std::int32_t& gridX) {
    // MoveBack on the characters MeasurePlainLine keeps; a line without box characters has no first box
    // edge to move.
    m_justifyAllowed = false;
    // Moving back by 0 columns still has an effect: the pen returns to the grid, dropping what
    // measured advances have put between the two.
    if (n == 0) {
        penX = gridX;
        return;
    }
    if (m_plainChars.empty()) {
        return;
    }
    penX = gridX = MoveBackTarget(m_plainChars, n);
}

bool CLineFormatter::MeasureTableLine() {
    if (!m_shortCuts || m_alignment != 0) {
        return false;
    }
    // Only box characters between plain characters and full-width punctuation: no code, caret or control
    // character, no filler and no broken two-byte character. MeasurePlainLine took the characters before
    // the one it stopped at, which must be a box character.
    const std::string_view text = m_text;
    const std::size_t stop = m_plainStop;
    if (stop + 1 >= text.size() ||
        !IsBoxChar(static_cast<unsigned char>(text[stop]), static_cast<unsigned char>(text[stop + 1]))) {
        return false;
    }
    // The whole rest of the line is checked before anything is changed. The measuring below alters
    // the state and writes records as it goes, so it must not find a reason to give up halfway.
    for (std::size_t pos = stop; pos < text.size();) {
        const auto first = static_cast<unsigned char>(text[pos]);
        if (first < 0x80) {
            if (first < 0x20 || first == '^' || first == SOFT_SPACE) {
                return false;
            }
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size() || first == 0x80 || first == 0xFF) {
            return false;
        }
        const auto second = static_cast<unsigned char>(text[pos + 1]);
        if (!IsBoxChar(first, second) && !theTrails[second]) {
            return false;
        }
        pos += 2;
    }
    // What ReadAllTokens and PlaceLine do with these characters, without placing them: the box characters
    // change the state as ReadBoxChar does; the line's width is the right edge of its last character, as a
    // box character leaves the line unjustified.
    std::int32_t right = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto first = static_cast<unsigned char>(text[pos]);
        // The second byte is known to exist: MeasurePlainLine passed the part before its stop, and
        // the loop above checked the rest.
        const auto second = first >= 0x80 ? static_cast<unsigned char>(text[pos + 1]) : 0;
        if (first >= 0x80 && IsBoxChar(first, second)) {
            const std::int32_t ruleWidth = EnterBoxCell(pos, second);
            m_charClass = CHAR_BOX;
            // Taken before LeaveBoxCell moves the pen on, so it is the right edge of this cell
            // without spacing.
            right = m_penX + ruleWidth;
            LeaveBoxCell(ruleWidth);
            const std::int32_t raise = Get(StateField::VerticalTop) ? 0 : std::abs(Get(StateField::Raise));
            m_lineHeight = std::max(m_lineHeight, Get(StateField::Height) + raise);
            pos += 2;
            // The box characters behind it that change nothing (no corner that sets the box cell or the
            // Western font, the characters already of the box cell) only move the pen.
            if (Get(StateField::RuleHeight) == 0 || Get(StateField::Height) != Get(StateField::RuleHeight) ||
                Get(StateField::Width) != ruleWidth ||
                Get(StateField::CharSpacing) != static_cast<std::int16_t>(Get(StateField::RuleSpacing))) {
                continue;
            }
            // The steps repeat those of EnterBoxCell and LeaveBoxCell with the state's values read
            // once; a change to the arithmetic there has to be made here too.
            const std::int32_t columnStep =
                std::max(0, ruleWidth / 2 + static_cast<std::int16_t>(Get(StateField::RuleSpacing)));
            const std::int32_t spacing = 2 * Get(StateField::CharSpacing);
            const std::int32_t penStep = std::max(0, ruleWidth + spacing);
            const std::int32_t gridStep = std::max(0, Get(StateField::Width) + spacing);
            const std::size_t runStart = pos;
            std::int32_t penX = m_penX;
            std::int32_t gridX = m_gridX;
            int column = m_column;
            while (pos + 1 < text.size()) {
                const auto lead = static_cast<unsigned char>(text[pos]);
                const auto trail = static_cast<unsigned char>(text[pos + 1]);
                // Top-left and bottom-right corners change the Western font, and the former also
                // the cell, so they go back through EnterBoxCell.
                if (!IsBoxChar(lead, trail) || (trail >= 0xB0 && trail <= 0xB3) ||
                    (trail >= 0xBC && trail <= 0xBF)) {
                    break;
                }
                penX = (column - m_firstBoxColumn) * columnStep + m_firstBoxX;
                right = penX + ruleWidth;
                column += 2;
                penX += penStep;
                gridX += gridStep;
                pos += 2;
            }
            // If no box character was taken here, the members still hold what LeaveBoxCell set and
            // stay untouched.
            if (pos != runStart) {
                m_spacing = spacing;
                m_penX = penX;
                m_gridX = gridX;
                m_column = column;
            }
            continue;
        }
        // A run of characters other than box characters, in one state.
        const std::int32_t width = Get(StateField::Width);
        const std::int32_t charSpacing = Get(StateField::CharSpacing);
        const std::int32_t raise = Get(StateField::VerticalTop) ? 0 : std::abs(Get(StateField::Raise));
        m_lineHeight = std::max(m_lineHeight, Get(StateField::Height) + raise);
        const std::int32_t doubleStep = std::max(0, width + 2 * charSpacing);
        const std::int32_t halfStep = std::max(0, width / 2 + charSpacing);
        WesternAdvances* western = nullptr;
        const std::size_t start = pos;
        // The run's pen, grid and leading blanks in locals; the class and spacing are those of its last
        // character.
        std::int32_t penX = m_penX;
        std::int32_t gridX = m_gridX;
        std::int32_t leadingBlanks = m_leadingBlanks;
        bool seenVisible = m_seenVisible;
        // The position of the last character if it has two bytes. Its class is looked up once
        // after the loop, as the class of the run's last character is the one that remains.
        std::size_t lastDouble = std::string_view::npos;
        CharClass charClass = m_charClass;
        do {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte >= 0x80) {
                lastDouble = pos;
                seenVisible = true;
                right = penX + width;
                penX += doubleStep;
                gridX += doubleStep;
                pos += 2;
                continue;
            }
            lastDouble = std::string_view::npos;
            std::int32_t advance = 0;
            if (byte == ' ') {
                advance = width / 2;
                if (!seenVisible) {
                    leadingBlanks += std::max(0, advance + charSpacing);
                }
                charClass = CHAR_BLANK;
            } else {
                if (western == nullptr) {
                    western = &WesternState();
                }
                advance = KeptWestern(*western, byte);
                charClass = CHAR_SINGLE;
                seenVisible = true;
            }
            right = penX + advance;
            penX += std::max(0, advance + charSpacing);
            gridX += halfStep;
            ++pos;
        } while (pos < text.size() && !(static_cast<unsigned char>(text[pos]) >= 0x80 &&
                                        IsBoxChar(static_cast<unsigned char>(text[pos]),
                                                  static_cast<unsigned char>(text[pos + 1]))));
        if (lastDouble != std::string_view::npos) {
            charClass = DoubleByteClass(static_cast<unsigned char>(text[lastDouble]),
                                        static_cast<unsigned char>(text[lastDouble + 1]));
            m_spacing = 2 * charSpacing;
        } else {
            m_spacing = charSpacing;
        }
        m_charClass = charClass;
        m_penX = penX;
        m_gridX = gridX;
        m_leadingBlanks = leadingBlanks;
        m_seenVisible = seenVisible;
        m_column += static_cast<int>(pos - start);
    }
    // The text is never widened on this way, so the last right edge is the line's width.
    m_lineWidth = right;
    return true;
}

void CLineFormatter::AddGlyph(std::int32_t advance, std::size_t offset) {
    // Places the character at the pen as it stands; the caller moves pen and grid afterwards.
    PlacedChar c = GlyphTemplate();
    c.offset = static_cast<std::int32_t>(offset);
    c.x = m_penX;
    c.gridX = m_gridX;
    c.advance = advance;
    m_chars.push_back(c);
}

PlacedChar CLineFormatter::GlyphTemplate() const {
    PlacedChar c;
    const std::int32_t height = Get(StateField::Height);
    const std::int32_t superSub = Get(StateField::SuperSub);
    // Superscript and subscript are half as high. A value of 1 also lifts the character by half
    // the full height: height 160 with raise 10 gives a raise of 90. With VerticalTop set the
    // raise is not used.
    c.height = superSub ? height / 2 : height;
    if (Get(StateField::VerticalTop)) {
        c.vertical = superSub == 2 ? VerticalMode::TopSubscript : VerticalMode::Top;
    } else {
        c.raise = Get(StateField::Raise) + (superSub == 1 ? height / 2 : 0);
    }
    c.charClass = m_charClass;
    std::uint32_t a = 0;
    if (m_inFrame) {
        a |= ATTR_IN_FRAME;
    }
    if (m_backgroundPattern > 0) {
        // One bit for each pattern, and one for each underline style below, so DrawLine can draw a
        // band for each bit by itself.
        a |= 1u << (m_backgroundPattern + kAttrBackgroundBase);
    }
    if (m_overline) {
        a |= ATTR_OVERLINE;
    }
    if (m_underlineStyle > 0) {
        a |= 1u << (m_underlineStyle + kAttrUnderlineBase);
    }
    if (m_gradientForeground) {
        a |= ATTR_GRADIENT_FOREGROUND;
    }
    if (m_pictureForeground) {
        a |= ATTR_PICTURE_FOREGROUND;
    }
    if (m_gradientBackground) {
        a |= ATTR_GRADIENT_BACKGROUND;
    }
    if (m_colourBackground) {
        a |= ATTR_COLOUR_BACKGROUND;
    }
    if (m_pictureBackground) {
        a |= ATTR_PICTURE_BACKGROUND;
    }
    if (m_charClass == CHAR_BOX) {
        a |= ATTR_BOX;
    } else if (m_charClass == CHAR_BLANK) {
        // The mark bits are set for upright text alone, since turned marks are neither squeezed
        // nor shifted when drawn.
        a |= ATTR_BLANK;
    } else if (Get(StateField::Rotation) == 0) {
        if (m_charClass == CHAR_CLOSING) {
            a |= ATTR_CLOSING;
        } else if (m_charClass == CHAR_OPENING) {
            a |= ATTR_OPENING;
        }
    }
    c.attributes = a;
    return c;
}

void CLineFormatter::MoveBack(int n) {
    m_justifyAllowed = false;
    const std::int32_t oldPen = m_penX;
    if (n == 0) {
        m_penX = m_gridX;
    } else if (!m_chars.empty()) {
        m_penX = m_gridX = MoveBackTarget(m_chars, n);
    }
    // The columns of a table are counted from the first box character, so when the pen jumps from
    // behind it, that origin moves by the same distance. With the origin at 100, a jump from 500
    // to 420 puts it at 20, and later rules follow.
    if (m_firstBoxX != INT_MAX && oldPen >= m_firstBoxX) {
        m_firstBoxX += m_penX - oldPen;
    }
}
