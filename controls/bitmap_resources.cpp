/*
 * Draws three small pictures pixel by pixel and keeps them in one map from name to bitmap, which
 * other code can extend. The first lookup or registration builds the map, so the built-in pictures
 * are in place before a registration can replace one. The overloads taking a number turn it into
 * its name and call the string versions, so both ways reach the same entry.
 */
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
    // The head widens by one pixel up and down per column, from 2 pixels at x = 3 to 10 (y 3 to
    // 12) at x = 7, and so stays clear of the text line at y = 13.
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

// The right and bottom edges are exclusive: top 5 and bottom 6 paint a single row.
void FillBox(Bitmap& b, int left, int top, int right, int bottom, ColorRef c) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            b.SetPixel(x, y, c);
        }
    }
}

// The frame lies inside the same half-open box that FillBox takes, so it must be drawn after the
// fill or the fill would cover it.
void FrameBox(Bitmap& b, int left, int top, int right, int bottom, ColorRef c) {
    for (int x = left; x < right; ++x) {
        b.SetPixel(x, top, c);
        b.SetPixel(x, bottom - 1, c);
    }
    for (int y = top; y < bottom; ++y) {
        b.SetPixel(left, y, c);
        b.SetPixel(right - 1, y, c);
    }
}

// A sheet with a folded corner and text lines, at x0 in the strip.
void DrawSheet(Bitmap& b, int x0, ColorRef lines) {
    const ColorRef edge = MakeRgb(0, 0, 0);
    // The paper is one step off pure white, because white is the mask of the strip and would make
    // the sheet see-through.
    FillBox(b, x0 + 3, 1, x0 + 13, 15, MakeRgb(255, 255, 254));
    FrameBox(b, x0 + 3, 1, x0 + 13, 15, edge);
    // The order matters: each pass clears a diagonal pixel and then draws the fold's edges, partly
    // over it. Afterwards the outer corner is cut away in mask white, and (x0 + 11, 2), cleared in
    // the second pass, gets its edge colour back.
    for (int i = 0; i < 3; ++i) {
        b.SetPixel(x0 + 10 + i, 1 + i, MakeRgb(255, 255, 255));
        b.SetPixel(x0 + 10, 1 + i, edge);
        b.SetPixel(x0 + 10 + i, 3, edge);
    }
    b.SetPixel(x0 + 12, 1, MakeRgb(255, 255, 255));
    b.SetPixel(x0 + 11, 2, edge);
    for (int y = 5; y < 14; y += 2) {
        FillBox(b, x0 + 5, y, x0 + 11, y + 1, lines);
    }
}

Bitmap DrawTemplateTree() {
    Bitmap b(64, 16, PixelFormat::Rgb32, MakeRgb(255, 255, 255));
    const ColorRef edge = MakeRgb(0, 0, 0);
    // The library: three books side by side.
    const ColorRef spines[] = {MakeRgb(0, 0, 160), MakeRgb(160, 0, 0), MakeRgb(0, 128, 0)};
    // Each book is 4 pixels wide at a step of 5, which leaves a one-pixel gap; i % 2 sets the
    // middle one a pixel lower.
    for (int i = 0; i < 3; ++i) {
        FillBox(b, 1 + i * 5, 2 + (i % 2), 5 + i * 5, 15, spines[i]);
        FrameBox(b, 1 + i * 5, 2 + (i % 2), 5 + i * 5, 15, edge);
        FillBox(b, 2 + i * 5, 5 + (i % 2), 4 + i * 5, 6 + (i % 2), MakeRgb(255, 255, 128));
    }
    // A category: a folder.
    FillBox(b, 17, 3, 23, 5, MakeRgb(224, 176, 0));
    FillBox(b, 17, 5, 31, 14, MakeRgb(255, 208, 64));
    FrameBox(b, 17, 5, 31, 14, MakeRgb(128, 96, 0));
    // The tab's box ends at 6, so its bottom border falls on row 5, the top border of the folder
    // body.
    FrameBox(b, 17, 3, 23, 6, MakeRgb(128, 96, 0));
    // A template, and the default template marked with a red check.
    DrawSheet(b, 32, MakeRgb(0, 0, 128));
    DrawSheet(b, 48, MakeRgb(128, 128, 128));
    const ColorRef mark = MakeRgb(208, 0, 0);
    for (int i = 0; i < 3; ++i) {
        FillBox(b, 48 + 4 + i, 9 + i, 48 + 6 + i, 11 + i, mark);
    }
    for (int i = 0; i < 6; ++i) {
        FillBox(b, 48 + 7 + i, 10 - i, 48 + 9 + i, 12 - i, mark);
    }
    return b;
}

// A magnifying glass: a ring around a light lens with a plus, a handle to the bottom right.
Bitmap DrawZoomCursor() {
    Bitmap b(32, 32, PixelFormat::Rgb32, kCursorMaskColour);
    const ColorRef ring = MakeRgb(0, 0, 0);
    const int cx = kPreviewZoomHotSpot.x;
    const int cy = kPreviewZoomHotSpot.y;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Squared distances avoid a root: up to 7 pixels from the hot spot is lens, and beyond
            // that up to 9 is ring. The rest keeps the mask colour.
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= 49) {
                b.SetPixel(x, y, MakeRgb(224, 240, 255));
            } else if (d2 <= 81) {
                b.SetPixel(x, y, ring);
            }
        }
    }
    for (int i = -3; i <= 3; ++i) {
        b.SetPixel(cx + i, cy, ring);
        b.SetPixel(cx, cy + i, ring);
    }
    // The handle starts at offset 6, 6, whose squared distance of 72 is still within the ring, so
    // the two join. Its last block ends at pixel 29 of 32.
    for (int i = 0; i < 10; ++i) {
        FillBox(b, cx + 6 + i, cy + 6 + i, cx + 9 + i, cy + 9 + i, ring);
    }
    return b;
}

// The std::less<> comparison lets find take a string_view without building a std::string.
std::map<std::string, Bitmap, std::less<>>& Resources() {
    static std::map<std::string, Bitmap, std::less<>> resources = [] {
        std::map<std::string, Bitmap, std::less<>> m;
        m["#133"] = DrawGotoLastEdit();
        m["#216"] = DrawTemplateTree();
        m["#218"] = DrawZoomCursor();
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
    return LoadBitmapResource(BitmapResourceName(id), out);
}

void RegisterBitmapResource(std::string name, Bitmap bitmap) {
    Resources()[std::move(name)] = std::move(bitmap);
}

void RegisterBitmapResource(int id, Bitmap bitmap) {
    RegisterBitmapResource(BitmapResourceName(id), std::move(bitmap));
}

std::string BitmapResourceName(int id) {
    std::string name = "#";
    return name.append(std::to_string(id));
}
