// The TrueType subsetter on an installed face: the glyphs asked for keep their outlines under their own
// ids, the components of a composite glyph come along, every other glyph is empty, and a face without
// outline tables gives nothing.
#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/qt_graphics.h"
#include "platform/qt/true_type_subset.h"

namespace {

// The pixel size matches the one Subset loads its result with, so outlines from both fonts compare
// without scaling.
QRawFont Face(const char* family) {
    QFont font(family);
    font.setPixelSize(100);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

// Gives 0, the id of the missing glyph, when the face lacks the character; the test skips accented
// letters and the Chinese character on that value.
quint32 GlyphOf(const QRawFont& raw, char32_t ch) {
    const QList<quint32> found = raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
    return found.isEmpty() ? 0 : found.front();
}

// The glyph ids a composite glyph refers to (read from its own glyf record; empty for a simple glyph).
std::vector<quint32> Components(const QRawFont& raw, quint32 glyph) {
    const QByteArray head = raw.fontTable("head");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    // Font tables are big-endian. The bytes go through unsigned char so that values from 0x80 up
    // are not sign-extended.
    auto u16 = [](const QByteArray& b, qsizetype at) {
        return static_cast<quint32>((static_cast<unsigned char>(b[at]) << 8) |
                                    static_cast<unsigned char>(b[at + 1]));
    };
    // Byte 50 of head tells the format of loca: zero means 16-bit entries holding half the offset,
    // otherwise entries are 32-bit offsets. For glyph 3 the short entry is at byte 6, and a value
    // of 100 there means offset 200.
    const bool longOffsets = u16(head, 50) != 0;
    const qsizetype from =
        longOffsets ? (u16(loca, glyph * 4) << 16 | u16(loca, glyph * 4 + 2)) : u16(loca, glyph * 2) * 2;
    std::vector<quint32> out;
    // A negative contour count marks a composite glyph; its component records follow the 10-byte
    // glyph header.
    if (static_cast<std::int16_t>(u16(glyf, from)) >= 0) {
        return out;
    }
    for (qsizetype at = from + 10;;) {
        const quint32 flags = u16(glyf, at);
        out.push_back(u16(glyf, at + 2));
        // A record is 4 bytes of flags and glyph id, two arguments as words or bytes, and an
        // optional transform of 2, 4 or 8 bytes. Flags 0x29 give 4 + 4 + 2 = 10 bytes, and their
        // 0x20 bit announces another record.
        at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
        if (!(flags & 0x20)) {
            return out;
        }
    }
}

QRawFont Subset(const QRawFont& raw, const std::vector<quint32>& glyphs) {
    std::vector<bool> used(static_cast<std::size_t>(raw.fontTable("maxp").size() >= 6 ? 65536 : 0), false);
    for (const quint32 g : glyphs) {
        used[g] = true;
    }
    const std::optional<std::string> file = SubsetTrueType(RawFontTables(raw), used);
    // An invalid font carries the failure to the caller's isValid check.
    if (!file) {
        return {};
    }
    return QRawFont(QByteArray(file->data(), static_cast<qsizetype>(file->size())), 100);
}

TEST(TrueTypeSubset, KeepsTheGlyphsAskedForAndTheirComponents) {
    EnsureQtGuiApplication();
    for (const char* family : {"DejaVu Sans", "AR PL UMing CN", "WenQuanYi Zen Hei"}) {
        SCOPED_TRACE(family);
        const QRawFont raw = Face(family);
        ASSERT_TRUE(raw.isValid());
        // A composite glyph among the accented letters, when the face builds them from parts.
        quint32 composite = 0;
        std::vector<quint32> parts;
        for (char32_t ch : U"ÄÅÉÑÖÜàáéñöü") {
            const quint32 g = GlyphOf(raw, ch);
            // The condition also fills parts, so after the loop it holds the components of the
            // chosen composite, or nothing when no letter was composite.
            if (g != 0 && !(parts = Components(raw, g)).empty()) {
                composite = g;
                break;
            }
        }
        if (std::string_view(family) == "DejaVu Sans") {
            ASSERT_NE(composite, 0u) << "DejaVu Sans builds accented letters from parts";
        }
        const quint32 han = GlyphOf(raw, U'中');
        const quint32 letter = GlyphOf(raw, U'H');
        const quint32 unused = GlyphOf(raw, U'B');
        std::vector<quint32> asked{letter};
        if (han != 0) {
            asked.push_back(han);
        }
        if (composite != 0) {
            asked.push_back(composite);
        }
        const QRawFont subset = Subset(raw, asked);
        ASSERT_TRUE(subset.isValid());
        for (const quint32 g : asked) {
            EXPECT_EQ(subset.pathForGlyph(g), raw.pathForGlyph(g)) << "glyph " << g;
        }
        // These ids were not requested by the test as components; the subsetter has to find them
        // through the composite.
        for (const quint32 g : parts) {
            EXPECT_FALSE(subset.pathForGlyph(g).isEmpty()) << "component " << g;
        }
        // B stands for the glyphs nobody asked for, unless the composite happens to use it. Its
        // outline in the full face is checked first, so that an empty path in the subset means it
        // was dropped.
        if (std::find(parts.begin(), parts.end(), unused) == parts.end()) {
            EXPECT_FALSE(raw.pathForGlyph(unused).isEmpty());
            EXPECT_TRUE(subset.pathForGlyph(unused).isEmpty());
        }
        const std::optional<TrueTypeMetrics> metrics = ReadTrueTypeMetrics(RawFontTables(raw));
        ASSERT_TRUE(metrics.has_value());
        EXPECT_EQ(metrics->unitsPerEm, static_cast<int>(raw.unitsPerEm()));
        EXPECT_GT(metrics->advances[letter], 0);
    }
}

TEST(TrueTypeSubset, AFaceWithoutOutlinesOrWithBrokenTablesGivesNothing) {
    EnsureQtGuiApplication();
    const QRawFont raw = Face("DejaVu Sans");
    const FontTableReader all = RawFontTables(raw);
    const std::vector<bool> used(10, true);
    EXPECT_FALSE(
        SubsetTrueType([&](std::string_view tag) { return tag == "glyf" ? QByteArray() : all(tag); }, used));
    // Eight bytes of loca hold four short or two long offsets, too few for the ten glyphs marked
    // as used.
    EXPECT_FALSE(SubsetTrueType(
        [&](std::string_view tag) { return tag == "loca" ? all(tag).left(8) : all(tag); }, used));
    EXPECT_FALSE(ReadTrueTypeMetrics([](std::string_view) { return QByteArray(); }).has_value());
    // Outlines of another kind (maxp version 0.5) are not glyf outlines.
    const std::optional<TrueTypeMetrics> compact = ReadTrueTypeMetrics([&](std::string_view tag) {
        QByteArray bytes = all(tag);
        if (tag == "maxp") {
            bytes[0] = 0;
            bytes[1] = 0;
            bytes[2] = 0x50;
            bytes[3] = 0;
        }
        return bytes;
    });
    ASSERT_TRUE(compact.has_value());
    // The metrics are still read from such a face; just the outlines flag turns false.
    EXPECT_FALSE(compact->outlines);
    EXPECT_TRUE(ReadTrueTypeMetrics(all)->outlines);
    // Offsets past the glyf table leave those glyphs empty rather than reading past it.
    const std::optional<std::string> cut =
        SubsetTrueType([&](std::string_view tag) { return tag == "glyf" ? all(tag).left(2000) : all(tag); },
                       std::vector<bool>(4000, true));
    // Unlike an empty glyf or a shortened loca, a shortened glyf still yields a file.
    EXPECT_TRUE(cut.has_value());
}

}  // namespace
