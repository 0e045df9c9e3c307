// A surface that only measures: it has a resolution, a size and fonts, and drawing on it does nothing. The
// virtual measuring device of the layout is one at 600 dots per inch, so that lines measured once keep their
// widths on the screen, in the preview and on the printer.
#pragma once

#include "platform/api/surface.h"

inline constexpr int kMeasuringDpi = 600;

class MeasuringSurface : public Surface {
public:
    MeasuringSurface(FontEngine& fonts, int dpi = kMeasuringDpi, Size size = {4961, 7016})
        : m_fonts(fonts), m_dpi(dpi), m_size(size) {}

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    Size PixelSize() const override { return m_size; }
    FontEngine& Fonts() override { return m_fonts; }
    void PatBlt(const Rect&, const DeviceBrush&, Rop3, const SurfaceState&) override {}
    void DrawPath(const DevicePath&, const DevicePen*, const DeviceBrush*, Rop2,
                  const SurfaceState&) override {}
    void DrawText(const DeviceText&, const SurfaceState&) override {}
    void Blit(const Rect&, const Bitmap&, const Rect&, const BlitParams&, const SurfaceState&) override {}

private:
    FontEngine& m_fonts;
    int m_dpi;
    Size m_size;
};
