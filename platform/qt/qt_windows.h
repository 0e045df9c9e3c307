// The Qt window hosts for code that must not see Qt's headers (benchmarks and tools): a window factory with its
// own font engine. The widgets need a widget application (EnsureQtWidgetApplication, qt_dialog_shot.h).
#pragma once

#include <memory>

#include "platform/api/window.h"

// A factory of Qt window hosts with a font engine of its own.
std::unique_ptr<WindowFactory> CreateQtWindowFactory();
