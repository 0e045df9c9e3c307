#include "controls/progress_ctrl.h"

#include <algorithm>

#include "platform/api/system_colors.h"

CProgressCtrl::~CProgressCtrl() {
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
    dc->FillSolidRect({r.left, r.top, r.right, r.top + 1}, GetSysColor(SystemColor::kButtonShadow));
    dc->FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, GetSysColor(SystemColor::kButtonShadow));
    dc->FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(SystemColor::kButtonHighlight));
    dc->FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, GetSysColor(SystemColor::kButtonHighlight));
    const Rect inside = r.Inflated(-2, -2);
    if (inside.IsEmpty()) {
        return;
    }
    const int filled = inside.Width() * m_pos / 100;
    const int block = std::max(2, inside.Height() * 2 / 3);
    const ColorRef colour = GetSysColor(SystemColor::kHighlight);
    for (int x = inside.left; x < inside.left + filled; x += block + 2) {
        const int right = std::min(x + block, inside.left + filled);
        dc->FillSolidRect({x, inside.top, right, inside.bottom}, colour);
    }
}
