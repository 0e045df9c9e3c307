/*
 * Runs a bitmap button as a window of its own: m_face paints it, a press captures the mouse, moves
 * switch the pressed look, and a release inside sends the parent a command.
 */
#include "controls/bmp_button_window.h"

#include "controls/window_button_item.h"

BmpButtonWindow::~BmpButtonWindow() {
    DestroyWindow();
}

void BmpButtonWindow::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    m_face.DrawItem(WindowButtonItem(*this, *dc, m_pressed));
}

void BmpButtonWindow::OnLButtonDown(unsigned, Point p) {
    if (!IsWindowEnabled() || !GetClientRect().Contains(p)) {
        return;
    }
    m_tracking = true;
    m_pressed = true;
    SetCapture();
    Invalidate();
}

void BmpButtonWindow::OnMouseMove(unsigned, Point p) {
    if (!m_tracking) {
        return;
    }
    const bool inside = GetClientRect().Contains(p);
    if (inside != m_pressed) {
        m_pressed = inside;
        Invalidate();
    }
}

void BmpButtonWindow::OnLButtonUp(unsigned, Point p) {
    if (!m_tracking) {
        return;
    }
    // Both flags are cleared before the capture is released, so an OnCaptureChanged call caused by
    // the release finds nothing to undo.
    m_tracking = false;
    m_pressed = false;
    ReleaseCapture();
    Invalidate();
    // The command goes out last, when the button is already at rest; a release outside cancels the
    // click.
    if (GetClientRect().Contains(p) && GetParent()) {
        GetParent()->OnMessage(Message{kMsgCommand, static_cast<std::uintptr_t>(GetDlgCtrlID()), 0});
    }
}

void BmpButtonWindow::OnCaptureChanged() {
    m_tracking = false;
    if (m_pressed) {
        m_pressed = false;
        Invalidate();
    }
}

std::string BmpButtonWindow::GetTipText(Point) {
    return m_face.m_tipText ? m_face.m_tipText : "";
}
