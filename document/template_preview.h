#pragma once
// A document file loaded off-screen and its first print sheet drawn as a thumbnail: what the template
// dialog's preview shows.

#include <memory>
#include <string>

#include "platform/api/device_context.h"
#include "platform/api/geometry.h"

class CZOLTDoc;

// A document with no template, frame or view, read from the file (an empty file reads nothing), its print
// sheets built; null when the file cannot be opened or read, or no sheet results.
std::unique_ptr<CZOLTDoc> LoadDocumentForPreview(const std::string& path);

enum class ThumbnailShadow { None, Shadow };

// Draws the document's print sheet 0 scaled to fit rect (in dc's current logical units) and centred in it,
// with the preview render mode for the time of the drawing. With a shadow the sheet keeps 5 pixels free on
// the right and at the bottom, is filled white, gets dark-grey strips there and a black outline. dc's mapping
// and objects are as before afterwards.
void DrawDocumentThumbnail(CZOLTDoc& document, DeviceContext& dc, const Rect& rect, ThumbnailShadow shadow);
