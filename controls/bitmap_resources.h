// The program's bitmap resources, by name or by number ("#133" and 133 are the same resource). The pictures
// are drawn by the program itself at first use; other code may register more.
#pragma once

#include <string>
#include <string_view>

#include "platform/api/bitmap.h"

// The go-to-last-edit button's picture.
inline constexpr int IDB_GOTO_LAST_EDIT = 133;

// The resource's picture; false (and `out` untouched) when there is none of that name.
bool LoadBitmapResource(std::string_view name, Bitmap& out);
bool LoadBitmapResource(int id, Bitmap& out);
// Adds or replaces a resource.
void RegisterBitmapResource(std::string name, Bitmap bitmap);
