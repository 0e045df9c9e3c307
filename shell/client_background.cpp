/*
 * Fills the part of the workspace to be painted with its colour, then draws the centred picture
 * over it, clipped to that part.
 */
#include "shell/client_background.h"

#include <algorithm>

#include "formatter/picture.h"
#include "platform/api/system_colors.h"
#include "shell/art_pictures.h"

Rect CClientBackground::PictureRect(Size client) {
    // A client 800 wide gives (800 - 536) / 2 = 132; one 400 wide would give -68, so 0 keeps the
    // picture's left edge visible.
    const int left = std::max(0, (client.cx - kArtWidth) / 2);
    const int top = std::max(0, (client.cy - kArtHeight) / 2);
    return {left, top, left + kArtWidth, top + kArtHeight};
}

void CClientBackground::Paint(DeviceContext& dc, Size client, const Rect* update) {
    // Made once, at the first paint.
    static CPic picture;
    // The static picture is shared by later paints, which skip the loading.
    if (!picture.IsDecoded()) {
        picture.LoadPixels(WorkspacePicturePixels(), kArtHimetric);
    }
    const Rect whole{0, 0, client.cx, client.cy};
    const Rect area = update ? Intersect(*update, whole) : whole;
    if (area.IsEmpty()) {
        return;
    }
    dc.FillSolidRect(area, GetSysColor(SystemColor::kAppWorkspace));
    const Rect place = PictureRect(client);
    DrawInfo info(&dc, place.left, place.top);
    info.width = kArtWidth;
    info.height = kArtHeight;
    info.clip = area;
    info.background = GetSysColor(SystemColor::kAppWorkspace);
    picture.Draw(info);
}
