// A flat button (CFlatButton's look and states) as one of the program's own windows, for bars outside
// dialogs: the status bar's buttons. Hot follows the mouse through the capture (entering takes it, leaving
// releases it); a click inside sends the button's id to the owner's command callback. It answers the tooltip
// with its tip text, also while disabled.
#pragma once

#include <functional>
#include <string>

#include "controls/flat_button.h"
#include "platform/api/window.h"

class FlatButtonWindow : public Window {
public:
    FlatButtonWindow();
    ~FlatButtonWindow() override;

    // The face settings (m_thinEdge, m_keepColorDisabled, m_tipText, the colour scheme) live here.
    CFlatButton& Face() { return m_face; }
    // Called with the control id when the button is clicked.
    std::function<void(int id)> m_onClick;

    bool IsHot() const { return m_face.m_hot != 0; }
    bool IsPressed() const { return m_pressed; }

    void OnPaint() override;
    void OnMouseMove(unsigned keys, Point p) override;
    void OnLButtonDown(unsigned keys, Point p) override;
    void OnLButtonUp(unsigned keys, Point p) override;
    void OnCaptureChanged() override;
    std::string GetTipText(Point p) override;

private:
    class FaceButton : public CFlatButton {
    public:
        explicit FaceButton(FlatButtonWindow& owner) : m_owner(owner) {}

    protected:
        std::string CaptionText() const override { return m_owner.GetWindowText(); }

    private:
        FlatButtonWindow& m_owner;
    };
    void SetHot(bool hot);

    FaceButton m_face;
    bool m_pressed = false;
};
