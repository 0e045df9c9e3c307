#pragma once
// The typesetting dialog as the Autp-tog command asks for it: the typesetting parameters dialog, unless a
// caller installs another answer (tests do).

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
// Installs the dialog to run; an empty one puts the typesetting parameters dialog back.
void SetTypesettingDialog(TypesettingDialog dialog);
bool RunTypesettingDialog(CZOLTDoc& doc, TypesettingChoice& choice);
