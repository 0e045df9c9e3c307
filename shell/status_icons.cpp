/*
 * Draws the status bar icons pixel by pixel and hands them out as bitmap resources. Each drawing
 * function fills a fresh Canvas by means of its Dot, Disc and Line, then returns the finished
 * bitmap. The first call of StatusIcon runs RegisterIcons, which draws the icons and registers
 * them once under the ids of kStatusIconIds. Later calls only load the registered bitmap.
 */
#include "shell/status_icons.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/bitmap_resources.h"

namespace {

// Pixels that a drawing leaves alone keep this grey; the icons have no transparency of their own.
constexpr ColorRef kFace = MakeRgb(192, 192, 192);

struct Canvas {
    Bitmap b{kStatusIconSize, kStatusIconSize, PixelFormat::Rgb32, kFace};
    // Points outside the icon are dropped, so the shapes may overlap its edge without a check of
    // their own.
    void Dot(int x, int y, ColorRef c) {
        if (x >= 0 && y >= 0 && x < kStatusIconSize && y < kStatusIconSize) {
            b.SetPixel(x, y, c);
        }
    }
    // Paints the points whose squared distance from the centre is at most r * r. With centre 7 and
    // radius 7 the disc spans 0 to 14, the full width of the icon.
    void Disc(int cx, int cy, int r, ColorRef c) {
        for (int y = cy - r; y <= cy + r; ++y) {
            for (int x = cx - r; x <= cx + r; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    Dot(x, y, c);
                }
            }
        }
    }
    // A two-pixel line from (x0, y0) to (x1, y1).
    void Line(int x0, int y0, int x1, int y1, ColorRef c) {
        // One step per pixel of the longer axis leaves no gaps: (6, 10) to (11, 4) takes 6 steps.
        // Equal end points give 0 steps, hence the test before each division.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (steps ? (x1 - x0) * i / steps : 0);
            const int y = y0 + (steps ? (y1 - y0) * i / steps : 0);
            Dot(x, y, c);
            Dot(x, y + 1, c);
        }
    }
};

// 1: ready, a green tick in a circle.
Bitmap Ready() {
    Canvas c;
    c.Disc(7, 7, 7, MakeRgb(0, 128, 0));
    c.Line(3, 7, 6, 10, MakeRgb(255, 255, 255));
    c.Line(6, 10, 11, 4, MakeRgb(255, 255, 255));
    return c.b;
}

// 2: information, a white "i" on blue.
Bitmap Information() {
    Canvas c;
    c.Disc(7, 7, 7, MakeRgb(0, 0, 192));
    c.Disc(7, 3, 1, MakeRgb(255, 255, 255));
    for (int y = 6; y <= 11; ++y) {
        c.Dot(6, y, MakeRgb(255, 255, 255));
        c.Dot(7, y, MakeRgb(255, 255, 255));
    }
    return c.b;
}

// 3: a question, a white "?" on teal.
Bitmap Question() {
    Canvas c;
    const ColorRef w = MakeRgb(255, 255, 255);
    c.Disc(7, 7, 7, MakeRgb(0, 128, 128));
    c.Line(4, 3, 6, 2, w);
    c.Line(6, 2, 9, 2, w);
    c.Line(9, 2, 10, 4, w);
    c.Line(10, 4, 7, 7, w);
    c.Line(7, 7, 7, 8, w);
    c.Dot(7, 11, w);
    c.Dot(8, 11, w);
    c.Dot(7, 12, w);
    c.Dot(8, 12, w);
    return c.b;
}

// 4: done, a blue arrow pointing right.
Bitmap Done() {
    Canvas c;
    const ColorRef blue = MakeRgb(0, 0, 160);
    for (int y = 6; y <= 8; ++y) {
        c.Line(2, y, 8, y, blue);
    }
    for (int d = 0; d <= 5; ++d) {
        // The head narrows by a pixel at both ends per column: x = 8 covers rows 2 to 12, x = 13
        // only row 7.
        for (int y = 7 - (5 - d); y <= 7 + (5 - d); ++y) {
            c.Dot(8 + d, y, blue);
        }
    }
    return c.b;
}

// 5: working, an hourglass.
Bitmap Working() {
    Canvas c;
    const ColorRef frame = MakeRgb(0, 0, 0);
    const ColorRef sand = MakeRgb(192, 128, 0);
    c.Line(3, 1, 11, 1, frame);
    c.Line(3, 12, 11, 12, frame);
    for (int y = 3; y <= 11; ++y) {
        // Half the width of the glass: 4 at y = 3, 0 at the neck (y = 7), 4 again at y = 11.
        const int half = std::abs(7 - y);
        c.Dot(7 - half, y, frame);
        c.Dot(7 + half, y, frame);
        for (int x = 8 - half; x < 7 + half; ++x) {
            if (y > 7 || y == 4) {
                c.Dot(x, y, sand);
            }
        }
    }
    return c.b;
}

// 6: a warning, a black "!" on a yellow triangle.
Bitmap Warning() {
    Canvas c;
    const ColorRef yellow = MakeRgb(255, 224, 0);
    for (int y = 1; y <= 13; ++y) {
        // The integer division widens the triangle every second row: 1 for rows 1 and 2, 2 for
        // rows 3 and 4, 7 for row 13.
        const int half = (y - 1) / 2 + 1;
        for (int x = 7 - half; x <= 7 + half; ++x) {
            c.Dot(x, y, yellow);
        }
    }
    for (int y = 4; y <= 9; ++y) {
        c.Dot(7, y, MakeRgb(0, 0, 0));
    }
    c.Dot(7, 11, MakeRgb(0, 0, 0));
    return c.b;
}

// 7: failed, a white cross on red.
Bitmap Failed() {
    Canvas c;
    c.Disc(7, 7, 7, MakeRgb(208, 0, 0));
    c.Line(4, 3, 10, 9, MakeRgb(255, 255, 255));
    c.Line(10, 3, 4, 9, MakeRgb(255, 255, 255));
    return c.b;
}

// 8: a toggle, a switch with its knob to the right.
Bitmap Toggle() {
    Canvas c;
    const ColorRef track = MakeRgb(0, 96, 160);
    for (int y = 5; y <= 9; ++y) {
        c.Line(3, y, 11, y, track);
    }
    c.Disc(3, 7, 2, track);
    c.Disc(10, 7, 4, MakeRgb(255, 255, 255));
    c.Disc(10, 7, 3, MakeRgb(96, 96, 96));
    return c.b;
}

void RegisterIcons() {
    static const bool registered = [] {
        using Draw = Bitmap (*)();
        // Paired with kStatusIconIds by position, so both must keep the same order and length.
        const Draw draws[] = {Ready, Information, Question, Done, Working, Warning, Failed, Toggle};
        for (std::size_t i = 0; i < kStatusIconIds.size(); ++i) {
            RegisterBitmapResource(kStatusIconIds[i], draws[i]());
        }
        return true;
    }();
    static_cast<void>(registered);
}

}  // namespace

Bitmap StatusIcon(int id) {
    RegisterIcons();
    Bitmap out;
    for (const int known : kStatusIconIds) {
        // Only ids of the table reach the resource lookup; for others the bitmap stays empty.
        if (known == id) {
            LoadBitmapResource(id, out);
        }
    }
    return out;
}
