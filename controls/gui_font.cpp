/*
 * Describes one fixed face and height and has the font engine of the context's surface create it.
 */
#include "controls/gui_font.h"

Font DefaultGuiFont(DeviceContext& dc) {
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";  // 宋体
    desc.height = -12;
    return dc.GetSurface().Fonts().CreateFont(desc);
}
