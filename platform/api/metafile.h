// A metafile: a surface that keeps every drawing call as a record, to be played back into another device
// context scaled to a rectangle (the OLE item's picture, thumbnails), and read by tests through a recording
// device (platform/testing). Records are in the metafile's own pixels.
#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/api/device_context.h"
#include "platform/api/surface.h"

struct PatBltRecord {
    Rect rect;
    DeviceBrush brush;
    Rop3 rop = PATCOPY;
};
struct PathRecord {
    DevicePath path;
    std::optional<DevicePen> pen;
    std::optional<DeviceBrush> brush;
    Rop2 rop = Rop2::CopyPen;
};
struct TextRecord {
    DeviceText text;
};
struct BlitRecord {
    Rect dest;
    std::shared_ptr<const Bitmap> bitmap;
    Rect sourceRect;
    BlitParams params;  // params.mask points into `mask` (or is null)
    std::shared_ptr<const Bitmap> mask;
};

struct MetafileRecord {
    std::variant<PatBltRecord, PathRecord, TextRecord, BlitRecord> op;
    std::optional<Region> clip;
};

class Metafile : public Surface {
public:
    // A frame of the size in pixels at the resolution; measuring goes to the font engine.
    Metafile(FontEngine& fonts, Size frame, int dpi);

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    Size PixelSize() const override { return m_frame; }
    FontEngine& Fonts() override { return m_fonts; }

    void PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) override;
    void DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                  const SurfaceState& state) override;
    void DrawText(const DeviceText& text, const SurfaceState& state) override;
    void Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect, const BlitParams& params,
              const SurfaceState& state) override;

    const std::vector<MetafileRecord>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

    // Draws every record into the target, the frame scaled onto the logical rectangle, inside the target's
    // clip.
    void Play(DeviceContext& target, const Rect& logicalDest) const;

private:
    FontEngine& m_fonts;
    Size m_frame;
    int m_dpi;
    std::vector<MetafileRecord> m_records;
};
