#pragma once
// The rectangle fill dialog (166): whether a rectangle block gets a frame and which colour fills it (a colour
// of the background colour rows or any other colour, through the colour picker). After OK the hub reads the
// parameter text: "1" or "0" for the frame, then "," and the colour row's index or "," and (r,g,b).

#include <string>

#include "platform/api/dialog.h"

inline constexpr int IDD_RECT_FILL = 166;
inline constexpr int IDC_RECT_FILL_FRAME = 1105;
inline constexpr int IDC_RECT_FILL_COLOR = 1106;
inline constexpr int IDC_RECT_FILL_SWATCH = 1075;

// White with one rectangle inside: outlined when framed, filled with the colour unless there is none; a plain
// static until the dialog sets the frame flag.
class CFillSwatchStatic : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;

    int m_frame = -1;
    ColorRef m_color = kNoColor;
};

// The parameter text of a frame flag and a colour: a row index 0-30, else another colour, else none.
std::string RectFillParameter(bool frame, int colorIndex, ColorRef other);

class CRectFillDlg : public Dialog {
public:
    explicit CRectFillDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    const std::string& GetText() const { return m_text; }
    int ColorIndex() const { return m_colorIndex; }
    ColorRef OtherColor() const { return m_other; }
    const CFillSwatchStatic& Swatch() const { return m_swatch; }

private:
    void RefreshSwatch();
    void OnChooseColor();

    int m_colorIndex = -1;
    ColorRef m_other = kNoColor;
    std::string m_text;
    CFillSwatchStatic m_swatch;
};
