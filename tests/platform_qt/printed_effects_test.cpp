// The print effects drawn from glyph pictures, printed as a user prints them: one page of shadowed and of
// bold hollow characters to the PDF printer's file and as a job on the private scheduler's queue at 600 and
// at 1,200 dots per inch. Each PDF (the file, the job's spooled PDF) is rasterised and the pictures compared:
// a job shows the same grey copy beside the strokes and the same outline weight as the PDF file. The
// pictures go to <build>/tests/screenshots/printed_effects_*.png.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/printers.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_printers.h"
#include "printing/dev_mode_record.h"
#include "printing/print_job.h"
#include "tests/platform_qt/cups_scheduler.h"

namespace {

std::string Code(unsigned char lead, unsigned char p) {
    return {static_cast<char>(p), static_cast<char>(lead - 0x60)};
}

const std::string kHan = "\xD6\xD0\xCE\xC4\xD7\xD6\xB9\xFA";  // 中文字国

// Rows of a page picture.
struct Band {
    int top;
    int bottom;
};

// An A4 page: a line of large shadowed characters (the silver shadow code and a grey shadow of depth 3), a
// line of bold hollow characters, each line alone in its band.
void Fill(CZOLTDoc& doc) {
    PageSettings s = doc.GetPageSettings();
    s.width = 2100;
    s.height = 2970;
    s.margins = {200, 200, 200, 200};
    doc.SetPageSettings(s);
    CDocPrintInfo info = doc.PrintInfo();
    info.m_dwFlags = PIF_RANGE_ALL;
    doc.SetPrintInfo(info);
    doc.RemoveAllLines();
    const std::string big = Code(0x92, 0x83);
    doc.AppendLine("\x0A" + big + Code(0x95, 0x8C) + kHan + Code(0x95, 0x8F));
    doc.AppendLine("\x0A");
    doc.AppendLine("\x0A" + big + "^#FS(4,3,(128,128,128))" + kHan + "^#-FS()");
    doc.AppendLine("\x0A");
    doc.AppendLine("\x0A" + big + Code(0x88, 0xFE) + Code(0x94, 0x80) + kHan + Code(0x94, 0x81) + Code(0x88, 0xFF));
}

// The top left 105 x 75 mm of the PDF's first page, where the lines are, as a picture at the resolution
// (pdftoppm); a null image when it cannot be made.
QImage Rasterised(const std::string& pdf, int dpi, const QString& out) {
    const std::string size = " -x 0 -y 0 -W " + std::to_string(dpi * 1050 / 254) + " -H " +
                             std::to_string(dpi * 750 / 254);
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + size + " -f 1 -l 1 -singlefile -png '" +
                                pdf + "' '" + out.toStdString() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return QImage(out + ".png").convertToFormat(QImage::Format_RGB32);
}

struct Inks {
    long long ink = 0;  // the darkness of every pixel added up (255 less its grey)
    int grey = 0;       // pixels of the shadows' middle greys
};

Inks Count(const QImage& image, int top, int bottom) {
    Inks inks;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int v = qGray(row[x]);
            inks.ink += 255 - v;
            inks.grey += v >= 112 && v <= 208 && std::abs(qRed(row[x]) - qBlue(row[x])) < 16;
        }
    }
    return inks;
}

// The bands of rows that hold ink, one for each line of the page (the lines lie far more than kGap rows
// apart, a character's parts less).
std::vector<Band> InkBands(const QImage& image) {
    constexpr int kGap = 40;
    std::vector<Band> bands;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        const Inks row = Count(image, y, y + 1);
        const bool ink = row.ink > 5 * 255;
        if (ink && !inside && (bands.empty() || y - bands.back().bottom > kGap)) {
            bands.push_back({y, y + 1});
        } else if (ink) {
            bands.back().bottom = y + 1;
        }
        inside = ink;
    }
    return bands;
}

TEST(PrintedEffects, AJobShowsTheShadowsAndOutlinesOfThePdfFile) {
    std::string why;
    PrivateCupsScheduler* cups = SharedCupsScheduler(why);
    if (why == "cupsd is not installed") {
        GTEST_SKIP() << why;
    }
    ASSERT_NE(cups, nullptr) << why;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    auto printers = CreateQtPrinters();
    SetPrinterProvider(printers.get());
    CZOLTDoc doc;
    Fill(doc);

    std::vector<std::pair<std::string, std::string>> pdfs;  // name, file
    const std::string file = dir.filePath("effects.pdf").toStdString();
    {
        PrintRequest request;
        request.start = PrintStart::Direct;
        request.printer = PdfPrinterDestination();
        request.pdfPath = file;
        ASSERT_TRUE(DocumentPrinting::PrintDocument(doc, request).complete);
        pdfs.push_back({"file", file});
    }
    for (const int dpi : {600, 1200}) {
        const std::size_t before = cups->SpooledDocuments(0, 0).size();
        std::optional<PrinterSettings> settings = PrinterDefaultSettings(PrivateCupsScheduler::kQueue);
        ASSERT_TRUE(settings.has_value());
        settings->paperCode = DMPAPER_A4;
        settings->paperSize = {2100, 2970};
        settings->resolution = dpi;
        CDocPrintInfo info = doc.PrintInfo();
        info.m_pszPrinter = PrivateCupsScheduler::kQueue;
        info.m_pDevMode = WriteDevModeRecord(PrivateCupsScheduler::kQueue, *settings);
        info.m_nDevModeSize = static_cast<int>(info.m_pDevMode.size());
        doc.SetPrintInfo(info);
        PrintRequest request;
        request.start = PrintStart::Direct;
        request.printer = PrinterDestination{PrivateCupsScheduler::kQueue, PrivateCupsScheduler::kMakeAndModel,
                                             PrivateCupsScheduler::kLocation};
        ASSERT_TRUE(DocumentPrinting::PrintDocument(doc, request).complete) << dpi;
        const std::vector<std::filesystem::path> spooled = cups->SpooledDocuments(before + 1);
        ASSERT_EQ(spooled.size(), before + 1);
        pdfs.push_back({"job" + std::to_string(dpi), spooled.back().string()});
    }
    SetPrinterProvider(nullptr);
    SetGraphics(nullptr);

    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    constexpr int kDpi = 600;
    std::vector<QImage> images;
    for (const auto& [name, pdf] : pdfs) {
        images.push_back(Rasterised(pdf, kDpi, shots + "/printed_effects_" + QString::fromStdString(name)));
        ASSERT_FALSE(images.back().isNull()) << name;
    }
    // The three lines' bands on the PDF file's page; every page has them at the same place.
    const std::vector<Band> bands = InkBands(images[0]);
    ASSERT_EQ(bands.size(), 3u);
    const char* const kLines[] = {"silver shadow", "grey shadow", "bold hollow"};
    for (std::size_t line = 0; line < bands.size(); ++line) {
        const Inks file = Count(images[0], bands[line].top, bands[line].bottom);
        const bool shadow = line < 2;
        if (shadow) {
            // The PDF file's shadows: a grey copy beside the strokes.
            EXPECT_GT(file.grey, 5000) << kLines[line];
        }
        for (std::size_t job = 1; job < images.size(); ++job) {
            const Inks printed = Count(images[job], bands[line].top, bands[line].bottom);
            const std::string what = pdfs[job].first + " " + kLines[line];
            // As much ink in the line (strokes as wide, outlines as heavy)...
            EXPECT_NEAR(static_cast<double>(printed.ink) / static_cast<double>(file.ink), 1.0, 0.15) << what;
            // ...and the grey copy as large (the rasteriser smooths a stencil's edges and a masked picture's
            // differently, so the counts of middle greys differ by a fifth).
            if (shadow) {
                EXPECT_NEAR(static_cast<double>(printed.grey) / file.grey, 1.0, 0.3) << what;
            }
        }
    }
}

}  // namespace
