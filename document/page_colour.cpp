// What drawing a line asks of the document: the paper colour, the print settings' flags and the pictures the
// text names.
#include "document/zolt_doc.h"
#include "platform/api/render_mode.h"
#include "platform/api/system_colors.h"

static_assert(kPrintOwnGlyphs == PIF_OWN_GLYPHS && kPrintColouredGlyphs == PIF_GREY_TEXT);

ColorRef CZOLTDoc::GetPageColor() const {
    constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
    const ColorRef colour = m_pageSettings.backgroundColor;
    if (theRenderMode != RENDER_WINDOW) {
        if (!(m_printInfo.m_dwFlags & PIF_BACKGROUND) || colour == kNoColor) {
            return kWhite;
        }
        return colour;
    }
    return colour == kNoColor ? GetSysColor(SystemColor::kWindow) : colour;
}

std::uint32_t CZOLTDoc::GetPrintFlags() const {
    return m_printInfo.m_dwFlags;
}

const CPic* CZOLTDoc::FindLinePicture(std::string_view gbkName) const {
    return m_linePictures.Get(gbkName);
}
