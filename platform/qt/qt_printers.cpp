/*
 * Translates between Qt's view of printers and the Windows-style settings of the printer
 * interface: DMPAPER codes, sizes in 0.1 mm, duplex and colour constants. QtPrinters answers
 * queries by looking the device up anew by name, so it keeps no state; an unknown device gives an
 * empty or default result. Papers and DefaultSettings hand out codes and sizes, and PageSizeOf
 * turns them back into a Qt page size for Geometry and SetUpQtPrinter. Keeping both on that one
 * function makes the measured page and the printed page agree.
 */
#include "platform/qt/qt_printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "platform/qt/cups_queues.h"
#include "platform/qt/qt_convert.h"

namespace {

// Device names are UTF-8 on the interface, while Qt looks printers up by QString.
QString Name(const std::string& device) { return Utf8ToQString(device); }

// A paper with the print system's name for it and its size in 0.1 mm as the paper defines it: a standard
// paper by its own definition (A4 is 210 x 297 mm, Letter 8.5 x 11 inches), whatever the printer's
// description rounded it to in points.
PrinterPaper PaperOf(const QPageSize& size) {
    // Rebuilding a standard paper from its id drops the printer's rounded size. A custom paper has
    // no other definition, so it is kept as given.
    const QPageSize defined = size.id() != QPageSize::Custom ? QPageSize(size.id()) : size;
    const QSizeF length = defined.definitionSize();
    double tenths = 0;
    switch (defined.definitionUnits()) {
        case QPageSize::Millimeter:
            tenths = 10;
            break;
        case QPageSize::Inch:
            // An inch is 254 tenths of a millimetre, so Letter gives 8.5 * 254 = 2159 by 11 * 254
            // = 2794. A point is 1/72 inch: 612 points give 2159 as well.
            tenths = 254;
            break;
        case QPageSize::Point:
            tenths = 254.0 / 72;
            break;
        default:
            tenths = 0;
            break;
    }
    // Units without a factor above go through Qt's own conversion to millimetres, times 10 for
    // tenths.
    const QSizeF mm = tenths > 0 ? length * tenths : defined.size(QPageSize::Millimeter) * 10;
    // The name comes from the printer's entry, not from the rebuilt paper, so the printer's own
    // wording is kept. The code is 0 when Windows has none for the paper.
    return {size.windowsId(),
            {static_cast<int>(std::lround(mm.width())), static_cast<int>(std::lround(mm.height()))},
            QStringToUtf8(size.name())};
}

// The page size a job's settings name: a paper of the printer with the code, else one of the settings' size.
QPageSize PageSizeOf(const QPrinterInfo& info, const PrinterSettings& settings) {
    // DMPAPER_USER means that the size itself is the description, so no lookup by code is tried.
    if (settings.paperCode != DMPAPER_USER) {
        for (const QPageSize& size : info.supportedPageSizes()) {
            if (size.windowsId() == settings.paperCode) {
                return size;
            }
        }
        // The printer does not list the code. A standard paper with that code still beats the bare
        // size; an unknown code maps to Custom and falls through.
        const QPageSize standard(QPageSize::id(settings.paperCode));
        if (standard.isValid() && standard.id() != QPageSize::Custom) {
            return standard;
        }
    }
    // Tenths of a millimetre become millimetres: 2159 gives 215.9. The division must be in
    // floating point to keep the fraction.
    return QPageSize(QSizeF(settings.paperSize.cx / 10.0, settings.paperSize.cy / 10.0), QPageSize::Millimeter);
}

// A printer set up for the job's settings.
void SetUp(QPrinter& printer, const QPrinterInfo& info, const PrinterSettings& settings) {
    printer.setPrinterName(info.printerName());
    // A resolution of 0 or less leaves the printer at its own.
    if (settings.resolution > 0) {
        printer.setResolution(settings.resolution);
    }
    printer.setPageSize(PageSizeOf(info, settings));
    printer.setPageOrientation(settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    // Vertical duplex turns over the long edge and horizontal duplex over the short one; other
    // values print one side.
    printer.setDuplex(settings.duplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                      : settings.duplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                            : QPrinter::DuplexNone);
    printer.setColorMode(settings.color == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
    printer.setCopyCount(1);
}

class QtPrinters : public PrinterProvider {
public:
    std::vector<PrinterDestination> Destinations() override {
        std::vector<PrinterDestination> list;
        // Every queue the print system reports; one without a location is where its device is.
        for (const CupsQueue& queue : ListCupsQueues()) {
            list.push_back({queue.name, queue.makeAndModel, CupsQueuePort(queue)});
        }
        return list;
    }

    std::string DefaultDevice() override { return QStringToUtf8(QPrinterInfo::defaultPrinterName()); }

    std::vector<PrinterPaper> Papers(const std::string& device) override {
        std::vector<PrinterPaper> papers;
        const QPrinterInfo info = QPrinterInfo::printerInfo(Name(device));
        // An unknown device gets an empty list, unlike a known printer that reports no papers,
        // which gets the standard ones below.
        if (info.isNull()) {
            return papers;
        }
        for (const QPageSize& size : info.supportedPageSizes()) {
            papers.push_back(PaperOf(size));
        }
        if (papers.empty()) {
            // A queue without a printer description (a raw queue) passes a job on as it is: it takes any
            // paper the job names.
            return StandardPapers();
        }
        return papers;
    }

    std::vector<PrinterPaper> StandardPapers() override {
        std::vector<PrinterPaper> papers;
        for (int id = 0; id < QPageSize::LastPageSize; ++id) {
            const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
            // Papers without a Windows code cannot be named in the settings, and codes from
            // DMPAPER_USER up are kept out because that value marks a paper given by its size.
            if (size.isValid() && size.windowsId() > 0 && size.windowsId() < DMPAPER_USER) {
                papers.push_back(PaperOf(size));
            }
        }
        return papers;
    }

    PrinterCapabilities Capabilities(const std::string& device) override {
        PrinterCapabilities capabilities;
        const QPrinterInfo info = QPrinterInfo::printerInfo(Name(device));
        if (info.isNull()) {
            return capabilities;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        // The resolution the printer takes in high resolution mode goes first, the same value
        // DefaultSettings returns. The loop then adds the others without repeating it: 600 first
        // and a reported 300 and 600 give 600, 300.
        capabilities.resolutions.push_back(printer.resolution());
        for (const int dpi : info.supportedResolutions()) {
            if (std::find(capabilities.resolutions.begin(), capabilities.resolutions.end(), dpi) ==
                capabilities.resolutions.end()) {
                capabilities.resolutions.push_back(dpi);
            }
        }
        const auto duplex = info.supportedDuplexModes();
        // Either way of turning the sheet is enough to count as duplex.
        capabilities.duplex = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
        capabilities.color = info.supportedColorModes().contains(QPrinter::Color);
        return capabilities;
    }

    std::optional<PrinterSettings> DefaultSettings(const std::string& device) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(Name(device));
        if (info.isNull()) {
            return std::nullopt;
        }
        PrinterSettings settings;
        const PrinterPaper paper = PaperOf(info.defaultPageSize());
        // A default paper without a Windows code is passed on by its size, which PageSizeOf uses
        // when it sees DMPAPER_USER.
        settings.paperCode = paper.code > 0 ? paper.code : DMPAPER_USER;
        settings.paperSize = paper.size;
        const QPrinter::DuplexMode duplex = info.defaultDuplexMode();
        settings.duplex = duplex == QPrinter::DuplexLongSide    ? DMDUP_VERTICAL
                          : duplex == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                                : DMDUP_SIMPLEX;
        settings.color = info.defaultColorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
        QPrinter printer(info, QPrinter::HighResolution);
        settings.resolution = printer.resolution();
        return settings;
    }

    std::optional<PrinterGeometry> Geometry(const std::string& device, const PrinterSettings& settings) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(Name(device));
        if (info.isNull()) {
            return std::nullopt;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        // Must come before the layout is read: paper, orientation and resolution all change the
        // rectangles below.
        SetUp(printer, info, settings);
        const int dpi = printer.resolution();
        const QPageLayout layout = printer.pageLayout();
        const QRect full = layout.fullRectPixels(dpi);
        const QRect paint = layout.paintRectPixels(dpi);
        PrinterGeometry geometry;
        geometry.dpiX = geometry.dpiY = dpi;
        geometry.physicalWidth = full.width();
        geometry.physicalHeight = full.height();
        // Offsets run from the sheet's corner to the printable area. On a sheet 4960 pixels wide,
        // a printable area starting at 100 and 4760 wide gives an offset of 100 and leaves 100 on
        // the right.
        geometry.offsetX = paint.left() - full.left();
        geometry.offsetY = paint.top() - full.top();
        geometry.printableWidth = paint.width();
        geometry.printableHeight = paint.height();
        return geometry;
    }

    std::unique_ptr<PrintDocument> OpenJob(const PrintTarget& target) override {
        // Drawing the job is left to the installed graphics; without one there is no job, and the
        // caller gets null.
        return HasGraphics() ? GetGraphics().CreatePrintDocument(target) : nullptr;
    }
};

}  // namespace

std::unique_ptr<PrinterProvider> CreateQtPrinters() { return std::make_unique<QtPrinters>(); }

JobOptions SetUpQtPrinter(QPrinter& printer, const PrintTarget& target) {
    const PrinterSettings& settings = target.settings;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QPrinterInfo info = QPrinterInfo::printerInfo(Name(target.name));
    // A destination Qt does not know still gets a page, taken from the size in the settings.
    const QPageSize page =
        info.isNull() ? QPageSize(QSizeF(settings.paperSize.cx / 10.0, settings.paperSize.cy / 10.0),
                                  QPageSize::Millimeter)
                      : PageSizeOf(info, settings);
    if (settings.resolution > 0) {
        printer.setResolution(settings.resolution);
    }
    printer.setPageSize(page);
    printer.setPageOrientation(settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setColorMode(settings.color == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
    printer.setCopyCount(1);
    JobOptions options;
    options.emplace_back("media", QStringToUtf8(page.key()));
    // Duplex is not set on the printer here: it travels as this option, to be applied when the
    // file is sent.
    options.emplace_back("sides", settings.duplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                                  : settings.duplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                                        : "one-sided");
    options.emplace_back("print-color-mode", settings.color == DMCOLOR_MONOCHROME ? "monochrome" : "color");
    // A resolution of 600 is sent as 600dpi. Without one the option is left out, and the printer
    // above keeps its own resolution too.
    if (settings.resolution > 0) {
        options.emplace_back("printer-resolution", std::to_string(settings.resolution) + "dpi");
    }
    return options;
}
