#pragma once
// The page setup dialog: a working copy of the document's page settings on four tabs (paper, margins,
// header and footer, layout) with a scaled preview, every length checked when its field loses the focus, and
// on OK the copy taken into the document with the page windows laid out, recomputed or redrawn as far as the
// change needs. The logic lives in PageSetupModel; this is its window.

#include <array>
#include <functional>

#include "controls/color_combo_box.h"
#include "controls/flat_button.h"
#include "controls/focus_return_button.h"
#include "controls/separator_line.h"
#include "controls/value_edit.h"
#include "platform/api/dialog.h"
#include "printing/color_popup_dlg.h"
#include "printing/line_style_popup_dlg.h"
#include "printing/page_setup_model.h"

class CZOLTDoc;

inline constexpr int IDD_PAGE_SETUP = 176;
inline constexpr int IDC_PS_PREVIEW_GROUP = 1008;
inline constexpr int IDC_PS_TOP = 1037;
inline constexpr int IDC_PS_TOP_SPIN = 1036;
inline constexpr int IDC_PS_BOTTOM_SPIN = 1038;
inline constexpr int IDC_PS_LEFT_SPIN = 1039;
inline constexpr int IDC_PS_RIGHT_SPIN = 1040;
inline constexpr int IDC_PS_BOTTOM = 1041;
inline constexpr int IDC_PS_LEFT = 1042;
inline constexpr int IDC_PS_RIGHT = 1043;
inline constexpr int IDC_PS_GUTTER = 1044;
inline constexpr int IDC_PS_GUTTER_SPIN = 1045;
inline constexpr int IDC_PS_HEADER_HEIGHT = 1046;
inline constexpr int IDC_PS_HEADER_HEIGHT_SPIN = 1047;
inline constexpr int IDC_PS_HEADER_DISTANCE = 1048;
inline constexpr int IDC_PS_HEADER_DISTANCE_SPIN = 1049;
inline constexpr int IDC_PS_FOOTER_HEIGHT = 1050;
inline constexpr int IDC_PS_FOOTER_HEIGHT_SPIN = 1051;
inline constexpr int IDC_PS_FOOTER_DISTANCE = 1052;
inline constexpr int IDC_PS_FOOTER_DISTANCE_SPIN = 1053;
inline constexpr int IDC_PS_WIDTH = 1054;
inline constexpr int IDC_PS_WIDTH_SPIN = 1055;
inline constexpr int IDC_PS_HEIGHT = 1056;
inline constexpr int IDC_PS_HEIGHT_SPIN = 1057;
inline constexpr int IDC_PS_GAP = 1058;
inline constexpr int IDC_PS_GAP_SPIN = 1059;
inline constexpr int IDC_PS_PREVIEW = 1075;
inline constexpr int IDC_PS_MIRROR = 1106;
inline constexpr int IDC_PS_GUTTER_SIDE = 1116;
inline constexpr int IDC_PS_GUTTER_TOP = 1117;
inline constexpr int IDC_PS_BACK_COLOR = 1121;
inline constexpr int IDC_PS_BACK_PICTURE = 1122;
inline constexpr int IDC_PS_PAPER = 1130;
inline constexpr int IDC_PS_COLOR = 1131;
inline constexpr int IDC_PS_PAGE_NUMBER = 1132;
inline constexpr int IDC_PS_PICTURE = 1133;
inline constexpr int IDC_PS_LEFT_LABEL = 1135;
inline constexpr int IDC_PS_RIGHT_LABEL = 1136;
inline constexpr int IDC_PS_TABS = 1146;
inline constexpr int IDC_PS_PORTRAIT = 1188;
inline constexpr int IDC_PS_LANDSCAPE = 1189;
inline constexpr int IDC_PS_HEADER_STYLE = 1197;
inline constexpr int IDC_PS_FOOTER_STYLE = 1199;
inline constexpr int IDC_PS_HEADER_WIDTH = 1200;
inline constexpr int IDC_PS_HEADER_COLOR = 1201;
inline constexpr int IDC_PS_FOOTER_WIDTH = 1202;
inline constexpr int IDC_PS_FOOTER_COLOR = 1203;
inline constexpr int IDC_PS_SEPARATOR = 1204;
inline constexpr int IDC_PS_NO_FOLD = 1214;
inline constexpr int IDC_PS_AUTO_FOLD = 1215;
inline constexpr int IDC_PS_SPAN_FOLD = 1216;
inline constexpr int IDC_PS_SPLIT_FOLD = 1217;

DialogDesc PageSetupLayout();

// The tab the dialog opens on: the one shown last in this run of the program.
int& theLastPageSetupTab();

// The scaled preview of the working settings; it paints nothing until the dialog has filled it.
class CPagePreviewStatic : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;

    bool m_ready = false;
    PageSettings m_settings;
};

class CPageSetupDlg : public Dialog {
public:
    CPageSetupDlg(CZOLTDoc& doc, MessageTarget* parent = nullptr);
    ~CPageSetupDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void UpdateControls();
    void UpdatePreview();
    // Fills the width combo of the header (request 1) or footer (2) rule; with reset the kind's default
    // width is chosen.
    void FillRuleWidths(int request, bool reset);

    // What the line-style and colour popups report ("LineChanged", "ColorChanged" with their request code).
    void OnLineChanged(int kind, int request);
    void OnColorChanged(ColorRef color, int request);

    const PageSetupModel& Model() const { return m_model; }
    // The popups under the rule buttons (their windows exist only while they are shown).
    const CLineStylePopupDlg& LinePopup() const { return m_linePopup; }
    const CColorPopupDlg& ColorPopup() const { return m_colorPopup; }

private:
    void ShowTab(int tab);
    // Checks a length field's typed value; a failure shows its message, puts the focus back and clears
    // m_lastPassed.
    bool Validate(int id);
    // Validates the field that has the focus, as taking the focus from it does.
    bool ValidateFocused();
    void ChooseBackground(int kind);
    void ChooseFold(FoldChoice choice);
    void StepField(int edit, PageField field);
    void SetMirroredLabels(bool mirrored);
    // A rule's style or colour button pressed: its popup drops under the button, or closes when it is open.
    void DropLinePopup(int request);
    void DropColorPopup(int request);
    // "设定": the paper's background picture and its placement through the picture dialog.
    void ChoosePicture();
    std::intptr_t DrawFace(const Message& message);

    CZOLTDoc& m_doc;
    PageSetupModel m_model;
    bool m_lastPassed = true;
    std::array<CValueEdit, kPageFieldCount> m_edits;
    CColorComboBox m_colorCombo;
    CFocusReturnButton m_cancel;
    CSeparatorLine m_separator;
    CPagePreviewStatic m_preview;
    std::array<CFlatTextButton, 4> m_ruleButtons;
    CLineStylePopupDlg m_linePopup;
    CColorPopupDlg m_colorPopup;
};
