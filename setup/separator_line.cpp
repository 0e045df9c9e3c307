/*
 * Paints a two-pixel groove through the middle of the control, a gray line with a white one beside
 * it.
 */
#include "setup/separator_line.h"

namespace zsetup {

void CSeparatorLine::OnPaint(DeviceContext& dc) {
    const Rect r = GetClientRect();
    const Pen before = dc.SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(92, 92, 92)});
    const bool vertical = r.Width() < r.Height();
    // A control 100 wide and 4 high gives at = 2: gray at y = 2, then white at y = 3.
    const int at = vertical ? r.Width() / 2 : r.Height() / 2;
    for (int shade = 0; shade < 2; ++shade) {
        if (vertical) {
            dc.MoveTo(at + shade, r.top);
            dc.LineTo(at + shade, r.bottom);
        } else {
            dc.MoveTo(r.left, at + shade);
            dc.LineTo(r.right, at + shade);
        }
        dc.SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(255, 255, 255)});
    }
    dc.SelectPen(before);
}

}  // namespace zsetup
