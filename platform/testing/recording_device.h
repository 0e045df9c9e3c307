// A device for tests: a device context whose surface records every call (a Metafile) and fake fonts with
// known metrics. Dump() lists the recorded calls as stable text, one line each, in device pixels:
//   clip none | clip (l,t)-(r,b) [(l,t)-(r,b) ...]         printed when the clip changes
//   patblt (l,t)-(r,b) PATCOPY solid #RRGGBB
//   path M(x,y) L(x,y) C(x,y)(x,y)(x,y) Z pen=solid/1/#RRGGBB brush=... rop=13
//   text (x,y) "UTF-8" at 0,16 font "family" h=-16 w=0 esc=0 color=#RRGGBB
//   blit (l,t)-(r,b) from 8x8 rgb32 (l,t)-(r,b) SRCCOPY [mask] [transparent=#RRGGBB]
#pragma once

#include <memory>
#include <string>

#include "platform/api/device_context.h"
#include "platform/api/graphics.h"
#include "platform/api/metafile.h"
#include "platform/testing/fake_font_engine.h"

class RecordingDevice {
public:
    explicit RecordingDevice(int dpi = 96, Size size = {800, 600});

    DeviceContext& DC() { return m_dc; }
    FakeFontEngine& Fonts() { return m_fonts; }
    Metafile& Recorder() { return m_recorder; }
    std::string Dump() const;
    void Clear() { m_recorder.Clear(); }

private:
    FakeFontEngine m_fonts;
    Metafile m_recorder;
    DeviceContext m_dc;
};

// The text form of one colour, "#RRGGBB".
std::string DumpColor(ColorRef c);
// Every record of a metafile in the form above.
std::string DumpRecords(const Metafile& metafile);

// Graphics services for core tests: fake fonts; every device records (image devices also keep white pixels
// that nothing draws into).
class RecordingGraphics : public Graphics {
public:
    FontEngine& Fonts() override { return m_fonts; }
    std::unique_ptr<DeviceContext> CreateMeasuringDC() override;
    std::unique_ptr<DeviceContext> CreateScreenDC() override;
    std::unique_ptr<DeviceContext> CreateImageDC(int width, int height, int dpi) override;
    std::unique_ptr<PrintDocument> CreatePrintDocument(const PrintTarget& target) override;
    // Decodes nothing (tests of picture drawing use the Qt services).
    std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t>) override {
        return std::nullopt;
    }

private:
    FakeFontEngine m_fonts;
};
