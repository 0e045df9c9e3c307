/*
 * Packs a window's state into an owner-draw record; the record only points to the device context,
 * which must outlive it.
 */
#include "controls/window_button_item.h"

DrawItemInfo WindowButtonItem(const Window& window, DeviceContext& dc, bool pressed) {
    DrawItemInfo info;
    info.ctlId = window.GetDlgCtrlID();
    info.rcItem = window.GetClientRect();
    info.dc = &dc;
    info.itemState = (window.IsWindowEnabled() ? 0u : ODS_DISABLED) | (pressed ? ODS_SELECTED : 0u);
    return info;
}
