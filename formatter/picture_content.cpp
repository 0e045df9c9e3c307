/*
 * Turns file bytes or ready pixels into shared, constant content that draws itself. Bytes go to
 * the metafile parser first and, when it gives nothing, to the platform's decoder, whose pixels
 * are wrapped in the same bitmap content as ready ones. Drawing converts the wanted part from 0.01
 * mm to pixels and stretches it over the destination.
 */
#include "formatter/picture_content.h"

#include <algorithm>

#include "formatter/metafile_picture.h"
#include "platform/api/graphics.h"

namespace {

class BitmapContent : public PictureContent {
public:
    explicit BitmapContent(DecodedPicture picture) : m_picture(std::move(picture)) {
        // Render divides by both sides, so neither may be 0.
        m_picture.himetric.cx = std::max(m_picture.himetric.cx, 1);
        m_picture.himetric.cy = std::max(m_picture.himetric.cy, 1);
    }
    Size NaturalSize() const override { return m_picture.himetric; }
    bool Render(DeviceContext& dc, const Rect& dest, const Rect& source) const override {
        const Bitmap& pixels = m_picture.pixels;
        const Size natural = m_picture.himetric;
        // With 200 pixels over a natural width of 1000, a left edge of 250 falls on pixel 50; a
        // part narrower than one pixel still takes one.
        const int sx = MulDiv(source.left, pixels.Width(), natural.cx);
        const int sy = MulDiv(source.top, pixels.Height(), natural.cy);
        const int sw = std::max(1, MulDiv(source.Width(), pixels.Width(), natural.cx));
        const int sh = std::max(1, MulDiv(source.Height(), pixels.Height(), natural.cy));
        if (dest.IsEmpty() || pixels.IsEmpty()) {
            return false;
        }
        dc.DrawBitmap(dest.left, dest.top, dest.Width(), dest.Height(), pixels, sx, sy, sw, sh, SRCCOPY);
        return true;
    }

private:
    DecodedPicture m_picture;
};

}  // namespace

std::shared_ptr<const PictureContent> DecodePictureContent(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    if (std::shared_ptr<const MetafilePicture> metafile = MetafilePicture::Parse(bytes)) {
        return metafile;
    }
    // Metafiles have been tried by now, so they load even without graphics.
    if (!HasGraphics()) {
        return nullptr;
    }
    std::optional<DecodedPicture> decoded = GetGraphics().DecodePicture(bytes);
    if (!decoded || decoded->pixels.IsEmpty()) {
        return nullptr;
    }
    return std::make_shared<BitmapContent>(std::move(*decoded));
}

std::shared_ptr<const PictureContent> MakeBitmapContent(Bitmap pixels, Size himetric) {
    if (pixels.IsEmpty()) {
        return nullptr;
    }
    return std::make_shared<BitmapContent>(DecodedPicture{std::move(pixels), himetric});
}

int UseDevicePixels(DeviceContext& dc) {
    const int saved = dc.SaveDC();
    dc.SetMapMode(MapMode::Text);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    return saved;
}
