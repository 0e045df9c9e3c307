// The program's bitmap resources, by name or by number ("#133" and 133 are the same resource). The pictures
// are drawn by the program itself at first use; other code may register more.
#pragma once

#include <string>
#include <string_view>

#include "platform/api/bitmap.h"
#include "platform/api/geometry.h"

// The go-to-last-edit button's picture.
inline constexpr int IDB_GOTO_LAST_EDIT = 133;
// The template tree's pictures: a strip of four 16 x 16 images (the library, a category, a template, the
// default template) on white, which is their mask.
inline constexpr int IDB_TEMPLATE_TREE = 216;
// The template preview's zoom cursor, 32 x 32, its clear parts in kCursorMaskColour, the hot spot at the
// centre of the lens.
inline constexpr int IDC_PREVIEW_ZOOM_CURSOR = 218;
inline constexpr ColorRef kCursorMaskColour = MakeRgb(255, 0, 255);
inline constexpr Point kPreviewZoomHotSpot{12, 12};

// The resource's picture; false (and `out` untouched) when there is none of that name.
bool LoadBitmapResource(std::string_view name, Bitmap& out);
bool LoadBitmapResource(int id, Bitmap& out);
// Adds or replaces a resource.
void RegisterBitmapResource(std::string name, Bitmap bitmap);
void RegisterBitmapResource(int id, Bitmap bitmap);
// The name of a numbered resource: "#" and the number.
std::string BitmapResourceName(int id);
