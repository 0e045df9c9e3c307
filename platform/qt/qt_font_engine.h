// The font engine on Qt: installed scalable faces through the font database, realised as QRawFont at the
// exact em size with design (unhinted) metrics, so widths measured at one resolution scale to every other.
#pragma once

#include <QRawFont>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/api/font.h"

class QtFontEngine : public FontEngine {
public:
    Font CreateFont(const FontDesc& desc) override;
    TextMetrics GetMetrics(const DeviceFont& font) override;
    double GetAdvance(const DeviceFont& font, char32_t ch) override;
    bool GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& transform, GlyphFormat format,
                  Glyph& out) override;
    // Read from the font database and fontconfig once, on first use.
    std::vector<FontFamily> InstalledFamilies() override;

    // A font realised for drawing: the raw font at its em and the horizontal stretch of a requested width.
    struct Realized {
        QRawFont raw;
        double em = 0;
        double scaleX = 1;
        double naturalAverage = 0;
        TextMetrics metrics;
        // Glyph indexes and stretched advances of the characters asked for so far.
        mutable std::unordered_map<char32_t, quint32> indexes;
        mutable std::unordered_map<char32_t, double> advances;
        quint32 GlyphIndex(char32_t ch) const;
        double Advance(char32_t ch) const;
    };
    const Realized* Realize(const DeviceFont& font);
    // Counts the times the realised fonts were let go: a Realized pointer is valid while this stays.
    std::uint64_t Generation() const { return m_generation; }

private:
    // Face, bold, italic, height and width: fonts made apart from the same request share one realisation.
    using Key = std::tuple<std::string, bool, bool, int, int>;
    // A glyph asked for under one transform in one format, of a font in m_cache.
    struct GlyphKey {
        const Realized* font;
        char32_t ch;
        GlyphTransform transform;
        GlyphFormat format;
        friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };
    struct CachedGlyph {
        bool found = false;
        Glyph glyph;
    };
    // A face in one style at its design size (an em of its font units), found in the font database once: each
    // size of it starts from this.
    struct Face {
        QRawFont raw;
        double cell = 0;  // ascent + descent at the design size
        int average = 0;  // the average width its OS/2 table gives (font units); 0: half an em
    };
    using FaceKey = std::tuple<std::string, bool, bool>;
    const Face* FaceOf(const DeviceFont& font);
    std::optional<Realized> MakeRealized(const DeviceFont& font);
    std::map<FaceKey, std::optional<Face>> m_faces;
    // The installed family a name stands for: a family of that name (ignoring case), else the family whose
    // Chinese name it is; empty when there is none. Each name is looked up once (the program adds no fonts of
    // its own while it runs): the database's list of families is made anew at every ask.
    QString InstalledFamily(const QString& wanted);
    std::map<QString, QString> m_installed;
    const std::vector<FontFamily>& Families();
    std::optional<std::vector<FontFamily>> m_families;
    bool MakeGlyph(const Realized& r, char32_t ch, const GlyphTransform& transform, GlyphFormat format,
                   Glyph& out);
    std::map<Key, Realized> m_cache;
    std::uint64_t m_generation = 0;
    // The font last asked for, its handle held so that its address stands for it.
    Font m_lastFont;
    int m_lastHeight = 0;
    int m_lastWidth = 0;
    const Realized* m_last = nullptr;
    // Emptied with m_cache, whose entries its keys point to.
    std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> m_glyphs;
    std::size_t m_glyphBytes = 0;
};
