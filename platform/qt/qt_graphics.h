// The Qt drawing services behind Graphics (graphics.h). This header includes no Qt header, so that tools and
// benchmarks that only link platform_qt can install the services and save pictures.
#pragma once

#include <memory>
#include <string>

#include "platform/api/bitmap.h"
#include "platform/api/graphics.h"

class QtFontEngine;

// Qt's fonts and devices. Needs a running QGuiApplication (or QApplication).
std::unique_ptr<Graphics> CreateQtGraphics();

// The same, drawing and measuring through `fonts`, which outlives them: the program's windows draw through
// that engine too, so that each face and size is made once for both.
std::unique_ptr<Graphics> CreateQtGraphics(QtFontEngine& fonts);

// Starts a QGuiApplication on the offscreen platform when none runs yet (tools and benchmarks without a
// window); it lives until the process ends.
void EnsureQtGuiApplication();

// Writes a bitmap as a PNG file (path in UTF-8); false when it cannot be written.
bool SaveBitmapAsPng(const Bitmap& bitmap, const std::string& path);
