/*
 * Finds a character's width or glyph metrics in a two-level table, font first and then character,
 * and measures with the renderer only on a miss. Both public lookups ask the renderer for the face
 * name, get the font's table from EntryOf and fill a missing slot through the matching Measure
 * function. With remembering off, or without a face name, they bypass the tables.
 */
#include "formatter/measure_memo.h"

#include <functional>
#include <optional>

namespace {

// The entry of the key: the last one used when it matches, else the map's, made with make when missing
// (the map starts again when it holds limit entries).
template <typename Map, typename Key, typename Make>
typename Map::mapped_type& EntryOf(Map& map, Key& lastKey, typename Map::mapped_type*& last,
                                   std::string_view face, int height, int width, std::size_t limit,
                                   Make make) {
    // Sizes are compared before the face, so a change of size is noticed without a string
    // comparison.
    if (last != nullptr && lastKey.height == height && lastKey.width == width && lastKey.face == face) {
        return *last;
    }
    lastKey.face.assign(face);
    lastKey.height = height;
    lastKey.width = width;
    auto it = map.find(lastKey);
    if (it == map.end()) {
        if (map.size() >= limit) {
            // This destroys the entry last points to, so last must be set again below before it is
            // read.
            map.clear();
        }
        it = map.emplace(lastKey, make()).first;
    }
    last = &it->second;
    return *last;
}

}  // namespace

std::size_t MeasureMemo::FontKeyHash::operator()(const FontKey& key) const {
    const std::size_t face = std::hash<std::string_view>{}(key.face);
    return face ^ (static_cast<std::size_t>(key.height) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<std::size_t>(key.width) << 20);
}

int MeasureMemo::MeasureWestern(CCharRenderer& renderer, int index, int height, unsigned char byte) {
    return renderer.SelectFontByIndex(index, height, 0, 0, 0) ? renderer.MeasureChar(byte) : 0;
}

GlyphRecord MeasureMemo::MeasureChinese(CCharRenderer& renderer, int height, int width, unsigned code) {
    GlyphRecord glyph;
    // On either failure the record is reset, so nothing written before the failure reaches the
    // caller.
    if (!renderer.SelectFontByIndex(0, height, width, 0, 1) || !renderer.GetGlyphMetrics(0, code, &glyph)) {
        glyph = GlyphRecord{};
    }
    return glyph;
}

int MeasureMemo::WesternAdvance(CCharRenderer& renderer, int index, int height, unsigned char byte) {
    const std::optional<std::string_view> face = renderer.FaceOfIndex(index);
    if (!m_remembering || !face) {
        return MeasureWestern(renderer, index, height, byte);
    }
    // The width is 0 in each Western key because MeasureWestern selects its font without one.
    Advances& advances = EntryOf(m_western, m_lastWesternKey, m_lastWestern, *face, height, 0, kMaxFonts, [] {
        Advances unmeasured;
        unmeasured.fill(-1);
        return unmeasured;
    });
    std::int32_t& advance = advances[byte];
    // A failed measurement gives 0, which is not negative, so it is kept and not tried again.
    if (advance < 0) {
        advance = MeasureWestern(renderer, index, height, byte);
    }
    return advance;
}

GlyphRecord MeasureMemo::ChineseGlyph(CCharRenderer& renderer, int height, int width, unsigned code) {
    const std::optional<std::string_view> face = renderer.FaceOfIndex(0);
    if (!m_remembering || !face) {
        return MeasureChinese(renderer, height, width, code);
    }
    Glyphs& glyphs = EntryOf(m_chinese, m_lastChineseKey, m_lastChinese, *face, height, width, kMaxFonts,
                             [] { return Glyphs{}; });
    if (const auto it = glyphs.find(code); it != glyphs.end()) {
        return it->second;
    }
    const GlyphRecord glyph = MeasureChinese(renderer, height, width, code);
    // Empty metrics from a failure are stored too.
    glyphs.emplace(code, glyph);
    return glyph;
}
