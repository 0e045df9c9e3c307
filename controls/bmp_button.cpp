/*
 * Loads up to four bitmaps for a push button and paints the one that suits its state inside a
 * raised or sunken border. AutoLoad and the numeric LoadBitmaps both go through the string
 * version, which fills the four bitmap members. DrawItem only reads these and falls back to the up
 * bitmap when a state has none of its own.
 */
#include "controls/bmp_button.h"

#include "controls/bitmap_resources.h"
#include "controls/control_messages.h"

bool CBmpButton::Create(std::string_view caption, std::uint32_t style, const Rect& rect, Dialog& parent,
                        int id) {
    return parent.CreateOwnerButton(caption, style, rect, id, *this);
}

bool CBmpButton::LoadBitmaps(std::string_view up, std::string_view down, std::string_view focus,
                             std::string_view disabled) {
    m_bitmap = Bitmap();
    m_bitmapSel = Bitmap();
    m_bitmapFocus = Bitmap();
    m_bitmapDisabled = Bitmap();
    if (!LoadBitmapResource(up, m_bitmap)) {
        return false;
    }
    bool all = true;
    if (!down.empty()) {
        // The load stands before && so that it runs even after an earlier failure; a missing
        // bitmap does not keep the later ones from loading.
        all = LoadBitmapResource(down, m_bitmapSel) && all;
    }
    if (!focus.empty()) {
        all = LoadBitmapResource(focus, m_bitmapFocus) && all;
    }
    if (!disabled.empty()) {
        all = LoadBitmapResource(disabled, m_bitmapDisabled) && all;
    }
    Invalidate();
    return all;
}

bool CBmpButton::LoadBitmaps(int up, int down, int focus, int disabled) {
    // An id of 0 becomes an empty name, which the string version skips for the optional bitmaps.
    auto name = [](int id) { return id == 0 ? std::string() : BitmapResourceName(id); };
    return LoadBitmaps(name(up), name(down), name(focus), name(disabled));
}

bool CBmpButton::AutoLoad(int id, Dialog& parent) {
    parent.SubclassDlgItem(id, *this);
    std::string text = GetWindowText();
    // The result is ignored because it is also false when only an optional bitmap is missing.
    LoadBitmaps(text + "U", text + "D", text + "F", text + "X");
    return !m_bitmap.IsEmpty();
}

void CBmpButton::DrawItem(const DrawItemInfo& info) {
    DeviceContext& dc = *info.dc;
    const bool pressed = (info.itemState & ODS_SELECTED) != 0;
    const Bitmap* bitmap = &m_bitmap;
    // Pressed goes before focus and focus before disabled, but a state without a bitmap lets the
    // next one be tried: a pressed button with focus and no down bitmap shows the focus bitmap.
    if (pressed && !m_bitmapSel.IsEmpty()) {
        bitmap = &m_bitmapSel;
    } else if ((info.itemState & ODS_FOCUS) && !m_bitmapFocus.IsEmpty()) {
        bitmap = &m_bitmapFocus;
    } else if ((info.itemState & ODS_DISABLED) && !m_bitmapDisabled.IsEmpty()) {
        bitmap = &m_bitmapDisabled;
    }
    const Rect item = info.rcItem;
    const ColorRef face = GetSysColor(SystemColor::kButtonFace);
    dc.FillSolidRect(item, face);

    if (!bitmap->IsEmpty()) {
        Rect place = item;
        // Each axis is handled alone: a 16-pixel bitmap in a 30-pixel item starts 7 pixels in,
        // while a bitmap larger than the item is squeezed to the item's size.
        if (item.Width() > bitmap->Width()) {
            place.left = item.left + (item.Width() - bitmap->Width()) / 2;
            place.right = place.left + bitmap->Width();
        }
        if (item.Height() > bitmap->Height()) {
            place.top = item.top + (item.Height() - bitmap->Height()) / 2;
            place.bottom = place.top + bitmap->Height();
        }
        if (pressed) {
            place = place.Offset(1, 1);
        }
        dc.DrawBitmap(place.left, place.top, place.Width(), place.Height(), *bitmap, 0, 0, bitmap->Width(),
                      bitmap->Height(), SRCCOPY);
    }

    const ColorRef white = MakeRgb(255, 255, 255);
    const ColorRef black = MakeRgb(0, 0, 0);
    // The bottom and right strips are painted last and so own the corners they share with the top
    // and left ones.
    auto border = [&](int width, ColorRef topLeft, ColorRef bottomRight) {
        dc.FillSolidRect(Rect{item.left, item.top, item.right, item.top + width}, topLeft);
        dc.FillSolidRect(Rect{item.left, item.top, item.left + width, item.bottom}, topLeft);
        dc.FillSolidRect(Rect{item.left, item.bottom - width, item.right, item.bottom}, bottomRight);
        dc.FillSolidRect(Rect{item.right - width, item.top, item.right, item.bottom}, bottomRight);
    };
    if (pressed) {
        border(2, black, white);
    } else {
        border(2, white, black);
    }
    // This repaints only the outer pixel of the 2-pixel border, so the white and black chosen
    // above remain visible on the inner one.
    border(1, face, black);
}

void CBmpButton::PostNcDestroy() {
    // With m_autoDelete set the button must have been made with new, and nothing may touch it
    // after this call.
    if (m_autoDelete) {
        delete this;
    }
}

std::intptr_t CBmpButton::HandleMessage(const Message& message) {
    return AnswerTipText(message, m_tipText);
}
