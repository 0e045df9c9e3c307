// A TrueType font cut down to the glyphs a document uses, for embedding: the outline tables of one face
// with every unused glyph emptied. Glyph ids stay as they are, so text drawn with the face's own glyph ids
// (and widths) shows the same glyphs from the subset.
#pragma once

#include <QByteArray>
#include <QRawFont>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of one table of the face by its four-letter tag; empty when the face has none.
using FontTableReader = std::function<QByteArray(std::string_view tag)>;
// The tables of a realised face.
FontTableReader RawFontTables(const QRawFont& raw);

// The glyphs of a face: their count and advance widths (font units), read from maxp, head, hhea and hmtx.
// `outlines` tells whether the face has glyf outlines (maxp version 1 and a loca table), which a subset
// can be made of.
struct TrueTypeMetrics {
    bool outlines = false;
    int glyphCount = 0;
    int unitsPerEm = 0;
    std::vector<int> advances;    // by glyph id
    bool italic = false;          // the face itself is italic (head or OS/2)
    int ascent = 0, descent = 0;  // hhea, descent below 0
    int bbox[4] = {0, 0, 0, 0};   // head: xMin, yMin, xMax, yMax
};
std::optional<TrueTypeMetrics> ReadTrueTypeMetrics(const FontTableReader& table);

// A font file holding head, hhea, maxp, hmtx, loca, glyf and, when the face has them, cvt, fpgm and prep,
// with the outlines of the glyphs `used` marks (glyph 0 and the components of composite glyphs always
// kept). Nothing when the face has no glyf outlines or its tables do not parse.
std::optional<std::string> SubsetTrueType(const FontTableReader& table, std::vector<bool> used);
