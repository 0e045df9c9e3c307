// Two printed pages side by side with their body, header and footer outlined, every line drawn in place
// (<build>/tests/screenshots/pages.png), and every class and shape of page object on an A5 page as the page
// window draws it, the selected one with its tracker, beside the same page as print draws it
// (page_objects.png).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "document/render_scope.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "platform/qt/qt_graphics.h"
#include "printed_document.h"
#include "test_pictures.h"
#include "textlib/units.h"

namespace {

class PageShots : public ::testing::Test {
protected:
    PageShots() {
        SetGraphics(m_graphics.get());
        EXPECT_TRUE(m_pictures.IsValid());
    }
    ~PageShots() override {
        theRenderMode = RENDER_WINDOW;
        SetGraphics(nullptr);
    }

    static void A5(CZOLTDoc& doc) {
        PageSettings s = doc.GetPageSettings();
        s.width = 1480;
        s.height = 2100;
        s.margins = {150, 180, 150, 180};
        s.headerDistance = 60;
        s.headerHeight = 90;
        s.footerDistance = 60;
        s.footerHeight = 90;
        s.headerRule.kind = 1;
        s.headerRule.width = 0.5;
        s.footerRule.kind = 1;
        s.footerRule.width = 0.5;
        s.pageNumberPos = PAGENUM_BOTTOM_OUTER;
        doc.SetPageSettings(s);
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = 0;
            doc.SetPrintInfo(changedInfo);
        }
    }

    // An image of two A5 papers side by side, 20 mm apart, at 200 dpi, with the 0.1 mm mapping.
    std::unique_ptr<DeviceContext> TwoPapers() {
        auto image = m_graphics->CreateImageDC(MulDiv(2 * 1480 + 200, 200, 254), MulDiv(2100, 200, 254), 200);
        SetMetricMapping(image.get());
        return image;
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    testpictures::QuartersPictureFolder m_pictures;
};

void Frame(DeviceContext& dc, const Rect& rect, ColorRef colour) {
    const Pen old = dc.SelectPen(Pen{PenStyle::Solid, 0, colour});
    const Brush brush = dc.SelectBrush(Brush::MakeNull());
    dc.Rectangle(rect);
    dc.SelectBrush(brush);
    dc.SelectPen(old);
}

TEST_F(PageShots, TwoPagesWithBodyHeaderAndFooterOutlined) {
    CZOLTDoc doc;
    A5(doc);
    printeddoc::Fill(doc, 2, 32);
    ASSERT_TRUE(doc.BuildPrintSheets());
    ASSERT_EQ(doc.SheetPages().size(), 2u);
    auto image = TwoPapers();
    const RenderScope scope(doc, RENDER_PREVIEW);
    std::vector<Rect> areas;
    for (int page = 0; page < 2; ++page) {
        const int x = page * (1480 + 200);
        doc.RenderPrintSheet(*image, x, 0, page, nullptr);
        Rect body;
        Rect header;
        Rect footer;
        doc.GetBodyRect(body, page);
        doc.GetHeaderRect(header, page);
        doc.GetFooterRect(footer, page);
        areas.push_back(body.Offset(x, 0));
        areas.push_back(header.Offset(x, 0));
        areas.push_back(footer.Offset(x, 0));
    }
    // Nothing is drawn outside the three areas of each page (a pixel of slack for antialiased edges).
    const Bitmap& pixels = *image->GetSurface().Pixels();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (pixels.GetPixel(x, y) == MakeRgb(255, 255, 255)) {
                continue;
            }
            const Point at = image->DPtoLP(Point{x, y});
            bool within = false;
            for (const Rect& area : areas) {
                within = within || (at.x >= area.left - 2 && at.x <= area.right + 2 && at.y >= area.top - 2 &&
                                    at.y <= area.bottom + 2);
            }
            (within ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 20000);
    EXPECT_EQ(outside, 0);
    Frame(*image, areas[0], MakeRgb(0, 0, 255));
    Frame(*image, areas[3], MakeRgb(0, 0, 255));
    for (const std::size_t band : {1u, 2u, 4u, 5u}) {
        Frame(*image, areas[band], MakeRgb(0, 160, 0));
    }
    Frame(*image, Rect{0, 0, 1480, 2100}, MakeRgb(0, 0, 0));
    Frame(*image, Rect{1680, 0, 3160, 2100}, MakeRgb(0, 0, 0));
    EXPECT_TRUE(testpictures::SaveScreenshot(pixels, "pages.png"));
}

TEST_F(PageShots, EveryObjectAsTheWindowAndAsPrintDrawIt) {
    CZOLTDoc doc;
    A5(doc);
    doc.AppendLine(std::string("\x0A") + Utf8ToGbk("页面对象"));
    doc.SetLoading(0);
    // Framed on all four sides where the class has a frame.
    const auto place = [&doc](auto object, const Rect& rect) -> CBaseCom& {
        object->m_nPage = 0;
        object->m_rect = rect;
        if constexpr (std::is_base_of_v<CRectCom, typename decltype(object)::element_type>) {
            object->m_dwBorders = BORDER_TOP | BORDER_RIGHT | BORDER_BOTTOM | BORDER_LEFT;
        }
        return doc.AddObject(std::move(object));
    };
    place(std::make_unique<CRectCom>(), Rect{150, 300, 650, 600});
    auto box = std::make_unique<CTextBox>();
    box->m_lines.Add(std::string("\x0A") + Utf8ToGbk("文本框：第一行"));
    box->m_lines.Add(std::string("\x0A") + Utf8ToGbk("第二行文字"));
    CTextBox& text = static_cast<CTextBox&>(place(std::move(box), Rect{800, 300, 1330, 600}));
    doc.LayoutTextBox(text);
    int y = 700;
    for (const std::uint32_t shape : {SHAPE_RECTANGLE, SHAPE_ROUND_RECT, SHAPE_DIAMOND, SHAPE_ELLIPSE}) {
        const int x = shape % 2 != 0 ? 150 : 800;
        place(std::make_unique<CGraphCom>(shape), Rect{x, y, x + 530, y + 300});
        y += shape % 2 == 0 ? 400 : 0;
    }
    auto picture = std::make_unique<CPictureBox>();
    ASSERT_EQ(picture->m_picture.LoadBytes(testpictures::QuarterBmp()), 1);
    place(std::move(picture), Rect{150, 1500, 650, 1900});
    auto pcx = std::make_unique<CPCXPictureBox>();
    // A 16 x 2 one-bit image of two stripes.
    std::vector<std::uint8_t> data(128, 0);
    data[0] = 0x0A, data[1] = 3, data[2] = 1, data[3] = 1, data[8] = 16, data[10] = 2, data[65] = 1;
    data.insert(data.end(), {0xAA, 0x55, 0x0F, 0xF0});
    ASSERT_EQ(pcx->m_image.Decode(data), 1);
    place(std::move(pcx), Rect{800, 1500, 1330, 1900});

    auto image = TwoPapers();
    const Rect left{0, 0, 1480, 2100};
    // The window: frames and the tracker of the selected text box.
    for (const std::unique_ptr<CBaseCom>& object : doc.Objects()) {
        Rect rect = object->m_rect;
        ComParams params;
        params.dc = image.get();
        params.rect = &rect;
        params.drawFlags = object.get() == &text ? COMDRAW_SELECTED : 0;
        params.clip = left;
        object->HandleAction(COM_DRAW, &params, nullptr);
        if (object->IsTextBox()) {
            doc.DrawTextBoxText(static_cast<CTextBox&>(*object), *image, rect, left, 1000, 1000);
        }
    }
    // Print: the same objects through the renderer's object pass, without frames or trackers.
    {
        const RenderScope scope(doc, RENDER_PRINTER);
        const int savedDpi = thePrinterDpi;
        thePrinterDpi = 200;
        doc.DrawPageObjects(*image, 1680, 0, 0, 0, 0, Rect{1680, 0, 3160, 2100}, 0);
        thePrinterDpi = savedDpi;
    }
    Frame(*image, left, MakeRgb(0, 0, 0));
    Frame(*image, Rect{1680, 0, 3160, 2100}, MakeRgb(0, 0, 0));
    const Bitmap& pixels = *image->GetSurface().Pixels();
    // The framed rectangle has its frame only in the window; the picture box its picture in both.
    const Point windowFrame = image->LPtoDP(Point{400, 300});
    const Point printFrame = image->LPtoDP(Point{2080, 300});
    EXPECT_NE(pixels.GetPixel(windowFrame.x, windowFrame.y), MakeRgb(255, 255, 255));
    EXPECT_EQ(pixels.GetPixel(printFrame.x, printFrame.y), MakeRgb(255, 255, 255));
    const Point windowPicture = image->LPtoDP(Point{250, 1600});
    const Point printPicture = image->LPtoDP(Point{1930, 1600});
    EXPECT_EQ(pixels.GetPixel(windowPicture.x, windowPicture.y), MakeRgb(220, 40, 40));
    EXPECT_EQ(pixels.GetPixel(printPicture.x, printPicture.y), MakeRgb(220, 40, 40));
    EXPECT_TRUE(testpictures::SaveScreenshot(pixels, "page_objects.png"));
}

}  // namespace
