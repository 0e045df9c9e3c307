// The system colours the program's controls paint with: the desktop's through the installed system metrics
// (system_metrics.h), or the classic grey scheme when none are installed, so that tests record fixed colours.
#pragma once

#include "platform/api/system_metrics.h"

ColorRef GetSysColor(SystemColor color);
