#pragma once
// What the line formatter has measured on the measuring device, kept from line to line: the advance of each
// single byte per Western face and height, and the glyph metrics of full-width punctuation per Chinese face
// and size. Both depend on nothing else, so a character measured once is not measured again, even when the
// character renderer's font cache (eight fonts) has since let its font go, as it does in a text whose size
// codes run through more sizes than that.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formatter/char_renderer.h"

class MeasureMemo {
public:
    // Off, every character is measured again (and nothing is kept).
    void SetRemembering(bool on) { m_remembering = on; }

    // The advance of byte in the face at height (renderer units): kept, or measured with renderer (the
    // face selected by index at height, proportional, no escapement) and kept. 0 when no font can be had.
    int WesternAdvance(CCharRenderer& renderer, int index, int height, unsigned char byte);

    // The metrics of glyph code in face 0 at height and width in cell mode, no escapement (renderer units):
    // kept, or measured with renderer and kept. Empty metrics when no font or glyph can be had.
    GlyphRecord ChineseGlyph(CCharRenderer& renderer, int height, int width, unsigned code);

private:
    static int MeasureWestern(CCharRenderer& renderer, int index, int height, unsigned char byte);
    static GlyphRecord MeasureChinese(CCharRenderer& renderer, int height, int width, unsigned code);

    // More faces and sizes than a document uses; past it the memo starts again.
    static constexpr std::size_t kMaxFonts = 4096;

    struct FontKey {
        std::string face;
        int height = 0;
        int width = 0;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& key) const;
    };
    // -1 until measured.
    using Advances = std::array<std::int32_t, 256>;
    using Glyphs = std::unordered_map<unsigned, GlyphRecord>;

    std::unordered_map<FontKey, Advances, FontKeyHash> m_western;
    std::unordered_map<FontKey, Glyphs, FontKeyHash> m_chinese;
    // The entries used last, looked at first (pointers into the maps stay valid until an entry is erased).
    FontKey m_lastWesternKey;
    Advances* m_lastWestern = nullptr;
    FontKey m_lastChineseKey;
    Glyphs* m_lastChinese = nullptr;
    bool m_remembering = true;
};
