// Printed sheets of a small document drawn at 600 dpi on A5 paper, one of each kind (a page alone, a spanning
// fold, a splitting fold, a booklet), with every piece the renderer draws: background, objects, headers and
// footers with rules, page numbers, binding line, inline graphics, text, tables and outline. The images go
// to <build>/tests/screenshots/sheet_*.png. The same document printed into a PDF gives back each page's text
// in order.

#include <gtest/gtest.h>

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

    // The sheet drawn for the printer on a 600 dpi image of the paper, written to the screenshot; its ink
    // in each half of the paper is counted.
    void Shoot(CZOLTDoc& doc, int sheet, const char* name) {
        const PageSettings& s = doc.m_pageSettings;
        auto image = m_graphics->CreateImageDC(MulDiv(s.width, 600, 254), MulDiv(s.height, 600, 254), 600);
        SetMetricMapping(image.get());
        {
            const RenderScope scope(doc, RENDER_PRINTER);
            thePrinterDpi = 600;
            doc.RenderPrintSheet(*image, 0, 0, sheet, nullptr);
        }
        const Bitmap& pixels = *image->GetSurface().Pixels();
        const ColorRef paper = s.backgroundColor;
        int left = 0;
        int right = 0;
        for (int y = 0; y < pixels.Height(); y += 5) {
            for (int x = 0; x < pixels.Width(); x += 5) {
                const ColorRef c = pixels.GetPixel(x, y);
                if (c != paper && c != MakeRgb(255, 255, 255)) {
                    (x < pixels.Width() / 2 ? left : right) += 1;
                }
            }
        }
        m_ink[0] = left;
        m_ink[1] = right;
        EXPECT_EQ(pixels.GetPixel(pixels.Width() / 2, 60), paper) << "the background is the page colour";
        EXPECT_TRUE(testpictures::SaveScreenshot(pixels, name));
    }

    // The document of pages pages with objects on keys page keys (in both halves of a split sheet) laid
    // out for the kind, its first sheet shot; each half of the paper has ink.
    const CZOLTDoc& ShootKind(Kind kind, int pages, int keys, std::size_t sheets, const char* name) {
        printeddoc::Setup(m_doc, kind);
        const bool split = kind == Kind::Split || kind == Kind::Booklet;
        printeddoc::Fill(m_doc, pages, PerLine(kind), keys, split ? 2 : 1);
        EXPECT_TRUE(m_doc.BuildPrintSheets());
        EXPECT_EQ(m_doc.m_sheetPages.size(), sheets);
        Shoot(m_doc, 0, name);
        EXPECT_GT(m_ink[0], 2000);
        EXPECT_GT(m_ink[1], 2000);
        return m_doc;
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    testpictures::QuartersPictureFolder m_pictures;
    CZOLTDoc m_doc;
    int m_ink[2] = {0, 0};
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
    EXPECT_EQ(doc.m_sheetNumbers[0].first, 1);
    EXPECT_EQ(doc.m_sheetNumbers[0].second, 8);
}

TEST_F(SheetShots, EachPrintedPageGivesBackItsTextInOrder) {
    CZOLTDoc doc;
    printeddoc::Setup(doc, Kind::Plain);
    const std::vector<printeddoc::Page> pages = printeddoc::Fill(doc, 3, PerLine(Kind::Plain));
    ASSERT_TRUE(doc.BuildPrintSheets());
    ASSERT_EQ(doc.m_sheetPages.size(), 3u);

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
