/*
 * Derives text metrics and box-shaped glyphs by arithmetic from a font's height and width.
 * CreateFont alone consults the family list; the measuring methods work from the DeviceFont they
 * are given. GetGlyph builds on GetAdvance and GetMetrics, so its box follows the measured advance
 * and ascent.
 */
#include "platform/testing/fake_font_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/api/font_substitution.h"
#include "platform/api/gbk_codec.h"

namespace {
int EmOf(const DeviceFont& f) {
    // At least 1, so a font of height 0 still has a size.
    return std::max(1, std::abs(f.height));
}
}  // namespace

FakeFontEngine::FakeFontEngine()
    : m_families{{"AR PL UMing CN", "", true},
                 {"AR PL UKai CN", "", true},
                 {"WenQuanYi Zen Hei", "\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf\xe6\xad\xa3\xe9\xbb\x91", true},  // 文泉驿正黑
                 {"DejaVu Sans Mono", "", false},
                 {"Liberation Serif", "", false},
                 {"Liberation Sans", "", false}} {}

Font FakeFontEngine::CreateFont(const FontDesc& desc) {
    // A name without a substitute is converted from GBK, because the family names it is compared
    // with are UTF-8.
    std::string wanted = SubstituteFaceName(desc.faceName);
    if (wanted.empty()) {
        wanted = GbkToUtf8(desc.faceName);
    }
    const auto found = std::find_if(m_families.begin(), m_families.end(), [&](const FontFamily& f) {
        // The check for an empty Chinese name keeps an empty request from matching a family that
        // has none.
        return f.name == wanted || (!f.chineseName.empty() && f.chineseName == wanted);
    });
    if (found == m_families.end()) {
        return {};
    }
    ++m_created;
    // The font carries the family's main name even when it was asked for by the Chinese one.
    return Font(std::make_shared<FontData>(FontData{desc, found->name}));
}

TextMetrics FakeFontEngine::GetMetrics(const DeviceFont& font) {
    const int em = EmOf(font);
    TextMetrics tm;
    tm.height = em;
    tm.ascent = em * 4 / 5;
    // Taken as the remainder, so ascent and descent add up to the height despite rounding: em 13
    // gives 10 and 3.
    tm.descent = em - tm.ascent;
    tm.aveCharWidth = font.width > 0 ? font.width : em / 2;
    tm.maxCharWidth = 2 * tm.aveCharWidth;
    tm.weight = font.font ? font.font.Desc().weight : kFontWeightNormal;
    tm.italic = font.font && font.font.Desc().italic;
    return tm;
}

double FakeFontEngine::GetAdvance(const DeviceFont& font, char32_t ch) {
    // Not rounded, unlike the average width above: em 13 gives 6.5 here and 6 there.
    const double half = font.width > 0 ? font.width : EmOf(font) / 2.0;
    return ch < 0x100 ? half : 2 * half;
}

bool FakeFontEngine::GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& t,
                              GlyphFormat format, Glyph& out) {
    const double advance = GetAdvance(font, ch);
    const double ascent = GetMetrics(font).ascent;
    // The box's corners under the transform; the black box is their pixel bounds.
    const double xs[2] = {1.0, std::max(1.0, advance - 1.0)};
    const double ys[2] = {0.0, ascent};
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (double x : xs) {
        for (double y : ys) {
            const double tx = t.m11 * x + t.m21 * y;
            const double ty = t.m12 * x + t.m22 * y;
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
    }
    out = Glyph{};
    GlyphMetrics& m = out.metrics;
    // Rounding outwards makes the pixel box enclose the transformed corners; y points up, so the
    // origin is the top edge. At em 20 an untransformed 'A' has corners 1 to 9 and 0 to 16, hence
    // origin (1, 16), black box 8 x 16 and advance 10.
    m.originX = static_cast<int>(std::floor(minX));
    m.originY = static_cast<int>(std::ceil(maxY));
    m.blackBoxX = std::max(1, static_cast<int>(std::ceil(maxX)) - m.originX);
    m.blackBoxY = std::max(1, m.originY - static_cast<int>(std::floor(minY)));
    m.cellIncX = static_cast<int>(std::lround(t.m11 * advance));
    m.cellIncY = static_cast<int>(std::lround(t.m12 * advance));
    // Other formats get the metrics alone.
    if (format == GlyphFormat::Mask) {
        out.mask = Bitmap(m.blackBoxX, m.blackBoxY, PixelFormat::Mono1, 0);
    } else if (format == GlyphFormat::Outline) {
        OutlineContour c;
        // The contour runs from the lower left corner to the lower right, upper right and upper
        // left, as seen before the transform; no segment is added for the way back to the start.
        c.start = {t.m11 * xs[0] + t.m21 * ys[0], t.m12 * xs[0] + t.m22 * ys[0]};
        const double px[3] = {xs[1], xs[1], xs[0]};
        const double py[3] = {ys[0], ys[1], ys[1]};
        for (int i = 0; i < 3; ++i) {
            OutlineSegment s;
            s.points.push_back({t.m11 * px[i] + t.m21 * py[i], t.m12 * px[i] + t.m22 * py[i]});
            c.segments.push_back(std::move(s));
        }
        out.outline.contours.push_back(std::move(c));
    }
    return true;
}
