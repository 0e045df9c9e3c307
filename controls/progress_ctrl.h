// A progress bar as one of the program's own windows: a sunken box filled from the left in blocks up to the
// position (0 to 100 percent).
#pragma once

#include "platform/api/window.h"

class CProgressCtrl : public Window {
public:
    CProgressCtrl() = default;
    ~CProgressCtrl() override;

    // Held to 0 ... 100; repaints when it changes.
    void SetPos(int percent);
    int GetPos() const { return m_pos; }

    void OnPaint() override;

private:
    int m_pos = 0;
};
