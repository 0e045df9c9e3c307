// Lines of every code family drawn by the line formatter on a 600 dpi page image and into a PDF: sizes,
// fonts, effects, rotation, bands, underlines, open and closed tables, gradient and picture fills. The image
// goes to <build>/tests/screenshots/line_effects.png; the PDF's text extracts back to the plain characters.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formatter/line_formatter.h"
#include "formatter/picture_folder.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_graphics.h"
#include "test_pictures.h"
#include "textlib/units.h"

namespace {

std::string Code(unsigned char lead, unsigned char p) {
    return {static_cast<char>(p), static_cast<char>(lead - 0x60)};
}

const std::string kHan = "\xD6\xD0\xCE\xC4\xD7\xD6";  // 中文字
const std::string kWords = "\xD7\xD6\xBA\xC5";        // 字号

// The page's lines, each with the text its plain characters give back from a PDF (empty: drawn as shapes).
std::vector<std::pair<std::string, std::string>> PageLines() {
    std::vector<std::pair<std::string, std::string>> lines;
    std::string sizes;
    for (unsigned char p : {0x80, 0x84, 0x88, 0x8A, 0x8D}) {
        sizes += Code(0x92, p) + kWords + "Ab ";
    }
    lines.push_back({sizes, ""});
    std::string fonts;
    for (unsigned char n = 0; n < 4; ++n) {
        fonts += Code(0x91, static_cast<unsigned char>(0x80 + n)) + kHan + " ";
    }
    fonts += Code(0x96, 0x80) + "Times " + Code(0x96, 0x82) + "Arial " + Code(0x96, 0x8F) + "Mono 1234" +
             Code(0x96, 0x80) + Code(0x91, 0x80);
    lines.push_back({fonts, "Times Arial"});
    lines.push_back({Code(0x88, 0xFE) + kHan + "Bold" + Code(0x88, 0xFF) + " " + Code(0x94, 0x80) + kHan +
                         "Hollow" + Code(0x94, 0x81) + " " + "^#FO((255,200,0))" + kHan + "^#-FO()",
                     ""});
    std::string shadows;
    for (int direction = 1; direction <= 4; ++direction) {
        shadows += "^#FS(" + std::to_string(direction) + ",3,(160,160,160))" + kHan;
    }
    lines.push_back({shadows + "^#-FS()", ""});
    std::string patterns;
    for (unsigned char p = 0x90; p <= 0x96; ++p) {
        patterns += Code(0x95, p) + "\xD7\xD6";
    }
    lines.push_back({patterns + Code(0x94, 0x84) + "\xD7\xD6" + Code(0x94, 0x85), ""});
    lines.push_back({Code(0x94, 0x8E) + kHan + "Left" + Code(0x94, 0x8F) + kHan + "Right" + Code(0x94, 0x90) +
                         "^#FC((200,0,0))" + kHan + "Red^#-FC()",
                     ""});
    lines.push_back({Code(0x94, 0x8A) + kHan + "\xA1\xB0\xA3\xAC\xA1\xB1" + Code(0x94, 0x8D) + " " +
                         Code(0x94, 0x8C) + kHan + Code(0x94, 0x8D),
                     ""});
    std::string bands;
    for (unsigned char p = 0x80; p <= 0x86; ++p) {
        bands += Code(0x95, p) + kHan + Code(0x95, 0x87) + " ";
    }
    lines.push_back({bands + Code(0x94, 0x91) + "Over" + Code(0x94, 0x92) + " " + Code(0x94, 0x82) + "Frame" +
                         Code(0x94, 0x83),
                     ""});
    std::string underlines;
    for (unsigned char p = 0x93; p <= 0x99; ++p) {
        underlines += Code(0x94, p) + "Under" + Code(0x94, 0x9A) + " ";
    }
    lines.push_back({underlines, "Under Under Under Under Under Under Under"});
    lines.push_back({"\xA9\xB3\xA9\xA5\xA9\xA5\xA9\xD3\xA9\xA5\xA9\xA5\xA9\xB7", ""});
    lines.push_back({"\xA9\xA7" + kHan.substr(0, 4) + "\xA9\xA6" + kHan.substr(2, 4) + "\xA9\xA7",
                     GbkToUtf8(kHan.substr(0, 4) + kHan.substr(2, 4))});
    lines.push_back({"\xA9\xC4\xA9\xA4\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xA4\xA9\xCC", ""});
    lines.push_back({Code(0x94, 0xA0) + "\xA9\xA7" + kHan.substr(0, 4) + "\xA9\xA6" + kHan.substr(2, 4) +
                         "\xA9\xA7" + Code(0x94, 0xA1),
                     GbkToUtf8(kHan.substr(0, 4) + kHan.substr(2, 4))});
    lines.push_back({"\xA9\xBB\xA9\xA5\xA9\xA5\xA9\xDB\xA9\xA5\xA9\xA5\xA9\xBF", ""});
    lines.push_back({"^#FCC(2,(255,0,0),(0,0,255))" + kHan + kHan +
                         "^#-FCC() ^#BCC(1,(255,255,0),(0,160,255))" + kHan + "^#-BCC() ^#BC((200,255,200))" +
                         kHan + "^#-BC()",
                     ""});
    lines.push_back({"^#FP(0,QUARTERS.BMP)" + kHan + "^#-FP() ^#BP(10,QUARTERS.BMP)" + kHan + "^#-BP()", ""});
    return lines;
}

// The band of one drawn line, in tenths of a millimetre from the page's top.
struct Band {
    int top = 0;
    int bottom = 0;
};

// Draws the page's lines from the top-left margin down, one formatter for the page; gives each line's band.
std::vector<Band> DrawPage(DeviceContext& display, DeviceContext& measuring) {
    CLineFormatter formatter(display, measuring);
    PrintState state;
    std::vector<Band> bands;
    int y = 100;
    for (const auto& [text, plain] : PageLines()) {
        LineRequest request;
        request.line = INT_MAX;
        request.text = text;
        request.width = TenthMMToInch600(1800);
        request.state = &state;
        formatter.SetLine(request, 1);
        formatter.DrawLine(0, 2000, y, 100, 0, nullptr);
        formatter.CopyStateOut();
        const int height = Inch600ToTenthMM(formatter.LineHeight() +
                                            std::max(0, static_cast<int>(formatter.LineSpacing())));
        bands.push_back({y, y + height});
        y += height + 20;
    }
    return bands;
}

// The pixels of the image's rows from top to bottom (tenths of a millimetre at 600 dpi) whose colour is
// within tolerance of the colour in each channel; every second pixel of every second row.
int CountNear(const Bitmap& image, const Band& band, ColorRef colour, int tolerance) {
    const int top = std::max(0, MulDiv(band.top, 600, 254));
    const int bottom = std::min(image.Height(), MulDiv(band.bottom, 600, 254));
    int count = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = 0; x < image.Width(); x += 2) {
            const ColorRef c = image.GetPixel(x, y);
            count += std::abs(RedOf(c) - RedOf(colour)) <= tolerance &&
                     std::abs(GreenOf(c) - GreenOf(colour)) <= tolerance &&
                     std::abs(BlueOf(c) - BlueOf(colour)) <= tolerance;
        }
    }
    return count;
}

// The leftmost and rightmost columns with a pixel that is not white in the band; (-1, -1) for none.
std::pair<int, int> InkColumns(const Bitmap& image, const Band& band) {
    const int top = std::max(0, MulDiv(band.top, 600, 254));
    const int bottom = std::min(image.Height(), MulDiv(band.bottom, 600, 254));
    std::pair<int, int> columns{-1, -1};
    for (int y = top; y < bottom; y += 2) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.GetPixel(x, y) != MakeRgb(255, 255, 255)) {
                columns.first = columns.first < 0 ? x : std::min(columns.first, x);
                columns.second = std::max(columns.second, x);
            }
        }
    }
    return columns;
}

class LineEffectsShot : public ::testing::Test {
protected:
    LineEffectsShot() {
        SetGraphics(m_graphics.get());
        EXPECT_TRUE(m_pictures.IsValid());
    }
    ~LineEffectsShot() override {
        theRenderMode = RENDER_WINDOW;
        SetGraphics(nullptr);
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    testpictures::QuartersPictureFolder m_pictures;
};

TEST_F(LineEffectsShot, EveryCodeFamilyOnA600DpiPage) {
    // 200 x 140 mm of the page.
    auto page = m_graphics->CreateImageDC(4724, 3307, 600);
    SetMetricMapping(page.get());
    auto measuring = m_graphics->CreateMeasuringDC();
    SetMetricMapping(measuring.get());
    theRenderMode = RENDER_PRINTER;
    thePrinterDpi = 600;
    const std::vector<Band> bands = DrawPage(*page, *measuring);
    const Bitmap& image = *page->GetSurface().Pixels();
    EXPECT_TRUE(testpictures::SaveScreenshot(image, "line_effects.png"));
    ASSERT_EQ(bands.size(), PageLines().size());
    // Every line is drawn in its own band, from the left margin (10 mm) and inside the line's 180 mm, and
    // nothing is drawn in the gaps between the bands.
    const int left = MulDiv(100, 600, 254);
    const int right = MulDiv(100 + 1800, 600, 254);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const auto [first, last] = InkColumns(image, bands[i]);
        EXPECT_GE(first, left - 4) << "line " << i;
        EXPECT_LE(first, left + 120) << "line " << i << " starts at the margin";
        EXPECT_GT(last, first + 100) << "line " << i;
        EXPECT_LE(last, right + 4) << "line " << i;
        if (i + 1 < bands.size()) {
            const Band gap{bands[i].bottom + 2, bands[i + 1].top - 2};
            EXPECT_EQ(InkColumns(image, gap).first, -1) << "the gap under line " << i;
        }
    }
    // The colours the codes ask for stand in their lines and nowhere else: the outline colour in line 2, the
    // shadows in line 3, red text in line 5, the gradients and background of line 14, the picture's quarters
    // in line 15; the first line (sizes) and the table lines are black on white.
    struct Wanted {
        std::size_t line;
        ColorRef colour;
        int tolerance;
        bool onlyThere = true;  // false for a grey that black text's smoothed edges hold too
    };
    const Wanted wanted[] = {
        {2, MakeRgb(255, 200, 0), 24},   {3, MakeRgb(160, 160, 160), 16, false}, {5, MakeRgb(200, 0, 0), 24},
        {14, MakeRgb(255, 255, 0), 16},  {14, MakeRgb(200, 255, 200), 8}, {14, MakeRgb(255, 0, 0), 40},
        {14, MakeRgb(0, 0, 255), 40},    {15, MakeRgb(220, 40, 40), 16},  {15, MakeRgb(40, 160, 40), 16},
        {15, MakeRgb(40, 40, 220), 16},  {15, MakeRgb(230, 200, 40), 16},
    };
    for (const Wanted& w : wanted) {
        EXPECT_GT(CountNear(image, bands[w.line], w.colour, w.tolerance), 20)
            << "line " << w.line << " colour " << std::hex << w.colour;
        if (w.onlyThere) {
            for (const std::size_t plain : {std::size_t{0}, std::size_t{9}}) {
                EXPECT_EQ(CountNear(image, bands[plain], w.colour, w.tolerance), 0)
                    << "line " << plain << " colour " << std::hex << w.colour;
            }
        }
    }
}

TEST_F(LineEffectsShot, ThePdfGivesBackThePlainCharacters) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("lines.pdf").toStdString();
    PrintTarget target;
    target.name = path;
    target.title = "lines";
    auto document = m_graphics->CreatePrintDocument(target);
    ASSERT_NE(document, nullptr);
    DeviceContext* dc = document->BeginPage();
    ASSERT_NE(dc, nullptr);
    SetMetricMapping(dc);
    auto measuring = m_graphics->CreateMeasuringDC();
    SetMetricMapping(measuring.get());
    theRenderMode = RENDER_PRINTER;
    DrawPage(*dc, *measuring);
    ASSERT_TRUE(document->EndPage());
    ASSERT_TRUE(document->Finish());

    std::string extracted;
    ASSERT_TRUE(testpictures::ReadPdfText(path, extracted));
    const std::string all = testpictures::Squeezed(extracted);
    for (const auto& [text, plain] : PageLines()) {
        if (!plain.empty()) {
            EXPECT_NE(all.find(testpictures::Squeezed(plain)), std::string::npos)
                << plain << " in " << extracted;
        }
    }
}

}  // namespace
