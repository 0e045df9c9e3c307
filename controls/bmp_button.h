// An owner-drawn push button showing a bitmap for each state (up, down, focus, disabled; only up is
// required), with a tooltip text.
#pragma once

#include <string>

#include "platform/api/bitmap.h"
#include "platform/api/dialog.h"

class CBmpButton : public DialogControl {
public:
    // Adds the button to the dialog as an owner-drawn button at the pixel rectangle.
    bool Create(std::string_view caption, std::uint32_t style, const Rect& rect, Dialog& parent, int id);
    // Drops the bitmaps it had and loads the given ones (empty names or 0 ids are left out). False at once
    // when the up bitmap does not load; else true only when every requested bitmap loaded.
    bool LoadBitmaps(std::string_view up, std::string_view down = {}, std::string_view focus = {},
                     std::string_view disabled = {});
    bool LoadBitmaps(int up, int down = 0, int focus = 0, int disabled = 0);
    // Attaches to the dialog's item and loads the bitmaps named by its text T: T+"U", T+"D", T+"F", T+"X".
    // Returns whether the up bitmap loaded.
    bool AutoLoad(int id, Dialog& parent);

    void DrawItem(const DrawItemInfo& info) override;
    void PostNcDestroy() override;
    std::intptr_t HandleMessage(const Message& message) override;

    Bitmap m_bitmap;          // up
    Bitmap m_bitmapSel;       // down (pressed)
    Bitmap m_bitmapFocus;     // focus
    Bitmap m_bitmapDisabled;  // disabled
    int m_autoDelete = 0;
    const char* m_tipText = "";
};
