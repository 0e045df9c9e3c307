// A static drawn as an etched line: vertical when it is narrower than tall, else horizontal. Attach it to an
// owner static of a dialog.
#pragma once

#include "platform/api/dialog.h"

class CSeparatorLine : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;
};
