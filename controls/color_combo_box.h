// A drop-down list of the 32 named colours plus "自动" (automatic: no colour) and "定义" (define: the system
// colour dialog). Each item shows a colour swatch before its name. Attach it to an owner-drawn drop-list
// combo box of a dialog.
#pragma once

#include <climits>

#include "platform/api/dialog.h"

class CColorComboBox : public DialogControl {
public:
    // The current colour when it is automatic, and when it was never set (nothing is drawn or measured).
    static constexpr ColorRef kAutomatic = INT_MAX;
    static constexpr ColorRef kNotSet = 0x80000000u;

    // Fills the list and selects the colour.
    void FillColors(ColorRef color);
    // Ignored for kNotSet; kAutomatic selects "自动", a named colour its name, any other colour "定义".
    void SetColor(ColorRef color);
    ColorRef GetColor() const { return m_color; }

    void MeasureItem(MeasureItemInfo& info) override;
    void DrawItem(const DrawItemInfo& info) override;
    bool OnReflectedNotify(Notify code) override;

private:
    int AutomaticIndex() const;
    int DefineIndex() const;

    ColorRef m_color = kNotSet;
};
