/*
 * Replaces or appends a file name's extension in place.
 */
#include "textlib/path_helpers.h"

#include <optional>

#include "textlib/string_transforms.h"

void SetExtension(std::string& name, std::string_view extension) {
    const std::optional<std::size_t> dot = FindLastByte(name, '.');
    const std::optional<std::size_t> slash = FindLastByte(name, '/');
    const bool inLastComponent = dot && (!slash || *dot > *slash);
    // In "a.html" 1 + 4 is below 6, so the new extension is appended.
    if (inLastComponent && *dot + 4 >= name.size()) {
        name.resize(*dot);
    }
    name += '.';
    name += extension;
}
