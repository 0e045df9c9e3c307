// Pictures of dialogs for tools that look at them. This header includes no Qt header.
#pragma once

#include <string>

class Dialog;

// Starts a QApplication on the offscreen platform when none runs yet; it lives until the process ends.
void EnsureQtWidgetApplication();
// Opens the dialog on a Qt window without running it, saves the window's picture as a PNG (path in UTF-8) and
// closes it again. False when the picture cannot be written.
bool SaveDialogScreenshot(Dialog& dialog, const std::string& path);
