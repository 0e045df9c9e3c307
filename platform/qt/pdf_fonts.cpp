/*
 * Gathers the glyphs drawn with each distinct face and turns every embeddable one into a composite
 * font at the end of the document. For finds or makes the face behind a realised font and reserves
 * its object number at once, so page contents can name the font long before it is written.
 * Face::Use then marks glyphs while pages are drawn. Write has to come after the last of these
 * marks, because the subset, the widths and the character map are all built from them.
 */
#include "platform/qt/pdf_fonts.h"

#include <cmath>

namespace {

// The UTF-16 of a character as hexadecimal.
void AppendUtf16Hex(std::string& out, char32_t ch) {
    // A character above U+FFFF becomes a surrogate pair: U+1F600 leaves v = 0xF600, which gives
    // D83D and DE00.
    if (ch >= 0x10000 && ch <= 0x10FFFF) {
        const std::uint32_t v = ch - 0x10000;
        AppendPdfHex16(out, 0xD800 + (v >> 10));
        AppendPdfHex16(out, 0xDC00 + (v & 0x3FF));
    } else {
        // A value past U+10FFFF has no UTF-16 form and is written as the replacement character
        // FFFD.
        AppendPdfHex16(out, ch <= 0xFFFF ? ch : 0xFFFD);
    }
}

// A PostScript name for a family: its ASCII letters and digits.
std::string PostScriptName(const QString& family, const QString& style) {
    std::string out;
    for (const QString& part : {family, style}) {
        // The hyphen goes in only if the family left some characters, so "Noto Sans" with "Bold"
        // gives "NotoSans-Bold" and a family without ASCII letters or digits gives the style
        // alone.
        if (!out.empty()) {
            out += '-';
        }
        for (const QChar c : part) {
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
                out += static_cast<char>(c.unicode());
            }
        }
    }
    return out.size() > 1 ? out : "Font";
}

void AppendInt(std::string& out, long long v) {
    out += std::to_string(v);
}

}  // namespace

bool PdfFonts::Face::Use(std::uint32_t glyph, char32_t ch) {
    // The arrays are as long as the face's glyph count, so this bound also protects the caller's
    // later lookup in widths.
    if (glyph >= used.size()) {
        return false;
    }
    // The first character wins: a glyph shared by several characters extracts as the one it was
    // first drawn for.
    if (!used[glyph]) {
        used[glyph] = true;
        characters[glyph] = ch;
    }
    return true;
}

PdfFonts::Use PdfFonts::For(const QtFontEngine& engine, const QtFontEngine::Realized& realized, bool italic) {
    // The cache is keyed by address, and a realised font made after the engine let the old ones go
    // may reuse one. The faces themselves stay, since each holds its own QRawFont.
    if (engine.Generation() != m_generation) {
        m_byRealized.clear();
        m_generation = engine.Generation();
    }
    if (auto it = m_byRealized.find(&realized); it != m_byRealized.end()) {
        return it->second;
    }
    const QRawFont& raw = realized.raw;
    // Size is not part of the key, so one family at 10 and at 12 points shares a face and is
    // embedded once. The line breaks keep family, style name and weight from running into each
    // other.
    std::string key = raw.familyName().toStdString();
    key += '\n';
    key += raw.styleName().toStdString();
    key += '\n';
    key += std::to_string(raw.weight()) + (raw.style() == QFont::StyleNormal ? "" : "i");
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
        auto face = std::make_unique<Face>();
        face->raw = raw;
        if (std::optional<TrueTypeMetrics> metrics = ReadTrueTypeMetrics(RawFontTables(raw))) {
            face->metrics = std::move(*metrics);
            face->embeddable = face->metrics.outlines;
        } else {
            // Without readable tables every 16-bit glyph id is accepted, so Use can still mark it;
            // embeddable stays false and the face is not written as a font.
            face->metrics.glyphCount = 65536;
        }
        const auto count = static_cast<std::size_t>(face->metrics.glyphCount);
        face->widths.assign(count, 0);
        // An advance of 1139 in an em of 2048 units becomes 5562 ten-thousandths. The loop relies
        // on there being no more advances than glyphs; glyphs without one keep width 0.
        for (std::size_t g = 0; g < face->metrics.advances.size(); ++g) {
            face->widths[g] = static_cast<std::int32_t>(
                std::lround(face->metrics.advances[g] * 10000.0 / face->metrics.unitsPerEm));
        }
        face->characters.assign(count, 0);
        face->used.assign(count, false);
        face->object = m_writer.NewObject();
        face->name = std::string("F").append(std::to_string(face->object));
        // Faces are never removed from m_faces, so the pointers handed out in Use hold as long as
        // this object lives.
        it = m_faces.emplace(std::move(key), std::move(face)).first;
    }
    Face* face = it->second.get();
    // Slanting is asked for only when the face is not italic already, or it would lean twice.
    Use use{face, italic && !face->metrics.italic};
    m_byRealized.emplace(&realized, use);
    return use;
}

std::string PdfFonts::ResourceEntries() const {
    std::string out;
    for (const auto& [key, face] : m_faces) {
        if (face->embeddable) {
            out += '/' + face->name + ' ' + std::to_string(face->object) + " 0 R";
        }
    }
    return out;
}

void PdfFonts::Write() {
    std::size_t index = 0;
    for (const auto& [key, face] : m_faces) {
        if (face->embeddable) {
            // The index counts embeddable faces only and serves to make the subset tags differ.
            WriteFace(*face, index++);
        }
    }
}

void PdfFonts::WriteFace(const Face& face, std::size_t index) {
    const QRawFont& raw = face.raw;
    std::optional<std::string> file = SubsetTrueType(RawFontTables(raw), face.used);
    // The subset's tag: six capital letters, different for every face of the document.
    std::string name;
    // The index is written in base 26 with the lowest digit first: 0 gives AAAAAA and 27 gives
    // BBAAAA.
    for (std::size_t i = 0, v = index; i < 6; ++i, v /= 26) {
        name += static_cast<char>('A' + v % 26);
    }
    name += '+' + PostScriptName(raw.familyName(), raw.styleName());

    const TrueTypeMetrics& m = face.metrics;
    // The descriptor counts in thousandths of the em, so an ascent of 1854 in a 2048-unit em
    // becomes 905.
    auto units = [&m](int v) { return std::lround(v * 1000.0 / m.unitsPerEm); };
    const int fileObject = m_writer.NewObject();
    const int descriptor = m_writer.NewObject();
    const int descendant = m_writer.NewObject();
    const int toUnicode = m_writer.NewObject();
    // When no subset can be made, the descriptor leaves out FontFile2 and the reserved number
    // stays unwritten. Length1 is the size before deflating.
    if (file) {
        m_writer.WriteStream(fileObject, "/Length1 " + std::to_string(file->size()), *file);
    }
    std::string d = "<</Type/FontDescriptor/FontName/" + name + "/Flags 4/FontBBox[";
    for (int i = 0; i < 4; ++i) {
        AppendInt(d, units(m.bbox[i]));
        d += i < 3 ? " " : "]";
    }
    d += "/ItalicAngle 0/Ascent ";
    AppendInt(d, units(m.ascent));
    d += "/Descent ";
    AppendInt(d, units(m.descent));
    d += "/CapHeight ";
    AppendInt(d, units(m.ascent));
    d += "/StemV 80";
    if (file) {
        d += "/FontFile2 " + std::to_string(fileObject) + " 0 R";
    }
    d += ">>";
    m_writer.WriteObject(descriptor, d);

    // With Identity-H and an identity glyph map, the two-byte codes in the page contents are the
    // glyph ids themselves, so both the width array and the character map below are keyed by glyph
    // id.
    std::string w = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                    std::to_string(descriptor) + " 0 R/CIDToGIDMap/Identity/DW 1000/W[";
    std::string cmap =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo<</Registry(Adobe)"
        "/Ordering(UCS)/Supplement 0>>def\n/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::string chars;
    int inBlock = 0;
    // A block states its entry count before its entries, so they are collected in chars until the
    // count is known. An empty block is not written.
    auto endBlock = [&] {
        if (inBlock > 0) {
            cmap += std::to_string(inBlock) + " beginbfchar\n" + chars + "endbfchar\n";
        }
        chars.clear();
        inBlock = 0;
    };
    bool openRun = false;
    // Neighbouring used glyphs share one bracketed run: glyphs 3, 4 and 7 with widths 5000, 5000
    // and 2500 give 3[500 500]7[250].
    for (std::size_t g = 0; g < face.used.size(); ++g) {
        if (!face.used[g]) {
            if (openRun) {
                w += ']';
                openRun = false;
            }
            continue;
        }
        if (!openRun) {
            AppendInt(w, static_cast<long long>(g));
            w += '[';
            openRun = true;
        } else {
            w += ' ';
        }
        AppendPdfNumber(w, face.widths[g] / 10.0);
        // A glyph marked with character 0 gets its width but no entry in the character map.
        if (face.characters[g] != 0) {
            chars += '<';
            AppendPdfHex16(chars, static_cast<std::uint32_t>(g));
            chars += "><";
            AppendUtf16Hex(chars, face.characters[g]);
            chars += ">\n";
            // A CMap allows at most 100 entries in one bfchar block.
            if (++inBlock == 100) {
                endBlock();
            }
        }
    }
    // A run that reaches the last glyph has had no unused glyph after it to close it.
    if (openRun) {
        w += ']';
    }
    endBlock();
    w += "]>>";
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    m_writer.WriteObject(descendant, w);
    m_writer.WriteStream(toUnicode, "", cmap);
    // This goes under the number reserved in For, the one the resource dictionary names.
    m_writer.WriteObject(face.object, "<</Type/Font/Subtype/Type0/BaseFont/" + name +
                                          "/Encoding/Identity-H/DescendantFonts[" +
                                          std::to_string(descendant) + " 0 R]/ToUnicode " +
                                          std::to_string(toUnicode) + " 0 R>>");
}
