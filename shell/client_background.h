#pragma once
// The empty workspace of the main window (behind the document windows): the workspace colour with the
// program's own picture centred on it (at the top or left edge when the area is smaller than the picture).

#include "platform/api/bitmap.h"
#include "platform/api/device_context.h"

class CClientBackground {
public:
    // The picture's place in a workspace of the size.
    static Rect PictureRect(Size client);
    // Paints the workspace of the size (the update rectangle only, when given) on the device context.
    static void Paint(DeviceContext& dc, Size client, const Rect* update = nullptr);
};
