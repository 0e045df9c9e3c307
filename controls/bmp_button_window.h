// A bitmap push button (CBmpButton's look) as one of the program's own windows, for frames outside dialogs:
// drawn pressed while the left button is held on it, a release inside sends kMsgCommand with its id to the
// parent window, and it answers the tooltip with its tip text.
#pragma once

#include <string>

#include "controls/bmp_button.h"
#include "platform/api/window.h"

class BmpButtonWindow : public Window {
public:
    BmpButtonWindow() = default;
    ~BmpButtonWindow() override;

    // The bitmaps and the tip text live here.
    CBmpButton& Face() { return m_face; }
    bool IsPressed() const { return m_pressed; }

    void OnPaint() override;
    void OnLButtonDown(unsigned keys, Point p) override;
    void OnMouseMove(unsigned keys, Point p) override;
    void OnLButtonUp(unsigned keys, Point p) override;
    void OnCaptureChanged() override;
    std::string GetTipText(Point p) override;

private:
    CBmpButton m_face;
    bool m_pressed = false;
    bool m_tracking = false;
};
