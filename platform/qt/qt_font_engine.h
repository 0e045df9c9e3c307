// The font engine on Qt: installed scalable faces through the font database, realised as QRawFont at the
// exact em size with design (unhinted) metrics, so widths measured at one resolution scale to every other.
#pragma once

#include <QRawFont>

#include <map>
#include <tuple>

#include "platform/api/font.h"

class QtFontEngine : public FontEngine {
public:
    Font CreateFont(const FontDesc& desc) override;
    TextMetrics GetMetrics(const DeviceFont& font) override;
    double GetAdvance(const DeviceFont& font, char32_t ch) override;
    bool GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& transform, GlyphFormat format,
                  Glyph& out) override;

    // A font realised for drawing: the raw font at its em and the horizontal stretch of a requested width.
    struct Realized {
        Font keep;  // holds the font data the cache key points to
        QRawFont raw;
        double em = 0;
        double scaleX = 1;
        double naturalAverage = 0;
        TextMetrics metrics;
    };
    const Realized* Realize(const DeviceFont& font);

private:
    using Key = std::tuple<const FontData*, int, int>;
    std::map<Key, Realized> m_cache;
};
