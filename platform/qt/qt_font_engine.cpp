/*
 * Resolves a font description to an installed family, scales that family's face to a pixel size,
 * and from the result gives metrics, advances and glyphs as masks or outlines. CreateFont only
 * settles the family; the measuring and drawing calls go through Realize, which starts from the
 * design-size face of FaceOf and caches the scaled font by style, height and width. GetGlyph keeps
 * a second cache whose keys point into the first, so a full font cache empties both and raises
 * m_generation. The caches are changed without a lock, even by the const methods of Realized, so
 * calls must not overlap between threads.
 */
#include "platform/qt/qt_font_engine.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/api/font_substitution.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_font_families.h"

namespace {

// Realised fonts kept at once; the cache is emptied when it grows past this.
constexpr std::size_t kCacheLimit = 256;
// Bytes of glyph masks and outlines kept at once, likewise.
constexpr std::size_t kGlyphLimit = 32u << 20;

// Adds the mask's data and the outline's contours and segments to the fixed size; GetGlyph sums
// this in m_glyphBytes and holds it against kGlyphLimit.
std::size_t GlyphBytes(const Glyph& g) {
    std::size_t bytes = sizeof(Glyph) + g.mask.Bits().size();
    for (const OutlineContour& c : g.outline.contours) {
        bytes += sizeof(OutlineContour) + c.segments.size() * sizeof(OutlineSegment);
    }
    return bytes;
}

// The glyph's outline in device pixels, y up, stretched and transformed (the raw path runs y down).
QPainterPath TransformedPath(const QtFontEngine::Realized& r, quint32 index, const GlyphTransform& t) {
    // The stretch acts on the font's own x before the transform, so it multiplies m11 and m12
    // only; the minus signs turn y up. With scaleX 1.5 and an identity transform the raw point
    // (10, -20) becomes (15, 20).
    const QTransform m(t.m11 * r.scaleX, t.m12 * r.scaleX, -t.m21, -t.m22, 0, 0);
    return m.map(r.raw.pathForGlyph(index));
}

}  // namespace

quint32 QtFontEngine::Realized::GlyphIndex(char32_t ch) const {
    if (auto it = indexes.find(ch); it != indexes.end()) {
        return it->second;
    }
    const QList<quint32> found = raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
    // Index 0 stands for a character the face lacks. It is remembered like any other index, and
    // MakeGlyph turns it into a failure.
    const quint32 index = found.isEmpty() ? 0 : found.front();
    indexes.emplace(ch, index);
    return index;
}

double QtFontEngine::Realized::Advance(char32_t ch) const {
    if (auto it = advances.find(ch); it != advances.end()) {
        return it->second;
    }
    const QList<QPointF> found =
        raw.advancesForGlyphIndexes(QList<quint32>{GlyphIndex(ch)}, QRawFont::UseDesignMetrics);
    const double advance = found.isEmpty() ? 0 : found.front().x() * scaleX;
    advances.emplace(ch, advance);
    return advance;
}

// Mixes in each field that operator== compares. The font counts by address, so a key has meaning
// only while its entry in m_cache lives.
std::size_t QtFontEngine::GlyphKeyHash::operator()(const GlyphKey& k) const {
    std::size_t h = std::hash<const void*>()(k.font);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(k.ch);
    mix(std::hash<double>()(k.transform.m11));
    mix(std::hash<double>()(k.transform.m12));
    mix(std::hash<double>()(k.transform.m21));
    mix(std::hash<double>()(k.transform.m22));
    mix(static_cast<std::size_t>(k.format));
    return h;
}

std::vector<FontFamily> QtFontEngine::InstalledFamilies() {
    return Families();
}

const std::vector<FontFamily>& QtFontEngine::Families() {
    if (!m_families) {
        m_families = ReadInstalledFamilies();
    }
    return *m_families;
}

QString QtFontEngine::InstalledFamily(const QString& wanted) {
    if (const auto known = m_installed.find(wanted); known != m_installed.end()) {
        return known->second;
    }
    QString found;
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families) {
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) {
            found = f;
            break;
        }
    }
    if (found.isEmpty()) {
        const std::string utf8 = QStringToUtf8(wanted);
        for (const FontFamily& f : Families()) {
            if (!f.chineseName.empty() && f.chineseName == utf8) {
                found = Utf8ToQString(f.name);
                break;
            }
        }
    }
    m_installed.emplace(wanted, found);
    return found;
}

// Tries the substitute for the face name first, then the name itself decoded from GBK. The result
// is an empty Font when no installed family matches, or when TrueTypeOnly is asked of a family
// that does not scale.
Font QtFontEngine::CreateFont(const FontDesc& desc) {
    std::string family = SubstituteFaceName(desc.faceName);
    if (family.empty()) {
        family = GbkToUtf8(desc.faceName);
    }
    const QString installed = InstalledFamily(Utf8ToQString(family));
    if (installed.isEmpty()) {
        return {};
    }
    if (desc.precision == FontPrecision::TrueTypeOnly && !QFontDatabase::isSmoothlyScalable(installed)) {
        return {};
    }
    return Font(std::make_shared<FontData>(FontData{desc, installed.toStdString()}));
}

const QtFontEngine::Realized* QtFontEngine::Realize(const DeviceFont& font) {
    if (!font.font) {
        return nullptr;
    }
    if (m_last && font.font.Data() == m_lastFont.Data() && font.height == m_lastHeight &&
        font.width == m_lastWidth) {
        return m_last;
    }
    const FontDesc& request = font.font.Desc();
    // The bold threshold of 600 must stay the same as in FaceOf, or the key would name another
    // style than the face it holds.
    Key key{font.font.Data()->family, request.weight >= 600, request.italic, font.height, font.width};
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        // The glyph keys hold addresses of entries in m_cache, so the glyphs must go with the
        // fonts: a new font at an old address could otherwise match a stale glyph.
        if (m_cache.size() >= kCacheLimit) {
            m_glyphs.clear();
            m_glyphBytes = 0;
            m_cache.clear();
            ++m_generation;
        }
        std::optional<Realized> made = MakeRealized(font);
        if (!made) {
            // The cache may just have been emptied, which would leave m_last pointing at a
            // destroyed entry.
            m_last = nullptr;
            return nullptr;
        }
        it = m_cache.emplace(std::move(key), std::move(*made)).first;
    }
    m_lastFont = font.font;
    m_lastHeight = font.height;
    m_lastWidth = font.width;
    // Entries of a std::map do not move when others are added, so this pointer holds until the
    // cache is cleared.
    m_last = &it->second;
    return m_last;
}

const QtFontEngine::Face* QtFontEngine::FaceOf(const DeviceFont& font) {
    const FontDesc& desc = font.font.Desc();
    const bool bold = desc.weight >= 600;
    // The slot is made empty before the face is opened. If opening fails it stays empty, and later
    // calls return null without asking the font database again.
    auto [it, added] = m_faces.try_emplace(FaceKey{font.font.Data()->family, bold, desc.italic});
    if (!added) {
        return it->second ? &*it->second : nullptr;
    }
    QFont qf(Utf8ToQString(font.font.Data()->family));
    qf.setWeight(bold ? QFont::Bold : QFont::Normal);
    qf.setItalic(desc.italic);
    qf.setHintingPreference(QFont::PreferNoHinting);
    qf.setStyleStrategy(QFont::NoFontMerging);
    qf.setPixelSize(100);
    Face face;
    face.raw = QRawFont::fromFont(qf);
    if (!face.raw.isValid()) {
        return nullptr;
    }
    // With the pixel size equal to the units per em, one pixel is one font unit, so ascent and
    // descent can be read below as design values.
    face.raw.setPixelSize(face.raw.unitsPerEm());
    face.cell = face.raw.ascent() + face.raw.descent();
    // Chinese faces count half an em as their average (half-width) character, as the system's Chinese faces
    // report it; others take the average width their OS/2 table gives.
    if (!QFontDatabase::writingSystems(qf.family()).contains(QFontDatabase::SimplifiedChinese)) {
        const QByteArray os2 = face.raw.fontTable("OS/2");
        if (os2.size() >= 4) {
            // The value is a signed big-endian number: bytes 01 F4 give 500. A negative one is
            // raised to 0, which MakeRealized takes as half an em, as it does when the table is
            // too short.
            const int average = static_cast<std::int16_t>((static_cast<unsigned char>(os2[2]) << 8) |
                                                          static_cast<unsigned char>(os2[3]));
            face.average = std::max(0, average);
        }
    }
    it->second = std::move(face);
    return &*it->second;
}

std::optional<QtFontEngine::Realized> QtFontEngine::MakeRealized(const DeviceFont& font) {
    const Face* face = FaceOf(font);
    if (face == nullptr) {
        return std::nullopt;
    }
    const FontDesc& desc = font.font.Desc();
    Realized r;
    r.raw = face->raw;
    const double upm = r.raw.unitsPerEm();
    const double cell = face->cell;
    const int h = font.height == 0 ? 16 : font.height;
    // A negative height gives the em itself, a positive one the whole cell, and 0 counts as 16.
    // With 1000 units per em and a cell of 1200, both 24 and -20 give an em of 20.
    r.em = h < 0 ? -h : (cell > 0 ? h * upm / cell : h);
    r.raw.setPixelSize(r.em);
    r.naturalAverage = face->average > 0 ? face->average * r.em / upm : r.em / 2;
    // A width of 0 or less keeps the natural proportions. With an average of 500 units in 1000 and
    // an em of 20, naturalAverage is 10, so a requested width of 15 stretches by 1.5.
    r.scaleX = font.width > 0 && r.naturalAverage > 0 ? font.width / r.naturalAverage : 1.0;
    TextMetrics& tm = r.metrics;
    tm.ascent = static_cast<int>(std::lround(r.raw.ascent()));
    tm.descent = static_cast<int>(std::lround(r.raw.descent()));
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - static_cast<int>(std::lround(r.em)));
    tm.externalLeading = static_cast<int>(std::lround(r.raw.leading()));
    tm.aveCharWidth = static_cast<int>(std::lround(r.naturalAverage * r.scaleX));
    tm.maxCharWidth = static_cast<int>(std::lround(r.raw.maxCharWidth() * r.scaleX));
    tm.weight = desc.weight;
    tm.italic = desc.italic;
    return r;
}

TextMetrics QtFontEngine::GetMetrics(const DeviceFont& font) {
    const Realized* r = Realize(font);
    return r ? r->metrics : TextMetrics{};
}

double QtFontEngine::GetAdvance(const DeviceFont& font, char32_t ch) {
    const Realized* r = Realize(font);
    if (!r) {
        return 0;
    }
    return r->Advance(ch);
}

bool QtFontEngine::GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& t, GlyphFormat format,
                            Glyph& out) {
    // Realize has to come before the glyph lookup, since it may empty m_glyphs and it supplies the
    // address used in the key.
    const Realized* r = Realize(font);
    if (!r) {
        return false;
    }
    const GlyphKey key{r, ch, t, format};
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) {
        if (it->second.found) {
            out = it->second.glyph;
        }
        return it->second.found;
    }
    CachedGlyph made;
    // Failures are cached too, so a character the face lacks is tried once per key; out is left
    // untouched for it.
    made.found = MakeGlyph(*r, ch, t, format, made.glyph);
    if (made.found) {
        out = made.glyph;
    }
    const std::size_t bytes = GlyphBytes(made.glyph);
    // Only the glyphs are dropped here. The realised fonts stay, so pointers to them remain valid
    // and m_generation does not change.
    if (m_glyphBytes + bytes > kGlyphLimit) {
        m_glyphs.clear();
        m_glyphBytes = 0;
    }
    m_glyphBytes += bytes;
    return m_glyphs.emplace(key, std::move(made)).first->second.found;
}

bool QtFontEngine::MakeGlyph(const Realized& realized, char32_t ch, const GlyphTransform& t,
                             GlyphFormat format, Glyph& out) {
    const Realized* r = &realized;
    const quint32 index = r->GlyphIndex(ch);
    if (index == 0) {
        return false;
    }
    out = Glyph{};
    const double advance = r->Advance(ch);
    GlyphMetrics& m = out.metrics;
    m.cellIncX = static_cast<int>(std::lround(t.m11 * advance));
    m.cellIncY = static_cast<int>(std::lround(t.m12 * advance));
    const QPainterPath path = TransformedPath(*r, index, t);
    // A glyph without contours, such as a space, still succeeds: it keeps its advance and gets a
    // box of 1 by 1.
    if (path.isEmpty()) {
        m.blackBoxX = m.blackBoxY = 1;
        m.originX = m.originY = 0;
        if (format == GlyphFormat::Mask) {
            out.mask = Bitmap(1, 1, PixelFormat::Mono1);
        }
        return true;
    }
    const QRectF b = path.boundingRect();  // y up: top() is the lowest point
    // Edges are rounded outwards so that partly covered pixels fit. For x from 0.4 to 7.2 and y
    // from -1.3 to 9.6, the origin is (0, 10) and the box 8 wide and 12 high.
    const int left = static_cast<int>(std::floor(b.left()));
    const int right = static_cast<int>(std::ceil(b.right()));
    const int top = static_cast<int>(std::ceil(b.bottom()));
    const int bottom = static_cast<int>(std::floor(b.top()));
    m.originX = left;
    m.originY = top;
    m.blackBoxX = std::max(1, right - left);
    m.blackBoxY = std::max(1, top - bottom);
    if (format == GlyphFormat::Mask) {
        QImage image(m.blackBoxX, m.blackBoxY, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read. Without antialiasing the
            // fill leaves just black and white for the mask.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, false);
            // Moves the box's upper left corner to (0, 0) and turns y down again for the image:
            // with top 10, a point at y 9.6 lands at 0.4.
            p.setTransform(QTransform(1, 0, 0, -1, -left, top));
            p.fillPath(path, Qt::black);
        }
        out.mask = MonoFromDarkPixels(image);
    } else if (format == GlyphFormat::Outline) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::MoveToElement) {
                out.outline.contours.push_back(OutlineContour{{e.x, e.y}, {}});
            } else if (out.outline.contours.empty()) {
                continue;
            } else if (e.type == QPainterPath::LineToElement) {
                out.outline.contours.back().segments.push_back({OutlineSegment::Line, {{e.x, e.y}}});
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                out.outline.contours.back().segments.push_back(
                    {OutlineSegment::Cubic, {{e.x, e.y}, {c2.x, c2.y}, {end.x, end.y}}});
                i += 2;
            }
        }
    }
    return true;
}
