#pragma once
// The typesetting parameters dialog: the left and right typesetting bounds in columns, the typesetting mode
// and whether automatic paragraph reform is allowed, asked when typesetting is switched on.

#include "controls/value_edit.h"
#include "platform/api/dialog.h"

class CZOLTDoc;

inline constexpr int IDD_TYPESET_PARAMS = 201;
inline constexpr int IDC_TYPESET_RIGHT = 1204;
inline constexpr int IDC_TYPESET_RIGHT_SPIN = 1206;
inline constexpr int IDC_TYPESET_LEFT = 1203;
inline constexpr int IDC_TYPESET_LEFT_SPIN = 1205;
inline constexpr int IDC_TYPESET_BY_SOFT_RETURNS = 1117;
inline constexpr int IDC_TYPESET_BY_INDENT = 1116;
inline constexpr int IDC_TYPESET_AUTO_REFORM = 1218;

// The layout of dialog 201.
DialogDesc TypesetParamsLayout();

class CTypesetParamsDlg : public Dialog {
public:
    // The proposed bounds and the current reform flag; after OK the four values below hold the answer.
    CTypesetParamsDlg(int leftBound, int rightBound, int autoReform, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Closes only when the right bound lies above the left; otherwise says so and puts the focus on the left
    // bound.
    void OnOK() override;

    int m_nLeftBound;
    int m_nRightBound;
    // 1 typeset by soft returns and soft spaces only, 2 by first-line indentation.
    int m_nMode = 1;
    int m_bAutoReform;

private:
    // An up-down click: the edit's number grows by one for a delta of 0 or below, else shrinks by one; it is
    // shown only while above 0.
    void Step(CValueEdit& edit);

    CValueEdit m_leftEdit;
    CValueEdit m_rightEdit;
};

// Takes the dialog's answer into the document as the typesetting toggles do: a non-zero even left bound is
// lowered by one and an odd right bound raised by one, and the bounds are stored only when 0 < left < 120 and
// 8 < right - left <= 180; the mode and the reform flag are taken in any case.
void TakeTypesetParams(CZOLTDoc& document, const CTypesetParamsDlg& dialog);
// The same from the values a caller holds.
void TakeTypesetParams(CZOLTDoc& document, int mode, int leftBound, int rightBound, int autoReform);
