/*
 * Keeps a percentage and paints it as a row of blocks; SetPos only stores and invalidates, and the
 * drawing happens in OnPaint.
 */
#include "controls/progress_ctrl.h"

#include <algorithm>

#include "controls/flat_button.h"
#include "platform/api/system_colors.h"

CProgressCtrl::~CProgressCtrl() {
    // Runs while the object is still a complete CProgressCtrl, before the base destructor.
    DestroyWindow();
}

void CProgressCtrl::SetPos(int percent) {
    const int pos = std::clamp(percent, 0, 100);
    if (pos != m_pos) {
        m_pos = pos;
        Invalidate();
    }
}

void CProgressCtrl::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect r = GetClientRect();
    dc->FillSolidRect(r, GetSysColor(SystemColor::kButtonFace));
    DrawEdgePair(*dc, r, GetSysColor(SystemColor::kButtonShadow), GetSysColor(SystemColor::kButtonHighlight));
    const Rect inside = r.Inflated(-2, -2);
    if (inside.IsEmpty()) {
        return;
    }
    // An inside width of 200 at 33 percent gives 66 filled pixels.
    const int filled = inside.Width() * m_pos / 100;
    const int block = std::max(2, inside.Height() * 2 / 3);
    const ColorRef colour = GetSysColor(SystemColor::kHighlight);
    for (int x = inside.left; x < inside.left + filled; x += block + 2) {
        // Cuts the last block at the filled width: with blocks of 8 and gaps of 2, the one
        // starting at 60 ends at 66.
        const int right = std::min(x + block, inside.left + filled);
        dc->FillSolidRect({x, inside.top, right, inside.bottom}, colour);
    }
}
