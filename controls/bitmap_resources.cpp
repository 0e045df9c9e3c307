#include "controls/bitmap_resources.h"

#include <map>

namespace {

// A 16 x 15 picture of a left arrow over a text line: back to where the text was last changed.
Bitmap DrawGotoLastEdit() {
    Bitmap b(16, 15, PixelFormat::Rgb32, MakeRgb(192, 192, 192));
    const ColorRef arrow = MakeRgb(0, 0, 128);
    for (int x = 3; x < 13; ++x) {
        b.SetPixel(x, 7, arrow);
        b.SetPixel(x, 8, arrow);
    }
    for (int d = 0; d < 5; ++d) {
        for (int y = 7 - d; y <= 8 + d; ++y) {
            b.SetPixel(3 + d, y, arrow);
        }
    }
    for (int x = 2; x < 14; x += 2) {
        b.SetPixel(x, 13, MakeRgb(0, 0, 0));
    }
    return b;
}

std::map<std::string, Bitmap, std::less<>>& Resources() {
    static std::map<std::string, Bitmap, std::less<>> resources = [] {
        std::map<std::string, Bitmap, std::less<>> m;
        m["#133"] = DrawGotoLastEdit();
        return m;
    }();
    return resources;
}

}  // namespace

bool LoadBitmapResource(std::string_view name, Bitmap& out) {
    auto& resources = Resources();
    auto it = resources.find(name);
    if (it == resources.end()) {
        return false;
    }
    out = it->second;
    return true;
}

bool LoadBitmapResource(int id, Bitmap& out) {
    return LoadBitmapResource("#" + std::to_string(id), out);
}

void RegisterBitmapResource(std::string name, Bitmap bitmap) {
    Resources()[std::move(name)] = std::move(bitmap);
}
