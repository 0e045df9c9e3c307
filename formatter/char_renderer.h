#pragma once
// The character renderer: fonts chosen by font-table index, size and escapement on one device context through
// a cache of eight fonts, and glyph measuring. The line formatter owns four of them (display and measuring
// device, each with the Chinese and the Western font table) and never calls font functions itself.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formatter/gradient_picture.h"
#include "platform/api/device_context.h"
#include "platform/api/font.h"
#include "textlib/settings_records.h"

class CPic;

// Horizontal metrics of one glyph, in the logical units of the renderer's device context.
struct GlyphRecord {
    int leftBearing = 0;
    int blackBoxWidth = 0;
    int rightBearing = 0;
    int advance = 0;
};

// Escapement value that leaves a font's escapement and orientation unset (0) and makes no upright twin.
inline constexpr int kEscapementUnset = 3600;

// Highest valid indices of the two font-name tables.
inline constexpr int kHighestChineseFont = static_cast<int>(CHINESE_FONT_COUNT) - 1;
inline constexpr int kHighestWesternFont = static_cast<int>(WESTERN_FONT_COUNT) - 1;

// Fill patterns of glyphs: 1-8 brush patterns (1 and 8 bitmaps, 2-7 hatches), 9 a gradient, 10 a picture.
inline constexpr int kPatternNone = 0;
inline constexpr int kPatternGradient = 9;
inline constexpr int kPatternPicture = 10;

class CCharRenderer {
public:
    // The table (face names and labels, FONT_NAME_SLOT bytes each) stays owned by the caller and may change
    // between selections; highestIndex is the last index a selection may name. The device context must
    // outlive the renderer and keep its mapping while the renderer lives (measured advances are kept per
    // font).
    CCharRenderer(DeviceContext& dc, FontNameTable table, int highestIndex);
    virtual ~CCharRenderer();
    CCharRenderer(const CCharRenderer&) = delete;
    CCharRenderer& operator=(const CCharRenderer&) = delete;

    // No current font, no pattern, fill or effect, the glyph transform back to the identity, the cell
    // remainder sum 0. The cache stays.
    void Reset();

    // Selects the face at index (an index above the highest, or a slot with an empty name, means entry 0) at
    // height and width (logical units), escapement (tenths of a degree, kEscapementUnset for none) and cell
    // width (0 proportional). Returns 1 when a font is selected, 0 when none could be made.
    int SelectFontByIndex(int index, int height, int width, int escapement, int cellWidth);
    // The face name SelectFontByIndex selects for index; none when the table is empty.
    std::optional<std::string_view> FaceOfIndex(int index) const;
    // The same with a face name (GBK bytes).
    int SelectFont(std::string_view faceName, int height, int width, int escapement, int cellWidth);

    // Reselects the current size with the face at faceIndex and measures the glyph of code (a single byte,
    // or lead x 256 + trail) under the current transform. Returns its advance in logical units (0 when no
    // font is current or the face has no such glyph); record, when given, gets the glyph's metrics. Glyphs
    // measured upright are measured once per cached font.
    int GetGlyphMetrics(int faceIndex, unsigned code, GlyphRecord* record);
    // Whether the current font has metrics for the glyph of code.
    bool HasGlyph(unsigned code);
    // The advance of code in the current font, logical units, as the device context measures it; 0 without a
    // current font. Single bytes are measured once per cached font.
    int MeasureChar(unsigned code);

    // Effects of the characters drawn next. SetPattern takes 0-8 (other values: none); a gradient of at least
    // two colours (at most 8 are used) spans runWidth device pixels when runWidth is above 0, this character
    // starting runOffset pixels into it; a picture fill keeps the pointer until the next SetPattern,
    // SetGradientFill or SetPictureFill.
    void SetPattern(int pattern);
    void SetGradientFill(int direction, std::span<const ColorRef> colours, int runOffset, int runWidth);
    void SetPictureFill(const CPic* picture, int placement);
    void SetHollow(bool hollow, ColorRef colour);
    void SetBold(bool bold);
    // Direction 1 upper left, 2 lower left, 3 upper right, 4 lower right (0 none); kNoColor: none.
    void SetShadow(int direction, int depth, ColorRef colour);
    // Horizontal shear of the glyphs (0.3 leans right).
    void SetItalic(float shear);
    // Every character is drawn from its glyph mask, never as device text.
    void SetForceBitmap(bool force) { m_forceBitmap = force; }
    int Pattern() const { return m_pattern; }

    // Draws the character (a single byte, or lead x 256 + trail) with its top-left at (x, y), logical units,
    // in the text colour of the device context. Returns 1, or 0 when no font is current or the glyph cannot
    // be had (nothing drawn then).
    int DrawChar(int* x, int y, unsigned code);
    // Draws the GBK text from (x, y), moving x on after every character by its advance and the character
    // extra. Returns the count of characters drawn.
    int DrawString(int* x, int y, std::string_view text);

    bool IsCellMode() const { return m_cellWidth > 0; }
    bool HasFont() const { return m_current >= 0; }
    // Text metrics of the current font in device pixels.
    int TextHeight() const { return m_textHeight; }
    int TextAscent() const { return m_textAscent; }
    // The current font's upright twin (only for an escapement of 1 or more) and the font itself.
    Font CurrentFont() const;
    Font CurrentTwin() const;
    const GlyphTransform& Transform() const { return m_transform; }
    DeviceContext& DC() { return m_dc; }

private:
    static constexpr int kCacheSize = 8;
    struct CacheEntry {
        Font font;
        Font twin;
        std::string face;
        int height = 0;
        int width = 0;
        int escapement = 0;
        // Advances of the single bytes in logical units, -1 until measured, and the glyph records measured
        // under the identity transform.
        std::array<std::int32_t, 256> advances{};
        std::unordered_map<unsigned, GlyphRecord> glyphs;
    };

    // Where and how a glyph is drawn from its mask: the transform, the device point of the mask's top-left.
    struct GlyphPlacement {
        GlyphTransform transform;
        int leftOffset = 0;  // device pixels from the cell's left edge to the mask, when fixed
        bool fixedLeft = false;
        bool centreVertically = false;
        int cellPixels = 0;  // device pixels the character moves on in advance mode (0: its advance)
    };

    Font MakeFont(std::string_view face, int height, int width, int escapement);
    bool IsCellChar(unsigned code) const;
    int Escapement() const;
    GlyphTransform RotationTransform() const;
    bool PlaceGlyph(unsigned code, GlyphPlacement& placement);
    // With inkOnly the character's ink alone (a hollow character's fill: its outline gives the text).
    bool DrawPlain(int* x, int y, unsigned code, ColorRef colour, bool inkOnly = false);
    bool DrawGlyph(int* x, int y, unsigned code, bool fillOfHollow);
    bool DrawOutline(int* x, int y, unsigned code);
    void PaintMask(const Bitmap& mask, Point topLeft, ColorRef colour);
    void PaintMaskFrom(const Bitmap& mask, Point topLeft, const Bitmap& source);
    Bitmap PatternedMask(const Bitmap& glyph, Point topLeft) const;
    bool PaintGradient(const Bitmap& mask, Point topLeft, int cellLeft);
    bool PaintPicture(const Bitmap& mask, Point topLeft);
    void PaintShadow(const Bitmap& mask, Point topLeft);
    void Advance(int* x, unsigned code, int cellPixels);
    void SetCellWidth(int cellWidth);
    void RefreshMetrics();
    // Puts the current font into the device context when another font is selected there.
    void EnsureSelected();

    DeviceContext& m_dc;
    FontNameTable m_table;
    int m_highestIndex;
    Font m_originalFont;

    std::array<CacheEntry, kCacheSize> m_cache;
    int m_current = -1;

    GlyphTransform m_transform;
    int m_textHeight = 0;
    int m_textAscent = 0;

    // Cell mode: the cell width (logical units, 0 proportional), half a cell in device pixels, the rounding
    // remainder per character (logical units) and its running sum.
    int m_cellWidth = 0;
    int m_halfCell = 0;
    float m_cellRemainder = 0;
    float m_remainderSum = 0;

    // Fills and effects.
    int m_pattern = kPatternNone;
    std::array<std::uint8_t, 8> m_patternRows{};
    CCtPic m_gradientPicture;
    int m_gradientDirection = 0;
    std::array<ColorRef, 8> m_gradientColours{};
    int m_gradientCount = 0;
    int m_runOffset = 0;
    int m_runWidth = 0;
    const CPic* m_picture = nullptr;
    int m_picturePlacement = 0;
    bool m_hollow = false;
    ColorRef m_hollowColor = kNoColor;
    bool m_bold = false;
    int m_shadowDirection = 0;
    int m_shadowDepth = 0;
    ColorRef m_shadowColor = kNoColor;
    float m_shear = 0;
    bool m_advanceMode = false;
    bool m_forceBitmap = false;
};
