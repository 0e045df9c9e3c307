#pragma once
// The line formatter: every formatted line of the system goes through it. It takes one line (a LineRequest)
// and the print state in force at its start, reads the line's code characters and caret commands, and gives
// for every printable character its byte offset, horizontal position and advance, vertical placement and
// attribute bits; besides, the line's width and height, the state at its end, the state changes inside it
// (line-form records and the compact record), its graphic attribute nodes and page-level values. It then
// places the characters vertically and aligns or justifies the line.
//
// All lengths are 1/600 inch (the unit of PrintState). Widths are measured on the measuring device context,
// whose mapping must be the 0.1 mm page mapping (SetMetricMapping).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formatter/attr_node.h"
#include "formatter/char_renderer.h"
#include "formatter/line_document.h"
#include "formatter/line_request.h"
#include "formatter/measure_memo.h"
#include "formatter/picture_cache.h"
#include "formatter/print_state.h"
#include "formatter/state_keyed_cache.h"
#include "formatter/state_records.h"
#include "platform/api/device_context.h"
#include "textlib/block_store.h"

class AttrNodeList;
class LineSettingList;

// Classes of placed characters.
enum CharClass : std::uint8_t {
    CHAR_BLANK = 1,
    CHAR_SINGLE = 2,
    CHAR_DOUBLE = 4,
    CHAR_BOX = 12,
    CHAR_CLOSING = 20,
    CHAR_OPENING = 36,
};

// Attribute bits of a placed character.
inline constexpr std::uint32_t ATTR_FRAME_START = 1u << 0;  // a frame starts behind this character
inline constexpr std::uint32_t ATTR_IN_FRAME = 1u << 1;
inline constexpr int kAttrBackgroundBase = 1;  // background pattern p (1-7) is bit p + 1
inline constexpr std::uint32_t ATTR_OVERLINE = 1u << 9;
inline constexpr std::uint32_t ATTR_GRADIENT_FOREGROUND = 1u << 10;
inline constexpr std::uint32_t ATTR_PICTURE_FOREGROUND = 1u << 11;
inline constexpr std::uint32_t ATTR_GRADIENT_BACKGROUND = 1u << 12;
inline constexpr std::uint32_t ATTR_COLOUR_BACKGROUND = 1u << 13;
inline constexpr std::uint32_t ATTR_PICTURE_BACKGROUND = 1u << 14;
inline constexpr int kAttrUnderlineBase = 17;  // underline style s (1-7) is bit s + 17
inline constexpr std::uint32_t ATTR_BLANK = 1u << 28;
inline constexpr std::uint32_t ATTR_BOX = 1u << 29;
inline constexpr std::uint32_t ATTR_OPENING = 1u << 30;
inline constexpr std::uint32_t ATTR_CLOSING = 1u << 31;

// How a character sits vertically: by its raise, or at the line top (a subscript at the top sits one half
// height lower).
enum class VerticalMode : std::uint8_t { Raise, Top, TopSubscript };

// One placed character. offset is its byte position in the line text (behind the kind byte); x and gridX
// its left edge and its left edge on the nominal grid; height its height (halved for super- and subscripts);
// raise its raise while the line is parsed; top its top offset inside the line once the line is placed
// (negative when a raise lifts it above the line's top).
struct PlacedChar {
    std::int32_t offset = 0;
    std::int32_t x = 0;
    std::int32_t gridX = 0;
    std::int32_t advance = 0;
    std::int32_t height = 0;
    std::int32_t raise = 0;
    std::int32_t top = 0;
    VerticalMode vertical = VerticalMode::Raise;
    CharClass charClass = CHAR_SINGLE;
    std::uint32_t attributes = 0;
};

// A full-width punctuation mark whose empty half may be squeezed: its character index and the amount
// (negative for closing, positive for opening punctuation).
struct SqueezePoint {
    std::int32_t charIndex = 0;
    std::int32_t amount = 0;
};

// Result codes of the caret-command reader (0: no command, the caret prints).
enum CaretCode : int {
    CARET_NONE = 0,
    CARET_OTHER_AT = 1,
    CARET_NAMED = 1000,
    CARET_GRAPHIC = 1017,
    CARET_AT_ZZ = 1018,
    CARET_PAGE_VALUE = 1019,
    CARET_PAGE_BREAK = 1020,
    CARET_DIRECT = 1021,
};

// Numbers of the "#NAME(" commands.
enum CaretCommand : int {
    CMD_FC = 1,
    CMD_NO_FC = 2,
    CMD_FO = 3,
    CMD_NO_FO = 4,
    CMD_FS = 5,
    CMD_NO_FS = 6,
    CMD_FCC = 7,
    CMD_NO_FCC = 8,
    CMD_FP = 9,
    CMD_NO_FP = 10,
    CMD_BC = 11,
    CMD_NO_BC = 12,
    CMD_BCC = 13,
    CMD_NO_BCC = 14,
    CMD_BP = 15,
    CMD_NO_BP = 16,
    CMD_FTS = 17,
    CMD_PF = 18,
    CMD_CC = 19,
    CMD_RT = 20,
    CMD_LN = 21,
    CMD_TC = 22,
    CMD_NO_TC = 23,
    CMD_CRT = 24,
};

struct CaretCommandName {
    std::string_view name;
    int number;
};
// The 24 "#NAME(" commands in matching order, ended by a row with number 0.
extern const std::array<CaretCommandName, 25> theCaretCommands;

// The 16-colour table of the direct-send colour escape; its first entry is the default text colour.
extern const std::array<ColorRef, 16> theSixteenColours;

// The fill payloads kept per line, read back by drawing: FCC and BCC a direction and colours, FP and BP a
// placement mode and a file name, BC a colour.
struct VarRecord {
    std::int32_t charIndex = 0;
    std::int32_t number = 0;
    std::span<const std::uint8_t> payload;
};

class CLineFormatter {
public:
    CLineFormatter(DeviceContext& displayDC, DeviceContext& measuringDC);
    virtual ~CLineFormatter();
    CLineFormatter(const CLineFormatter&) = delete;
    CLineFormatter& operator=(const CLineFormatter&) = delete;

    // Prepares one line; with parseNow 1 parses it at once, then merges its attribute nodes into the
    // request's list and stores its page-level values into the request's setting list. The request's text,
    // state and lists must stay valid until the next SetLine.
    void SetLine(const LineRequest& request, int parseNow);
    // Whether the formatter takes its short cuts (the default): runs of plain characters read at once, and
    // characters measured once per face and size. Off, every character is read and measured by itself; both
    // give the same layout.
    void SetShortCuts(bool on) {
        m_shortCuts = on;
        m_measured.SetRemembering(on);
    }
    // Copies the running 40-byte state into the state the request pointed to.
    void CopyStateOut() const;
    // Builds the compact record of the fields this line changed.
    void BuildStateRecord();

    // Results of the last SetLine.
    std::int32_t LineWidth() const { return m_lineWidth; }
    std::int32_t LineHeight() const { return m_lineHeight; }
    bool PageBreak() const { return m_pageBreak; }
    const ExtendedPrintState& RunningState() const { return m_state; }
    std::int32_t LineSpacing() const { return m_state.Get(StateField::LineSpacing); }
    const std::vector<PlacedChar>& Chars() const { return m_chars; }
    const std::vector<SqueezePoint>& SqueezePoints() const { return m_squeeze; }
    const CompactStateRecord& StateRecord() const { return m_compact; }
    std::uint32_t ChangedFields() const { return m_changedFields; }
    // The line-form records (8 bytes each) written while the line was parsed, and the variable records.
    std::span<const std::uint8_t> LineRecords() const;
    std::span<const std::uint8_t> VarRecords() const;
    std::uint32_t NodeChangeBits() const { return m_nodeChangeBits; }
    std::uint32_t PageValueBits() const { return m_pageValueBits; }
    // The page-level value of type 1-6 the line set (nothing when it set none).
    const std::optional<std::string>& PageValue(int type) const;
    std::int32_t LeadingBlanks() const { return m_leadingBlanks; }

    // Drawing. DrawLine draws the last parsed line on the display device context with its top at y and its
    // origin at x, logical units (0.1 mm), only the part from clipLeft to clipLeft + clipWidth; type is the
    // line's place on the page for table rules (0 middle, 1 first of the first sheet, 2 first of a later
    // page, 3 last in a window, 4 last of a page); doc may be null. The device context's clip is put back
    // afterwards; its colours, font and background mode are left as drawing set them.
    void DrawLine(int clipLeft, int clipWidth, int y, int x, int type, const LineDocument* doc);
    // Set the display renderer for a character in the state: the Chinese one (punctuation and replaced-dollar
    // flags choose the face and width), the Western one.
    CCharRenderer& SelectChineseFont(const ExtendedPrintState& state, bool punctuation, bool replacedDollar);
    CCharRenderer& SelectWesternFont(const ExtendedPrintState& state);
    // The bands of the characters carrying the attribute bit, from the origin x over width.
    void DrawAttributeRuns(int x, int y, int width, int bit, const LineDocument* doc);
    void DrawAttributeBand(int first, int left, int right, int y, int bit, const LineDocument* doc);
    // Fills a logical rectangle, at least one device pixel each way; a hidden fill is a tint of the page
    // colour in the window and nothing in preview and print.
    void FillRectSolid(const Rect& rect, ColorRef colour, bool hidden, const LineDocument* doc);
    // A length in 1/600 inch as 0.1 mm, passed through the display device's pixels.
    int SnapX(std::int32_t length) const;
    int SnapY(std::int32_t length) const;
    // The line as parsed: its request line index and its text behind the kind byte.
    std::int32_t Line() const { return m_line; }
    std::string_view LineText() const { return m_text; }
    const ExtendedPrintState& StartState() const { return m_startState; }

    // The first variable record of the command number whose character index is charIndex.
    std::optional<VarRecord> FindVarRecord(int charIndex, int number) const;

    // Reads the caret command in text (the bytes behind the caret); used gets the bytes it takes. column is
    // the byte position put into state-change records, -1 for the position of text in the line.
    int ParseCaretCommand(std::string_view text, int& used, int column);
    // The command named at the start of text (its name and "(" compared without case): the position behind
    // the parenthesis, with number; nothing when no name matches.
    static std::optional<std::size_t> LookupCaretCommand(std::string_view text, int& number);
    // One byte of command text at index: a half-width pair counts as its ASCII byte and takes two bytes.
    // Returns the byte (0 at the end) and sets used to the bytes taken.
    static unsigned char ReadArgByte(std::string_view text, std::size_t index, int& used);
    // Parses the arguments of a graphic command into a node of the type (1-8) and puts it on the pending
    // list when it passes its checks (and the request carried a node list).
    void BuildAttrNode(int type, std::string_view args);
    void AttachAttrNodes();
    void StorePageValues();
    // Takes the squeeze point's amount off its character's advance and moves the later characters left.
    void SqueezeAt(std::size_t point);

private:
    struct Token {
        int code = 0;
        std::size_t used = 0;
    };

    void ResetLine();
    // Empties the line-form and variable records (only blocks written since they were last emptied).
    void ClearRecords();
    void ClearVarRecords();
    void ParseLine();
    Token ReadToken(std::size_t pos);
    void ReadAllTokens();
    Token ReadCodeChar(std::size_t pos, unsigned char lead, unsigned char p);
    Token ReadBoxChar(std::size_t pos, unsigned char trail);
    Token ReadDoubleByte(std::size_t pos, unsigned code);
    Token ReadSingleByte(std::size_t pos, unsigned char byte);
    Token ReadCaretAt(std::size_t pos, std::size_t textStart);
    // Reads the plain characters from pos on (see PlainCharLength) as ReadToken would, faster; returns the
    // position behind them.
    std::size_t ReadPlainRun(std::size_t pos);
    // For a line of nothing but plain characters, full-width punctuation and code characters that only
    // change the state (no caret, box or control character; see ChangesStateOnly): its width, height and end
    // state as ParseLine would lay them out, the codes' records written as it writes them, without placing
    // the characters. False, with nothing changed (what codes changed is undone), for any other line.
    bool MeasurePlainLine();
    // MeasurePlainLine's way out at the first character it does not take (at pos): with every change the
    // code characters from firstCode on made undone (npos: none taken). Returns false.
    bool LeavePlainLine(std::size_t pos, std::size_t firstCode);
    // Whether the code character (catalogue lead and parameter) does nothing in a line without box
    // characters but change the state (as ReadCodeChar does it) or move the pen back (MoveBackPlain): no
    // caret command, node, frame or alignment.
    static bool ChangesStateOnly(unsigned char lead, unsigned char p);
    // MoveBack by n columns on the characters MeasurePlainLine has kept, with its pen and grid.
    void MoveBackPlain(int n, std::int32_t& penX, std::int32_t& gridX);
    // The width Justify leaves the line MeasurePlainLine measured: leading is the number of its leading
    // blanks, lineWidth its width before justification.
    std::int32_t JustifiedPlainWidth(std::size_t leading, std::int32_t lineWidth) const;
    // For a line of box characters between plain characters and full-width punctuation (no code, caret or
    // control character): its width, height and end state as ParseLine would leave them, without placing
    // the characters. False, with nothing changed, for any other line. Called after MeasurePlainLine
    // refused the line.
    bool MeasureTableLine();
    // ReadBoxChar's steps before the box character is placed (the state's box cell, the pen at its grid
    // column; returns the character's advance) and after it (the pen and grid behind it).
    std::int32_t EnterBoxCell(std::size_t pos, unsigned char trail);
    void LeaveBoxCell(std::int32_t ruleWidth);
    // The amount NoteSqueezePoint gives the full-width mark code of the class in the current state: kept
    // per cell size, or measured with MeasureSqueezeAmount.
    std::int32_t SqueezeAmount(unsigned code, CharClass charClass);
    std::int32_t MeasureSqueezeAmount(unsigned code, CharClass charClass);
    // The amounts kept for the current cell size, its face looked at in this line; the amount of the mark
    // (its number in the mark table) from them.
    struct SqueezeAmounts;
    SqueezeAmounts& SqueezeState();
    std::int32_t KeptSqueezeAmount(SqueezeAmounts& state, int mark, unsigned code, CharClass charClass);
    void AddGlyph(std::int32_t advance, std::size_t offset);
    // A placed character of the current state and class at no position.
    PlacedChar GlyphTemplate() const;
    void MoveBack(int n);
    void NoteSqueezePoint(unsigned code);
    // The advance of a single byte in the current state; MeasureWesternNow measures it again.
    std::int32_t MeasureWestern(unsigned char byte);
    // The advances kept for the ASCII bytes in the current state, its face looked at in this line.
    struct WesternAdvances;
    WesternAdvances& WesternState();
    // The advance of the ASCII byte in the state (as MeasureWestern gives it, short cuts on).
    std::int32_t KeptWestern(WesternAdvances& state, unsigned char byte);
    std::int32_t MeasureWesternNow(unsigned char byte);

    // State changes. Set writes the field; Change also writes a line-form record at column unless records are
    // suppressed; Mark sets changed-field bits.
    void Change(StateField field, std::int32_t value, int column);
    void Mark(std::uint32_t bits) { m_changedFields |= bits; }
    void AppendStateRecord(int column, StateField field, std::int32_t value);
    std::int32_t Get(StateField field) const { return m_state.Get(field); }
    void SetSize(std::int32_t height, std::int32_t width, int column);

    // Caret commands.
    int RunNamedCommand(std::string_view collected, int column);
    int RunDirectSend(std::string_view collected, int column);
    int RunPageValue(std::string_view text);
    void AppendVarRecord(int number, std::span<const std::uint8_t> payload);
    bool ExtentValid(std::int32_t a, std::int32_t b) const;
    void ReadGradientColours(std::string_view text, GradientColours& out) const;
    std::int32_t AnchorX(const CGraphicNode& node, bool& inMiddle, std::int32_t& walkStart) const;
    std::int32_t EndX(const CGraphicNode& node, std::int32_t anchor, bool inMiddle,
                      std::int32_t walkStart) const;

    // Drawing.
    struct DrawContext;
    void DrawBoxChar(DrawContext& context, std::size_t index);
    void FillDeviceRect(Rect device, ColorRef colour, bool hidden, const LineDocument* doc);
    void DrawContinuationBar(DrawContext& context);
    const CPic* LinePicture(std::string_view name, const LineDocument* doc);
    int DevicePixelX(int logicalX) const;

    // Placement, alignment and justification.
    void PlaceLine();
    void PlaceVertically();
    void Justify(std::size_t leading);
    void ShiftFrom(std::size_t first, std::int32_t by);
    // Adds change(p) to the advance of the character at each squeeze point p (the points in order; a change
    // of 0 leaves the point out) and moves every character behind it on by the same; returns the sum.
    template <typename Delta>
    std::int32_t ResizeAtPoints(Delta change);

    DeviceContext& m_displayDC;
    DeviceContext& m_measuringDC;
    BlockHandle m_varRecords = 0;
    BlockHandle m_stateRecords = 0;
    bool m_varRecordsWritten = false;
    bool m_stateRecordsWritten = false;
    std::unique_ptr<CCharRenderer> m_displayChinese;
    std::unique_ptr<CCharRenderer> m_displayWestern;
    std::unique_ptr<CCharRenderer> m_measureChinese;
    std::unique_ptr<CCharRenderer> m_measureWestern;
    MeasureMemo m_measured;
    bool m_shortCuts = true;
    // The advances MeasureWestern gave the ASCII bytes per state (its Western font, height and width), with
    // the face the font's index named then; the face is looked at again in every line that uses the state,
    // as the font table may change between lines.
    struct WesternAdvances {
        std::string face;
        std::uint64_t checkedInLine = 0;
        // Bit b: the advance of byte b is known.
        std::array<std::uint64_t, 2> known{};
        std::array<std::int32_t, 0x80> advances{};
    };
    StateKeyedCache<WesternAdvances> m_western;
    // The squeeze amounts of the full-width marks per cell size (a key of font 0), with the face the Chinese
    // font 0 named then, looked at again in every line that uses them.
    struct SqueezeAmounts {
        std::string face;
        std::uint64_t checkedInLine = 0;
        std::vector<std::int32_t> amounts;
    };
    StateKeyedCache<SqueezeAmounts> m_squeezeAmounts;
    // Counts the lines laid out.
    std::uint64_t m_lineCount = 0;

    // Copied from the request.
    std::int32_t m_line = INT_MAX;
    std::int32_t m_width = 0;
    std::int32_t m_justifyWidth = 0;
    PrintState* m_requestState = nullptr;
    LineSettingList* m_settingNodes = nullptr;
    AttrNodeList* m_attrNodes = nullptr;
    int m_lineKind = 2;  // 0 soft return, 1 hard return, 2 no kind byte
    bool m_paragraphHead = false;
    // The request asked for the sizes alone: the characters' tops are not placed.
    bool m_sizesOnly = false;
    std::int32_t m_carriedWidth = 0;
    std::string_view m_text;
    int m_alignment = 0;
    int m_requestedAlignment = 0;
    bool m_justifyAllowed = true;
    bool m_requestedJustifyAllowed = true;

    // Running state of the line, and the state it started with.
    ExtendedPrintState m_state;
    ExtendedPrintState m_startState;
    // Pictures of lines drawn without a document.
    PictureCache m_pictures;
    int m_column = 0;
    std::int32_t m_penX = 0;
    std::int32_t m_gridX = 0;
    std::int32_t m_firstBoxX = INT_MAX;
    int m_firstBoxColumn = 0;
    std::int32_t m_leadingBlanks = 0;
    std::int32_t m_spacing = 0;
    std::uint32_t m_changedFields = 0;
    bool m_inFrame = false;
    int m_backgroundPattern = 0;
    bool m_overline = false;
    int m_underlineStyle = 0;
    bool m_gradientForeground = false;
    bool m_pictureForeground = false;
    bool m_gradientBackground = false;
    bool m_colourBackground = false;
    bool m_pictureBackground = false;
    CharClass m_charClass = CHAR_SINGLE;
    bool m_seenVisible = false;
    bool m_hasFiller = false;
    bool m_suppressRecords = false;
    bool m_secondPass = false;
    std::array<std::optional<std::string>, 6> m_pageValues;
    std::uint32_t m_pageValueBits = 0;
    std::uint32_t m_nodeChangeBits = 0;
    // The line's nodes in building order (the merge takes them from the last built).
    std::vector<std::unique_ptr<CGraphicNode>> m_pending;

    std::vector<PlacedChar> m_chars;
    std::vector<SqueezePoint> m_squeeze;
    // What MeasurePlainLine keeps of each character: its left edge, advance and squeeze amount (0 when it
    // has none), and whether it is an opening or closing mark that justification may squeeze at an edge.
    struct PlainChar {
        std::int32_t x = 0;
        std::int32_t advance = 0;
        std::int32_t squeeze = 0;
        CharClass charClass = CHAR_DOUBLE;
    };
    std::vector<PlainChar> m_plainChars;
    // Where MeasurePlainLine met the first character it does not take.
    std::size_t m_plainStop = 0;
    // Justification's room for how far each character moves, kept from line to line.
    std::vector<std::int32_t> m_moved;
    // The last full width and height NoteSqueezePoint converted to 0.1 mm, and what they gave.
    struct TenthMMSize {
        std::int32_t width = -1;
        std::int32_t height = -1;
        int width10 = 0;
        int height10 = 0;
    };
    TenthMMSize m_squeezeSize;

    std::int32_t m_lineWidth = 0;
    std::int32_t m_lineHeight = 0;
    bool m_pageBreak = false;
    CompactStateRecord m_compact;
};
