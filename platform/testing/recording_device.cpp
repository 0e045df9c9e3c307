/*
 * Turns drawing into text that a test can compare. A DeviceContext draws into a Metafile, and
 * DumpRecords walks the records in drawing order, using the small formatters for points, brushes,
 * pens and clips, and remembers the last clip so that only a change is printed. RecordingGraphics
 * creates the contexts and print documents and passes its one font engine to each of them.
 */
#include "platform/testing/recording_device.h"

#include <cstdio>

#include "platform/api/gbk_codec.h"
#include "platform/api/measuring_surface.h"

namespace {

std::string Pt(Point p) {
    std::string text = "(";
    text += std::to_string(p.x);
    text += ',';
    text += std::to_string(p.y);
    text += ')';
    return text;
}
std::string Rc(const Rect& r) {
    return Pt({r.left, r.top}) + "-" + Pt({r.right, r.bottom});
}

std::string RopName(Rop3 rop) {
    static const struct {
        Rop3 rop;
        const char* name;
    } names[] = {{SRCCOPY, "SRCCOPY"},     {SRCPAINT, "SRCPAINT"},     {SRCAND, "SRCAND"},
                 {SRCINVERT, "SRCINVERT"}, {SRCERASE, "SRCERASE"},     {NOTSRCCOPY, "NOTSRCCOPY"},
                 {MERGECOPY, "MERGECOPY"}, {MERGEPAINT, "MERGEPAINT"}, {PATCOPY, "PATCOPY"},
                 {PATPAINT, "PATPAINT"},   {PATINVERT, "PATINVERT"},   {PATAND, "PATAND"},
                 {DSTINVERT, "DSTINVERT"}, {BLACKNESS, "BLACKNESS"},   {WHITENESS, "WHITENESS"}};
    for (const auto& n : names) {
        // Compared by index, so two codes with the same index get the same name whatever their
        // other bits are. A code without a name prints in hex: 0xAA0029 gives "rop=AA0029".
        if (Rop3Index(n.rop) == Rop3Index(rop)) {
            return n.name;
        }
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "rop=%06X", static_cast<unsigned>(rop));
    return buf;
}

std::string BrushText(const DeviceBrush& b) {
    switch (b.kind) {
        case DeviceBrush::Null:
            return "null";
        case DeviceBrush::Solid:
            return "solid " + DumpColor(b.color);
        case DeviceBrush::Pattern: {
            std::string s = "pattern";
            char buf[4];
            // The rows follow each other without a separator: 0xAA then 0x55 prints as "AA55". The
            // foreground colour comes next, then the background after the slash.
            for (auto row : b.rows) {
                std::snprintf(buf, sizeof buf, "%02X", row);
                s += buf;
            }
            s += ' ';
            s += DumpColor(b.color);
            s += '/';
            s += b.transparentBackground ? "transparent" : DumpColor(b.background);
            s += " org" + Pt(b.origin);
            return s;
        }
    }
    return "?";
}

std::string PenText(const DevicePen& p) {
    // Indexed by the numeric value of the pen style, so the order must match that enum, and a
    // style added there needs an entry here or the lookup reads past the end.
    static const char* styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe"};
    return std::string(styles[static_cast<int>(p.style)]) + "/" + std::to_string(p.width) + "/" +
           DumpColor(p.color);
}

std::string ClipText(const std::optional<Region>& clip) {
    if (!clip) {
        return "clip none";
    }
    std::string s = "clip";
    // A clip that is present but empty lets nothing through and prints "clip empty"; no clip at
    // all limits nothing and prints "clip none".
    if (clip->IsEmpty()) {
        s += " empty";
    }
    for (const Rect& r : clip->Rects()) {
        s += ' ';
        s += Rc(r);
    }
    return s;
}

// A print document that keeps its page in memory: each BeginPage starts a new Metafile of the
// paper's size in device pixels, and nothing is sent to a printer.
class MeasuringDocument : public PrintDocument {
public:
    MeasuringDocument(FontEngine& fonts, const PrintTarget& target)
        : m_fonts(fonts),
          m_size{MulDiv(target.paperSize.cx, target.dpi, 254), MulDiv(target.paperSize.cy, target.dpi, 254)},
          m_dpi(target.dpi) {}
    // The document owns both the page and its context, so the returned pointer is valid only until
    // the next BeginPage or the end of the document.
    DeviceContext* BeginPage() override {
        m_page = std::make_unique<Metafile>(m_fonts, m_size, m_dpi);
        m_dc = std::make_unique<DeviceContext>(*m_page);
        return m_dc.get();
    }
    // False only when no page was ever begun. The context is kept, so what was drawn is still
    // there afterwards.
    bool EndPage() override { return m_dc != nullptr; }
    bool Finish() override { return true; }

private:
    FontEngine& m_fonts;
    Size m_size;
    int m_dpi;
    // Declared before m_dc so that the context, which refers to this page, is destroyed first.
    std::unique_ptr<Metafile> m_page;
    std::unique_ptr<DeviceContext> m_dc;
};

}  // namespace

std::string DumpColor(ColorRef c) {
    // Exactly enough for "#", six hex digits and the terminating zero; MakeRgb(0, 0, 128) gives
    // "#000080".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return buf;
}

std::string DumpRecords(const Metafile& metafile) {
    std::string out;
    // Starts as no clip, so "clip none" appears only after a clipped record, never at the top of a
    // listing.
    std::optional<Region> clip;
    for (const MetafileRecord& record : metafile.Records()) {
        // Text for a text layer alone draws nothing, so a dump of what is drawn leaves it out.
        if (const auto* t = std::get_if<TextRecord>(&record.op); t && t->text.layer == DeviceText::Layer::TextOnly) {
            continue;
        }
        // Comes after the skip above, so a clip that only a skipped record used prints no line.
        if (record.clip != clip) {
            clip = record.clip;
            out += ClipText(clip);
            out += '\n';
        }
        if (const auto* p = std::get_if<PatBltRecord>(&record.op)) {
            out += "patblt " + Rc(p->rect) + " " + RopName(p->rop);
            // The brush is left out when the operation does not read it, as with DSTINVERT, so a
            // leftover brush cannot make two listings differ.
            if (Rop3UsesPattern(p->rop)) {
                out += " " + BrushText(p->brush);
            }
        } else if (const auto* p = std::get_if<PathRecord>(&record.op)) {
            out += "path";
            for (const PathFigure& f : p->path.figures) {
                out += " M" + Pt(f.start);
                for (const auto& e : f.elements) {
                    if (e.kind == PathFigure::Element::Line) {
                        out += " L" + Pt(e.points[0]);
                    } else {
                        // A curve has three points: two control points and the end. Its start is
                        // the end of the element before it, or the M point.
                        out += " C" + Pt(e.points[0]) + Pt(e.points[1]) + Pt(e.points[2]);
                    }
                }
                if (f.closed) {
                    out += " Z";
                }
            }
            if (p->pen) {
                out += " pen=" + PenText(*p->pen);
            }
            if (p->brush) {
                out += " brush=" + BrushText(*p->brush);
            }
            // The fill mode matters only when the path is filled, so it is not printed for an
            // outline alone.
            if (p->path.fillMode == FillMode::Winding && p->brush) {
                out += " winding";
            }
            // CopyPen is the silent default; another mode prints as its enum number.
            if (p->rop != Rop2::CopyPen) {
                out += " rop=" + std::to_string(static_cast<int>(p->rop));
            }
        } else if (const auto* p = std::get_if<TextRecord>(&record.op)) {
            const DeviceText& t = p->text;
            std::string utf8;
            for (char32_t c : t.chars) {
                AppendUtf8(utf8, c);
            }
            // Quotes within the text are not escaped, so a text containing one shows it as it is.
            out += "text " + Pt(t.origin) + " \"" + utf8 + "\" at ";
            for (std::size_t i = 0; i < t.positions.size(); ++i) {
                if (i != 0) {
                    out += ',';
                }
                out += std::to_string(t.positions[i]);
            }
            // A text may carry no font; the test keeps Data() from being followed then, and the
            // family prints as "".
            out += " font \"" + (t.font.font ? t.font.font.Data()->family : std::string()) +
                   "\" h=" + std::to_string(t.font.height) + " w=" + std::to_string(t.font.width) +
                   " esc=" + std::to_string(t.font.escapement) + " color=" + DumpColor(t.color);
            if (t.opaque) {
                out += " opaque " + Rc(t.opaqueRect) + " " + DumpColor(t.background);
            }
        } else if (const auto* p = std::get_if<BlitRecord>(&record.op)) {
            // The whole bitmap's size comes before the part read from it: "8x8" with (0,0)-(4,8)
            // means the left half was copied.
            out += "blit " + Rc(p->dest) + " from " + std::to_string(p->bitmap->Width()) + "x" +
                   std::to_string(p->bitmap->Height()) +
                   (p->bitmap->Format() == PixelFormat::Mono1 ? " mono " : " rgb32 ") + Rc(p->sourceRect) +
                   " " + RopName(p->params.rop);
            if (p->mask) {
                out += " mask";
            }
            if (p->params.useTransparentColor) {
                out += " transparent=" + DumpColor(p->params.transparentColor);
            }
        }
        out += "\n";
    }
    return out;
}

// The members are built in the order the class declares them: the recorder needs the fonts, and
// the context needs the recorder.
RecordingDevice::RecordingDevice(int dpi, Size size) : m_recorder(m_fonts, size, dpi), m_dc(m_recorder) {}

std::string RecordingDevice::Dump() const {
    return DumpRecords(m_recorder);
}

std::unique_ptr<DeviceContext> RecordingGraphics::CreateMeasuringDC() {
    // Here the context is handed its surface to own, unlike the page contexts above, which only
    // refer to a page their document owns.
    return std::make_unique<DeviceContext>(std::make_unique<MeasuringSurface>(m_fonts));
}

std::unique_ptr<DeviceContext> RecordingGraphics::CreateScreenDC() {
    // Resolution and size are fixed here and not taken from the current SystemMetrics, so changing
    // those in a test does not change this context.
    return std::make_unique<DeviceContext>(std::make_unique<MeasuringSurface>(m_fonts, 96, Size{1280, 1024}));
}

namespace {

// An image device of the recording services: it records what is drawn into it and offers white pixels of its
// size to blits that read it, so that copies out of work bitmaps show in the listings.
class RecordingImage : public Metafile {
public:
    RecordingImage(FontEngine& fonts, Size size, int dpi)
        : Metafile(fonts, size, dpi), m_pixels(size.cx, size.cy, PixelFormat::Rgb32) {}
    const Bitmap* Pixels() const override { return &m_pixels; }

private:
    Bitmap m_pixels;
};

}  // namespace

std::unique_ptr<DeviceContext> RecordingGraphics::CreateImageDC(int width, int height, int dpi) {
    return std::make_unique<DeviceContext>(std::make_unique<RecordingImage>(m_fonts, Size{width, height}, dpi));
}

std::unique_ptr<PrintDocument> RecordingGraphics::CreatePrintDocument(const PrintTarget& target) {
    // The document keeps a reference to m_fonts, so it must not outlive these services.
    return std::make_unique<MeasuringDocument>(m_fonts, target);
}
