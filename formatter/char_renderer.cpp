/*
 * Selects fonts into one device context and measures characters with them. A request is a face
 * name, height, width and escapement; SelectFont looks it up in a small cache, creates the font on
 * a miss, and has the text and cell metrics recomputed when the current entry changes. Measured
 * advances and glyph records are stored in the font's cache entry and vanish with it. The
 * measuring methods work on the entry m_current points to and yield 0 while it is -1, so a
 * selection has to come first.
 */
#include "formatter/char_renderer.h"

#include <algorithm>
#include <cstdlib>

CCharRenderer::CCharRenderer(DeviceContext& dc, FontNameTable table, int highestIndex)
    : m_dc(dc), m_table(table), m_highestIndex(highestIndex), m_originalFont(dc.GetFont()) {
    Reset();
}

// The context outlives the renderer, so it gets back the font it held at construction instead of
// keeping a cached one.
CCharRenderer::~CCharRenderer() {
    m_dc.SelectFont(m_originalFont);
}

void CCharRenderer::Reset() {
    m_current = -1;
    m_transform = GlyphTransform{};
    m_remainderSum = 0;
    // SetPattern(kPatternNone), without its choice among the patterns.
    m_pattern = kPatternNone;
    m_picture = nullptr;
    m_patternRows = {};
    m_hollow = false;
    m_hollowColor = kNoColor;
    m_bold = false;
    m_shadowDirection = 0;
    m_shadowColor = kNoColor;
    m_shear = 0;
    m_forceBitmap = false;
    m_textHeight = 0;
    m_textAscent = 0;
}

Font CCharRenderer::CurrentFont() const {
    return m_current >= 0 ? m_cache[static_cast<std::size_t>(m_current)].font : Font{};
}

Font CCharRenderer::CurrentTwin() const {
    return m_current >= 0 ? m_cache[static_cast<std::size_t>(m_current)].twin : Font{};
}

std::optional<std::string_view> CCharRenderer::FaceOfIndex(int index) const {
    if (m_table.empty()) {
        return std::nullopt;
    }
    // The table can be shorter than the highest index allows: with 5 slots and a highest index of
    // 9, last is 4 and index 7 falls back to slot 0.
    const int last = std::min(m_highestIndex, static_cast<int>(m_table.size()) - 1);
    if (index < 0 || index > last || SlotText(m_table[static_cast<std::size_t>(index)].face).empty()) {
        index = 0;
    }
    return SlotText(m_table[static_cast<std::size_t>(index)].face);
}

int CCharRenderer::SelectFontByIndex(int index, int height, int width, int escapement, int cellWidth) {
    const std::optional<std::string_view> face = FaceOfIndex(index);
    return face ? SelectFont(*face, height, width, escapement, cellWidth) : 0;
}

Font CCharRenderer::MakeFont(std::string_view face, int height, int width, int escapement) {
    FontDesc desc;
    desc.faceName = std::string(face);
    desc.height = height;
    desc.width = width;
    if (escapement != kEscapementUnset) {
        desc.escapement = escapement;
        desc.orientation = escapement;
    }
    desc.precision = FontPrecision::TrueTypeOnly;
    return m_dc.GetSurface().Fonts().CreateFont(desc);
}

// The cell width is set first so that metrics refreshed for a new font already use it. When no
// font can be made, the previous one stays current, but with the new cell width.
int CCharRenderer::SelectFont(std::string_view faceName, int height, int width, int escapement,
                              int cellWidth) {
    SetCellWidth(cellWidth);
    // Compares the requested name, not the face really made, so a request that fell back to the
    // table's first face is found again without another attempt.
    auto matches = [&](const CacheEntry& e) {
        return e.font && e.height == height && e.width == width && e.escapement == escapement &&
               e.face == faceName;
    };
    // The current entry is asked for most often; the cache never holds two entries for one request.
    if (m_current >= 0 && matches(m_cache[static_cast<std::size_t>(m_current)])) {
        EnsureSelected();
        return 1;
    }
    // After Reset nothing is current, and this scan finds the earlier fonts again.
    for (int i = 0; i < kCacheSize; ++i) {
        const CacheEntry& e = m_cache[static_cast<std::size_t>(i)];
        if (matches(e)) {
            if (!(m_dc.GetFont() == e.font)) {
                m_dc.SelectFont(e.font);
            }
            if (i != m_current) {
                m_current = i;
                RefreshMetrics();
            }
            return 1;
        }
    }
    Font font = MakeFont(faceName, height, width, escapement);
    if (!font && !m_table.empty()) {
        const std::string_view first = SlotText(m_table[0].face);
        if (!first.empty() && first != faceName) {
            font = MakeFont(first, height, width, escapement);
        }
    }
    if (!font) {
        return 0;
    }
    m_dc.SelectFont(font);
    // Moves the last entry to the front, where it is overwritten, and the others back by one. Hits
    // never reorder the entries, so the font created longest ago drops out, however recently it
    // was used. m_current is stale until it is set to 0 below.
    std::rotate(m_cache.rbegin(), m_cache.rbegin() + 1, m_cache.rend());
    CacheEntry& entry = m_cache[0];
    entry.font = font;
    entry.twin =
        escapement >= 1 && escapement != kEscapementUnset ? MakeFont(faceName, height, width, 0) : Font{};
    entry.face = std::string(faceName);
    entry.height = height;
    entry.width = width;
    entry.escapement = escapement;
    entry.advances.fill(-1);
    entry.glyphs.clear();
    m_current = 0;
    RefreshMetrics();
    return 1;
}

void CCharRenderer::SetCellWidth(int cellWidth) {
    cellWidth = std::max(0, cellWidth);
    if (cellWidth == m_cellWidth) {
        return;
    }
    m_cellWidth = cellWidth;
    if (m_current >= 0) {
        RefreshMetrics();
    }
}

void CCharRenderer::EnsureSelected() {
    const Font& font = m_cache[static_cast<std::size_t>(m_current)].font;
    if (!(m_dc.GetFont() == font)) {
        m_dc.SelectFont(font);
    }
}

void CCharRenderer::RefreshMetrics() {
    EnsureSelected();
    const TextMetrics tm = m_dc.GetDeviceTextMetrics();
    m_textHeight = tm.height;
    m_textAscent = tm.ascent;
    if (m_cellWidth > 0) {
        m_halfCell = m_dc.LPtoDPSize(Size{m_cellWidth / 2, 0}).cx;
        const int halfLogical = m_dc.DPtoLPSize(Size{m_halfCell, 0}).cx;
        // With a cell width of 25 and one pixel per unit, half a cell is 12, two halves cover 24,
        // and each half carries 0.5 of the lost unit.
        m_cellRemainder = static_cast<float>(m_cellWidth - 2 * halfLogical) / 2;
    } else {
        m_halfCell = m_textHeight / 2;
        m_cellRemainder = 0;
    }
}

int CCharRenderer::MeasureChar(unsigned code) {
    if (m_current < 0) {
        return 0;
    }
    EnsureSelected();
    CacheEntry& entry = m_cache[static_cast<std::size_t>(m_current)];
    if (code < 0x100) {
        std::int32_t& cached = entry.advances[code];
        if (cached < 0) {
            cached = m_dc.GetCharWidth(code);
        }
        return cached;
    }
    return m_dc.GetCharWidth(code);
}

int CCharRenderer::GetGlyphMetrics(int faceIndex, unsigned code, GlyphRecord* record) {
    if (m_current < 0) {
        return 0;
    }
    const CacheEntry& entry = m_cache[static_cast<std::size_t>(m_current)];
    const int height = entry.height;
    const int width = entry.width;
    const int escapement = entry.escapement;
    if (!SelectFontByIndex(faceIndex, height, width, escapement, m_cellWidth)) {
        return 0;
    }
    // Looked up afresh, because the selection may have moved the entries and changed m_current.
    CacheEntry& selected = m_cache[static_cast<std::size_t>(m_current)];
    // Records are keyed by code alone, so metrics taken under another transform must neither be
    // stored nor answered from there.
    const bool upright = m_transform == GlyphTransform{};
    if (upright) {
        if (const auto it = selected.glyphs.find(code); it != selected.glyphs.end()) {
            if (record) {
                *record = it->second;
            }
            return it->second.advance;
        }
    }
    Glyph glyph;
    if (!m_dc.GetGlyphOutline(code, GlyphFormat::Metrics, m_transform, glyph)) {
        return 0;
    }
    const GlyphMetrics& m = glyph.metrics;
    auto logical = [this](int pixels) { return m_dc.DPtoLPSize(Size{pixels, 0}).cx; };
    GlyphRecord measured;
    measured.leftBearing = logical(m.originX);
    measured.blackBoxWidth = logical(m.blackBoxX);
    // An origin of 2, a black box of 10 and an advance of 15 pixels leave 3; ink reaching past the
    // advance makes this negative.
    measured.rightBearing = logical(m.cellIncX - m.originX - m.blackBoxX);
    measured.advance = logical(m.cellIncX);
    if (upright) {
        selected.glyphs.emplace(code, measured);
    }
    if (record) {
        *record = measured;
    }
    return measured.advance;
}

bool CCharRenderer::HasGlyph(unsigned code) {
    if (m_current < 0) {
        return false;
    }
    EnsureSelected();
    Glyph glyph;
    return m_dc.GetGlyphOutline(code, GlyphFormat::Metrics, m_transform, glyph);
}
