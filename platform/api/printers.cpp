/*
 * Answers questions about printers by splitting on the device name: the PDF printer is answered
 * here from fixed values, other names go to the installed provider. Without a provider those
 * others get empty or null answers, while the PDF printer keeps working. The provider pointer and
 * the run's default printer are the shared state, and the provider is borrowed, so it must outlive
 * its installation.
 */
#include "platform/api/printers.h"

#include <array>

#include "platform/api/device_context.h"

namespace {

PrinterProvider* theProvider = nullptr;
// Takes precedence over the provider's default. It is stored as given, without a check that such a
// printer exists.
std::optional<PrinterDestination> theRunDefault;

// The papers offered when no provider names the toolkit's (0.1 mm, portrait).
const std::array<PrinterPaper, 7> kFallbackPapers = {{
    {DMPAPER_LETTER, {2159, 2794}},
    {5, {2159, 3556}},  // Legal
    {DMPAPER_A3, {2970, 4200}},
    {DMPAPER_A4, {2100, 2970}},
    {11, {1480, 2100}},  // A5
    {12, {2500, 3530}},  // B4 (JIS)
    {13, {1820, 2570}},  // B5 (JIS)
}};

}  // namespace

void SetPrinterProvider(PrinterProvider* provider) { theProvider = provider; }

PrinterProvider* CurrentPrinterProvider() { return theProvider; }

bool IsPdfPrinter(std::string_view device) { return device == kPdfPrinterDevice; }

PrinterDestination PdfPrinterDestination() {
    return {std::string(kPdfPrinterDevice), std::string(kPdfPrinterDriver), std::string(kPdfPrinterPort)};
}

std::vector<PrinterDestination> ListPrinters() {
    std::vector<PrinterDestination> list;
    if (theProvider != nullptr) {
        list = theProvider->Destinations();
    }
    list.push_back(PdfPrinterDestination());
    return list;
}

std::string DefaultPrinterDevice() {
    if (theRunDefault) {
        return theRunDefault->device;
    }
    if (theProvider != nullptr) {
        std::string device = theProvider->DefaultDevice();
        // An empty name means the system has no default, so the PDF printer is used as the last
        // resort.
        if (!device.empty()) {
            return device;
        }
    }
    return std::string(kPdfPrinterDevice);
}

void SetRunDefaultPrinter(const PrinterDestination& destination) {
    if (destination.device.empty()) {
        theRunDefault.reset();
    } else {
        theRunDefault = destination;
    }
}

std::optional<PrinterDestination> RunDefaultPrinter() { return theRunDefault; }

// The logical paper counts only for the PDF printer; for a provider's device it is ignored.
std::vector<PrinterPaper> PrinterPapers(const std::string& device, Size logicalPaper) {
    if (!IsPdfPrinter(device)) {
        return theProvider != nullptr ? theProvider->Papers(device) : std::vector<PrinterPaper>{};
    }
    std::vector<PrinterPaper> papers;
    if (theProvider != nullptr) {
        papers = theProvider->StandardPapers();
    }
    // Covers both a missing provider and one that knows no standard papers, so the PDF printer
    // still has papers to offer.
    if (papers.empty()) {
        papers.assign(kFallbackPapers.begin(), kFallbackPapers.end());
    }
    // A size with a zero or negative side is no usable paper and is left out.
    if (logicalPaper.cx > 0 && logicalPaper.cy > 0) {
        papers.push_back({DMPAPER_USER, logicalPaper});
    }
    return papers;
}

PrinterCapabilities PrinterCapabilitiesOf(const std::string& device) {
    if (IsPdfPrinter(device)) {
        return {{kPdfPrinterDpi}, false, true};
    }
    return theProvider != nullptr ? theProvider->Capabilities(device) : PrinterCapabilities{};
}

std::optional<PrinterSettings> PrinterDefaultSettings(const std::string& device) {
    if (IsPdfPrinter(device)) {
        PrinterSettings settings;
        settings.resolution = kPdfPrinterDpi;
        return settings;
    }
    return theProvider != nullptr ? theProvider->DefaultSettings(device) : std::nullopt;
}

std::optional<PrinterGeometry> PrinterJobGeometry(const std::string& device, const PrinterSettings& settings) {
    if (!IsPdfPrinter(device)) {
        return theProvider != nullptr ? theProvider->Geometry(device, settings) : std::nullopt;
    }
    // The page comes from the size alone and the paper code is not consulted, so callers must fill
    // in paperSize for standard papers too.
    if (settings.paperSize.cx <= 0 || settings.paperSize.cy <= 0) {
        return std::nullopt;
    }
    Size paper = settings.paperSize;
    // Paper sizes are kept in portrait, so landscape swaps the sides before the conversion to
    // dots.
    if (settings.orientation == DMORIENT_LANDSCAPE) {
        std::swap(paper.cx, paper.cy);
    }
    PrinterGeometry geometry;
    geometry.dpiX = geometry.dpiY = kPdfPrinterDpi;
    // Sizes are in 0.1 mm and an inch has 254 of those: A4's 2100 x 2970 gives 4961 x 7016 dots at
    // 600 dpi. The offsets stay 0 because the printable area is the whole sheet.
    geometry.physicalWidth = geometry.printableWidth = MulDiv(paper.cx, kPdfPrinterDpi, 254);
    geometry.physicalHeight = geometry.printableHeight = MulDiv(paper.cy, kPdfPrinterDpi, 254);
    return geometry;
}

std::unique_ptr<PrintDocument> OpenPrintJob(const PrintTarget& target) {
    // The choice rests on the target's kind, not on a device name, so a PDF job needs graphics
    // services but no provider.
    if (target.kind == PrintTarget::Pdf) {
        return HasGraphics() ? GetGraphics().CreatePrintDocument(target) : nullptr;
    }
    return theProvider != nullptr ? theProvider->OpenJob(target) : nullptr;
}
