/*
 * Builds a small tile in memory and paints dialog backgrounds with it. The constructor makes the
 * tile once; erasing and control colouring both test it for emptiness and hand over to Dialog when
 * it is empty.
 */
#include "setup/bitmap_dlg.h"

#include "platform/api/surface.h"

namespace zsetup {

Bitmap MakeBackgroundTile() {
    constexpr int kSize = 48;
    Bitmap tile(kSize, kSize, PixelFormat::Rgb32);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // A light ground, a shade darker on every sixth diagonal, a touch of blue towards the bottom.
            const int grain = (x + y) % 6 == 0 ? 10 : 0;
            // Falls from 248 in the top row to 241 in row 47, since 47 / 6 is 7. The grain meets
            // itself across tile edges because 48 is a multiple of 6.
            const int blue = 248 - y / 6;
            tile.SetPixel(x, y, MakeRgb(218 - grain, 228 - grain, blue - grain));
        }
    }
    return tile;
}

CBitmapDlg::CBitmapDlg(DialogDesc desc, MessageTarget* parent)
    : Dialog(std::move(desc), parent), m_bitmap(MakeBackgroundTile()) {}

bool CBitmapDlg::OnEraseBkgnd(DeviceContext& dc, const Rect& client) {
    if (m_bitmap.IsEmpty()) {
        return Dialog::OnEraseBkgnd(dc, client);
    }
    const int width = m_bitmap.Width();
    const int height = m_bitmap.Height();
    // Tiles at the right and bottom edges are drawn whole, even past the client area.
    for (int y = client.top; y < client.bottom; y += height) {
        for (int x = client.left; x < client.right; x += width) {
            dc.DrawBitmap(x, y, width, height, m_bitmap, 0, 0, width, height, SRCCOPY);
        }
    }
    return true;
}

ControlColors CBitmapDlg::OnCtlColor(int id) const {
    const Item* item = FindItem(id);
    if (!m_bitmap.IsEmpty() && item != nullptr && item->desc.kind == ControlKind::Static) {
        ControlColors colors;
        colors.background = ControlBackground::kTransparent;
        return colors;
    }
    return Dialog::OnCtlColor(id);
}

}  // namespace zsetup
