#pragma once
// The sample preview of the print-code pickers: one or two document-line texts, which may hold print-control
// codes, laid out and drawn by the line formatter on the control, so the user sees what a chosen code does.
// A picker may show a bitmap resource instead. The owning dialog writes the fields and invalidates the
// control; the control draws them when it paints.

#include <array>
#include <string>

#include "platform/api/dialog.h"

class CCodeSampleStatic : public DialogControl {
public:
    CCodeSampleStatic();

    void OnPaint(DeviceContext& dc) override;

    // A bitmap resource shown centred instead of the text; -1 shows the text.
    int m_bitmapId = -1;
    // The first and second sample line (GBK, codes in text order); an empty second line means one line.
    std::array<std::string, 2> m_sample;
    ColorRef m_background;
};

// Sets the first sample line (and empties the second) and repaints the control when it is attached.
void SetSampleLine(CCodeSampleStatic& sample, std::string first, std::string second = {});
