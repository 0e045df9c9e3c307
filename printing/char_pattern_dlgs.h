#pragma once
// The character foreground (164) and background (165) dialogs: the pattern codes, the codes that cancel a
// gradient or a picture, and the gradient and picture presets (through the preset list).

#include "printing/code_grid_dlg.h"

inline constexpr int IDD_FOREGROUND = 164;
inline constexpr int IDD_BACKGROUND = 165;
inline constexpr int IDC_PATTERN_GRADIENTS = 6;
inline constexpr int IDC_PATTERN_PICTURES = 20;

// One dialog for both sides: `background` false is the foreground dialog.
class CCharPatternDlg : public CCodeGridDlg {
public:
    CCharPatternDlg(CZOLTDoc& doc, bool background, MessageTarget* parent);

protected:
    std::string SampleFor(std::array<std::uint8_t, 2> code) const override;
    bool OnAction(int id) override;

private:
    bool m_background;
};

class CForegroundDlg : public CCharPatternDlg {
public:
    explicit CForegroundDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr) : CCharPatternDlg(doc, false, parent) {}
};

class CBackgroundDlg : public CCharPatternDlg {
public:
    explicit CBackgroundDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr) : CCharPatternDlg(doc, true, parent) {}
};
