#include "views/typesetting_toggle.h"

#include "document/status_message.h"
#include "platform/api/beep.h"

namespace {
TypesettingDialog& TheDialog() {
    static TypesettingDialog dialog;
    return dialog;
}
}  // namespace

void SetTypesettingDialog(TypesettingDialog dialog) {
    TheDialog() = std::move(dialog);
}

bool RunTypesettingDialog(CZOLTDoc& doc, TypesettingChoice& choice) {
    if (!TheDialog()) {
        Beep(kStatusBeepFrequency, kStatusBeepDuration);
        return false;
    }
    return TheDialog()(doc, choice);
}
