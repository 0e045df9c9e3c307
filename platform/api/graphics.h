// The platform's drawing services as one interface: fonts and the devices the core creates itself (the
// measuring devices, off-screen images, print and PDF documents). The running program installs the Qt
// implementation at start-up, tests a recording one; the core reaches it through GetGraphics().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/api/device_context.h"
#include "platform/api/font.h"
#include "platform/api/printer_settings.h"

// A document of pages drawn one by one: a PDF file or a printer job. Each page's device context is set to
// the page's pixels (the text mapping); callers set their own mapping.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    // The device context of a new page; null when the page cannot be started.
    virtual DeviceContext* BeginPage() = 0;
    virtual bool EndPage() = 0;
    // Finishes the document; false when it could not be written (the file or printer failed).
    virtual bool Finish() = 0;
    // Drops the document unfinished: a file is not written, a printer job is withdrawn. Destroying an
    // unfinished document drops it as well.
    virtual void Abort() {}
    // Why Finish failed, as the printer or the print system put it (UTF-8; empty when it gave no reason).
    virtual std::string FailureReason() const { return {}; }
};

struct PrintTarget {
    enum Kind { Pdf, Printer } kind = Pdf;
    std::string name;            // UTF-8: the PDF file path, or the printer name (empty: the default printer)
    Size paperSize{2100, 2970};  // 0.1 mm
    int dpi = 600;
    std::string title;  // UTF-8 document title
    // Printer jobs: the destination's driver and port (UTF-8) and what the job asks of it; one copy always
    // (the program counts copies itself).
    std::string driver;
    std::string port;
    PrinterSettings settings;
};

// A picture file decoded: its pixels (transparent parts on white) and its natural size in 0.01 mm.
struct DecodedPicture {
    Bitmap pixels;
    Size himetric;
};

inline constexpr int kMaxPictureSide = 32767;
inline constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

class Graphics {
public:
    virtual ~Graphics() = default;
    virtual FontEngine& Fonts() = 0;
    // The fixed virtual measuring device: 1/600 inch pixels, unhinted fonts, draws nothing.
    virtual std::unique_ptr<DeviceContext> CreateMeasuringDC() = 0;
    // A device of the screen's resolution that measures only (where the system measures on a client DC).
    virtual std::unique_ptr<DeviceContext> CreateScreenDC() = 0;
    // An off-screen image of the size, white, at the resolution; its pixels are the surface's Pixels().
    virtual std::unique_ptr<DeviceContext> CreateImageDC(int width, int height, int dpi) = 0;
    // The same for drawing onto a device of the pixel ratio (Surface::PixelRatio): width x height device
    // pixels of ratio x ratio pixels each, that a blit copies one to one onto that device's pixels. Devices
    // without pixel ratios give CreateImageDC's image.
    virtual std::unique_ptr<DeviceContext> CreateImageDCAtRatio(int width, int height, int dpi,
                                                                double pixelRatio) {
        (void)pixelRatio;
        return CreateImageDC(width, height, dpi);
    }
    // Null when the document cannot be opened; for a PDF file errno then holds the system's reason.
    virtual std::unique_ptr<PrintDocument> CreatePrintDocument(const PrintTarget& target) = 0;
    // The picture in a file's bytes (BMP, JPG, GIF, PNG, ICO, CUR); nothing when they do not decode or claim
    // more than kMaxPicturePixels pixels or a side over kMaxPictureSide (checked before decoding).
    virtual std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> fileBytes) = 0;
};

// The installed services; installing null removes them. GetGraphics must not be called before one is
// installed.
void SetGraphics(Graphics* graphics);
Graphics& GetGraphics();
bool HasGraphics();
