// The font of the program's bars, tips and buttons outside dialogs (the desktop's default GUI font).
#pragma once

#include "platform/api/device_context.h"

Font DefaultGuiFont(DeviceContext& dc);
