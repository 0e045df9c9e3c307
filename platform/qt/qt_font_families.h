// The installed scalable families as the font database knows them, with the Simplified Chinese names that
// fontconfig gives them.
#pragma once

#include <vector>

#include "platform/api/font.h"

// Qt's smoothly scalable families in its order; each with the family name fontconfig tags "zh-cn" (when that
// name differs from the family's own) and whether the family covers Simplified Chinese.
std::vector<FontFamily> ReadInstalledFamilies();
