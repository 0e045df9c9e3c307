#pragma once
// The manuscript dialog: the size of the squares' grid (three presets or custom rows and characters), the
// first page number, the frame's edges, the correction column, blank paper, the page total and the grid
// colour, chosen among the named colours in the colour popup under its button.

#include <array>
#include <memory>

#include "controls/flat_button.h"
#include "controls/value_edit.h"
#include "platform/api/dialog.h"
#include "printing/color_popup_dlg.h"

class CZOLTDoc;
class GridSpec;

inline constexpr int IDD_MANUSCRIPT = 187;
inline constexpr int IDC_MS_ROWS_SPIN = 1036;
inline constexpr int IDC_MS_ROWS = 1037;
inline constexpr int IDC_MS_CHARS = 1038;
inline constexpr int IDC_MS_CHARS_SPIN = 1039;
inline constexpr int IDC_MS_FIRST_PAGE = 1040;
inline constexpr int IDC_MS_FIRST_PAGE_SPIN = 1041;
inline constexpr int IDC_MS_CORRECTION = 1042;
inline constexpr int IDC_MS_CORRECTION_SPIN = 1043;
inline constexpr int IDC_MS_TOP_BOTTOM = 1105;
inline constexpr int IDC_MS_LEFT_RIGHT = 1106;
inline constexpr int IDC_MS_BLANK = 1107;
inline constexpr int IDC_MS_TOTAL = 1109;
inline constexpr int IDC_MS_PRESET_20X20 = 1116;
inline constexpr int IDC_MS_PRESET_25X24 = 1117;
inline constexpr int IDC_MS_PRESET_20X25 = 1118;
inline constexpr int IDC_MS_CUSTOM = 1119;
inline constexpr int IDC_MS_COLOR = 1202;

DialogDesc ManuscriptLayout();

class CManuscriptDlg : public Dialog {
public:
    explicit CManuscriptDlg(MessageTarget* parent = nullptr);
    ~CManuscriptDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // The parameters in the grid's settings.
    void FillGrid(GridSpec& grid) const;

    // Centres the first page's content of the output document on its paper: the margins and the header and
    // footer distances grow by half the room left, the page number goes, and its page windows lay out again.
    static void CenterOnPage(CZOLTDoc& output);

    int m_nRows = 20;
    int m_nChars = 20;
    int m_nGridColor = 10;  // index into theNamedColors
    int m_nFirstPage = 1;
    int m_bLeftRight = 1;
    int m_bTopBottom = 1;
    int m_nCorrection = 0;
    int m_bBlank = 0;
    int m_bTotal = 0;

    // The popup under the colour button (its window exists only while it is shown).
    const CColorPopupDlg& ColorPopup() const { return m_colorPopup; }

private:
    void UpdateEnabled();
    void ChoosePreset(int id);
    // A spin step on the edit; refused when the result falls below the lowest value.
    void Step(int edit, int lowest);
    // The colour button pressed: the popup of the named colours drops under it, or closes when it is open.
    void DropColorPopup();

    std::array<CValueEdit, 4> m_edits;
    CFlatTextButton m_colorButton;
    CColorPopupDlg m_colorPopup;
};
