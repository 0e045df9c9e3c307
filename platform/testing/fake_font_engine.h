// A font engine with made-up, exactly known metrics, for tests that measure and draw without real fonts.
// A font's em is its height in pixels (the magnitude, either sign); ascent is 4/5 of it, the rest descent.
// Characters below U+0100 advance half an em, all others a full em; a requested width w makes those w and 2w.
// Each glyph is a solid box one pixel inside its advance, from the baseline up to the ascent.
#pragma once

#include <string>
#include <vector>

#include "platform/api/font.h"

class FakeFontEngine : public FontEngine {
public:
    // Installed families: the substitution table's faces, the three Chinese ones covering Simplified Chinese
    // and WenQuanYi Zen Hei with its Chinese name 文泉驿正黑.
    FakeFontEngine();

    Font CreateFont(const FontDesc& desc) override;
    TextMetrics GetMetrics(const DeviceFont& font) override;
    double GetAdvance(const DeviceFont& font, char32_t ch) override;
    bool GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& transform, GlyphFormat format,
                  Glyph& out) override;

    std::vector<FontFamily> InstalledFamilies() override { return m_families; }
    // Replaces the installed families; CreateFont then resolves their names and Chinese names.
    void SetInstalledFamilies(std::vector<FontFamily> families) { m_families = std::move(families); }

    // How many fonts CreateFont made (successful calls).
    int CreatedCount() const { return m_created; }

private:
    std::vector<FontFamily> m_families;
    int m_created = 0;
};
