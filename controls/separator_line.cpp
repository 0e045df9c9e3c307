/*
 * Paints a dark line with a white one directly beside or below it over the button face, which
 * gives the etched look.
 */
#include "controls/separator_line.h"

void CSeparatorLine::OnPaint(DeviceContext& dc) {
    Rect r = GetClientRect();
    dc.FillSolidRect(r, GetSysColor(SystemColor::kButtonFace));
    Pen before = dc.SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(92, 92, 92)});
    if (r.Width() < r.Height()) {
        int x = r.Width() / 2;
        dc.MoveTo(x, r.top);
        dc.LineTo(x, r.bottom);
        dc.SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(255, 255, 255)});
        dc.MoveTo(x + 1, r.top);
        dc.LineTo(x + 1, r.bottom);
    } else {
        int y = r.Height() / 2;
        dc.MoveTo(r.left, y);
        dc.LineTo(r.right, y);
        dc.SelectPen(Pen{PenStyle::Solid, 1, MakeRgb(255, 255, 255)});
        dc.MoveTo(r.left, y + 1);
        dc.LineTo(r.right, y + 1);
    }
    // The device context belongs to the caller, so its original pen goes back in.
    dc.SelectPen(before);
}
