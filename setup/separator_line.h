// The installer's separator line: an etched line, vertical when the control is narrower than it is tall,
// else horizontal, drawn without filling the background first so that the dialog's background shows around it.
#pragma once

#include "platform/api/dialog.h"

namespace zsetup {

class CSeparatorLine : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;
};

}  // namespace zsetup
