#pragma once
// The typesetting dialog as the Autp-tog command asks for it: the find and typesetting dialogs install the
// dialog at start-up; until then turning typesetting on beeps and changes nothing.

#include <functional>

class CZOLTDoc;

// The dialog's values: in, the bounds and flag it opens with; out, what the user chose.
struct TypesettingChoice {
    int mode = 1;
    int leftBound = 1;
    int rightBound = 70;
    int autoReform = 1;
};

// Runs the dialog; true after OK.
using TypesettingDialog = std::function<bool(CZOLTDoc& doc, TypesettingChoice& choice)>;
void SetTypesettingDialog(TypesettingDialog dialog);
bool RunTypesettingDialog(CZOLTDoc& doc, TypesettingChoice& choice);

// Takes the choice after OK: mode and flag; the bounds made odd (left) and even (right) and stored only when
// 0 < left < 120 and 8 < right - left <= 180.
void TakeTypesettingChoice(CZOLTDoc& doc, const TypesettingChoice& choice);
