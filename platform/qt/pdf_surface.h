// A page of a PDF document as a surface: every call becomes page content in device pixels (y down; the
// document puts the page's transform before it). Raster operations that read the page are drawn as their
// result on white paper, as on every vector device; texts become runs of the embedded faces' glyphs placed
// at the callers' positions.
#pragma once

#include <optional>
#include <string>

#include "platform/api/paper_drawing.h"
#include "platform/api/surface.h"
#include "platform/qt/pdf_fonts.h"
#include "platform/qt/pdf_resources.h"
#include "platform/qt/qt_font_engine.h"

class PdfSurface : public Surface {
public:
    // The fonts and resources outlive the surface and serve every page of one document; the page's content
    // is appended to `content`, which outlives the surface too.
    PdfSurface(QtFontEngine& fonts, PdfFonts& pdfFonts, PdfResources& resources, int dpi, Size size,
               std::string& content);

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    Size PixelSize() const override { return m_size; }
    FontEngine& Fonts() override { return m_fonts; }

    void PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) override;
    void DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                  const SurfaceState& state) override;
    void DrawText(const DeviceText& text, const SurfaceState& state) override;
    void Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect, const BlitParams& params,
              const SurfaceState& state) override;

    // Closes every text run, stroke and clip of the content so far.
    void Finish();

private:
    // A run of glyphs of one face, size, colour and clip along one baseline, shown as one text object.
    struct TextRun {
        bool open = false;
        PdfFonts::Use use;
        // The realised font, compared only while the engine's generation is the one recorded (the run is
        // written from its own copies of the font's size).
        const QtFontEngine::Realized* font = nullptr;
        std::uint64_t generation = 0;
        double em = 0;
        double scaleX = 1;
        ColorRef color = 0;
        Point origin;
        int escapement = 0;
        std::int64_t cursor = 0;  // where the next glyph would go, ten-thousandths of the stretched em
        std::string shown;        // the TJ array's elements
        bool inString = false;
        bool unseen = false;  // text-layer characters only (render mode 3)
    };

    // Whether anything can be drawn under the state's clip (an empty clip hides everything).
    static bool Visible(const SurfaceState& state) { return !state.clip || !state.clip->IsEmpty(); }
    bool ClipIs(const SurfaceState& state) const;
    void SetClip(const SurfaceState& state);
    void EndClip();
    // Closes the open text run and stroke.
    void Flush();
    void EndText();
    void SetFill(ColorRef color);
    void SetFill(const PaperBrush& brush);
    // Writes a fill colour operator unless it is the one in force.
    void SetFillOperator(std::string op);
    void SetStroke(const DevicePen& pen, ColorRef color);
    void AppendPath(const DevicePath& path);
    void AppendPoint(double x, double y);
    void FillRect(const Rect& r);
    void DrawGlyphOutlines(const DeviceText& text, const QtFontEngine::Realized& font);
    void DrawTextLines(const DeviceText& text, const QtFontEngine::Realized& font);

    QtFontEngine& m_fonts;
    PdfFonts& m_pdfFonts;
    PdfResources& m_resources;
    int m_dpi;
    Size m_size;
    std::string& m_out;
    TextRun m_run;
    // The clip in force (inside q ... Q), and what the graphics state holds now; empty: not known.
    std::optional<Region> m_clip;
    std::string m_fill;
    std::string m_stroke;
    std::string m_line;
    bool m_strokeOpen = false;
    DevicePen m_strokePen;
    ColorRef m_strokeColor = 0;
};
