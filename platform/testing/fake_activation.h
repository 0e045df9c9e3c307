// The fake dialog driver's activation actions: another window takes the activation from a dialog (as a click
// outside a popup does), or the dialog gets it back.
#pragma once

#include "platform/api/dialog_popup.h"
#include "platform/testing/fake_dialog_driver.h"

inline void Deactivate(FakeDialogView& view) {
    SendActivation(view.GetDialog(), false);
}
inline void Activate(FakeDialogView& view) {
    SendActivation(view.GetDialog(), true);
}
