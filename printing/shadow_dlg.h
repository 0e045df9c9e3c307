#pragma once
// The shadow dialog (156): seven character shadows and "no shadow" as code buttons, the common shadow presets
// ("常用(&S)...") and a shadow of one's own ("自定义(&U)...", 158): a direction, a thickness of 1 to 7 and a
// colour, written as the caret command "^#FS(direction,thickness,(r,g,b))".

#include <string>

#include "document/print_code_result.h"
#include "platform/api/dialog.h"
#include "printing/code_grid_dlg.h"
#include "printing/print_code_sample.h"

inline constexpr int IDD_SHADOW = 156;
inline constexpr int IDD_CUSTOM_SHADOW = 158;
inline constexpr int IDC_SHADOW_PRESETS = 3;
inline constexpr int IDC_SHADOW_CUSTOM = 7;
inline constexpr int IDC_SHADOW_DIRECTION = 1091;
inline constexpr int IDC_SHADOW_COLOR = 1093;
inline constexpr int IDC_SHADOW_THICKNESS = 1094;
inline constexpr int IDC_SHADOW_THICKNESS_SPIN = 1095;

// "^#FS(" direction "," thickness "," (r,g,b) ")"; the thickness clamped to 1-7.
std::string CustomShadowCommand(int direction, int thickness, ColorRef colour);

class CShadowDlg : public CCodeGridDlg {
public:
    explicit CShadowDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

protected:
    std::string SampleFor(std::array<std::uint8_t, 2> code) const override;
    bool OnAction(int id) override;
};

class CCustomShadowDlg : public Dialog {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    explicit CCustomShadowDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The command of the current choices.
    std::string BuildCommand() const;
    ColorRef ShadowColor() const { return m_color; }
    const std::string& SampleLine() const { return m_sample.m_sample[0]; }

private:
    void RefreshSample();

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    ColorRef m_color;
    CCodeSampleStatic m_sample;
};
