// The faces a PDF document draws its text in: one composite font (glyph ids as character codes) per
// realised face, embedded at the end with the glyphs the whole document used, their widths and the
// characters they stand for, so that text extracts back as it was written.
#pragma once

#include <QRawFont>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qt/pdf_file_writer.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/true_type_subset.h"

class PdfFonts {
public:
    struct Face {
        int object = 0;    // the font object, written by Write
        std::string name;  // resource name
        QRawFont raw;      // the face (at some size) whose tables are embedded
        TrueTypeMetrics metrics;
        // Whether the face has glyf outlines to embed; a face without them is drawn as filled paths.
        bool embeddable = false;
        // Advances in ten-thousandths of the em, by glyph id, as the widths array gives them.
        std::vector<std::int32_t> widths;
        std::vector<char32_t> characters;  // what each glyph was first drawn for; 0: none yet
        std::vector<bool> used;

        // Marks a glyph as drawn for a character; false (nothing marked) past the face's glyph count.
        bool Use(std::uint32_t glyph, char32_t ch);
    };
    // A realised font's face and whether its glyphs are slanted: italic the face itself lacks is drawn
    // sheared, as the glyph rasteriser draws it (bold the face lacks is drawn as the face, as there).
    struct Use {
        Face* face = nullptr;
        bool syntheticItalic = false;
    };

    explicit PdfFonts(PdfFileWriter& writer) : m_writer(writer) {}

    // The face of a realised font of the engine; faces are told apart by family and style name.
    Use For(const QtFontEngine& engine, const QtFontEngine::Realized& realized, bool italic);
    // Writes every embeddable face with the glyphs used; call once, at the end of the document.
    void Write();
    // The resource entries naming the fonts ("/F5 5 0 R..."), valid once faces exist.
    std::string ResourceEntries() const;

private:
    void WriteFace(const Face& face, std::size_t index);

    PdfFileWriter& m_writer;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
    // By realised font; emptied when the engine lets its realised fonts go.
    std::unordered_map<const QtFontEngine::Realized*, Use> m_byRealized;
    std::uint64_t m_generation = 0;
};
