/*
 * Hosts a CFlatButton face that draws into this window instead of a control of its own. SetHot
 * files the state with the face, and this window's repaint then lets DrawItem commit it. The
 * capture serves hover as well as pressing, so losing it clears both.
 */
#include "controls/flat_button_window.h"

#include "controls/gui_font.h"
#include "controls/window_button_item.h"
#include "platform/api/system_colors.h"

FlatButtonWindow::FlatButtonWindow() : m_face(*this) {}

FlatButtonWindow::~FlatButtonWindow() {
    // Done while m_face still exists, since the window's handlers work through it.
    DestroyWindow();
}

void FlatButtonWindow::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    dc->SelectFont(DefaultGuiFont(*dc));
    dc->SetBkColor(GetSysColor(SystemColor::kButtonFace));
    dc->SetTextColor(GetSysColor(SystemColor::kButtonText));
    m_face.DrawItem(WindowButtonItem(*this, *dc, m_pressed));
}

void FlatButtonWindow::SetHot(bool hot) {
    if ((m_face.m_hot != 0) == hot) {
        return;
    }
    m_face.SetState(hot ? 1 : 0);
    Invalidate();
    UpdateWindow();
}

void FlatButtonWindow::OnMouseMove(unsigned keys, Point p) {
    if (!IsWindowEnabled()) {
        return;
    }
    const bool inside = GetClientRect().Contains(p);
    // A left button already down belongs to a press that began elsewhere. During a press of its
    // own the button keeps its look until release.
    if ((keys & MK_LBUTTON) && !m_pressed) {
        return;
    }
    if (m_pressed) {
        return;
    }
    if (inside && !HasCapture()) {
        SetCapture();
    } else if (!inside && HasCapture()) {
        ReleaseCapture();
    }
    SetHot(inside);
}

void FlatButtonWindow::OnLButtonDown(unsigned, Point p) {
    if (!IsWindowEnabled() || !GetClientRect().Contains(p)) {
        return;
    }
    m_pressed = true;
    if (!HasCapture()) {
        SetCapture();
    }
    Invalidate();
    UpdateWindow();
}

void FlatButtonWindow::OnLButtonUp(unsigned, Point p) {
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    const bool inside = GetClientRect().Contains(p);
    // After a release inside, the capture stays, because hover needs it to notice the mouse
    // leaving.
    if (!inside) {
        ReleaseCapture();
    }
    Invalidate();
    SetHot(inside);
    UpdateWindow();
    // The callback comes last, when the state and the repaint are done.
    if (inside && m_onClick) {
        m_onClick(GetDlgCtrlID());
    }
}

void FlatButtonWindow::OnCaptureChanged() {
    m_pressed = false;
    SetHot(false);
}

std::string FlatButtonWindow::GetTipText(Point) {
    return m_face.m_tipText ? m_face.m_tipText : "";
}
