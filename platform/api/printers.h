// The printers the program can print on: the system's print queues (a PrinterProvider: Qt's print support
// over CUPS in the program, fake printers in tests) plus one printer of the program's own, "PDF 文件", which
// writes PDF files through the program's PDF writer. The functions below are the one way the core asks about
// printers; they add the PDF printer to whatever the provider lists and keep the run's default printer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/api/geometry.h"
#include "platform/api/graphics.h"
#include "platform/api/printer_settings.h"

// A print destination: device = queue name (with "/instance" for an instance), driver = make and model,
// port = location (the device address, or the queue name, for a queue without one); all UTF-8.
struct PrinterDestination {
    std::string device;
    std::string driver;
    std::string port;

    bool operator==(const PrinterDestination&) const = default;
};

// A paper a printer takes: its DMPAPER code, its size in 0.1 mm (portrait) and its name as the print system
// gives it (UTF-8; empty when it has none).
struct PrinterPaper {
    PrinterPaper() = default;
    PrinterPaper(int paperCode, Size paperSize, std::string paperName = {})
        : code(paperCode), size(paperSize), name(std::move(paperName)) {}

    int code = 0;
    Size size;
    std::string name;

    bool operator==(const PrinterPaper&) const = default;
};

// What a printer offers beyond its papers, for the printer's options dialog.
struct PrinterCapabilities {
    std::vector<int> resolutions;  // dots per inch, the printer's own first
    bool duplex = false;
    bool color = false;
};

// A job's page as the printer sees it for a paper and orientation, in device dots: the resolution, the
// whole sheet, the offset of the printable area from the sheet's corner and the printable area's size.
struct PrinterGeometry {
    int dpiX = 600;
    int dpiY = 600;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 0;   // HORZRES
    int printableHeight = 0;  // VERTRES

    bool operator==(const PrinterGeometry&) const = default;
};

class PrinterProvider {
public:
    virtual ~PrinterProvider() = default;
    // The system's destinations, in its order.
    virtual std::vector<PrinterDestination> Destinations() = 0;
    // The system's default destination's device, empty when it has none.
    virtual std::string DefaultDevice() = 0;
    // The papers of a destination (the standard papers for one that passes jobs on as they are, a queue
    // without a printer description); empty when it is unknown.
    virtual std::vector<PrinterPaper> Papers(const std::string& device) = 0;
    // The papers the toolkit knows (offered by the PDF printer).
    virtual std::vector<PrinterPaper> StandardPapers() = 0;
    virtual PrinterCapabilities Capabilities(const std::string& device) = 0;
    // The destination's own configuration; nothing when it cannot be opened.
    virtual std::optional<PrinterSettings> DefaultSettings(const std::string& device) = 0;
    // The page of a job with the settings; nothing when the printer cannot be opened or refuses them.
    virtual std::optional<PrinterGeometry> Geometry(const std::string& device, const PrinterSettings& settings) = 0;
    // A job on a destination (target.kind Printer); null when it cannot be started.
    virtual std::unique_ptr<PrintDocument> OpenJob(const PrintTarget& target) = 0;
};

// The installed provider (null: only the PDF printer); installing null removes it.
void SetPrinterProvider(PrinterProvider* provider);
PrinterProvider* CurrentPrinterProvider();

// The program's own printer.
inline constexpr std::string_view kPdfPrinterDevice = "PDF \xE6\x96\x87\xE4\xBB\xB6";  // PDF 文件
inline constexpr std::string_view kPdfPrinterDriver = "PDF";
inline constexpr std::string_view kPdfPrinterPort = "FILE:";
inline constexpr int kPdfPrinterDpi = 600;
bool IsPdfPrinter(std::string_view device);
PrinterDestination PdfPrinterDestination();

// The provider's destinations followed by the PDF printer.
std::vector<PrinterDestination> ListPrinters();
// The run's default printer when one was set, else the provider's default, else the PDF printer.
std::string DefaultPrinterDevice();
// Makes the destination the default printer for the rest of the run (the destination need not be listed);
// an empty device clears it.
void SetRunDefaultPrinter(const PrinterDestination& destination);
std::optional<PrinterDestination> RunDefaultPrinter();
// The papers of a destination; the PDF printer offers the standard papers and then the logical paper's own
// size as DMPAPER_USER.
std::vector<PrinterPaper> PrinterPapers(const std::string& device, Size logicalPaper);
PrinterCapabilities PrinterCapabilitiesOf(const std::string& device);
std::optional<PrinterSettings> PrinterDefaultSettings(const std::string& device);
// The PDF printer: kPdfPrinterDpi dots per inch, the whole paper printable.
std::optional<PrinterGeometry> PrinterJobGeometry(const std::string& device, const PrinterSettings& settings);
// A job: a PDF file (target.kind Pdf, through the graphics services) or a destination of the provider; null
// when it cannot be started (for a PDF file with the system's reason in errno).
std::unique_ptr<PrintDocument> OpenPrintJob(const PrintTarget& target);
