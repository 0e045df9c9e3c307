// Fonts as the core sees them: a value description, an opaque handle made from it, metrics in device pixels
// and glyphs under a 2x2 transform. Only platform code looks inside a handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/bitmap.h"
#include "platform/api/geometry.h"

inline constexpr int kFontWeightNormal = 400;
inline constexpr int kFontWeightBold = 700;

// Which fonts a request may use. TrueTypeOnly (what the system always asks for) takes only scalable outline
// fonts, so glyph outlines and masks exist at every size.
enum class FontPrecision { Default, TrueTypeOnly };

// A font request. Heights and widths are in the logical units of the device context the font is selected
// into: height > 0 asks for that cell height (ascent + descent), height < 0 for that character height (the
// em), 0 for a default size; width 0 keeps the face's proportions, another value stretches the face so that
// its average character width is that value. Escapement and orientation are in tenths of a degree,
// counter-clockwise.
struct FontDesc {
    std::string faceName;  // GBK bytes, as documents and settings store face names
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = kFontWeightNormal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    FontPrecision precision = FontPrecision::TrueTypeOnly;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// What a font engine keeps of a created font: the request and the installed face it resolved to.
struct FontData {
    FontDesc desc;
    std::string family;  // UTF-8 name of the installed face
};

// An opaque font handle; copying shares the font. An empty handle is "no font".
class Font {
public:
    Font() = default;
    explicit Font(std::shared_ptr<const FontData> data) : m_data(std::move(data)) {}
    bool IsValid() const { return m_data != nullptr; }
    explicit operator bool() const { return IsValid(); }
    const FontDesc& Desc() const { return m_data->desc; }
    const FontData* Data() const { return m_data.get(); }
    friend bool operator==(const Font& a, const Font& b) { return a.m_data == b.m_data; }

private:
    std::shared_ptr<const FontData> m_data;
};

// A font realised on a device: the handle and its size in device pixels (same meaning of signs as FontDesc).
struct DeviceFont {
    Font font;
    int height = 0;
    int width = 0;
    int escapement = 0;
};

// Metrics of a realised font, in device pixels (a device context converts them to its logical units).
struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = kFontWeightNormal;
    bool italic = false;
};

// The 2x2 transform applied to glyphs, in glyph space with y up: x' = m11 x + m21 y, y' = m12 x + m22 y. The
// identity leaves glyphs as they are; m21 shears (italic), m11 below 1 compresses horizontally.
struct GlyphTransform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    friend bool operator==(const GlyphTransform&, const GlyphTransform&) = default;
};

// Metrics of one glyph under a transform, in device pixels: the black box (the smallest pixel box holding the
// glyph, at least 1 x 1), its top-left corner relative to the glyph origin on the baseline (x to the right, y
// up), and the advance to the next glyph's origin.
struct GlyphMetrics {
    int blackBoxX = 1;
    int blackBoxY = 1;
    int originX = 0;
    int originY = 0;
    int cellIncX = 0;
    int cellIncY = 0;
};

// A glyph outline in device pixels relative to the glyph origin, y up. Each contour starts at its start point
// and is closed back to it; quadratic curves of the face come as cubic curves.
struct OutlinePoint {
    double x = 0;
    double y = 0;
};
struct OutlineSegment {
    enum Kind { Line, Cubic } kind = Line;
    std::vector<OutlinePoint> points;  // Line: 1 point (the end); Cubic: 2 controls and the end
};
struct OutlineContour {
    OutlinePoint start;
    std::vector<OutlineSegment> segments;
};
struct GlyphOutline {
    std::vector<OutlineContour> contours;
};

// What GetGlyph fills: metrics always, the mask (a Mono1 bitmap of the black box, clear bits = ink, i.e.
// foreground black) or the outline when asked.
enum class GlyphFormat { Metrics, Mask, Outline };
struct Glyph {
    GlyphMetrics metrics;
    Bitmap mask;
    GlyphOutline outline;
};

// An installed scalable font family: its name (UTF-8, the name the font engine knows it by), its Simplified
// Chinese name where the family has one (UTF-8, else empty; the engine resolves it too), and whether the family
// covers Simplified Chinese.
struct FontFamily {
    std::string name;
    std::string chineseName;
    bool simplifiedChinese = false;
    friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

// The platform's font services. Fonts measure unhinted, so that a layout measured on one device holds on
// every other; a device only rounds the result to its pixels.
class FontEngine {
public:
    virtual ~FontEngine() = default;
    // A font for the request; an empty handle when no installed face fits it (under TrueTypeOnly, when no
    // scalable face of that name or of its substitute exists).
    virtual Font CreateFont(const FontDesc& desc) = 0;
    virtual TextMetrics GetMetrics(const DeviceFont& font) = 0;
    // The advance of one character in device pixels, unrounded; characters missing from the face measure as
    // the face's missing-glyph box.
    virtual double GetAdvance(const DeviceFont& font, char32_t ch) = 0;
    // Metrics (and the mask or outline) of one character under the transform; false when the face has no
    // glyph for it.
    virtual bool GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& transform,
                          GlyphFormat format, Glyph& out) = 0;
    // The installed scalable families, each once, in the engine's order.
    virtual std::vector<FontFamily> InstalledFamilies() = 0;
};
