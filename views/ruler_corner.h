#pragma once
// The box where the page frame's rulers meet: it shows the page window's ruler unit and changes it with a
// click (millimetre, centimetre, inch, point, and round again).

#include <string>

#include "platform/api/window.h"

class CMainView;

class CRulerCorner : public Window {
public:
    explicit CRulerCorner(CMainView& view);
    ~CRulerCorner() override;

    void OnPaint() override;
    void OnLButtonUp(unsigned keys, Point point) override;
    std::string GetTipText(Point point) override;
    std::intptr_t OnMessage(const Message& message) override;

    // "标尺单位:" + the unit's long name + "(单击改变)".
    std::string TipText() const;

private:
    CMainView& m_view;
    std::string m_tip;
};
