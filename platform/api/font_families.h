// The names a font-name list offers for the print font mapping: one per installed scalable family, as GBK
// that a settings slot can hold, and each one a name the font engine resolves.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/api/font.h"

enum class FontListMode {
    // The families covering Simplified Chinese.
    kChinese = 1,
    // Every family.
    kAll = 2
};

// The most bytes a listed name has (what a font-name slot of the settings holds).
inline constexpr std::size_t kMaxListedFontName = 30;

// A family is listed by its Chinese name where it has one, else by its name. A name that has no exact GBK
// form, is longer than kMaxListedFontName bytes or begins with "@" (a vertical face) cannot be listed: the
// family then goes by its other name, or is left out. Each name comes once, in the engine's order.
std::vector<std::string> FontFamilyNames(FontEngine& engine, FontListMode mode);
