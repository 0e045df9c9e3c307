#include "platform/qt/qt_graphics.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QDir>
#include <QScreen>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/api/measuring_surface.h"
#include "platform/qt/cups_queues.h"
#include "platform/qt/pdf_print_document.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_printers.h"
#include "platform/qt/qt_surfaces.h"

namespace {

// Printing takes and frees buffers of several megabytes for every page (Qt's print engine compresses each
// page in two; the PDF writer reads whole font tables). With the allocator's default thresholds each of
// them is a fresh mapping, faulted in and unmapped again, which costs more than drawing the page; kept in
// the heap they are reused.
void KeepLargeBuffers() {
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

// A printer job: one painter over the printer, one device context per page, drawn into a PDF file of the
// job's own that goes to the queue only when the job is finished; a cancelled or failed job removes the file
// and sends nothing. (PDF files have their own writer, PdfPrintDocument.)
class QtPrintDocument : public PrintDocument {
public:
    QtPrintDocument(QtFontEngine& fonts, const PrintTarget& target) : m_fonts(fonts), m_target(target) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_queue = target.name.empty() ? QStringToUtf8(QPrinterInfo::defaultPrinterName()) : target.name;
        PrintTarget named = target;
        named.name = m_queue;
        m_options = SetUpQtPrinter(*printer, named);
        printer->setResolution(target.dpi);
        printer->setFullPage(true);
        printer->setDocName(Utf8ToQString(target.title));
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/zolt98-job-XXXXXX.pdf"));
        if (m_file.open()) {
            m_file.close();
            printer->setOutputFileName(m_file.fileName());
        }
        m_device = std::move(printer);
        m_size = {MulDiv(target.paperSize.cx, target.dpi, 254), MulDiv(target.paperSize.cy, target.dpi, 254)};
    }

    bool Open() {
        if (m_queue.empty() || m_device->outputFileName().isEmpty() || !m_painter.begin(m_device.get())) {
            return false;
        }
        // Pictures and glyph masks keep their exact pixels (never a lossy re-encoding of them).
        m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
        return true;
    }

    DeviceContext* BeginPage() override {
        if (!m_painter.isActive()) {
            return nullptr;
        }
        if (m_pages > 0 && !m_device->newPage()) {
            return nullptr;
        }
        ++m_pages;
        m_painter.resetTransform();
        // The painter's pixels are the device's dots at the target resolution.
        const double scale = static_cast<double>(m_device->logicalDpiX()) / m_target.dpi;
        m_painter.scale(scale, scale);
        m_surface = std::make_unique<QtPainterSurface>(m_painter, m_fonts, m_target.dpi, m_size, &m_masks);
        m_dc = std::make_unique<DeviceContext>(*m_surface);
        return m_dc.get();
    }

    bool EndPage() override {
        m_dc.reset();
        m_surface.reset();
        return m_painter.isActive();
    }

    bool Finish() override {
        EndPage();
        if (!m_painter.isActive() || !m_painter.end()) {
            m_file.remove();
            return false;
        }
        const CupsSubmission sent =
            SubmitCupsJob(m_queue, QStringToUtf8(m_file.fileName()), m_target.title, m_options);
        m_file.remove();
        m_reason = sent.reason;
        return sent.accepted;
    }

    void Abort() override {
        EndPage();
        if (m_painter.isActive()) {
            m_painter.end();
        }
        m_file.remove();
    }

    std::string FailureReason() const override { return m_reason; }

private:
    QtFontEngine& m_fonts;
    PrintTarget m_target;
    std::string m_queue;
    JobOptions m_options;
    QTemporaryFile m_file;
    std::string m_reason;
    std::unique_ptr<QPrinter> m_device;
    QPainter m_painter;
    Size m_size;
    int m_pages = 0;
    QtMaskCache m_masks;
    std::unique_ptr<QtPainterSurface> m_surface;
    std::unique_ptr<DeviceContext> m_dc;
};

class QtGraphics : public Graphics {
public:
    QtGraphics() : m_own(std::make_unique<QtFontEngine>()), m_fonts(*m_own) {}
    explicit QtGraphics(QtFontEngine& fonts) : m_fonts(fonts) {}

    FontEngine& Fonts() override { return m_fonts; }

    std::unique_ptr<DeviceContext> CreateMeasuringDC() override {
        return std::make_unique<DeviceContext>(std::make_unique<MeasuringSurface>(m_fonts));
    }

    std::unique_ptr<DeviceContext> CreateScreenDC() override {
        int dpi = 96;
        Size size{1280, 1024};
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            dpi = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch())));
            size = {screen->size().width(), screen->size().height()};
        }
        return std::make_unique<DeviceContext>(std::make_unique<MeasuringSurface>(m_fonts, dpi, size));
    }

    std::unique_ptr<DeviceContext> CreateImageDC(int width, int height, int dpi) override {
        return std::make_unique<DeviceContext>(std::make_unique<QtImageSurface>(m_fonts, width, height, dpi));
    }

    std::unique_ptr<DeviceContext> CreateImageDCAtRatio(int width, int height, int dpi,
                                                        double pixelRatio) override {
        return std::make_unique<DeviceContext>(
            std::make_unique<QtImageSurface>(m_fonts, width, height, dpi, pixelRatio));
    }

    std::unique_ptr<PrintDocument> CreatePrintDocument(const PrintTarget& target) override {
        KeepLargeBuffers();
        if (target.kind == PrintTarget::Pdf) {
            auto pdf = std::make_unique<PdfPrintDocument>(m_fonts, target);
            if (!pdf->IsOpen()) {
                const int error = pdf->OpenError();
                pdf.reset();
                errno = error;
                return nullptr;
            }
            return pdf;
        }
        auto document = std::make_unique<QtPrintDocument>(m_fonts, target);
        if (!document->Open()) {
            return nullptr;
        }
        return document;
    }

    std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes) override {
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size a file claims is checked before any pixel memory is taken.
        const QSize claimed = reader.size();
        if (claimed.isValid() &&
            (claimed.width() > kMaxPictureSide || claimed.height() > kMaxPictureSide ||
             static_cast<qint64>(claimed.width()) * claimed.height() > kMaxPicturePixels)) {
            return std::nullopt;
        }
        QImage image = reader.read();
        if (image.isNull() || static_cast<qint64>(image.width()) * image.height() > kMaxPicturePixels) {
            return std::nullopt;
        }
        // Laid on white, unless the picture has no transparency to show it through (as the program's own do).
        QImage flat;
        if (image.format() == QImage::Format_RGB32) {
            flat = image;
        } else {
            flat = QImage(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, image);
        }
        // An RGB32 row is the bitmap's row as it stands (0xFFRRGGBB a pixel): copied a row at a time.
        DecodedPicture picture{Bitmap(flat.width(), flat.height(), PixelFormat::Rgb32), {}};
        const std::size_t rowBytes = static_cast<std::size_t>(flat.width()) * 4;
        for (int y = 0; y < flat.height(); ++y) {
            std::memcpy(picture.pixels.Row(y), flat.constScanLine(y), rowBytes);
        }
        // Without a resolution in the file the screen's 96 dots per inch are assumed.
        const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
        picture.himetric = {static_cast<int>(std::lround(image.width() * 100000.0 / dpmX)),
                            static_cast<int>(std::lround(image.height() * 100000.0 / dpmY))};
        return picture;
    }

private:
    std::unique_ptr<QtFontEngine> m_own;
    QtFontEngine& m_fonts;
};

}  // namespace

std::unique_ptr<Graphics> CreateQtGraphics() {
    return std::make_unique<QtGraphics>();
}

std::unique_ptr<Graphics> CreateQtGraphics(QtFontEngine& fonts) {
    return std::make_unique<QtGraphics>(fonts);
}

void EnsureQtGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "zolt98";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

bool SaveBitmapAsPng(const Bitmap& bitmap, const std::string& path) {
    return ToQImage(bitmap).save(Utf8ToQString(path), "PNG");
}
