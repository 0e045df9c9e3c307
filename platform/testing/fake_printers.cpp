/*
 * Answers printer queries from records that a test adds, and records print jobs as metafiles, one
 * per page. OpenJob takes the page size and resolution from Geometry, stores a Job in the provider
 * and returns a document that writes into it. The job therefore outlives its document and can be
 * inspected afterwards, but the provider must outlive the document. The constructor installs the
 * provider and the destructor restores the previous one.
 */
#include "platform/testing/fake_printers.h"

#include <utility>

#include "platform/api/device_context.h"

namespace {

// Refers to a job and a font engine it doesn't own. The job owns the page metafiles; this object
// owns only the device context that draws on the latest one.
class FakeJobDocument : public PrintDocument {
public:
    FakeJobDocument(FakePrinters::Job& job, FontEngine& fonts, Size pixels, int dpi)
        : m_job(job), m_fonts(fonts), m_pixels(pixels), m_dpi(dpi) {}

    DeviceContext* BeginPage() override {
        m_job.pages.push_back(std::make_unique<Metafile>(m_fonts, m_pixels, m_dpi));
        // The returned pointer is good until the page or job ends or the next page begins, as each
        // of these destroys the context.
        m_dc = std::make_unique<DeviceContext>(*m_job.pages.back());
        return m_dc.get();
    }
    bool EndPage() override {
        m_dc.reset();
        return true;
    }
    bool Finish() override {
        m_dc.reset();
        m_job.finished = true;
        return true;
    }
    void Abort() override {
        // Only the flag tells an aborted job apart: pages recorded so far stay in it.
        m_dc.reset();
        m_job.aborted = true;
    }

private:
    FakePrinters::Job& m_job;
    FontEngine& m_fonts;
    Size m_pixels;
    int m_dpi;
    std::unique_ptr<DeviceContext> m_dc;
};

}  // namespace

FakePrinters::FakePrinters() : m_previous(CurrentPrinterProvider()) { SetPrinterProvider(this); }

FakePrinters::~FakePrinters() { SetPrinterProvider(m_previous); }

FakePrinters::Printer& FakePrinters::Add(std::string device, std::string driver, std::string port) {
    auto printer = std::make_unique<Printer>();
    printer->destination = {std::move(device), std::move(driver), std::move(port)};
    m_printers.push_back(std::move(printer));
    // Printers are held by pointer, so this reference stays valid when more are added, and a test
    // can go on changing the printer through it.
    return *m_printers.back();
}

const FakePrinters::Printer* FakePrinters::Find(const std::string& device) const {
    // Names must match exactly, and of two printers with the same name the first added is found.
    for (const auto& printer : m_printers) {
        if (printer->destination.device == device) {
            return printer.get();
        }
    }
    return nullptr;
}

std::vector<PrinterDestination> FakePrinters::Destinations() {
    std::vector<PrinterDestination> list;
    for (const auto& printer : m_printers) {
        list.push_back(printer->destination);
    }
    return list;
}

std::vector<PrinterPaper> FakePrinters::Papers(const std::string& device) {
    const Printer* printer = Find(device);
    return printer != nullptr ? printer->papers : std::vector<PrinterPaper>{};
}

std::vector<PrinterPaper> FakePrinters::StandardPapers() {
    // Sizes are in tenths of a millimetre: A4 is 2100 x 2970.
    return {{DMPAPER_LETTER, {2159, 2794}}, {DMPAPER_A3, {2970, 4200}}, {DMPAPER_A4, {2100, 2970}}};
}

PrinterCapabilities FakePrinters::Capabilities(const std::string& device) {
    const Printer* printer = Find(device);
    if (printer == nullptr) {
        return {};
    }
    return {{printer->dpi}, true, false};
}

std::optional<PrinterSettings> FakePrinters::DefaultSettings(const std::string& device) {
    const Printer* printer = Find(device);
    // The first paper serves as the default, so a printer without papers has no settings to offer.
    if (printer == nullptr || !printer->opens || printer->papers.empty()) {
        return std::nullopt;
    }
    PrinterSettings settings;
    settings.paperCode = printer->papers.front().code;
    settings.paperSize = printer->papers.front().size;
    settings.resolution = printer->dpi;
    settings.color = DMCOLOR_MONOCHROME;
    return settings;
}

std::optional<PrinterGeometry> FakePrinters::Geometry(const std::string& device, const PrinterSettings& settings) {
    const Printer* printer = Find(device);
    if (printer == nullptr || !printer->opens) {
        return std::nullopt;
    }
    const PrinterPaper* paper = nullptr;
    // The search runs to the end, so the last paper wins if a code occurs twice.
    for (const PrinterPaper& candidate : printer->papers) {
        if (candidate.code == settings.paperCode) {
            paper = &candidate;
        }
    }
    if (paper == nullptr) {
        return std::nullopt;
    }
    Size size = paper->size;
    // Papers are stored upright; any orientation other than landscape leaves them so.
    if (settings.orientation == DMORIENT_LANDSCAPE) {
        std::swap(size.cx, size.cy);
    }
    PrinterGeometry geometry;
    geometry.dpiX = geometry.dpiY = printer->dpi;
    // An inch has 254 tenths of a millimetre, so A4 at 300 dpi is 2100 * 300 / 254 = 2480 pixels
    // wide.
    geometry.physicalWidth = MulDiv(size.cx, printer->dpi, 254);
    geometry.physicalHeight = MulDiv(size.cy, printer->dpi, 254);
    geometry.offsetX = geometry.offsetY = printer->border;
    // The border is in pixels and comes off both sides: 50 leaves 2380 of those 2480.
    geometry.printableWidth = geometry.physicalWidth - 2 * printer->border;
    geometry.printableHeight = geometry.physicalHeight - 2 * printer->border;
    return geometry;
}

std::unique_ptr<PrintDocument> FakePrinters::OpenJob(const PrintTarget& target) {
    const Printer* printer = Find(target.name);
    if (printer == nullptr || !printer->opens) {
        return nullptr;
    }
    auto geometry = Geometry(target.name, target.settings);
    // Checked before the job is stored, so a paper code the printer doesn't have leaves no empty
    // job behind.
    if (!geometry) {
        return nullptr;
    }
    m_jobs.push_back(std::make_unique<Job>());
    m_jobs.back()->target = target;
    // Pages span the whole sheet, not just the printable area.
    return std::make_unique<FakeJobDocument>(*m_jobs.back(), m_fonts,
                                             Size{geometry->physicalWidth, geometry->physicalHeight},
                                             geometry->dpiX);
}
