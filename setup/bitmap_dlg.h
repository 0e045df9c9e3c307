// The installer's dialog base: it holds the background picture (bitmap 129, a tile the installer draws
// itself), tiles it over the client area from the top-left corner row by row, and lets the static controls
// show it through (no background of their own).
#pragma once

#include "platform/api/bitmap.h"
#include "platform/api/dialog.h"

namespace zsetup {

inline constexpr int IDB_BACKGROUND = 129;

// The background tile: a soft blue-grey paper with a fine diagonal grain.
Bitmap MakeBackgroundTile();

class CBitmapDlg : public Dialog {
public:
    // Loads bitmap 129.
    CBitmapDlg(DialogDesc desc, MessageTarget* parent);

    const Bitmap& BackgroundTile() const { return m_bitmap; }
    bool HasOwnBackground() const override { return !m_bitmap.IsEmpty(); }
    // Without the bitmap the default erase; with it the tiles; true.
    bool OnEraseBkgnd(DeviceContext& dc, const Rect& client) override;
    // While the bitmap is loaded, static controls draw no background of their own.
    ControlColors OnCtlColor(int id) const override;

private:
    Bitmap m_bitmap;
};

}  // namespace zsetup
