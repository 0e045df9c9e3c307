/*
 * Translates drawing calls into PDF content operators, appended to a string owned by the caller.
 * Solid strokes and text runs are held open so that matching calls can join them; at most one of
 * the two is open at a time, and other painting flushes it first to keep the drawing order. The
 * clip, fill, stroke colour and line style last written are remembered, so operators are repeated
 * only when they change. Raster operations are first worked out as plain colours on paper, and one
 * that yields no colour paints nothing. Finish has to be called before the content is used.
 */
#include "platform/qt/pdf_surface.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// The slant the glyph rasteriser gives a face without italic asked for italic (x grows by this much per
// unit of height), as the screen and the image surfaces show it.
constexpr double kSyntheticSlant = 0x366A / 65536.0;

// Each number is followed by a space, so an operator can be appended directly.
void AppendNumbers(std::string& out, std::initializer_list<double> values) {
    for (const double v : values) {
        AppendPdfNumber(out, v);
        out += ' ';
    }
}

// The turn of a text's baseline: device x and y of a unit step along it (y down, counter-clockwise).
struct Baseline {
    // Unturned text keeps exactly 1 and 0, free of rounding from the trigonometry.
    double cos = 1;
    double sin = 0;
    explicit Baseline(int escapement) {
        if (escapement != 0) {
            const double angle = escapement / 10.0 * std::numbers::pi / 180.0;
            cos = std::cos(angle);
            sin = std::sin(angle);
        }
    }
    // A point of the text's frame (x along the baseline, y down from it) on the device.
    QPointF Map(Point origin, double x, double y) const {
        // At an escapement of 900 (90 degrees) the point 10 along the baseline from (100, 100)
        // falls on (100, 90), which is upwards on the device.
        return {origin.x + x * cos + y * sin, origin.y - x * sin + y * cos};
    }
};

}  // namespace

PdfSurface::PdfSurface(QtFontEngine& fonts, PdfFonts& pdfFonts, PdfResources& resources, int dpi, Size size,
                       std::string& content)
    : m_fonts(fonts),
      m_pdfFonts(pdfFonts),
      m_resources(resources),
      m_dpi(dpi),
      m_size(size),
      m_out(content) {}

void PdfSurface::Finish() {
    // What is pending was drawn under the current clip, so it must be written before the clip is
    // closed.
    Flush();
    EndClip();
}

void PdfSurface::EndClip() {
    if (m_clip) {
        m_out += "Q\n";
        m_clip.reset();
        // The state goes back to what it was before the clip: nothing of it is known now.
        m_fill.clear();
        m_stroke.clear();
        m_line.clear();
    }
}

bool PdfSurface::ClipIs(const SurfaceState& state) const {
    return state.clip ? m_clip && *m_clip == *state.clip : !m_clip;
}

void PdfSurface::SetClip(const SurfaceState& state) {
    if (ClipIs(state)) {
        return;
    }
    // A PDF clip can only be narrowed, so a different one needs the state from before the old clip
    // back. This also keeps q and Q to one level.
    EndClip();
    if (state.clip) {
        m_out += "q\n";
        // The rectangles form a single path and clip as their union; clipping by each in turn
        // would leave only their intersection. Colours set before the q carry over into it, so the
        // remembered ones stay true.
        for (const Rect& r : state.clip->Rects()) {
            AppendNumbers(m_out, {double(r.left), double(r.top), double(r.Width()), double(r.Height())});
            m_out += "re\n";
        }
        m_out += "W n\n";
        m_clip = *state.clip;
    }
}

void PdfSurface::SetFill(ColorRef color) {
    std::string op;
    AppendPdfColor(op, color);
    op += " rg\n";
    SetFillOperator(std::move(op));
}

void PdfSurface::SetFill(const PaperBrush& brush) {
    // A solid brush takes the plain colour operator, whose rg also leads back from the pattern
    // colour space after an earlier pattern.
    if (brush.kind == PaperBrush::Solid) {
        SetFill(brush.color);
        return;
    }
    std::string op = "/Pattern cs/";
    op += m_resources.Pattern(brush);
    op += " scn\n";
    SetFillOperator(std::move(op));
}

void PdfSurface::SetFillOperator(std::string op) {
    // Comparing the operator's text covers both colours and pattern names. An empty m_fill matches
    // no operator, so the fill is written afresh after a clip ends.
    if (op != m_fill) {
        m_out += op;
        m_fill = std::move(op);
    }
}

void PdfSurface::SetStroke(const DevicePen& pen, ColorRef color) {
    std::string op;
    AppendPdfColor(op, color);
    op += " RG\n";
    if (op != m_stroke) {
        m_out += op;
        m_stroke = std::move(op);
    }
    // Thin pens are one device pixel with square ends, as the painter's cosmetic pens; wider ones round.
    const int width = std::max(1, pen.width);
    std::string line = std::to_string(width) + (pen.width <= 1 ? " w 0 J 0 j[" : " w 1 J 1 j[");
    const std::span<const int> dashes = PenDashes(pen.style);
    // Dash lengths are multiples of the pen's width: a dash of 3 with a pen 2 wide is written as
    // 6. Without dashes the array stays empty, which means a solid line.
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        if (i != 0) {
            line += ' ';
        }
        line += std::to_string(dashes[i] * width);
    }
    line += "]0 d\n";
    if (line != m_line) {
        m_out += line;
        m_line = std::move(line);
    }
}

void PdfSurface::AppendPoint(double x, double y) {
    AppendPdfNumber(m_out, x);
    m_out += ' ';
    AppendPdfNumber(m_out, y);
    m_out += ' ';
}

// Only builds the path. The caller ends it with a painting operator, and until then no other
// operator may come between, which is why joined strokes check colour, pen and clip first.
void PdfSurface::AppendPath(const DevicePath& path) {
    for (const PathFigure& f : path.figures) {
        AppendPoint(f.start.x, f.start.y);
        m_out += "m\n";
        for (const PathFigure::Element& e : f.elements) {
            if (e.kind == PathFigure::Element::Line) {
                AppendPoint(e.points[0].x, e.points[0].y);
                m_out += "l\n";
            } else {
                // The c operator takes two control points and then the end point, in the order the
                // element holds them.
                for (const Point& p : e.points) {
                    AppendPoint(p.x, p.y);
                }
                m_out += "c\n";
            }
        }
        if (f.closed) {
            m_out += "h\n";
        }
    }
}

void PdfSurface::FillRect(const Rect& r) {
    AppendNumbers(m_out, {double(r.left), double(r.top), double(r.Width()), double(r.Height())});
    m_out += "re f\n";
}

void PdfSurface::PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) {
    Flush();
    const Rect r = rect.Normalized();
    if (!Visible(state) || r.IsEmpty()) {
        return;
    }
    PaperBrush paper;
    // An operation that reads the pattern is applied to each colour of the brush; one that does
    // not gives at most a single colour for the whole rectangle.
    if (Rop3UsesPattern(rop)) {
        paper = BrushOnPaper(brush, [&](ColorRef c) { return Rop3OnPaper(rop, c, 0); });
    } else if (const std::optional<ColorRef> c = Rop3OnPaper(rop, 0, 0)) {
        paper.kind = PaperBrush::Solid;
        paper.color = *c;
    }
    if (paper.kind == PaperBrush::None) {
        return;
    }
    SetClip(state);
    SetFill(paper);
    FillRect(r);
}

void PdfSurface::DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                          const SurfaceState& state) {
    // Figures can be added to the open stroke only if nothing about it would change. The colour
    // compared is the one after the raster operation, and the clip must match because a path
    // cannot reach across q or Q.
    const bool joins = m_strokeOpen && !brush && pen && *pen == m_strokePen && ClipIs(state) &&
                       Rop2OnPaper(rop, pen->color) == std::optional<ColorRef>(m_strokeColor);
    if (joins) {
        AppendPath(path);
        return;
    }
    Flush();
    if (!Visible(state) || path.figures.empty()) {
        return;
    }
    // The interior is filled before the outline is stroked, so the pen lies on top. The path is
    // written out a second time for the stroke because the fill operator uses it up.
    if (brush) {
        const PaperBrush paper = BrushOnPaper(*brush, [&](ColorRef c) { return Rop2OnPaper(rop, c); });
        if (paper.kind != PaperBrush::None) {
            SetClip(state);
            SetFill(paper);
            AppendPath(path);
            // f fills by the nonzero winding rule and f* by the even-odd rule.
            m_out += path.fillMode == FillMode::Winding ? "f\n" : "f*\n";
        }
    }
    if (pen && pen->style != PenStyle::Null) {
        if (const std::optional<ColorRef> c = Rop2OnPaper(rop, pen->color)) {
            SetClip(state);
            SetStroke(*pen, *c);
            AppendPath(path);
            // Solid strokes alone stay open for the next ones of the same pen and clip: one stroke of
            // them all paints their joins once, as the painter joins them.
            m_strokeOpen = true;
            m_strokePen = *pen;
            m_strokeColor = *c;
            if (brush || pen->style != PenStyle::Solid) {
                Flush();
            }
        }
    }
}

void PdfSurface::DrawText(const DeviceText& text, const SurfaceState& state) {
    if ((text.chars.empty() && !text.opaque) || !Visible(state)) {
        return;
    }
    // The glyphs go out in one of three ways: as text in the embedded font, as filled outlines
    // when the face cannot be embedded or only ink is wanted, or as invisible text when only the
    // text layer is wanted.
    const QtFontEngine::Realized* font = m_fonts.Realize(text.font);
    // The background is painted before the glyphs, and the flush before it keeps an earlier run
    // underneath.
    if (text.opaque) {
        Flush();
        SetClip(state);
        SetFill(text.background);
        FillRect(text.opaqueRect.Normalized());
    }
    // Each character needs a position of its own, as the loops below index both together.
    if (!font || text.chars.empty() || text.positions.size() < text.chars.size()) {
        return;
    }
    const FontDesc& desc = text.font.font.Desc();
    const PdfFonts::Use use = m_pdfFonts.For(m_fonts, *font, desc.italic);
    const bool unseen = text.layer == DeviceText::Layer::TextOnly;
    // Invisible text needs an embedded font, and outlines would put ink on the page, so nothing is
    // drawn.
    if (unseen && !use.face->embeddable) {
        return;
    }
    if (!use.face->embeddable || text.layer == DeviceText::Layer::InkOnly) {
        Flush();
        SetClip(state);
        DrawGlyphOutlines(text, *font);
        DrawTextLines(text, *font);
        return;
    }
    // Text joins the open run only on the same unturned baseline with the same font, colour,
    // visibility and clip. The generation is compared too, because a font realised later could
    // have the same address.
    const bool joins = m_run.open && m_run.unseen == unseen && m_run.font == font &&
                       m_run.generation == m_fonts.Generation() &&
                       m_run.color == text.color && m_run.escapement == 0 && text.font.escapement == 0 &&
                       m_run.origin.y == text.origin.y && ClipIs(state);
    if (!joins) {
        Flush();
        SetClip(state);
        SetFill(text.color);
        m_run.open = true;
        m_run.unseen = unseen;
        m_run.use = use;
        m_run.font = font;
        // The em and stretch are copied because the run may be written after the engine has let
        // the realised font go; the font pointer is only compared.
        m_run.em = font->em;
        m_run.scaleX = font->scaleX;
        m_run.generation = m_fonts.Generation();
        m_run.color = text.color;
        m_run.origin = text.origin;
        m_run.escapement = text.font.escapement;
        m_run.cursor = 0;
        m_run.shown.clear();
        m_run.inString = false;
    }
    // Ten-thousandths of the stretched em per device pixel along the baseline.
    const double unitsPerPixel = 10000.0 / (font->em * font->scaleX);
    const double offset = text.origin.x - m_run.origin.x;
    PdfFonts::Face& face = *use.face;
    for (std::size_t i = 0; i < text.chars.size(); ++i) {
        const quint32 glyph = font->GlyphIndex(text.chars[i]);
        // A glyph past the face's count is skipped without moving the cursor. The next target is
        // measured from the run's origin, so later glyphs still land in place.
        if (!face.Use(glyph, text.chars[i])) {
            continue;
        }
        const auto target =
            static_cast<std::int64_t>(std::llround((offset + text.positions[i]) * unitsPerPixel));
        // The cursor is where the viewer will be after the glyphs shown so far. If it is at 5560
        // and the next glyph belongs at 5000, the number written is 56, since TJ moves back by
        // thousandths of the em. Working with whole units from the origin keeps rounding from
        // adding up along the line.
        if (const std::int64_t adjust = m_run.cursor - target; adjust != 0) {
            if (m_run.inString) {
                m_run.shown += '>';
                m_run.inString = false;
            }
            AppendPdfNumber(m_run.shown, static_cast<double>(adjust) / 10.0);
            m_run.cursor = target;
        }
        if (!m_run.inString) {
            m_run.shown += '<';
            m_run.inString = true;
        }
        AppendPdfHex16(m_run.shown, glyph);
        // This must be the same width the font's W array states, because the viewer advances by
        // that one.
        m_run.cursor += face.widths[glyph];
    }
    // The run is written out before its lines, as they are paths and cannot stand inside a text
    // object. Invisible text gets no lines, which are ink.
    if ((text.underline || text.strikeOut) && !unseen) {
        Flush();
        DrawTextLines(text, *font);
    }
}

// Ends whatever is held open. Call it before writing any other operator or changing the clip.
void PdfSurface::Flush() {
    if (m_strokeOpen) {
        m_out += "S\n";
        m_strokeOpen = false;
    }
    EndText();
}

void PdfSurface::EndText() {
    if (!m_run.open) {
        return;
    }
    m_run.open = false;
    if (m_run.inString) {
        m_run.shown += '>';
    }
    // Nothing is written when every glyph of the run was skipped.
    if (m_run.shown.empty()) {
        return;
    }
    const Baseline baseline(m_run.escapement);
    const double sx = m_run.scaleX * m_run.em;
    const double em = m_run.em;
    // The slant shifts x by about 0.21 of the height, so with an em of 40 and no stretch the top
    // of the em moves some 8.5 pixels.
    const double slant = m_run.use.syntheticItalic ? kSyntheticSlant * sx : 0;
    m_out += "BT\n/" + m_run.use.face->name + " 1 Tf\n";
    if (m_run.unseen) {
        // Characters whose ink is drawn otherwise: in the text layer only.
        m_out += "3 Tr\n";
    }
    // The font is set at size 1 and the matrix carries the size. For upright text with an em of 40
    // it begins "40 0 0 -40"; the negative entry undoes the page's flip of y, without which the
    // letters would stand on their heads.
    AppendNumbers(
        m_out, {sx * baseline.cos, -sx * baseline.sin, slant * baseline.cos - em * baseline.sin,
                -slant * baseline.sin - em * baseline.cos, double(m_run.origin.x), double(m_run.origin.y)});
    m_out += "Tm[";
    m_out += m_run.shown;
    m_out += "]TJ\n";
    // The rendering mode outlasts ET, so without the reset later text would be invisible as well.
    if (m_run.unseen) {
        m_out += "0 Tr\n";
    }
    m_out += "ET\n";
}

// Draws all the glyphs as one filled path. The clip must be set and nothing pending, as DrawText
// sees to. Positions are already in device pixels, so the stretch applies only to the x of the
// outline points.
void PdfSurface::DrawGlyphOutlines(const DeviceText& text, const QtFontEngine::Realized& font) {
    const Baseline baseline(text.font.escapement);
    SetFill(text.color);
    bool any = false;
    for (std::size_t i = 0; i < text.chars.size(); ++i) {
        const QPainterPath path = font.raw.pathForGlyph(font.GlyphIndex(text.chars[i]));
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            const QPointF p = baseline.Map(text.origin, text.positions[i] + el.x * font.scaleX, el.y);
            AppendPoint(p.x(), p.y());
            // QPainterPath stores a curve as one CurveTo element and two data elements. All three
            // write their points, but only the last adds the c, which it recognises by no further
            // data element following.
            m_out += el.type == QPainterPath::MoveToElement    ? "m\n"
                     : el.type == QPainterPath::LineToElement  ? "l\n"
                     : el.type == QPainterPath::CurveToElement ? ""
                     : (e + 1 < path.elementCount() &&
                        path.elementAt(e + 1).type == QPainterPath::CurveToDataElement)
                         ? ""
                         : "c\n";
            any = true;
        }
    }
    // Text made only of blanks has no outline, and the fill operator is left out.
    if (any) {
        m_out += "f\n";
    }
}

void PdfSurface::DrawTextLines(const DeviceText& text, const QtFontEngine::Realized& font) {
    if (!text.underline && !text.strikeOut) {
        return;
    }
    // The lines run from the origin to the end of the last character's advance. There must be at
    // least one character; DrawText returns earlier when there is none.
    const double width = text.positions[text.chars.size() - 1] + font.Advance(text.chars.back());
    const double thickness = std::max(1.0, font.raw.lineThickness());
    const Baseline baseline(text.font.escapement);
    SetFill(text.color);
    // The top is measured down from the baseline, and the corners are turned with the text, so the
    // lines follow an escapement.
    auto band = [&](double top) {
        const QPointF corners[4] = {baseline.Map(text.origin, 0, top), baseline.Map(text.origin, width, top),
                                    baseline.Map(text.origin, width, top + thickness),
                                    baseline.Map(text.origin, 0, top + thickness)};
        for (int i = 0; i < 4; ++i) {
            AppendPoint(corners[i].x(), corners[i].y());
            m_out += i == 0 ? "m " : "l ";
        }
        m_out += "h f\n";
    };
    if (text.underline) {
        band(font.raw.underlinePosition());
    }
    if (text.strikeOut) {
        // The band starts half the x-height above the baseline: with an x-height of 20 its top is
        // at -10.
        band(-font.raw.xHeight() / 2);
    }
}

void PdfSurface::Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect,
                      const BlitParams& params, const SurfaceState& state) {
    Flush();
    const Rect s = sourceRect.Normalized();
    if (dest.Width() == 0 || dest.Height() == 0 || s.IsEmpty() || !Visible(state)) {
        return;
    }
    // The picture is mirrored only if exactly one of the two widths is negative; two negative ones
    // cancel out. Heights work the same way.
    const bool flipX = (dest.Width() < 0) != (sourceRect.Width() < 0);
    const bool flipY = (dest.Height() < 0) != (sourceRect.Height() < 0);
    const Rect d = dest.Normalized();
    // The image's unit square on the destination, its first row at the top unless flipped.
    std::string place = "q ";
    // An image fills the unit square with its first row at y = 1. For a destination from (10, 5)
    // to (30, 15) the matrix is "20 0 0 -10 10 15", which puts that first row at 15 - 10 = 5, the
    // top.
    AppendNumbers(place,
                  {flipX ? -d.Width() : double(d.Width()), 0, 0, flipY ? double(d.Height()) : -d.Height(),
                   flipX ? double(d.right) : double(d.left), flipY ? double(d.top) : double(d.bottom)});
    place += "cm/";
    if (params.mask && !Rop3UsesSource(params.rop) &&
        (!Rop3UsesPattern(params.rop) || params.brush.kind == DeviceBrush::Solid)) {
        // One colour through the mask: a stencil in that colour, the same mask written once.
        const std::optional<ColorRef> colour = Rop3OnPaper(params.rop, params.brush.color, 0);
        if (!colour) {
            return;
        }
        const std::string_view name = m_resources.Stencil(*params.mask, s.Width(), s.Height());
        // The clip and fill go before the q in place. Inside it the closing Q would undo them
        // while they are still remembered as set.
        SetClip(state);
        SetFill(*colour);
        m_out += place;
        m_out += name;
        m_out += " Do Q\n";
        return;
    }
    // Other cases are worked out pixel by pixel at the source's size, and the matrix does the
    // scaling to the destination.
    const std::vector<std::uint32_t> pixels = BlitOnPaper(source, sourceRect, params);
    const std::string_view name =
        m_resources.Image(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4),
                          s.Width(), s.Height());
    SetClip(state);
    m_out += place;
    m_out += name;
    m_out += " Do Q\n";
}
