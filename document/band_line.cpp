/*
 * Lays a band's text out through a measurer, taking the width from 0.1 mm to 1/600 inch on the way
 * in and bringing the line height back the other way.
 */
#include "document/band_line.h"

#include "textlib/units.h"

namespace {

// Header and footer texts and page numbers print at this character size (1/600 inch).
constexpr std::int32_t kBandCharSize = 72;

PrintState BandState() {
    PrintState state;
    state.Set(StateField::Height, kBandCharSize);
    state.Set(StateField::Width, kBandCharSize);
    state.Set(StateField::ParagraphJustify, 0);
    return state;
}

}  // namespace

int BandLine::LayOut(std::string_view text, int width, LineAlignment alignment) {
    if (m_measurer == nullptr) {
        return 0;
    }
    // Reset for each layout so that nothing carries over from the text before.
    m_state = BandState();
    LineRequest request;
    request.width = TenthMMToInch600(width);
    request.justifyWidth = request.width;
    request.paragraphHead = true;
    request.alignment = alignment;
    request.state = &m_state;
    request.text = text;
    m_measurer->SetLine(request);
    return Inch600ToTenthMM(m_measurer->LineHeight());
}

LineAlignment AlignmentOf(int value) {
    // Values other than 1 and 2 count as left, which is expressed as no alignment.
    return value == 1 ? LineAlignment::Centre : value == 2 ? LineAlignment::Right : LineAlignment::None;
}
