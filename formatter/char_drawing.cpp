// The drawing half of the character renderer: plain characters as device text, and every effect a device
// font cannot give from the glyph's mask or outline, painted at the device's own pixels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formatter/char_renderer.h"
#include "formatter/picture.h"
#include "formatter/picture_content.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"

namespace {

// A set bit keeps ink and a clear bit leaves a gap, one byte a row with the leftmost pixel in the
// top bit. 0x99 is 10011001, so two such rows together open holes of two by two pixels.
constexpr std::array<std::uint8_t, 8> kPatternOne = {0xFF, 0x99, 0x99, 0xFF, 0xFF, 0x99, 0x99, 0xFF};
constexpr std::array<std::uint8_t, 8> kPatternEight = {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55};
// A two-byte code, lead byte first. DrawGlyph keeps it off the plain text path so that PlaceGlyph
// can shift it within its cell.
constexpr unsigned kRightDoubleQuote = 0xA1B1;
// Glyphs at least this tall (device pixels) take the hatches 2-4; smaller ones would lose their strokes.
constexpr int kMinHatchedHeight = 60;
// Hollow characters below this height (device pixels) are drawn filled.
constexpr int kMinHollowHeight = 20;
// The resolution at which the device-pixel lengths of the effects (outline widths, fake bold, the heights
// above) are as stated: the PDF printer's. A printer of another resolution takes as many of its own pixels
// as cover the same length, so that a job looks like the PDF file whatever the printer's resolution.
constexpr int kEffectsReferenceDpi = 600;
// When printing, the shadow's depth counts in steps of this many dots per inch: a whole number of the
// printer's pixels each, which keeps the shadow of the PDF printer (600 dpi) and of a 1,200 dpi job the same
// length on paper.
constexpr int kShadowStepDpi = 180;

// The device pixels a printed effect takes for `pixels` at the PDF printer's resolution (pixels themselves on
// the screen and in the preview); at least one.
int PrintedPixels(int pixels) {
    if (theRenderMode != RENDER_PRINTER || thePrinterDpi <= 0) {
        return pixels;
    }
    // MulDiv rounds to the nearest whole: 20 stays 20 at 600 dpi and becomes 40 at 1,200 dpi,
    // while 1 at 150 dpi would round to 0 and is lifted to 1, so that no effect vanishes.
    return std::max(1, MulDiv(pixels, thePrinterDpi, kEffectsReferenceDpi));
}

std::string CodeBytes(unsigned code) {
    if (code < 0x100) {
        return std::string(1, static_cast<char>(code));
    }
    // The braces build a string of two characters, high byte first: 0xA1B1 gives A1 and B1. Round
    // brackets would pick the constructor that takes a count and a character.
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// b applied first, then a.
GlyphTransform Compose(const GlyphTransform& a, const GlyphTransform& b) {
    // A point maps as x' = m11*x + m21*y and y' = m12*x + m22*y; the columns of b are sent through
    // a. The order matters, since a shear followed by a turn differs from a turn followed by a
    // shear.
    return GlyphTransform{a.m11 * b.m11 + a.m21 * b.m12, a.m12 * b.m11 + a.m22 * b.m12,
                          a.m11 * b.m21 + a.m21 * b.m22, a.m12 * b.m21 + a.m22 * b.m22};
}

// The mask widened by one pixel to the right, ink where either the glyph or its shifted copy has ink.
Bitmap EmboldenedOnce(const Bitmap& mask) {
    // Works a byte at a time. In a mask a clear bit is ink, so the bytes are inverted on the way
    // in and again on the way out.
    const int w = mask.Width();
    Bitmap out(w + 1, mask.Height(), PixelFormat::Mono1);
    const int inBytes = (w + 7) / 8;
    // One pixel more can need one byte more: a width of 8 takes 1 byte in and 2 out, a width of 7
    // takes 1 byte for both.
    const int outBytes = (w + 8) / 8;
    for (int y = 0; y < mask.Height(); ++y) {
        const std::uint8_t* from = mask.Row(y);
        std::uint8_t* to = out.Row(y);
        unsigned carry = 0;  // ink of the last pixel of the byte before
        for (int k = 0; k < outBytes; ++k) {
            unsigned ink = k < inBytes ? ~from[k] & 0xFFu : 0u;
            if (k == inBytes - 1 && w % 8 != 0) {
                // Clears what lies beyond the width so that padding cannot be smeared into the
                // glyph: for a width of 5 only the bits of 0xF8 count.
                ink &= (0xFFu << (8 - w % 8)) & 0xFFu;
            }
            // The shift right is the copy one pixel to the right; ink in the last pixel of a byte
            // reaches the first pixel of the next through the carry.
            to[k] = static_cast<std::uint8_t>(~(ink | (ink >> 1) | (carry << 7)));
            carry = ink & 1u;
        }
        // Marks the padding after the new width as blank, which is a set bit here.
        if ((w + 1) % 8 != 0) {
            to[outBytes - 1] |= static_cast<std::uint8_t>(0xFFu >> ((w + 1) % 8));
        }
    }
    return out;
}

// The mask widened by `pixels` to the right.
Bitmap Emboldened(const Bitmap& mask, int pixels) {
    // One pass is made whatever `pixels` is, so the result is at least one pixel wider. Each
    // further pass spreads the ink by one more, leaving no gap between the glyph and its farthest
    // copy.
    Bitmap out = EmboldenedOnce(mask);
    for (int i = 1; i < pixels; ++i) {
        out = EmboldenedOnce(out);
    }
    return out;
}

bool IsColourSet(ColorRef c) {
    return c != kNoColor;
}

}  // namespace

// A number outside 1 to 8 switches the fill off. Hatch, gradient and picture share m_pattern, so
// setting one replaces the other, and the picture pointer is dropped with it.
void CCharRenderer::SetPattern(int pattern) {
    m_pattern = pattern >= 1 && pattern <= 8 ? pattern : kPatternNone;
    m_picture = nullptr;
    switch (m_pattern) {
        case 1:
            m_patternRows = kPatternOne;
            break;
        case 2:
            m_patternRows = HatchRows(HatchStyle::Vertical);
            break;
        case 3:
            m_patternRows = HatchRows(HatchStyle::Horizontal);
            break;
        case 4:
            m_patternRows = HatchRows(HatchStyle::Cross);
            break;
        case 5:
            m_patternRows = HatchRows(HatchStyle::FDiagonal);
            break;
        case 6:
            m_patternRows = HatchRows(HatchStyle::BDiagonal);
            break;
        case 7:
            m_patternRows = HatchRows(HatchStyle::DiagCross);
            break;
        case 8:
            m_patternRows = kPatternEight;
            break;
        default:
            m_patternRows = {};
            break;
    }
}

// The stops are copied, so the caller's span need not outlive the call. runOffset is where this
// character's cell starts within a run runWidth pixels wide, which lets one gradient continue
// across several characters.
void CCharRenderer::SetGradientFill(int direction, std::span<const ColorRef> colours, int runOffset,
                                    int runWidth) {
    m_pattern = kPatternGradient;
    m_picture = nullptr;
    m_gradientDirection = direction;
    // Stops beyond the capacity of the array are dropped. With fewer than two left PaintGradient
    // refuses, and DrawGlyph paints the glyph in the text colour.
    m_gradientCount = static_cast<int>(std::min(colours.size(), m_gradientColours.size()));
    std::copy_n(colours.begin(), m_gradientCount, m_gradientColours.begin());
    m_runOffset = runOffset;
    m_runWidth = runWidth;
}

// Only the pointer is kept: the picture has to live until the last character is drawn with it or
// another fill is set. With a null pointer the glyph is painted in the text colour.
void CCharRenderer::SetPictureFill(const CPic* picture, int placement) {
    m_pattern = kPatternPicture;
    m_picture = picture;
    m_picturePlacement = placement;
}

// With kNoColor as the colour the inside of the outline is left unpainted, unless a pattern,
// gradient or picture fills it.
void CCharRenderer::SetHollow(bool hollow, ColorRef colour) {
    m_hollow = hollow;
    m_hollowColor = colour;
}

void CCharRenderer::SetBold(bool bold) {
    m_bold = bold;
}

void CCharRenderer::SetShadow(int direction, int depth, ColorRef colour) {
    // All conditions must hold or the shadow is reset as a whole, so the drawing code need only
    // test m_shadowDirection.
    const bool on = direction >= 1 && direction <= 4 && depth > 0 && IsColourSet(colour);
    m_shadowDirection = on ? direction : 0;
    m_shadowDepth = on ? depth : 0;
    m_shadowColor = on ? colour : kNoColor;
}

void CCharRenderer::SetItalic(float shear) {
    m_shear = shear;
    // Only the shear term changes. Any value but zero makes m_transform differ from the identity,
    // which takes DrawGlyph off the plain path and onto the glyph's mask.
    m_transform.m21 = shear;
}

int CCharRenderer::Escapement() const {
    if (m_current < 0) {
        return 0;
    }
    const int e = m_cache[static_cast<std::size_t>(m_current)].escapement;
    // The angle is in tenths of a degree; one not yet set counts as upright.
    return e == kEscapementUnset ? 0 : e;
}

GlyphTransform CCharRenderer::RotationTransform() const {
    const double radians = Escapement() / 10.0 * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Turns anticlockwise with y pointing up: an escapement of 900 is 90 degrees and sends the
    // point (1, 0) to (0, 1).
    return GlyphTransform{c, s, -s, c};
}

bool CCharRenderer::IsCellChar(unsigned code) const {
    // Digits, the comma and the full stop keep their own widths even when a cell width is set, as
    // do two-byte characters.
    return m_cellWidth > 0 && code < 0x100 && !(code >= '0' && code <= '9') && code != ',' && code != '.';
}

// Decides the transform, the left offset and the cell width of a character from its metrics alone.
// DrawGlyph and DrawOutline both call it, so fill and outline of a hollow character land in the
// same place.
bool CCharRenderer::PlaceGlyph(unsigned code, GlyphPlacement& placement) {
    placement = GlyphPlacement{};
    placement.transform = m_transform;
    Glyph upright;
    // These metrics include the shear but not the rotation; both the fitting into the cell and the
    // later turn start from them.
    if (!m_dc.GetGlyphOutline(code, GlyphFormat::Metrics, m_transform, upright)) {
        return false;
    }
    const GlyphMetrics& u = upright.metrics;
    if (IsCellChar(code) && m_halfCell > 0) {
        const int box = u.blackBoxX;
        if (box > m_halfCell) {
            // Too wide for the half cell, so the glyph is narrowed: a box of 16 in a half cell of
            // 12 gets a factor of 0.75.
            placement.transform.m11 = static_cast<double>(m_halfCell) / box;
            placement.leftOffset = 0;
        } else {
            const int difference = m_halfCell - box;
            // Centres the box: a box of 9 in a half cell of 20 leaves 11 and starts at 5.
            // Punctuation takes half that offset and so sits left of centre. With less than 4
            // pixels to spare one is added: a box of 18 starts at 2, not 1.
            int offset = difference / 2;
            if (std::string_view(",.;:!?").find(static_cast<char>(code)) != std::string_view::npos) {
                offset /= 2;
            }
            if (difference < 4) {
                offset += 1;
            }
            placement.leftOffset = offset;
        }
        placement.fixedLeft = true;
        placement.cellPixels = m_halfCell;
    } else if (code == kRightDoubleQuote) {
        const int rightMargin = u.cellIncX - u.originX - u.blackBoxX;
        // A glyph lying in the right part of its cell is moved left, to one pixel less than its
        // right margin. With a cell of 40, a left margin of 22 and a box of 12, the right margin
        // is 6 and the glyph starts at 5.
        if (rightMargin < u.originX) {
            placement.leftOffset = std::max(0, rightMargin - 1);
            placement.fixedLeft = true;
        }
    }
    if (Escapement() > 0) {
        // The narrowing and the shear act first, on the upright glyph, and the rotation last. What
        // follows replaces any offset and cell width chosen above.
        placement.transform = Compose(RotationTransform(), placement.transform);
        Glyph turned;
        if (!m_dc.GetGlyphOutline(code, GlyphFormat::Metrics, placement.transform, turned)) {
            return false;
        }
        const int box = turned.metrics.blackBoxX;
        // The cell is widened where the turned box would not fit. The free width is then shared in
        // the upright glyph's proportion: with a cell of 40, a box of 30 and a left margin of 4, a
        // turned box of 20 starts at 4 * 20 / 10 = 8. The test on `sides` also keeps the division
        // from zero.
        const int cell = std::max(u.cellIncX, box + 1);
        const int sides = u.cellIncX - u.blackBoxX;
        placement.leftOffset = sides > 0 ? u.originX * (cell - box) / sides : 0;
        placement.fixedLeft = true;
        placement.centreVertically = true;
        placement.cellPixels = cell;
    }
    return true;
}

int CCharRenderer::DrawChar(int* x, int y, unsigned code) {
    if (m_current < 0 || x == nullptr) {
        return 0;
    }
    EnsureSelected();
    m_dc.SetBkMode(BkMode::Transparent);
    const bool tall = m_textHeight >= PrintedPixels(kMinHollowHeight);
    // A turned glyph in the colour of its own shadow would merge with it. It is drawn as an
    // outline instead, whose filling pass paints the shadow around it.
    const bool shadowInTextColour =
        Escapement() > 0 && m_shadowDirection != 0 && m_shadowColor == m_dc.GetTextColor();
    if (tall && (m_hollow || shadowInTextColour)) {
        return DrawOutline(x, y, code) ? 1 : 0;
    }
    return DrawGlyph(x, y, code, false) ? 1 : 0;
}

int CCharRenderer::DrawString(int* x, int y, std::string_view text) {
    if (x == nullptr) {
        return 0;
    }
    // Advance moves x only while this is set. It is cleared again after the loop, so a DrawChar
    // that follows leaves its x where it was.
    m_advanceMode = true;
    int drawn = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        unsigned code = lead;
        std::size_t length = 1;
        // A byte from 0x81 to 0xFE joins the next one into a two-byte code: A1 B1 becomes 0xA1B1.
        // As the last byte of the text it has no partner and is taken alone.
        if (lead >= 0x81 && lead != 0xFF && i + 1 < text.size()) {
            code = lead * 256u + static_cast<unsigned char>(text[i + 1]);
            length = 2;
        }
        drawn += DrawChar(x, y, code);
        i += length;
    }
    m_advanceMode = false;
    return drawn;
}

void CCharRenderer::Advance(int* x, unsigned code, int cellPixels) {
    if (!m_advanceMode) {
        return;
    }
    // A width fixed by PlaceGlyph is in device pixels and has to be converted; zero means that the
    // font's own width applies.
    if (cellPixels > 0) {
        *x += m_dc.DPtoLPSize(Size{cellPixels, 0}).cx;
    } else {
        *x += MeasureChar(code);
    }
    *x += m_dc.GetTextCharacterExtra();
    if (IsCellChar(code)) {
        // Fractions of a cell are saved up until they make a whole unit: with a remainder of 0.4
        // the sum runs 0.4, 0.8, 1.2, so the third character moves one unit further and 0.2 is
        // carried on.
        m_remainderSum += m_cellRemainder;
        const int whole = static_cast<int>(m_remainderSum);
        *x += whole;
        m_remainderSum -= static_cast<float>(whole);
    }
}

bool CCharRenderer::DrawPlain(int* x, int y, unsigned code, ColorRef colour, bool inkOnly) {
    const std::string bytes = CodeBytes(code);
    const ColorRef old = m_dc.SetTextColor(colour);
    if (inkOnly) {
        m_dc.InkTextOut(*x, y, bytes);
    } else {
        m_dc.TextOut(*x, y, bytes);
    }
    if (m_bold) {
        // One device pixel to the right (on a printer the pixels of the same length), whatever a logical
        // unit measures on this device; ink only, so that a PDF's text holds each character once.
        const int shift = PrintedPixels(1);
        // Every pixel step is printed, not just the last: with a shift of 2 the text is repeated
        // at 1 and at 2, so thin strokes do not split. The origin then goes back by the whole
        // shift.
        for (int k = 1; k <= shift; ++k) {
            m_dc.OffsetViewportOrg(1, 0);
            m_dc.InkTextOut(*x, y, bytes);
        }
        m_dc.OffsetViewportOrg(-shift, 0);
    }
    m_dc.SetTextColor(old);
    Advance(x, code, 0);
    return true;
}

void CCharRenderer::PaintMask(const Bitmap& mask, Point topLeft, ColorRef colour) {
    // The brush stays selected afterwards. DrawGlyph undoes that with RestoreDC, and the
    // coordinates are device pixels only between its UseDevicePixels and that call.
    m_dc.SelectBrush(Brush::MakeSolid(colour));
    m_dc.MaskBlt(topLeft.x, topLeft.y, mask, nullptr, PATCOPY);
}

void CCharRenderer::PaintMaskFrom(const Bitmap& mask, Point topLeft, const Bitmap& source) {
    m_dc.MaskBlt(topLeft.x, topLeft.y, mask, &source, SRCCOPY);
}

Bitmap CCharRenderer::PatternedMask(const Bitmap& glyph, Point topLeft) const {
    // Ink stays where the pattern has a set bit. Every byte of a mask row covers eight pixels whose pattern
    // columns run from the same start, so one turned pattern byte serves the whole row.
    const int w = glyph.Width();
    Bitmap out(w, glyph.Height(), PixelFormat::Mono1);
    // The pattern is anchored to the brush origin, not to the glyph, so it runs on unbroken from
    // one character to the next.
    const Point origin = m_dc.GetBrushOrg();
    // The second modulo keeps the result in 0 to 7 left of the origin too: -3 % 8 is -3, and
    // adding 8 gives 5.
    const unsigned turn = static_cast<unsigned>(((topLeft.x - origin.x) % 8 + 8) % 8);
    const int bytes = (w + 7) / 8;
    for (int y = 0; y < glyph.Height(); ++y) {
        const int row = ((topLeft.y + y - origin.y) % 8 + 8) % 8;
        const unsigned rows = m_patternRows[static_cast<std::size_t>(row)];
        // Rotates the row left so that pattern column `turn` falls on the glyph's first pixel:
        // 0x55 turned by 1 is 0xAA.
        const auto pattern = static_cast<std::uint8_t>((rows << turn) | (rows >> (8 - turn)));
        const std::uint8_t* from = glyph.Row(y);
        std::uint8_t* to = out.Row(y);
        for (int k = 0; k < bytes; ++k) {
            // Blank is a set bit, so OR with the inverted pattern blanks the gaps and can never
            // add ink outside the glyph.
            to[k] = static_cast<std::uint8_t>(from[k] | ~pattern);
        }
        if (w % 8 != 0) {
            to[bytes - 1] |= static_cast<std::uint8_t>(0xFFu >> (w % 8));
        }
    }
    return out;
}

bool CCharRenderer::PaintGradient(const Bitmap& mask, Point topLeft, int cellLeft) {
    if (m_gradientCount < 2) {
        return false;
    }
    const int w = mask.Width();
    const int h = mask.Height();
    int fullWidth = w;
    int offset = 0;
    // The glyph shows its own slice of the run's gradient. A run narrower than the glyph, or none,
    // gives the glyph a whole gradient to itself.
    if (m_runWidth >= w) {
        fullWidth = m_runWidth;
        // The slice starts where the ink does, held inside the run: with a run of 200, a glyph 30
        // wide, a run offset of 180 and ink 2 pixels into the cell, 182 is cut to 170.
        offset = std::clamp(m_runOffset + topLeft.x - cellLeft, 0, fullWidth - w);
    }
    const Rect part{offset, 0, offset + w, h};
    const std::span<const ColorRef> stops(m_gradientColours.data(),
                                          static_cast<std::size_t>(m_gradientCount));
    if (!m_gradientPicture.Generate(m_gradientDirection, fullWidth, h, stops, &part)) {
        return false;
    }
    const Bitmap pixels = m_gradientPicture.CreateBitmap();
    m_gradientPicture.Reset();
    // The pixels must match the mask one for one; otherwise the caller falls back to the text
    // colour.
    if (pixels.Width() != w || pixels.Height() != h) {
        return false;
    }
    PaintMaskFrom(mask, topLeft, pixels);
    return true;
}

bool CCharRenderer::PaintPicture(const Bitmap& mask, Point topLeft) {
    if (m_picture == nullptr || !HasGraphics()) {
        return false;
    }
    // The picture is drawn into an image the size of this glyph's mask, so its placement is
    // relative to the single glyph and not to the run.
    std::unique_ptr<DeviceContext> work =
        GetGraphics().CreateImageDC(mask.Width(), mask.Height(), m_dc.GetDeviceCaps(DeviceCap::LogPixelsX));
    if (!work) {
        return false;
    }
    DrawInfo info(work.get(), 0, 0);
    info.width = mask.Width();
    info.height = mask.Height();
    info.placement = m_picturePlacement;
    if (!m_picture->Draw(info)) {
        return false;
    }
    // The pixels belong to the surface of `work`, which must stay alive until they have been
    // painted.
    const Bitmap* pixels = work->GetSurface().Pixels();
    if (pixels == nullptr || pixels->Width() != mask.Width() || pixels->Height() != mask.Height()) {
        return false;
    }
    PaintMaskFrom(mask, topLeft, *pixels);
    return true;
}

void CCharRenderer::PaintShadow(const Bitmap& mask, Point topLeft) {
    // Both offsets grow with the printer's resolution, so that a printed shadow keeps its shape.
    int dx = m_shadowDepth;
    // The vertical offset stops at 4 steps while the horizontal one follows the depth: a depth of
    // 6 gives 6 across and 4 down, or 18 and 12 on a 600 dpi printer, where the scale is 3.
    int dy = std::min(m_shadowDepth, 4);
    if (theRenderMode == RENDER_PRINTER) {
        const int scale = std::max(1, thePrinterDpi / kShadowStepDpi);
        dx *= scale;
        dy *= scale;
    }
    // Directions 1 and 2 cast to the left, 3 and 4 to the right; 1 and 3 cast upwards, 2 and 4
    // downwards.
    const int sx = m_shadowDirection <= 2 ? -dx : dx;
    const int sy = m_shadowDirection == 1 || m_shadowDirection == 3 ? -dy : dy;
    // The shadow bitmap covers glyph and cast together, so it starts left of or above the glyph
    // when the cast goes that way.
    const int left = std::min(0, sx);
    const int top = std::min(0, sy);
    // Ink of the mask one byte a pixel, with a blank border wide enough that every look-up below lands
    // inside it.
    const int w = mask.Width();
    const int h = mask.Height();
    const int border = std::max(dx, dy) + 1;
    const int inkWidth = w + 2 * border;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(inkWidth) * (h + 2 * border), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = mask.Row(y);
        std::uint8_t* to = ink.data() + static_cast<std::size_t>(y + border) * inkWidth + border;
        for (int x = 0; x < w; ++x) {
            // Turns the mask's clear-is-ink bit into 1 for ink.
            to[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ^ 1;
        }
    }
    auto inkRow = [&](int y) {
        return ink.data() + static_cast<std::size_t>(y + border) * inkWidth + border;
    };
    Bitmap shadow(w + dx, h + dy, PixelFormat::Mono1);
    bool any = false;
    for (int y = 0; y < shadow.Height(); ++y) {
        const int gy = y + top;
        const std::uint8_t* cast = inkRow(gy - sy) + left - sx;
        const std::uint8_t* glyph = inkRow(gy) + left;
        std::uint8_t* out = shadow.Row(y);
        for (int x = 0; x < shadow.Width(); ++x) {
            // Only the part of the cast outside the glyph is painted. Shadow under the glyph would
            // show through a hollow character or the gaps around a patterned one's own ink if it
            // covered the same pixels.
            if (cast[x] && !glyph[x]) {
                out[x >> 3] &= static_cast<std::uint8_t>(~(0x80u >> (x & 7)));
                any = true;
            }
        }
    }
    if (any) {
        PaintMask(shadow, Point{topLeft.x + left, topLeft.y + top}, m_shadowColor);
    }
}

// Draws the glyph itself or, with fillOfHollow, just the shadow and the inside that DrawOutline
// then frames. Returns false before painting or advancing if the device yields no usable glyph.
bool CCharRenderer::DrawGlyph(int* x, int y, unsigned code, bool fillOfHollow) {
    const ColorRef textColour = m_dc.GetTextColor();
    const bool plain = !m_forceBitmap && code != kRightDoubleQuote && !IsCellChar(code) &&
                       Escapement() <= 0 && m_shadowDirection == 0 && m_pattern == kPatternNone &&
                       m_transform == GlyphTransform{};
    if (plain) {
        // The inside is ink only, because DrawOutline puts the character on the text layer itself.
        if (fillOfHollow) {
            if (IsColourSet(m_hollowColor)) {
                DrawPlain(x, y, code, m_hollowColor, true);
            }
            return true;
        }
        return DrawPlain(x, y, code, textColour);
    }
    GlyphPlacement placement;
    if (!PlaceGlyph(code, placement)) {
        return false;
    }
    Glyph glyph;
    if (!m_dc.GetGlyphOutline(code, GlyphFormat::Mask, placement.transform, glyph) || glyph.mask.IsEmpty()) {
        return false;
    }
    // The conversion has to come before UseDevicePixels, while the context still maps logical
    // units.
    const Point cell = m_dc.LPtoDP(Point{*x, y});
    const GlyphMetrics& m = glyph.metrics;
    const Point topLeft{cell.x + (placement.fixedLeft ? placement.leftOffset : m.originX),
                        placement.centreVertically ? cell.y + (m_textHeight - m.blackBoxY) / 2
                                                   : cell.y + m_textAscent - m.originY};
    const Bitmap bold = m_bold ? Emboldened(glyph.mask, PrintedPixels(1)) : Bitmap();
    const Bitmap& mask = m_bold ? bold : glyph.mask;

    const int level = UseDevicePixels(m_dc);
    // The shadow goes first, so that the fill lies over it where both meet.
    if (m_shadowDirection != 0) {
        PaintShadow(mask, topLeft);
    }
    if (m_pattern == kPatternGradient) {
        if (!PaintGradient(mask, topLeft, cell.x)) {
            PaintMask(mask, topLeft, textColour);
        }
    } else if (m_pattern == kPatternPicture) {
        if (!PaintPicture(mask, topLeft)) {
            PaintMask(mask, topLeft, textColour);
        }
    } else if (fillOfHollow) {
        // A pattern inside a hollow character takes the text colour and wins over the hollow
        // colour.
        if (m_pattern != kPatternNone) {
            PaintMask(PatternedMask(mask, topLeft), topLeft, textColour);
        } else if (IsColourSet(m_hollowColor)) {
            PaintMask(mask, topLeft, m_hollowColor);
        }
    } else {
        // The limit scales with the printer: 60 pixels at 600 dpi, 120 at 1,200. A lower glyph is
        // painted solid.
        const bool hatchExempt =
            m_pattern >= 2 && m_pattern <= 4 && m.blackBoxY < PrintedPixels(kMinHatchedHeight);
        if (m_pattern != kPatternNone && !hatchExempt) {
            PaintMask(PatternedMask(mask, topLeft), topLeft, textColour);
        } else {
            PaintMask(mask, topLeft, textColour);
        }
    }
    // Puts the logical mapping back, which the call with *x and y below relies on.
    m_dc.RestoreDC(level);
    if (!fillOfHollow) {
        // The ink is a picture of the glyph: the character itself goes to a text layer where the device has one.
        m_dc.TextLayerOut(*x, y, CodeBytes(code));
    }
    Advance(x, code, placement.cellPixels);
    return true;
}

bool CCharRenderer::DrawOutline(int* x, int y, unsigned code) {
    if (m_pattern != kPatternNone || IsColourSet(m_hollowColor) || m_shadowDirection != 0) {
        int fillX = *x;
        const bool advancing = m_advanceMode;
        // Switched off for the filling pass because Advance also changes m_remainderSum; the copy
        // of x alone would not stop the fraction from being counted twice.
        m_advanceMode = false;
        DrawGlyph(&fillX, y, code, true);
        m_advanceMode = advancing;
    }
    GlyphPlacement placement;
    if (!PlaceGlyph(code, placement)) {
        return false;
    }
    Glyph glyph;
    if (!m_dc.GetGlyphOutline(code, GlyphFormat::Outline, placement.transform, glyph)) {
        return false;
    }
    const GlyphMetrics& m = glyph.metrics;
    const Point cell = m_dc.LPtoDP(Point{*x, y});
    // Outline points already contain the glyph's own left margin, so it is taken off when
    // PlaceGlyph has fixed the offset.
    const int originX = cell.x + (placement.fixedLeft ? placement.leftOffset - m.originX : 0);
    const int originY = placement.centreVertically ? cell.y + (m_textHeight - m.blackBoxY) / 2 + m.originY
                                                   : cell.y + m_textAscent;
    // Outline coordinates grow upwards and device ones downwards, hence the minus for y.
    auto at = [&](const OutlinePoint& p) {
        return Point{originX + static_cast<int>(std::lround(p.x)),
                     originY - static_cast<int>(std::lround(p.y))};
    };
    // One pixel, two for a wide cell, and one more for bold, then scaled: a bold character 300
    // pixels wide at 1,200 dpi exceeds the limit of 238 and gets 3 * 2 = 6.
    const int width = PrintedPixels((m.cellIncX > PrintedPixels(119) ? 2 : 1) + (m_bold ? 1 : 0));
    const int level = UseDevicePixels(m_dc);
    m_dc.SelectPen(Pen{PenStyle::Solid, width, m_dc.GetTextColor()});
    std::vector<Point> lines;
    for (const OutlineContour& contour : glyph.outline.contours) {
        const Point start = at(contour.start);
        m_dc.MoveTo(start.x, start.y);
        for (const OutlineSegment& segment : contour.segments) {
            if (segment.kind == OutlineSegment::Line && !segment.points.empty()) {
                lines.push_back(at(segment.points.back()));
                continue;
            }
            // Pending lines must be drawn before a curve, since PolyBezierTo starts at the current
            // position.
            if (!lines.empty()) {
                m_dc.PolylineTo(lines);
                lines.clear();
            }
            if (segment.points.size() == 3) {
                const Point curve[3] = {at(segment.points[0]), at(segment.points[1]), at(segment.points[2])};
                m_dc.PolyBezierTo(curve);
            }
        }
        // Going back to the start closes the contour and also flushes the lines still pending.
        lines.push_back(start);
        m_dc.PolylineTo(lines);
        lines.clear();
    }
    m_dc.RestoreDC(level);
    // The outline is shapes (its fill ink only): the character goes to a text layer once, here.
    m_dc.TextLayerOut(*x, y, CodeBytes(code));
    Advance(x, code, placement.cellPixels);
    return true;
}
