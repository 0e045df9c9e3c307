/*
 * Paints a small sunken box with the unit's name in its centre and supplies a tip that names the
 * unit too. Both are built from the view's m_nRulerUnit when needed, so a click only has to change
 * the unit and ask the box and the rulers to repaint.
 */
#include "views/ruler_corner.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"

namespace {

constexpr const char* kCornerFace = "MS Sans Serif";
// The unit name is drawn readable, about 8 points on the screen.
constexpr int kCornerTextPixels = 11;
constexpr ColorRef kLightGrey = 0xC0C0C0;
// "标尺单位:", "(单击改变)"
constexpr const char* kTipStart = "\xB1\xEA\xB3\xDF\xB5\xA5\xCE\xBB:";
constexpr const char* kTipEnd = "(\xB5\xA5\xBB\xF7\xB8\xC4\xB1\xE4)";

}  // namespace

CRulerCorner::CRulerCorner(CMainView& view) : m_view(view) {}

CRulerCorner::~CRulerCorner() {
    DestroyWindow();
}

std::string CRulerCorner::TipText() const {
    return std::string(kTipStart) + GetUnitName(m_view.m_nRulerUnit, 1) + kTipEnd;
}

std::string CRulerCorner::GetTipText(Point) {
    return TipText();
}

std::intptr_t CRulerCorner::OnMessage(const Message& message) {
    // The text is kept in a member because AnswerTipText gets only a pointer; it stays valid until
    // the next message rebuilds it.
    m_tip = TipText();
    return AnswerTipText(message, m_tip.c_str());
}

void CRulerCorner::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect r = GetClientRect();
    dc->FillSolidRect(r, kLightGrey);
    if (r.IsEmpty()) {
        return;
    }
    dc->FillSolidRect({r.left, r.top, r.right, r.top + 1}, 0x000000);
    dc->FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, 0x000000);
    // The white edges are drawn after the black ones, so they take the top-right and bottom-left
    // corner pixels.
    dc->FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, 0xFFFFFF);
    dc->FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, 0xFFFFFF);
    FontDesc desc;
    desc.faceName = kCornerFace;
    desc.height = -kCornerTextPixels;
    dc->SelectFont(dc->GetSurface().Fonts().CreateFont(desc));
    dc->SetBkMode(BkMode::Transparent);
    dc->SetTextColor(0x000000);
    const std::string name = GetUnitName(m_view.m_nRulerUnit, 0);
    const Size extent = dc->GetTextExtent(name);
    dc->TextOut(r.left + (r.Width() - extent.cx) / 2, r.top + (r.Height() - extent.cy) / 2, name);
}

void CRulerCorner::OnLButtonUp(unsigned, Point) {
    m_view.CycleRulerUnit();
    // The rulers read the unit when they paint, so they are redrawn along with the box; under
    // another kind of parent just the box is.
    if (auto* frame = dynamic_cast<CMainViewFrame*>(GetParent())) {
        frame->Ruler(false).Invalidate(true);
        frame->Ruler(true).Invalidate(true);
    }
    Invalidate(true);
}
