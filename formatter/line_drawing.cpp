// Drawing one parsed line: its attribute bands, then its characters in the state in force at each, plain runs
// as one text call, box-drawing characters as rule bars, the frames last.
#include <algorithm>
#include <cmath>
#include <string>

#include "formatter/fill_records.h"
#include "formatter/line_formatter.h"
#include "formatter/picture.h"
#include "formatter/picture_content.h"
#include "platform/api/render_mode.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"

namespace {

// The most characters one text call of a plain run takes.
constexpr std::size_t kMaxRun = 803;
// Two-byte codes, lead byte times 256 plus trail byte, in the form DrawLine builds from the text,
// so they compare directly with code and next.
constexpr unsigned kDash = 0xA1AA;
constexpr unsigned kRightDoubleQuote = 0xA1B1;
constexpr unsigned kYenSign = 0xA3A4;
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
// Bit of the black band (background pattern 7).
constexpr std::uint32_t kBlackBand = 1u << 8;

// Marks that turn with the text when it is set at 90 degrees, and marks that stay upright.
constexpr std::string_view kTurningMarks = "\xA3\xBA\xA3\xAC\xA1\xA2\xA3\xBB\xA1\xA3";
constexpr std::string_view kUprightMarks =
    "\xA1\xAA\xA3\xA8\xA3\xA9\xA3\xFB\xA3\xFD\xA1\xAB\xA1\xED\xA1\xB6\xA1\xB7\xA1\xAD\xA1\xB2\xA1\xB3\xA1\xB4"
    "\xA1\xB5\xA1\xB8\xA1\xB9\xA1\xBA\xA1\xBB\xA1\xBC\xA1\xBD\xA1\xBE\xA1\xBF\xA3\xDB\xA3\xDD\xA3\xDC\xA3\xBD"
    "\xA3\xBC\xA3\xBE";

// Walks the table two bytes at a time from its start, so the trail byte of one entry and the lead
// byte of the next are not taken together for a code. An entry must therefore be a whole two-byte
// code.
bool InTable(std::string_view table, unsigned code) {
    for (std::size_t i = 0; i + 1 < table.size(); i += 2) {
        if (static_cast<unsigned char>(table[i]) * 256u + static_cast<unsigned char>(table[i + 1]) == code) {
            return true;
        }
    }
    return false;
}

// The vertical quotation marks that stand for the horizontal ones in text set at 90 degrees.
unsigned VerticalQuote(unsigned code) {
    // The result 0 means no replacement, which DrawLine tests as false. A replaced mark, such as
    // 0xA1BA for 0xA1B0, is then drawn with rotation 0, since the vertical form needs no turning.
    switch (code) {
        case 0xA1B0:
            return 0xA1BA;
        case 0xA1B1:
            return 0xA1BB;
        case 0xA1AE:
            return 0xA1B8;
        case 0xA1AF:
            return 0xA1B9;
        default:
            return 0;
    }
}

// The face slot of a table index, as the renderers fall back: entry 0 for an index out of range or an
// empty slot.
const FontNamePair& FaceSlot(FontNameTable table, int index, int highest) {
    // The highest usable index is bounded by the table's real length as well. Entry 0 is returned
    // even when its own face is empty, so the table must hold at least one entry.
    const int last = std::min(highest, static_cast<int>(table.size()) - 1);
    if (index < 0 || index > last || table[static_cast<std::size_t>(index)].face[0] == '\0') {
        index = 0;
    }
    return table[static_cast<std::size_t>(index)];
}

// Bold, pattern, hollow, shadow and italic of the state, for either renderer.
void SetEffects(CCharRenderer& r, const ExtendedPrintState& state) {
    // The line's characters share the renderers, so an effect is set here also when it is off, or
    // it would last from an earlier character. Effect packs two values: 1 is hollow, and a low
    // byte of 2 or more is a shadow, passed on as that byte less 1 behind the upper bits. A stored
    // 0x402 thus gives SetShadow(4, 1, colour).
    const int effect = state.Get(StateField::Effect);
    const ColorRef effectColour = static_cast<ColorRef>(state.Get(StateField::EffectColor));
    r.SetBold(state.Get(StateField::BoldStroke) != 0);
    r.SetPattern(state.Get(StateField::TextPattern));
    r.SetHollow(effect == 1, effectColour);
    if ((effect & 0xFF) >= 2) {
        r.SetShadow(effect >> 8, (effect & 0xFF) - 1, effectColour);
    } else {
        r.SetShadow(0, 0, kNoColor);
    }
    const int italic = state.Get(StateField::Italic);
    r.SetItalic(italic == 1 ? -0.3F : italic == 2 ? 0.3F : 0.0F);
    // Off until DrawLine decides: the decision needs the final text colour, which the black band
    // may still change after the font is selected.
    r.SetForceBitmap(false);
}

// State that the single text call of a run cannot draw; such characters go through the renderer's
// DrawChar. Superscript and subscript are absent because the font selected for them already has
// half the height.
bool HasEffects(const ExtendedPrintState& s) {
    return s.Get(StateField::BoldStroke) != 0 || s.Get(StateField::TextPattern) != 0 ||
           s.Get(StateField::Effect) != 0 || s.Get(StateField::Italic) != 0 ||
           s.Get(StateField::Rotation) != 0;
}

}  // namespace

// What one DrawLine keeps while it walks the characters.
struct CLineFormatter::DrawContext {
    int x = 0;
    int y = 0;
    // For 2 and 4 a table row span may be asked for: with 2 the special rule work is at the top of
    // the line, with 4 at its bottom.
    int type = 0;
    int clipLeft = 0;
    int clipRight = 0;
    const LineDocument* doc = nullptr;
    // Starts as the state at the line's beginning and is moved on by the line's records as
    // characters are reached; nextRecord is a byte offset into those records, not a record number.
    ExtendedPrintState state;
    std::size_t nextRecord = 0;
    int span = 0;
    int spanFirst = 0;
    int spanLast = 0;
    // The rule cell of the line's table.
    std::int32_t ruleHeight = 0;
    std::int32_t ruleWidth = 0;
    // The foreground picture and gradient in force.
    const CPic* picture = nullptr;
    int picturePlacement = 0;
    bool gradient = false;
    GradientFillRecord fill;
    int runStart = 0;  // device pixels
    int runWidth = 0;
    // The last dash drawn: its left edge, top and advance (logical units).
    bool dash = false;
    int dashLeft = 0;
    int dashTop = 0;
    int dashAdvance = 0;
};

// Converts 1/600 inch to tenths of a millimetre, for example 300 to 127, then rounds through whole
// device pixels and back, so that edges worked out separately fall on pixel boundaries. The
// magnitude is converted and the sign put back, so a negative length mirrors the positive one.
int CLineFormatter::SnapX(std::int32_t length) const {
    const int tenths = Inch600ToTenthMM(length);
    const int pixels = m_displayDC.LPtoDPSize(Size{std::abs(tenths), 0}).cx;
    const int back = m_displayDC.DPtoLPSize(Size{pixels, 0}).cx;
    return tenths < 0 ? -back : back;
}

int CLineFormatter::SnapY(std::int32_t length) const {
    const int tenths = Inch600ToTenthMM(length);
    const int pixels = m_displayDC.LPtoDPSize(Size{0, std::abs(tenths)}).cy;
    const int back = m_displayDC.DPtoLPSize(Size{0, pixels}).cy;
    return tenths < 0 ? -back : back;
}

int CLineFormatter::DevicePixelX(int logicalX) const {
    return m_displayDC.LPtoDP(Point{logicalX, 0}).x;
}

// Sets the text colour from the state too, so a caller that wants another colour must set it after
// this call.
CCharRenderer& CLineFormatter::SelectChineseFont(const ExtendedPrintState& state, bool punctuation,
                                                 bool replacedDollar) {
    CCharRenderer& r = *m_displayChinese;
    m_displayDC.SetTextColor(static_cast<ColorRef>(state.Get(StateField::TextColor)));
    int h = Inch600ToTenthMM(state.Get(StateField::Height));
    if (state.Get(StateField::SuperSub) != 0) {
        h /= 2;
    }
    const int w = Inch600ToTenthMM(state.Get(StateField::Width));
    const int rotation = state.Get(StateField::Rotation);
    // At 90 and 270 degrees the font's height runs along the line, so the two sizes change places:
    // the font takes the character's width as its height, and its own width from the character's
    // height.
    const bool across = rotation == 90 || rotation == 270;
    const int fontHeight = across ? w : h;
    const int base = across ? h : w;
    int face = state.Get(StateField::ChineseFont);
    int width = base / 2;
    if (replacedDollar) {
        // The yen sign is a two-byte glyph standing in a half-width cell, so its font width is a
        // quarter of the base where an ordinary character's is half.
        face = 0;
        width = base / 4;
    } else if (punctuation) {
        // Marks are drawn in face 0, the face under which SqueezeState keeps their measured
        // amounts; in another face the shortened advance might not fit the glyph.
        face = 0;
    }
    r.SelectFontByIndex(face, fontHeight, width, rotation * 10, 1);
    SetEffects(r, state);
    return r;
}

CCharRenderer& CLineFormatter::SelectWesternFont(const ExtendedPrintState& state) {
    CCharRenderer& r = *m_displayWestern;
    m_displayDC.SetTextColor(static_cast<ColorRef>(state.Get(StateField::TextColor)));
    const int font = state.Get(StateField::WesternFont);
    int h = Inch600ToTenthMM(state.Get(StateField::Height));
    if (state.Get(StateField::SuperSub) != 0) {
        h /= 2;
    }
    int width = 0;
    int cell = 0;
    // These fonts are set in half-width cells, just as MeasureWesternNow gives width / 2 for them.
    // The full width is passed as the cell when the face name begins with an ASCII byte. For other
    // fonts width and cell stay 0, and the glyph's own measured advance governs the layout.
    if (font >= 10 && font <= 20) {
        const int w = Inch600ToTenthMM(state.Get(StateField::Width));
        width = w / 2;
        const FontNamePair& slot = FaceSlot(theSystemSettings().m_WesternFonts, font, kHighestWesternFont);
        cell = static_cast<unsigned char>(slot.face[0]) < 0x80 ? w : 0;
    }
    r.SelectFontByIndex(font, h, width, 0, cell);
    SetEffects(r, state);
    return r;
}

const CPic* CLineFormatter::LinePicture(std::string_view name, const LineDocument* doc) {
    return doc ? doc->FindLinePicture(name) : m_pictures.Get(name);
}

// Needs a line that ParseLine has read: it walks m_chars, m_startState and the state records
// together. A line measured by the sizes-only short ways has no placed characters, so none would
// be drawn. Positions and clip are in logical units; the line's own lengths are in 1/600 inch and
// pass through SnapX and SnapY first.
void CLineFormatter::DrawLine(int clipLeft, int clipWidth, int y, int x, int type, const LineDocument* doc) {
    if (m_lineHeight == 0 || clipLeft + clipWidth <= 0) {
        return;
    }
    // The right edge stays where it was: -50 with a width of 200 becomes 0 with a width of 150.
    if (clipLeft < 0) {
        clipWidth += clipLeft;
        clipLeft = 0;
    }
    const int clipRight = clipLeft + clipWidth;
    DeviceContext& dc = m_displayDC;
    dc.SetBkMode(BkMode::Transparent);
    const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);

    // Kept to be put back at the end. The line's clip is intersected with it, not set in its
    // place, so the line cannot draw outside what the caller allowed.
    const std::optional<Region> savedClip = dc.GetClipRgn();
    {
        const std::int32_t spacing = LineSpacing();
        // Positive line spacing belongs to the area because vertical rules reach down through it;
        // negative spacing does not shorten it.
        const int bottom = y + SnapY(m_lineHeight + std::max<std::int32_t>(0, spacing));
        Rect area = dc.LPtoDP(Rect{clipLeft, y, clipRight, bottom}).Normalized();
        area.top -= 5;
        area.bottom += 5;
        Region clip(area);
        if (savedClip) {
            clip = savedClip->Combined(clip, RegionOp::And);
        }
        dc.SelectClipRgn(&clip);
    }

    // One pass collects the attribute bits that occur, so a bit that no character has costs no
    // walk over the line. Bit 1, the frame, is left for after the characters.
    std::uint32_t present = 0;
    for (const PlacedChar& c : m_chars) {
        present |= c.attributes;
    }
    for (int bit = 2; bit <= 28; ++bit) {
        if (bit != 10 && bit != 11 && (present & (1u << bit))) {
            DrawAttributeRuns(x, y, clipRight - x, bit, doc);
        }
    }

    DrawContext context;
    context.x = x;
    context.y = y;
    context.type = type;
    context.clipLeft = clipLeft;
    context.clipRight = clipRight;
    context.doc = doc;
    context.state = m_startState;
    // Taken from the state after parsing: EnterBoxCell sets the rule cell without writing a
    // record, so context.state, which follows the records, would not learn of it.
    context.ruleHeight = m_state.Get(StateField::RuleHeight);
    context.ruleWidth = m_state.Get(StateField::RuleWidth);
    if (m_startState.Get(StateField::TablePageBreak) == 1 && (type == 2 || type == 4) && doc) {
        context.span = doc->GetTableRowSpan(m_line, type == 4, context.spanFirst, context.spanLast);
    }

    const std::span<const std::uint8_t> records = LineRecords();
    // Records lie in ascending column order and nextRecord moves forward, so none is applied
    // twice. A record at the character's own offset counts: a code at column 4 is in force for the
    // character at 6, and a size change that a box character writes at its own column is in force
    // when it is drawn.
    auto applyUpTo = [&](std::int32_t offset) {
        while (context.nextRecord + LineStateRecord::kBytes <= records.size()) {
            const LineStateRecord r = ReadLineRecord(std::span<const std::uint8_t, LineStateRecord::kBytes>(
                records.data() + context.nextRecord, 8));
            if (r.column > offset) {
                break;
            }
            if (r.size == 1 || r.size == 2 || r.size == 4) {
                context.state.SetRaw(r.field, r.size, r.value);
            }
            context.nextRecord += LineStateRecord::kBytes;
        }
    };
    const bool printing = theRenderMode == RENDER_PRINTER;
    const std::uint32_t printFlags = doc ? doc->GetPrintFlags() : 0;
    // Needs both the printer and a document. With flag 0x8 set and 0x10 clear, red text is drawn
    // from its own glyphs while black and white text is not.
    auto forceBitmaps = [&](ColorRef colour) {
        if (!printing || !doc) {
            return false;
        }
        return (printFlags & kPrintOwnGlyphs) != 0 ||
               ((printFlags & kPrintColouredGlyphs) != 0 && colour != kBlack && colour != kWhite);
    };

    const std::size_t count = m_chars.size();
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedChar& c = m_chars[i];
        const int left = x + SnapX(c.x);
        if (left > clipRight) {
            break;
        }
        // The fills in force, followed from the start of their runs even left of the clip.
        if (c.attributes & ATTR_PICTURE_FOREGROUND) {
            // A record starts a new picture even in the middle of a run; characters without one
            // keep the picture in force before them.
            const bool runStart = i == 0 || !(m_chars[i - 1].attributes & ATTR_PICTURE_FOREGROUND);
            const std::optional<VarRecord> record = FindVarRecord(static_cast<int>(i), CMD_FP);
            if (record) {
                const PictureFillRecord fill = ReadPictureFill(record->payload);
                context.picturePlacement = fill.placement;
                context.picture = LinePicture(fill.name, doc);
            } else if (runStart) {
                context.picture = nullptr;
            }
        } else {
            context.picture = nullptr;
        }
        if (c.attributes & ATTR_GRADIENT_FOREGROUND) {
            const bool runStart = i == 0 || !(m_chars[i - 1].attributes & ATTR_GRADIENT_FOREGROUND);
            const std::optional<VarRecord> record = FindVarRecord(static_cast<int>(i), CMD_FCC);
            if (record) {
                context.gradient = true;
                context.fill = ReadGradientFill(record->payload);
                // The gradient is measured from the device position of the character that holds
                // the record. handFills gives later characters their distance from there, so the
                // colours continue across the run instead of starting again.
                context.runStart = DevicePixelX(left);
                context.runWidth = 0;
                if (context.fill.direction == 2 || context.fill.direction == -2) {
                    // These two directions also need the run's full width. The run ends where the
                    // attribute stops or before the next character with a record of its own.
                    std::size_t last = i;
                    while (last + 1 < count && (m_chars[last + 1].attributes & ATTR_GRADIENT_FOREGROUND) &&
                           !FindVarRecord(static_cast<int>(last + 1), CMD_FCC)) {
                        ++last;
                    }
                    const PlacedChar& end = m_chars[last];
                    context.runWidth = DevicePixelX(x + SnapX(end.x + end.advance)) - context.runStart;
                }
            } else if (runStart) {
                context.gradient = false;
            }
        } else {
            context.gradient = false;
        }
        const int right = x + SnapX(c.x + c.advance);
        // The records of a character skipped here are not lost: applyUpTo catches up with them at
        // the next character drawn.
        if (right < clipLeft) {
            continue;
        }
        if (c.charClass == CHAR_BLANK) {
            context.dash = false;
            continue;
        }
        applyUpTo(c.offset);
        const std::size_t offset = static_cast<std::size_t>(c.offset);
        if (c.attributes & ATTR_BOX) {
            context.dash = false;
            DrawBoxChar(context, i);
            continue;
        }
        int top = y + SnapY(c.top);
        const ExtendedPrintState& s = context.state;
        auto handFills = [&](CCharRenderer& r, int charLeft) {
            if (context.gradient && context.fill.count >= 2) {
                r.SetGradientFill(context.fill.direction, context.fill.Stops(),
                                  DevicePixelX(charLeft) - context.runStart, context.runWidth);
            } else if (context.picture) {
                r.SetPictureFill(context.picture, context.picturePlacement);
            }
        };
        // Must follow the font selection, which sets the colour from the state, and come before
        // forceBitmaps, which reads it.
        auto whiteInBlackBand = [&]() {
            if ((c.attributes & kBlackBand) && m_displayDC.GetTextColor() == kBlack) {
                m_displayDC.SetTextColor(kWhite);
            }
        };
        auto advancesOf = [&](std::size_t first, std::size_t last, bool doubleBytes) {
            std::vector<int> advances;
            advances.reserve((last - first + 1) * (doubleBytes ? 2 : 1));
            // The rounding error of one advance is carried into the next, so a long run does not
            // drift. Four steps of 80 units, about 33.87 tenths of a millimetre each, come out as
            // 34, 34, 34 and 33.
            double carried = 0;
            for (std::size_t k = first; k <= last; ++k) {
                // The distance to the next character's x is used, not the advance, so spacing
                // between the characters is included. The last character has no neighbour in the
                // run and gives its advance.
                const std::int32_t step = k < last ? m_chars[k + 1].x - m_chars[k].x : m_chars[k].advance;
                const double exact = Inch600ToTenthMMExact(step) + carried;
                const int rounded = static_cast<int>(std::lround(exact));
                carried = exact - rounded;
                advances.push_back(rounded);
                if (doubleBytes) {
                    // The text call takes one advance per byte: the lead byte carries the width,
                    // the trail byte none.
                    advances.push_back(0);
                }
            }
            return advances;
        };

        if (c.charClass == CHAR_SINGLE) {
            context.dash = false;
            const unsigned char byte = static_cast<unsigned char>(m_text[offset]);
            const int western = s.Get(StateField::WesternFont);
            // In these fonts the dollar byte is shown as a yen sign from the Chinese face, which
            // is also why the run below stops at it.
            if (byte == '$' && western >= 11 && western <= 20) {
                CCharRenderer& r = SelectChineseFont(s, false, true);
                whiteInBlackBand();
                handFills(r, left);
                r.SetForceBitmap(forceBitmaps(m_displayDC.GetTextColor()));
                int at = left;
                r.DrawChar(&at, top, kYenSign);
                continue;
            }
            CCharRenderer& r = SelectWesternFont(s);
            whiteInBlackBand();
            handFills(r, left);
            const bool forced = forceBitmaps(m_displayDC.GetTextColor());
            r.SetForceBitmap(forced);
            // Characters go out in one text call when the renderer has nothing to add to the
            // selected font: no forced glyphs, fill, black band, cell mode or effect. The line's
            // last character is drawn by itself.
            const bool runnable =
                !forced && i + 1 < count &&
                !(c.attributes & (kBlackBand | ATTR_GRADIENT_FOREGROUND | ATTR_PICTURE_FOREGROUND)) &&
                !r.IsCellMode() && !HasEffects(s);
            if (runnable) {
                std::size_t last = i;
                while (last + 1 < count && last + 1 - i < kMaxRun) {
                    const PlacedChar& n = m_chars[last + 1];
                    // Codes are not placed, so one between two characters leaves a gap in the
                    // offsets and ends the run. That is why state, band and fill need testing at
                    // the run's first character alone.
                    if (n.offset != m_chars[last].offset + 1 || (n.attributes & ATTR_BOX)) {
                        break;
                    }
                    const unsigned char b =
                        static_cast<unsigned char>(m_text[static_cast<std::size_t>(n.offset)]);
                    if (b >= 0x80 || b == SOFT_SPACE || (b == '$' && western >= 11 && western <= 20)) {
                        break;
                    }
                    ++last;
                }
                const std::string_view bytes =
                    m_text.substr(offset, static_cast<std::size_t>(m_chars[last].offset - c.offset + 1));
                const std::vector<int> advances = advancesOf(i, last, false);
                m_displayDC.ExtTextOut(left, top, 0, nullptr, bytes, advances);
                i = last;
                continue;
            }
            int at = left;
            r.DrawChar(&at, top, byte);
            continue;
        }

        // A double-byte character.
        unsigned code = static_cast<unsigned char>(m_text[offset]) * 256u +
                        static_cast<unsigned char>(m_text[offset + 1]);
        // A copy, so that setting one mark upright leaves the state of the characters after it as
        // it was.
        ExtendedPrintState charState = s;
        if (s.Get(StateField::Rotation) == 90) {
            if (const unsigned vertical = VerticalQuote(code)) {
                code = vertical;
                charState.Set(StateField::Rotation, 0);
            } else if (InTable(kTurningMarks, code)) {
                top -= SnapY(c.height / 6);
            } else if (InTable(kUprightMarks, code)) {
                charState.Set(StateField::Rotation, 0);
            }
        }
        const bool punctuation = (c.attributes & (ATTR_OPENING | ATTR_CLOSING)) != 0;
        CCharRenderer& r = SelectChineseFont(charState, punctuation, false);
        whiteInBlackBand();
        int drawLeft = left;
        if (c.attributes & ATTR_OPENING) {
            // An advance below the width means the mark gave up its empty left part, so the glyph
            // starts that much earlier: with a width of 160 and an advance of 100 it starts 60
            // units to the left. A closing mark gives up its right part and needs no shift.
            drawLeft -= SnapX(s.Get(StateField::Width) - c.advance);
        }
        if (code != kDash) {
            handFills(r, drawLeft);
        }
        const bool forced = forceBitmaps(m_displayDC.GetTextColor());
        r.SetForceBitmap(forced);
        // Marks are selected in face 0, so they can share a text call with ordinary characters
        // when those use face 0 too.
        const bool anyFace = s.Get(StateField::ChineseFont) == 0;
        const bool runnable =
            !forced && i + 1 < count && code != kDash && code != kRightDoubleQuote &&
            (!punctuation || anyFace) &&
            !(c.attributes & (kBlackBand | ATTR_GRADIENT_FOREGROUND | ATTR_PICTURE_FOREGROUND | ATTR_BOX)) &&
            !HasEffects(s);
        if (runnable) {
            std::size_t last = i;
            while (last + 1 < count && last + 1 - i < kMaxRun) {
                const PlacedChar& n = m_chars[last + 1];
                if (n.offset != m_chars[last].offset + 2 || (n.attributes & ATTR_BOX) ||
                    !(n.charClass == CHAR_DOUBLE || n.charClass == CHAR_OPENING ||
                      n.charClass == CHAR_CLOSING)) {
                    break;
                }
                const std::size_t at = static_cast<std::size_t>(n.offset);
                const unsigned next = static_cast<unsigned char>(m_text[at]) * 256u +
                                      static_cast<unsigned char>(m_text[at + 1]);
                // A dash must go through the code below, which joins it to the dash before it.
                if (next == kDash || ((n.attributes & (ATTR_OPENING | ATTR_CLOSING)) && !anyFace)) {
                    break;
                }
                ++last;
            }
            const std::string_view bytes =
                m_text.substr(offset, static_cast<std::size_t>(m_chars[last].offset - c.offset + 2));
            const std::vector<int> advances = advancesOf(i, last, true);
            m_displayDC.ExtTextOut(drawLeft, top, 0, nullptr, bytes, advances);
            context.dash = false;
            i = last;
            continue;
        }
        int at = drawLeft;
        r.DrawChar(&at, top, code);
        if (code == kDash) {
            // Two dashes in a row at the same top are joined by drawing more dashes, from half an
            // advance behind the first up to the second. With an advance of 40, a first dash at
            // 100 and a second at 170, they go to 120 and 160. The positive advance is also what
            // makes the loop end.
            if (context.dash && context.dashTop == top && context.dashAdvance > 0) {
                for (int fill = context.dashLeft + context.dashAdvance / 2; fill < drawLeft;
                     fill += context.dashAdvance) {
                    int fillAt = fill;
                    r.DrawChar(&fillAt, top, code);
                }
            }
            context.dash = true;
            context.dashLeft = drawLeft;
            context.dashTop = top;
            context.dashAdvance = right - left;
        } else {
            context.dash = false;
        }
    }

    // Frames come after the characters so that neither the bands nor the text cover them.
    if (present & ATTR_IN_FRAME) {
        DrawAttributeRuns(x, y, clipRight - x, 1, doc);
    }
    DrawContinuationBar(context);

    dc.SelectClipRgn(savedClip ? &*savedClip : nullptr);
    dc.SetTextAlign(oldAlign);
}

void CLineFormatter::DrawBoxChar(DrawContext& context, std::size_t index) {
    const PlacedChar& c = m_chars[index];
    const ExtendedPrintState& s = context.state;
    const unsigned char trail = static_cast<unsigned char>(m_text[static_cast<std::size_t>(c.offset) + 1]);
    if (trail < 0xA4 || trail > 0xEF) {
        return;
    }
    // Two bits for each arm: right in bits 0 and 1, then up, left and down. A byte of 0x11 gives
    // right 1 and left 1, with up and down 0.
    const unsigned arms = theBoxArms[trail - 0xA4];
    int right = static_cast<int>(arms & 3);
    int up = static_cast<int>((arms >> 2) & 3);
    int left = static_cast<int>((arms >> 4) & 3);
    int down = static_cast<int>((arms >> 6) & 3);
    // A minus sign keeps the arm's thickness but makes fill pass true as the third argument of
    // FillDeviceRect.
    if (s.Get(StateField::TableOpen) == 1) {
        if (up == kArmThick) {
            up = -up;
        }
        if (down == kArmThick) {
            down = -down;
        }
    }
    // In a middle rule thin horizontal arms become thick, and the vertical arm that points off the
    // line, up for type 2 and down for type 4, gets the minus sign.
    if (context.span == 1) {
        if (left == kArmThin) {
            left = kArmThick;
        }
        if (right == kArmThin) {
            right = kArmThick;
        }
        if (context.type == 2) {
            up = -std::abs(up);
        } else if (context.type == 4) {
            down = -std::abs(down);
        }
    } else if (context.span == 3) {
        up = -std::abs(up);
        down = -std::abs(down);
        left = -std::abs(left);
        right = -std::abs(right);
    }
    ColorRef colour = static_cast<ColorRef>(s.Get(StateField::RuleColor));
    if ((c.attributes & kBlackBand) && colour == kBlack) {
        colour = kWhite;
    }

    DeviceContext& dc = m_displayDC;
    const std::int32_t rh = context.ruleHeight;
    const std::int32_t rw = context.ruleWidth;
    const std::int32_t spacing = LineSpacing();
    const int x = context.x;
    const int y = context.y;
    // The cell reaches to the next character's x, not just over its own advance, so bars bridge a
    // gap left by spacing.
    const std::int32_t nextX = index + 1 < m_chars.size() ? m_chars[index + 1].x : c.x + c.advance;
    int cellTop = y;
    int cellBottom = y + SnapY(spacing > 0 && context.type <= 2 ? m_lineHeight + spacing : m_lineHeight);
    if (context.span == 2) {
        if (context.type == 2) {
            cellTop -= 4;
        } else if (context.type == 4) {
            cellBottom += 4;
        }
    }
    // The rest is worked out in device pixels, so that bars of neighbouring cells meet exactly.
    Rect cell = dc.LPtoDP(Rect{x + SnapX(c.x), cellTop, x + SnapX(nextX), cellBottom}).Normalized();
    cell.right += 2;
    cell.bottom += 2;
    // The centre is that of the rule cell, not of the character. A thin rule is rh / 16 thick and
    // starts rh / 32 before the centre: for a cell height of 160 it is 10 units thick and starts 5
    // units before.
    const Point centre = dc.LPtoDP(Point{x + SnapX(c.x + rw / 2), y + SnapY(c.top + rh / 2)});
    const Point light =
        dc.LPtoDP(Point{x + SnapX(c.x + rw / 2 - rh / 32), y + SnapY(c.top + rh / 2 - rh / 32)});
    const int thin = Inch600ToTenthMM(rh / 16);
    const Size t = dc.LPtoDPSize(Size{thin, thin});
    // At least one pixel, or rules would vanish at a small scale.
    const int tx = std::max(1, t.cx);
    const int ty = std::max(1, t.cy);

    struct Range {
        int from;
        int to;
    };
    auto yRange = [&](int weight) {
        return std::abs(weight) == kArmThin ? Range{light.y, light.y + ty}
                                            : Range{centre.y - ty, centre.y + ty};
    };
    auto xRange = [&](int weight) {
        return std::abs(weight) == kArmThin ? Range{light.x, light.x + tx}
                                            : Range{centre.x - tx, centre.x + tx};
    };
    // h spans the horizontal arms and v the vertical ones. An arm is drawn to the far side of the
    // span it meets, so a corner is filled even where thin and thick rules join. The vertical arms
    // come first because the left and right arms need the finished v.
    Range h{centre.y, centre.y};
    bool anyH = false;
    for (int weight : {left, right}) {
        if (weight != 0) {
            const Range r = yRange(weight);
            h = anyH ? Range{std::min(h.from, r.from), std::max(h.to, r.to)} : r;
            anyH = true;
        }
    }
    Range v{centre.x, centre.x};
    bool anyV = false;
    auto noteV = [&](const Range& r) {
        v = anyV ? Range{std::min(v.from, r.from), std::max(v.to, r.to)} : r;
        anyV = true;
    };
    auto fill = [&](const Rect& device, int weight) {
        FillDeviceRect(device, colour, weight < 0, context.doc);
    };
    // Equal thickness and equal sign give one bar through the whole cell; otherwise the two halves
    // are drawn separately.
    if (up != 0 && up == down) {
        const Range r = xRange(up);
        fill(Rect{r.from, cell.top, r.to, cell.bottom}, up);
        noteV(r);
    } else {
        if (up != 0) {
            const Range r = xRange(up);
            fill(Rect{r.from, cell.top, r.to, h.to}, up);
            noteV(r);
        }
        if (down != 0) {
            const Range r = xRange(down);
            fill(Rect{r.from, h.from, r.to, cell.bottom}, down);
            noteV(r);
        }
    }
    if (left != 0 && left == right) {
        const Range r = yRange(left);
        fill(Rect{cell.left, r.from, cell.right, r.to}, left);
    } else {
        if (left != 0) {
            const Range r = yRange(left);
            fill(Rect{cell.left, r.from, v.to, r.to}, left);
        }
        if (right != 0) {
            const Range r = yRange(right);
            fill(Rect{v.from, r.from, cell.right, r.to}, right);
        }
    }
}

void CLineFormatter::DrawContinuationBar(DrawContext& context) {
    if (context.span != 2 || context.doc == nullptr || (context.type != 2 && context.type != 4)) {
        return;
    }
    const int first = context.doc->ColumnToCharIndex(*this, context.spanFirst);
    const int last = context.doc->ColumnToCharIndex(*this, context.spanLast);
    const int count = static_cast<int>(m_chars.size());
    // The indices come from the document's columns, so they are checked against the line before
    // use; a span that does not fit draws no bar.
    if (first < 0 || last < first || last >= count) {
        return;
    }
    DeviceContext& dc = m_displayDC;
    const std::int32_t rh = context.ruleHeight;
    const std::int32_t rw = context.ruleWidth;
    const PlacedChar& a = m_chars[static_cast<std::size_t>(first)];
    const PlacedChar& b = m_chars[static_cast<std::size_t>(last)];
    // The bar runs from the left edge of the first thin vertical rule to the right edge of the
    // last, rh / 32 to either side of the rule's middle.
    const int left = dc.LPtoDP(Point{context.x + SnapX(a.x + rw / 2 - rh / 32), 0}).x;
    const int right = dc.LPtoDP(Point{context.x + SnapX(b.x + rw / 2 + rh / 32), 0}).x;
    const int thin = Inch600ToTenthMM(rh / 16);
    const int thickness = 2 * std::max(1, dc.LPtoDPSize(Size{0, thin}).cy);
    Rect bar;
    if (context.type == 2) {
        const int top = dc.LPtoDP(Point{0, context.y - 6}).y;
        bar = Rect{left, top, right, top + thickness};
    } else {
        const int bottom = dc.LPtoDP(Point{0, context.y + SnapY(m_lineHeight) + 6}).y + 1;
        bar = Rect{left, bottom - thickness, right, bottom};
    }
    FillDeviceRect(bar, static_cast<ColorRef>(context.state.Get(StateField::RuleColor)), false, context.doc);
}
