// The Qt drawing layer: text, shapes and raster operations in off-screen images, PDF output that extracts
// back to the same characters, glyphs of pinned faces under a transform.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/api/device_context.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/metafile.h"
#include "platform/api/raster_ops.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_surfaces.h"
#include "platform/qt/qt_window_canvas.h"
#include "test_pictures.h"

namespace {

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
// "┌─┬─┐ 表格 AB": box-drawing characters, two hanzi and ASCII.
const std::string kBoxLine = "\xA9\xB0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xB4 \xB1\xED\xB8\xF1 AB";

Font MakeFont(Graphics& g, const char* face, int height, int width = 0) {
    FontDesc desc;
    desc.faceName = face;
    desc.height = height;
    desc.width = width;
    return g.Fonts().CreateFont(desc);
}

// One advance per byte: a double-byte character gets `full` on its lead byte and 0 on its trail byte.
std::vector<int> Advances(std::string_view text, int full, int half) {
    std::vector<int> advances;
    while (!text.empty()) {
        const GbkChar c = DecodeGbkChar(text);
        advances.push_back(c.byteCount == 2 ? full : half);
        if (c.byteCount == 2) {
            advances.push_back(0);
        }
        text.remove_prefix(c.byteCount);
    }
    return advances;
}

int InkIn(const Bitmap& b, const Rect& r) {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            ink += b.GetPixel(x, y) != kWhite;
        }
    }
    return ink;
}

// The longest run of inked pixels along one row of the rectangle.
int LongestRowRun(const Bitmap& b, const Rect& r) {
    int best = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        int run = 0;
        for (int x = r.left; x < r.right; ++x) {
            run = b.GetPixel(x, y) != kWhite ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// 0.1 mm with y growing downward, as the page code sets it up.
void MetricMapping(DeviceContext& dc) {
    dc.SetMapMode(MapMode::LoMetric);
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(254, -254);
}

class QtDrawing : public ::testing::Test {
protected:
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};

TEST_F(QtDrawing, DrawsAGbkLineWithBoxDrawingIntoAnImage) {
    auto dc = m_graphics->CreateImageDC(360, 48, 96);
    dc->SelectFont(MakeFont(*m_graphics, "\xCB\xCE\xCC\xE5", -32));
    dc->SetBkMode(BkMode::Transparent);
    const std::vector<int> advances = Advances(kBoxLine, 32, 16);
    dc->ExtTextOut(4, 8, 0, nullptr, kBoxLine, advances);
    const Bitmap& image = *dc->GetSurface().Pixels();

    // Each character's cell: x from its advance position, the full line height.
    int x = 4;
    std::size_t byte = 0;
    std::vector<Rect> cells;
    while (byte < kBoxLine.size()) {
        const GbkChar c = DecodeGbkChar(std::string_view(kBoxLine).substr(byte));
        const int advance = c.byteCount == 2 ? 32 : 16;
        cells.push_back(Rect{x, 0, x + advance, 48});
        x += advance;
        byte += c.byteCount;
    }
    ASSERT_EQ(cells.size(), 11u);
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 9u, 10u}) {
        EXPECT_GT(InkIn(image, cells[i]), 10) << "character " << i;
    }
    EXPECT_EQ(InkIn(image, cells[5]), 0);  // the blanks
    EXPECT_EQ(InkIn(image, cells[8]), 0);
    EXPECT_EQ(InkIn(image, Rect{x + 2, 0, 360, 48}), 0);  // nothing past the line
    // The horizontal rule runs across (nearly) its whole cell, so rules of neighbouring cells meet.
    EXPECT_GE(LongestRowRun(image, cells[1]), 30);
    EXPECT_GE(LongestRowRun(image, cells[3]), 30);
}

TEST_F(QtDrawing, PdfTextExtractsBackAsTheSameCharacters) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("line.pdf").toStdString();
    PrintTarget target;
    target.name = path;
    target.paperSize = {2100, 2970};
    target.title = "test";
    auto document = m_graphics->CreatePrintDocument(target);
    ASSERT_NE(document, nullptr);
    DeviceContext* dc = document->BeginPage();
    ASSERT_NE(dc, nullptr);
    MetricMapping(*dc);
    dc->SelectFont(MakeFont(*m_graphics, "\xCB\xCE\xCC\xE5", -50));
    dc->SetBkMode(BkMode::Transparent);
    const std::vector<int> advances = Advances(kBoxLine, 50, 25);
    dc->ExtTextOut(200, 300, 0, nullptr, kBoxLine, advances);
    // A pattern AND and an inversion, which a PDF cannot do, still draw their visible result.
    dc->SelectBrush(Brush::MakeHatch(HatchStyle::Cross, 0));
    dc->PatBlt(200, 500, 400, 100, PATAND);
    dc->InvertRect(Rect{200, 700, 300, 800});
    ASSERT_TRUE(document->EndPage());
    ASSERT_TRUE(document->Finish());

    std::string extracted;
    ASSERT_TRUE(testpictures::ReadPdfText(path, extracted));
    EXPECT_EQ(testpictures::Squeezed(extracted), testpictures::Squeezed(GbkToUtf8(kBoxLine)));
}

// DejaVu Sans Mono's "H" has straight stems, so its black box under a shear and a compression follows from
// its upright outline exactly: x' = 0.5 x + 0.3 y.
TEST_F(QtDrawing, GlyphUnderShearAndCompressionHasTheExpectedBox) {
    auto dc = m_graphics->CreateMeasuringDC();
    dc->SelectFont(MakeFont(*m_graphics, "DejaVu Sans Mono", -100));
    Glyph upright;
    ASSERT_TRUE(dc->GetGlyphOutline('H', GlyphFormat::Outline, GlyphTransform{}, upright));
    EXPECT_EQ(upright.metrics.blackBoxX, 48);
    EXPECT_EQ(upright.metrics.blackBoxY, 73);
    EXPECT_EQ(upright.metrics.originX, 6);
    EXPECT_EQ(upright.metrics.originY, 73);
    EXPECT_EQ(upright.metrics.cellIncX, 60);
    double x0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const OutlineContour& c : upright.outline.contours) {
        for (const OutlineSegment& s : c.segments) {
            for (const OutlinePoint& p : s.points) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
    }
    const GlyphTransform transform{0.5, 0, 0.3, 1};
    Glyph slanted;
    ASSERT_TRUE(dc->GetGlyphOutline('H', GlyphFormat::Mask, transform, slanted));
    const int left = static_cast<int>(std::floor(0.5 * x0));
    const int right = static_cast<int>(std::ceil(0.5 * x1 + 0.3 * y1));
    EXPECT_EQ(slanted.metrics.originX, left);
    EXPECT_EQ(slanted.metrics.blackBoxX, right - left);
    EXPECT_EQ(slanted.metrics.blackBoxY, upright.metrics.blackBoxY);
    EXPECT_EQ(slanted.metrics.cellIncX, 30);
    // The mask is the black box; its top row holds ink only in the right part (the stems lean right).
    ASSERT_EQ(slanted.mask.Width(), slanted.metrics.blackBoxX);
    ASSERT_EQ(slanted.mask.Height(), slanted.metrics.blackBoxY);
    EXPECT_FALSE(slanted.mask.MonoBit(slanted.mask.Width() - 2, 0));
    EXPECT_TRUE(slanted.mask.MonoBit(1, 0));
    EXPECT_FALSE(slanted.mask.MonoBit(1, slanted.mask.Height() - 1));
}

TEST_F(QtDrawing, MeasuresUnhintedOnTheVirtualDeviceAndFollowsTheFaceTable) {
    auto dc = m_graphics->CreateMeasuringDC();
    EXPECT_EQ(dc->GetDeviceCaps(DeviceCap::LogPixelsX), 600);
    MetricMapping(*dc);
    // 宋体 at 80/600 inch (the system's default character size, 33 in 0.1 mm): a hanzi is one em wide.
    dc->SelectFont(MakeFont(*m_graphics, "\xCB\xCE\xCC\xE5", -33));
    EXPECT_EQ(dc->GetFont().Data()->family, "AR PL UMing CN");
    EXPECT_EQ(dc->GetCharWidth(0xB0A1), 33);
    EXPECT_EQ(dc->GetTextExtent("\xB0\xA1\xB0\xA1\xB0\xA1").cx, 99);
    // A width stretches the face: half-width 20 units makes the hanzi 40 wide.
    dc->SelectFont(MakeFont(*m_graphics, "\xCB\xCE\xCC\xE5", -33, 20));
    EXPECT_EQ(dc->GetCharWidth(0xB0A1), 40);
    dc->SelectFont(MakeFont(*m_graphics, "Courier New", -100));
    EXPECT_EQ(dc->GetFont().Data()->family, "DejaVu Sans Mono");
    EXPECT_EQ(dc->GetCharWidth('x'), 60);
    // A positive height asks for the cell: ascent + descent.
    dc->SelectFont(MakeFont(*m_graphics, "Arial", 100));
    EXPECT_NEAR(dc->GetTextMetrics().height, 100, 1);
    // A face neither in the table nor installed makes no font; the caller falls back to its first name.
    EXPECT_FALSE(MakeFont(*m_graphics, "\xC1\xA5\xCA\xE9", -40));
}

TEST_F(QtDrawing, RasterOperationsGiveExactPixels) {
    auto dc = m_graphics->CreateImageDC(16, 8, 96);
    const Bitmap& image = *dc->GetSurface().Pixels();
    dc->FillSolidRect(Rect{0, 0, 16, 8}, MakeRgb(0, 0, 255));
    // Pattern AND with a black cross hatch keeps blue between the lines.
    dc->SelectBrush(Brush::MakeHatch(HatchStyle::Cross, 0));
    dc->PatBlt(0, 0, 8, 8, PATAND);
    EXPECT_EQ(image.GetPixel(0, 3), 0u);
    EXPECT_EQ(image.GetPixel(3, 0), 0u);
    EXPECT_EQ(image.GetPixel(3, 3), MakeRgb(0, 0, 255));
    // Inversion twice gives the pixels back; once gives the complement.
    dc->InvertRect(Rect{8, 0, 16, 8});
    EXPECT_EQ(image.GetPixel(10, 3), MakeRgb(255, 255, 0));
    dc->SetROP2(Rop2::Not);
    dc->SelectPen(Pen{PenStyle::Solid, 0, 0});
    dc->MoveTo(8, 4);
    dc->LineTo(16, 4);
    EXPECT_EQ(image.GetPixel(12, 4), MakeRgb(0, 0, 255));
    EXPECT_EQ(image.GetPixel(12, 5), MakeRgb(255, 255, 0));
    dc->SetROP2(Rop2::CopyPen);
    // A rectangle with a pen covers right - left pixels.
    dc->SelectBrush(Brush::MakeSolid(MakeRgb(0, 255, 0)));
    dc->Rectangle(2, 2, 6, 6);
    EXPECT_EQ(image.GetPixel(2, 2), 0u);
    EXPECT_EQ(image.GetPixel(5, 5), 0u);
    EXPECT_EQ(image.GetPixel(3, 3), MakeRgb(0, 255, 0));
    EXPECT_NE(image.GetPixel(6, 3), 0u);
}

// An open path of one straight line.
DevicePath LinePath(Point from, Point to) {
    DevicePath path;
    path.figures.push_back(PathFigure{from, {{PathFigure::Element::Line, {to}}}, false});
    return path;
}

// The closed outline through the outermost pixels of the rectangle, as a rectangle is drawn.
DevicePath OutlinePath(const Rect& r) {
    DevicePath path;
    PathFigure figure{{r.left, r.top}, {}, true};
    for (const Point corner :
         {Point{r.right - 1, r.top}, Point{r.right - 1, r.bottom - 1}, Point{r.left, r.bottom - 1}}) {
        figure.elements.push_back({PathFigure::Element::Line, {corner}});
    }
    path.figures.push_back(figure);
    return path;
}

// Thin solid lines along a row or a column and thin rectangle outlines, painted straight into their pixels,
// cover the pixels a thin stroke of them covers (the mask every other path is painted through): whichever
// way a line runs, short, tall (a ruler's line, whose stroke Qt shares out among threads), across the
// image's edges and through a clip with a hole, under operations that show a pixel painted twice or missed.
// A slanting line and a dotted pen, which keep the mask, are compared too.
TEST(QtImageSurface, ThinLinesAndOutlinesAlongRowsAndColumnsCoverThePixelsTheirStrokeCovers) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 300;
    const DevicePath paths[] = {
        LinePath({5, 10}, {40, 10}),    LinePath({40, 12}, {5, 12}),    LinePath({7, 3}, {7, 290}),
        LinePath({9, 290}, {9, 3}),     LinePath({3, 20}, {4, 20}),     LinePath({3, 22}, {3, 23}),
        LinePath({3, 24}, {3, 24}),     LinePath({-10, 30}, {80, 30}),  LinePath({80, 31}, {-10, 31}),
        LinePath({20, -50}, {20, 400}), LinePath({21, 400}, {21, -50}), LinePath({0, 0}, {0, 299}),
        LinePath({63, 299}, {63, 0}),   LinePath({0, 299}, {63, 299}),  LinePath({10, 5}, {30, 40}),
        LinePath({30, 60}, {12, 61}),   OutlinePath({4, 6, 50, 280}),   OutlinePath({-5, -5, 70, 310}),
        OutlinePath({10, 10, 12, 12}),  OutlinePath({10, 20, 13, 24}),  OutlinePath({10, 30, 11, 40}),
        OutlinePath({10, 50, 30, 51}),  OutlinePath({20, 90, 40, 150}), OutlinePath({0, 0, 64, 300}),
    };
    const struct {
        Rop2 rop;
        int width;
        PenStyle style;
        bool clipped;
    } ways[] = {
        {Rop2::CopyPen, 0, PenStyle::Solid, false}, {Rop2::XorPen, 1, PenStyle::Solid, false},
        {Rop2::Not, 0, PenStyle::Solid, true},      {Rop2::MaskPen, 1, PenStyle::InsideFrame, true},
        {Rop2::XorPen, 1, PenStyle::Dot, false},
    };
    // Clip: the image less a band across the middle and a column.
    const Region clip = Region(Rect{0, 0, kWidth, kHeight})
                            .Combined(Region(Rect{0, 100, kWidth, 140}), RegionOp::Diff)
                            .Combined(Region(Rect{30, 0, 35, kHeight}), RegionOp::Diff);
    QtFontEngine fonts;
    for (const auto& way : ways) {
        for (const DevicePath& path : paths) {
            QtImageSurface surface(fonts, kWidth, kHeight, 96);
            Bitmap expected(kWidth, kHeight, PixelFormat::Rgb32);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const auto pixel =
                        0xFF000000u | static_cast<std::uint32_t>(x * 4 << 16 | (y & 0xFF) << 8 | 77);
                    surface.Image().SetRawPixel(x, y, pixel);
                    expected.SetRawPixel(x, y, pixel);
                }
            }
            const DevicePen pen{way.style, way.width, MakeRgb(200, 30, 90)};
            SurfaceState state;
            state.clip = way.clipped ? &clip : nullptr;
            surface.DrawPath(path, &pen, nullptr, way.rop, state);

            // The pixels a thin aliased stroke of the path covers.
            QImage stroke(kWidth, kHeight, QImage::Format_Grayscale8);
            stroke.fill(Qt::white);
            QPainterPath q;
            const PathFigure& figure = path.figures.front();
            q.moveTo(figure.start.x, figure.start.y);
            for (const PathFigure::Element& element : figure.elements) {
                q.lineTo(element.points[0].x, element.points[0].y);
            }
            if (figure.closed) {
                q.closeSubpath();
            }
            {
                QPainter painter(&stroke);
                QPen thin(Qt::black, way.width);
                thin.setCosmetic(true);
                thin.setCapStyle(Qt::FlatCap);
                thin.setJoinStyle(Qt::MiterJoin);
                if (way.style == PenStyle::Dot) {
                    thin.setDashPattern({3, 3});
                }
                painter.strokePath(q, thin);
            }
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    if (stroke.pixelColor(x, y).value() < 128 &&
                        (!way.clipped || clip.Contains(Point{x, y}))) {
                        expected.SetRawPixel(
                            x, y, ApplyRop2(way.rop, PixelFromColor(pen.color), expected.RawPixel(x, y)));
                    }
                }
            }
            int unlike = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    unlike += surface.Image().RawPixel(x, y) != expected.RawPixel(x, y);
                }
            }
            const QRectF bounds = q.controlPointRect();
            EXPECT_EQ(unlike, 0) << "path " << bounds.left() << "," << bounds.top() << " " << bounds.right()
                                 << "," << bounds.bottom() << (figure.closed ? " closed" : "") << " rop "
                                 << static_cast<int>(way.rop) << " width " << way.width << " style "
                                 << static_cast<int>(way.style) << (way.clipped ? " clipped" : "");
        }
    }
}

TEST_F(QtDrawing, BlitsBetweenImagesWithTransparencyAndMasks) {
    auto source = m_graphics->CreateImageDC(4, 4, 96);
    source->FillSolidRect(Rect{0, 0, 4, 4}, MakeRgb(255, 0, 255));
    source->FillSolidRect(Rect{1, 1, 3, 3}, MakeRgb(0, 128, 0));
    auto target = m_graphics->CreateImageDC(8, 8, 96);
    const Bitmap& image = *target->GetSurface().Pixels();
    target->StretchBlt(0, 0, 8, 8, *source, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(image.GetPixel(0, 0), MakeRgb(255, 0, 255));
    EXPECT_EQ(image.GetPixel(3, 3), MakeRgb(0, 128, 0));
    target->FillSolidRect(Rect{0, 0, 8, 8}, kWhite);
    target->TransparentBlt(0, 0, 4, 4, *source, 0, 0, 4, 4, MakeRgb(255, 0, 255));
    EXPECT_EQ(image.GetPixel(0, 0), kWhite);
    EXPECT_EQ(image.GetPixel(1, 1), MakeRgb(0, 128, 0));
    // A glyph mask filled with a brush: ink only where the glyph is.
    auto measuring = m_graphics->CreateMeasuringDC();
    measuring->SelectFont(MakeFont(*m_graphics, "DejaVu Sans Mono", -8));
    Glyph glyph;
    ASSERT_TRUE(measuring->GetGlyphOutline('H', GlyphFormat::Mask, GlyphTransform{}, glyph));
    auto canvas = m_graphics->CreateImageDC(glyph.mask.Width(), glyph.mask.Height(), 96);
    canvas->SelectBrush(Brush::MakeSolid(MakeRgb(255, 0, 0)));
    canvas->MaskBlt(0, 0, glyph.mask, nullptr, PATCOPY);
    const Bitmap& painted = *canvas->GetSurface().Pixels();
    for (int y = 0; y < glyph.mask.Height(); ++y) {
        for (int x = 0; x < glyph.mask.Width(); ++x) {
            EXPECT_EQ(painted.GetPixel(x, y), glyph.mask.MonoBit(x, y) ? kWhite : MakeRgb(255, 0, 0));
        }
    }
}

TEST_F(QtDrawing, MetafileReplaysIntoAnImageLikeDirectDrawing) {
    Metafile picture(m_graphics->Fonts(), Size{20, 10}, 96);
    {
        DeviceContext recorder(picture);
        recorder.FillSolidRect(Rect{0, 0, 10, 10}, MakeRgb(200, 0, 0));
        recorder.InvertRect(Rect{5, 0, 15, 10});
    }
    auto dc = m_graphics->CreateImageDC(40, 20, 96);
    picture.Play(*dc, Rect{0, 0, 40, 20});
    const Bitmap& image = *dc->GetSurface().Pixels();
    EXPECT_EQ(image.GetPixel(2, 2), MakeRgb(200, 0, 0));
    EXPECT_EQ(image.GetPixel(12, 2), MakeRgb(55, 255, 255));
    EXPECT_EQ(image.GetPixel(25, 2), MakeRgb(0, 0, 0));
    EXPECT_EQ(image.GetPixel(35, 2), kWhite);
}

TEST(QtWindowCanvas, DrawsIntoTheWindowsBuffer) {
    QWidget widget;
    widget.resize(30, 20);
    QtFontEngine fonts;
    QtWindowCanvas canvas(widget, fonts);
    auto dc = canvas.CreateDC();
    dc->FillSolidRect(Rect{5, 5, 10, 10}, MakeRgb(1, 2, 3));
    EXPECT_EQ(canvas.Pixels().GetPixel(6, 6), MakeRgb(1, 2, 3));
    EXPECT_EQ(canvas.Pixels().GetPixel(20, 6), kWhite);
    widget.resize(40, 20);
    EXPECT_EQ(canvas.Pixels().Width(), 40);
    EXPECT_EQ(canvas.Pixels().GetPixel(6, 6), kWhite);
}

}  // namespace

namespace {

TEST_F(QtDrawing, DecodesPictureFilesWithTheirNaturalSize) {
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto picture = m_graphics->DecodePicture(std::span(data, static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixels.GetPixel(0, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(picture->pixels.GetPixel(3, 1), kWhite);  // transparent parts on white
    EXPECT_EQ(picture->himetric, (Size{106, 53}));      // 4 x 2 pixels at 96 dpi
    const std::uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(m_graphics->DecodePicture(garbage).has_value());
}

}  // namespace
