// The program's own PDF writer: sheets of a small document (Chinese prose, box tables, headers, inline
// graphics, a picture, bold, hollow, shadowed, hatched and underlined characters, a turned line) written once
// through the painter onto Qt's PDF device and once through the own writer, both rasterised by pdftoppm at
// 100 dpi and compared pixel by pixel; the pages go to <build>/tests/screenshots/pdf_*.png. Pictures and
// masks are written once and land upright or mirrored as drawn; a text run outlives the font cache being
// emptied; a file that cannot be written fails cleanly and leaves what was there.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/render_scope.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/render_mode.h"
#include "platform/qt/pdf_print_document.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_surfaces.h"
#include "platform/qt/true_type_subset.h"
#include "printed_document.h"
#include "test_pictures.h"
#include "textlib/units.h"

namespace {

std::string Code(unsigned char lead, unsigned char p) {
    return {static_cast<char>(p), static_cast<char>(lead - 0x60)};
}

// Draws sheets through Qt's PDF device, as the printers are drawn.
class QtPdfReference : public PrintDocument {
public:
    QtPdfReference(QtFontEngine& fonts, const PrintTarget& target) : m_fonts(fonts), m_dpi(target.dpi) {
        m_writer = std::make_unique<QPdfWriter>(QString::fromStdString(target.name));
        m_writer->setResolution(target.dpi);
        m_writer->setPageSize(
            QPageSize(QSizeF(target.paperSize.cx / 10.0, target.paperSize.cy / 10.0), QPageSize::Millimeter));
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        m_size = {MulDiv(target.paperSize.cx, target.dpi, 254), MulDiv(target.paperSize.cy, target.dpi, 254)};
        m_painter.begin(m_writer.get());
        m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    }
    DeviceContext* BeginPage() override {
        if (m_pages++ > 0) {
            m_writer->newPage();
        }
        m_painter.resetTransform();
        const double scale = static_cast<double>(m_writer->logicalDpiX()) / m_dpi;
        m_painter.scale(scale, scale);
        m_surface = std::make_unique<QtPainterSurface>(m_painter, m_fonts, m_dpi, m_size, &m_masks);
        m_dc = std::make_unique<DeviceContext>(*m_surface);
        return m_dc.get();
    }
    bool EndPage() override {
        m_dc.reset();
        m_surface.reset();
        return true;
    }
    bool Finish() override {
        EndPage();
        return m_painter.end();
    }

private:
    QtFontEngine& m_fonts;
    int m_dpi;
    Size m_size;
    int m_pages = 0;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    QtMaskCache m_masks;
    std::unique_ptr<QtPainterSurface> m_surface;
    std::unique_ptr<DeviceContext> m_dc;
};

// The pages of a PDF rasterised at 100 dpi.
std::vector<QImage> Rasterise(const QString& pdf, const QString& prefix) {
    QProcess::execute("pdftoppm", {"-r", "100", "-png", pdf, prefix});
    std::vector<QImage> pages;
    const QFileInfo base(prefix);
    QStringList files = QDir(base.path()).entryList({base.fileName() + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        pages.push_back(QImage(base.path() + "/" + f).convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// Pixels of `a` darker than light grey, and the pixels of `a` that no pixel of `b` within one pixel comes
// within a quarter of the range of (two pages may lie a fraction of a pixel apart); `diff` shows the ink in
// grey and those pixels in red.
std::pair<int, int> Compare(const QImage& a, const QImage& b, QImage& diff) {
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    int ink = 0;
    int differ = 0;
    diff = QImage(w, h, QImage::Format_RGB32);
    diff.fill(Qt::white);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb pa = a.pixel(x, y);
            ink += qGray(pa) < 200;
            int d = 255;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb pb = b.pixel(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
                    d = std::min(d,
                                 std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                           std::abs(qBlue(pa) - qBlue(pb))}));
                }
            }
            if (d > 64) {
                ++differ;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            } else if (qGray(pa) < 200) {
                diff.setPixel(x, y, qRgb(180, 180, 180));
            }
        }
    }
    return {ink, differ};
}

class PdfWriter : public ::testing::Test {
protected:
    PdfWriter() {
        SetGraphics(m_graphics.get());
        EXPECT_TRUE(m_pictures.IsValid());
        EXPECT_TRUE(m_dir.isValid());
    }
    ~PdfWriter() override {
        theRenderMode = RENDER_WINDOW;
        SetGraphics(nullptr);
    }

    // Three A5 sheets with every kind of drawing the sheets of a document have; the last page adds lines of
    // character effects.
    void MakeDocument() {
        printeddoc::Setup(m_doc, printeddoc::Kind::Plain);
        printeddoc::Fill(m_doc, 3, 32, 1);
        const std::string han = Utf8ToGbk("中文字");
        std::string patterns;
        for (unsigned char p = 0x90; p <= 0x96; ++p) {
            patterns += Code(0x95, p) + Utf8ToGbk("字");
        }
        for (const std::string& line :
             {Code(0x88, 0xFE) + han + "Bold" + Code(0x88, 0xFF) + " " + Code(0x94, 0x80) + han + "Hollow" +
                  Code(0x94, 0x81) + " " + Code(0x94, 0x93) + han + "Under" + Code(0x94, 0x9A),
              "^#FS(1,3,(160,160,160))" + han + "^#-FS() " + patterns + " " + Code(0x94, 0x84) + han +
                  Code(0x94, 0x85),
              Code(0x94, 0x8E) + han + "Left" + Code(0x94, 0x8F) + "Right" + Code(0x94, 0x90) + " " +
                  Code(0x94, 0x8A) + han + "\xA1\xB0\xA3\xAC\xA1\xB1" + Code(0x94, 0x8D) + " " +
                  Code(0x95, 0x81) + han + Code(0x95, 0x87) + Code(0x94, 0x91) + "Over" + Code(0x94, 0x92)}) {
            m_doc.AppendLine("\x0A" + line);
        }
        m_doc.ResetChangeRange();
        ASSERT_TRUE(m_doc.BuildPrintSheets());
    }

    void Print(PrintDocument& document) {
        const RenderScope scope(m_doc, RENDER_PRINTER);
        thePrinterDpi = 600;
        for (int sheet = 0; sheet < static_cast<int>(m_doc.SheetPages().size()); ++sheet) {
            DeviceContext* dc = document.BeginPage();
            ASSERT_NE(dc, nullptr);
            SetMetricMapping(dc);
            m_doc.RenderPrintSheet(*dc, 0, 0, sheet, nullptr);
            ASSERT_TRUE(document.EndPage());
        }
        ASSERT_TRUE(document.Finish());
    }

    PrintTarget Target(const char* name) const {
        PrintTarget target;
        target.name = m_dir.filePath(name).toStdString();
        target.title = "sheets";
        target.paperSize = Size{1480, 2100};
        return target;
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    testpictures::QuartersPictureFolder m_pictures;
    QTemporaryDir m_dir;
    QtFontEngine m_fonts;
    CZOLTDoc m_doc;
};

TEST_F(PdfWriter, SheetsLookAsOnQtsPdfDevice) {
    MakeDocument();
    const PrintTarget qtTarget = Target("qt.pdf");
    {
        QtPdfReference reference(m_fonts, qtTarget);
        Print(reference);
    }
    const PrintTarget ownTarget = Target("own.pdf");
    {
        PdfPrintDocument own(m_fonts, ownTarget);
        ASSERT_TRUE(own.IsOpen());
        Print(own);
    }
    const std::vector<QImage> expected = Rasterise(m_dir.filePath("qt.pdf"), m_dir.filePath("qt"));
    const std::vector<QImage> actual = Rasterise(m_dir.filePath("own.pdf"), m_dir.filePath("own"));
    ASSERT_EQ(expected.size(), m_doc.SheetPages().size());
    ASSERT_EQ(actual.size(), expected.size());
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    for (const char* name : {"qt.pdf", "own.pdf"}) {
        QFile::remove(folder + "/pdf_" + name);
        QFile::copy(m_dir.filePath(name), folder + "/pdf_" + name);
    }
    for (std::size_t p = 0; p < expected.size(); ++p) {
        const QImage& a = expected[p];
        const QImage& b = actual[p];
        EXPECT_LE(std::abs(a.width() - b.width()), 1);
        EXPECT_LE(std::abs(a.height() - b.height()), 1);
        QImage diff;
        const auto [ink, differ] = Compare(a, b, diff);
        const QString n = QString::number(p + 1);
        b.save(folder + "/pdf_own_sheet" + n + ".png");
        a.save(folder + "/pdf_qt_sheet" + n + ".png");
        diff.save(folder + "/pdf_diff_sheet" + n + ".png");
        EXPECT_GT(ink, 10000) << "sheet " << p + 1;
        std::printf("sheet %zu: %d ink pixels, %d differ\n", p + 1, ink, differ);
        EXPECT_LE(differ, ink / 500) << "sheet " << p + 1;
    }
}

TEST_F(PdfWriter, AFileThatCannotBeWrittenFailsAndLeavesNothingBehind) {
    // A folder that does not exist: no document at all.
    PrintTarget missing = Target("none/x.pdf");
    EXPECT_EQ(m_graphics->CreatePrintDocument(missing), nullptr);
    EXPECT_FALSE(PdfPrintDocument(m_fonts, missing).IsOpen());

    // The folder gone before the end: Finish fails, and nothing is left under the name.
    QTemporaryDir gone;
    ASSERT_TRUE(gone.isValid());
    PrintTarget target = Target("unused.pdf");
    target.name = gone.filePath("late.pdf").toStdString();
    auto document = m_graphics->CreatePrintDocument(target);
    ASSERT_NE(document, nullptr);
    DeviceContext* dc = document->BeginPage();
    ASSERT_NE(dc, nullptr);
    dc->Rectangle(10, 10, 200, 200);
    ASSERT_TRUE(gone.remove());
    EXPECT_FALSE(document->Finish());
    EXPECT_FALSE(QFileInfo::exists(gone.filePath("late.pdf")));
    EXPECT_EQ(document->BeginPage(), nullptr);

    // An existing file is replaced only by a finished document.
    const QString kept = m_dir.filePath("kept.pdf");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    PrintTarget over = Target("kept.pdf");
    {
        PdfPrintDocument unfinished(m_fonts, over);
        ASSERT_TRUE(unfinished.IsOpen());
        ASSERT_NE(unfinished.BeginPage(), nullptr);
    }
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

TEST_F(PdfWriter, TextRunsOutliveTheFontCacheBeingEmptied) {
    // A run of one font is still open when more fonts are realised than the engine keeps, which empties
    // its cache; the run is written after that, from its own copy of the font's size.
    const PrintTarget target = Target("cache.pdf");
    PdfPrintDocument document(m_fonts, target);
    DeviceContext* dc = document.BeginPage();
    ASSERT_NE(dc, nullptr);
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -50;
    const Font font = m_fonts.CreateFont(desc);
    dc->SelectFont(font);
    dc->TextOut(100, 100, Utf8ToGbk("第一行"));
    const std::uint64_t generation = m_fonts.Generation();
    for (int height = 1; m_fonts.Generation() == generation && height < 2000; ++height) {
        m_fonts.GetMetrics(DeviceFont{font, -height, 0, 0});
    }
    EXPECT_NE(m_fonts.Generation(), generation);
    dc->TextOut(100, 200, Utf8ToGbk("第二行"));
    ASSERT_TRUE(document.EndPage());
    ASSERT_TRUE(document.Finish());
    std::string extracted;
    ASSERT_TRUE(testpictures::ReadPdfText(target.name, extracted));
    EXPECT_EQ(testpictures::Squeezed(extracted), "第一行第二行");
}

TEST_F(PdfWriter, PicturesAndMasksAreWrittenOnceAndLandUpright) {
    // A picture of four coloured quarters (larger than the size up to which pictures are told apart by
    // their bytes), drawn on three pages upright and mirrored, and a mask inked in its left half.
    Bitmap picture(120, 120, PixelFormat::Rgb32);
    const ColorRef quarters[4] = {MakeRgb(255, 0, 0), MakeRgb(0, 255, 0), MakeRgb(0, 0, 255),
                                  MakeRgb(255, 255, 0)};
    Bitmap mask(120, 120, PixelFormat::Mono1);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            picture.SetPixel(x, y, quarters[(y / 60) * 2 + x / 60]);
            mask.SetMonoBit(x, y, x >= 60);
        }
    }
    const PrintTarget target = Target("pictures.pdf");
    {
        PdfPrintDocument document(m_fonts, target);
        for (int page = 0; page < 3; ++page) {
            DeviceContext* dc = document.BeginPage();
            ASSERT_NE(dc, nullptr);
            dc->DrawBitmap(600, 600, 600, 600, picture, 0, 0, 120, 120, SRCCOPY);
            dc->DrawBitmap(1200, 1800, -600, 600, picture, 0, 0, 120, 120, SRCCOPY);
            dc->SelectBrush(Brush::MakeSolid(MakeRgb(0, 0, 0)));
            dc->MaskBlt(1800, 600, mask, nullptr, PATCOPY);
            ASSERT_TRUE(document.EndPage());
        }
        ASSERT_TRUE(document.Finish());
    }
    QFile file(QString::fromStdString(target.name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Subtype/Image"), 2) << "one picture and one mask for all three pages";
    const std::vector<QImage> pages = Rasterise(m_dir.filePath("pictures.pdf"), m_dir.filePath("pictures"));
    ASSERT_EQ(pages.size(), 3u);
    const QImage& page = pages[2];
    auto at = [&page](int x, int y) {
        return ColorRef(MakeRgb(qRed(page.pixel(x, y)), qGreen(page.pixel(x, y)), qBlue(page.pixel(x, y))));
    };
    // 100 dpi: the picture's quarters at 100..200, the mirrored copy at 100..200 across, 300..400 down.
    EXPECT_EQ(at(125, 125), quarters[0]);
    EXPECT_EQ(at(175, 125), quarters[1]);
    EXPECT_EQ(at(125, 175), quarters[2]);
    EXPECT_EQ(at(175, 175), quarters[3]);
    EXPECT_EQ(at(125, 325), quarters[1]);
    EXPECT_EQ(at(175, 325), quarters[0]);
    // The stencil's edges are smoothed by the rasteriser: its inside is (nearly) black, beyond it white.
    EXPECT_LT(qGray(page.pixel(303, 110)), 16);
    EXPECT_EQ(at(317, 110), MakeRgb(255, 255, 255));
}

TEST_F(PdfWriter, SyntheticItalicSlantsAsOnTheImageSurface) {
    // The Chinese face has no italic: asked for italic it is slanted, on the page as on the screen.
    PrintTarget target = Target("italic.pdf");
    target.paperSize = {1000, 300};
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -200;
    desc.italic = true;
    const std::string text = Utf8ToGbk("中文斜体");
    {
        PdfPrintDocument document(m_fonts, target);
        DeviceContext* dc = document.BeginPage();
        ASSERT_NE(dc, nullptr);
        dc->SelectFont(m_fonts.CreateFont(desc));
        dc->TextOut(100, 300, text);
        ASSERT_TRUE(document.EndPage());
        ASSERT_TRUE(document.Finish());
    }
    auto image = m_graphics->CreateImageDC(2362, 708, 600);
    image->SelectFont(m_graphics->Fonts().CreateFont(desc));
    image->TextOut(100, 300, text);
    const QImage screen = ToQImage(*image->GetSurface().Pixels()).convertToFormat(QImage::Format_RGB32);
    QProcess::execute("pdftoppm",
                      {"-r", "600", "-png", m_dir.filePath("italic.pdf"), m_dir.filePath("italic")});
    const QImage page = QImage(m_dir.filePath("italic-1.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    QImage diff;
    const auto [ink, differ] = Compare(screen, page, diff);
    EXPECT_GT(ink, 20000);
    EXPECT_LE(differ, ink / 100);
}

}  // namespace

namespace {

// The characters of GBK's symbol rows that are punctuation and signs: row A1 (without its ideographic
// space) and row A3 (the full-width forms of ASCII), in lines of twelve.
std::vector<std::string> SymbolRowLines() {
    std::vector<std::string> lines;
    std::string line;
    const auto add = [&](unsigned char lead, unsigned char trail) {
        line += static_cast<char>(lead);
        line += static_cast<char>(trail);
        if (line.size() == 24) {
            lines.push_back(std::exchange(line, {}));
        }
    };
    for (unsigned trail = 0xA2; trail <= 0xFE; ++trail) {
        add(0xA1, static_cast<unsigned char>(trail));
    }
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
        add(0xA3, static_cast<unsigned char>(trail));
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// What is copied or searched in a printed PDF is the text as written: bold characters (drawn twice, the
// second time one pixel on) once each, hollow and shadowed ones (drawn as outlines and pictures) once each,
// and every character of the symbol rows, the closing quote (drawn as a picture) among them, with its Unicode
// value and in its place, through the own writer and through Qt's PDF device (the printers' jobs).
TEST_F(PdfWriter, TheTextLayerHoldsEveryCharacterOnceAndInPlace) {
    printeddoc::Setup(m_doc, printeddoc::Kind::Plain);
    const std::string bold = Code(0x88, 0xFE) + Utf8ToGbk("他说：“粗体字”Bold。") + Code(0x88, 0xFF);
    // Hollow and shadowed characters, drawn as outlines and pictures, are in the text too.
    const std::string effects = Code(0x94, 0x80) + Utf8ToGbk("空心字") + Code(0x94, 0x81) +
                                "^#FS(1,3,(160,160,160))" + Utf8ToGbk("阴影字") + "^#-FS()";
    std::vector<std::string> lines = {bold, Utf8ToGbk("前") + bold + Utf8ToGbk("后"), effects};
    for (const std::string& row : SymbolRowLines()) {
        lines.push_back(row);
    }
    for (const std::string& line : lines) {
        m_doc.AppendLine("\x0A" + line);
    }
    m_doc.ResetChangeRange();
    ASSERT_TRUE(m_doc.BuildPrintSheets());
    const PrintTarget ownTarget = Target("layer_own.pdf");
    {
        PdfPrintDocument own(m_fonts, ownTarget);
        ASSERT_TRUE(own.IsOpen());
        Print(own);
    }
    const PrintTarget qtTarget = Target("layer_qt.pdf");
    {
        QtPdfReference reference(m_fonts, qtTarget);
        Print(reference);
    }
    std::string expected = "他说：“粗体字”Bold。前他说：“粗体字”Bold。后空心字阴影字";
    for (std::size_t i = 3; i < lines.size(); ++i) {
        expected += GbkToUtf8(lines[i]);
    }
    for (const PrintTarget* target : {&ownTarget, &qtTarget}) {
        std::string extracted;
        ASSERT_TRUE(testpictures::ReadPdfText(target->name, extracted)) << target->name;
        const std::string text = testpictures::Squeezed(extracted);
        std::string wanted = testpictures::Squeezed(expected);
        if (target == &qtTarget) {
            // Qt's PDF device leaves the full-width macron (A3FE) out of its text of its own accord.
            wanted.erase(wanted.find("￣"), std::string("￣").size());
        }
        // The page number is the only other text of the page.
        EXPECT_NE(text.find(wanted), std::string::npos) << target->name << ": " << text;
        std::size_t bolds = 0;
        for (std::size_t at = text.find("粗"); at != std::string::npos; at = text.find("粗", at + 1)) {
            ++bolds;
        }
        EXPECT_EQ(bolds, 2u) << target->name << ": " << text;
    }
}
