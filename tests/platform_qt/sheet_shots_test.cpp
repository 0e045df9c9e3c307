// Printed sheets of a small document drawn at 600 dpi on A5 paper, one of each kind (a page alone, a spanning
// fold, a splitting fold, a booklet), with every piece the renderer draws: background, objects, headers and
// footers with rules, page numbers, binding line, inline graphics, text, tables and outline. The images go
// to <build>/tests/screenshots/sheet_*.png. The same document printed into a PDF gives back each page's text
// in order.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "document/render_scope.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "platform/qt/qt_graphics.h"
#include "printed_document.h"
#include "test_pictures.h"
#include "textlib/units.h"

namespace {

using printeddoc::Kind;

class SheetShots : public ::testing::Test {
protected:
    SheetShots() {
        SetGraphics(m_graphics.get());
        EXPECT_TRUE(m_pictures.IsValid());
    }
    ~SheetShots() override {
        theRenderMode = RENDER_WINDOW;
        SetGraphics(nullptr);
    }

    // Characters per line for the kind's body width at the default size.
    static int PerLine(Kind kind) {
        switch (kind) {
            case Kind::Plain:
                return 32;
            case Kind::Span:
                return 16;
            default:
                return 21;
        }
    }

    // The sheet drawn for the printer on a 600 dpi image of the paper, written to the screenshot.
    Bitmap Shoot(CZOLTDoc& doc, int sheet, const char* name) {
        const PageSettings& s = doc.GetPageSettings();
        auto image = m_graphics->CreateImageDC(MulDiv(s.width, 600, 254), MulDiv(s.height, 600, 254), 600);
        SetMetricMapping(image.get());
        {
            const RenderScope scope(doc, RENDER_PRINTER);
            thePrinterDpi = 600;
            doc.RenderPrintSheet(*image, 0, 0, sheet, nullptr);
        }
        const Bitmap& pixels = *image->GetSurface().Pixels();
        EXPECT_EQ(pixels.GetPixel(pixels.Width() / 2, 60), s.backgroundColor) << "the background is the page colour";
        EXPECT_TRUE(testpictures::SaveScreenshot(pixels, name));
        return pixels;
    }

    // The document of pages pages with objects on keys page keys (in both halves of a split sheet) laid
    // out for the kind, its first sheet shot; each page of the sheet is checked where its parts stand.
    const CZOLTDoc& ShootKind(Kind kind, int pages, int keys, std::size_t sheets, const char* name) {
        printeddoc::Setup(m_doc, kind);
        const bool split = kind == Kind::Split || kind == Kind::Booklet;
        printeddoc::Fill(m_doc, pages, PerLine(kind), keys, split ? 2 : 1);
        EXPECT_TRUE(m_doc.BuildPrintSheets());
        EXPECT_EQ(m_doc.SheetPages().size(), sheets);
        const Bitmap pixels = Shoot(m_doc, 0, name);
        const PageSettings& s = m_doc.GetPageSettings();
        const int pageWidth = split ? s.width / 2 : s.width;
        for (int half = 0; half < (split ? 2 : 1); ++half) {
            CheckPage(pixels, half * pageWidth, pageWidth, s.height, half);
        }
        return m_doc;
    }

    // The extent, in tenths of a millimetre, of the pixels of a band of the page (x from left to right, y from
    // top to bottom) that the test accepts; empty (left > right) when there is none.
    template <typename Accept>
    static Rect Extent(const Bitmap& pixels, const Rect& band, Accept accept) {
        Rect found{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        const int x0 = MulDiv(band.left, 600, 254);
        const int x1 = std::min(pixels.Width(), MulDiv(band.right, 600, 254));
        const int y0 = MulDiv(band.top, 600, 254);
        const int y1 = std::min(pixels.Height(), MulDiv(band.bottom, 600, 254));
        for (int y = y0; y < y1; y += 2) {
            for (int x = x0; x < x1; x += 2) {
                if (accept(pixels.GetPixel(x, y))) {
                    found.left = std::min(found.left, MulDiv(x, 254, 600));
                    found.right = std::max(found.right, MulDiv(x, 254, 600));
                    found.top = std::min(found.top, MulDiv(y, 254, 600));
                    found.bottom = std::max(found.bottom, MulDiv(y, 254, 600));
                }
            }
        }
        return found;
    }

    // One page of the sheet at x on the paper: the header's blue double rule runs over the text width (left
    // margin and gutter 20 mm, right margin 15 mm) in the header band; the text, tables and objects drawn in
    // black stand inside the text width between the header and the footer; the footer's rule and page
    // number stand under the body. The paper's outline (at its edges, 1 mm kept clear here) and the binding
    // line in the gutter (5 mm from the page's left edge) are left out.
    static void CheckPage(const Bitmap& pixels, int x, int width, int height, int half) {
        const auto blue = [](ColorRef c) { return BlueOf(c) > 110 && RedOf(c) < 80 && GreenOf(c) < 80; };
        const auto dark = [](ColorRef c) { return RedOf(c) < 90 && GreenOf(c) < 90 && BlueOf(c) < 90; };
        const int textLeft = x + 200;
        const int textRight = x + width - 150;
        const Rect rule = Extent(pixels, {x, 0, x + width, 150}, blue);
        EXPECT_NEAR(rule.left, textLeft, 6) << "page " << half << " header rule";
        EXPECT_NEAR(rule.right, textRight, 6) << "page " << half << " header rule";
        EXPECT_GE(rule.top, 90) << "page " << half;
        EXPECT_LE(rule.bottom, 140) << "page " << half;
        const int inner = x + 70;  // right of the binding line
        const int outer = x + width - 10;
        // The text runs above the ellipse, which stands beneath it from 88 mm down, left of the margin.
        const Rect body = Extent(pixels, {inner, 150, outer, 870}, dark);
        ASSERT_LE(body.left, body.right) << "page " << half << " has text";
        EXPECT_GE(body.left, textLeft - 6) << "page " << half << " text starts at the left margin";
        EXPECT_LE(body.left, textLeft + 10) << "page " << half;
        EXPECT_LE(body.right, textRight + 6) << "page " << half << " text ends at the right margin";
        EXPECT_GE(body.right, textRight - 80) << "page " << half << " full lines reach the right margin";
        EXPECT_LE(body.top, 400) << "page " << half << " text starts near the top margin";
        const Rect footer = Extent(pixels, {inner, height - 150, outer, height - 10}, dark);
        EXPECT_NEAR(footer.left, textLeft, 10) << "page " << half << " footer";
        EXPECT_NEAR(footer.right, textRight, 10) << "page " << half << " footer";
        EXPECT_LE(footer.bottom, height - 40) << "page " << half << " footer";
        // Nothing dark in the outer margins.
        const Rect outside = Extent(pixels, {inner, 10, textLeft - 8, 870}, dark);
        EXPECT_GT(outside.left, outside.right) << "page " << half << " left margin";
        const Rect below = Extent(pixels, {inner, 1190, textLeft - 8, height - 10}, dark);
        EXPECT_GT(below.left, below.right) << "page " << half << " left margin under the ellipse";
        const Rect ellipse = Extent(pixels, {inner, 900, x + 540, 1170}, dark);
        EXPECT_NEAR(ellipse.left, x + 150, 8) << "page " << half << " ellipse";
        const Rect outsideRight = Extent(pixels, {textRight + 8, 10, outer, height - 10}, dark);
        EXPECT_GT(outsideRight.left, outsideRight.right) << "page " << half << " right margin";
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    testpictures::QuartersPictureFolder m_pictures;
    CZOLTDoc m_doc;
};

TEST_F(SheetShots, APageAlone) {
    ShootKind(Kind::Plain, 2, 1, 2, "sheet_plain.png");
}

TEST_F(SheetShots, ASpanningFold) {
    ShootKind(Kind::Span, 2, 1, 1, "sheet_span.png");
}

TEST_F(SheetShots, ASplittingFold) {
    ShootKind(Kind::Split, 2, 1, 1, "sheet_split.png");
}

TEST_F(SheetShots, ABookletsOuterSheet) {
    // Eight pages as one booklet: the first sheet holds pages 1 and 8.
    const CZOLTDoc& doc = ShootKind(Kind::Booklet, 8, 4, 4, "sheet_booklet.png");
    EXPECT_EQ(doc.SheetNumbers()[0].first, 1);
    EXPECT_EQ(doc.SheetNumbers()[0].second, 8);
}

TEST_F(SheetShots, EachPrintedPageGivesBackItsTextInOrder) {
    CZOLTDoc doc;
    printeddoc::Setup(doc, Kind::Plain);
    const std::vector<printeddoc::Page> pages = printeddoc::Fill(doc, 3, PerLine(Kind::Plain));
    ASSERT_TRUE(doc.BuildPrintSheets());
    ASSERT_EQ(doc.SheetPages().size(), 3u);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("sheets.pdf").toStdString();
    PrintTarget target;
    target.name = path;
    target.title = "sheets";
    target.paperSize = Size{1480, 2100};
    auto document = m_graphics->CreatePrintDocument(target);
    ASSERT_NE(document, nullptr);
    {
        const RenderScope scope(doc, RENDER_PRINTER);
        thePrinterDpi = 600;
        for (int sheet = 0; sheet < 3; ++sheet) {
            DeviceContext* dc = document->BeginPage();
            ASSERT_NE(dc, nullptr);
            SetMetricMapping(dc);
            doc.RenderPrintSheet(*dc, 0, 0, sheet, nullptr);
            ASSERT_TRUE(document->EndPage());
        }
    }
    ASSERT_TRUE(document->Finish());

    std::string extracted;
    ASSERT_TRUE(testpictures::ReadPdfText(path, extracted));
    std::vector<std::string> texts;
    for (std::size_t at = 0; at <= extracted.size();) {
        const std::size_t end = std::min(extracted.find('\f', at), extracted.size());
        texts.push_back(testpictures::Squeezed(extracted.substr(at, end - at)));
        at = end + 1;
    }
    ASSERT_GE(texts.size(), 3u) << extracted;
    for (std::size_t p = 0; p < 3; ++p) {
        const std::string& text = texts[p];
        std::size_t at = text.find(testpictures::Squeezed(p % 2 == 0 ? "奇数页眉第一章" : "偶数页眉"));
        EXPECT_NE(at, std::string::npos) << "page " << p + 1 << ": " << text;
        at = 0;
        for (const std::string& line : pages[p].plain) {
            const std::size_t found = text.find(testpictures::Squeezed(line), at);
            EXPECT_NE(found, std::string::npos) << "page " << p + 1 << " line " << line << " in order in " << text;
            if (found != std::string::npos) {
                at = found + 1;
            }
        }
        EXPECT_NE(text.find("\u9875\u811a"), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(p + 1)), std::string::npos) << text;
        EXPECT_EQ(text.find("\u2501"), std::string::npos) << "box characters are drawn as rules";
    }
}

}  // namespace
